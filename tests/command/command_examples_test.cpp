// Known command words produced through the CDVDCommand encoding operations, each from a word that
// held something else before.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "command/command_aliases.h"
#include "command/command_words.h"
#include "zerlin/command.h"

namespace {

using namespace ZERLIN;

// One row of a table test: encode builds an object, hands it to one COMM_ operation on the command
// it is given and returns that operation's result. RunFromHeldWords supplies a command that
// already holds a word, then compares the result with encoded and the eight bytes with word.
// SimpleCases holds rows for a single operation, CompoundCases rows that join two or three parts
// in one word. A new row needs no further registration, because the two tests walk their tables
// from end to end.
struct Case {
    const char* what;
    std::function<bool(CDVDCommand&)> encode;
    // The expected return value. A row with false here also expects NOP_WORD, since a refused
    // encoding has to clear the word and not leave the old one behind.
    bool encoded;
    // Eight bytes in hex, byte 0 first, in the format that Hex gives, because the comparison is
    // between strings.
    std::string word;
};

// The result of a refused encoding. It differs from both words held beforehand, so an encoder that
// returns false without touching the command fails the test.
const char* const NOP_WORD = "00 00 00 00 00 00 00 00";

// The table is a function-local static, built at the first call and kept until the program ends,
// so the returned reference stays valid.
const std::vector<Case>& SimpleCases()
{
    static const std::vector<Case> cases = {
        {"goto line 5",
         [](CDVDCommand& c) {
             G o(G::GOTO_LINE, 5, 0);
             return c.COMM_GoTo(o);
         },
         true, "00 01 00 00 00 00 00 05"},
        {"set temporary parental level 4, goto line 10",
         [](CDVDCommand& c) {
             // The level goes to byte 6 and the line to byte 7: 4 and 10 give 04 0A. The option,
             // 3, is in the low half of byte 1.
             G o(G::GOTO_SETTMPPML, 10, 4);
             return c.COMM_GoTo(o);
         },
         true, "00 03 00 00 00 00 04 0A"},
        {"break ignores line and level",
         [](CDVDCommand& c) {
             // The 7 and the 3 are there to be dropped: bytes 6 and 7 must come out as zero,
             // although the object carries both numbers.
             G o(G::GOTO_BREAK, 7, 3);
             return c.COMM_GoTo(o);
         },
         true, "00 02 00 00 00 00 00 00"},
        {"goto line 200 is invalid",
         [](CDVDCommand& c) {
             G o(G::GOTO_LINE, 200, 0);
             return c.COMM_GoTo(o);
         },
         false, NOP_WORD},
        {"call video manager PGC 2, resume at cell 1",
         [](CDVDCommand& c) {
             // Here 1 is the resume cell and 2 the PGC. The PGC fills bytes 2 and 3, the cell byte
             // 4, and C0 in byte 5 is the domain in the top two bits with no menu below it.
             J o(J::JUMP_CALLSS, 1, 2, J::DOMAIN_VMGM_PGC, J::MENU_NONE);
             return c.COMM_Jump(o);
         },
         true, "30 08 00 02 01 C0 00 00"},
        {"jump title 1 part 513",
         [](CDVDCommand& c) {
             // 513 is 0x0201, so a part number above 255 shows that bytes 2 and 3 hold it high
             // byte first. The title goes to byte 5.
             J o(J::JUMP_VTS_PTT, 1, 513, J::DOMAIN_FP, J::MENU_NONE);
             return c.COMM_Jump(o);
         },
         true, "30 05 02 01 00 01 00 00"},
        {"jump video manager title menu",
         [](CDVDCommand& c) {
             // Byte 5 joins domain and menu: 0x40 for the video manager plus 2 for the title menu
             // gives 42.
             J o(J::JUMP_SS, 0, 0, J::DOMAIN_VMGM, J::MENU_TITLE);
             return c.COMM_Jump(o);
         },
         true, "30 06 00 00 00 42 00 00"},
        {"jump video manager with a title set menu code is invalid",
         [](CDVDCommand& c) {
             // Differs from the case before only in the menu code, so the refusal must come from
             // checking the menu against the domain.
             J o(J::JUMP_SS, 0, 0, J::DOMAIN_VMGM, J::MENU_ROOT);
             return c.COMM_Jump(o);
         },
         false, NOP_WORD},
        {"jump option 0 is invalid",
         [](CDVDCommand& c) {
             J o(J::JUMPOPTION(0), 1, 1, J::DOMAIN_FP, J::MENU_NONE);
             return c.COMM_Jump(o);
         },
         false, NOP_WORD},
        // Reserved jump codes would give words that name no instruction: refused.
        {"jump option 4 is reserved",
         [](CDVDCommand& c) {
             J o(J::JUMPOPTION(4), 9, 9, J::DOMAIN_VTSM, J::MENU_PTT);
             return c.COMM_Jump(o);
         },
         false, NOP_WORD},
        {"jump option 7 is reserved",
         [](CDVDCommand& c) {
             J o(J::JUMPOPTION(7), 9, 9, J::DOMAIN_VTSM, J::MENU_PTT);
             return c.COMM_Jump(o);
         },
         false, NOP_WORD},
        {"jump to title set 1 root menu of title 1",
         [](CDVDCommand& c) {
             // The root menu code 3 that the video manager refuses is accepted in this domain:
             // 0x80 plus 3 gives 83 in byte 5.
             J o(J::JUMP_SS, 1, 1, J::DOMAIN_VTSM, J::MENU_ROOT);
             return c.COMM_Jump(o);
         },
         true, "30 06 00 01 01 83 00 00"},
        {"link PGC 3",
         [](CDVDCommand& c) {
             L o(L::LINK_PGCN, L::LinkNoLink, 3, 0);
             return c.COMM_Link(o);
         },
         true, "20 04 00 00 00 00 00 03"},
        {"link PGC 3 carries no button",
         [](CDVDCommand& c) {
             // The button 50 is ignored, not refused, for a PGC link: the word equals that of the
             // case before. The next case shows that a cell link does check its button.
             L o(L::LINK_PGCN, L::LinkNoLink, 3, 50);
             return c.COMM_Link(o);
         },
         true, "20 04 00 00 00 00 00 03"},
        {"link cell with button 37 is invalid",
         [](CDVDCommand& c) {
             L o(L::LINK_CN, L::LinkNoLink, 1, 37);
             return c.COMM_Link(o);
         },
         false, NOP_WORD},
        {"link top cell, highlight button 2",
         [](CDVDCommand& c) {
             // The button sits in byte 6 shifted left by two, so 2 becomes 08. The sub-instruction
             // number is in byte 7.
             L o(L::LINK_SUBINS, L::LinkTopC, 0, 2);
             return c.COMM_Link(o);
         },
         true, "20 01 00 00 00 00 08 01"},
        {"link cell 3 with button 1",
         [](CDVDCommand& c) {
             L o(L::LINK_CN, L::LinkNoLink, 3, 1);
             return c.COMM_Link(o);
         },
         true, "20 07 00 00 00 00 04 03"},
        {"link option 0 is valid but has no encoding",
         [](CDVDCommand& c) {
             L o(L::LINKOPTION(0), L::LinkNoLink, 0, 0);
             return c.COMM_Link(o);
         },
         false, NOP_WORD},
        {"g0 = 258",
         [](CDVDCommand& c) {
             // 258 is 0x0102, whose two different bytes show the order in bytes 4 and 5. Byte 0 is
             // 71 and not 61 because bit 0x10 marks an immediate source.
             S o(S::SET_MOV, P::PARAM_VALUE, 0, 258);
             return c.COMM_Set(o);
         },
         true, "71 00 00 00 01 02 00 00"},
        {"g2 = s20",
         [](CDVDCommand& c) {
             // A system register is written with its top bit set: 20 is 0x14, and 0x80 added to it
             // gives 94. Without that bit the byte would name a general register.
             S o(S::SET_MOV, P::PARAM_SPRM, 2, 20);
             return c.COMM_Set(o);
         },
         true, "61 00 00 02 00 94 00 00"},
        {"set without a source kind is invalid",
         [](CDVDCommand& c) {
             S o(S::SET_MOV, P::PARAM_NONE, 2, 2);
             return c.COMM_Set(o);
         },
         false, NOP_WORD},
        // 0x13 would be written as its low four bits, 3: an addition the object does not ask for.
        {"set operation 0x13 is undefined",
         [](CDVDCommand& c) {
             S o(S::SET(0x13), P::PARAM_GPRM, 1, 2);
             return c.COMM_Set(o);
         },
         false, NOP_WORD},
        {"button 3",
         [](CDVDCommand& c) {
             // The button is shifted left by two here as well, but into byte 4: 3 becomes 0C.
             SS o(SS::SETSYS_HL_BTNN, HlBtnn(1, 3));
             return c.COMM_SetSystem(o);
         },
         true, "56 00 00 00 0C 00 00 00"},
        {"audio stream 1",
         [](CDVDCommand& c) {
             // The top bit of byte 3 says that the audio stream is to be set, and the low bits
             // give its number: 0x80 plus 1 is 81.
             SS o(SS::SETSYS_STN, Stn(1, 1, 1, 0, 0, 0, 0, 0));
             return c.COMM_SetSystem(o);
         },
         true, "51 00 00 81 00 00 00 00"},
        {"sub-picture stream 32 is invalid",
         [](CDVDCommand& c) {
             SS o(SS::SETSYS_STN, Stn(1, 0, 0, 1, 0, 32, 0, 0));
             return c.COMM_SetSystem(o);
         },
         false, NOP_WORD},
        {"set-system option 5 is reserved",
         [](CDVDCommand& c) {
             SS o(SS::SETSYSTEMOPTION(5), HlBtnn(1, 3));
             return c.COMM_SetSystem(o);
         },
         false, NOP_WORD},
    };
    return cases;
}

// Here the parts share eight bytes, so the position of an operand depends on what stands beside
// it, and some pairs that are valid one by one do not fit together.
const std::vector<Case>& CompoundCases()
{
    static const std::vector<Case> cases = {
        {"if (g1 == 5) goto line 4",
         [](CDVDCommand& c) {
             // Byte 1 carries both parts: 0x80 for a value compare, 0x20 for the equality and 1
             // for the goto option make A1. The register is in byte 3 and the value in bytes 4 and
             // 5.
             const C cmp(C::CMP_EQ, P::PARAM_VALUE, 1, 5);
             const G go(G::GOTO_LINE, 4, 0);
             CCompareGotoObj o(cmp, go);
             return c.COMM_CompareGoto(o);
         },
         true, "00 A1 00 01 00 05 00 04"},
        {"if (g1 != g2) g4 = 256",
         [](CDVDCommand& c) {
             // The set takes bytes 3 to 5, so the compare is split around it: its left register g1
             // is in byte 2 and its right register g2 in byte 7.
             C cmp(C::CMP_NE, P::PARAM_GPRM, 1, 2);
             S set(S::SET_MOV, P::PARAM_VALUE, 4, 256);
             CCompareSetObj o(cmp, set);
             return c.COMM_CompareSet(o);
         },
         true, "71 30 01 04 01 00 00 02"},
        {"g0 = g1; link PGC 2",
         [](CDVDCommand& c) {
             S set(S::SET_MOV, P::PARAM_GPRM, 0, 1);
             L link(L::LINK_PGCN, L::LinkNoLink, 2, 0);
             CSetLinkObj o(set, link);
             return c.COMM_SetLink(o);
         },
         true, "61 04 00 00 00 01 00 02"},
        {"g3 = 7; if (g3 == g4) link top cell, button 1",
         [](CDVDCommand& c) {
             // Byte 1 is 23: 2 for the equality and 3 for the one register that is both set and
             // compared. The value 7 fills bytes 2 and 3, and g4 is in byte 5.
             S set(S::SET_MOV, P::PARAM_VALUE, 3, 7);
             C cmp(C::CMP_EQ, P::PARAM_GPRM, 3, 4);
             L link(L::LINK_SUBINS, L::LinkTopC, 0, 1);
             CSetCompareLinkInsObj o(set, cmp, link);
             return c.COMM_SetCompareLink(o);
         },
         true, "91 23 00 07 00 04 04 01"},
        {"set and compare on different registers is invalid",
         [](CDVDCommand& c) {
             // The word has a single field for the set destination and the compare register, so g3
             // and g2 cannot both be written and the object must be refused.
             S set(S::SET_MOV, P::PARAM_VALUE, 3, 7);
             C cmp(C::CMP_EQ, P::PARAM_GPRM, 2, 4);
             L link(L::LINK_SUBINS, L::LinkTopC, 0, 1);
             CSetCompareLinkInsObj o(set, cmp, link);
             return c.COMM_SetCompareLink(o);
         },
         false, NOP_WORD},
        {"if (g1 == 9) { g2 = g3; link top cell }",
         [](CDVDCommand& c) {
             // Byte 1 joins the compare, A0, with the destination g2. The source g3 moves to byte
             // 2 and the compared register g1 to byte 3, which leaves bytes 4 and 5 for the value
             // 9.
             C cmp(C::CMP_EQ, P::PARAM_VALUE, 1, 9);
             S set(S::SET_MOV, P::PARAM_GPRM, 2, 3);
             L link(L::LINK_SUBINS, L::LinkTopC, 0, 0);
             CCompareThenSetLinkObj o(cmp, set, link);
             return c.COMM_CompareThenSetLink(o);
         },
         true, "A1 A2 03 01 00 09 00 01"},
        {"if (g1 == 9) g2 = g3; link top cell",
         [](CDVDCommand& c) {
             // Same parts as the case before, but the link is outside the condition. The two words
             // differ in the type bits of byte 0 alone: A1 there, C1 here.
             C cmp(C::CMP_EQ, P::PARAM_VALUE, 1, 9);
             S set(S::SET_MOV, P::PARAM_GPRM, 2, 3);
             L link(L::LINK_SUBINS, L::LinkTopC, 0, 0);
             CCompareSetThenLinkObj o(cmp, set, link);
             return c.COMM_CompareSetThenLink(o);
         },
         true, "C1 A2 03 01 00 09 00 01"},
        {"if (g2 >= s13) set temporary parental level 3, goto line 9",
         [](CDVDCommand& c) {
             const C cmp(C::CMP_GE, P::PARAM_SPRM, 2, 13);
             const G go(G::GOTO_SETTMPPML, 9, 3);
             CCompareGotoObj o(cmp, go);
             return c.COMM_CompareGoto(o);
         },
         true, "00 43 00 02 00 8D 03 09"},
        {"if (g5 == 3) resume",
         [](CDVDCommand& c) {
             C cmp(C::CMP_EQ, P::PARAM_VALUE, 5, 3);
             L link(L::LINK_SUBINS, L::LinkRSM, 0, 0);
             CCompareLinkObj o(cmp, link);
             return c.COMM_CompareLink(o);
         },
         true, "20 A1 00 05 00 03 00 10"},
        {"if (g1 == g2) jump title 3",
         [](CDVDCommand& c) {
             // The jump operands occupy the middle of the word, so the compared registers go to
             // bytes 6 and 7, one byte each.
             C cmp(C::CMP_EQ, P::PARAM_GPRM, 1, 2);
             J jump(J::JUMP_TT, 3, 0, J::DOMAIN_FP, J::MENU_NONE);
             CCompareJumpObj o(cmp, jump);
             return c.COMM_CompareJump(o);
         },
         true, "30 22 00 00 00 03 01 02"},
        {"if (g1 == g2) button 3",
         [](CDVDCommand& c) {
             C cmp(C::CMP_EQ, P::PARAM_GPRM, 1, 2);
             SS sys(SS::SETSYS_HL_BTNN, HlBtnn(1, 3));
             CCompareSetSystemObj o(cmp, sys);
             return c.COMM_CompareSetsystem(o);
         },
         true, "56 20 00 00 0C 00 01 02"},
        {"if (g1 == 7) button 3: a value compare has no room beside a set-system",
         [](CDVDCommand& c) {
             // Bytes 6 and 7 hold one register number each beside a set-system, as the case before
             // shows, so a 16-bit value has no place and must not be cut down to fit.
             C cmp(C::CMP_EQ, P::PARAM_VALUE, 1, 7);
             SS sys(SS::SETSYS_HL_BTNN, HlBtnn(1, 3));
             CCompareSetSystemObj o(cmp, sys);
             return c.COMM_CompareSetsystem(o);
         },
         false, NOP_WORD},
        {"audio stream 1; link cell 2",
         [](CDVDCommand& c) {
             SS sys(SS::SETSYS_STN, Stn(1, 1, 1, 0, 0, 0, 0, 0));
             L link(L::LINK_CN, L::LinkNoLink, 2, 0);
             CSetSystemLinkObj o(sys, link);
             return c.COMM_SetSystemLink(o);
         },
         true, "51 07 00 81 00 00 00 02"},
        {"audio stream 1; link option 0 has no encoding",
         [](CDVDCommand& c) {
             SS sys(SS::SETSYS_STN, Stn(1, 1, 1, 0, 0, 0, 0, 0));
             L link(L::LINKOPTION(0), L::LinkNoLink, 2, 0);
             CSetSystemLinkObj o(sys, link);
             return c.COMM_SetSystemLink(o);
         },
         false, NOP_WORD},
        {"if (g1 == 9) g4 = s13",
         [](CDVDCommand& c) {
             // The compared value 9 stands at the end of the word here, as bytes 4 and 5 are taken
             // by the source s13, written as 8D.
             C cmp(C::CMP_EQ, P::PARAM_VALUE, 1, 9);
             S set(S::SET_MOV, P::PARAM_SPRM, 4, 13);
             CCompareSetObj o(cmp, set);
             return c.COMM_CompareSet(o);
         },
         true, "61 A0 01 04 00 8D 00 09"},
        {"g2 = 0x1234; link top program, button 5",
         [](CDVDCommand& c) {
             S set(S::SET_MOV, P::PARAM_VALUE, 2, 0x1234);
             L link(L::LINK_SUBINS, L::LinkTopPG, 0, 5);
             CSetLinkObj o(set, link);
             return c.COMM_SetLink(o);
         },
         true, "71 01 00 02 12 34 14 05"},
        {"g4 -= g5; if (g4 > 0x203) resume",
         [](CDVDCommand& c) {
             // With a register source, bytes 4 and 5 are free for the value 0x0203. Byte 1 is D4:
             // 0x80 for a value compare, 0x50 for greater-than and 4 for the shared register.
             S set(S::SET_SUB, P::PARAM_GPRM, 4, 5);
             C cmp(C::CMP_GT, P::PARAM_VALUE, 4, 0x0203);
             L link(L::LINK_SUBINS, L::LinkRSM, 0, 0);
             CSetCompareLinkInsObj o(set, cmp, link);
             return c.COMM_SetCompareLink(o);
         },
         true, "84 D4 00 05 02 03 00 10"},
        {"if (g1 == g2) { g3 += 0x102; link next cell }",
         [](CDVDCommand& c) {
             // The immediate 0x0102 fills bytes 2 and 3, which pushes the compared registers g1
             // and g2 to bytes 4 and 5.
             C cmp(C::CMP_EQ, P::PARAM_GPRM, 1, 2);
             S set(S::SET_ADD, P::PARAM_VALUE, 3, 0x0102);
             L link(L::LINK_SUBINS, L::LinkNextC, 0, 0);
             CCompareThenSetLinkObj o(cmp, set, link);
             return c.COMM_CompareThenSetLink(o);
         },
         true, "B3 23 01 02 01 02 00 02"},
        {"if (g1 == g2) g3 += 0x102; link next cell",
         [](CDVDCommand& c) {
             C cmp(C::CMP_EQ, P::PARAM_GPRM, 1, 2);
             S set(S::SET_ADD, P::PARAM_VALUE, 3, 0x0102);
             L link(L::LINK_SUBINS, L::LinkNextC, 0, 0);
             CCompareSetThenLinkObj o(cmp, set, link);
             return c.COMM_CompareSetThenLink(o);
         },
         true, "D3 23 01 02 01 02 00 02"},
        {"if (g1 == 2) { g3 += 0x102; ... }: an immediate set leaves no room for a value compare",
         [](CDVDCommand& c) {
             // The set value needs bytes 2 and 3 and the compared register byte 4, so only byte 5
             // is left before the link, too little for a 16-bit value.
             C cmp(C::CMP_EQ, P::PARAM_VALUE, 1, 2);
             S set(S::SET_ADD, P::PARAM_VALUE, 3, 0x0102);
             L link(L::LINK_SUBINS, L::LinkNextC, 0, 0);
             CCompareThenSetLinkObj o(cmp, set, link);
             return c.COMM_CompareThenSetLink(o);
         },
         false, NOP_WORD},
        {"if (g1 == 2) g3 += 0x102: the same for type 6",
         [](CDVDCommand& c) {
             C cmp(C::CMP_EQ, P::PARAM_VALUE, 1, 2);
             S set(S::SET_ADD, P::PARAM_VALUE, 3, 0x0102);
             L link(L::LINK_SUBINS, L::LinkNextC, 0, 0);
             CCompareSetThenLinkObj o(cmp, set, link);
             return c.COMM_CompareSetThenLink(o);
         },
         false, NOP_WORD},
        {"if (g1 < 5) jump: a value compare is valid but has no room in a jump",
         [](CDVDCommand& c) {
             C cmp(C::CMP_LT, P::PARAM_VALUE, 1, 5);
             J jump(J::JUMP_TT, 1, 0, J::DOMAIN_FP, J::MENU_NONE);
             CCompareJumpObj o(cmp, jump);
             return c.COMM_CompareJump(o);
         },
         false, NOP_WORD},
    };
    return cases;
}

// Runs each case once per held word, on a fresh command each time. The checks are EXPECT, so one
// failing case does not hide the others.
void RunFromHeldWords(const std::vector<Case>& cases)
{
    // Starting from all ones shows any bit that an encoder forgets to clear. The mixed pattern
    // also has zero bits, which show a bit that came out right only because it was already set.
    const std::vector<std::int64_t> heldBefore = {-1, static_cast<std::int64_t>(0x5AA55AA55AA55AA5)};
    for (const Case& c : cases) {
        for (std::int64_t held : heldBefore) {
            // The label carries the case and the old word, since the failing line is the same for
            // the whole table.
            SCOPED_TRACE(std::string(c.what) + ", word before: " + Hex(CDVDCommand(held).GetCommand()));
            CDVDCommand command(held);
            EXPECT_EQ(c.encode(command), c.encoded);
            EXPECT_EQ(Hex(command.GetCommand()), c.word);
            // The text form has to lead back to the same bytes. This runs for refused cases too,
            // where the zero word makes the trip.
            EXPECT_EQ(AssembledFromItsText(command.GetCommand()), c.word);
        }
    }
}

TEST(CommandWords, SimpleObjects) { RunFromHeldWords(SimpleCases()); }

TEST(CommandWords, CompoundObjects) { RunFromHeldWords(CompoundCases()); }

} // namespace
