// Tests of the disassembler, decoder, encoder and assembler on every form and on the fixtures' words.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "command/command_words.h"
#include "support/bytes.h"
#include "zerlin/command.h"
#include "zerlin/command_decode.h"

namespace {

using namespace ZERLIN;

// Turns a byte list from the tables into a command word, byte 0 first. The list must not be longer
// than eight bytes, because the copy takes its length from the list and not from the word.
tag_NV_CMD MakeWord(const Bytes& bytes)
{
    // Zeroed first, so a shorter list would leave the remaining bytes at zero.
    tag_NV_CMD word{};
    std::copy(bytes.begin(), bytes.end(), word.bytes);
    return word;
}

// The words of tests/data/menus.commands.txt by their label ("VTS_01_0.IFO title PGC 2 cell 3").
std::map<std::string, tag_NV_CMD> ReadFixtureWords()
{
    // Keyed by label so that a case can be looked up by where its word stands on the disc. If a
    // label occurred twice the later line would replace the earlier one, and the map would come
    // out smaller than the listing.
    std::map<std::string, tag_NV_CMD> words;
    // A file that cannot be opened gives no lines and so an empty map; the count check or the
    // lookups in the tests then report it.
    std::ifstream in(FixturePath("menus.commands.txt"));
    std::string line;
    while (std::getline(in, line)) {
        // Blank lines and lines that begin with '#' carry no word.
        if (line.empty() || line[0] == '#')
            continue;
        // The first colon followed by a space separates the label from the bytes. A label may hold
        // spaces and dots, as in "VTS_01_0.IFO title PGC 2 cell 3", but must not hold that pair
        // itself.
        const std::size_t colon = line.find(": ");
        // A line without the separator is passed over quietly here; a word lost this way shows up
        // as a wrong count in the first test below.
        if (colon == std::string::npos)
            continue;
        tag_NV_CMD word{};
        // Each byte takes three columns, two hex digits and a space, starting two past the colon.
        // For k = 2 the digits are at colon + 8 and colon + 9. A line that is cut short or holds
        // something other than hex makes substr or stoul throw, which fails the test instead of
        // giving a wrong word.
        for (int k = 0; k < 8; ++k)
            word.bytes[k] = static_cast<unsigned char>(std::stoul(line.substr(colon + 2 + 3 * k, 2), nullptr, 16));
        // The label is everything before the colon, and has to match the label in the case tables
        // character for character.
        words[line.substr(0, colon)] = word;
    }
    return words;
}

// Looks for the eight bytes in a row at any offset, without reading the structure of the file. It
// ties the listing to the real disc file, but does not show that the word stands at the place its
// label names.
bool FileHoldsWord(const Bytes& file, const tag_NV_CMD& word)
{
    // std::search gives the end of the file back when there is no match.
    return std::search(file.begin(), file.end(), word.bytes, word.bytes + 8) != file.end();
}

// The label is the key into the map from ReadFixtureWords, and the text is the exact output
// expected from Disassemble.
struct Case {
    const char* label;
    const char* text;
};

// Each compiled word of the menus disc with the instruction its source statement asks for.
const std::vector<Case> kFixtureCases = {
    // g0 = 0; g1 = 0; g2 = 7; jump vmgm menu 1;
    {"VIDEO_TS.IFO first-play PGC pre 1", "GPRM0 = 0"},
    {"VIDEO_TS.IFO first-play PGC pre 2", "GPRM1 = 0"},
    {"VIDEO_TS.IFO first-play PGC pre 3", "GPRM2 = 7"},
    {"VIDEO_TS.IFO first-play PGC pre 4", "JumpSS VMGM PGC 1"},
    // g1 = g2 + 3; g3 = g1; g3 *= 2; g4 = g3 - 1; g5 = g2 / 2; g6 = g2 % 3;
    {"VIDEO_TS.IFO menu en PGC 1 pre 1", "GPRM1 = GPRM2"},
    {"VIDEO_TS.IFO menu en PGC 1 pre 2", "GPRM1 += 3"},
    {"VIDEO_TS.IFO menu en PGC 1 pre 3", "GPRM3 = GPRM1"},
    {"VIDEO_TS.IFO menu en PGC 1 pre 4", "GPRM3 *= 2"},
    {"VIDEO_TS.IFO menu en PGC 1 pre 5", "GPRM4 = GPRM3"},
    {"VIDEO_TS.IFO menu en PGC 1 pre 6", "GPRM4 -= 1"},
    {"VIDEO_TS.IFO menu en PGC 1 pre 7", "GPRM5 = GPRM2"},
    {"VIDEO_TS.IFO menu en PGC 1 pre 8", "GPRM5 /= 2"},
    {"VIDEO_TS.IFO menu en PGC 1 pre 9", "GPRM6 = GPRM2"},
    {"VIDEO_TS.IFO menu en PGC 1 pre 10", "GPRM6 %= 3"},
    // if (g1 == 0) jump title 2; if (g3 gt 10) jump titleset 1 menu;
    // if (g4 == 13) jump titleset 1 menu entry root; jump vmgm menu 2;
    {"VIDEO_TS.IFO menu en PGC 1 post 1", "if (GPRM1 != 0) Goto 3"},
    {"VIDEO_TS.IFO menu en PGC 1 post 2", "JumpTT 2"},
    {"VIDEO_TS.IFO menu en PGC 1 post 3", "if (GPRM3 <= 10) Goto 5"},
    {"VIDEO_TS.IFO menu en PGC 1 post 4", "JumpSS VTSM vts 1 title 1 menu root"},
    {"VIDEO_TS.IFO menu en PGC 1 post 5", "if (GPRM4 != 13) Goto 7"},
    {"VIDEO_TS.IFO menu en PGC 1 post 6", "JumpSS VTSM vts 1 title 1 menu root"},
    {"VIDEO_TS.IFO menu en PGC 1 post 7", "JumpSS VMGM PGC 2"},
    // g7 = g2 & 6; g8 = g2 | 8; g9 = g2 ^ 1; g10 = random(6); g11 = g2 + g3 * 2;
    // if (g1 == g2 or not (g3 ge 4)) g12 = 9;
    {"VIDEO_TS.IFO menu en PGC 2 pre 1", "GPRM7 = GPRM2"},
    {"VIDEO_TS.IFO menu en PGC 2 pre 2", "GPRM7 &= 6"},
    {"VIDEO_TS.IFO menu en PGC 2 pre 3", "GPRM8 = GPRM2"},
    {"VIDEO_TS.IFO menu en PGC 2 pre 4", "GPRM8 |= 8"},
    {"VIDEO_TS.IFO menu en PGC 2 pre 5", "GPRM9 = GPRM2"},
    {"VIDEO_TS.IFO menu en PGC 2 pre 6", "GPRM9 ^= 1"},
    {"VIDEO_TS.IFO menu en PGC 2 pre 7", "GPRM10 = rnd(6)"},
    {"VIDEO_TS.IFO menu en PGC 2 pre 8", "GPRM11 = GPRM3"},
    {"VIDEO_TS.IFO menu en PGC 2 pre 9", "GPRM11 *= 2"},
    {"VIDEO_TS.IFO menu en PGC 2 pre 10", "GPRM11 += GPRM2"},
    {"VIDEO_TS.IFO menu en PGC 2 pre 11", "if (GPRM1 == GPRM2) Goto 13"},
    {"VIDEO_TS.IFO menu en PGC 2 pre 12", "if (GPRM3 >= 4) Goto 14"},
    {"VIDEO_TS.IFO menu en PGC 2 pre 13", "GPRM12 = 9"},
    {"VIDEO_TS.IFO menu en PGC 2 pre 14", "NOP"},
    // if (g7 != 6 and g8 ge 8) jump vmgm menu 1; else jump title 1;
    {"VIDEO_TS.IFO menu en PGC 2 post 1", "if (GPRM7 == 6) Goto 4"},
    {"VIDEO_TS.IFO menu en PGC 2 post 2", "if (GPRM8 < 8) Goto 4"},
    {"VIDEO_TS.IFO menu en PGC 2 post 3", "JumpSS VMGM PGC 1"},
    {"VIDEO_TS.IFO menu en PGC 2 post 4", "JumpTT 1"},
    // audio = 1; subtitle = 64; button = 1024; angle = 1; subtitle = g4;
    {"VTS_01_0.IFO menu en PGC 1 pre 1", "SetSTN audio 1, subpicture 0 on"},
    {"VTS_01_0.IFO menu en PGC 1 pre 2", "SetHL_BTNN 1"},
    {"VTS_01_0.IFO menu en PGC 1 pre 3", "SetSTN angle 1"},
    {"VTS_01_0.IFO menu en PGC 1 pre 4", "SetSTN subpicture GPRM4"},
    // if (g5 == 3) resume; if (g4 lt 5) jump cell 1; if (g3 == 2) jump menu entry ptt;
    // if (g3 == 3) jump title 1 chapter 2; if (g2 != 7) jump vmgm menu; jump title 1;
    {"VTS_01_0.IFO menu en PGC 1 post 1", "if (GPRM5 == 3) RSM"},
    {"VTS_01_0.IFO menu en PGC 1 post 2", "if (GPRM4 < 5) LinkCN 1"},
    {"VTS_01_0.IFO menu en PGC 1 post 3", "if (GPRM3 == 2) LinkPGCN 2"},
    {"VTS_01_0.IFO menu en PGC 1 post 4", "if (GPRM3 != 3) Goto 6"},
    {"VTS_01_0.IFO menu en PGC 1 post 5", "JumpVTS_PTT title 1 part 2"},
    {"VTS_01_0.IFO menu en PGC 1 post 6", "if (GPRM2 == 7) Goto 8"},
    {"VTS_01_0.IFO menu en PGC 1 post 7", "JumpSS VMGM menu title"},
    {"VTS_01_0.IFO menu en PGC 1 post 8", "JumpVTS_TT 1"},
    // g11 = audio; g12 = s7;
    {"VTS_01_0.IFO menu en PGC 2 pre 1", "GPRM11 = SPRM1 (audio stream)"},
    {"VTS_01_0.IFO menu en PGC 2 pre 2", "GPRM12 = SPRM7 (part of title)"},
    // if (g6 == 1) { audio = 0; subtitle = 65; jump title 2; } jump menu 1;
    {"VTS_01_0.IFO menu en PGC 2 post 1", "if (GPRM6 != 1) Goto 4"},
    {"VTS_01_0.IFO menu en PGC 2 post 2", "SetSTN audio 0, subpicture 1 on"},
    {"VTS_01_0.IFO menu en PGC 2 post 3", "JumpVTS_TT 2"},
    {"VTS_01_0.IFO menu en PGC 2 post 4", "LinkPGCN 1"},
    // g0 += 1; g1 -= 2;
    {"VTS_01_0.IFO title PGC 1 pre 1", "GPRM0 += 1"},
    {"VTS_01_0.IFO title PGC 1 pre 2", "GPRM1 -= 2"},
    // if (g9 == 4) jump prev program; if (g9 == 5) jump next cell; if (g10 gt 3) jump chapter 3;
    // call vmgm menu entry title;
    {"VTS_01_0.IFO title PGC 1 post 1", "if (GPRM9 == 4) LinkPrevPG"},
    {"VTS_01_0.IFO title PGC 1 post 2", "if (GPRM9 == 5) LinkNextC"},
    {"VTS_01_0.IFO title PGC 1 post 3", "if (GPRM10 > 3) LinkPTTN 3"},
    {"VTS_01_0.IFO title PGC 1 post 4", "CallSS VMGM menu title (resume cell 1)"},
    // if (g0 >= 2) jump title 1 chapter 2;
    {"VTS_01_0.IFO title PGC 2 pre 1", "if (GPRM0 < 2) Goto 3"},
    {"VTS_01_0.IFO title PGC 2 pre 2", "JumpVTS_PTT title 1 part 2"},
    {"VTS_01_0.IFO title PGC 2 pre 3", "NOP"},
    // if (g12 == 99) exit; call menu entry root resume 2;
    {"VTS_01_0.IFO title PGC 2 post 1", "if (GPRM12 != 99) Goto 3"},
    {"VTS_01_0.IFO title PGC 2 post 2", "Exit"},
    {"VTS_01_0.IFO title PGC 2 post 3", "CallSS VTSM menu root (resume cell 2)"},
    // cells: g2 = 1; g2 += g1; if (g1 == 99) jump chapter 1;
    {"VTS_01_0.IFO title PGC 2 cell 1", "GPRM2 = 1"},
    {"VTS_01_0.IFO title PGC 2 cell 2", "GPRM2 += GPRM1"},
    {"VTS_01_0.IFO title PGC 2 cell 3", "if (GPRM1 == 99) LinkPTTN 1"},
};

// Three things are checked for each word: that the disc file holds it, that it disassembles to the
// instruction its source statement asks for, and that this text assembles back into the same
// bytes.
TEST(Disassemble, CompiledFixtureWordsGiveTheirSourceInstructions)
{
    const std::map<std::string, tag_NV_CMD> words = ReadFixtureWords();
    // Equal counts, together with the lookup of every label below, mean that no listed word is
    // left without a case. A new line in the listing therefore needs a new row in kFixtureCases.
    ASSERT_EQ(words.size(), kFixtureCases.size()) << "every listed word has exactly one case";
    // Each file is read once here instead of once per word.
    const std::map<std::string, Bytes> files = {
        {"VIDEO_TS.IFO", ReadFileBytes(FixturePath("menus/VIDEO_TS/VIDEO_TS.IFO"))},
        {"VTS_01_0.IFO", ReadFileBytes(FixturePath("menus/VIDEO_TS/VTS_01_0.IFO"))},
    };
    for (const Case& c : kFixtureCases) {
        SCOPED_TRACE(c.label);
        const auto found = words.find(c.label);
        // Fatal, because the iterator is dereferenced in the checks that follow.
        ASSERT_NE(found, words.end());
        // Both file names are twelve characters long, so the first twelve characters of a label
        // are its file. A fixture file with a name of another length would need a different split.
        const std::string file = std::string(c.label).substr(0, 12);
        // files.at would throw on an unknown name; this stops first, under the label given to the
        // trace.
        ASSERT_EQ(files.count(file), 1u);
        EXPECT_TRUE(FileHoldsWord(files.at(file), found->second)) << Hex(found->second);
        EXPECT_EQ(Disassemble(found->second), c.text) << Hex(found->second);
        // The opposite direction: the printed text has to carry enough to rebuild all eight bytes,
        // not just to read well.
        EXPECT_EQ(AssembledFromItsText(found->second), Hex(found->second));
    }
}

// ---- The descriptions of the compiled words ------------------------------------------------

tag_CMD_OPERAND Gprm(unsigned n) { return tag_CMD_OPERAND{CCommandOBJ::PARAM_GPRM, static_cast<std::uint16_t>(n)}; }
// A system register operand. The number is the plain register number; the 0x80 that marks a system
// register in the bytes of a word is not part of it, so SPRM7 is Sprm(7).
tag_CMD_OPERAND Sprm(unsigned n) { return tag_CMD_OPERAND{CCommandOBJ::PARAM_SPRM, static_cast<std::uint16_t>(n)}; }
// A constant operand. It has the same shape as the register operands and differs only in its kind,
// so Value(2) and Gprm(2) hold the same number but do not mean the same.
tag_CMD_OPERAND Value(unsigned n) { return tag_CMD_OPERAND{CCommandOBJ::PARAM_VALUE, static_cast<std::uint16_t>(n)}; }

// Puts a comparison in front of a description built by one of the helpers below. The description
// is taken by value, so the caller's own is not changed. The left side is a general register by
// number, while the right side can be of any kind.
tag_CMD_DESCRIPTION Guarded(CCompareObj::CMP op, unsigned left, tag_CMD_OPERAND right, tag_CMD_DESCRIPTION d)
{
    d.Condition = tag_CMD_CONDITION{op, Gprm(left), right};
    return d;
}

// Builds an unconditional set. Everything outside the set part stays zero, and that matters:
// ExpectDescription also compares the parts a word does not use, so the decoder has to leave those
// equal to zero as well.
tag_CMD_DESCRIPTION SetDescription(CSetObj::SET op, unsigned destination, tag_CMD_OPERAND source)
{
    tag_CMD_DESCRIPTION d{};
    d.Group = CMD_SET;
    d.Set = tag_CMD_SET{op, static_cast<std::uint8_t>(destination), source};
    return d;
}

// Builds a plain goto; the last field, the parental level, belongs to SetTmpPML and is zero here.
tag_CMD_DESCRIPTION GotoDescription(unsigned line)
{
    tag_CMD_DESCRIPTION d{};
    d.Group = CMD_SPECIAL;
    d.Special = tag_CMD_SPECIAL{CGotoObj::GOTO_LINE, static_cast<std::uint8_t>(line), 0};
    return d;
}

// What the two numbers mean depends on the option. For JUMP_VTS_PTT they are title and part, for
// JUMP_SS to a title set menu they are title set and title, and for JUMP_CALLSS the first is the
// resume cell. For a manager PGC the second is the PGC number. The defaults serve the jumps that
// name neither a domain nor a menu.
tag_CMD_DESCRIPTION JumpDescription(CJumpObj::JUMPOPTION option, unsigned number, unsigned sub,
                                    CJumpObj::DOMAINID domain = CJumpObj::DOMAIN_FP, CJumpObj::MENUID menu = CJumpObj::MENU_NONE)
{
    tag_CMD_DESCRIPTION d{};
    d.Group = CMD_JUMP;
    d.Jump = tag_CMD_JUMP{option, static_cast<std::uint8_t>(number), static_cast<std::uint16_t>(sub), domain, menu};
    return d;
}

// A link by number passes LinkNoLink as its sub-instruction, and a link by sub-instruction passes
// target 0, so the half that is not used has a fixed value to compare. The last field is the
// button, zero for none.
tag_CMD_DESCRIPTION LinkDescription(CLinkObj::LINKOPTION option, CLinkObj::LINKSubs sub, unsigned target)
{
    tag_CMD_DESCRIPTION d{};
    d.Group = CMD_LINK;
    d.Link = tag_CMD_LINK{option, sub, static_cast<std::uint16_t>(target), 0};
    return d;
}

// Both parts must match: comparing the value alone would take GPRM3 for the constant 3.
bool SameOperand(const tag_CMD_OPERAND& a, const tag_CMD_OPERAND& b) { return a.Kind == b.Kind && a.Value == b.Value; }

// The fields of the groups these words use (set-system words are compared by their own test).
void ExpectDescription(const tag_CMD_DESCRIPTION& got, const tag_CMD_DESCRIPTION& want)
{
    // Every check is an EXPECT, so one run shows all the fields that differ instead of just the
    // first.
    EXPECT_EQ(got.Group, want.Group);
    EXPECT_EQ(got.Condition.Op, want.Condition.Op);
    EXPECT_TRUE(SameOperand(got.Condition.Left, want.Condition.Left));
    EXPECT_TRUE(SameOperand(got.Condition.Right, want.Condition.Right));
    // These are compared for every group, so a goto line left in the description of a set would be
    // noticed. The parental level and the button are not compared here; the byte tables further
    // down cover them through the text.
    EXPECT_EQ(got.Special.Option, want.Special.Option);
    EXPECT_EQ(got.Special.Line, want.Special.Line);
    EXPECT_EQ(got.Jump.Option, want.Jump.Option);
    EXPECT_EQ(got.Jump.Number, want.Jump.Number);
    // For "jump title 1 chapter 2" the number is 1 and the sub-number is 2; swapped fields would
    // show up here.
    EXPECT_EQ(got.Jump.SubNumber, want.Jump.SubNumber);
    EXPECT_EQ(got.Jump.Domain, want.Jump.Domain);
    EXPECT_EQ(got.Jump.Menu, want.Jump.Menu);
    EXPECT_EQ(got.Set.Op, want.Set.Op);
    EXPECT_EQ(got.Set.Destination, want.Set.Destination);
    EXPECT_TRUE(SameOperand(got.Set.Source, want.Set.Source));
    // For a resume the option is LINK_SUBINS and the instruction itself is in SubIns. For a link
    // to a cell the option says which kind of number Target holds.
    EXPECT_EQ(got.Link.Option, want.Link.Option);
    EXPECT_EQ(got.Link.SubIns, want.Link.SubIns);
    EXPECT_EQ(got.Link.Target, want.Link.Target);
}

// What the source statements of the menus disc ask for, as descriptions of the words dvdauthor
// compiled from them.
TEST(Disassemble, CompiledFixtureWordsDecodeToTheirStatements)
{
    using CMP = CCompareObj;
    using SET = CSetObj;
    using JMP = CJumpObj;
    using LNK = CLinkObj;
    // Checks the decoder's fields directly, where the test above sees them only through the text.
    // The rows are a selection that covers sets from a constant, a general and a system register,
    // guarded gotos and links, and several kinds of jump and call.
    const struct {
        const char* label;
        tag_CMD_DESCRIPTION want;
    } cases[] = {
        {"VIDEO_TS.IFO first-play PGC pre 3", SetDescription(SET::SET_MOV, 2, Value(7))},
        {"VIDEO_TS.IFO first-play PGC pre 4", JumpDescription(JMP::JUMP_SS, 0, 1, JMP::DOMAIN_VMGM_PGC)},
        {"VIDEO_TS.IFO menu en PGC 1 pre 1", SetDescription(SET::SET_MOV, 1, Gprm(2))},
        {"VIDEO_TS.IFO menu en PGC 1 pre 2", SetDescription(SET::SET_ADD, 1, Value(3))},
        {"VIDEO_TS.IFO menu en PGC 1 post 1", Guarded(CMP::CMP_NE, 1, Value(0), GotoDescription(3))},
        {"VIDEO_TS.IFO menu en PGC 1 post 2", JumpDescription(JMP::JUMP_TT, 2, 0)},
        {"VIDEO_TS.IFO menu en PGC 1 post 4", JumpDescription(JMP::JUMP_SS, 1, 1, JMP::DOMAIN_VTSM, JMP::MENU_ROOT)},
        {"VIDEO_TS.IFO menu en PGC 2 pre 7", SetDescription(SET::SET_RND, 10, Value(6))},
        {"VIDEO_TS.IFO menu en PGC 2 pre 11", Guarded(CMP::CMP_EQ, 1, Gprm(2), GotoDescription(13))},
        {"VTS_01_0.IFO menu en PGC 1 post 1",
         Guarded(CMP::CMP_EQ, 5, Value(3), LinkDescription(LNK::LINK_SUBINS, LNK::LinkRSM, 0))},
        {"VTS_01_0.IFO menu en PGC 1 post 2",
         Guarded(CMP::CMP_LT, 4, Value(5), LinkDescription(LNK::LINK_CN, LNK::LinkNoLink, 1))},
        {"VTS_01_0.IFO menu en PGC 1 post 5", JumpDescription(JMP::JUMP_VTS_PTT, 1, 2)},
        {"VTS_01_0.IFO menu en PGC 1 post 7", JumpDescription(JMP::JUMP_SS, 0, 0, JMP::DOMAIN_VMGM, JMP::MENU_TITLE)},
        {"VTS_01_0.IFO menu en PGC 2 pre 2", SetDescription(SET::SET_MOV, 12, Sprm(7))},
        {"VTS_01_0.IFO title PGC 1 post 3",
         Guarded(CMP::CMP_GT, 10, Value(3), LinkDescription(LNK::LINK_PTTN, LNK::LinkNoLink, 3))},
        {"VTS_01_0.IFO title PGC 1 post 4", JumpDescription(JMP::JUMP_CALLSS, 1, 0, JMP::DOMAIN_VMGM, JMP::MENU_TITLE)},
        {"VTS_01_0.IFO title PGC 2 post 2", JumpDescription(JMP::JUMP_EXIT, 0, 0)},
        {"VTS_01_0.IFO title PGC 2 post 3", JumpDescription(JMP::JUMP_CALLSS, 2, 0, JMP::DOMAIN_VTSM, JMP::MENU_ROOT)},
    };
    // The same listing and labels as in the test above, so a row here and a row in kFixtureCases
    // with the same label speak of the same word.
    const std::map<std::string, tag_NV_CMD> words = ReadFixtureWords();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const auto found = words.find(c.label);
        // Fatal for the same reason as above: the word is read through the iterator next.
        ASSERT_NE(found, words.end());
        tag_CMD_DESCRIPTION got;
        // If the word cannot be named there are no fields worth comparing, so the test stops and
        // shows its bytes.
        ASSERT_TRUE(DecodeCommand(found->second, got)) << Hex(found->second);
        ExpectDescription(got, c.want);
    }
}

