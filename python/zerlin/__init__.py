"""zerlin: read, edit and write the navigation of DVD discs from Python.

Open a disc (a VIDEO_TS folder, the folder that holds one, or a disc image) with
``zerlin.Disc.open(path)``, preferably in a ``with`` block; a single information file with
``zerlin.open_ifo(path)``. Every failure raises :class:`zerlin.Error`, which carries the
library's failure record.

    with zerlin.Disc.open("BACKUP") as disc:
        for title in disc.titles:
            print(title.number, title.length, [a.language_name for a in title.audio])
        disc.remove_user_operations()
        disc.save()
"""

from __future__ import annotations

import datetime
import os
import re
from dataclasses import dataclass, field
from typing import ClassVar, Dict, Iterator, List, Optional, Sequence, Tuple, Union

from . import _zerlin
from ._error import Error

__all__ = [
    "Error", "Disc", "VideoManager", "TitleSet", "VRManager", "Chain", "Command", "Cell", "Title",
    "Chapter", "AudioStream", "SubpictureStream", "Finding", "MenuLanguage", "Operand", "Condition",
    "VideoManagerFile", "TitleSetFile", "Rect", "Button", "Highlight", "ButtonCell", "Position", "Event",
    "ChainStarted", "CellPlayed", "Still", "MenuButton", "MenuWait", "RegisterChanged", "CommandRun",
    "ButtonPressed", "NavigationError", "Stopped", "Trace", "NavChain", "Reach", "assemble",
    "disassemble", "open_ifo", "language_name", "user_operation_names", "user_operations_mask",
    "UOP_ALL", "__version__", "find_discs", "is_disc_image",
]

__version__: str = _zerlin.version
UOP_ALL: int = _zerlin.UOP_ALL

_FIRST_PLAY, _MENU, _TITLE = 0, 1, 2
_PRE, _POST, _CELL = 0, 1, 2
_LISTS = {"pre": _PRE, "post": _POST, "cell": _CELL}


def language_name(code: str) -> Optional[str]:
    """The English name of a two-letter ISO 639 code ("fr" -> "French"), or None."""
    return _zerlin.language_name(code)


def user_operation_names(mask: int) -> List[str]:
    """The names of the user operations whose bits are set in mask ("stop", "forward_scan")."""
    names = []
    for bit in range(32):
        if mask >> bit & 1:
            names.append(_zerlin.user_operation_name(bit) or f"bit {bit}")
    return names


def user_operations_mask(names: Sequence[str]) -> int:
    """The mask of user operations named as user_operation_names() names them."""
    by_name = {_zerlin.user_operation_name(bit): 1 << bit for bit in range(25)}
    mask = 0
    for name in names:
        if name not in by_name:
            raise ValueError(f"no user operation is named {name!r}")
        mask |= by_name[name]
    return mask


def _bcd(byte: int) -> int:
    return (byte >> 4) * 10 + (byte & 0x0F)


def _length(microseconds: int) -> datetime.timedelta:
    return datetime.timedelta(microseconds=microseconds)


def _language(first: int, second: int) -> Optional[str]:
    if first == 0 and second == 0:
        return None
    if chr(first).isalpha() and chr(second).isalpha():
        return chr(first) + chr(second)
    return f"{first:02X}{second:02X}"


# ---- commands ------------------------------------------------------------------------------

@dataclass(frozen=True)
class Operand:
    """An operand of a command: kind "gprm" (general register), "sprm" (system register),
    "value" (a number) or "none", and its register number or value."""
    kind: str
    value: int


def _operand(d: Dict) -> Operand:
    return Operand(d["kind"], d["value"])


@dataclass(frozen=True)
class Condition:
    """The comparison that guards a command: left op right, op one of & == != >= > <= <."""
    op: str
    left: Operand
    right: Operand


class Command:
    """One 8-byte navigation command.

    ``Command(b"...")`` or ``Command("LinkPGCN 3")`` (assembled). ``.bytes`` is the word,
    ``.text`` its text, ``.group`` its instruction group ("special", "link", "jump", "set_system",
    "set", "set_compare_link", "compare_set_link", "compare_set_then_link", or "reserved" for a
    word that names no instruction), ``.condition`` the comparison or None, and ``.special``,
    ``.jump``, ``.set_system``, ``.set``, ``.link`` the fields of each part the command has
    (dicts; None where the command has no such part). Commands compare by their bytes.
    """

    __slots__ = ("_bytes", "_decoded")

    def __init__(self, word: Union[bytes, bytearray, str]) -> None:
        if isinstance(word, str):
            word = _zerlin.assemble(word)
        word = bytes(word)
        if len(word) != 8:
            raise Error("Command", None, f"a command is 8 bytes, not {len(word)}")
        self._bytes = word
        self._decoded = _zerlin.decode(word)

    @property
    def bytes(self) -> bytes:
        """The 8-byte word."""
        return self._bytes

    @property
    def text(self) -> str:
        """The readable text ("if (GPRM1 == 0) GPRM5 = 9"), which assemble() reads back."""
        return _zerlin.disassemble(self._bytes)

    @property
    def group(self) -> str:
        """The instruction group, or "reserved"."""
        return self._decoded["group"] if self._decoded else "reserved"

    @property
    def condition(self) -> Optional[Condition]:
        """The comparison that guards the command, or None."""
        c = self._decoded and self._decoded["condition"]
        return Condition(c["op"], _operand(c["left"]), _operand(c["right"])) if c else None

    def _part(self, name: str) -> Optional[Dict]:
        return self._decoded.get(name) if self._decoded else None

    @property
    def special(self) -> Optional[Dict]:
        """option ("nop", "goto", "break", "set_tmp_pml"), line, level."""
        return self._part("special")

    @property
    def jump(self) -> Optional[Dict]:
        """option ("exit", "jump_tt", "jump_vts_tt", "jump_vts_ptt", "jump_ss", "call_ss"),
        number, sub_number, domain ("first_play", "vmgm", "vtsm", "vmgm_pgc") and menu ("none",
        "title", "root", "subpicture", "audio", "angle", "ptt") of a jump or call."""
        return self._part("jump")

    @property
    def set_system(self) -> Optional[Dict]:
        """option ("set_stn", "set_nvtmr", "set_gprmmd", "set_amxmd", "set_hl_btnn") and the
        operands of a set-system instruction: audio, subpicture (with subpicture_display), angle,
        value, pgcn, register, counter_mode."""
        return self._part("set_system")

    @property
    def set(self) -> Optional[Dict]:
        """op ("mov", "swp", "add", "sub", "mul", "div", "mod", "rnd", "and", "or", "xor"),
        destination (a general register) and source (an operand) of a register set."""
        return self._part("set")

    @property
    def link(self) -> Optional[Dict]:
        """option ("link_subins", "link_pgcn", "link_pttn", "link_pgn", "link_cn"),
        sub_instruction ("next_cell", "top_pgc", "resume", ...; None unless link_subins), target
        and button of a link."""
        return self._part("link")

    def __eq__(self, other: object) -> bool:
        return isinstance(other, Command) and other._bytes == self._bytes

    def __hash__(self) -> int:
        return hash(self._bytes)

    def __repr__(self) -> str:
        return f"Command({self.text!r})"


