// CJumpObj: jumps and calls between domains, their range rules and their encoding.
#include "command/command_forms.h"
#include "zerlin/command.h"

namespace ZERLIN {

CJumpObj::CJumpObj(JUMPOPTION option, unsigned char number, unsigned short subNumber, DOMAINID domain, MENUID menu)
    : m_Option(option), m_Number(number), m_SubNumber(subNumber), m_Domain(domain), m_Menu(menu)
{
}

CJumpObj::CJumpObj(const CJumpObj& other) = default;
CJumpObj& CJumpObj::operator=(const CJumpObj& other) = default;
CJumpObj::~CJumpObj() {}

namespace {

// The menu a jump or call into a domain may name: none for the first-play PGC and for a
// video manager PGC by number, a title set menu (codes 3 to 7) in a title set menu domain, the
// title menu in the video manager menu domain. There are no other domains.
bool MenuFitsDomain(std::int32_t domain, std::int32_t menu)
{
    switch (domain) {
    case CJumpObj::DOMAIN_FP:
    case CJumpObj::DOMAIN_VMGM_PGC: return menu == CJumpObj::MENU_NONE;
    case CJumpObj::DOMAIN_VTSM: return menu >= CJumpObj::MENU_ROOT && menu <= CJumpObj::MENU_PTT;
    case CJumpObj::DOMAIN_VMGM: return menu == CJumpObj::MENU_TITLE;
    default: return false;
    }
}

} // namespace

bool CJumpObj::IsValid() const
{
    switch (static_cast<std::int32_t>(m_Option)) {
    case JUMP_EXIT: return true;
    case JUMP_TT:
    case JUMP_VTS_TT: return m_Number >= 1 && m_Number <= 99;
    case JUMP_VTS_PTT: return m_Number >= 1 && m_Number <= 99 && m_SubNumber <= 999;
    case JUMP_SS:
        if (!MenuFitsDomain(m_Domain, m_Menu))
            return false;
        if (m_Domain == DOMAIN_VMGM_PGC)
            return m_SubNumber <= 32767;
        if (m_Domain == DOMAIN_VTSM)
            // Title set and title within it: at most 99 of each, and the title is stored in
            // one byte.
            return m_Number <= 99 && m_SubNumber <= 99;
        // The first-play PGC and the title menu have no PGC number: the word has no room for one.
        return m_SubNumber == 0;
    case JUMP_CALLSS:
        // Only a call of a video manager PGC names a PGC number.
        return MenuFitsDomain(m_Domain, m_Menu) && (m_Domain == DOMAIN_VMGM_PGC ? m_SubNumber <= 32767 : m_SubNumber == 0);
    default:
        // 0, 4, 7 and above 8 are reserved jump codes.
        return false;
    }
}

// Numbers go to the whole bytes their fields lie in, so that one too large for its field reads as
// a reserved word, never as a smaller number.
bool CJumpObj::SetCommand(tag_NV_CMD* command) const
{
    switch (static_cast<std::int32_t>(m_Option)) {
    case JUMP_TT:
    case JUMP_VTS_TT: PutField(command, WholeBytes(JUMP_TITLE), m_Number); break;
    case JUMP_VTS_PTT:
        PutField(command, JUMP_PART, m_SubNumber);
        PutField(command, WholeBytes(JUMP_TITLE), m_Number);
        break;
    case JUMP_SS:
        if (m_Domain == DOMAIN_VTSM) {
            PutField(command, WholeBytes(JUMP_VTS_TITLE), m_SubNumber);
            PutField(command, WholeBytes(JUMP_VTS), m_Number);
        } else {
            PutField(command, WholeBytes(JUMP_PGCN), m_SubNumber);
        }
        PutField(command, JUMP_DOMAIN, static_cast<std::uint32_t>(m_Domain));
        PutField(command, JUMP_MENU, static_cast<std::uint32_t>(m_Menu));
        break;
    case JUMP_CALLSS:
        PutField(command, WholeBytes(JUMP_PGCN), m_SubNumber);
        PutField(command, JUMP_RESUME_CELL, m_Number);
        PutField(command, JUMP_DOMAIN, static_cast<std::uint32_t>(m_Domain));
        PutField(command, JUMP_MENU, static_cast<std::uint32_t>(m_Menu));
        break;
    default: break;
    }
    PutField(command, INSTRUCTION, static_cast<std::uint32_t>(m_Option));
    SetCommandType(command, 1);
    PutField(command, JUMP_BIT, 1);
    return true;
}

} // namespace ZERLIN
