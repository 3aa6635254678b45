// The command words of discs compiled by dvdauthor (tests/data, sources in <disc>.xml): each
// command read from the IFO files must be what the command object of its statement encodes.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "command/command_aliases.h"
#include "command/command_words.h"
#include "support/bytes.h"
#include "zerlin/command.h"

namespace {

using namespace ZERLIN;

// ---- Finding a command in an IFO file --------------------------------------------------------

enum class Chain { FirstPlay, Menu, Title };
// Where a command sits in the chain's table: pre commands run before the chain plays, post
// commands after it, cell commands when a cell that refers to them ends.
enum class Block { Pre, Post, Cell };

// A program chain: the first-play PGC of VIDEO_TS.IFO, menu PGC `pgc` of language unit `unit`, or
// title PGC `pgc` of a title set.
struct ChainSite {
    std::string file; // "menus/VIDEO_TS/VTS_01_0.IFO"
    Chain chain;
    // Counts from 1 and is read for menus only; the other chains carry 0 here.
    int unit;
    // Counts from 1 within its own table. First play has a single chain found straight from the
    // header, so its sites carry 0.
    int pgc;
    Block block;
    // Lets a site be a map key. All five fields take part, so pre and post blocks of one chain
    // stay apart, while cases that name the same block share one entry.
    bool operator<(const ChainSite& o) const
    {
        return std::tie(file, chain, unit, pgc, block) < std::tie(o.file, o.chain, o.unit, o.pgc, o.block);
    }
};

// IFO numbers are stored high byte first: the bytes 0x08 0x30 give 0x0830. The at() calls throw
// when an offset lies past the end of the file, so a wrong table address ends the test instead of
// reading stray memory.
std::uint32_t U16(const Bytes& b, std::size_t at) { return (b.at(at) << 8) | b.at(at + 1); }
std::uint32_t U32(const Bytes& b, std::size_t at) { return (U16(b, at) << 16) | U16(b, at + 2); }

// Byte offset of entry `n` (from 1) of a PGC table (PGCIT or language unit) at `table`.
std::size_t PgcIn(const Bytes& ifo, std::size_t table, int n) { return table + U32(ifo, table + 8 + 8 * (n - 1) + 4); }

// Returns where the chain starts, in bytes from the start of the file. The header gives table
// positions in sectors of 2048 bytes, hence the multiplications, but the first-play address and
// the offsets inside the tables are already in bytes. Those inner offsets count from the start of
// their own table, so each lookup adds its base again.
std::size_t PgcOffset(const Bytes& ifo, const ChainSite& s)
{
    // The manager file and the title set files keep their menu table pointer at different header
    // offsets; the first 12 bytes tell them apart. Only the menu case uses the answer.
    const bool manager = std::string(ifo.begin(), ifo.begin() + 12) == "DVDVIDEO-VMG";
    switch (s.chain) {
    case Chain::FirstPlay: return U32(ifo, 0x84);                        // FP_PGC_SA, a byte offset
    case Chain::Title: return PgcIn(ifo, U32(ifo, 0xCC) * 2048u, s.pgc); // VTS_PGCIT_SA
    case Chain::Menu: {
        const std::size_t ut = U32(ifo, manager ? 0xC8 : 0xD0) * 2048u; // VMGM_ / VTSM_PGCI_UT_SA
        // Entries are eight bytes long after an eight-byte header, with the offset in their last
        // four. Unit 2 is therefore read at ut + 20, and the value found there counts from ut.
        const std::size_t unit = ut + U32(ifo, ut + 8 + 8 * (s.unit - 1) + 4);
        return PgcIn(ifo, unit, s.pgc);
    }
    }
    // No named Chain value gets here; the line gives the function a result after the switch.
    return 0;
}

// The commands of one block of a PGC command table (PGC_CMDT at PGC + 0xE4: pre, post and cell
// command counts, end address, then 8-byte commands in that order).
std::vector<std::string> BlockCommands(const ChainSite& s)
{
    const Bytes ifo = ReadFileBytes(FixturePath(s.file));
    const std::size_t pgc = PgcOffset(ifo, s);
    // The table offset stored at 0xE4 counts from the chain, not from the file.
    const std::size_t table = pgc + U16(ifo, pgc + 0xE4);
    const std::uint32_t pre = U16(ifo, table), post = U16(ifo, table + 2), cell = U16(ifo, table + 4);
    // The three blocks lie back to back, so a block starts after the sizes of those before it.
    // With 3 pre and 3 post commands, the first cell command has index 6 and lies at table + 8 +
    // 48.
    const std::uint32_t first = s.block == Block::Pre ? 0 : s.block == Block::Post ? pre : pre + post;
    const std::uint32_t count = s.block == Block::Pre ? pre : s.block == Block::Post ? post : cell;
    std::vector<std::string> words;
    // k counts inside the block, so words[0] is the command a Case calls index 1.
    for (std::uint32_t k = 0; k < count; ++k)
        words.push_back(Hex(&ifo.at(table + 8 + 8 * (first + k))));
    return words;
}

// ---- The statements, as command objects -----------------------------------------------------

using Encode = std::function<bool(CDVDCommand&)>;

// kind decides how source is read: with PARAM_VALUE it is the number itself, with PARAM_GPRM a
// register number. Set(SET_MOV, V, 1, 2) stands for g1 = 2, and the same call with R for g1 = g2.
Encode Set(S::SET op, P::Parameter kind, int reg, int source)
{
    // Captures by value because the function runs later, in the test loop, when the arguments of
    // this call are gone. The other builders do the same.
    return [=](CDVDCommand& c) {
        S set(op, kind, static_cast<unsigned char>(reg), static_cast<unsigned short>(source));
        return c.COMM_Set(set);
    };
}

// What number and sub mean depends on the option. In the cases below, JUMP_VTS_PTT takes title and
// chapter, JUMP_SS to a manager menu takes 0 and the menu's PGC, and JUMP_CALLSS takes the resume
// cell as number, as in "resume 2".
Encode Jump(J::JUMPOPTION option, int number, int sub, J::DOMAINID domain, J::MENUID menu)
{
    return [=](CDVDCommand& c) {
        J jump(option, static_cast<unsigned char>(number), static_cast<unsigned short>(sub), domain, menu);
        return c.COMM_Jump(jump);
    };
}
// For jumps that need a title number at most; exit passes 0. The source text "jump title 1"
// becomes JUMP_TT in the manager file but JUMP_VTS_TT inside a title set, where titles are counted
// within that set.
Encode JumpTitle(J::JUMPOPTION option, int title) { return Jump(option, title, 0, J::DOMAIN_FP, J::MENU_NONE); }

// Either subIns or target carries the destination. LINK_SUBINS goes with a named link and target
// 0; the numbered options go with LinkNoLink and a chain, chapter or cell number.
Encode Link(L::LINKOPTION option, L::LINKSubs subIns, int target)
{
    return [=](CDVDCommand& c) {
        L link(option, subIns, static_cast<unsigned short>(target), 0);
        return c.COMM_Link(link);
    };
}

// The option must fit the helper that built params: SETSYS_STN with Stn, SETSYS_HL_BTNN with
// HlBtnn. Source values are split up first: subtitle = 65 is 64, which turns display on, plus
// stream 1, and button = 1024 is button 1 shifted left by 10 bits.
Encode SetSystem(SS::SETSYSTEMOPTION option, SS::PARAMLIST params)
{
    return [=](CDVDCommand& c) {
        SS sys(option, params);
        return c.COMM_SetSystem(sys);
    };
}

// Goes through COMM_GoTo rather than CDVDCommand::NOP, so the goto encoder is what gets checked.
// These words appear where an if closes a block and its goto needs a command to land on.
Encode Nop()
{
    return [](CDVDCommand& c) {
        G go(G::GOTO_NOP, 0, 0);
        return c.COMM_GoTo(go);
    };
}

// if (g<reg> <op> <value>) goto <line>
Encode IfGoto(C::CMP op, P::Parameter kind, int reg, int operand, int line)
{
    // operand is a number or a register, as kind says. line counts from 1 within the same block,
    // so IfGoto(CMP_EQ, R, 1, 2, 13) goes to command 13 when g1 equals g2.
    return [=](CDVDCommand& c) {
        const C cmp(op, kind, static_cast<unsigned char>(reg), static_cast<unsigned short>(operand));
        const G go(G::GOTO_LINE, static_cast<unsigned char>(line), 0);
        CCompareGotoObj o(cmp, go);
        return c.COMM_CompareGoto(o);
    };
}

// if (g<reg> <op> <value>) link ...
Encode IfLink(C::CMP op, int reg, int value, L::LINKOPTION option, L::LINKSubs subIns, int target)
{
    // Test and link share one word, so the condition stays as written in the source instead of
    // being reversed to skip a jump. The right side is a plain number here, as PARAM_VALUE is
    // fixed.
    return [=](CDVDCommand& c) {
        C cmp(op, P::PARAM_VALUE, static_cast<unsigned char>(reg), static_cast<unsigned short>(value));
        L link(option, subIns, static_cast<unsigned short>(target), 0);
        CCompareLinkObj o(cmp, link);
        return c.COMM_CompareLink(o);
    };
}

struct Case {
    ChainSite chain;
    int index; // from 1
    // Shown only when a check fails; nothing parses it. Where one statement compiles to several
    // commands, the text after the colon is this command's share.
    const char* statement;
    Encode encode;
};

// Manager and first title set of the menus disc. A site's file also decides which header field
// leads to its menus.
const std::string MVMG = "menus/VIDEO_TS/VIDEO_TS.IFO";
const std::string MVTS = "menus/VIDEO_TS/VTS_01_0.IFO";

std::vector<Case> Cases()
{
    // PgcOffset ignores unit and pgc for first play, but they are still part of the map key.
    const ChainSite fp = {MVMG, Chain::FirstPlay, 0, 0, Block::Pre};
    const ChainSite vmgm1Pre = {MVMG, Chain::Menu, 1, 1, Block::Pre};
    const ChainSite vmgm1Post = {MVMG, Chain::Menu, 1, 1, Block::Post};
    const ChainSite vmgm2Pre = {MVMG, Chain::Menu, 1, 2, Block::Pre};
    const ChainSite vmgm2Post = {MVMG, Chain::Menu, 1, 2, Block::Post};
    const ChainSite root = {MVTS, Chain::Menu, 1, 1, Block::Pre};
    const ChainSite rootPost = {MVTS, Chain::Menu, 1, 1, Block::Post};
    // The menu that "jump menu entry ptt" reaches by linking to PGC 2.
    const ChainSite ptt = {MVTS, Chain::Menu, 1, 2, Block::Pre};
    const ChainSite pttPost = {MVTS, Chain::Menu, 1, 2, Block::Post};
    const ChainSite t1 = {MVTS, Chain::Title, 0, 1, Block::Pre};
    const ChainSite t1Post = {MVTS, Chain::Title, 0, 1, Block::Post};
    const ChainSite t2 = {MVTS, Chain::Title, 0, 2, Block::Pre};
    const ChainSite t2Post = {MVTS, Chain::Title, 0, 2, Block::Post};
    const ChainSite t2Cell = {MVTS, Chain::Title, 0, 2, Block::Cell};
    const ChainSite twoFp = {"twosets/VIDEO_TS/VIDEO_TS.IFO", Chain::FirstPlay, 0, 0, Block::Pre};
    const ChainSite twoFr = {"twosets/VIDEO_TS/VIDEO_TS.IFO", Chain::Menu, 1, 1, Block::Post};
    // Unit 2 makes the lookup go past the first language entry, which the other menu sites never
    // do.
    const ChainSite twoDe = {"twosets/VIDEO_TS/VIDEO_TS.IFO", Chain::Menu, 2, 1, Block::Post};
    const ChainSite twoT2 = {"twosets/VIDEO_TS/VTS_01_0.IFO", Chain::Title, 0, 2, Block::Post};
    const ChainSite twoVts2 = {"twosets/VIDEO_TS/VTS_02_0.IFO", Chain::Title, 0, 1, Block::Post};
    const ChainSite simpleFp = {"simple/VIDEO_TS/VIDEO_TS.IFO", Chain::FirstPlay, 0, 0, Block::Pre};

    // Short names for the source kind: a number, a general register or a system register. With
    // SPRM the source is the system register's number, so "g11 = audio" passes 1.
    const P::Parameter V = P::PARAM_VALUE, R = P::PARAM_GPRM, SPRM = P::PARAM_SPRM;
    // An expression compiles to a copy followed by steps on the target. With g2 = 7 and g3 = 20,
    // g11 = g2 + g3 * 2 runs as g11 = 20, then 40, then 47. An if around a jump is reversed to
    // skip it: "if (g1 == 0) jump title 2" becomes a goto on g1 != 0 to command 3, past the jump
    // in command 2. Indexes must match the position in the block, and each block named here must
    // be listed in full.
    return {
        {fp, 1, "g0 = 0", Set(S::SET_MOV, V, 0, 0)},
        {fp, 2, "g1 = 0", Set(S::SET_MOV, V, 1, 0)},
        {fp, 3, "g2 = 7", Set(S::SET_MOV, V, 2, 7)},
        {fp, 4, "jump vmgm menu 1", Jump(J::JUMP_SS, 0, 1, J::DOMAIN_VMGM_PGC, J::MENU_NONE)},

        {vmgm1Pre, 1, "g1 = g2 + 3: g1 = g2", Set(S::SET_MOV, R, 1, 2)},
        {vmgm1Pre, 2, "g1 = g2 + 3: g1 += 3", Set(S::SET_ADD, V, 1, 3)},
        {vmgm1Pre, 3, "g3 = g1", Set(S::SET_MOV, R, 3, 1)},
        {vmgm1Pre, 4, "g3 *= 2", Set(S::SET_MUL, V, 3, 2)},
        {vmgm1Pre, 5, "g4 = g3 - 1: g4 = g3", Set(S::SET_MOV, R, 4, 3)},
        {vmgm1Pre, 6, "g4 = g3 - 1: g4 -= 1", Set(S::SET_SUB, V, 4, 1)},
        {vmgm1Pre, 7, "g5 = g2 / 2: g5 = g2", Set(S::SET_MOV, R, 5, 2)},
        {vmgm1Pre, 8, "g5 = g2 / 2: g5 /= 2", Set(S::SET_DIV, V, 5, 2)},
        {vmgm1Pre, 9, "g6 = g2 % 3: g6 = g2", Set(S::SET_MOV, R, 6, 2)},
        {vmgm1Pre, 10, "g6 = g2 % 3: g6 %= 3", Set(S::SET_MOD, V, 6, 3)},
        {vmgm1Post, 1, "if (g1 == 0) jump title 2: if (g1 != 0) goto 3", IfGoto(C::CMP_NE, V, 1, 0, 3)},
        {vmgm1Post, 2, "jump title 2", JumpTitle(J::JUMP_TT, 2)},
        {vmgm1Post, 3, "if (g3 gt 10) ...: if (g3 <= 10) goto 5", IfGoto(C::CMP_LE, V, 3, 10, 5)},
        {vmgm1Post, 4, "jump titleset 1 menu", Jump(J::JUMP_SS, 1, 1, J::DOMAIN_VTSM, J::MENU_ROOT)},
        {vmgm1Post, 5, "if (g4 == 13) ...: if (g4 != 13) goto 7", IfGoto(C::CMP_NE, V, 4, 13, 7)},
        {vmgm1Post, 6, "jump titleset 1 menu entry root", Jump(J::JUMP_SS, 1, 1, J::DOMAIN_VTSM, J::MENU_ROOT)},
        {vmgm1Post, 7, "jump vmgm menu 2", Jump(J::JUMP_SS, 0, 2, J::DOMAIN_VMGM_PGC, J::MENU_NONE)},

        {vmgm2Pre, 1, "g7 = g2 & 6: g7 = g2", Set(S::SET_MOV, R, 7, 2)},
        {vmgm2Pre, 2, "g7 = g2 & 6: g7 &= 6", Set(S::SET_AND, V, 7, 6)},
        {vmgm2Pre, 3, "g8 = g2 | 8: g8 = g2", Set(S::SET_MOV, R, 8, 2)},
        {vmgm2Pre, 4, "g8 = g2 | 8: g8 |= 8", Set(S::SET_OR, V, 8, 8)},
        {vmgm2Pre, 5, "g9 = g2 ^ 1: g9 = g2", Set(S::SET_MOV, R, 9, 2)},
        {vmgm2Pre, 6, "g9 = g2 ^ 1: g9 ^= 1", Set(S::SET_XOR, V, 9, 1)},
        {vmgm2Pre, 7, "g10 = random(6)", Set(S::SET_RND, V, 10, 6)},
        {vmgm2Pre, 8, "g11 = g2 + g3 * 2: g11 = g3", Set(S::SET_MOV, R, 11, 3)},
        {vmgm2Pre, 9, "g11 = g2 + g3 * 2: g11 *= 2", Set(S::SET_MUL, V, 11, 2)},
        {vmgm2Pre, 10, "g11 = g2 + g3 * 2: g11 += g2", Set(S::SET_ADD, R, 11, 2)},
        {vmgm2Pre, 11, "if (g1 == g2 or ...): if (g1 == g2) goto 13", IfGoto(C::CMP_EQ, R, 1, 2, 13)},
        {vmgm2Pre, 12, "... or not (g3 ge 4)): if (g3 >= 4) goto 14", IfGoto(C::CMP_GE, V, 3, 4, 14)},
        {vmgm2Pre, 13, "g12 = 9", Set(S::SET_MOV, V, 12, 9)},
        {vmgm2Pre, 14, "end of the if: nop", Nop()},
        {vmgm2Post, 1, "if (g7 != 6 and ...): if (g7 == 6) goto 4", IfGoto(C::CMP_EQ, V, 7, 6, 4)},
        {vmgm2Post, 2, "... and g8 ge 8): if (g8 < 8) goto 4", IfGoto(C::CMP_LT, V, 8, 8, 4)},
        {vmgm2Post, 3, "jump vmgm menu 1", Jump(J::JUMP_SS, 0, 1, J::DOMAIN_VMGM_PGC, J::MENU_NONE)},
        {vmgm2Post, 4, "else jump title 1", JumpTitle(J::JUMP_TT, 1)},

        {root, 1, "audio = 1; subtitle = 64", SetSystem(SS::SETSYS_STN, Stn(1, 1, 1, 1, 1, 0, 0, 0))},
        {root, 2, "button = 1024", SetSystem(SS::SETSYS_HL_BTNN, HlBtnn(1, 1))},
        {root, 3, "angle = 1", SetSystem(SS::SETSYS_STN, Stn(1, 0, 0, 0, 0, 0, 1, 1))},
        {root, 4, "subtitle = g4", SetSystem(SS::SETSYS_STN, Stn(0, 0, 0, 1, 0, 4, 0, 0))},
        {rootPost, 1, "if (g5 == 3) resume", IfLink(C::CMP_EQ, 5, 3, L::LINK_SUBINS, L::LinkRSM, 0)},
        {rootPost, 2, "if (g4 lt 5) jump cell 1", IfLink(C::CMP_LT, 4, 5, L::LINK_CN, L::LinkNoLink, 1)},
        {rootPost, 3, "if (g3 == 2) jump menu entry ptt", IfLink(C::CMP_EQ, 3, 2, L::LINK_PGCN, L::LinkNoLink, 2)},
        {rootPost, 4, "if (g3 == 3) ...: if (g3 != 3) goto 6", IfGoto(C::CMP_NE, V, 3, 3, 6)},
        {rootPost, 5, "jump title 1 chapter 2", Jump(J::JUMP_VTS_PTT, 1, 2, J::DOMAIN_FP, J::MENU_NONE)},
        {rootPost, 6, "if (g2 != 7) ...: if (g2 == 7) goto 8", IfGoto(C::CMP_EQ, V, 2, 7, 8)},
        {rootPost, 7, "jump vmgm menu", Jump(J::JUMP_SS, 0, 0, J::DOMAIN_VMGM, J::MENU_TITLE)},
        {rootPost, 8, "jump title 1", JumpTitle(J::JUMP_VTS_TT, 1)},

        {ptt, 1, "g11 = audio", Set(S::SET_MOV, SPRM, 11, 1)},
        {ptt, 2, "g12 = s7", Set(S::SET_MOV, SPRM, 12, 7)},
        {pttPost, 1, "if (g6 == 1) {...}: if (g6 != 1) goto 4", IfGoto(C::CMP_NE, V, 6, 1, 4)},
        {pttPost, 2, "audio = 0; subtitle = 65", SetSystem(SS::SETSYS_STN, Stn(1, 1, 0, 1, 1, 1, 0, 0))},
        {pttPost, 3, "jump title 2", JumpTitle(J::JUMP_VTS_TT, 2)},
        {pttPost, 4, "jump menu 1", Link(L::LINK_PGCN, L::LinkNoLink, 1)},

        {t1, 1, "g0 += 1", Set(S::SET_ADD, V, 0, 1)},
        {t1, 2, "g1 -= 2", Set(S::SET_SUB, V, 1, 2)},
        {t1Post, 1, "if (g9 == 4) jump prev program", IfLink(C::CMP_EQ, 9, 4, L::LINK_SUBINS, L::LinkPrevPG, 0)},
        {t1Post, 2, "if (g9 == 5) jump next cell", IfLink(C::CMP_EQ, 9, 5, L::LINK_SUBINS, L::LinkNextC, 0)},
        {t1Post, 3, "if (g10 gt 3) jump chapter 3", IfLink(C::CMP_GT, 10, 3, L::LINK_PTTN, L::LinkNoLink, 3)},
        {t1Post, 4, "call vmgm menu entry title", Jump(J::JUMP_CALLSS, 1, 0, J::DOMAIN_VMGM, J::MENU_TITLE)},

        {t2, 1, "if (g0 >= 2) ...: if (g0 < 2) goto 3", IfGoto(C::CMP_LT, V, 0, 2, 3)},
        {t2, 2, "jump title 1 chapter 2", Jump(J::JUMP_VTS_PTT, 1, 2, J::DOMAIN_FP, J::MENU_NONE)},
        {t2, 3, "end of the if: nop", Nop()},
        {t2Post, 1, "if (g12 == 99) ...: if (g12 != 99) goto 3", IfGoto(C::CMP_NE, V, 12, 99, 3)},
        {t2Post, 2, "exit", JumpTitle(J::JUMP_EXIT, 0)},
        {t2Post, 3, "call menu entry root resume 2", Jump(J::JUMP_CALLSS, 2, 0, J::DOMAIN_VTSM, J::MENU_ROOT)},
        {t2Cell, 1, "g2 = 1", Set(S::SET_MOV, V, 2, 1)},
        {t2Cell, 2, "g2 += g1", Set(S::SET_ADD, R, 2, 1)},
        {t2Cell, 3, "if (g1 == 99) jump chapter 1", IfLink(C::CMP_EQ, 1, 99, L::LINK_PTTN, L::LinkNoLink, 1)},

        {twoFp, 1, "g0 = 1", Set(S::SET_MOV, V, 0, 1)},
        {twoFp, 2, "jump title 1", JumpTitle(J::JUMP_TT, 1)},
        {twoFr, 1, "if (g0 == 2) ...: if (g0 != 2) goto 3", IfGoto(C::CMP_NE, V, 0, 2, 3)},
        {twoFr, 2, "jump title 3", JumpTitle(J::JUMP_TT, 3)},
        {twoFr, 3, "jump title 1", JumpTitle(J::JUMP_TT, 1)},
        {twoDe, 1, "jump title 3 (second language unit)", JumpTitle(J::JUMP_TT, 3)},
        {twoT2, 1, "if (g0 == 1) {...}: if (g0 != 1) goto 4", IfGoto(C::CMP_NE, V, 0, 1, 4)},
        {twoT2, 2, "g0 = 2", Set(S::SET_MOV, V, 0, 2)},
        {twoT2, 3, "jump title 1", JumpTitle(J::JUMP_VTS_TT, 1)},
        {twoT2, 4, "call vmgm menu entry title", Jump(J::JUMP_CALLSS, 1, 0, J::DOMAIN_VMGM, J::MENU_TITLE)},
        {twoVts2, 1, "exit (added by dvdauthor)", JumpTitle(J::JUMP_EXIT, 0)},
        {simpleFp, 1, "jump title 1 (dvdauthor's default)", JumpTitle(J::JUMP_TT, 1)},
    };
}

TEST(DvdauthorCommands, CommandObjectsEncodeTheCompiledWords)
{
    // Keeps the words of a block after its first use, so the file is read once per block rather
    // than once per case.
    std::map<ChainSite, std::vector<std::string>> blocks;
    std::map<ChainSite, int> covered;
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.chain.file + " command " + std::to_string(c.index) + ": " + c.statement);
        // Asks count first because operator[] would insert an empty list for a new site.
        if (!blocks.count(c.chain))
            blocks[c.chain] = BlockCommands(c.chain);
        const std::vector<std::string>& words = blocks[c.chain];
        // Ends the test rather than just recording a failure, since the lookup below would
        // otherwise read past the list.
        ASSERT_LE(c.index, static_cast<int>(words.size()));
        // Counts cases, not distinct indexes, so the total proves full coverage only while no
        // index is listed twice for a block.
        ++covered[c.chain];

        // Starts from a word with eight different nonzero bytes, so a byte the encoder fails to
        // write shows up in the comparison.
        CDVDCommand command(static_cast<std::int64_t>(0x0102030405060708));
        EXPECT_TRUE(c.encode(command));
        EXPECT_EQ(Hex(command.GetCommand()), words[static_cast<std::size_t>(c.index - 1)]);
        // Compares the encoded word with what AssembledFromItsText makes of it; the word from the
        // disc plays no part in this check.
        EXPECT_EQ(AssembledFromItsText(command.GetCommand()), Hex(command.GetCommand()));
    }
    // Every command of each block named above is checked, none skipped.
    for (const auto& block : blocks) {
        SCOPED_TRACE(block.first.file);
        // The bounds check above catches an index beyond the block; this catches the opposite, a
        // block holding more commands than there are cases for it.
        EXPECT_EQ(covered[block.first], static_cast<int>(block.second.size()));
    }
}

} // namespace