// A word given as eight bytes with the text it must produce. The first byte holds the command type
// in its top three bits: 0x20 is type 1 and 0xA1 is type 5.
struct WordCase {
    Bytes bytes;
    const char* text;
};

// Forms the fixture disc does not use, laid out byte by byte.
const std::vector<WordCase> kHandWords = {
    {{0x00, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}, "Break"},
    {{0x00, 0x03, 0x00, 0x00, 0x00, 0x00, 0x04, 0x0A}, "SetTmpPML 4, Goto 10"},
    {{0x00, 0x91, 0x00, 0x81, 0x00, 0x01, 0x00, 0x02}, "if (SPRM1 (audio stream) & 1) Goto 2"},
    {{0x00, 0x71, 0x00, 0x88, 0x00, 0x8D, 0x00, 0x09}, "if (SPRM8 (highlighted button) < SPRM13 (parental level)) Goto 9"},
    {{0x20, 0x01, 0x00, 0x00, 0x00, 0x00, 0x08, 0x01}, "LinkTopC (button 2)"},
    {{0x20, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}, "LinkNoLink"},
    {{0x20, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x0C}, "LinkGoUpPGC"},
    {{0x20, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x0D}, "LinkTailPGC"},
    {{0x20, 0x04, 0x00, 0x00, 0x00, 0x00, 0x7F, 0xFF}, "LinkPGCN 32767"},
    {{0x20, 0x05, 0x00, 0x00, 0x00, 0x00, 0x0F, 0xE7}, "LinkPTTN 999 (button 3)"},
    {{0x20, 0x06, 0x00, 0x00, 0x00, 0x00, 0x90, 0x7F}, "LinkPGN 127 (button 36)"},
    {{0x20, 0x07, 0x00, 0x00, 0x00, 0x00, 0x04, 0xFF}, "LinkCN 255 (button 1)"},
    {{0x30, 0x06, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}, "JumpSS FP"},
    {{0x30, 0x02, 0x00, 0x00, 0x00, 0x63, 0x00, 0x00}, "JumpTT 99"},
    {{0x30, 0x03, 0x00, 0x00, 0x00, 0x63, 0x00, 0x00}, "JumpVTS_TT 99"},
    {{0x30, 0x05, 0x03, 0xE7, 0x00, 0x63, 0x00, 0x00}, "JumpVTS_PTT title 99 part 999"},
    {{0x30, 0x06, 0x00, 0x63, 0x63, 0x84, 0x00, 0x00}, "JumpSS VTSM vts 99 title 99 menu subpicture"},
    {{0x30, 0x06, 0x7F, 0xFF, 0x00, 0xC0, 0x00, 0x00}, "JumpSS VMGM PGC 32767"},
    {{0x30, 0x08, 0x00, 0x00, 0xFF, 0x86, 0x00, 0x00}, "CallSS VTSM menu angle (resume cell 255)"},
    {{0x30, 0x06, 0x00, 0x00, 0x02, 0x87, 0x00, 0x00}, "JumpSS VTSM vts 2 title 0 menu ptt"},
    {{0x30, 0x08, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00}, "CallSS FP (resume cell 3)"},
    {{0x30, 0x08, 0x00, 0x02, 0x01, 0xC0, 0x00, 0x00}, "CallSS VMGM PGC 2 (resume cell 1)"},
    {{0x30, 0x22, 0x00, 0x00, 0x00, 0x05, 0x03, 0x81}, "if (GPRM3 == SPRM1 (audio stream)) JumpTT 5"},
    {{0x52, 0x00, 0x00, 0x1E, 0x00, 0x02, 0x00, 0x00}, "SetNVTMR 30, PGC 2"},
    {{0x42, 0x00, 0x00, 0x05, 0x00, 0x02, 0x00, 0x00}, "SetNVTMR GPRM5, PGC 2"},
    {{0x53, 0x00, 0x01, 0x00, 0x00, 0x83, 0x00, 0x00}, "SetGPRMMD GPRM3 = 256 (counter mode)"},
    {{0x43, 0x00, 0x00, 0x02, 0x00, 0x03, 0x00, 0x00}, "SetGPRMMD GPRM3 = GPRM2 (register mode)"},
    {{0x54, 0x00, 0x00, 0x00, 0x04, 0x1C, 0x00, 0x00}, "SetAMXMD 0x041C"},
    {{0x44, 0x00, 0x00, 0x00, 0x00, 0x07, 0x00, 0x00}, "SetAMXMD GPRM7"},
    {{0x46, 0x00, 0x00, 0x00, 0x00, 0x09, 0x00, 0x00}, "SetHL_BTNN GPRM9"},
    {{0x41, 0x00, 0x00, 0x82, 0x00, 0x83, 0x00, 0x00}, "SetSTN audio GPRM2, angle GPRM3"},
    {{0x51, 0x00, 0x00, 0x80, 0x00, 0x00, 0x00, 0x00}, "SetSTN audio 0"},
    {{0x51, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0x00, 0x00}, "SetSTN audio 127, subpicture 63 on, angle 127"},
    {{0x41, 0x00, 0x00, 0x8F, 0x8F, 0x8F, 0x00, 0x00}, "SetSTN audio GPRM15, subpicture GPRM15, angle GPRM15"},
    {{0x52, 0x00, 0xFF, 0xFF, 0x7F, 0xFF, 0x00, 0x00}, "SetNVTMR 65535, PGC 32767"},
    {{0x51, 0x00, 0x00, 0x00, 0xBF, 0x00, 0x00, 0x00}, "SetSTN subpicture 63 off"},
    {{0x51, 0x04, 0x00, 0x80, 0x00, 0x00, 0x00, 0x01}, "SetSTN audio 0; LinkPGCN 1"},
    {{0x56, 0x20, 0x00, 0x00, 0x0C, 0x00, 0x01, 0x02}, "if (GPRM1 == GPRM2) SetHL_BTNN 3"},
    {{0x61, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00}, "GPRM0 = GPRM1"},
    {{0x62, 0x00, 0x00, 0x03, 0x00, 0x04, 0x00, 0x00}, "GPRM3 <-> GPRM4"},
    {{0x68, 0x00, 0x00, 0x03, 0x00, 0x04, 0x00, 0x00}, "GPRM3 = rnd(GPRM4)"},
    {{0x61, 0x04, 0x00, 0x00, 0x00, 0x01, 0x00, 0x02}, "GPRM0 = GPRM1; LinkPGCN 2"},
    {{0x71, 0x30, 0x01, 0x04, 0x01, 0x00, 0x00, 0x02}, "if (GPRM1 != GPRM2) GPRM4 = 256"},
    {{0x71, 0xC0, 0x01, 0x04, 0x01, 0x00, 0xFF, 0xFF}, "if (GPRM1 >= 65535) GPRM4 = 256"},
    {{0x60, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}, "SetNOP"},
    {{0x91, 0x23, 0x00, 0x07, 0x00, 0x04, 0x04, 0x01}, "GPRM3 = 7; if (GPRM3 == GPRM4) LinkTopC (button 1)"},
    {{0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10}, "SetNOP; if (true) RSM"},
    {{0xA1, 0xA2, 0x03, 0x01, 0x00, 0x09, 0x00, 0x01}, "if (GPRM1 == 9) { GPRM2 = GPRM3; LinkTopC }"},
    {{0xC1, 0xA2, 0x03, 0x01, 0x00, 0x09, 0x00, 0x01}, "if (GPRM1 == 9) { GPRM2 = GPRM3 }; LinkTopC"},
    {{0xB3, 0x52, 0x00, 0x05, 0x04, 0x86, 0x00, 0x00}, "if (GPRM4 > SPRM6 (title PGC)) { GPRM2 += 5; LinkNoLink }"},
    {{0xA0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02}, "{ SetNOP; LinkNextC }"},
};

