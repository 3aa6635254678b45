// The table of where each navigation instruction may stand: in which domains of a disc and at
// which places of a chain or a button, and the check of a word against it.
#include <cstddef>
#include <string>

#include "command/command_text.h"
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

// One instruction and where it may stand. The instruction is its group and code as the table of
// instruction names has them, with the sub-instruction of a LINK_SUBINS link or the domain of
// JumpSS and CallSS in detail (NO_DETAIL for the others); every register set is one instruction.
struct tag_RULE {
    CMD_GROUP group;
    std::int32_t code;
    std::int32_t detail;
    unsigned domains;
    unsigned places;
};

const std::int32_t NO_DETAIL = -1;
using G = CGotoObj;
using J = CJumpObj;
using L = CLinkObj;
using S = CSetSystemObj;

// The DVD-Video rules. The titles are not system space: they leave for it only by CallSS (which
// RSM returns from, in a menu), and reach other titles only through it, so JumpTT and JumpSS belong
// to system space and CallSS to the titles. JumpVTS_TT and JumpVTS_PTT stay within a title set; the
// first-play domain has no other chain to link to and no title to resume; LinkPTTN names a chapter
// of the current title. A goto needs a list of commands to go to, which cell commands and buttons,
// one command each, do not have. Before the pre-commands end no cell plays yet and the program is
// the first: there is no cell to restart (LinkTopC) and none or no program before it (LinkPrevC,
// LinkPrevPG); players stop on them.
const tag_RULE RULES[] = {
    {CMD_SPECIAL, G::GOTO_NOP, NO_DETAIL, ANY_DOMAIN, ANY_PLACE},
    {CMD_SPECIAL, G::GOTO_LINE, NO_DETAIL, ANY_DOMAIN, PRE | POST},
    {CMD_SPECIAL, G::GOTO_BREAK, NO_DETAIL, ANY_DOMAIN, ANY_PLACE},
    {CMD_SPECIAL, G::GOTO_SETTMPPML, NO_DETAIL, ANY_DOMAIN, PRE | POST},
    {CMD_JUMP, J::JUMP_EXIT, NO_DETAIL, ANY_DOMAIN, ANY_PLACE},
    {CMD_JUMP, J::JUMP_TT, NO_DETAIL, FP | VMGM, ANY_PLACE},
    {CMD_JUMP, J::JUMP_VTS_TT, NO_DETAIL, VTSM | TT, ANY_PLACE},
    {CMD_JUMP, J::JUMP_VTS_PTT, NO_DETAIL, VTSM | TT, ANY_PLACE},
    {CMD_JUMP, J::JUMP_SS, J::DOMAIN_FP, VMGM | VTSM, ANY_PLACE},
    {CMD_JUMP, J::JUMP_SS, J::DOMAIN_VMGM, SYSTEM_SPACE, ANY_PLACE},
    {CMD_JUMP, J::JUMP_SS, J::DOMAIN_VTSM, SYSTEM_SPACE, ANY_PLACE},
    {CMD_JUMP, J::JUMP_SS, J::DOMAIN_VMGM_PGC, SYSTEM_SPACE, ANY_PLACE},
    {CMD_JUMP, J::JUMP_CALLSS, J::DOMAIN_FP, TT, ANY_PLACE},
    {CMD_JUMP, J::JUMP_CALLSS, J::DOMAIN_VMGM, TT, ANY_PLACE},
    {CMD_JUMP, J::JUMP_CALLSS, J::DOMAIN_VTSM, TT, ANY_PLACE},
    {CMD_JUMP, J::JUMP_CALLSS, J::DOMAIN_VMGM_PGC, TT, ANY_PLACE},
    {CMD_LINK, L::LINK_SUBINS, L::LinkNoLink, ANY_DOMAIN, ANY_PLACE},
    {CMD_LINK, L::LINK_SUBINS, L::LinkTopC, ANY_DOMAIN, POST | CELL | BUTTON},
    {CMD_LINK, L::LINK_SUBINS, L::LinkNextC, ANY_DOMAIN, ANY_PLACE},
    {CMD_LINK, L::LINK_SUBINS, L::LinkPrevC, ANY_DOMAIN, POST | CELL | BUTTON},
    {CMD_LINK, L::LINK_SUBINS, L::LinkTopPG, ANY_DOMAIN, ANY_PLACE},
    {CMD_LINK, L::LINK_SUBINS, L::LinkNextPG, ANY_DOMAIN, ANY_PLACE},
    {CMD_LINK, L::LINK_SUBINS, L::LinkPrevPG, ANY_DOMAIN, POST | CELL | BUTTON},
    {CMD_LINK, L::LINK_SUBINS, L::LinkTopPGC, ANY_DOMAIN, ANY_PLACE},
    {CMD_LINK, L::LINK_SUBINS, L::LinkNextPGC, VMGM | VTSM | TT, ANY_PLACE},
    {CMD_LINK, L::LINK_SUBINS, L::LinkPrevPGC, VMGM | VTSM | TT, ANY_PLACE},
    {CMD_LINK, L::LINK_SUBINS, L::LinkGoUpPGC, VMGM | VTSM | TT, ANY_PLACE},
    {CMD_LINK, L::LINK_SUBINS, L::LinkTailPGC, ANY_DOMAIN, ANY_PLACE},
    {CMD_LINK, L::LINK_SUBINS, L::LinkRSM, VMGM | VTSM, ANY_PLACE},
    {CMD_LINK, L::LINK_PGCN, NO_DETAIL, VMGM | VTSM | TT, ANY_PLACE},
    {CMD_LINK, L::LINK_PTTN, NO_DETAIL, TT, ANY_PLACE},
    {CMD_LINK, L::LINK_PGN, NO_DETAIL, ANY_DOMAIN, ANY_PLACE},
    {CMD_LINK, L::LINK_CN, NO_DETAIL, ANY_DOMAIN, ANY_PLACE},
    {CMD_SET_SYSTEM, S::SETSYS_STN, NO_DETAIL, ANY_DOMAIN, ANY_PLACE},
    {CMD_SET_SYSTEM, S::SETSYS_NVTMR, NO_DETAIL, ANY_DOMAIN, ANY_PLACE},
    {CMD_SET_SYSTEM, S::SETSYS_GPRMMD, NO_DETAIL, ANY_DOMAIN, ANY_PLACE},
    {CMD_SET_SYSTEM, S::SETSYS_AMXMD, NO_DETAIL, ANY_DOMAIN, ANY_PLACE},
    {CMD_SET_SYSTEM, S::SETSYS_HL_BTNN, NO_DETAIL, ANY_DOMAIN, ANY_PLACE},
    {CMD_SET, CSetObj::SET_NONE, NO_DETAIL, ANY_DOMAIN, ANY_PLACE},
};

