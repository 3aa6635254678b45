// The assembler: the texts it reads, the words they give, and what it says about the texts it
// refuses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "command/command_words.h"
#include "zerlin/command_decode.h"

namespace {

using namespace ZERLIN;

// Runs the assembler over tables of texts it must accept and texts it must refuse, then runs
// EncodeCommand over hand-built descriptions that no text stands behind. An accepted text is
// judged by the eight bytes it gives, a refused one by the exact message and by the word left
// behind. The tables of refusals start from a word filled with 0xA5, so a zero word afterwards
// proves that the call itself cleared it. The tests share no state, and each row gets its own word
// and error string, so rows do not depend on their order.
struct TextCase {
    const char* text;
    // Compared as a string with what Hex returns, so it needs upper-case digits and single blanks:
    // the raw text ending in 0a ff is expected as 0A FF.
    const char* word;
};

// Texts Disassemble would not print but the assembler reads the same way: spacing, hexadecimal
// numbers, system registers without their meaning, and an explicit "if (true)".
TEST(Assemble, ReadsTheSyntaxOfTheDisassembler)
{
    // Braces settle what a comparison guards: with the link inside them the first byte is A1, with
    // the link after them it is C1, and the other seven bytes are equal. An explicit if (true)
    // matters once a set comes before it: GPRM3 = 7; LinkTopC (button 1) starts with 71 01, and
    // with if (true) before the link it starts with 91 03. Both end in 04 01, the button shifted
    // left by two and then the sub-instruction. Part 999 checks the byte order: it is written 03
    // E7, high byte first.
    const std::vector<TextCase> cases = {
        {"if (GPRM1 == 0) GPRM5 = 9", "71 A0 01 05 00 09 00 00"},
        {"LinkPGCN 3", "20 04 00 00 00 00 00 03"},
        {"CallSS VMGM PGC 1 (resume cell 1)", "30 08 00 01 01 C0 00 00"},
        {"SetSTN audio 0; LinkPGCN 1", "51 04 00 80 00 00 00 01"},
        {"raw 30 04 00 00 00 00 00 00", "30 04 00 00 00 00 00 00"},
        {"raw 30 04 00 00 00 00 0a ff", "30 04 00 00 00 00 0A FF"},
        {"  if(GPRM1==0)GPRM5=9  ", "71 A0 01 05 00 09 00 00"},
        {"GPRM0 = 0x102", "71 00 00 00 01 02 00 00"},
        {"GPRM2 = SPRM20", "61 00 00 02 00 94 00 00"},
        {"GPRM2 = SPRM20 (region)", "61 00 00 02 00 94 00 00"},
        {"if (true) Goto 5", "00 01 00 00 00 00 00 05"},
        {"GPRM3 = 7; if (true) LinkTopC (button 1)", "91 03 00 07 00 00 04 01"},
        {"GPRM3 = 7; LinkTopC (button 1)", "71 01 00 03 00 07 04 01"},
        {"NOP", "00 00 00 00 00 00 00 00"},
        {"SetNOP", "60 00 00 00 00 00 00 00"},
        {"GPRM3 = 7; if (GPRM3 == GPRM4) LinkTopC (button 1)", "91 23 00 07 00 04 04 01"},
        {"if (GPRM1 == 9) { GPRM2 = GPRM3; LinkTopC }", "A1 A2 03 01 00 09 00 01"},
        {"if (GPRM1 == 9) { GPRM2 = GPRM3 }; LinkTopC", "C1 A2 03 01 00 09 00 01"},
        {"if (GPRM4 > SPRM6) { GPRM2 += 5; LinkNoLink }", "B3 52 00 05 04 86 00 00"},
        {"SetSTN audio 127, subpicture 63 on, angle 127", "51 00 00 FF FF FF 00 00"},
        {"SetSTN subpicture GPRM4", "41 00 00 00 84 00 00 00"},
        {"SetSTN", "41 00 00 00 00 00 00 00"},
        {"SetAMXMD 0x041C", "54 00 00 00 04 1C 00 00"},
        {"SetGPRMMD GPRM3 = 256 (counter mode)", "53 00 01 00 00 83 00 00"},
        {"JumpSS VTSM vts 99 title 99 menu subpicture", "30 06 00 63 63 84 00 00"},
        {"JumpVTS_PTT title 99 part 999", "30 05 03 E7 00 63 00 00"},
        {"GPRM3 = rnd(GPRM4)", "68 00 00 03 00 04 00 00"},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.text);
        tag_NV_CMD word;
        std::string error;
        // Streaming the error prints the assembler's own message when a good text is refused, and
        // EXPECT instead of ASSERT lets the remaining rows run.
        EXPECT_TRUE(Assemble(c.text, word, &error)) << error;
        EXPECT_EQ(Hex(word), c.word);
        // A message together with a true result fails the row, so success has to leave the string
        // empty.
        EXPECT_TRUE(error.empty());
    }
}

