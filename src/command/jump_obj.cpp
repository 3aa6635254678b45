// CJumpObj: jumps and calls between domains, their range rules and their encoding.
#include "command/command_bits.h"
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

bool CJumpObj::SetCommand(tag_NV_CMD* command) const
{
    unsigned char* b = command->bytes;
    switch (static_cast<std::int32_t>(m_Option)) {
    case JUMP_TT:
    case JUMP_VTS_TT: b[5] = m_Number; break;
    case JUMP_VTS_PTT:
        SetBits(b[2], 0, 2, m_SubNumber >> 8);
        b[3] = static_cast<unsigned char>(m_SubNumber);
        b[5] = m_Number;
        break;
    case JUMP_SS:
        if (m_Domain == DOMAIN_VTSM) {
            b[3] = static_cast<unsigned char>(m_SubNumber);
            b[4] = m_Number;
        } else {
            SetValue(&b[2], m_SubNumber);
        }
        SetBits(b[5], 6, 2, static_cast<std::uint32_t>(m_Domain));
        SetBits(b[5], 0, 4, static_cast<std::uint32_t>(m_Menu));
        break;
    case JUMP_CALLSS:
        SetValue(&b[2], m_SubNumber);
        b[4] = m_Number;
        SetBits(b[5], 6, 2, static_cast<std::uint32_t>(m_Domain));
        SetBits(b[5], 0, 4, static_cast<std::uint32_t>(m_Menu));
        break;
    default: break;
    }
    SetBits(b[1], 0, 4, static_cast<std::uint32_t>(m_Option));
    SetBits(b[0], 4, 4, 0x3); // type 1 with the jump bit
    return true;
}

} // namespace ZERLIN