// The rows can be checked by hand. In LinkPTTN 999 (button 3) the last two bytes are 0x0FE7: the
// low ten bits are 0x3E7, which is 999, and the top six bits are 3. In "SetSTN subpicture 63 off"
// the byte 0xBF is the flag 0x80 plus 63, and the missing 0x40 is what makes it "off".
TEST(Disassemble, EveryCommandTypeAndForm)
{
    for (const WordCase& c : kHandWords) {
        const tag_NV_CMD word = MakeWord(c.bytes);
        SCOPED_TRACE(Hex(word));
        EXPECT_EQ(Disassemble(word), c.text);
        // This way back fails if the text leaves out a field, even when the text itself looks
        // right.
        EXPECT_EQ(AssembledFromItsText(word), Hex(word));
    }
}

// Words that name no instruction: reserved codes and bits, and combined forms whose parts overlap.
const std::vector<Bytes> kUnnamedWords = {
    {0xE0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}, // type 7
    {0x00, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}, // special instruction 4
    {0x00, 0x81, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01}, // immediate flag without a comparison
    {0x00, 0x01, 0x01, 0x00, 0x00, 0x00, 0x00, 0x01}, // reserved byte 2 of a goto
    {0x01, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01}, // reserved low bits of byte 0
    {0x30, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}, // JumpTT to title 0: titles are 1-99
    {0x20, 0x06, 0x00, 0x00, 0x00, 0x00, 0x94, 0x01}, // LinkPGN with button 37: a menu has 36
    {0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFC, 0x01}, // LinkTopC with button 63 in a type 4 word
    {0x30, 0x03, 0x00, 0x00, 0x00, 0x64, 0x00, 0x00}, // JumpVTS_TT to title 100
    {0x30, 0x05, 0x00, 0x01, 0x00, 0x7F, 0x00, 0x00}, // JumpVTS_PTT in title 127
    {0x20, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x03}, // link instruction 0
    {0x20, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x03}, // link instruction 2
    {0x20, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x04}, // link sub-instruction 4
    {0x20, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x11}, // link sub-instruction 17
    {0x20, 0x06, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80}, // program number beyond 7 bits
    {0x20, 0x04, 0x00, 0x00, 0x00, 0x00, 0x80, 0x01}, // reserved bit above the PGC number
    {0x20, 0xA4, 0x00, 0x10, 0x00, 0x00, 0x00, 0x01}, // left operand 16 is no register
    {0x20, 0x24, 0x00, 0x01, 0x00, 0x98, 0x00, 0x01}, // system register 24
    {0x30, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}, // jump instruction 0
    {0x30, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}, // jump instruction 4
    {0x30, 0x07, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}, // jump instruction 7
    {0x30, 0x09, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}, // jump instruction 9
    {0x30, 0xA2, 0x00, 0x00, 0x00, 0x01, 0x01, 0x02}, // immediate comparison in a jump
    {0x30, 0x06, 0x00, 0x00, 0x00, 0x43, 0x00, 0x00}, // video manager menu 3
    {0x30, 0x06, 0x00, 0x01, 0x01, 0x82, 0x00, 0x00}, // title set menu 2
    {0x30, 0x08, 0x00, 0x00, 0x01, 0x88, 0x00, 0x00}, // title set menu 8
    {0x30, 0x06, 0x00, 0x00, 0x00, 0x10, 0x00, 0x00}, // reserved bits 5-4 of byte 5
    {0x30, 0x06, 0x00, 0x05, 0x00, 0x00, 0x00, 0x00}, // a PGC number with the first-play domain
    {0x45, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}, // set-system instruction 5
    {0x47, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}, // set-system instruction 7
    {0x51, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00}, // audio stream without its flag
    {0x41, 0x00, 0x00, 0x90, 0x00, 0x00, 0x00, 0x00}, // audio register beyond 4 bits
    {0x56, 0x00, 0x00, 0x00, 0x0D, 0x00, 0x00, 0x00}, // reserved low bits under the button
    {0x46, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x00}, // button register 16
    {0x56, 0x24, 0x00, 0x00, 0x0C, 0x00, 0x01, 0x02}, // comparison and link share bytes 6-7
    {0x71, 0x24, 0x01, 0x04, 0x00, 0x01, 0x00, 0x02}, // comparison and link share bytes 6-7
    {0x6C, 0x00, 0x00, 0x01, 0x00, 0x02, 0x00, 0x00}, // set operation 12
    {0x72, 0x00, 0x00, 0x01, 0x00, 0x02, 0x00, 0x00}, // exchange with a constant
    {0x62, 0x00, 0x00, 0x01, 0x00, 0x81, 0x00, 0x00}, // exchange with a system register
    {0x61, 0x00, 0x00, 0x11, 0x00, 0x02, 0x00, 0x00}, // destination register beyond 4 bits
    {0x61, 0x00, 0x00, 0x01, 0x01, 0x02, 0x00, 0x00}, // register source with a high byte
    {0x70, 0x00, 0x00, 0x01, 0x00, 0x02, 0x00, 0x00}, // operands without a set operation
    {0x91, 0x23, 0x00, 0x07, 0x00, 0x04, 0x04, 0x04}, // link sub-instruction 4 in type 4
    {0xB1, 0x82, 0x00, 0x00, 0x01, 0x02, 0x00, 0x01}, // immediate comparison beside an immediate set
    {0xB0, 0x20, 0x00, 0x00, 0x01, 0x02, 0x00, 0x01}, // immediate flag of a set that does nothing
};

