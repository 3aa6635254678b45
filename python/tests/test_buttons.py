"""The buttons of the navigation packs through Python: read as ifotool reads them, edited in every
pack that carries them (checked on the VOB files' own bytes), and refused once stale."""

import json
import subprocess

import pytest

import zerlin
from conftest import program_environment

# Where a navigation pack's PCI data starts in its sector (pack header, system header, the PES
# header and the substream byte), and where the buttons start in the PCI.
PCI_IN_SECTOR = 0x2D
BUTTONS_IN_PCI = 0x60 + 46
BUTTON_SIZE = 18

VOB_OF_DOMAIN = {("vmgm", 0): "VIDEO_TS.VOB", ("vtsm", 1): "VTS_01_0.VOB", ("title", 1): "VTS_01_1.VOB"}


def pack_button(folder, cell, sector, number):
    """The 18 bytes of button number of the navigation pack at sector of the cell's VOB file."""
    vob = folder / "VIDEO_TS" / VOB_OF_DOMAIN[(cell.domain, cell.title_set)]
    with open(vob, "rb") as f:
        f.seek(sector * 2048)
        data = f.read(2048)
    start = PCI_IN_SECTOR + BUTTONS_IN_PCI + (number - 1) * BUTTON_SIZE
    return data[start:start + BUTTON_SIZE]


def test_the_buttons_are_those_ifotool_reads(disc_folder, ifotool):
    folder = disc_folder("buttons")
    expected = json.loads(subprocess.run([str(ifotool), "buttons", str(folder), "--json"], check=True,
                                         capture_output=True, text=True, env=program_environment()).stdout)
    with zerlin.Disc.open(folder) as disc:
        cells = disc.buttons
        assert len(cells) == len(expected["cells"]) == 3
        for cell, want in zip(cells, expected["cells"]):
            assert (cell.domain, cell.title_set, cell.chain.number, cell.cell) == (want["domain"], want["vts"], want["pgc"],
                                                                                  want["cell"])
            assert cell.language == want.get("language")
            assert cell.language_unit == want.get("language_unit", 0)
            assert len(cell.highlights) == len(want["highlights"])
            for highlight, h in zip(cell.highlights, want["highlights"]):
                assert (highlight.first_pack, highlight.sectors, highlight.groups, highlight.selectable_by_number,
                        highlight.forced_select, highlight.forced_activate) == (
                    h["first_pack"], h["sectors"], h["groups"], h["selectable_by_number"], h["forced_select"],
                    h["forced_activate"])
                got = [(b.number, b.rect, b.color, b.auto_action, b.neighbours, b.command.text, b.command.bytes.hex())
                       for b in highlight.buttons]
                assert got == [(b["button"], zerlin.Rect(b["x_start"], b["y_start"], b["x_end"], b["y_end"]), b["color"],
                                bool(b["auto_action"]), {d: b[d] for d in ("up", "down", "left", "right")}, b["command"],
                                b["bytes"].lower()) for b in h["buttons"]]


def test_a_cell_knows_its_chain_and_place(disc_folder):
    with zerlin.Disc.open(disc_folder("buttons")) as disc:
        names = [(c.name, c.chain.name, [b.command.text for b in c.buttons]) for c in disc.buttons]
        # The title cell's chain is the one title 2 plays (the chain of its first chapter).
        title2 = disc.titles[1]
        assert names[2][1] == f"title set 1 PGC {title2.chapters[0].chain}"
        assert names[0] == ("video manager menu en PGC 1 cell 1", "video manager menu en PGC 1",
                            ["JumpTT 1", "JumpTT 2", "JumpSS VTSM vts 1 title 1 menu root"])
        # The chain of a button cell is the disc's chain: its cells include the button cell.
        for cell in disc.buttons:
            assert cell.cell <= len(cell.chain.cells)


# Which cell (index in disc.buttons) and button, the edit, and what the button reads after it.
EDITS = [
    (0, 2, {"command": "JumpTT 1"}, {"command": "JumpTT 1"}),
    (0, 1, {"up": 3, "right": 2}, {"neighbours": {"up": 3, "down": 2, "left": 3, "right": 2}}),
    (1, 2, {"auto_action": True}, {"auto_action": True}),
    (2, 2, {"command": zerlin.Command("GPRM3 = 9"), "left": 2, "auto_action": True},
     {"command": "GPRM3 = 9", "neighbours": {"up": 2, "down": 2, "left": 2, "right": 2}, "auto_action": True}),
]