// Instructions, registers and the other words of the text read in any case, as the words the
// disassembler spells; numbers and the meaning written beside a system register do not change.
TEST(Assemble, ReadsWordsInAnyCase)
{
    // The expected words are those of the usual spelling: linkpgcn 3 gives the same eight bytes as
    // LinkPGCN 3 in the table above. Words inside parentheses vary too, as in (BUTTON 1) and
    // (COUNTER MODE). Case is the only freedom given here: jump_tt, with an added underscore, is
    // refused in the error table below.
    const std::vector<TextCase> cases = {
        {"jumptt 4", "30 02 00 00 00 04 00 00"},
        {"JUMPTT 99", "30 02 00 00 00 63 00 00"},
        {"jumpvts_ptt TITLE 1 Part 2", "30 05 00 02 00 01 00 00"},
        {"linkpgcn 3", "20 04 00 00 00 00 00 03"},
        {"IF (gprm1 == 0) Gprm5 = 9", "71 A0 01 05 00 09 00 00"},
        {"setstn AUDIO 0; linkpgcn 1", "51 04 00 80 00 00 00 01"},
        {"callss vmgm pgc 1 (RESUME Cell 1)", "30 08 00 01 01 C0 00 00"},
        {"jumpss vtsm VTS 99 title 99 menu SUBPICTURE", "30 06 00 63 63 84 00 00"},
        {"gprm3 = 7; if (TRUE) linktopc (BUTTON 1)", "91 03 00 07 00 00 04 01"},
        {"rsm", "20 01 00 00 00 00 00 10"},
        {"nop", "00 00 00 00 00 00 00 00"},
        {"if (sprm8 (highlighted button) < gprm2) GOTO 9", "00 71 00 88 00 02 00 09"},
        {"setgprmmd gprm3 = 256 (COUNTER MODE)", "53 00 01 00 00 83 00 00"},
        {"RAW 30 04 00 00 00 00 00 00", "30 04 00 00 00 00 00 00"},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.text);
        tag_NV_CMD word;
        std::string error;
        EXPECT_TRUE(Assemble(c.text, word, &error)) << error;
        // The true result alone would not show a text that was read as a different, equally valid
        // command; the word does.
        EXPECT_EQ(Hex(word), c.word);
    }
}

// Pairs a refused text with its whole message. The comparison is letter by letter, so a change of
// wording, column or limit in the assembler needs the same change here.
struct ErrorCase {
    const char* text;
    const char* error;
};

