"""Failures raise zerlin.Error with the failure record; objects over a closed disc raise instead
of reaching freed memory, and a chain keeps its disc loaded while it lives."""

import gc

import pytest

import zerlin
from conftest import DATA


def truncated(tmp_path, name, size):
    data = (DATA / "menus" / "VIDEO_TS" / name).read_bytes()[:size]
    path = tmp_path / name
    path.write_bytes(data)
    return path


# The file, where it is cut, and the record: the first table that the cut leaves out, or the
# management table itself when the cut falls inside it.
@pytest.mark.parametrize("name, size, cause, table, field, sector, claimed, held", [
    ("VTS_01_0.IFO", 2048, "start", "PTT_SRPT", "VTS_PTT_SRPT_SA", 1, 0, 0),
    ("VIDEO_TS.IFO", 2048, "start", "TT_SRPT", "TT_SRPT_SA", 1, 0, 0),
    ("VIDEO_TS.IFO", 500, "truncated", "MAT", None, 0, 1024, 500),
])
def test_a_refused_file_raises_with_its_record(name, size, cause, table, field, sector, claimed, held, tmp_path):
    path = truncated(tmp_path, name, size)
    with pytest.raises(zerlin.Error) as raised:
        zerlin.open_ifo(path)
    e = raised.value
    assert (e.operation, e.file) == ("open_ifo", str(path))
    assert (e.cause, e.table, e.field, e.sector, e.claimed, e.held, e.file_size) == (cause, table, field, sector, claimed, held, size)
    assert table in e.reason and table in e.messages
    assert str(e).startswith(f"open_ifo {path}: ")


@pytest.mark.parametrize("data, cause", [(None, "open"), (b"", "truncated"), (b"DVDVIDEO", "truncated")])
def test_a_file_that_is_missing_or_too_short_raises_with_its_cause(data, cause, tmp_path):
    path = tmp_path / "VIDEO_TS.IFO"
    if data is not None:
        path.write_bytes(data)
    with pytest.raises(zerlin.Error) as raised:
        zerlin.open_ifo(path)
    assert (raised.value.cause, raised.value.file_size) == (cause, len(data or b""))


def test_a_disc_that_does_not_load_raises(tmp_path):
    (tmp_path / "VIDEO_TS").mkdir()
    with pytest.raises(zerlin.Error) as raised:
        zerlin.Disc.open(tmp_path)
    assert raised.value.operation == "open"
    assert raised.value.file == str(tmp_path)
    assert "VIDEO_TS.IFO" in raised.value.messages
    # The record names the file that is missing and the system's reason.
    assert (raised.value.cause, raised.value.system_reason) == ("open", "No such file or directory")
    assert raised.value.path.endswith("VIDEO_TS.IFO")


def test_a_broken_information_file_loads_from_its_backup_with_a_warning(disc_folder):
    folder = disc_folder("menus")
    (folder / "VIDEO_TS" / "VTS_01_0.IFO").write_bytes(b"\0" * 2048)
    with pytest.warns(UserWarning, match="VTS_01_0"):
        disc = zerlin.Disc.open(folder)
    with disc:
        assert len(disc.titles) == 2
        assert any(f.file == "VTS_01_0.IFO" for f in disc.check())


def test_a_closed_disc_raises_from_everything_over_it(disc_folder):
    with zerlin.Disc.open(disc_folder("menus")) as disc:
        chain = disc.title_sets[1].chains[1]
        vmg = disc.vmg
        title_set = disc.title_sets[1]
        commands = chain.post_commands
    assert disc.closed
    uses = [
        lambda: chain.length, lambda: chain.cells, lambda: chain.pre_commands, lambda: chain.set_command("cell", 1, "Exit"),
        lambda: vmg.first_play, lambda: vmg.region_mask, lambda: title_set.audio, lambda: title_set.chains,
        lambda: disc.titles, lambda: disc.vmg, lambda: disc.title_sets, lambda: disc.check(), lambda: disc.save(),
        lambda: disc.set_regions([1]),
    ]
    for use in uses:
        with pytest.raises(zerlin.Error, match="closed"):
            use()
    # Commands are values: they outlive their disc.
    assert [c.text for c in commands] == ["CallSS VMGM menu title (resume cell 1)"]


def test_a_chain_keeps_its_disc_loaded(disc_folder):
    disc = zerlin.Disc.open(disc_folder("menus"))
    chains = [c for vts in disc.title_sets.values() for c in vts.chains]
    expected = [(c.length, c.cells, c.post_commands) for c in chains]
    del disc
    gc.collect()
    assert [(c.length, c.cells, c.post_commands) for c in chains] == expected


def test_a_chain_that_is_gone_raises(disc_folder):
    with zerlin.Disc.open(disc_folder("menus")) as disc:
        ghost = zerlin.Chain(disc._file, 1, 2, 0, 99, "title set 1 PGC 99")
        with pytest.raises(zerlin.Error, match="no longer there"):
            ghost.length
        with pytest.raises(zerlin.Error, match="no title set 5"):
            zerlin.TitleSet(disc._file, 5).audio


@pytest.mark.parametrize("operation", ["set_regions", "remove_user_operations", "set_first_play", "set_default_streams"])
def test_edits_of_a_whole_disc_are_refused_on_a_single_file(operation):
    vmg = zerlin.open_ifo(DATA / "menus" / "VIDEO_TS" / "VIDEO_TS.IFO")
    assert not hasattr(vmg, operation)
    core = getattr(vmg._file, operation)
    arguments = {"set_regions": (1,), "remove_user_operations": (1, False), "set_first_play": (0, 1),
                 "set_default_streams": (1, 0, 0)}[operation]
    with pytest.raises(zerlin.Error, match="no such part"):
        core(*arguments)
