"""The everyday edits through Python, each read back from the saved files by a disc opened anew
(and by libdvdread, through lsdvd, where it reads the field)."""

import shutil
import subprocess

import pytest

import zerlin
from zerlin import Command


def reopened(path):
    """The disc at path, loaded afresh."""
    return zerlin.Disc.open(path)


def every_chain(disc):
    chains = [disc.vmg.first_play] + disc.vmg.menu_chains
    for vts in disc.title_sets.values():
        chains += vts.menu_chains + vts.chains
    return chains


@pytest.mark.parametrize("regions, mask", [
    ([1], 0xFE),
    ([2, 4], 0xF5),
    ([1, 2, 3, 4, 5, 6, 7, 8], 0x00),
    (None, 0x00),
])
def test_regions_are_saved(regions, mask, disc_folder):
    folder = disc_folder("menus")
    with zerlin.Disc.open(folder) as disc:
        disc.set_regions(regions)
        disc.save()
    with reopened(folder) as disc:
        assert disc.vmg.region_mask == mask
        assert disc.vmg.regions == (list(range(1, 9)) if regions is None else sorted(regions))
        assert disc.check() == []


def test_region_free_clears_the_mask(disc_folder):
    folder = disc_folder("menus")
    with zerlin.Disc.open(folder) as disc:
        disc.set_regions([3])
        disc.save()
    with reopened(folder) as disc:
        assert disc.vmg.region_mask == 0xFB
        disc.set_region_free()
        disc.save()
    with reopened(folder) as disc:
        assert disc.vmg.region_mask == 0


@pytest.mark.parametrize("regions, error", [([], zerlin.Error), ([0], ValueError), ([9], ValueError)])
def test_regions_no_disc_can_have_are_refused(regions, error, disc_folder):
    with zerlin.Disc.open(disc_folder("menus")) as disc:
        with pytest.raises(error):
            disc.set_regions(regions)
        assert disc.vmg.region_mask == 0


def test_prohibited_operations_go_from_every_chain(disc_folder):
    folder = disc_folder("menus")
    stop_and_scan = zerlin.user_operations_mask(["stop", "forward_scan"])
    with zerlin.Disc.open(folder) as disc:
        for chain in every_chain(disc):
            chain.user_operations = stop_and_scan | zerlin.user_operations_mask(["title_play"])
        disc.save()
    with reopened(folder) as disc:
        assert {c.user_operations for c in every_chain(disc)} == {stop_and_scan | 1 << 2}
        assert zerlin.user_operation_names(every_chain(disc)[0].user_operations) == ["title_play", "stop", "forward_scan"]
        # A partial mask leaves the other operations prohibited.
        disc.remove_user_operations(zerlin.user_operations_mask(["title_play"]))
        disc.save()
    with reopened(folder) as disc:
        assert {c.user_operations for c in every_chain(disc)} == {stop_and_scan}
        disc.remove_user_operations(packs=True)
        disc.save()
    with reopened(folder) as disc:
        assert {c.user_operations for c in every_chain(disc)} == {0}
        assert disc.check() == []


@pytest.mark.parametrize("target, text", [
    ({"title": 2}, "JumpTT 2"),
    ({"title_menu": True}, "JumpSS VMGM menu title"),
    ({"root_menu": 1}, "JumpSS VTSM vts 1 title 1 menu root"),
])
def test_first_play_is_saved(target, text, disc_folder):
    folder = disc_folder("menus")
    with zerlin.Disc.open(folder) as disc:
        disc.set_first_play(**target)
        disc.save()
    with reopened(folder) as disc:
        assert [c.text for c in disc.vmg.first_play.pre_commands] == [text]
        assert disc.check() == []


@pytest.mark.parametrize("target, error", [
    ({"title": 9}, zerlin.Error),
    ({"root_menu": 4}, zerlin.Error),
    ({}, ValueError),
    ({"title": 1, "title_menu": True}, ValueError),
])
def test_first_play_that_goes_nowhere_is_refused(target, error, disc_folder):
    with zerlin.Disc.open(disc_folder("menus")) as disc:
        before = disc.vmg.first_play.pre_commands
        with pytest.raises(error) as raised:
            disc.set_first_play(**target)
        assert disc.vmg.first_play.pre_commands == before
    if error is zerlin.Error:
        assert raised.value.operation == "set_first_play"
        assert raised.value.messages  # the library says why