// A word the disassembler cannot name must not be given a near match. It is printed as "raw" and
// its bytes, and the assembler has to accept that form, so any eight bytes in the table survive a
// trip through text.
TEST(Disassemble, WordsItCannotNameComeOutAsTheirBytes)
{
    for (const Bytes& bytes : kUnnamedWords) {
        const tag_NV_CMD word = MakeWord(bytes);
        SCOPED_TRACE(Hex(word));
        // The bytes after "raw " must have the same form that Hex gives: two digits for each byte
        // with spaces between.
        EXPECT_EQ(Disassemble(word), "raw " + Hex(word));
        EXPECT_EQ(AssembledFromItsText(word), Hex(word));
    }
}

// A named word says all of itself: changing any one of its 64 bits changes the text (or makes it
// unnameable), so no field is read from the wrong place or silently dropped.
TEST(Disassemble, EveryBitOfANamedWordShowsInItsText)
{
    // The words from the disc and the words laid out by hand are put in one list, since the rule
    // is the same for both.
    std::vector<tag_NV_CMD> words;
    // The map returned by the call lives until this loop ends, so its entries can be read without
    // keeping it in a variable.
    for (const auto& entry : ReadFixtureWords())
        words.push_back(entry.second);
    for (const WordCase& c : kHandWords)
        words.push_back(MakeWord(c.bytes));
    // If the fixture listing gave no words, both sizes would be equal. The strict comparison makes
    // that a failure instead of a quietly smaller test.
    ASSERT_GT(words.size(), kHandWords.size());

    for (const tag_NV_CMD& word : words) {
        SCOPED_TRACE(Hex(word));
        const std::string text = Disassemble(word);
        // rfind with position 0 tests just the start of the text and gives 0 when it begins with
        // "raw ". Such a text lists all its bytes, so it would pass the bit test without proving
        // anything about the named forms.
        ASSERT_NE(text.rfind("raw ", 0), 0u) << text;
        // Each pass changes a fresh copy, so just one bit differs from the original word at a
        // time.
        for (int bit = 0; bit < 64; ++bit) {
            tag_NV_CMD flipped = word;
            // Bit 0 is the top bit of byte 0. For bit = 10 the byte is 10 / 8 = 1 and the mask is
            // 0x80 >> 2 = 0x20. The failure message counts from the other end and calls it bit 53.
            flipped.bytes[bit / 8] ^= static_cast<unsigned char>(0x80 >> (bit % 8));
            // The changed word may get another name or become raw; both are fine. The same text
            // would mean that two different words read alike, so the assembler could not bring
            // both of them back.
            EXPECT_NE(Disassemble(flipped), text) << "bit " << 63 - bit << " of " << Hex(flipped);
        }
    }
}