def assemble(text: str) -> bytes:
    """The 8-byte word of a command text ("LinkPGCN 3"); raises Error with the column at fault."""
    return _zerlin.assemble(text)


def disassemble(word: bytes) -> str:
    """The text of an 8-byte command word."""
    return _zerlin.disassemble(bytes(word))


# ---- program chains ------------------------------------------------------------------------

@dataclass(frozen=True)
class Cell:
    """One cell of a program chain, as the chain held it when it was read."""
    number: int                      # from 1
    length: datetime.timedelta
    first_sector: int                # of its first video object unit
    last_sector: int                 # of its last video object unit
    vob_id: int
    cell_id: int
    category: bytes                  # C_CAT as stored: block mode and type, flags, still, command
    command: int                     # its cell command, from 1, or 0 for none


class Chain:
    """A program chain of a video manager or title set: its playback time, prohibited
    operations, programs, cells and command lists.

    A chain is a view: it reads its file at every access, so that it always shows the file as it
    is now. It keeps the file loaded while it lives, and raises Error once its file is closed.
    """

    def __init__(self, file: "_zerlin.File", vts: int, domain: int, unit: int, number: int,
                 name: str) -> None:
        self._file = file
        self._where = (vts, domain, unit, number)
        self._name = name
        self._layout = file.layout_generation

    def __repr__(self) -> str:
        return f"<zerlin.Chain {self._name}>"

    @property
    def _address(self) -> Tuple[int, int, int, int]:
        # A removal renumbers the chains: this address may name another chain now.
        if self._file.layout_generation != self._layout and not self._file.closed:
            raise Error("chain", self._file.path,
                        f"a removal renumbered the chains since {self._name} was read: read it again")
        return self._where

    @property
    def name(self) -> str:
        """Where the chain is ("title set 1 PGC 2", "first play", "video manager menu en PGC 1")."""
        return self._name

    @property
    def number(self) -> int:
        """The chain's number (PGCN) within its table, from 1; 0 for the first-play chain."""
        return self._where[3]

    def _info(self) -> Dict:
        return self._file.chain_info(*self._address)

    @property
    def length(self) -> datetime.timedelta:
        """The playback time of the chain."""
        return _length(self._info()["length"])

    @property
    def frame_rate(self) -> Optional[float]:
        """25.0, 29.97 or None (a chain without video)."""
        return self._info()["frame_rate"]

    @property
    def user_operations(self) -> int:
        """The prohibited user operations as a mask (see user_operation_names())."""
        return self._info()["user_operations"]

    @user_operations.setter
    def user_operations(self, mask: int) -> None:
        self._file.set_user_operations(*self._address, mask)

    @property
    def next(self) -> int:
        """NEXT_PGCN."""
        return self._info()["next"]

    @property
    def prev(self) -> int:
        """PREV_PGCN."""
        return self._info()["prev"]

    @property
    def go_up(self) -> int:
        """GOUP_PGCN."""
        return self._info()["go_up"]

    @property
    def still_time(self) -> int:
        """Seconds of still at the end (255: infinite)."""
        return self._info()["still_time"]

    @property
    def entry(self) -> bool:
        """True for an entry chain (a title's first chain, a menu a jump names)."""
        category = self._info()["category"]
        return bool(category and category[0] & 0x80)

    @property
    def menu_type(self) -> Optional[int]:
        """For a menu chain, its menu type (2 title, 3 root, 4 sub-picture, 5 audio, 6 angle,
        7 chapter menu) when it is an entry chain; else None."""
        category = self._info()["category"]
        if self._address[1] != _MENU or not category or not category[0] & 0x80:
            return None
        return category[0] & 0x0F

    @property
    def programs(self) -> List[int]:
        """The entry cell (from 1) of each program."""
        return list(self._info()["programs"])

    @property
    def audio_available(self) -> List[bool]:
        """For each of the 8 audio streams, whether the chain marks it available."""
        control = self._info()["audio_control"]
        return [bool(control[2 * i] & 0x80) for i in range(8)]

    @property
    def subpictures_available(self) -> List[bool]:
        """For each of the 32 sub-picture streams, whether the chain marks it available."""
        control = self._info()["subpicture_control"]
        return [bool(control[4 * i] & 0x80) for i in range(32)]

    @property
    def cells(self) -> List[Cell]:
        """The cells, in playback order."""
        return [Cell(i + 1, _length(c["length"]), c["first_sector"], c["last_sector"], c["vob_id"],
                     c["cell_id"], c["category"], c["category"][3])
                for i, c in enumerate(self._file.cells(*self._address))]

    def _commands(self, kind: int) -> List[Command]:
        return [Command(w) for w in self._file.commands(*self._address, kind)]

    @property
    def pre_commands(self) -> List[Command]:
        """The commands run before the chain plays."""
        return self._commands(_PRE)

    @property
    def post_commands(self) -> List[Command]:
        """The commands run after the chain played."""
        return self._commands(_POST)

    @property
    def cell_commands(self) -> List[Command]:
        """The commands the cells name (cell.command, from 1)."""
        return self._commands(_CELL)

    def set_command(self, which: str, number: int, command: Union[Command, str, bytes]) -> None:
        """Replaces command number (from 1) of list which ("pre", "post" or "cell") with
        command (a Command, its text or its 8 bytes). Saved by Disc.save()."""
        if which not in _LISTS:
            raise ValueError("which is 'pre', 'post' or 'cell'")
        if number < 1:
            raise Error("set_command", self._file.path, "commands are numbered from 1")
        word = command.bytes if isinstance(command, Command) else Command(command).bytes
        self._file.set_command(*self._address, _LISTS[which], number - 1, word)