def test_default_streams_are_a_set_stn_in_front_of_the_title(disc_folder):
    folder = disc_folder("twosets")
    with zerlin.Disc.open(folder) as disc:
        assert disc.title_sets[1].chains[0].pre_commands == []
        disc.set_default_streams(1, 0, None)
        disc.save()
    with reopened(folder) as disc:
        commands = disc.title_sets[1].chains[0].pre_commands
        assert len(commands) == 1
        assert commands[0].group == "set_system"
        assert commands[0].set_system["audio"] == {"kind": "value", "value": 0}
        # Sub-pictures off: a sub-picture number without its display bit.
        assert commands[0].set_system["subpicture_display"] is False
        assert disc.title_sets[2].chains[0].pre_commands == []
        assert disc.check() == []


@pytest.mark.parametrize("title, audio, subpicture", [(1, 5, None), (9, 0, None), (1, 0, 7)])
def test_default_streams_the_title_lacks_are_refused(title, audio, subpicture, disc_folder):
    with zerlin.Disc.open(disc_folder("twosets")) as disc:
        with pytest.raises(zerlin.Error) as raised:
            disc.set_default_streams(title, audio, subpicture)
    assert raised.value.operation == "set_default_streams"


# The chains of the menus disc that have the list: title chain 1 a post-command, menu chain 2 of
# the title set a pre-command.
@pytest.mark.parametrize("which, command, chain_of", [
    ("post", "LinkPGCN 1", lambda vts: vts.chains[0]),
    ("pre", Command("GPRM3 = 7"), lambda vts: vts.menu_chains[1]),
    ("post", bytes.fromhex("3003000000010000"), lambda vts: vts.chains[0]),
])
def test_a_set_command_is_saved(which, command, chain_of, disc_folder):
    folder = disc_folder("menus")
    expected = command if isinstance(command, Command) else Command(command)
    with zerlin.Disc.open(folder) as disc:
        chain = chain_of(disc.title_sets[1])
        assert (chain.post_commands if which == "post" else chain.pre_commands) != [expected]
        chain.set_command(which, 1, command)
        disc.save()
    with reopened(folder) as disc:
        chain = chain_of(disc.title_sets[1])
        assert (chain.post_commands if which == "post" else chain.pre_commands) == [expected]
        assert disc.check() == []


@pytest.mark.parametrize("which, number, error", [("post", 99, zerlin.Error), ("post", 0, zerlin.Error),
                                                  ("middle", 1, ValueError)])
def test_a_set_command_without_its_place_is_refused(which, number, error, disc_folder):
    with zerlin.Disc.open(disc_folder("menus")) as disc:
        with pytest.raises(error):
            disc.title_sets[1].chains[0].set_command(which, number, "Exit")


def test_save_to_writes_the_information_files_elsewhere(disc_folder, tmp_path):
    folder = disc_folder("menus")
    with zerlin.Disc.open(folder) as disc:
        disc.set_regions([2])
        disc.save_to(tmp_path / "out")
    written = sorted(p.name for p in (tmp_path / "out" / "VIDEO_TS").iterdir())
    assert written == ["VIDEO_TS.BUP", "VIDEO_TS.IFO", "VTS_01_0.BUP", "VTS_01_0.IFO"]
    with reopened(folder) as original, reopened(tmp_path / "out") as copy:
        assert original.vmg.region_mask == 0
        assert copy.vmg.region_mask == 0xFD
    if shutil.which("lsdvd"):
        out = subprocess.run(["lsdvd", str(tmp_path / "out")], capture_output=True, text=True)
        assert out.returncode == 0 and "Title: 02" in out.stdout


def test_an_image_is_saved_in_place(disc_image):
    image = disc_image("twosets")
    size = image.stat().st_size
    with zerlin.Disc.open(image) as disc:
        disc.set_regions([1])
        disc.set_first_play(title=2)
        disc.save()
    assert image.stat().st_size == size
    with reopened(image) as disc:
        assert disc.vmg.region_mask == 0xFE
        assert [c.text for c in disc.vmg.first_play.pre_commands] == ["JumpTT 2"]
        assert disc.check() == []
