// The table of where each instruction may stand: every instruction in every domain and at every
// place, the reasons given, and the words that hold two instructions or none.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "zerlin/command_decode.h"
#include "zerlin/command_rules.h"

namespace {

using namespace ZERLIN;

// DOMAINS and DOMAIN_KEYS are read with the same index, so entry d of one must stay the name of
// entry d of the other. The loops below run to a literal 4, which has to grow together with both
// arrays when a domain is added.
const NAV_DOMAIN DOMAINS[] = {FP_DOM, VMGM_DOM, VTSM_DOM, TT_DOM};
const char* const DOMAIN_KEYS[] = {"FP", "VMGM", "VTSM", "TT"};
// PLACES and PLACE_KEYS are paired by index in the same way. The keys are the words that
// RuleCase::places is searched for, so a key spelled differently from the case table would turn an
// allowed place into an expected refusal.
const CMD_PLACE PLACES[] = {PLACE_PRE, PLACE_POST, PLACE_CELL, PLACE_BUTTON};
const char* const PLACE_KEYS[] = {"pre", "post", "cell", "button"};

// Assembles text through the same path a user of the library would take, so the tables can be
// written as instructions instead of bytes. A function that returns a value cannot use ASSERT, so
// a text that does not assemble is recorded as a failure with the assembler's message and the
// caller goes on.
tag_NV_CMD Word(const char* text)
{
    tag_NV_CMD word;
    std::string error;
    EXPECT_TRUE(Assemble(text, word, &error)) << text << ": " << error;
    return word;
}

// Whether key is one of the space-separated words of list.
bool Lists(const std::string& list, const std::string& key)
{
    // The added spaces give the first and last words of the list the same borders as the middle
    // ones, so only whole words match. In "VTSM TT" the key "TT" is found as " TT " at the very
    // end, while "VMGM" is not found.
    return (" " + list + " ").find(" " + key + " ") != std::string::npos;
}

// One row stands for sixteen checks, because the expected answer is the product of the two lists.
// JumpTT, with two domains and four places, is expected to pass at 8 pairs and be refused at the
// other 8.
struct RuleCase {
    const char* text;
    const char* domains; // the domains that allow it
    const char* places;  // the places that allow it
};

// Each instruction, alone and inside the combined forms, against all sixteen domain and place
// pairs. A word is allowed at a pair exactly when both its domain and its place allow it.
TEST(CommandRules, EachInstructionInEachDomainAndPlace)
{
    const char* const everywhere = "FP VMGM VTSM TT";
    const char* const anyPlace = "pre post cell button";
    const std::vector<RuleCase> cases = {
        {"NOP", everywhere, anyPlace},
        {"Goto 3", everywhere, "pre post"},
        {"if (GPRM1 == 2) Goto 3", everywhere, "pre post"},
        {"Break", everywhere, anyPlace},
        {"SetTmpPML 3, Goto 1", everywhere, "pre post"},
        {"Exit", everywhere, anyPlace},
        {"JumpTT 4", "FP VMGM", anyPlace},
        {"if (GPRM1 == GPRM2) JumpTT 4", "FP VMGM", anyPlace},
        {"JumpVTS_TT 1", "VTSM TT", anyPlace},
        {"JumpVTS_PTT title 1 part 2", "VTSM TT", anyPlace},
        {"JumpSS FP", "VMGM VTSM", anyPlace},
        {"JumpSS VMGM menu title", "FP VMGM VTSM", anyPlace},
        {"JumpSS VTSM vts 1 title 1 menu root", "FP VMGM VTSM", anyPlace},
        {"JumpSS VMGM PGC 2", "FP VMGM VTSM", anyPlace},
        {"CallSS FP (resume cell 1)", "TT", anyPlace},
        {"CallSS VMGM menu title (resume cell 1)", "TT", anyPlace},
        {"CallSS VTSM menu root (resume cell 2)", "TT", anyPlace},
        {"CallSS VMGM PGC 1 (resume cell 1)", "TT", anyPlace},
        {"LinkNoLink (button 2)", everywhere, anyPlace},
        {"LinkTopC", everywhere, "post cell button"},
        {"LinkNextC", everywhere, "post cell button"},
        {"LinkPrevC", everywhere, "post cell button"},
        {"LinkTopPG", everywhere, "post cell button"},
        {"LinkNextPG", everywhere, "post cell button"},
        {"LinkPrevPG", everywhere, "post cell button"},
        {"LinkTopPGC", everywhere, anyPlace},
        {"LinkNextPGC", "VMGM VTSM TT", anyPlace},
        {"LinkPrevPGC", "VMGM VTSM TT", anyPlace},
        {"LinkGoUpPGC", "VMGM VTSM TT", anyPlace},
        {"LinkTailPGC", everywhere, anyPlace},
        {"RSM", "VMGM VTSM", anyPlace},
        {"LinkPGCN 2", "VMGM VTSM TT", anyPlace},
        {"LinkPTTN 2", "TT", anyPlace},
        {"LinkPGN 2", everywhere, anyPlace},
        {"LinkCN 2", everywhere, anyPlace},
        {"SetSTN audio 0", everywhere, anyPlace},
        {"SetNVTMR 10, PGC 1", everywhere, anyPlace},
        {"SetGPRMMD GPRM3 = 256 (counter mode)", everywhere, anyPlace},
        {"SetAMXMD 0x041C", everywhere, anyPlace},
        {"SetHL_BTNN 1", everywhere, anyPlace},
        {"GPRM1 = 5", everywhere, anyPlace},
        {"SetNOP", everywhere, anyPlace},
        // Two instructions: the word is allowed where both are.
        {"SetSTN audio 0; LinkPGCN 1", "VMGM VTSM TT", anyPlace},
        {"SetHL_BTNN 1; LinkPTTN 1", "TT", anyPlace},
        {"GPRM3 = 7; LinkTopC (button 1)", everywhere, "post cell button"},
        {"GPRM3 = 7; RSM", "VMGM VTSM", anyPlace},
        {"GPRM5 %= 40850; if (true) LinkPrevPG", everywhere, "post cell button"},
        {"if (GPRM1 == 9) { GPRM2 = GPRM3; RSM }", "VMGM VTSM", anyPlace},
        {"if (GPRM1 == 9) { GPRM2 = GPRM3 }; LinkNextPGC", "VMGM VTSM TT", anyPlace},
    };
    // Each row is assembled once, then checked at all its pairs through both overloads of
    // IsCommandAllowed: the one that takes the word and the one that takes its description.
    for (const RuleCase& c : cases) {
        const tag_NV_CMD word = Word(c.text);
        tag_CMD_DESCRIPTION description;
        // Fatal on purpose: without a description the second overload would be asked about nothing
        // meaningful at all sixteen pairs.
        ASSERT_TRUE(DecodeCommand(word, description)) << c.text;
        for (int d = 0; d < 4; ++d) {
            for (int p = 0; p < 4; ++p) {
                SCOPED_TRACE(std::string(c.text) + " in " + DOMAIN_KEYS[d] + " " + PLACE_KEYS[p]);
                // LinkTopC in a pre-command shows why both lists are needed: its domains include
                // every key, but "pre" is missing from its places, so the pair is expected to be
                // refused in all four domains.
                const bool expected = Lists(c.domains, DOMAIN_KEYS[d]) && Lists(c.places, PLACE_KEYS[p]);
                // A marker that no real reason equals. It lets the test tell a call that left the
                // string alone from one that wrote to it.
                std::string reason = "untouched";
                EXPECT_EQ(IsCommandAllowed(DOMAINS[d], PLACES[p], word, &reason), expected);
                // An allowed instruction must leave the reason as it was, and a refused one must
                // replace it. A caller may therefore keep one string across several calls and read
                // it only after a refusal.
                EXPECT_EQ(reason == "untouched", expected) << reason;
                // The decoded description has to get the same answer as its word, and a null
                // reason must be accepted whether the answer is yes or no.
                EXPECT_EQ(IsCommandAllowed(DOMAINS[d], PLACES[p], description, nullptr), expected);
            }
        }
    }
}

// One refusal with its whole message. For a word of two instructions the reason names the half
// that is refused: "GPRM3 = 7; LinkPrevPGC" in the first-play chain is reported as LinkPrevPGC,
// since the set is allowed there.
struct ReasonCase {
    NAV_DOMAIN domain;
    CMD_PLACE place;
    const char* text;
    const char* reason;
};

// The reason names the instruction, where it stands, and where it could stand instead; the domain
// is told before the place when both refuse.
TEST(CommandRules, TheReasonSaysWhereTheInstructionBelongs)
{
    const std::vector<ReasonCase> cases = {
        {TT_DOM, PLACE_POST, "JumpTT 4",
         "JumpTT is not allowed in a title's chain (only in the first-play chain and video manager menus)"},
        {VMGM_DOM, PLACE_BUTTON, "JumpVTS_TT 1",
         "JumpVTS_TT is not allowed in a video manager menu (only in title set menus and titles)"},
        {FP_DOM, PLACE_PRE, "JumpSS FP",
         "JumpSS FP is not allowed in the first-play chain (only in video manager menus and title set menus)"},
        {VTSM_DOM, PLACE_CELL, "CallSS VTSM menu root (resume cell 1)",
         "CallSS VTSM is not allowed in a title set menu (only in titles)"},
        {TT_DOM, PLACE_BUTTON, "RSM", "RSM is not allowed in a title's chain (only in video manager menus and title set menus)"},
        {FP_DOM, PLACE_POST, "LinkPGCN 2",
         "LinkPGCN is not allowed in the first-play chain (only in video manager menus, title set menus and titles)"},
        {VMGM_DOM, PLACE_CELL, "Goto 2", "Goto is not allowed in a cell command (only in pre-commands and post-commands)"},
        {VTSM_DOM, PLACE_PRE, "LinkPrevC",
         "LinkPrevC is not allowed in a pre-command (only in post-commands, cell commands and buttons)"},
        {FP_DOM, PLACE_PRE, "GPRM3 = 7; LinkPrevPGC",
         "LinkPrevPGC is not allowed in the first-play chain (only in video manager menus, title set menus and titles)"},
        {VMGM_DOM, PLACE_PRE, "if (GPRM1 == 9) { GPRM2 = GPRM3; LinkPrevC }",
         "LinkPrevC is not allowed in a pre-command (only in post-commands, cell commands and buttons)"},
        {FP_DOM, PLACE_BUTTON, "SetTmpPML 3, Goto 1",
         "SetTmpPML is not allowed in a button command (only in pre-commands and post-commands)"},
    };
    // The messages are compared in full, so the wording, the order in which the allowed domains or
    // places are listed, and the "and" before the last one are all fixed by this table.
    for (const ReasonCase& c : cases) {
        SCOPED_TRACE(c.text);
        std::string reason;
        EXPECT_FALSE(IsCommandAllowed(c.domain, c.place, Word(c.text), &reason));
        EXPECT_EQ(reason, c.reason);
    }
}

// A word that names no instruction stands nowhere; neither does a domain or place outside the
// enumerations, whatever the word.
TEST(CommandRules, NoInstructionIsAllowedNowhere)
{
    tag_NV_CMD reserved = {{0x30, 0x04, 0, 0, 0, 0, 0, 0}}; // type 1 jump option 4: no such jump
    tag_CMD_DESCRIPTION description;
    // Confirms the premise first: if the decoder ever learned to name this word, the refusals
    // below would have to be judged by other rules.
    ASSERT_FALSE(DecodeCommand(reserved, description));
    for (int d = 0; d < 4; ++d) {
        for (int p = 0; p < 4; ++p) {
            std::string reason;
            EXPECT_FALSE(IsCommandAllowed(DOMAINS[d], PLACES[p], reserved, &reason));
            EXPECT_EQ(reason, "the word names no instruction");
        }
    }
    // NOP is allowed at all sixteen real pairs, so a refusal below can come only from the domain
    // or the place being out of range.
    const tag_NV_CMD nop = Word("NOP");
    std::string reason;
    // Four is one past the last index of the domains listed above, the nearest value that must be
    // turned down.
    EXPECT_FALSE(IsCommandAllowed(NAV_DOMAIN(4), PLACE_PRE, nop, &reason));
    EXPECT_EQ(reason, "no such domain or place");
    // A value below the range must be caught as well as one above it, and the refusal must cope
    // with having nowhere to write its reason.
    EXPECT_FALSE(IsCommandAllowed(TT_DOM, CMD_PLACE(-1), nop, nullptr));

    // A hand-built description whose parts name no instruction.
    tag_CMD_DESCRIPTION bad{};
    // No word is decoded here, so the description overload has to check the codes itself. Jump
    // option 4 is the same reserved code that the word above holds.
    bad.Group = CMD_JUMP;
    bad.Jump.Option = CJumpObj::JUMPOPTION(4);
    EXPECT_FALSE(IsCommandAllowed(VMGM_DOM, PLACE_PRE, bad, &reason));
    // Starting again from zero keeps the jump option of the previous case out of this one, so the
    // refusal can only come from the fields set next.
    bad = tag_CMD_DESCRIPTION{};
    bad.Group = CMD_SET;
    // The set half is left at zero, which is a set that does nothing and is acceptable by itself.
    // Sub-instruction 4 in the link half is what names no instruction, so this shows that the
    // second half is checked too.
    bad.Link.Option = CLinkObj::LINK_SUBINS;
    bad.Link.SubIns = CLinkObj::LINKSubs(4);
    EXPECT_FALSE(IsCommandAllowed(VMGM_DOM, PLACE_PRE, bad, &reason));
    EXPECT_EQ(reason, "the word names no instruction");
}

} // namespace