// Each refusal names the column where the problem starts and what is wrong there; the word is
// then the no-operation command.
TEST(Assemble, ErrorsSayWhereAndWhat)
{
    // Columns count from 1. A missing part is reported where the next token stands or, at the end
    // of the text, one past the last character: in "if (GPRM1 == 2 Goto 1" the missing parenthesis
    // is noticed at the G in column 16, while the lone Goto has four letters and lacks its number
    // at column 5. A title number meets two limits: 100 fits the field but is no title, and 128 is
    // above the 127 the field takes, so it gets the other message.
    const std::vector<ErrorCase> cases = {
        {"", "column 1: expected an instruction"},
        {"Jump 3", "column 1: unknown instruction 'Jump'"},
        {"if (GPRM1 == ) GPRM5 = 9", "column 14: expected a register or a number"},
        {"if (GPRM1 =! 2) Goto 1", "column 11: expected a comparison (==, !=, >=, >, <=, <, &)"},
        {"if (GPRM1 == 2 Goto 1", "column 16: expected ')'"},
        {"if (GPRM16 == 2) Goto 1", "column 5: no general register GPRM16 (GPRM0-15)"},
        {"if (SPRM24 == 2) Goto 1", "column 5: no system register SPRM24 (SPRM0-23)"},
        {"if (SPRM8 (audio stream) == 2) Goto 1", "column 11: SPRM8 is the highlighted button"},
        {"if (SPRM21 (spare) == 2) Goto 1", "column 12: SPRM21 is reserved and has no name"},
        {"Goto", "column 5: expected a number"},
        {"Goto 256", "column 6: line 256 does not fit (at most 255)"},
        {"GPRM0 = 65536", "column 9: 65536 does not fit in 16 bits"},
        {"LinkPGCN 40000", "column 10: PGC number 40000 does not fit (at most 32767)"},
        {"LinkCN 5 (button 37)", "column 18: button 37 does not fit (at most 36)"},
        {"LinkTopD", "column 1: unknown instruction 'LinkTopD'"},
        {"GPRM1 = 2; LinkTopD", "column 12: unknown link 'LinkTopD'"},
        {"JumpSS VTSM vts 1 title 1 menu title", "column 32: expected a title set menu (root, subpicture, audio, angle, ptt)"},
        {"CallSS FP", "column 10: expected '('"},
        {"SPRM1 = 2", "column 1: only general registers can be set"},
        {"GPRM1 ! 2", "column 7: expected a set operator (=, <->, +=, -=, *=, /=, %=, &=, |=, ^=)"},
        {"GPRM3 <-> 5", "column 11: only two general registers can exchange their values"},
        {"GPRM3 <-> SPRM2", "column 11: only two general registers can exchange their values"},
        {"if (GPRM1 == 5) JumpTT 5", "column 14: a jump or a set-system instruction can only compare two registers"},
        {"if (GPRM1 == 5) SetHL_BTNN 2", "column 14: a jump or a set-system instruction can only compare two registers"},
        {"if (GPRM1 == 3) { GPRM2 = 5; LinkTopC }",
         "column 14: beside a set from a number the comparison can only test two registers"},
        {"GPRM3 = 7; if (GPRM4 == 2) LinkTopC", "column 16: the comparison must test the register the set writes (GPRM3)"},
        {"GPRM3 = 7; if (GPRM3 == 2) LinkPGCN 2",
         "column 28: this command can only end with a link sub-instruction (LinkTopC ... RSM)"},
        {"{ GPRM2 = 5; LinkCN 3 }", "column 14: this command can only end with a link sub-instruction (LinkTopC ... RSM)"},
        {"if (GPRM1 == 2) GPRM3 = 1; LinkPGCN 3", "column 28: a command guarded by a comparison cannot also link"},
        {"if (GPRM1 == 2) GPRM3 = 1; if (GPRM3 == 1) RSM",
         "column 28: a set that is guarded by a comparison cannot be followed by another one"},
        {"SetSTN audio 1, angle GPRM2", "column 23: the streams of SetSTN are all numbers or all general registers"},
        {"SetSTN subpicture 3", "column 20: expected 'on' or 'off'"},
        {"SetSTN angle 1, audio 2", "column 15: expected the end of the command"},
        {"SetHL_BTNN 64", "column 12: button 64 does not fit (at most 63)"},
        {"SetNVTMR 10, PGC 40000", "column 18: PGC number 40000 does not fit (at most 32767)"},
        {"SetGPRMMD GPRM3 = 1 (fast mode)", "column 22: expected 'counter mode' or 'register mode'"},
        {"Goto 3 Goto 4", "column 8: expected the end of the command"},
        {"raw 30 04 00", "column 13: expected a byte of two hexadecimal digits"},
        {"raw 30 04 00 00 00 00 00 00 00", "column 29: expected the end of the command after eight bytes"},
        {"raw 30 4 00 00 00 00 00 00", "column 8: expected a byte of two hexadecimal digits"},
        {"JumpTT 0", "column 8: title number 0 is no title (titles are 1-99)"},
        {"JumpTT 100", "column 8: title number 100 is no title (titles are 1-99)"},
        {"JumpTT 128", "column 8: title number 128 does not fit (at most 127)"},
        {"if (GPRM1 == GPRM2) JumpVTS_TT 0", "column 32: title number 0 is no title (titles are 1-99)"},
        {"JumpVTS_PTT title 100 part 1", "column 19: title number 100 is no title (titles are 1-99)"},
        {"jumptt 0", "column 8: title number 0 is no title (titles are 1-99)"},
        {"jump_tt 4", "column 1: unknown instruction 'jump_tt'"},
    };
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.text);
        tag_NV_CMD word = Filled(0xA5);
        std::string error;
        EXPECT_FALSE(Assemble(c.text, word, &error));
        EXPECT_EQ(error, c.error);
        // Holds also for texts that fail late, such as "GPRM1 = 2; LinkTopD", whose set reads well
        // before the link is refused: nothing of the set may stay in the word.
        EXPECT_EQ(Hex(word), "00 00 00 00 00 00 00 00");
    }
    tag_NV_CMD word = Filled(0xA5);
    // The error pointer is optional. The table above already refuses this text, so the only new
    // condition is that there is no string to write the message to.
    EXPECT_FALSE(Assemble("Goto", word, nullptr)) << "no error text asked for";
    // A null text is a refusal like any other, here with a null error pointer as well.
    EXPECT_FALSE(Assemble(nullptr, word, nullptr));
}