@dataclass(frozen=True)
class MenuLanguage:
    """A menu language unit: its language and its menu chains."""
    code: Optional[str]
    name: Optional[str]
    menus: int                # MENU_EXIST_FLAG: which menus it has
    chains: List[Chain]


class _Domains:
    """What a video manager and a title set share: menu language units."""

    def __init__(self, file: "_zerlin.File", vts: int, label: str) -> None:
        self._file = file
        self._vts = vts
        self._label = label

    @property
    def menu_languages(self) -> List[MenuLanguage]:
        """The menu language units, each with its chains."""
        units = []
        for u, (code, flags, count) in enumerate(self._file.menu_languages(self._vts)):
            code = code or None
            chains = [Chain(self._file, self._vts, _MENU, u, n, f"{self._label} menu {code} PGC {n}")
                      for n in range(1, count + 1)]
            units.append(MenuLanguage(code, language_name(code) if code else None, flags, chains))
        return units

    @property
    def menu_chains(self) -> List[Chain]:
        """The menu chains of every language unit, in order."""
        return [chain for unit in self.menu_languages for chain in unit.chains]


class VideoManager(_Domains):
    """The video manager (VIDEO_TS.IFO): first-play chain, titles, region, menus."""

    def __init__(self, file: "_zerlin.File") -> None:
        super().__init__(file, 0, "video manager")

    def __repr__(self) -> str:
        return f"<zerlin.VideoManager {self._file.path}>"

    @property
    def first_play(self) -> Optional[Chain]:
        """The first-play chain, or None when the video manager has none."""
        return Chain(self._file, 0, _FIRST_PLAY, 0, 0, "first play") if self._file.has_first_play() else None

    @property
    def region_mask(self) -> int:
        """The region mask as stored: a set bit forbids its region (bit 0: region 1)."""
        return self._file.region_mask()

    @property
    def regions(self) -> List[int]:
        """The regions (1-8) the disc plays in."""
        mask = self.region_mask
        return [r for r in range(1, 9) if not mask >> (r - 1) & 1]

    @property
    def title_count(self) -> int:
        """The number of titles of the title table."""
        return len(self._file.titles())


@dataclass(frozen=True)
class AudioStream:
    """An audio stream of a title set."""
    number: int                      # from 0, as SetSTN and set_default_streams count
    coding: str                      # "AC-3", "MPEG-1", "MPEG-2 extended", "LPCM", "DTS", "reserved"
    channels: int
    sample_rate: Optional[int]       # hertz
    language: Optional[str]          # "fr", or None when not given
    language_name: Optional[str]     # "French"


@dataclass(frozen=True)
class SubpictureStream:
    """A sub-picture stream of a title set."""
    number: int
    language: Optional[str]
    language_name: Optional[str]


_CODINGS = {0: "AC-3", 2: "MPEG-1", 3: "MPEG-2 extended", 4: "LPCM", 6: "DTS"}


def _audio(number: int, b: bytes) -> AudioStream:
    language = _language(b[2], b[3])
    rate = {0: 48000, 1: 96000}.get(b[1] >> 4 & 3)
    return AudioStream(number, _CODINGS.get(b[0] >> 5, "reserved"), (b[1] & 7) + 1, rate, language,
                       language_name(language) if language else None)


def _subpicture(number: int, b: bytes) -> SubpictureStream:
    language = _language(b[2], b[3])
    return SubpictureStream(number, language, language_name(language) if language else None)


class TitleSet(_Domains):
    """A title set (VTS_nn_0.IFO): its title chains, menus and streams."""

    def __init__(self, file: "_zerlin.File", number: int) -> None:
        super().__init__(file, number, f"title set {number}")
        self._number = number

    def __repr__(self) -> str:
        return f"<zerlin.TitleSet {self._number}>"

    @property
    def number(self) -> int:
        """The title set's number (nn of VTS_nn_0.IFO); for a lone file opened with open_ifo, the
        nn of its name, or 1 when its name has none."""
        return self._number

    @property
    def chains(self) -> List[Chain]:
        """The title chains, numbered (PGCN) from 1."""
        return [Chain(self._file, self._number, _TITLE, 0, n, f"title set {self._number} PGC {n}")
                for n in range(1, self._file.title_chain_count(self._number) + 1)]

    @property
    def audio(self) -> List[AudioStream]:
        """The title audio streams."""
        return [_audio(i, b) for i, b in enumerate(self._file.streams(self._number)["audio"])]

    @property
    def subpictures(self) -> List[SubpictureStream]:
        """The title sub-picture streams."""
        return [_subpicture(i, b) for i, b in enumerate(self._file.streams(self._number)["subpictures"])]

    @property
    def titles(self) -> List[List[Tuple[int, int]]]:
        """The chapters of each title of the set, as (PGCN, program) pairs."""
        return [list(unit) for unit in self._file.title_units(self._number)]


