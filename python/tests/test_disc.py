"""Reading the fixture discs through zerlin.Disc: titles, chapters, streams, chains, commands,
against what libdvdread (through lsdvd) and dvdauthor's own command listing say of them."""

import ast
import datetime
import re
import shutil
import subprocess

import pytest

import zerlin
from conftest import DATA, DISCS, program_environment


def lsdvd(folder):
    """What lsdvd (libdvdread) reads of a disc, as the Python literal of its -Oy output."""
    if shutil.which("lsdvd") is None:
        pytest.skip("lsdvd is not installed")
    out = subprocess.run(["lsdvd", "-a", "-s", "-c", "-n", "-Oy", str(folder)], capture_output=True, text=True,
                         check=True).stdout
    return ast.literal_eval(out[out.index("{"):])


def seconds(delta: datetime.timedelta) -> float:
    return round(delta.total_seconds(), 3)


@pytest.mark.parametrize("name", ["menus", "twosets"])
def test_titles_are_those_libdvdread_reads(name, disc_folder):
    folder = disc_folder(name)
    expected = lsdvd(folder)["track"]
    with zerlin.Disc.open(folder) as disc:
        titles = disc.titles
    assert [t.number for t in titles] == [track["ix"] for track in expected]
    for title, track in zip(titles, expected):
        assert seconds(title.length) == pytest.approx(track["length"], abs=0.001)
        assert title.angles == track["angles"]
        assert [seconds(c.length) for c in title.chapters] == pytest.approx([c["length"] for c in track["chapter"]], abs=0.001)
        # lsdvd names languages in their own tongue ("Deutsch"); the codes and the rest agree.
        assert [(a.language, a.channels, a.sample_rate) for a in title.audio] == [
            (a["langcode"], a["channels"], a["frequency"]) for a in track["audio"]]


def test_titles_name_their_title_sets_streams_and_chapter_chains():
    # The IFO files of tests/data/twosets: the disc of its README (three titles, two sets).
    with zerlin.Disc.open(DATA / "twosets") as disc:
        titles = disc.titles
        sets = disc.title_sets
        assert sorted(sets) == [1, 2]
        assert [(t.title_set, t.title_in_set, t.frame_rate) for t in titles] == [(1, 1, 25.0), (1, 2, 25.0), (2, 1, 25.0)]
        assert [len(t.chapters) for t in titles] == [2, 1, 3]
        assert [(c.number, c.chain, c.program) for c in titles[0].chapters] == [(1, 1, 1), (2, 1, 2)]
        assert titles[0].length == datetime.timedelta(seconds=2)
        # The sub-picture languages sit in the title sets' attributes (the VOBs have no packets).
        assert [(s.number, s.language, s.language_name) for s in titles[0].subpictures] == [(0, "en", "English")]
        assert [(a.language, a.language_name) for a in titles[1].audio] == [("de", "German")]
        assert [(s.language, s.language_name) for s in sets[2].subpictures] == [("en", "English"), ("de", "German")]
        assert [(a.language, a.coding) for a in sets[2].audio] == [("fr", "AC-3"), ("en", "MPEG-1")]


def dvdauthor_listing():
    """The 8-byte commands dvdauthor compiled for the menus disc, by place: {place: bytes}."""
    commands = {}
    for line in (DATA / "menus.commands.txt").read_text().splitlines():
        match = re.match(r"^(\S+\.IFO .+ (?:pre|post|cell) \d+): ((?:[0-9A-F]{2} ?){8})", line)
        if match:
            commands[match.group(1)] = bytes.fromhex(match.group(2))
    return commands


def listing(disc):
    """The same listing, made from the disc through the module."""
    commands = {}

    def add(prefix, chain):
        for which, words in (("pre", chain.pre_commands), ("post", chain.post_commands), ("cell", chain.cell_commands)):
            for k, command in enumerate(words, 1):
                commands[f"{prefix} {which} {k}"] = command.bytes

    add("VIDEO_TS.IFO first-play PGC", disc.vmg.first_play)
    for unit in disc.vmg.menu_languages:
        for chain in unit.chains:
            add(f"VIDEO_TS.IFO menu {unit.code} PGC {chain.number}", chain)
    for n, vts in disc.title_sets.items():
        for unit in vts.menu_languages:
            for chain in unit.chains:
                add(f"VTS_{n:02d}_0.IFO menu {unit.code} PGC {chain.number}", chain)
        for chain in vts.chains:
            add(f"VTS_{n:02d}_0.IFO title PGC {chain.number}", chain)
    return commands