// A description built by hand that the word format cannot hold is refused, never written as
// another command.
TEST(Assemble, DescriptionsTheWordCannotHoldAreRefused)
{
    struct Case {
        const char* what;
        // Held by value, so each row keeps its own copy and d can be reset and refilled after
        // push_back.
        tag_CMD_DESCRIPTION description;
        const char* error;
    };
    std::vector<Case> cases;
    // One description serves all rows. It is assigned an empty tag_CMD_DESCRIPTION before each
    // further case, so that no group or operand of the case before stays in it and causes another
    // refusal than the one meant.
    tag_CMD_DESCRIPTION d{};
    d.Group = CMD_RESERVED;
    cases.push_back({"reserved", d, "a reserved command has no instruction to write"});
    d = tag_CMD_DESCRIPTION{};
    d.Group = CMD_SPECIAL;
    d.Special.Option = static_cast<CGotoObj::GOTOOPTION>(4);
    cases.push_back({"special instruction 4", d, "undefined special instruction"});
    d = tag_CMD_DESCRIPTION{};
    d.Group = CMD_LINK;
    // The link encoder on its own cuts an unknown sub-instruction to its field and reports
    // success, so the refusal has to come from EncodeCommand.
    d.Link = tag_CMD_LINK{CLinkObj::LINK_SUBINS, static_cast<CLinkObj::LINKSubs>(4), 0, 0};
    cases.push_back({"sub-instruction 4", d, "undefined link sub-instruction"});
    d = tag_CMD_DESCRIPTION{};
    d.Group = CMD_SET;
    // Target register 3 and source GPRM1 are filled in although the operation is none. The
    // description is refused, not written with the operands dropped.
    d.Set = tag_CMD_SET{CSetObj::SET_NONE, 3, tag_CMD_OPERAND{CCommandOBJ::PARAM_GPRM, 1}};
    cases.push_back({"operands of no operation", d, "a set without operation has no operands"});
    d = tag_CMD_DESCRIPTION{};
    d.Group = CMD_JUMP;
    // Nine fits the four menu bits the jump encoder owns in byte 5, so only a check against the
    // defined menus can refuse it.
    d.Jump = tag_CMD_JUMP{CJumpObj::JUMP_SS, 0, 0, CJumpObj::DOMAIN_VTSM, static_cast<CJumpObj::MENUID>(9)};
    cases.push_back({"title set menu 9", d, "undefined title set menu"});
    d = tag_CMD_DESCRIPTION{};
    d.Group = CMD_JUMP;
    // The message is the one Assemble gives for JumpTT 128, without the column, because a
    // description has no text to point into.
    d.Jump = tag_CMD_JUMP{CJumpObj::JUMP_TT, 200, 0, CJumpObj::DOMAIN_FP, CJumpObj::MENU_NONE};
    cases.push_back({"title 200", d, "title number 200 does not fit (at most 127)"});
    d = tag_CMD_DESCRIPTION{};
    d.Group = CMD_SET;
    // 24 is 0x18 and fits the five-bit register field, so masking would write it unchanged. The
    // limit is the last system register, 23, not the width of the field.
    d.Set = tag_CMD_SET{CSetObj::SET_MOV, 1, tag_CMD_OPERAND{CCommandOBJ::PARAM_SPRM, 24}};
    cases.push_back({"system register 24", d, "system register 24 does not exist (SPRM0-23)"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tag_NV_CMD word = Filled(0xA5);
        std::string error;
        EXPECT_FALSE(EncodeCommand(c.description, word, &error));
        EXPECT_EQ(error, c.error);
        // The same rule as for Assemble: failure leaves the zero word, whatever the caller passed
        // in.
        EXPECT_EQ(Hex(word), "00 00 00 00 00 00 00 00");
    }
}

} // namespace