@dataclass(frozen=True)
class Chapter:
    """A chapter of a title."""
    number: int                      # from 1
    length: datetime.timedelta
    chain: int                       # PGCN of the chain it begins in
    program: int                     # the program it begins at


@dataclass(frozen=True)
class Title:
    """A title of a disc, as the video manager and its title set give it."""
    number: int                      # of the disc, from 1
    title_set: int
    title_in_set: int
    length: datetime.timedelta       # the chains the title plays, each counted once
    frame_rate: Optional[float]
    angles: int
    chapters: List[Chapter]
    audio: List[AudioStream]
    subpictures: List[SubpictureStream]


@dataclass(frozen=True)
class Finding:
    """A disagreement that Disc.check() found: the file it is about and what is wrong."""
    file: str
    text: str

    def __str__(self) -> str:
        return f"{self.file}: {self.text}" if self.file else self.text


def _finding(line: str) -> Finding:
    name, sep, text = line.partition(": ")
    return Finding(name, text) if sep and " " not in name else Finding("", line)


# ---- buttons -------------------------------------------------------------------------------

@dataclass(frozen=True)
class Rect:
    """A button's rectangle on the 720-wide picture, corners included."""
    x_start: int
    y_start: int
    x_end: int
    y_end: int


_DIRECTIONS = ("up", "down", "left", "right")


class _ButtonView:
    """What a highlight and a button share: the address of their highlight set in the buttons as
    the disc read them, read again at every access."""

    def __init__(self, file: "_zerlin.File", generation: int, cell: int, highlight: int) -> None:
        self._file = file
        self._generation = generation
        self._cell = cell
        self._highlight = highlight

    def _set(self) -> Dict:
        return self._file.button_set(self._generation, self._cell, self._highlight)


class Button(_ButtonView):
    """One button of a highlight set, as the navigation packs hold it now.

    A view: it shows the packs' button at every access (also after Disc.set_button), and raises
    Error once the buttons were dropped (by a removal, a rebuild from the video or the close);
    read Disc.buttons again then.
    """

    def __init__(self, file: "_zerlin.File", generation: int, cell: int, highlight: int, number: int,
                 place: str) -> None:
        super().__init__(file, generation, cell, highlight)
        self._number = number
        self._place = place

    def __repr__(self) -> str:
        return f"<zerlin.Button {self._number} of {self._place}>"

    def _button(self) -> Dict:
        buttons = self._set()["buttons"]
        if self._number > len(buttons):
            raise Error("button", self._file.path, f"the highlight has no button {self._number} any more")
        return buttons[self._number - 1]

    @property
    def number(self) -> int:
        """The button's number in its highlight set, from 1."""
        return self._number

    @property
    def rect(self) -> Rect:
        """Where the button is on the picture."""
        return Rect(*self._button()["rect"])

    @property
    def color(self) -> int:
        """The colour set of the button (1-3; 0 for none)."""
        return self._button()["color"]

    @property
    def neighbours(self) -> Dict[str, int]:
        """The buttons that the arrow keys select: {"up": n, "down": n, "left": n, "right": n}."""
        return dict(zip(_DIRECTIONS, self._button()["neighbours"]))

    @property
    def auto_action(self) -> bool:
        """True when selecting the button activates it."""
        return self._button()["auto_action"]

    @property
    def command(self) -> Command:
        """The command the button runs when activated."""
        return Command(self._button()["command"])


class Highlight(_ButtonView):
    """A highlight set of a cell: the buttons that a run of its navigation packs carries.

    A view, as Button is."""

    def __init__(self, file: "_zerlin.File", generation: int, cell: int, highlight: int, place: str) -> None:
        super().__init__(file, generation, cell, highlight)
        self._place = f"{place} highlight {highlight}"

    def __repr__(self) -> str:
        return f"<zerlin.Highlight {self._place}>"

    @property
    def number(self) -> int:
        """The highlight set's number in its cell, from 1."""
        return self._highlight

    @property
    def first_pack(self) -> str:
        """The first navigation pack that carries the set ("VTS_01_1.VOB sector 27")."""
        return self._set()["first_pack"]

    @property
    def sectors(self) -> List[int]:
        """The first sector of each video object unit that carries the set, in its VOB set."""
        return list(self._set()["sectors"])

    @property
    def groups(self) -> int:
        """The number of button groups (display variants) of the set."""
        return self._set()["groups"]

    @property
    def selectable_by_number(self) -> int:
        """How many buttons a number key selects."""
        return self._set()["selectable_by_number"]

    @property
    def forced_select(self) -> int:
        """The button selected when the menu appears, 0 for none."""
        return self._set()["forced_select"]

    @property
    def forced_activate(self) -> int:
        """The button activated when the menu appears, 0 for none."""
        return self._set()["forced_activate"]

    @property
    def buttons(self) -> List[Button]:
        """The buttons of the first group, numbered from 1."""
        count = len(self._set()["buttons"])
        return [Button(self._file, self._generation, self._cell, self._highlight, n, self._place)
                for n in range(1, count + 1)]


