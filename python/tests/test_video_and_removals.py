"""The video checks and the rebuild from it, and the removals through Python: what they find and
change, read back from the files, the same as ifotool's, and the stale views they leave raising."""

import datetime
import filecmp
import struct
import subprocess

import pytest

import zerlin
from conftest import copy_disc, program_environment

TITLE_VOBU_MAP = 0xE4  # VTS_VOBU_ADMAP_SA of a title set's information file


def shift_map_entry(ifo, entry):
    """Moves entry (from 0) of the title VOBU address map of ifo one sector on; returns the old bytes."""
    data = bytearray(ifo.read_bytes())
    start = struct.unpack(">I", data[TITLE_VOBU_MAP:TITLE_VOBU_MAP + 4])[0] * 2048 + 4 + 4 * entry
    old = struct.unpack(">I", data[start:start + 4])[0]
    struct.pack_into(">I", data, start, old + 1)
    before = ifo.read_bytes()
    ifo.write_bytes(bytes(data))
    return before, old


def test_the_video_of_a_good_disc_agrees_with_its_files(disc_folder):
    with zerlin.Disc.open(disc_folder("buttons")) as disc:
        assert disc.check_video() == []


@pytest.mark.parametrize("entry", [1, 4])
def test_a_wrong_map_entry_is_found_and_rebuilt_from_the_video(entry, disc_folder):
    folder = disc_folder("buttons")
    ifo = folder / "VIDEO_TS" / "VTS_01_0.IFO"
    good, sector = shift_map_entry(ifo, entry)
    with zerlin.Disc.open(folder) as disc:
        findings = disc.check_video()
        assert [(f.file, f"entry {entry + 1} names sector {sector + 1}" in f.text) for f in findings] == [("VTS_01_0.IFO", True)]
        assert disc.rebuild_from_video() == []
        assert disc.check_video() == []
        disc.save()
    # The rebuild lays out the map exactly as it was made.
    assert ifo.read_bytes() == good
    assert (folder / "VIDEO_TS" / "VTS_01_0.BUP").read_bytes() == good


def test_a_cut_vob_file_is_found_and_its_lost_cells_kept(disc_folder):
    folder = disc_folder("buttons")
    vob = folder / "VIDEO_TS" / "VTS_01_1.VOB"
    vob.write_bytes(vob.read_bytes()[:10 * 2048])
    with zerlin.Disc.open(folder) as disc:
        cell = disc.title_sets[1].chains[0].cells[0]
        findings = [str(f) for f in disc.check_video()]
        assert f"VTS_01_0.IFO: title PGC 1 cell 1: C_LVOBU_EA is {cell.last_sector}, the video gives 5" in findings
        assert sum("VTS_01_1.VOB sector 6" in f for f in findings) == 1
        assert "VTS_01_0.IFO: title PGC 2 cell 1: VTS_01 titles holds no VOB 2 cell 1" in findings
        kept = [str(f) for f in disc.rebuild_from_video()]
        assert "VTS_01_0.IFO: title PGC 2 cell 1: VTS_01 titles holds no VOB 2 cell 1; left as it is" in kept
        # The cell the video still holds now ends where its video does, at 15 frames of 25.
        rebuilt = disc.title_sets[1].chains[0].cells[0]
        assert (rebuilt.last_sector, rebuilt.length) == (5, datetime.timedelta(seconds=0.6))


def test_a_vob_file_that_does_not_open_raises(disc_folder):
    folder = disc_folder("buttons")
    vob = folder / "VIDEO_TS" / "VTS_01_1.VOB"
    vob.unlink()
    vob.mkdir()
    with zerlin.Disc.open(folder) as disc:
        for use in (disc.check_video, disc.rebuild_from_video):
            with pytest.raises(zerlin.Error) as raised:
                use()
            assert raised.value.file == str(folder) and "VTS_01_1.VOB: cannot open" in raised.value.messages


def ifotool_remove(ifotool, folder, option, number, dry_run):
    run = subprocess.run([str(ifotool), "remove", str(folder), option, str(number)] + (["--dry-run"] if dry_run else []),
                         check=True, capture_output=True, text=True, env=program_environment())
    return [line for line in run.stdout.splitlines() if line != "dry run: nothing written"]


# The disc, the removal, and the titles and title sets left.
REMOVALS = [
    ("threesets", "remove_title", "--title", 1, 2, 2),
    ("threesets", "remove_title_set", "--title-set", 2, 2, 2),
    ("buttons", "remove_title", "--title", 2, 1, 1),
    ("buttons", "remove_menus", "--menus", 1, 2, 1),
]


@pytest.mark.parametrize("name, method, option, number, titles, sets", REMOVALS)
def test_a_removal_changes_and_saves_as_ifotool_does(name, method, option, number, titles, sets, tmp_path, ifotool):
    ours, theirs = copy_disc(name, tmp_path / "ours"), copy_disc(name, tmp_path / "theirs")
    with zerlin.Disc.open(ours) as disc:
        changes = getattr(disc, method)(number)
        assert changes == ifotool_remove(ifotool, theirs, option, number, dry_run=True)
        assert disc.removals_pending
        disc.save()
        assert not disc.removals_pending
    ifotool_remove(ifotool, theirs, option, number, dry_run=False)
    left, right = ours / "VIDEO_TS", theirs / "VIDEO_TS"
    names = sorted(p.name for p in left.iterdir())
    assert names == sorted(p.name for p in right.iterdir())
    assert filecmp.cmpfiles(left, right, names, shallow=False)[0] == names
    with zerlin.Disc.open(ours) as again:
        assert (len(again.titles), len(again.title_sets)) == (titles, sets)
        assert again.check() == []