@pytest.mark.parametrize("cell_index, number, edit, after", EDITS)
def test_a_button_edit_reaches_every_pack_and_reads_back(cell_index, number, edit, after, disc_folder):
    folder = disc_folder("buttons")
    with zerlin.Disc.open(folder) as disc:
        cell = disc.buttons[cell_index]
        button = cell.buttons[number - 1]
        sectors = cell.highlights[0].sectors
        others = [b for b in cell.buttons if b.number != number]
        before_others = [(b.rect, b.neighbours, b.command) for b in others]
        before_packs = [pack_button(folder, cell, s, number) for s in sectors]
        assert len(set(before_packs)) == 1

        changed = disc.set_button(button, **edit)

        assert changed > 0
        # The view held before the edit shows it.
        assert {k: (getattr(button, k).text if k == "command" else getattr(button, k)) for k in after} == after
        assert [(b.rect, b.neighbours, b.command) for b in others] == before_others
        packs = [pack_button(folder, cell, s, number) for s in sectors]
        # Every pack of the set holds the same changed button, and the bytes that changed are counted.
        assert len(set(packs)) == 1 and packs[0] != before_packs[0]
        assert changed == sum(a != b for p, q in zip(packs, before_packs) for a, b in zip(p, q))
        if "command" in after:
            assert packs[0][10:18] == zerlin.assemble(after["command"])
    with zerlin.Disc.open(folder) as again:
        button = again.buttons[cell_index].buttons[number - 1]
        assert {k: (getattr(button, k).text if k == "command" else getattr(button, k)) for k in after} == after


def test_a_dry_run_counts_and_writes_nothing(disc_folder):
    folder = disc_folder("buttons")
    vob = folder / "VIDEO_TS" / "VIDEO_TS.VOB"
    before = vob.read_bytes()
    with zerlin.Disc.open(folder) as disc:
        button = disc.buttons[0].buttons[0]
        assert disc.set_button(button, command="JumpTT 2", dry_run=True) > 0
        assert button.command.text == "JumpTT 1"
    assert vob.read_bytes() == before


def test_the_forced_buttons_of_a_highlight_are_set(disc_folder):
    with zerlin.Disc.open(disc_folder("buttons")) as disc:
        highlight = disc.buttons[0].highlights[0]
        disc.set_button(highlight.buttons[0], forced_select=2, forced_activate=3)
        assert (highlight.forced_select, highlight.forced_activate) == (2, 3)
        disc.set_button(highlight.buttons[0], forced_activate=0)
        assert (highlight.forced_select, highlight.forced_activate) == (2, 0)


@pytest.mark.parametrize("edit, error", [
    ({"up": 37}, ValueError),          # no highlight has a 37th button
    ({"command": "Bogus 1"}, zerlin.Error),
    ({"up": 9}, zerlin.Error),         # the cell has 3 buttons: the library refuses the highlight
])
def test_a_refused_button_edit_writes_nothing(edit, error, disc_folder):
    folder = disc_folder("buttons")
    vob = folder / "VIDEO_TS" / "VIDEO_TS.VOB"
    before = vob.read_bytes()
    with zerlin.Disc.open(folder) as disc:
        button = disc.buttons[0].buttons[0]
        with pytest.raises(error) as raised:
            disc.set_button(button, **edit)
        if error is zerlin.Error and "up" in edit:
            assert raised.value.operation == "set_button" and raised.value.messages
        assert button.neighbours["up"] == 2
    assert vob.read_bytes() == before


def test_a_button_of_another_disc_is_refused(disc_folder, tmp_path):
    with zerlin.Disc.open(disc_folder("buttons")) as one, zerlin.Disc.open(disc_folder("menus")) as other:
        with pytest.raises(zerlin.Error, match="another disc"):
            other.set_button(one.buttons[0].buttons[0], up=1)


def test_a_disc_without_vob_files_has_no_buttons(disc_folder):
    with zerlin.Disc.open(disc_folder("twosets")) as disc:
        assert disc.buttons == []


@pytest.mark.parametrize("stale", ["close", "remove_menus", "rebuild_from_video"])
def test_a_button_held_across_a_change_raises(stale, disc_folder):
    disc = zerlin.Disc.open(disc_folder("buttons"))
    cell = disc.buttons[1]
    highlight = cell.highlights[0]
    button = highlight.buttons[0]
    if stale == "close":
        disc.close()
    elif stale == "remove_menus":
        disc.remove_menus(1)
    else:
        disc.rebuild_from_video()
    for use in (lambda: button.command, lambda: highlight.sectors, lambda: highlight.buttons, lambda: cell.chain,
                lambda: cell.domain, lambda: disc.set_button(button, up=1)):
        with pytest.raises(zerlin.Error, match="closed" if stale == "close" else "."):
            use()
    if stale == "rebuild_from_video":
        # Read again, the buttons are there as before.
        assert disc.buttons[1].buttons[0].command.text == "JumpVTS_TT 2"
    disc.close()


def test_a_button_of_an_image_is_changed_inside_the_image(disc_image):
    image = disc_image("buttons")
    with zerlin.Disc.open(image) as disc:
        assert [len(c.buttons) for c in disc.buttons] == [3, 2, 2]
        button = disc.buttons[2].buttons[1]
        assert disc.set_button(button, command="GPRM3 = 8") > 0
    with zerlin.Disc.open(image) as again:
        assert again.buttons[2].buttons[1].command.text == "GPRM3 = 8"
        assert again.check() == []