class ButtonCell:
    """A cell of a menu or title chain whose navigation packs carry buttons.

    It raises Error, as its buttons do, once the buttons were dropped (by a removal, a rebuild
    from the video or the close)."""

    def __init__(self, file: "_zerlin.File", generation: int, index: int, d: Dict, language: Optional[str]) -> None:
        self._file = file
        self._generation = generation
        self._index = index
        self._d = d
        self._language = language

    def __repr__(self) -> str:
        return f"<zerlin.ButtonCell {self._d['domain']} {self._d['vts']} PGC {self._d['pgc']} cell {self._d['cell']}>"

    @property
    def _cell(self) -> Dict:
        # Every cell listed has a first highlight set: reading it raises once the buttons are stale.
        self._file.button_set(self._generation, self._index, 1)
        return self._d

    @property
    def domain(self) -> str:
        """"vmgm" (a menu of the video manager), "vtsm" (a title set's menu) or "title"."""
        return self._cell["domain"]

    @property
    def title_set(self) -> int:
        """The title set, 0 for the video manager."""
        return self._cell["vts"]

    @property
    def language(self) -> Optional[str]:
        """The language code of the menu's language unit; None for titles."""
        return self._language

    @property
    def language_unit(self) -> int:
        """The menu language unit, from 1; 0 for titles."""
        return self._cell["language_unit"]

    @property
    def chain(self) -> Chain:
        """The program chain the cell belongs to."""
        d = self._cell
        if d["domain"] == "title":
            return Chain(self._file, d["vts"], _TITLE, 0, d["pgc"], f"title set {d['vts']} PGC {d['pgc']}")
        label = "video manager" if d["vts"] == 0 else f"title set {d['vts']}"
        return Chain(self._file, d["vts"], _MENU, d["language_unit"] - 1, d["pgc"],
                     f"{label} menu {self._language} PGC {d['pgc']}")

    @property
    def cell(self) -> int:
        """The cell's number in its chain, from 1."""
        return self._cell["cell"]

    @property
    def name(self) -> str:
        """Where the cell is ("video manager menu en PGC 1 cell 1", "title set 1 PGC 2 cell 1")."""
        return f"{self.chain.name} cell {self.cell}"

    @property
    def damaged(self) -> List[int]:
        """The video object units of the cell whose packs were damaged and left out (a cell with
        one refuses button edits)."""
        return list(self._cell["damaged"])

    @property
    def highlights(self) -> List[Highlight]:
        """The highlight sets of the cell, in the order its packs carry them."""
        return [Highlight(self._file, self._generation, self._index, n, self.name)
                for n in range(1, self._cell["highlights"] + 1)]

    @property
    def buttons(self) -> List[Button]:
        """The buttons of the cell's first highlight set (the ones a player shows first)."""
        highlights = self.highlights
        return highlights[0].buttons if highlights else []


# ---- the navigation machine ----------------------------------------------------------------

@dataclass(frozen=True)
class Position:
    """Where the player is: domain ("first-play", "vmgm", "vtsm", "title"), title set (0 outside
    a title set), disc title and chapter (title domain; in a menu, part is its menu type), menu
    language unit, chain, program and cell; numbers from 1, 0 for none."""
    domain: str
    title_set: int
    title: int
    part: int
    language_unit: int
    chain: int
    program: int
    cell: int


@dataclass(frozen=True)
class Event:
    """One thing the navigation machine did; kind names which."""
    position: Position
    kind: ClassVar[str] = "event"


@dataclass(frozen=True)
class ChainStarted(Event):
    """A chain starts: its pre-commands run next."""
    kind: ClassVar[str] = "chain"


@dataclass(frozen=True)
class CellPlayed(Event):
    """A cell plays, for length."""
    length: datetime.timedelta
    kind: ClassVar[str] = "cell"


@dataclass(frozen=True)
class Still(Event):
    """A still of seconds, or None for one that waits (a trace skips it)."""
    seconds: Optional[int]
    kind: ClassVar[str] = "still"


@dataclass(frozen=True)
class MenuButton:
    """A button a waiting menu offers."""
    number: int
    command: Command
    auto_action: bool


@dataclass(frozen=True)
class MenuWait(Event):
    """A menu cell waits for a button."""
    buttons: List[MenuButton]
    kind: ClassVar[str] = "menu"


@dataclass(frozen=True)
class RegisterChanged(Event):
    """A register changed: "GPRM0" to "GPRM15" or "SPRM0" to "SPRM23"."""
    register: str
    old: int
    new: int
    kind: ClassVar[str] = "register"


@dataclass(frozen=True)
class CommandRun(Event):
    """A command runs: from place ("pre", "post", "cell", "button") at line (from 1)."""
    place: str
    line: int
    command: Command
    kind: ClassVar[str] = "command"


@dataclass(frozen=True)
class ButtonPressed(Event):
    """The trace activated a button of a waiting menu; accepted is False when the player
    refused it (the trace ends there)."""
    button: int
    accepted: bool
    kind: ClassVar[str] = "press"


@dataclass(frozen=True)
class NavigationError(Event):
    """Playback failed: a missing target, an illegal command, a command loop that plays no cell."""
    message: str
    kind: ClassVar[str] = "error"


@dataclass(frozen=True)
class Stopped(Event):
    """Playback ended (Exit, or a chain with nowhere to go)."""
    kind: ClassVar[str] = "stop"


def _event(d: Dict) -> Event:
    p = d["position"]
    position = Position(p["domain"], p["vts"], p["title"], p["part"], p["language_unit"], p["pgc"], p["program"],
                        p["cell"])
    kind = d["kind"]
    if kind == "chain":
        return ChainStarted(position)
    if kind == "cell":
        return CellPlayed(position, datetime.timedelta(milliseconds=d["milliseconds"]))
    if kind == "still":
        return Still(position, None if d["seconds"] == 255 else d["seconds"])
    if kind == "menu":
        return MenuWait(position, [MenuButton(n, Command(w), a) for n, w, a in d["buttons"]])
    if kind == "register":
        return RegisterChanged(position, d["register"], d["old"], d["new"])
    if kind == "command":
        return CommandRun(position, d["place"], d["line"], Command(d["command"]))
    if kind == "press":
        return ButtonPressed(position, d["button"], d["accepted"])
    if kind == "error":
        return NavigationError(position, d["message"])
    return Stopped(position)