def test_a_removed_title_set_renumbers_the_files_and_the_titles(disc_folder):
    folder = disc_folder("threesets")
    with zerlin.Disc.open(folder) as disc:
        before = [(t.title_set, t.length) for t in disc.titles]
        third = disc.title_sets[3].chains[0].cells
        disc.remove_title_set(1)
        disc.save()
    files = sorted(p.name for p in (folder / "VIDEO_TS").iterdir())
    assert not any(f.startswith("VTS_03") for f in files) and "VTS_02_0.VOB" in files
    with zerlin.Disc.open(folder) as again:
        assert [(t.title_set, t.length) for t in again.titles] == [(s - 1, length) for s, length in before if s != 1]
        assert again.title_sets[2].chains[0].cells == third


def test_two_removals_number_as_after_the_first(disc_folder):
    folder = disc_folder("threesets")
    with zerlin.Disc.open(folder) as disc:
        last = disc.title_sets[3].chains[0].cells
        disc.remove_title_set(1)
        disc.remove_title_set(1)  # what was title set 2
        disc.save()
    assert sorted(p.name for p in (folder / "VIDEO_TS").iterdir() if p.name.startswith("VTS")) == [
        "VTS_01_0.BUP", "VTS_01_0.IFO", "VTS_01_0.VOB", "VTS_01_1.VOB"]
    with zerlin.Disc.open(folder) as again:
        assert list(again.title_sets) == [1] and again.title_sets[1].chains[0].cells == last


def test_a_chain_held_across_a_removal_raises_and_one_read_again_works(disc_folder):
    with zerlin.Disc.open(disc_folder("threesets")) as disc:
        held = disc.title_sets[2].chains[0]
        vmg_menu = disc.vmg.menu_chains[0]
        disc.remove_title_set(1)
        for use in (lambda: held.cells, lambda: held.length, lambda: vmg_menu.post_commands,
                    lambda: held.set_command("post", 1, "Exit")):
            with pytest.raises(zerlin.Error, match="renumbered"):
                use()
        assert disc.title_sets[1].chains[0].cells and len(disc.vmg.menu_chains[0].post_commands) > 0


def test_what_needs_the_files_waits_for_the_save_of_the_removals(disc_folder, tmp_path):
    folder = disc_folder("buttons")
    with zerlin.Disc.open(folder) as disc:
        disc.remove_title(2)
        for use in (lambda: disc.buttons, disc.trace, disc.reach, disc.check_video, disc.rebuild_from_video,
                    lambda: disc.remove_user_operations(packs=True)):
            with pytest.raises(zerlin.Error, match="save"):
                use()
        with pytest.raises(zerlin.Error, match="own folder"):
            disc.save_to(tmp_path / "elsewhere")
        disc.save()
        # Title 2 went with its chain, the only title chain with buttons.
        assert [c.domain for c in disc.buttons] == ["vmgm", "vtsm"]
        assert disc.trace([1]).end == "menu"


@pytest.mark.parametrize("method, number", [("remove_title", 9), ("remove_title_set", 4), ("remove_menus", 1)])
def test_a_refused_removal_changes_nothing(method, number, disc_folder):
    folder = disc_folder("threesets")
    before = {p.name: p.read_bytes() for p in (folder / "VIDEO_TS").iterdir()}
    with zerlin.Disc.open(folder) as disc:
        chain = disc.title_sets[1].chains[0]
        with pytest.raises(zerlin.Error) as raised:
            getattr(disc, method)(number)
        assert raised.value.operation == method and raised.value.messages
        assert not disc.removals_pending
        assert chain.cells  # nothing was renumbered
        disc.save()
    assert {p.name: p.read_bytes() for p in (folder / "VIDEO_TS").iterdir()} == before


def test_an_image_refuses_removals(disc_image):
    with zerlin.Disc.open(disc_image("threesets")) as disc:
        with pytest.raises(zerlin.Error, match="folders only"):
            disc.remove_title(1)
        assert not disc.removals_pending


def test_the_buttons_follow_two_removals_as_two_runs_of_ifotool_leave_them(tmp_path, ifotool):
    ours, theirs = copy_disc("buttons", tmp_path / "ours"), copy_disc("buttons", tmp_path / "theirs")
    with zerlin.Disc.open(ours) as disc:
        first = disc.remove_title(2)
        second = disc.remove_menus(1)
        # Each listing gives the buttons as all the removals so far leave them.
        assert "VIDEO_TS.VOB sector 0 (VIDEO_TS highlight 1 of cell 1) button 2: JumpTT 2 -> NOP (its target is removed)" in first
        assert [line for line in second if "button 3" in line] == [
            "VIDEO_TS.VOB sector 0 (VIDEO_TS highlight 1 of cell 1) button 3: JumpSS VTSM vts 1 title 1 menu root -> NOP "
            "(its target is removed)"]
        disc.save()
    ifotool_remove(ifotool, theirs, "--title", 2, dry_run=False)
    ifotool_remove(ifotool, theirs, "--menus", 1, dry_run=False)
    names = sorted(p.name for p in (ours / "VIDEO_TS").iterdir())
    assert names == sorted(p.name for p in (theirs / "VIDEO_TS").iterdir())
    assert filecmp.cmpfiles(ours / "VIDEO_TS", theirs / "VIDEO_TS", names, shallow=False)[0] == names
    with zerlin.Disc.open(ours) as again:
        assert [[b.command.text for b in c.buttons] for c in again.buttons] == [["JumpTT 1", "NOP", "NOP"]]
