// IsValid() at the edges of each range: the last valid value and the first invalid one.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "command/command_aliases.h"
#include "command/command_words.h"
#include "zerlin/command.h"

namespace {

using namespace ZERLIN;

TEST(CommandValidity, Goto)
{
    // Plain ints let a row hold codes that the enum does not name, such as 4 or -1.
    struct Case {
        int option, line, level;
        bool valid;
    };
    // Pairs of rows differ by one step at a limit, 128 against 129 for the line and 8 against 9
    // for the level. The row with option 4 has both numbers at valid values, so the option alone
    // must cause the refusal.
    const std::vector<Case> cases = {
        {G::GOTO_LINE, 128, 8, true},
        {G::GOTO_LINE, 129, 0, false},
        {G::GOTO_LINE, 0, 9, false},
        {G::GOTO_SETTMPPML, 128, 8, true},
        {G::GOTO_SETTMPPML, 128, 9, false},
        {G::GOTO_NOP, 129, 0, false},
        {G::GOTO_BREAK, 0, 9, false},
        {4, 128, 8, false},
        {9, 255, 255, false},
        {-1, 0, 0, false},
    };
    for (const Case& c : cases) {
        // Names the failing row in the output, since the expectation below by itself would show
        // just true against false.
        SCOPED_TRACE("option " + std::to_string(c.option) + " line " + std::to_string(c.line) + " level " +
                     std::to_string(c.level));
        // The numbers in the table fit the narrower types, so these casts do not wrap: 129 arrives
        // as 129. A row above 255 would be tested as some other, possibly valid, number.
        const G go(G::GOTOOPTION(c.option), static_cast<unsigned char>(c.line), static_cast<unsigned char>(c.level));
        EXPECT_EQ(go.IsValid(), c.valid);
    }
}

// Which numbers are checked depends on the option, and for jumps to system space also on the
// domain. Rows with extreme values in the unused fields show that those fields are not read.
TEST(CommandValidity, Jump)
{
    struct Case {
        int option, number, subNumber, domain, menu;
        bool valid;
    };
    // An exit takes 255, 65535 and menu -5 because it reads none of them, and a title jump
    // likewise accepts any second number. A part-of-title jump bounds both: 99 and 999 pass, while
    // 100 or 1000 in either place fails.
    const std::vector<Case> cases = {
        {0, 0, 0, 0, 0, false},
        {J::JUMP_EXIT, 255, 65535, 3, -5, true},
        // Reserved jump codes.
        {4, 255, 65535, 7, 99, false},
        {7, 0, 0, 0, 0, false},
        {9, 0, 0, 0, 0, false},
        {-1, 0, 0, 0, 0, false},
        {J::JUMP_TT, 99, 65535, 0, 0, true},
        {J::JUMP_TT, 100, 0, 0, 0, false},
        {J::JUMP_VTS_TT, 99, 65535, 0, 0, true},
        {J::JUMP_VTS_TT, 100, 0, 0, 0, false},
        {J::JUMP_VTS_PTT, 99, 999, 0, 0, true},
        {J::JUMP_VTS_PTT, 100, 1, 0, 0, false},
        {J::JUMP_VTS_PTT, 1, 1000, 0, 0, false},
        // Jumps to system space: the menu must fit the domain.
        // The first-play PGC and the title menu have no PGC number.
        {J::JUMP_SS, 255, 0, J::DOMAIN_FP, J::MENU_NONE, true},
        {J::JUMP_SS, 0, 1, J::DOMAIN_FP, J::MENU_NONE, false},
        {J::JUMP_SS, 0, 1, J::DOMAIN_FP, J::MENU_TITLE, false},
        {J::JUMP_SS, 0, 32767, J::DOMAIN_VMGM_PGC, J::MENU_NONE, true},
        {J::JUMP_SS, 0, 32768, J::DOMAIN_VMGM_PGC, J::MENU_NONE, false},
        {J::JUMP_SS, 0, 1, J::DOMAIN_VMGM_PGC, J::MENU_ROOT, false},
        {J::JUMP_SS, 255, 0, J::DOMAIN_VMGM, J::MENU_TITLE, true},
        {J::JUMP_SS, 0, 1, J::DOMAIN_VMGM, J::MENU_TITLE, false},
        {J::JUMP_SS, 0, 0, J::DOMAIN_VMGM, J::MENU_NONE, false},
        {J::JUMP_SS, 0, 0, J::DOMAIN_VMGM, J::MENU_ROOT, false},
        {J::JUMP_SS, 0, 0, 5, J::MENU_TITLE, false},
        {J::JUMP_SS, 0, 0, -1, J::MENU_NONE, false},
        // Title set menus: title set 1-99, title within it stored in one byte, bounded at 99.
        {J::JUMP_SS, 99, 99, J::DOMAIN_VTSM, J::MENU_ROOT, true},
        {J::JUMP_SS, 100, 1, J::DOMAIN_VTSM, J::MENU_ROOT, false},
        {J::JUMP_SS, 1, 100, J::DOMAIN_VTSM, J::MENU_ROOT, false},
        {J::JUMP_SS, 1, 256, J::DOMAIN_VTSM, J::MENU_ROOT, false},
        {J::JUMP_SS, 1, 999, J::DOMAIN_VTSM, J::MENU_ROOT, false},
        {J::JUMP_SS, 1, 1, J::DOMAIN_VTSM, J::MENU_PTT, true},
        {J::JUMP_SS, 1, 1, J::DOMAIN_VTSM, 8, false},
        {J::JUMP_SS, 1, 1, J::DOMAIN_VTSM, 15, false},
        {J::JUMP_SS, 1, 1, J::DOMAIN_VTSM, J::MENU_TITLE, false},
        {J::JUMP_SS, 1, 1, J::DOMAIN_VTSM, -3, false},
        // Calls: a PGC number up to 32767 for a video manager PGC and none elsewhere; the resume cell is free.
        {J::JUMP_CALLSS, 255, 32767, J::DOMAIN_VMGM_PGC, J::MENU_NONE, true},
        {J::JUMP_CALLSS, 1, 32768, J::DOMAIN_VMGM_PGC, J::MENU_NONE, false},
        {J::JUMP_CALLSS, 1, 1, J::DOMAIN_FP, J::MENU_TITLE, false},
        {J::JUMP_CALLSS, 1, 0, J::DOMAIN_VTSM, J::MENU_ROOT, true},
        {J::JUMP_CALLSS, 1, 1, J::DOMAIN_VTSM, J::MENU_ROOT, false},
        {J::JUMP_CALLSS, 1, 0, J::DOMAIN_VTSM, 8, false},
        {J::JUMP_CALLSS, 255, 0, J::DOMAIN_FP, J::MENU_NONE, true},
        {J::JUMP_CALLSS, 1, 1, J::DOMAIN_FP, J::MENU_NONE, false},
        {J::JUMP_CALLSS, 1, 1, J::DOMAIN_VTSM, J::MENU_TITLE, false},
        {J::JUMP_CALLSS, 1, 1, J::DOMAIN_VTSM, -1, false},
        {J::JUMP_CALLSS, 1, 0, J::DOMAIN_VMGM, J::MENU_TITLE, true},
        {J::JUMP_CALLSS, 1, 1, J::DOMAIN_VMGM, J::MENU_TITLE, false},
        {J::JUMP_CALLSS, 1, 1, J::DOMAIN_VMGM, J::MENU_NONE, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("option " + std::to_string(c.option) + " number " + std::to_string(c.number) + " sub " +
                     std::to_string(c.subNumber) + " domain " + std::to_string(c.domain) + " menu " + std::to_string(c.menu));
        // The domain and menu casts carry undefined codes such as 5 or -3 into the object, which
        // is where IsValid() has to refuse them.
        const J jump(J::JUMPOPTION(c.option), static_cast<unsigned char>(c.number), static_cast<unsigned short>(c.subNumber),
                     J::DOMAINID(c.domain), J::MENUID(c.menu));
        EXPECT_EQ(jump.IsValid(), c.valid);
    }
}

// The target's limit follows the link code: 32767 for a program chain, 99 for a part of title or a
// program, 255 for a cell. The button stops at 36 in the forms that carry one.
TEST(CommandValidity, Link)
{
    struct Case {
        int option, subIns, target, button;
        bool valid;
    };
    // The first row shows a program chain link ignoring two fields, with button 255 and an
    // undefined sub-instruction code. In the same way a sub-instruction link accepts target 65535.
    // A check applied to all codes alike would break these rows.
    const std::vector<Case> cases = {
        {L::LINK_PGCN, 0x7FFF, 32767, 255, true},
        {L::LINK_PGCN, 0, 32768, 0, false},
        {L::LINK_PTTN, 0x7FFF, 99, 36, true},
        {L::LINK_PTTN, 0, 100, 0, false},
        {L::LINK_PTTN, 0, 1, 37, false},
        {L::LINK_PGN, 0, 99, 36, true},
        {L::LINK_PGN, 0, 100, 0, false},
        {L::LINK_PGN, 0, 1, 37, false},
        {L::LINK_CN, 0, 255, 36, true},
        {L::LINK_CN, 0, 256, 0, false},
        {L::LINK_CN, 0, 1, 37, false},
        {L::LINK_SUBINS, L::LinkRSM, 65535, 36, true},
        {L::LINK_SUBINS, 0, 0, 37, false},
        // Only a sub-instruction link reads its code: the undefined ones are refused.
        {L::LINK_SUBINS, 4, 0, 0, false},
        {L::LINK_SUBINS, 14, 0, 0, false},
        {L::LINK_SUBINS, 17, 0, 0, false},
        {L::LINK_SUBINS, 0x7FFF, 0, 0, false},
        {L::LINK_SUBINS, L::LinkTailPGC, 0, 0, true},
        // Code 0 has no encoding (SetCommand fails); 2, 3 and above 7 are reserved.
        {0, 0x7FFF, 65535, 36, true},
        {0, 0, 0, 37, false},
        {2, 0, 0, 0, false},
        {3, 0, 0, 0, false},
        {8, 0, 0, 0, false},
        {-1, 0, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("option " + std::to_string(c.option) + " sub-instruction " + std::to_string(c.subIns) + " target " +
                     std::to_string(c.target) + " button " + std::to_string(c.button));
        // A target of 256 has to stay whole to be refused for a cell, so it is passed as 16 bits.
        // Cut to a byte it would become 0.
        const L link(L::LINKOPTION(c.option), L::LINKSubs(c.subIns), static_cast<unsigned short>(c.target),
                     static_cast<unsigned char>(c.button));
        EXPECT_EQ(link.IsValid(), c.valid);
    }
}

// Builds a set and a comparison from the same three values, because their operand rules differ in
// a single respect: a missing kind is refused by a set but read as a general register by a
// comparison.
TEST(CommandValidity, SetAndCompare)
{
    struct Case {
        int param, reg, operand;
        bool setValid, compareValid;
    };
    // The register stops at 15 for every kind. The operand's limit goes with its kind: 15 for a
    // general register, 23 for a system register and the full 16 bits for a value.
    const std::vector<Case> cases = {
        {P::PARAM_NONE, 0, 0, false, true},
        {P::PARAM_NONE, 15, 15, false, true},
        {P::PARAM_NONE, 0, 16, false, false}, // compared as a general register
        {P::PARAM_NONE, 16, 0, false, false},
        {P::PARAM_GPRM, 15, 15, true, true},
        {P::PARAM_GPRM, 16, 0, false, false},
        {P::PARAM_GPRM, 0, 16, false, false},
        {P::PARAM_SPRM, 15, 23, true, true},
        {P::PARAM_SPRM, 16, 0, false, false},
        {P::PARAM_SPRM, 0, 24, false, false},
        {P::PARAM_VALUE, 15, 65535, true, true},
        {P::PARAM_VALUE, 16, 0, false, false},
        {4, 15, 0, false, false},
        {-1, 0, 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("param " + std::to_string(c.param) + " register " + std::to_string(c.reg) + " operand " +
                     std::to_string(c.operand));
        // The operations stay fixed at ones that accept every defined kind, so the result depends
        // on the operands alone. A swap here would refuse the system register and value rows for
        // another reason.
        const S set(S::SET_ADD, P::Parameter(c.param), static_cast<unsigned char>(c.reg), static_cast<unsigned short>(c.operand));
        const C cmp(C::CMP_BC, P::Parameter(c.param), static_cast<unsigned char>(c.reg), static_cast<unsigned short>(c.operand));
        EXPECT_EQ(set.IsValid(), c.setValid);
        EXPECT_EQ(cmp.IsValid(), c.compareValid);
    }
}

// Operation codes: the undefined ones are refused, an absent operation takes no operands (the
// word would hold bits that belong to nothing), and only two general registers can be swapped.
TEST(CommandValidity, SetAndCompareOperations)
{
    // One row type serves both tables; operand is the source of a set and the right side of a
    // comparison.
    struct Case {
        int op, param, reg, operand;
        bool valid;
    };
    // The rows with undefined codes 12, 0x13 and -1 repeat the operands of the valid first row, so
    // the code is what fails. For an absent set, each operand is made non-zero in turn, and then
    // the kind is changed while both stay zero.
    const std::vector<Case> sets = {
        {S::SET_XOR, P::PARAM_GPRM, 1, 2, true},   {12, P::PARAM_GPRM, 1, 2, false},
        {0x13, P::PARAM_GPRM, 1, 2, false},        {-1, P::PARAM_GPRM, 1, 2, false},
        {S::SET_NONE, P::PARAM_GPRM, 0, 0, true},  {S::SET_NONE, P::PARAM_GPRM, 1, 0, false},
        {S::SET_NONE, P::PARAM_GPRM, 0, 1, false}, {S::SET_NONE, P::PARAM_VALUE, 0, 0, false},
        {S::SET_NONE, P::PARAM_SPRM, 0, 0, false}, {S::SET_SWP, P::PARAM_GPRM, 14, 15, true},
        {S::SET_SWP, P::PARAM_VALUE, 1, 2, false}, {S::SET_SWP, P::PARAM_SPRM, 1, 2, false},
        {S::SET_RND, P::PARAM_SPRM, 1, 2, true},
    };
    for (const Case& c : sets) {
        SCOPED_TRACE("set " + std::to_string(c.op) + " param " + std::to_string(c.param) + " register " + std::to_string(c.reg) +
                     " source " + std::to_string(c.operand));
        const S set(S::SET(c.op), P::Parameter(c.param), static_cast<unsigned char>(c.reg),
                    static_cast<unsigned short>(c.operand));
        EXPECT_EQ(set.IsValid(), c.valid);
    }
    // An absent comparison may have its kind missing or set to general register, with both numbers
    // zero. Naming a value or a system register is refused even with zeroes, as the kind itself
    // would leave a mark in the word.
    const std::vector<Case> compares = {
        {C::CMP_LT, P::PARAM_VALUE, 1, 2, true},   {8, P::PARAM_VALUE, 1, 2, false},
        {-1, P::PARAM_GPRM, 1, 2, false},          {C::CMP_NONE, P::PARAM_GPRM, 0, 0, true},
        {C::CMP_NONE, P::PARAM_NONE, 0, 0, true},  {C::CMP_NONE, P::PARAM_GPRM, 3, 0, false},
        {C::CMP_NONE, P::PARAM_GPRM, 0, 3, false}, {C::CMP_NONE, P::PARAM_VALUE, 0, 0, false},
        {C::CMP_NONE, P::PARAM_SPRM, 0, 0, false},
    };
    for (const Case& c : compares) {
        SCOPED_TRACE("compare " + std::to_string(c.op) + " param " + std::to_string(c.param) + " register " +
                     std::to_string(c.reg) + " operand " + std::to_string(c.operand));
        // Code 8 is the first past the last comparison and -1 lies below the first; both reach the
        // object unchanged through the enum cast.
        const C cmp(C::CMP(c.op), P::Parameter(c.param), static_cast<unsigned char>(c.reg),
                    static_cast<unsigned short>(c.operand));
        EXPECT_EQ(cmp.IsValid(), c.valid);
    }
}

// The checks depend on the option and on Immediate: the same field is a number with its own limit
// in the one form and a register from 0 to 15 in the other.
TEST(CommandValidity, SetSystem)
{
    const std::uint8_t flags[6] = {1, 1, 1, 1, 1, 1};
    // The bad flag sits at one end of the list here and at the other end below, so a loop that
    // starts late or stops early lets one of them through.
    const std::uint8_t firstTwo[6] = {2, 0, 0, 0, 0, 0};
    const std::uint8_t lastTwo[6] = {0, 0, 0, 0, 0, 2};
    struct Case {
        const char* what;
        int option;
        SS::PARAMLIST params;
        bool valid;
    };
    // Stn takes Immediate, then audio flag and number, sub-picture flag, display flag and number,
    // then angle flag and number. So Stn(0, 0, 0, 1, 1, 15, 0, 0) asks for sub-picture register 15
    // with the display flag, which the register form refuses. Unused parts are not checked for
    // mixing: register 255 passes beside immediate flags, and a flag of 2 passes beside register
    // 15. The highlighted button may reach 37, one more than the button of a link.
    const std::vector<Case> cases = {
        {"streams, values at their limits", SS::SETSYS_STN, Stn(1, 1, 15, 1, 1, 31, 1, 15), true},
        {"dummy sub-picture stream 63", SS::SETSYS_STN, Stn(1, 0, 0, 1, 0, 63, 0, 0), true},
        {"sub-picture stream 32", SS::SETSYS_STN, Stn(1, 0, 0, 1, 0, 32, 0, 0), false},
        {"sub-picture stream 62", SS::SETSYS_STN, Stn(1, 0, 0, 1, 0, 62, 0, 0), false},
        {"sub-picture stream 64", SS::SETSYS_STN, Stn(1, 0, 0, 1, 0, 64, 0, 0), false},
        {"audio stream 16", SS::SETSYS_STN, Stn(1, 1, 16, 0, 0, 0, 0, 0), false},
        {"angle 16", SS::SETSYS_STN, Stn(1, 0, 0, 0, 0, 0, 1, 16), false},
        {"display flag 2", SS::SETSYS_STN, Stn(1, 0, 0, 1, 2, 0, 0, 0), false},
        {"audio flag 2", SS::SETSYS_STN, Stn(1, 2, 0, 0, 0, 0, 0, 0), false},
        {"sub-picture flag 2", SS::SETSYS_STN, Stn(0, 0, 0, 2, 0, 0, 0, 0), false},
        {"angle flag 2", SS::SETSYS_STN, Stn(0, 0, 0, 0, 0, 0, 2, 0), false},
        {"stream registers at 15", SS::SETSYS_STN, Stn(0, 1, 15, 1, 0, 15, 1, 15), true},
        {"display flag beside a register", SS::SETSYS_STN, Stn(0, 0, 0, 1, 1, 15, 0, 0), false},
        {"audio register 16", SS::SETSYS_STN, Stn(0, 1, 16, 0, 0, 0, 0, 0), false},
        {"sub-picture register 16", SS::SETSYS_STN, Stn(0, 0, 0, 1, 0, 16, 0, 0), false},
        {"angle register 16", SS::SETSYS_STN, Stn(0, 0, 0, 0, 0, 0, 1, 16), false},
        {"any Immediate other than 0 means values", SS::SETSYS_STN, Stn(2, 0, 0, 1, 0, 31, 0, 0), true},
        // A stream that is not set has no number to write.
        {"audio number without its flag", SS::SETSYS_STN, Stn(1, 0, 3, 0, 0, 0, 0, 0), false},
        {"sub-picture number without its flag", SS::SETSYS_STN, Stn(0, 0, 0, 0, 0, 3, 0, 0), false},
        {"display flag without the sub-picture flag", SS::SETSYS_STN, Stn(1, 0, 0, 0, 1, 0, 0, 0), false},
        {"angle number without its flag", SS::SETSYS_STN, Stn(1, 0, 0, 0, 0, 0, 0, 3), false},
        {"no stream, as numbers", SS::SETSYS_STN, Stn(1, 0, 0, 0, 0, 0, 0, 0), false},
        {"no stream, as registers", SS::SETSYS_STN, Stn(0, 0, 0, 0, 0, 0, 0, 0), true},
        {"timer value", SS::SETSYS_NVTMR, Nvtmr(1, 65535, 32767), true},
        {"timer PGC 32768", SS::SETSYS_NVTMR, Nvtmr(1, 1, 32768), false},
        {"timer register 15", SS::SETSYS_NVTMR, Nvtmr(0, 15, 1), true},
        {"timer register 16", SS::SETSYS_NVTMR, Nvtmr(0, 16, 0), false},
        {"register mode value", SS::SETSYS_GPRMMD, Gprmmd(1, 65535, 1, 15), true},
        {"register mode from register 15", SS::SETSYS_GPRMMD, Gprmmd(0, 15, 0, 15), true},
        {"register mode from register 16", SS::SETSYS_GPRMMD, Gprmmd(0, 16, 0, 0), false},
        {"counter mode 2", SS::SETSYS_GPRMMD, Gprmmd(1, 0, 2, 0), false},
        {"counter mode -1", SS::SETSYS_GPRMMD, Gprmmd(1, 0, -1, 0), false},
        {"counter mode -2", SS::SETSYS_GPRMMD, Gprmmd(1, 0, -2, 0), false},
        {"register mode of register 16", SS::SETSYS_GPRMMD, Gprmmd(1, 0, 0, 16), false},
        {"mixing flags", SS::SETSYS_AMXMD, Amxmd(1, flags, 255), true},
        {"first mixing flag 2", SS::SETSYS_AMXMD, Amxmd(1, firstTwo, 0), false},
        {"last mixing flag 2", SS::SETSYS_AMXMD, Amxmd(1, lastTwo, 0), false},
        {"mixing from register 15", SS::SETSYS_AMXMD, Amxmd(0, lastTwo, 15), true},
        {"mixing from register 16", SS::SETSYS_AMXMD, Amxmd(0, flags, 16), false},
        {"button 37", SS::SETSYS_HL_BTNN, HlBtnn(1, 37), true},
        {"button 38", SS::SETSYS_HL_BTNN, HlBtnn(1, 38), false},
        {"button register 15", SS::SETSYS_HL_BTNN, HlBtnn(0, 15), true},
        {"button register 16", SS::SETSYS_HL_BTNN, HlBtnn(0, 16), false},
        // Reserved set-system codes.
        {"option 5", 5, HlBtnn(0, 0), false},
        {"option 0", 0, HlBtnn(0, 0), false},
        {"option 7", 7, HlBtnn(0, 0), false},
    };
    // The description identifies the row in a failure, because the parameters have no common
    // printed form across the options.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const SS setSystem(SS::SETSYSTEMOPTION(c.option), c.params);
        EXPECT_EQ(setSystem.IsValid(), c.valid);
    }
}

// The compound rules: every part valid, and for the type 4 form one register shared by the set
// destination and the left side of the comparison.
TEST(CommandValidity, Compounds)
{
    // Each good and bad pair differs in one number that crosses a limit, here operand 15 against
    // 16. The good comparison and the good set both name register 3, which the form with a shared
    // register needs.
    const C goodCompare(C::CMP_EQ, P::PARAM_GPRM, 3, 15);
    const C badCompare(C::CMP_EQ, P::PARAM_GPRM, 3, 16);
    const G goodGoto(G::GOTO_LINE, 128, 0);
    const G badGoto(G::GOTO_LINE, 129, 0);
    const L goodLink(L::LINK_CN, L::LinkNoLink, 255, 0);
    const L badLink(L::LINK_CN, L::LinkNoLink, 256, 0);
    // A separate pair of sub-instruction links is needed because the three forms built from cmp,
    // set and sub accept no other link code.
    const L goodSub(L::LINK_SUBINS, L::LinkTopC, 0, 36);
    const L badSub(L::LINK_SUBINS, L::LinkTopC, 0, 37);
    const J goodJump(J::JUMP_TT, 99, 0, J::DOMAIN_FP, J::MENU_NONE);
    const J badJump(J::JUMP_TT, 100, 0, J::DOMAIN_FP, J::MENU_NONE);
    const S goodSet(S::SET_ADD, P::PARAM_VALUE, 3, 1);
    const S badSet(S::SET_ADD, P::PARAM_VALUE, 16, 1);
    const SS goodSys(SS::SETSYS_HL_BTNN, HlBtnn(1, 37));
    const SS badSys(SS::SETSYS_HL_BTNN, HlBtnn(1, 38));

    // A false letter puts the bad version of that part into the compounds.
    struct Case {
        const char* what;
        bool c, g, l, j, s, y; // which parts are the valid ones
    };
    const std::vector<Case> cases = {
        {"all parts valid", true, true, true, true, true, true},     {"compare invalid", false, true, true, true, true, true},
        {"goto invalid", true, false, true, true, true, true},       {"link invalid", true, true, false, true, true, true},
        {"jump invalid", true, true, true, false, true, true},       {"set invalid", true, true, true, true, false, true},
        {"set-system invalid", true, true, true, true, true, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // Fresh copies are made for each row, so the constants above stay as they are whatever the
        // compounds do with their parts.
        C cmp = k.c ? goodCompare : badCompare;
        G go = k.g ? goodGoto : badGoto;
        L link = k.l ? goodLink : badLink;
        // Follows the same flag as link, so the "link invalid" row spoils both kinds of link at
        // once.
        L sub = k.l ? goodSub : badSub;
        J jump = k.j ? goodJump : badJump;
        S set = k.s ? goodSet : badSet;
        SS sys = k.y ? goodSys : badSys;
        // The expected result is the AND of the parts a compound holds, so a bad part elsewhere
        // must not matter. In the "set invalid" row this object remains valid, while
        // CCompareSetObj and CSetLinkObj are refused.
        EXPECT_EQ(CCompareGotoObj(cmp, go).IsValid(), k.c && k.g);
        EXPECT_EQ(CCompareLinkObj(cmp, link).IsValid(), k.c && k.l);
        EXPECT_EQ(CCompareJumpObj(cmp, jump).IsValid(), k.c && k.j);
        EXPECT_EQ(CCompareSetSystemObj(cmp, sys).IsValid(), k.c && k.y);
        EXPECT_EQ(CSetSystemLinkObj(sys, link).IsValid(), k.y && k.l);
        EXPECT_EQ(CCompareSetObj(cmp, set).IsValid(), k.c && k.s);
        EXPECT_EQ(CSetLinkObj(set, link).IsValid(), k.s && k.l);
        EXPECT_EQ(CCompareThenSetLinkObj(cmp, set, sub).IsValid(), k.c && k.s && k.l);
        EXPECT_EQ(CCompareSetThenLinkObj(cmp, set, sub).IsValid(), k.c && k.s && k.l);
        // The set destination (16 when the set is the invalid one) differs from the compare register.
        EXPECT_EQ(CSetCompareLinkInsObj(set, cmp, sub).IsValid(), k.c && k.s && k.l);
    }

    // Both parts valid, registers one apart: the shared register field cannot hold both.
    struct Registers {
        int setRegister, compareRegister;
        bool valid;
    };
    // Neighbours on both sides of 3 show that the registers must be equal, not merely ordered. The
    // pairs 15, 15 and 0, 15 cover the ends of the range.
    const std::vector<Registers> registers = {{3, 3, true}, {3, 2, false}, {3, 4, false}, {15, 15, true}, {0, 15, false}};
    L link = goodSub;
    for (const Registers& r : registers) {
        SCOPED_TRACE("set g" + std::to_string(r.setRegister) + ", compare g" + std::to_string(r.compareRegister));
        S set(S::SET_MOV, P::PARAM_VALUE, static_cast<unsigned char>(r.setRegister), 1);
        C cmp(C::CMP_EQ, P::PARAM_VALUE, static_cast<unsigned char>(r.compareRegister), 1);
        // Establishes that the parts are valid on their own; otherwise a refusal below could come
        // from a bad part instead of from the registers.
        ASSERT_TRUE(set.IsValid() && cmp.IsValid());
        EXPECT_EQ(CSetCompareLinkInsObj(set, cmp, link).IsValid(), r.valid);
        // This form has a field for each register, so even set g0 with compare g15 is accepted.
        EXPECT_TRUE(CCompareThenSetLinkObj(cmp, set, link).IsValid()) << "types 5 and 6 keep the registers apart";
    }
}

// Types 4 to 6 hold only a link sub-instruction: a valid link of any other code is refused there,
// while the forms with a link code take it.
TEST(CommandValidity, CompoundsOfTypes4To6HoldOnlyLinkSubInstructions)
{
    const S set(S::SET_MOV, P::PARAM_GPRM, 3, 4);
    const C cmp(C::CMP_EQ, P::PARAM_GPRM, 3, 5);
    const SS sys(SS::SETSYS_HL_BTNN, HlBtnn(1, 2));
    struct Case {
        L link;
        bool subInstruction;
    };
    // The first row is the sub-instruction form with a button of 17. The others use target 6,
    // which lies within the limits of all four codes, so nothing but the code sets them apart.
    const std::vector<Case> cases = {
        {L(L::LINK_SUBINS, L::LinkNextPG, 0, 17), true}, {L(L::LINK_PGCN, L::LinkNoLink, 6, 0), false},
        {L(L::LINK_PTTN, L::LinkNoLink, 6, 0), false},   {L(L::LINK_PGN, L::LinkNoLink, 6, 0), false},
        {L(L::LINK_CN, L::LinkNoLink, 6, 0), false},
    };
    // Takes each row by value, which gives the loop its own modifiable link, like the copies of
    // the other parts below.
    for (Case c : cases) {
        S s = set;
        C k = cmp;
        SS y = sys;
        SCOPED_TRACE(c.subInstruction ? "sub-instruction" : "link with a code");
        // Without this, an invalid link would also be refused by the three restricted forms and
        // the rows expecting false would pass for the wrong reason.
        ASSERT_TRUE(c.link.IsValid());
        EXPECT_EQ(CSetCompareLinkInsObj(s, k, c.link).IsValid(), c.subInstruction);
        EXPECT_EQ(CCompareThenSetLinkObj(k, s, c.link).IsValid(), c.subInstruction);
        EXPECT_EQ(CCompareSetThenLinkObj(k, s, c.link).IsValid(), c.subInstruction);
        // The same link must be accepted by the three forms that store a link code, whichever row
        // it comes from.
        EXPECT_TRUE(CSetLinkObj(s, c.link).IsValid());
        EXPECT_TRUE(CSetSystemLinkObj(y, c.link).IsValid());
        EXPECT_TRUE(CCompareLinkObj(k, c.link).IsValid());
    }
}

} // namespace