@dataclass(frozen=True)
class Trace:
    """The events of Disc.trace(), oldest first (iterate it, index it), and why it ended: "stopped"
    (playback ended), "error" (the last event is a NavigationError), "menu" (a menu waits and no
    press was left), "refused" (the player refused a press) or "step_limit". buttons_read is False
    when the buttons could not be read from the navigation packs: then no menu waits."""
    events: List[Event]
    end: str
    buttons_read: bool

    def __iter__(self) -> Iterator[Event]:
        return iter(self.events)

    def __len__(self) -> int:
        return len(self.events)

    def __getitem__(self, index: int) -> Event:
        return self.events[index]

    def of(self, kind: type) -> List[Event]:
        """The events of one class (trace.of(zerlin.CellPlayed))."""
        return [e for e in self.events if isinstance(e, kind)]


@dataclass(frozen=True)
class NavChain:
    """A chain as the navigation names it: domain ("first-play", "vmgm", "vtsm", "title"), title
    set (0 outside one), number (0 for first play; menus of the language unit the menu language
    chooses) and its short name ("vmgm pgc 2", "title-set 1 pgc 3")."""
    domain: str
    title_set: int
    number: int
    name: str


@dataclass(frozen=True)
class Reach:
    """What Disc.reach() found over every path from first play.

    titles_* are disc title numbers; chains_* NavChain in the order the search first started
    them; dead_ends one text per way a path ends badly; unset_registers the menu chains that test
    a general register no command sets. state_bound_hit: the search gave up at max_states, so
    what is not reached may still be reachable; endless_paths: some path played on without a
    choice. started is False when the disc has nowhere to start (dead_ends says so)."""
    started: bool
    titles_reached: List[int]
    titles_not_reached: List[int]
    chains_reached: List[NavChain]
    chains_not_reached: List[NavChain]
    dead_ends: List[str]
    unset_registers: List[str]
    states: int
    state_bound_hit: bool
    endless_paths: bool
    buttons_read: bool

    @property
    def complete(self) -> bool:
        """True when every path was followed and every title and chain is reached, with no dead
        end and no register tested but never set."""
        return (self.started and not self.state_bound_hit and not self.titles_not_reached
                and not self.chains_not_reached and not self.dead_ends and not self.unset_registers)


class _Opened:
    """The open/close frame of a disc and of a single file."""

    _file: "_zerlin.File"

    def __enter__(self):
        return self

    def __exit__(self, *exc) -> None:
        self.close()

    def close(self) -> None:
        """Frees the files. Chains and other views over them raise Error from now on."""
        self._file.close()

    @property
    def closed(self) -> bool:
        """True once close() ran."""
        return self._file.closed

    @property
    def path(self) -> str:
        """The path the disc or file was opened from."""
        return self._file.path