// The instruction as the messages name it: "JumpTT", "JumpSS VMGM", "LinkTopC", "a register set".
std::string RuleName(const tag_RULE& rule)
{
    if (rule.group == CMD_SET)
        return "a register set";
    if (rule.group == CMD_LINK && rule.code == L::LINK_SUBINS)
        return LinkSubName(rule.detail);
    const std::string name = InstructionName(rule.group, rule.code);
    return rule.detail == NO_DETAIL ? name : name + " " + SystemSpaceName(rule.detail);
}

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

// The rule of one part of a description, null when the part is no instruction.
const tag_RULE* Rule(CMD_GROUP group, std::int32_t code, std::int32_t detail)
{
    for (const tag_RULE& rule : RULES) {
        if (rule.group == group && rule.code == code && rule.detail == detail)
            return &rule;
    }
    return nullptr;
}

const tag_RULE* LinkRule(const tag_CMD_LINK& link)
{
    return Rule(CMD_LINK, link.Option, link.Option == L::LINK_SUBINS ? link.SubIns : NO_DETAIL);
}

const tag_RULE* JumpRule(const tag_CMD_JUMP& jump)
{
    const bool systemSpace = jump.Option == J::JUMP_SS || jump.Option == J::JUMP_CALLSS;
    return Rule(CMD_JUMP, jump.Option, systemSpace ? jump.Domain : NO_DETAIL);
}

// The rules of a description: at most a first part and a link. False when a part is no
// instruction.
bool Rules(const tag_CMD_DESCRIPTION& d, const tag_RULE* (&out)[2], int& count)
{
    count = 0;
    const tag_RULE* first = nullptr;
    bool link = false;
    switch (d.Group) {
    case CMD_SPECIAL: first = Rule(CMD_SPECIAL, d.Special.Option, NO_DETAIL); break;
    case CMD_LINK: first = LinkRule(d.Link); break;
    case CMD_JUMP: first = JumpRule(d.Jump); break;
    case CMD_SET_SYSTEM:
        first = Rule(CMD_SET_SYSTEM, d.SetSystem.Option, NO_DETAIL);
        link = true;
        break;
    case CMD_SET:
    case CMD_SET_COMPARE_LINK:
    case CMD_COMPARE_SET_LINK:
    case CMD_COMPARE_SET_THEN_LINK:
        first = Rule(CMD_SET, CSetObj::SET_NONE, NO_DETAIL);
        link = true;
        break;
    case CMD_RESERVED: break;
    }
    if (first == nullptr)
        return false;
    out[count++] = first;
    // In the combined forms a link option of 0 means the word holds no link.
    if (link && d.Link.Option != 0) {
        const tag_RULE* second = LinkRule(d.Link);
        if (second == nullptr)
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
    const tag_RULE* rules[2];
    int count = 0;
    if (!Rules(description, rules, count))
        return Refuse(reason, "the word names no instruction");
    for (int i = 0; i < count; ++i) {
        const tag_RULE& rule = *rules[i];
        if (!(rule.domains & (1u << domain)))
            return Refuse(reason, RuleName(rule) + " is not allowed in " + DOMAIN_ONE[domain] + " (only in " +
                                      List(rule.domains, DOMAIN_MANY) + ")");
        if (!(rule.places & (1u << place)))
            return Refuse(reason, RuleName(rule) + " is not allowed in " + PLACE_ONE[place] + " (only in " +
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
