"""Commands as objects: assemble, disassemble, and the decoded fields of each group."""

import pytest

import zerlin
from zerlin import Command, Condition, Operand

# Text, its word as dvdauthor compiles it (tests/data/menus.commands.txt) or as the command tables
# give it, and the group.
CASES = [
    ("LinkPGCN 3", "2004000000000003", "link"),
    ("JumpTT 2", "3002000000020000", "jump"),
    ("Exit", "3001000000000000", "jump"),
    ("GPRM1 = GPRM2", "6100000100020000", "set"),
    ("GPRM1 += 3", "7300000100030000", "set"),
    ("if (GPRM1 != 0) Goto 3", "00B1000100000003", "special"),
    ("NOP", "0000000000000000", "special"),
]


@pytest.mark.parametrize("text, word, group", CASES)
def test_text_and_word_go_both_ways(text, word, group):
    assert zerlin.assemble(text) == bytes.fromhex(word)
    assert zerlin.disassemble(bytes.fromhex(word)) == text
    command = Command(bytes.fromhex(word))
    assert command == Command(text)
    assert (command.text, command.bytes.hex().upper(), command.group) == (text, word, group)
    assert zerlin.assemble(command.text) == command.bytes


# A command of each part, and the fields it decodes to.
DECODED = [
    ("if (GPRM1 != 0) Goto 3", "special", {"option": "goto", "line": 3, "level": 0}),
    ("LinkPGCN 3", "link", {"option": "link_pgcn", "sub_instruction": None, "target": 3, "button": 0}),
    ("LinkNextC", "link", {"option": "link_subins", "sub_instruction": "next_cell", "target": 0, "button": 0}),
    ("JumpTT 2", "jump", {"option": "jump_tt", "number": 2, "sub_number": 0, "domain": "first_play", "menu": "none"}),
    ("JumpSS VMGM menu title", "jump", {"option": "jump_ss", "number": 0, "sub_number": 0, "domain": "vmgm", "menu": "title"}),
    ("GPRM1 += 3", "set", {"op": "add", "destination": 1, "source": {"kind": "value", "value": 3}}),
    ("GPRM10 = rnd(6)", "set", {"op": "rnd", "destination": 10, "source": {"kind": "value", "value": 6}}),
]


@pytest.mark.parametrize("text, part, fields", DECODED)
def test_decoded_fields_follow_the_word(text, part, fields):
    command = Command(text)
    assert getattr(command, part) == fields
    others = {"special", "link", "jump", "set_system", "set"} - {part}
    assert all(getattr(command, other) is None for other in others)


def test_a_condition_and_the_set_system_operands():
    guarded = Command("if (GPRM1 != 0) Goto 3")
    assert guarded.condition == Condition("!=", Operand("gprm", 1), Operand("value", 0))
    assert Command("LinkPGCN 3").condition is None
    set_ = Command("if (GPRM1 == 0) GPRM5 = 9")
    assert (set_.condition.op, set_.set["op"], set_.set["destination"]) == ("==", "mov", 5)
    stn = Command("SetSTN audio 1")
    assert (stn.group, stn.set_system["option"]) == ("set_system", "set_stn")
    assert stn.set_system["audio"] == {"kind": "value", "value": 1}
    assert stn.set_system["subpicture"]["kind"] == "none"
    both = Command("SetSTN audio 0; LinkPGCN 1")
    assert both.link["target"] == 1 and both.set_system["audio"]["value"] == 0


def test_a_word_that_names_no_instruction_is_reserved_and_keeps_its_bytes():
    word = bytes.fromhex("30ff000000000000")
    command = Command(word)
    assert command.group == "reserved"
    assert command.condition is None and command.jump is None
    assert command.text.startswith("raw ")
    assert zerlin.assemble(command.text) == word


@pytest.mark.parametrize("text, where", [
    ("Foo 3", "column 1"),
    ("LinkPGCN", "column"),
    ("GPRM99 = 1", "column"),
])
def test_text_that_does_not_assemble_raises_with_the_column(text, where):
    with pytest.raises(zerlin.Error) as raised:
        zerlin.assemble(text)
    assert raised.value.operation == "assemble"
    assert where in raised.value.reason


@pytest.mark.parametrize("word", [b"", b"\x00" * 7, b"\x00" * 9])
def test_a_word_is_eight_bytes(word):
    with pytest.raises(zerlin.Error):
        zerlin.disassemble(word)
    with pytest.raises(zerlin.Error):
        Command(word)


def test_commands_are_values():
    assert len({Command("LinkPGCN 3"), Command(zerlin.assemble("LinkPGCN 3")), Command("LinkPGCN 4")}) == 2
    assert repr(Command("Exit")) == "Command('Exit')"
