// The compound command objects: two or three simple parts encoded into one word.
#include "command/command_forms.h"
#include "zerlin/command.h"

namespace ZERLIN {

// Each compound command runs its part encoders in order on the same word, stops at the first
// that has no encoding for its operands, and then sets the command type in byte 0 (a later
// part, such as a link's own type 1, may have written over it).

CCompareGotoObj::CCompareGotoObj(const CCompareObj& compare, const CGotoObj& go) : m_Compare(compare), m_Goto(go) {}
CCompareGotoObj::CCompareGotoObj(const CCompareGotoObj& other) = default;
CCompareGotoObj::~CCompareGotoObj() {}
bool CCompareGotoObj::IsValid() const { return m_Compare.IsValid() && m_Goto.IsValid(); }
bool CCompareGotoObj::SetCommand(tag_NV_CMD* command) const
{
    return m_Compare.SetCommand(command) && m_Goto.SetCommand(command); // type 0: nothing to set
}

CCompareLinkObj::CCompareLinkObj(CCompareObj& compare, CLinkObj& link) : m_Compare(compare), m_Link(link) {}
CCompareLinkObj::CCompareLinkObj(const CCompareLinkObj& other) = default;
CCompareLinkObj::~CCompareLinkObj() {}
bool CCompareLinkObj::IsValid() const { return m_Compare.IsValid() && m_Link.IsValid(); }
bool CCompareLinkObj::SetCommand(tag_NV_CMD* command) const
{
    if (!m_Compare.SetCommand(command) || !m_Link.SetCommand(command))
        return false;
    SetCommandType(command, 1);
    return true;
}

CCompareJumpObj::CCompareJumpObj(CCompareObj& compare, CJumpObj& jump) : m_Compare(compare), m_Jump(jump) {}
CCompareJumpObj::CCompareJumpObj(const CCompareJumpObj& other) = default;
CCompareJumpObj::~CCompareJumpObj() {}
bool CCompareJumpObj::IsValid() const { return m_Compare.IsValid() && m_Jump.IsValid(); }
bool CCompareJumpObj::SetCommand(tag_NV_CMD* command) const
{
    if (!m_Compare.SetCommandOne(command) || !m_Jump.SetCommand(command))
        return false;
    SetCommandType(command, 1); // the jump bit 4 stays
    return true;
}

CCompareSetSystemObj::CCompareSetSystemObj(CCompareObj& compare, CSetSystemObj& setSystem)
    : m_Compare(compare), m_SetSystem(setSystem)
{
}
CCompareSetSystemObj::CCompareSetSystemObj(const CCompareSetSystemObj& other) = default;
CCompareSetSystemObj::~CCompareSetSystemObj() {}
bool CCompareSetSystemObj::IsValid() const { return m_Compare.IsValid() && m_SetSystem.IsValid(); }
bool CCompareSetSystemObj::SetCommand(tag_NV_CMD* command) const
{
    if (!m_Compare.SetCommandOne(command) || !m_SetSystem.SetCommand(command))
        return false;
    SetCommandType(command, 2);
    return true;
}

CSetSystemLinkObj::CSetSystemLinkObj(CSetSystemObj& setSystem, CLinkObj& link) : m_SetSystem(setSystem), m_Link(link) {}
CSetSystemLinkObj::CSetSystemLinkObj(const CSetSystemLinkObj& other) = default;
CSetSystemLinkObj::~CSetSystemLinkObj() {}
bool CSetSystemLinkObj::IsValid() const { return m_SetSystem.IsValid() && m_Link.IsValid(); }
bool CSetSystemLinkObj::SetCommand(tag_NV_CMD* command) const
{
    if (!m_SetSystem.SetCommand(command) || !m_Link.SetCommand(command))
        return false;
    SetCommandType(command, 2);
    return true;
}

CCompareSetObj::CCompareSetObj(CCompareObj& compare, CSetObj& set) : m_Compare(compare), m_Set(set) {}
CCompareSetObj::CCompareSetObj(const CCompareSetObj& other) = default;
CCompareSetObj::~CCompareSetObj() {}
bool CCompareSetObj::IsValid() const { return m_Compare.IsValid() && m_Set.IsValid(); }
bool CCompareSetObj::SetCommand(tag_NV_CMD* command) const
{
    // The set part writes all of byte 0, which the comparison does not use.
    if (!m_Compare.SetCommandTWO(command) || !m_Set.SetCommand(command))
        return false;
    SetCommandType(command, 3);
    return true;
}

CSetLinkObj::CSetLinkObj(CSetObj& set, CLinkObj& link) : m_Set(set), m_Link(link) {}
CSetLinkObj::CSetLinkObj(const CSetLinkObj& other) = default;
CSetLinkObj::~CSetLinkObj() {}
bool CSetLinkObj::IsValid() const { return m_Set.IsValid() && m_Link.IsValid(); }
bool CSetLinkObj::SetCommand(tag_NV_CMD* command) const
{
    if (!m_Set.SetCommand(command) || !m_Link.SetCommand(command))
        return false;
    SetCommandType(command, 3);
    return true;
}

CSetCompareLinkInsObj::CSetCompareLinkInsObj(CSetObj& set, CCompareObj& compare, CLinkObj& link)
    : m_Set(set), m_Compare(compare), m_Link(link)
{
}
CSetCompareLinkInsObj::CSetCompareLinkInsObj(const CSetCompareLinkInsObj& other) = default;
CSetCompareLinkInsObj::~CSetCompareLinkInsObj() {}
bool CSetCompareLinkInsObj::IsValid() const
{
    // Bits 3-0 of byte 1 are both the set destination and the left compare register, when there
    // are both a set and a comparison; either alone has the field to itself.
    const bool shared = m_Set.GetOperation() != CSetObj::SET_NONE && m_Compare.GetOperation() != CCompareObj::CMP_NONE;
    if (shared && m_Set.GetDestination() != m_Compare.GetLeft())
        return false;
    return m_Set.IsValid() && m_Compare.IsValid() && m_Link.IsValid() && m_Link.IsLinkSubInstruction();
}
bool CSetCompareLinkInsObj::SetCommand(tag_NV_CMD* command) const
{
    if (!m_Set.SetCommandOne(command) || !m_Compare.SetCommandThree(command) || !m_Link.SetCommandOne(command))
        return false;
    SetCommandType(command, 4);
    return true;
}

namespace {

// Types 5 and 6 share one layout: an immediate set source takes bytes 2-3 and leaves only
// registers for the comparison; a register source takes byte 2 and leaves the comparison room
// for an immediate right operand.
bool EncodeCompareSetLink(tag_NV_CMD* command, unsigned type, const CCompareObj& compare, const CSetObj& set,
                          const CLinkObj& link)
{
    bool encoded;
    if (set.GetParamterType() == CCommandOBJ::PARAM_VALUE)
        encoded = set.SetCommandThree(command) && compare.SetCommandFour(command) && link.SetCommandOne(command);
    else
        encoded = set.SetCommandTWO(command) && compare.SetCommandFive(command) && link.SetCommandOne(command);
    if (!encoded)
        return false;
    SetCommandType(command, type);
    return true;
}

} // namespace

CCompareThenSetLinkObj::CCompareThenSetLinkObj(CCompareObj& compare, CSetObj& set, CLinkObj& link)
    : m_Compare(compare), m_Set(set), m_Link(link)
{
}
CCompareThenSetLinkObj::CCompareThenSetLinkObj(const CCompareThenSetLinkObj& other) = default;
CCompareThenSetLinkObj::~CCompareThenSetLinkObj() {}
// Types 4 to 6 hold a link sub-instruction and no link code: any other link would be written as
// a different command.
bool CCompareThenSetLinkObj::IsValid() const
{
    return m_Compare.IsValid() && m_Set.IsValid() && m_Link.IsValid() && m_Link.IsLinkSubInstruction();
}
bool CCompareThenSetLinkObj::SetCommand(tag_NV_CMD* command) const
{
    return EncodeCompareSetLink(command, 5, m_Compare, m_Set, m_Link);
}

CCompareSetThenLinkObj::CCompareSetThenLinkObj(CCompareObj& compare, CSetObj& set, CLinkObj& link)
    : m_Compare(compare), m_Set(set), m_Link(link)
{
}
CCompareSetThenLinkObj::CCompareSetThenLinkObj(const CCompareSetThenLinkObj& other) = default;
CCompareSetThenLinkObj::~CCompareSetThenLinkObj() {}
bool CCompareSetThenLinkObj::IsValid() const
{
    return m_Compare.IsValid() && m_Set.IsValid() && m_Link.IsValid() && m_Link.IsLinkSubInstruction();
}
bool CCompareSetThenLinkObj::SetCommand(tag_NV_CMD* command) const
{
    return EncodeCompareSetLink(command, 6, m_Compare, m_Set, m_Link);
}

} // namespace ZERLIN