// Random words with sparse bits: whatever comes out is either the raw bytes or a named text from
// which no single bit can be dropped.
TEST(Disassemble, RandomWordsAreNamedCompletelyOrShownRaw)
{
    // The seed is fixed so that a word that fails comes up again when the same build is run again.
    std::mt19937 random(20240611);
    int named = 0;
    for (int n = 0; n < 20000; ++n) {
        tag_NV_CMD word{};
        // The first byte uses all eight bits, so every command type comes up, including type 7,
        // which has no instructions.
        word.bytes[0] = static_cast<unsigned char>(random());
        // Fully random bytes would almost always set some reserved bit. So about two bytes in
        // three stay zero, and the others lose up to seven of their high bits: a shift of 5 leaves
        // the mask 0x07 and a value from 0 to 7. Small register numbers and option codes are thus
        // common, and many words can be named.
        for (int k = 1; k < 8; ++k)
            word.bytes[k] = (random() % 3 == 0) ? static_cast<unsigned char>(random() & (0xFF >> (random() % 8))) : 0;
        const std::string text = Disassemble(word);
        // Most raw words are cheap to check: the text has to be their bytes and nothing else, and
        // no bit test is needed.
        if (text.rfind("raw ", 0) == 0) {
            EXPECT_EQ(text, "raw " + Hex(word));
            continue;
        }
        // Counted so that the end of the test can tell a real sweep from one in which nearly
        // everything was raw.
        ++named;
        for (int bit = 0; bit < 64; ++bit) {
            tag_NV_CMD flipped = word;
            flipped.bytes[bit / 8] ^= static_cast<unsigned char>(0x80 >> (bit % 8));
            // Stops at the first bit that does not show, because one fault in a field could
            // otherwise be reported for thousands of words.
            ASSERT_NE(Disassemble(flipped), text) << Hex(word) << " bit " << 63 - bit;
        }
    }
    EXPECT_GT(named, 500); // the sweep reaches many named forms, not only raw words
}

using Encode = std::function<bool(CDVDCommand&)>;

// The name goes into the trace, encode builds the object and runs one operation on the word it is
// given, and text is what the finished word must disassemble to. encode returns the operation's
// own result, so a refusal is seen by the test.
struct EncodedCase {
    const char* name;
    Encode encode;
    const char* text;
};

// The immediate flag decides what the button number means: Buttons(1, 3) is button 3, while
// Buttons(0, 9) takes the button from GPRM9.
CSetSystemObj::PARAMLIST Buttons(std::uint32_t immediate, std::uint8_t button)
{
    CSetSystemObj::PARAMLIST params;
    params.HL_BTNN.Immediate = immediate;
    params.HL_BTNN.Button = button;
    return params;
}