class Disc(_Opened):
    """A whole DVD-Video disc: the video manager and its title sets, kept in step.

    Open one with Disc.open(path); edit it; save() writes it back (a folder: every IFO and its
    BUP, replaced only once all are written; an image: in place), save_to(folder) elsewhere.
    """

    def __init__(self, file: "_zerlin.File") -> None:
        self._file = file

    @classmethod
    def open(cls, path: Union[str, "os.PathLike[str]"]) -> "Disc":
        """Loads a VIDEO_TS folder, the folder that holds one, or a DVD-Video disc image.
        A broken IFO loads from its BUP (with a warning). Raises Error when the disc cannot be
        loaded."""
        return cls(_zerlin.File.open_disc(os.fspath(path)))

    def __repr__(self) -> str:
        return f"<zerlin.Disc {self.path!r}{' closed' if self.closed else ''}>"

    @property
    def image(self) -> Optional[str]:
        """The disc image the disc was loaded from, or None for a folder."""
        return self._file.image_path or None

    @property
    def vmg(self) -> VideoManager:
        """The video manager."""
        self._file.vts_count()  # raises on a closed disc
        return VideoManager(self._file)

    @property
    def title_sets(self) -> Dict[int, TitleSet]:
        """The title sets by number, from 1."""
        return {n: TitleSet(self._file, n) for n in range(1, self._file.vts_count() + 1)}

    @property
    def titles(self) -> List[Title]:
        """The titles of the disc, each with its chapters, length and streams."""
        out = []
        for number, t in enumerate(self._file.titles(), 1):
            out.append(self._title(number, t))
        return out

    def _title(self, number: int, t: Dict) -> Title:
        vts = t["vts"]
        if not 1 <= vts <= self._file.vts_count():
            return Title(number, vts, t["vts_title"], datetime.timedelta(0), None, t["angles"], [], [], [])
        summary = self._file.title_summary(number)
        chapters = [Chapter(k, _length(us), pgcn, pgn) for k, (pgcn, pgn, us) in enumerate(summary["chapters"], 1)]
        length, rate = _length(summary["length"]), summary["frame_rate"]
        streams = self._file.streams(vts)
        return Title(number, vts, t["vts_title"], length, rate, t["angles"], chapters,
                     [_audio(i, b) for i, b in enumerate(streams["audio"])],
                     [_subpicture(i, b) for i, b in enumerate(streams["subpictures"])])

    # ---- edits ----

    def set_regions(self, regions: Optional[Sequence[int]]) -> None:
        """The disc plays in these regions (1-8) and no other; None or all eight: region free."""
        regions = list(range(1, 9)) if regions is None else list(regions)
        if any(not 1 <= r <= 8 for r in regions):
            raise ValueError("regions are numbered 1 to 8")
        self._file.set_regions(sum(1 << (r - 1) for r in set(regions)))

    def set_region_free(self) -> None:
        """The disc plays in every region."""
        self._file.set_regions(0xFF)

    def remove_user_operations(self, mask: int = UOP_ALL, *, packs: bool = False) -> None:
        """Clears the prohibited user operations in mask (all by default) from every chain and
        title. With packs=True also from the navigation packs of the VOB files, which are changed
        in place at once (inside the image for a disc loaded from one)."""
        self._file.remove_user_operations(mask, packs)

    def set_first_play(self, *, title: Optional[int] = None, title_menu: bool = False,
                       root_menu: Optional[int] = None) -> None:
        """The disc starts at title (of the disc), at the title menu, or at the root menu of
        title set root_menu: give exactly one."""
        given = [title is not None, title_menu, root_menu is not None]
        if sum(given) != 1:
            raise ValueError("give one of title, title_menu or root_menu")
        if title is not None:
            self._file.set_first_play(0, title)
        elif title_menu:
            self._file.set_first_play(1, 0)
        else:
            self._file.set_first_play(2, root_menu)

    def set_default_streams(self, title: int, audio: int, subpicture: Optional[int]) -> None:
        """Title title starts with audio stream audio and sub-picture stream subpicture, or with
        sub-pictures off for None (streams from 0)."""
        self._file.set_default_streams(title, audio, -1 if subpicture is None else subpicture)

    # ---- buttons ----

    @property
    def buttons(self) -> List[ButtonCell]:
        """Every cell of a menu or title chain whose navigation packs carry buttons, read from the
        VOB files (one sector per video object unit) at the first use and kept. Raises Error when
        the VOB files cannot be read, and while removals wait for save()."""
        cells = self._file.button_cells()
        generation = self._file.buttons_generation
        languages = {vts: [code or None for code, _, _ in self._file.menu_languages(vts)]
                     for vts in {c["vts"] for c in cells if c["domain"] != "title"}}
        return [ButtonCell(self._file, generation, i, c,
                           languages[c["vts"]][c["language_unit"] - 1] if c["domain"] != "title" else None)
                for i, c in enumerate(cells)]

    def set_button(self, button: Button, *, command: Union[Command, str, bytes, None] = None,
                   up: Optional[int] = None, down: Optional[int] = None, left: Optional[int] = None,
                   right: Optional[int] = None, auto_action: Optional[bool] = None,
                   forced_select: Optional[int] = None, forced_activate: Optional[int] = None,
                   dry_run: bool = False) -> int:
        """Changes a button of Disc.buttons: its command (a Command, its text or its 8 bytes), its
        neighbours, whether selecting it activates it, and the forced select and activate button of
        its highlight set (0 for none); what is not given stays. Returns the bytes that change over
        all the navigation packs that carry the set.

        Unlike the other edits, this one writes at once: the packs are changed in place in the VOB
        files (inside the image, for a disc loaded from one), after every pack was read again and
        checked; nothing is written when a check fails (Error), and nothing at all with
        dry_run=True."""
        if not isinstance(button, Button):
            raise TypeError("set_button takes a Button of Disc.buttons")
        if button._file is not self._file:
            raise Error("set_button", self.path, "the button is of another disc")
        word = None
        if command is not None:
            word = command.bytes if isinstance(command, Command) else Command(command).bytes
        neighbours = [-1 if n is None else n for n in (up, down, left, right)]
        if any(not -1 <= n <= 36 for n in neighbours):
            raise ValueError("buttons are numbered 1 to 36")
        return self._file.edit_button(button._generation, button._cell, button._highlight, button._number, word,
                                      neighbours, -1 if auto_action is None else int(auto_action),
                                      -1 if forced_select is None else forced_select,
                                      -1 if forced_activate is None else forced_activate, dry_run)

    # ---- the navigation machine ----

    def trace(self, presses: Sequence[int] = (), *, menu_language: Optional[str] = None,
              steps: int = 100000) -> Trace:
        """Plays the disc's navigation from first play as a player does, without its video: the
        chains started, the cells played, every command with the registers it changed, stills
        (skipped) and menus. A menu whose cell has buttons waits; presses are the buttons to
        activate there, one per menu in turn, and the trace ends at a menu when none is left.
        menu_language ("fr") chooses the menus' language unit (default "en"); steps bounds the
        commands and cells. A navigation that fails is no Error: the trace ends with a
        NavigationError event and end "error"."""
        presses = list(presses)
        if any(not 1 <= p <= 36 for p in presses):
            raise ValueError("buttons are numbered 1 to 36")
        if steps < 1:
            raise ValueError("steps is at least 1")
        d = self._file.trace(presses, menu_language or "", steps)
        return Trace([_event(e) for e in d["events"]], d["end"], d["buttons_read"])

    def reach(self, *, menu_language: Optional[str] = None, menu_calls: bool = True,
              max_states: int = 100000) -> Reach:
        """Plays every path through the navigation from first play, over every button of every
        menu and (with menu_calls) the title menu, root menu and resume calls, with the registers
        tracked exactly; reports what no path reaches. max_states bounds the search."""
        if max_states < 1:
            raise ValueError("max_states is at least 1")
        d = self._file.reach(menu_language or "", menu_calls, max_states)
        chains = lambda ids: [NavChain(*c) for c in ids]  # noqa: E731
        return Reach(d["started"], list(d["titles_reached"]), list(d["titles_not_reached"]),
                     chains(d["chains_reached"]), chains(d["chains_not_reached"]), list(d["dead_ends"]),
                     list(d["unset_registers"]), d["states"], d["state_bound_hit"], d["endless_paths"],
                     d["buttons_read"])

    # ---- the video ----

    def check_video(self) -> List[Finding]:
        """What the information files say against the video: the navigation pack of every video
        object unit is read (one sector each) and compared with the VOBU address maps, the cell
        address tables, the cells' sectors and playback times, the chains' times and the time
        maps. Damaged packs come first. Raises Error when a VOB file cannot be read."""
        return [_finding(line) for line in self._file.check_video()]

    def rebuild_from_video(self) -> List[Finding]:
        """Lays the VOBU address maps, cell address tables, cells' sectors and playback times,
        chains' times and time maps out again from the video's navigation packs, and completes
        the disc; save() writes it. Returns the damaged packs and the cells whose video the VOB
        files no longer hold (those keep their fields). Buttons read before raise Error."""
        return [_finding(line) for line in self._file.rebuild_from_video()]

    # ---- removals ----

    def remove_title(self, title: int) -> List[str]:
        """Removes title title (from 1) of the disc with its chains; a title set left without
        titles goes whole. Every table and command that numbers titles, title sets or chains is
        renumbered, and a command whose target is gone becomes harmless. Returns the changes, one
        line each, then the new commands of the buttons it renumbers (as all the removals so far
        leave them; save() writes them into the navigation packs). See save() for how the files
        follow."""
        return self._file.remove(0, title)

    def remove_title_set(self, title_set: int) -> List[str]:
        """Removes title set title_set and every title of it; the later title sets move down one
        number. Returns the changes, as remove_title() does."""
        return self._file.remove(1, title_set)

    def remove_menus(self, title_set: int) -> List[str]:
        """Removes the menus of title set title_set (its menu chains and menu VOB file). Returns
        the changes, as remove_title() does."""
        return self._file.remove(2, title_set)

    @property
    def removals_pending(self) -> bool:
        """True while removals wait for save() to rename and delete the files."""
        return self._file.removals_pending

    def check(self) -> List[Finding]:
        """What the files of the disc say against each other (empty when nothing)."""
        return [_finding(line) for line in self._file.check()]

    def save(self) -> None:
        """Completes the disc and writes it back where it came from.

        After removals (which work on folders only), save() also renames the files: the new IFO
        and BUP files are written aside first, the buttons' new commands go into the navigation
        packs, then the VOB files of what was removed are deleted, the later title sets' files take their new numbers and the new information files
        move into place. Chains read before a removal raise Error; read them again. Until the
        save, the buttons, the trace, the reach, the video checks and remove_user_operations with
        packs=True raise Error, since the files do not yet have the numbers the model gives them."""
        self._file.save("")

    def save_to(self, folder: Union[str, "os.PathLike[str]"]) -> None:
        """Completes the disc and writes its IFO and BUP files into folder, made when missing
        (VOB files are not copied). A disc with removals not yet saved raises Error: its files are
        renamed in its own folder by save()."""
        os.makedirs(folder, exist_ok=True)
        self._file.save(os.fspath(folder))


