// The table of where each navigation instruction may stand: in which domains of a disc and at
// which places of a chain or a button, and the check of a word against it.
#include <cstddef>
#include <string>

#include "zerlin/command_rules.h"

namespace ZERLIN {

namespace {

// Masks of the domains and places a rule allows, one bit per NAV_DOMAIN and CMD_PLACE.
const unsigned FP = 1u << FP_DOM;
const unsigned VMGM = 1u << VMGM_DOM;
const unsigned VTSM = 1u << VTSM_DOM;
const unsigned TT = 1u << TT_DOM;
const unsigned ANY_DOMAIN = FP | VMGM | VTSM | TT;
const unsigned SYSTEM_SPACE = FP | VMGM | VTSM; // every domain but the titles
const unsigned PRE = 1u << PLACE_PRE;
const unsigned POST = 1u << PLACE_POST;
const unsigned CELL = 1u << PLACE_CELL;
const unsigned BUTTON = 1u << PLACE_BUTTON;
const unsigned ANY_PLACE = PRE | POST | CELL | BUTTON;

// One instruction: its name and where it may stand.
struct tag_RULE {
    const char* name;
    unsigned domains;
    unsigned places;
};

// The instructions a word can hold, each the index of its rule.
enum INSTRUCTION : int {
    INS_NOP,
    INS_GOTO,
    INS_BREAK,
    INS_SETTMPPML,
    INS_EXIT,
    INS_JUMPTT,
    INS_JUMPVTS_TT,
    INS_JUMPVTS_PTT,
    INS_JUMPSS_FP,
    INS_JUMPSS_VMGM,
    INS_JUMPSS_VTSM,
    INS_JUMPSS_VMGM_PGC,
    INS_CALLSS_FP,
    INS_CALLSS_VMGM,
    INS_CALLSS_VTSM,
    INS_CALLSS_VMGM_PGC,
    INS_LINKNOLINK,
    INS_LINKTOPC,
    INS_LINKNEXTC,
    INS_LINKPREVC,
    INS_LINKTOPPG,
    INS_LINKNEXTPG,
    INS_LINKPREVPG,
    INS_LINKTOPPGC,
    INS_LINKNEXTPGC,
    INS_LINKPREVPGC,
    INS_LINKGOUPPGC,
    INS_LINKTAILPGC,
    INS_RSM,
    INS_LINKPGCN,
    INS_LINKPTTN,
    INS_LINKPGN,
    INS_LINKCN,
    INS_SETSTN,
    INS_SETNVTMR,
    INS_SETGPRMMD,
    INS_SETAMXMD,
    INS_SETHL_BTNN,
    INS_SET,
    INS_COUNT,
    INS_NONE = -1,
};

// The DVD-Video rules, in the order of INSTRUCTION. The titles are not system space: they leave
// for it only by CallSS (which RSM returns from, in a menu), and reach other titles only through
// it, so JumpTT and JumpSS belong to system space and CallSS to the titles. JumpVTS_TT and
// JumpVTS_PTT stay within a title set; the first-play domain has no other chain to link to and no
// title to resume; LinkPTTN names a chapter of the current title. A goto needs a list of commands
// to go to, which cell commands and buttons, one command each, do not have. Before the
// pre-commands end no cell plays yet and the program is the first: there is no cell to restart
// (LinkTopC) and none or no program before it (LinkPrevC, LinkPrevPG); players stop on them.
const tag_RULE RULES[INS_COUNT] = {
    {"NOP", ANY_DOMAIN, ANY_PLACE},
    {"Goto", ANY_DOMAIN, PRE | POST},
    {"Break", ANY_DOMAIN, ANY_PLACE},
    {"SetTmpPML", ANY_DOMAIN, PRE | POST},
    {"Exit", ANY_DOMAIN, ANY_PLACE},
    {"JumpTT", FP | VMGM, ANY_PLACE},
    {"JumpVTS_TT", VTSM | TT, ANY_PLACE},
    {"JumpVTS_PTT", VTSM | TT, ANY_PLACE},
    {"JumpSS FP", VMGM | VTSM, ANY_PLACE},
    {"JumpSS VMGM", SYSTEM_SPACE, ANY_PLACE},
    {"JumpSS VTSM", SYSTEM_SPACE, ANY_PLACE},
    {"JumpSS VMGM PGC", SYSTEM_SPACE, ANY_PLACE},
    {"CallSS FP", TT, ANY_PLACE},
    {"CallSS VMGM", TT, ANY_PLACE},
    {"CallSS VTSM", TT, ANY_PLACE},
    {"CallSS VMGM PGC", TT, ANY_PLACE},
    {"LinkNoLink", ANY_DOMAIN, ANY_PLACE},
    {"LinkTopC", ANY_DOMAIN, POST | CELL | BUTTON},
    {"LinkNextC", ANY_DOMAIN, ANY_PLACE},
    {"LinkPrevC", ANY_DOMAIN, POST | CELL | BUTTON},
    {"LinkTopPG", ANY_DOMAIN, ANY_PLACE},
    {"LinkNextPG", ANY_DOMAIN, ANY_PLACE},
    {"LinkPrevPG", ANY_DOMAIN, POST | CELL | BUTTON},
    {"LinkTopPGC", ANY_DOMAIN, ANY_PLACE},
    {"LinkNextPGC", VMGM | VTSM | TT, ANY_PLACE},
    {"LinkPrevPGC", VMGM | VTSM | TT, ANY_PLACE},
    {"LinkGoUpPGC", VMGM | VTSM | TT, ANY_PLACE},
    {"LinkTailPGC", ANY_DOMAIN, ANY_PLACE},
    {"RSM", VMGM | VTSM, ANY_PLACE},
    {"LinkPGCN", VMGM | VTSM | TT, ANY_PLACE},
    {"LinkPTTN", TT, ANY_PLACE},
    {"LinkPGN", ANY_DOMAIN, ANY_PLACE},
    {"LinkCN", ANY_DOMAIN, ANY_PLACE},
    {"SetSTN", ANY_DOMAIN, ANY_PLACE},
    {"SetNVTMR", ANY_DOMAIN, ANY_PLACE},
    {"SetGPRMMD", ANY_DOMAIN, ANY_PLACE},
    {"SetAMXMD", ANY_DOMAIN, ANY_PLACE},
    {"SetHL_BTNN", ANY_DOMAIN, ANY_PLACE},
    {"a register set", ANY_DOMAIN, ANY_PLACE},
};

// Indexed by NAV_DOMAIN and CMD_PLACE: the one where a command stands, and the many it may stand in.
const char* const DOMAIN_ONE[] = {"the first-play chain", "a video manager menu", "a title set menu", "a title's chain"};
const char* const DOMAIN_MANY[] = {"the first-play chain", "video manager menus", "title set menus", "titles"};
const char* const PLACE_ONE[] = {"a pre-command", "a post-command", "a cell command", "a button command"};
const char* const PLACE_MANY[] = {"pre-commands", "post-commands", "cell commands", "buttons"};

// "a", "a and b", "a, b and c" of the names whose bit is set in mask.
std::string List(unsigned mask, const char* const* names)
{
    std::string text;
    int left = 0;
    for (unsigned m = mask; m; m &= m - 1)
        ++left;
    for (unsigned bit = 0; bit < 4; ++bit) {
        if (!(mask & (1u << bit)))
            continue;
        text += names[bit];
        --left;
        text += left > 1 ? ", " : left == 1 ? " and " : "";
    }
    return text;
}

INSTRUCTION SpecialInstruction(CGotoObj::GOTOOPTION option)
{
    switch (option) {
    case CGotoObj::GOTO_NOP: return INS_NOP;
    case CGotoObj::GOTO_LINE: return INS_GOTO;
    case CGotoObj::GOTO_BREAK: return INS_BREAK;
    case CGotoObj::GOTO_SETTMPPML: return INS_SETTMPPML;
    }
    return INS_NONE;
}

INSTRUCTION LinkInstruction(const tag_CMD_LINK& link)
{
    switch (link.Option) {
    case CLinkObj::LINK_PGCN: return INS_LINKPGCN;
    case CLinkObj::LINK_PTTN: return INS_LINKPTTN;
    case CLinkObj::LINK_PGN: return INS_LINKPGN;
    case CLinkObj::LINK_CN: return INS_LINKCN;
    case CLinkObj::LINK_SUBINS: break;
    default: return INS_NONE;
    }
    switch (link.SubIns) {
    case CLinkObj::LinkNoLink: return INS_LINKNOLINK;
    case CLinkObj::LinkTopC: return INS_LINKTOPC;
    case CLinkObj::LinkNextC: return INS_LINKNEXTC;
    case CLinkObj::LinkPrevC: return INS_LINKPREVC;
    case CLinkObj::LinkTopPG: return INS_LINKTOPPG;
    case CLinkObj::LinkNextPG: return INS_LINKNEXTPG;
    case CLinkObj::LinkPrevPG: return INS_LINKPREVPG;
    case CLinkObj::LinkTopPGC: return INS_LINKTOPPGC;
    case CLinkObj::LinkNextPGC: return INS_LINKNEXTPGC;
    case CLinkObj::LinkPrevPGC: return INS_LINKPREVPGC;
    case CLinkObj::LinkGoUpPGC: return INS_LINKGOUPPGC;
    case CLinkObj::LinkTailPGC: return INS_LINKTAILPGC;
    case CLinkObj::LinkRSM: return INS_RSM;
    }
    return INS_NONE;
}

// The JumpSS or CallSS instruction of a system-space domain, from the first of its four rules.
INSTRUCTION SystemSpaceInstruction(INSTRUCTION first, CJumpObj::DOMAINID domain)
{
    switch (domain) {
    case CJumpObj::DOMAIN_FP: return first;
    case CJumpObj::DOMAIN_VMGM: return INSTRUCTION(first + 1);
    case CJumpObj::DOMAIN_VTSM: return INSTRUCTION(first + 2);
    case CJumpObj::DOMAIN_VMGM_PGC: return INSTRUCTION(first + 3);
    }
    return INS_NONE;
}

INSTRUCTION JumpInstruction(const tag_CMD_JUMP& jump)
{
    switch (jump.Option) {
    case CJumpObj::JUMP_EXIT: return INS_EXIT;
    case CJumpObj::JUMP_TT: return INS_JUMPTT;
    case CJumpObj::JUMP_VTS_TT: return INS_JUMPVTS_TT;
    case CJumpObj::JUMP_VTS_PTT: return INS_JUMPVTS_PTT;
    case CJumpObj::JUMP_SS: return SystemSpaceInstruction(INS_JUMPSS_FP, jump.Domain);
    case CJumpObj::JUMP_CALLSS: return SystemSpaceInstruction(INS_CALLSS_FP, jump.Domain);
    }
    return INS_NONE;
}

INSTRUCTION SetSystemInstruction(CSetSystemObj::SETSYSTEMOPTION option)
{
    switch (option) {
    case CSetSystemObj::SETSYS_STN: return INS_SETSTN;
    case CSetSystemObj::SETSYS_NVTMR: return INS_SETNVTMR;
    case CSetSystemObj::SETSYS_GPRMMD: return INS_SETGPRMMD;
    case CSetSystemObj::SETSYS_AMXMD: return INS_SETAMXMD;
    case CSetSystemObj::SETSYS_HL_BTNN: return INS_SETHL_BTNN;
    }
    return INS_NONE;
}

// The instructions of a description: at most a first part and a link. False when a part is no
// instruction.
bool Instructions(const tag_CMD_DESCRIPTION& d, INSTRUCTION (&out)[2], int& count)
{
    count = 0;
    INSTRUCTION first = INS_NONE;
    bool link = false;
    switch (d.Group) {
    case CMD_SPECIAL: first = SpecialInstruction(d.Special.Option); break;
    case CMD_LINK: first = LinkInstruction(d.Link); break;
    case CMD_JUMP: first = JumpInstruction(d.Jump); break;
    case CMD_SET_SYSTEM:
        first = SetSystemInstruction(d.SetSystem.Option);
        link = true;
        break;
    case CMD_SET:
    case CMD_SET_COMPARE_LINK:
    case CMD_COMPARE_SET_LINK:
    case CMD_COMPARE_SET_THEN_LINK:
        first = INS_SET;
        link = true;
        break;
    case CMD_RESERVED: break;
    }
    if (first == INS_NONE)
        return false;
    out[count++] = first;
    // In the combined forms a link option of 0 means the word holds no link.
    if (link && d.Link.Option != 0) {
        const INSTRUCTION second = LinkInstruction(d.Link);
        if (second == INS_NONE)
            return false;
        out[count++] = second;
    }
    return true;
}

bool Refuse(std::string* reason, const std::string& why)
{
    if (reason)
        *reason = why;
    return false;
}

} // namespace

bool IsCommandAllowed(NAV_DOMAIN domain, CMD_PLACE place, const tag_CMD_DESCRIPTION& description, std::string* reason)
{
    if (unsigned(domain) > TT_DOM || unsigned(place) > PLACE_BUTTON)
        return Refuse(reason, "no such domain or place");
    INSTRUCTION instructions[2];
    int count = 0;
    if (!Instructions(description, instructions, count))
        return Refuse(reason, "the word names no instruction");
    for (int i = 0; i < count; ++i) {
        const tag_RULE& rule = RULES[instructions[i]];
        if (!(rule.domains & (1u << domain)))
            return Refuse(reason, std::string(rule.name) + " is not allowed in " + DOMAIN_ONE[domain] + " (only in " +
                                      List(rule.domains, DOMAIN_MANY) + ")");
        if (!(rule.places & (1u << place)))
            return Refuse(reason, std::string(rule.name) + " is not allowed in " + PLACE_ONE[place] + " (only in " +
                                      List(rule.places, PLACE_MANY) + ")");
    }
    return true;
}

bool IsCommandAllowed(NAV_DOMAIN domain, CMD_PLACE place, const tag_NV_CMD& command, std::string* reason)
{
    tag_CMD_DESCRIPTION description;
    DecodeCommand(command, description);
    return IsCommandAllowed(domain, place, description, reason);
}

} // namespace ZERLIN
