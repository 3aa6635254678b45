// CLinkObj: links within a domain and link sub-instructions, their range rules and their encoding.
#include "command/command_forms.h"
#include "zerlin/command.h"

namespace ZERLIN {

CLinkObj::CLinkObj(LINKOPTION option, LINKSubs subIns, unsigned short target, unsigned char button)
    : m_Option(option), m_SubIns(subIns), m_Target(target), m_Button(button)
{
}

CLinkObj::CLinkObj(const CLinkObj& other) = default;
CLinkObj& CLinkObj::operator=(const CLinkObj& other) = default;
CLinkObj::~CLinkObj() {}

// A menu has at most 36 buttons; a PGC link carries no button. Link codes 2, 3 and above 7 and
// the undefined sub-instruction codes are reserved; code 0 has no encoding at all, so its
// SetCommand fails.
bool CLinkObj::IsValid() const
{
    // The button is not checked for a PGC link because it is never written: the target's high bits
    // take its place in byte 6.
    if (m_Option != LINK_PGCN && m_Button > 36)
        return false;
    switch (static_cast<std::int32_t>(m_Option)) {
    case 0: return true;
    case LINK_SUBINS: return IsLinkSubInstruction();
    case LINK_PGCN: return m_Target <= 32767;
    case LINK_PTTN:
    case LINK_PGN: return m_Target <= 99;
    case LINK_CN: return m_Target <= 255;
    default: return false;
    }
}

bool CLinkObj::IsLinkSubInstruction() const
{
    switch (m_SubIns) {
    case LinkNoLink:
    case LinkTopC:
    case LinkNextC:
    case LinkPrevC:
    case LinkTopPG:
    case LinkNextPG:
    case LinkPrevPG:
    case LinkTopPGC:
    case LinkNextPGC:
    case LinkPrevPGC:
    case LinkGoUpPGC:
    case LinkTailPGC:
    case LinkRSM: return m_Option == LINK_SUBINS;
    default: return false;
    }
}

bool CLinkObj::SetCommand(tag_NV_CMD* command) const
{
    if (!SetCommandOne(command))
        return false;
    PutField(command, INSTRUCTION, static_cast<std::uint32_t>(m_Option));
    SetCommandType(command, 1);
    return true;
}

// The part-of-title, program and cell numbers all go to the widest of their target fields, so
// that a number too large for its own field reads as a reserved word, never as a smaller number.
bool CLinkObj::SetCommandOne(tag_NV_CMD* command) const
{
    switch (static_cast<std::int32_t>(m_Option)) {
    case 0: return false; // no link instruction has code 0
    case LINK_SUBINS:
        PutField(command, LINK_BUTTON, m_Button);
        PutField(command, LINK_SUB_INSTRUCTION, static_cast<std::uint32_t>(m_SubIns));
        return true;
    case LINK_PGCN: PutField(command, LINK_PGCN_TARGET, m_Target); return true;
    case LINK_PTTN:
    case LINK_PGN:
    case LINK_CN:
        PutField(command, LINK_PTTN_TARGET, m_Target);
        PutField(command, LINK_BUTTON, m_Button);
        return true;
    default: return true;
    }
}

} // namespace ZERLIN