@dataclass(frozen=True)
class _VRFields:
    disc_name: bytes
    recordings: int
    chapters: int
    full_titles: int


class VRManager(_Opened):
    """The manager file of a DVD+VR disc."""

    def __init__(self, file: "_zerlin.File") -> None:
        self._file = file

    def __repr__(self) -> str:
        return f"<zerlin.VRManager {self.path!r}>"

    def _fields(self) -> _VRFields:
        return _VRFields(**self._file.vr_manager())

    @property
    def disc_name(self) -> bytes:
        """DISC_NAME as stored (64 bytes)."""
        return self._fields().disc_name

    @property
    def recording_count(self) -> int:
        """The recordings of the recording table."""
        return self._fields().recordings

    @property
    def chapter_count(self) -> int:
        """The chapter marks of the chapter table."""
        return self._fields().chapters

    def save(self) -> None:
        """Writes the file back where it came from."""
        self._file.save("")


class VideoManagerFile(VideoManager, _Opened):
    """A video manager opened alone with open_ifo(); save() writes it back."""

    def save(self) -> None:
        """Completes the file and writes it back where it came from."""
        self._file.save("")


class TitleSetFile(TitleSet, _Opened):
    """A title set opened alone with open_ifo(); save() writes it back."""

    def save(self) -> None:
        """Completes the file and writes it back where it came from."""
        self._file.save("")


def is_disc_image(path: Union[str, "os.PathLike[str]"]) -> bool:
    """True when path is a file whose sector 16 begins the volume descriptors of a disc image
    ("CD001" of ISO 9660, or "BEA01" where a UDF recognition sequence begins without one)."""
    try:
        with open(path, "rb") as f:
            f.seek(16 * 2048)
            return f.read(6)[1:6] in (b"CD001", b"BEA01")
    except OSError:
        return False


def find_discs(root: Union[str, "os.PathLike[str]"]) -> List[str]:
    """The discs under root, sorted: every folder that holds a VIDEO_TS folder with a
    VIDEO_TS.IFO (or .BUP), and every disc image. root itself counts. Folders of a disc are not
    searched further."""
    found = []
    for folder, dirs, files in os.walk(root):
        names = {d.upper(): d for d in dirs}
        video_ts = names.get("VIDEO_TS")
        if video_ts and any(f.upper() in ("VIDEO_TS.IFO", "VIDEO_TS.BUP")
                            for f in os.listdir(os.path.join(folder, video_ts))):
            found.append(folder)
            dirs.clear()
            continue
        dirs.sort()
        found += [os.path.join(folder, f) for f in files if is_disc_image(os.path.join(folder, f))]
    return sorted(found)


def open_ifo(path: Union[str, "os.PathLike[str]"]) -> Union[VideoManagerFile, TitleSetFile, VRManager]:
    """Loads one information file (IFO or BUP) and returns the video manager, the title set or
    the DVD+VR manager it holds. Raises Error with the failure record when it does not load."""
    file = _zerlin.File.open_ifo(os.fspath(path))
    if file.kind == "vmg":
        return VideoManagerFile(file)
    if file.kind == "vts":
        match = re.match(r"VTS_(\d\d)_", os.path.basename(file.path), re.IGNORECASE)
        return TitleSetFile(file, int(match.group(1)) if match else 1)
    return VRManager(file)