// Builds the parameters of SetSTN. Zero is a real stream number, so a negative number stands for a
// stream the command leaves alone: Streams(1, 0, -1, false, -1) gives "SetSTN audio 0". With
// immediate at 0 the numbers are registers, and the text then has no "on" or "off" for the
// subpicture.
CSetSystemObj::PARAMLIST Streams(std::uint32_t immediate, int audio, int subpicture, bool display, int angle)
{
    CSetSystemObj::PARAMLIST params;
    params.STN.Immediate = immediate;
    params.STN.AudioOn = audio >= 0;
    // The number is set to 0 for a stream that is left out, so that -1 does not become 255 in a
    // field whose flag is off.
    params.STN.Audio = static_cast<std::uint8_t>(audio >= 0 ? audio : 0);
    params.STN.SubpOn = subpicture >= 0;
    params.STN.SubpDisplay = display;
    params.STN.Subp = static_cast<std::uint8_t>(subpicture >= 0 ? subpicture : 0);
    params.STN.AngleOn = angle >= 0;
    params.STN.Angle = static_cast<std::uint8_t>(angle >= 0 ? angle : 0);
    return params;
}

// Every encoding operation of CDVDCommand, over the options of each command class.
std::vector<EncodedCase> EncodedCases()
{
    using C = CCommandOBJ;
    return {
        {"goto",
         [](CDVDCommand& w) {
             // The arguments are the option, the line and the parental level; a plain goto has no
             // level.
             CGotoObj g(CGotoObj::GOTO_LINE, 5, 0);
             return w.COMM_GoTo(g);
         },
         "Goto 5"},
        {"set temporary level",
         [](CDVDCommand& w) {
             // The object takes the line before the level, but the text prints the level first.
             // Using 10 and 4 makes a mix-up visible, as it would give "SetTmpPML 10, Goto 4".
             CGotoObj g(CGotoObj::GOTO_SETTMPPML, 10, 4);
             return w.COMM_GoTo(g);
         },
         "SetTmpPML 4, Goto 10"},
        {"break",
         [](CDVDCommand& w) {
             // Break and NOP take no line, so both numbers are zero.
             CGotoObj g(CGotoObj::GOTO_BREAK, 0, 0);
             return w.COMM_GoTo(g);
         },
         "Break"},
        {"nop",
         [](CDVDCommand& w) {
             CGotoObj g(CGotoObj::GOTO_NOP, 0, 0);
             return w.COMM_GoTo(g);
         },
         "NOP"},
        {"exit",
         [](CDVDCommand& w) {
             // Exit is an option of the jump class although it has no target, so it goes through
             // COMM_Jump with zeros in the other fields.
             CJumpObj j(CJumpObj::JUMP_EXIT, 0, 0, CJumpObj::DOMAIN_FP, CJumpObj::MENU_NONE);
             return w.COMM_Jump(j);
         },
         "Exit"},
        {"jump title",
         [](CDVDCommand& w) {
             // 99 is the highest title; the table of unnamed words holds a jump to title 100 as a
             // word with no name.
             CJumpObj j(CJumpObj::JUMP_TT, 99, 0, CJumpObj::DOMAIN_FP, CJumpObj::MENU_NONE);
             return w.COMM_Jump(j);
         },
         "JumpTT 99"},
        {"jump title of this set",
         [](CDVDCommand& w) {
             CJumpObj j(CJumpObj::JUMP_VTS_TT, 4, 0, CJumpObj::DOMAIN_FP, CJumpObj::MENU_NONE);
             return w.COMM_Jump(j);
         },
         "JumpVTS_TT 4"},
        {"jump part of title",
         [](CDVDCommand& w) {
             // Part 513 is 0x0201, so it needs both bytes of its field and shows if the high one
             // is lost or the two are swapped.
             CJumpObj j(CJumpObj::JUMP_VTS_PTT, 1, 513, CJumpObj::DOMAIN_FP, CJumpObj::MENU_NONE);
             return w.COMM_Jump(j);
         },
         "JumpVTS_PTT title 1 part 513"},
        {"jump first play",
         [](CDVDCommand& w) {
             // The first-play domain takes neither a number nor a menu; a number beside it would
             // make a word that cannot be named.
             CJumpObj j(CJumpObj::JUMP_SS, 0, 0, CJumpObj::DOMAIN_FP, CJumpObj::MENU_NONE);
             return w.COMM_Jump(j);
         },
         "JumpSS FP"},
        {"jump title menu",
         [](CDVDCommand& w) {
             CJumpObj j(CJumpObj::JUMP_SS, 0, 0, CJumpObj::DOMAIN_VMGM, CJumpObj::MENU_TITLE);
             return w.COMM_Jump(j);
         },
         "JumpSS VMGM menu title"},
        {"jump title set menu",
         [](CDVDCommand& w) {
             // For this target the first number is the title set and the second the title in it.
             // Different values keep the two from being confused.
             CJumpObj j(CJumpObj::JUMP_SS, 2, 3, CJumpObj::DOMAIN_VTSM, CJumpObj::MENU_PTT);
             return w.COMM_Jump(j);
         },
         "JumpSS VTSM vts 2 title 3 menu ptt"},
        {"jump manager PGC",
         [](CDVDCommand& w) {
             // A manager PGC is given in the second number, and the first stays zero because no
             // title set is involved. 300 is 0x012C and so fills both bytes.
             CJumpObj j(CJumpObj::JUMP_SS, 0, 300, CJumpObj::DOMAIN_VMGM_PGC, CJumpObj::MENU_NONE);
             return w.COMM_Jump(j);
         },
         "JumpSS VMGM PGC 300"},
        {"call manager PGC",
         [](CDVDCommand& w) {
             // In a call the first number is the cell to resume at, not a title set, while the PGC
             // stays in the second number as it is for JumpSS.
             CJumpObj j(CJumpObj::JUMP_CALLSS, 1, 2, CJumpObj::DOMAIN_VMGM_PGC, CJumpObj::MENU_NONE);
             return w.COMM_Jump(j);
         },
         "CallSS VMGM PGC 2 (resume cell 1)"},
        {"call title set menu",
         [](CDVDCommand& w) {
             // A call to a title set menu names no title set or title in its text, so the second
             // number is zero and 7 is the resume cell.
             CJumpObj j(CJumpObj::JUMP_CALLSS, 7, 0, CJumpObj::DOMAIN_VTSM, CJumpObj::MENU_AUDIO);
             return w.COMM_Jump(j);
         },
         "CallSS VTSM menu audio (resume cell 7)"},
        {"call title menu",
         [](CDVDCommand& w) {
             CJumpObj j(CJumpObj::JUMP_CALLSS, 1, 0, CJumpObj::DOMAIN_VMGM, CJumpObj::MENU_TITLE);
             return w.COMM_Jump(j);
         },
         "CallSS VMGM menu title (resume cell 1)"},
        {"link PGC",
         [](CDVDCommand& w) {
             // With a numbered link the sub-instruction is just a filler, and button 0 means that
             // the text shows no button.
             CLinkObj l(CLinkObj::LINK_PGCN, CLinkObj::LinkNoLink, 3, 0);
             return w.COMM_Link(l);
         },
         "LinkPGCN 3"},
        {"link sub-instruction",
         [](CDVDCommand& w) {
             // Here the roles are the other way round: the sub-instruction says where to go and
             // the target is zero, while the button may still be given.
             CLinkObj l(CLinkObj::LINK_SUBINS, CLinkObj::LinkTopC, 0, 2);
             return w.COMM_Link(l);
         },
         "LinkTopC (button 2)"},
        {"resume",
         [](CDVDCommand& w) {
             // Resume is a link sub-instruction, but its text is "RSM" without the word Link in
             // front.
             CLinkObj l(CLinkObj::LINK_SUBINS, CLinkObj::LinkRSM, 0, 0);
             return w.COMM_Link(l);
         },
         "RSM"},
        {"link part of title",
         [](CDVDCommand& w) {
             // The button and the part share the last two bytes, with the button above the ten
             // bits of the part: (1 << 10) + 7 is 0x0407.
             CLinkObj l(CLinkObj::LINK_PTTN, CLinkObj::LinkNoLink, 7, 1);
             return w.COMM_Link(l);
         },
         "LinkPTTN 7 (button 1)"},
        {"link program",
         [](CDVDCommand& w) {
             CLinkObj l(CLinkObj::LINK_PGN, CLinkObj::LinkNoLink, 12, 0);
             return w.COMM_Link(l);
         },
         "LinkPGN 12"},
        {"link cell",
         [](CDVDCommand& w) {
             // 36 is the highest button. It sits in the top six bits of byte 6, as 36 << 2 = 0x90,
             // and the cell fills byte 7.
             CLinkObj l(CLinkObj::LINK_CN, CLinkObj::LinkNoLink, 200, 36);
             return w.COMM_Link(l);
         },
         "LinkCN 200 (button 36)"},
        {"highlight button",
         [](CDVDCommand& w) {
             CSetSystemObj s(CSetSystemObj::SETSYS_HL_BTNN, Buttons(1, 3));
             return w.COMM_SetSystem(s);
         },
         "SetHL_BTNN 3"},
        {"highlight button from a register",
         [](CDVDCommand& w) {
             CSetSystemObj s(CSetSystemObj::SETSYS_HL_BTNN, Buttons(0, 9));
             return w.COMM_SetSystem(s);
         },
         "SetHL_BTNN GPRM9"},
        {"streams",
         [](CDVDCommand& w) {
             // Each stream gets one byte with 0x80 as its flag: audio 2 is 0x82, subpicture 5
             // shown is 0x80 + 0x40 + 5 = 0xC5, and angle 3 is 0x83.
             CSetSystemObj s(CSetSystemObj::SETSYS_STN, Streams(1, 2, 5, true, 3));
             return w.COMM_SetSystem(s);
         },
         "SetSTN audio 2, subpicture 5 on, angle 3"},
        {"streams from registers",
         [](CDVDCommand& w) {
             // The audio is left out and the other two numbers are registers, so the display flag
             // does not appear in the text.
             CSetSystemObj s(CSetSystemObj::SETSYS_STN, Streams(0, -1, 4, false, 6));
             return w.COMM_SetSystem(s);
         },
         "SetSTN subpicture GPRM4, angle GPRM6"},
        {"navigation timer",
         [](CDVDCommand& w) {
             // The timer is a value here because Immediate is set; the PGC is a plain number in
             // the register form too, as "SetNVTMR GPRM5, PGC 2" shows in the byte table.
             CSetSystemObj::PARAMLIST p;
             p.NVTMR.Immediate = 1;
             p.NVTMR.Timer = 30;
             p.NVTMR.PGCN = 2;
             CSetSystemObj s(CSetSystemObj::SETSYS_NVTMR, p);
             return w.COMM_SetSystem(s);
         },
         "SetNVTMR 30, PGC 2"},
        {"register mode",
         [](CDVDCommand& w) {
             // Counter mode is a flag beside the register number in one byte: GPRM5 as a counter
             // is 0x85, and 0x05 would be register mode.
             CSetSystemObj::PARAMLIST p;
             p.GPRMMD.Immediate = 1;
             p.GPRMMD.Value = 1000;
             p.GPRMMD.CounterMode = 1;
             p.GPRMMD.Register = 5;
             CSetSystemObj s(CSetSystemObj::SETSYS_GPRMMD, p);
             return w.COMM_SetSystem(s);
         },
         "SetGPRMMD GPRM5 = 1000 (counter mode)"},
        {"register mode from a register",
         [](CDVDCommand& w) {
             // Immediate and CounterMode are not set, and the expected text relies on both being
             // zero in a new parameter list. Value is then the number of the source register.
             CSetSystemObj::PARAMLIST p;
             p.GPRMMD.Value = 2;
             p.GPRMMD.Register = 5;
             CSetSystemObj s(CSetSystemObj::SETSYS_GPRMMD, p);
             return w.COMM_SetSystem(s);
         },
         "SetGPRMMD GPRM5 = GPRM2 (register mode)"},
        {"audio mixing",
         [](CDVDCommand& w) {
             // Two of the mix flags are set, and each must come out as a single bit: 0x0400 and
             // 0x0010 together give 0x0410.
             CSetSystemObj::PARAMLIST p;
             p.AMXMD.Immediate = 1;
             p.AMXMD.Mix[0] = 1;
             p.AMXMD.Mix[5] = 1;
             CSetSystemObj s(CSetSystemObj::SETSYS_AMXMD, p);
             return w.COMM_SetSystem(s);
         },
         "SetAMXMD 0x0410"},
        {"audio mixing from a register",
         [](CDVDCommand& w) {
             CSetSystemObj::PARAMLIST p;
             // With no immediate flag the mix flags play no part, and the mode is read from the
             // register.
             p.AMXMD.Register = 7;
             CSetSystemObj s(CSetSystemObj::SETSYS_AMXMD, p);
             return w.COMM_SetSystem(s);
         },
         "SetAMXMD GPRM7"},
        {"set value",
         [](CDVDCommand& w) {
             // 258 is 0x0102, two different bytes, so a swapped order would print as 513.
             CSetObj s(CSetObj::SET_MOV, C::PARAM_VALUE, 0, 258);
             return w.COMM_Set(s);
         },
         "GPRM0 = 258"},
        {"set from a system register",
         [](CDVDCommand& w) {
             // In the word a system register has 0x80 added to its number, so SPRM20 is 0x94. The
             // object takes the plain number and the kind says which set of registers is meant.
             CSetObj s(CSetObj::SET_MOV, C::PARAM_SPRM, 2, 20);
             return w.COMM_Set(s);
         },
         "GPRM2 = SPRM20 (region)"},
        {"random",
         [](CDVDCommand& w) {
             CSetObj s(CSetObj::SET_RND, C::PARAM_VALUE, 3, 6);
             return w.COMM_Set(s);
         },
         "GPRM3 = rnd(6)"},
        {"exchange",
         [](CDVDCommand& w) {
             // An exchange needs a general register on both sides; the test of refused objects
             // tries it with a constant.
             CSetObj s(CSetObj::SET_SWP, C::PARAM_GPRM, 14, 15);
             return w.COMM_Set(s);
         },
         "GPRM14 <-> GPRM15"},
        {"exclusive or",
         [](CDVDCommand& w) {
             CSetObj s(CSetObj::SET_XOR, C::PARAM_GPRM, 1, 2);
             return w.COMM_Set(s);
         },
         "GPRM1 ^= GPRM2"},
        {"compare goto",
         [](CDVDCommand& w) {
             // The kind belongs to the right operand. The left one is register 1 and the right one
             // is the constant 5; with PARAM_GPRM the same numbers would compare GPRM1 with GPRM5.
             CCompareObj c(CCompareObj::CMP_EQ, C::PARAM_VALUE, 1, 5);
             CGotoObj g(CGotoObj::GOTO_LINE, 4, 0);
             // The compound object refers to its parts and does not copy them, so c and g have to
             // stay alive until the encoding call has run. As locals of the lambda they do, which
             // also holds for the compound cases below.
             CCompareGotoObj o(c, g);
             return w.COMM_CompareGoto(o);
         },
         "if (GPRM1 == 5) Goto 4"},
        {"compare link",
         [](CDVDCommand& w) {
             CCompareObj c(CCompareObj::CMP_LT, C::PARAM_GPRM, 4, 5);
             CLinkObj l(CLinkObj::LINK_CN, CLinkObj::LinkNoLink, 1, 0);
             CCompareLinkObj o(c, l);
             return w.COMM_CompareLink(o);
         },
         "if (GPRM4 < GPRM5) LinkCN 1"},
        {"compare jump",
         [](CDVDCommand& w) {
             CCompareObj c(CCompareObj::CMP_NE, C::PARAM_SPRM, 3, 1);
             CJumpObj j(CJumpObj::JUMP_TT, 5, 0, CJumpObj::DOMAIN_FP, CJumpObj::MENU_NONE);
             CCompareJumpObj o(c, j);
             return w.COMM_CompareJump(o);
         },
         "if (GPRM3 != SPRM1 (audio stream)) JumpTT 5"},
        {"compare set-system",
         [](CDVDCommand& w) {
             // CMP_BC is the bit test and prints as a single &, the one comparison here that is
             // not an ordering or an equality.
             CCompareObj c(CCompareObj::CMP_BC, C::PARAM_GPRM, 1, 2);
             CSetSystemObj s(CSetSystemObj::SETSYS_HL_BTNN, Buttons(1, 3));
             CCompareSetSystemObj o(c, s);
             return w.COMM_CompareSetsystem(o);
         },
         "if (GPRM1 & GPRM2) SetHL_BTNN 3"},
        {"set-system link",
         [](CDVDCommand& w) {
             // A combined word may hold a set-system and a link but no comparison beside them,
             // since a comparison and a link would share bytes 6 and 7.
             CSetSystemObj s(CSetSystemObj::SETSYS_STN, Streams(1, 0, -1, false, -1));
             CLinkObj l(CLinkObj::LINK_PGCN, CLinkObj::LinkNoLink, 1, 0);
             CSetSystemLinkObj o(s, l);
             return w.COMM_SetSystemLink(o);
         },
         "SetSTN audio 0; LinkPGCN 1"},
        {"compare set",
         [](CDVDCommand& w) {
             CCompareObj c(CCompareObj::CMP_NE, C::PARAM_GPRM, 1, 2);
             CSetObj s(CSetObj::SET_MOV, C::PARAM_VALUE, 4, 256);
             CCompareSetObj o(c, s);
             return w.COMM_CompareSet(o);
         },
         "if (GPRM1 != GPRM2) GPRM4 = 256"},
        {"compare value set",
         [](CDVDCommand& w) {
             // The reverse of the case above: here the comparison has the constant and the set
             // reads a register. Together the two cases show that each half gets its own immediate
             // flag.
             CCompareObj c(CCompareObj::CMP_GE, C::PARAM_VALUE, 6, 1000);
             CSetObj s(CSetObj::SET_SUB, C::PARAM_SPRM, 6, 8);
             CCompareSetObj o(c, s);
             return w.COMM_CompareSet(o);
         },
         "if (GPRM6 >= 1000) GPRM6 -= SPRM8 (highlighted button)"},
        {"set link",
         [](CDVDCommand& w) {
             CSetObj s(CSetObj::SET_MOV, C::PARAM_GPRM, 0, 1);
             CLinkObj l(CLinkObj::LINK_PGCN, CLinkObj::LinkNoLink, 2, 0);
             CSetLinkObj o(s, l);
             return w.COMM_SetLink(o);
         },
         "GPRM0 = GPRM1; LinkPGCN 2"},
        {"set compare link",
         [](CDVDCommand& w) {
             // The constructor takes the parts in the order the text shows them: the set, then the
             // comparison, then the link. The set writes the same register that the comparison
             // reads.
             CSetObj s(CSetObj::SET_MOV, C::PARAM_VALUE, 3, 7);
             CCompareObj c(CCompareObj::CMP_EQ, C::PARAM_GPRM, 3, 4);
             CLinkObj l(CLinkObj::LINK_SUBINS, CLinkObj::LinkTopC, 0, 1);
             CSetCompareLinkInsObj o(s, c, l);
             return w.COMM_SetCompareLink(o);
         },
         "GPRM3 = 7; if (GPRM3 == GPRM4) LinkTopC (button 1)"},
        {"compare then set and link",
         [](CDVDCommand& w) {
             // In this form the comparison guards both the set and the link, which is why the link
             // is printed inside the braces.
             CCompareObj c(CCompareObj::CMP_EQ, C::PARAM_VALUE, 1, 9);
             CSetObj s(CSetObj::SET_MOV, C::PARAM_GPRM, 2, 3);
             CLinkObj l(CLinkObj::LINK_SUBINS, CLinkObj::LinkTopC, 0, 0);
             CCompareThenSetLinkObj o(c, s, l);
             return w.COMM_CompareThenSetLink(o);
         },
         "if (GPRM1 == 9) { GPRM2 = GPRM3; LinkTopC }"},
        {"compare then immediate set and link",
         [](CDVDCommand& w) {
             CCompareObj c(CCompareObj::CMP_GT, C::PARAM_GPRM, 4, 6);
             CSetObj s(CSetObj::SET_ADD, C::PARAM_VALUE, 2, 5);
             CLinkObj l(CLinkObj::LINK_SUBINS, CLinkObj::LinkNextC, 0, 0);
             CCompareThenSetLinkObj o(c, s, l);
             return w.COMM_CompareThenSetLink(o);
         },
         "if (GPRM4 > GPRM6) { GPRM2 += 5; LinkNextC }"},
        {"compare set then link",
         [](CDVDCommand& w) {
             // The same three parts as in "compare then set and link", but here the comparison
             // guards the set alone and the link stands after the closing brace. The two words
             // differ in their type, 0xA1 against 0xC1 in the first byte, so the place of the
             // brace is the whole difference in the text.
             CCompareObj c(CCompareObj::CMP_EQ, C::PARAM_VALUE, 1, 9);
             CSetObj s(CSetObj::SET_MOV, C::PARAM_GPRM, 2, 3);
             CLinkObj l(CLinkObj::LINK_SUBINS, CLinkObj::LinkTopC, 0, 0);
             CCompareSetThenLinkObj o(c, s, l);
             return w.COMM_CompareSetThenLink(o);
         },
         "if (GPRM1 == 9) { GPRM2 = GPRM3 }; LinkTopC"},
        {"compare immediate set then link",
         [](CDVDCommand& w) {
             // A system register on the right side of the comparison together with a constant in
             // the set, and GPRM8 as both the compared register and the target.
             CCompareObj c(CCompareObj::CMP_LE, C::PARAM_SPRM, 8, 13);
             CSetObj s(CSetObj::SET_MUL, C::PARAM_VALUE, 8, 2);
             CLinkObj l(CLinkObj::LINK_SUBINS, CLinkObj::LinkRSM, 0, 0);
             CCompareSetThenLinkObj o(c, s, l);
             return w.COMM_CompareSetThenLink(o);
         },
         "if (GPRM8 <= SPRM13 (parental level)) { GPRM8 *= 2 }; RSM"},
    };
}