def test_every_command_is_the_word_dvdauthor_compiled():
    expected = dvdauthor_listing()
    assert expected
    with zerlin.Disc.open(DATA / "menus") as disc:
        assert listing(disc) == expected


def test_chains_give_their_cells_programs_and_menus():
    with zerlin.Disc.open(DATA / "menus") as disc:
        vmg = disc.vmg
        assert [(u.code, u.name) for u in vmg.menu_languages] == [("en", "English")]
        # The first video manager menu is the title menu (entry="title").
        assert [c.menu_type for c in vmg.menu_chains] == [2, None]
        title2 = disc.title_sets[1].chains[1]
        cells = title2.cells
        assert [c.number for c in cells] == [1, 2, 3]
        assert sum((c.length for c in cells), datetime.timedelta(0)) == title2.length
        assert [c.command for c in cells] == [1, 2, 3]
        assert [c.command for c in disc.title_sets[1].chains[0].cells] == [0, 0, 0]
        assert title2.programs == [1, 2, 3]
        assert title2.entry and title2.audio_available[0] and not title2.audio_available[1]
        assert all(c.first_sector <= c.last_sector for c in cells)


def test_an_image_reads_as_its_folder(disc_folder, disc_image):
    image = disc_image("twosets")
    with zerlin.Disc.open(disc_folder("twosets")) as folder, zerlin.Disc.open(image) as disc:
        assert disc.image == str(image)
        assert folder.image is None
        assert disc.titles == folder.titles
        assert disc.check() == folder.check() == []


@pytest.mark.parametrize("name, findings", [
    ("menus", []),
    ("twosets", []),
    ("stale", [("VTS_01_0.IFO", "differs from VTS_01_0.BUP"), ("VTS_02_0.IFO", "differs from VTS_02_0.BUP")]),
])
def test_check_gives_findings_as_objects(name, findings):
    # The fixtures as kept: menus and twosets with their BUPs, stale with BUPs that an edit left behind.
    with zerlin.Disc.open(DATA / "discs" / name) as disc:
        found = disc.check()
    assert all(isinstance(f, zerlin.Finding) for f in found)
    assert [(f.file, f.text) for f in found][:len(findings)] == findings
    if name == "stale":
        assert any(f.file == "VIDEO_TS.IFO" and "PTT_Ns" in f.text for f in found)
        assert str(found[0]) == "VTS_01_0.IFO: differs from VTS_01_0.BUP"


@pytest.mark.parametrize("name", DISCS)
def test_titles_match_ifotool_info(name, ifotool):
    out = subprocess.run([str(ifotool), "info", str(DATA / "discs" / name)], capture_output=True, text=True,
                         env=program_environment()).stdout
    heads = re.findall(r"Title (\d+): title set (\d+), title (\d+), length (\d+):(\d+):(\d+)\.(\d+)", out)
    assert heads
    with zerlin.Disc.open(DATA / "discs" / name) as disc:
        titles = disc.titles
    assert [(t.number, t.title_set, t.title_in_set, round(t.length.total_seconds() * 1000)) for t in titles] == [
        (int(n), int(s), int(i), ((int(h) * 60 + int(m)) * 60 + int(sec)) * 1000 + int(ms)) for n, s, i, h, m, sec, ms in heads]


def test_find_discs_finds_folders_and_images_by_their_contents(disc_folder, disc_image, tmp_path):
    root = tmp_path / "shelf"
    (root / "a" / "b").mkdir(parents=True)
    menus = disc_folder("menus").rename(root / "a" / "menus")
    lower = root / "a" / "b" / "lower"
    (lower / "video_ts").mkdir(parents=True)
    (lower / "video_ts" / "video_ts.ifo").write_bytes((DATA / "menus" / "VIDEO_TS" / "VIDEO_TS.IFO").read_bytes())
    image = disc_image("twosets").rename(root / "a" / "b" / "backup.dat")  # an image by its contents
    (root / "a" / "notes.iso").write_text("no image")  # nor is a name enough
    (root / "empty" / "VIDEO_TS").mkdir(parents=True)  # no information file
    assert zerlin.find_discs(root) == sorted([str(menus), str(lower), str(image)])
    assert zerlin.find_discs(menus) == [str(menus)]
    assert zerlin.is_disc_image(image) and not zerlin.is_disc_image(root / "a" / "notes.iso")
    assert not zerlin.is_disc_image(root / "missing.iso")