// Starts from objects instead of words, so it joins the encoding side of the library to the
// disassembler and the assembler: the object gives a word, the word gives the text, and the text
// gives the word again.
TEST(Disassemble, EncodedCommandsNameTheOperationAndOperandsTheyWereBuiltFrom)
{
    for (const EncodedCase& c : EncodedCases()) {
        SCOPED_TRACE(c.name);
        // The word begins with all its bits set. An operation that fails to write some field would
        // leave ones behind, and they would change the text or make the word raw.
        CDVDCommand word(static_cast<std::int64_t>(-1));
        // After a refusal there is no instruction to read, so the test stops at the case named in
        // the trace.
        ASSERT_TRUE(c.encode(word));
        EXPECT_EQ(Disassemble(word.GetCommand()), c.text) << Hex(word.GetCommand());
        EXPECT_EQ(AssembledFromItsText(word.GetCommand()), Hex(word.GetCommand()));
    }
}

// Objects whose word would hold a reserved code or register, or would read as another command,
// are refused by the encoding operations: they leave the no-operation command.
TEST(Disassemble, ObjectsWhoseWordsWouldNotMeanThemAreRefused)
{
    using C = CCommandOBJ;
    // Each entry has one thing wrong that the operation must notice before it keeps the word. All
    // of them are written as objects because several could not be written as text.
    const std::vector<Encode> cases = {
        [](CDVDCommand& w) {
            // Code 4 lies between options that exist, so a check of the upper bound alone would
            // let it through.
            CJumpObj j(static_cast<CJumpObj::JUMPOPTION>(4), 0, 0, CJumpObj::DOMAIN_FP, CJumpObj::MENU_NONE);
            return w.COMM_Jump(j);
        },
        [](CDVDCommand& w) {
            // The same for the set-system options, where code 5 is not used although 4 and 6 are.
            CSetSystemObj s(static_cast<CSetSystemObj::SETSYSTEMOPTION>(5), Buttons(1, 0));
            return w.COMM_SetSystem(s);
        },
        [](CDVDCommand& w) {
            // System registers run from 0 to 23, so 24 is the first number that must be refused.
            CSetObj s(CSetObj::SET_MOV, C::PARAM_SPRM, 1, 24);
            return w.COMM_Set(s);
        },
        [](CDVDCommand& w) {
            // The sub-instruction codes have gaps as well, and 4 is one of them.
            CLinkObj l(CLinkObj::LINK_SUBINS, static_cast<CLinkObj::LINKSubs>(4), 0, 0);
            return w.COMM_Link(l);
        },
        // Link PGN 6 inside a type 6 word would read as LinkNextPG (button 17).
        [](CDVDCommand& w) {
            // A type 6 word has no field for the link option, so the last two bytes are read as a
            // sub-instruction and a button. Target 6 with button 17 would be stored as 0x44 0x06,
            // since 17 << 2 is 0x44, and 6 is the code of LinkNextPG.
            CCompareObj c(CCompareObj::CMP_EQ, C::PARAM_GPRM, 1, 2);
            CSetObj s(CSetObj::SET_ADD, C::PARAM_VALUE, 3, 0x0D00);
            CLinkObj l(CLinkObj::LINK_PGN, CLinkObj::LinkNoLink, 6, 17);
            CCompareSetThenLinkObj o(c, s, l);
            return w.COMM_CompareSetThenLink(o);
        },
        [](CDVDCommand& w) {
            // An exchange writes to both sides, and a constant cannot take a value.
            CSetObj s(CSetObj::SET_SWP, C::PARAM_VALUE, 1, 2);
            return w.COMM_Set(s);
        },
        [](CDVDCommand& w) {
            // The second number would be a title, but a call to a title set menu has no place for
            // one. It is refused so that the 5 is not lost without notice.
            CJumpObj j(CJumpObj::JUMP_CALLSS, 1, 5, CJumpObj::DOMAIN_VTSM, CJumpObj::MENU_ROOT);
            return w.COMM_Jump(j);
        },
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        // Counted from one, so "case 5" is the fifth entry of the list above.
        SCOPED_TRACE("case " + std::to_string(i + 1));
        // With all bits set at the start, the zeros expected below can only come from the refused
        // operation, which has to clear the word and not just leave it as it was.
        CDVDCommand word(static_cast<std::int64_t>(-1));
        EXPECT_FALSE(cases[i](word));
        // Eight zero bytes are the NOP word, so a caller that ignores the result is left holding a
        // command that does nothing.
        EXPECT_EQ(Hex(word.GetCommand()), "00 00 00 00 00 00 00 00");
    }
}

} // namespace
