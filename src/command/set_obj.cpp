// CSetObj: register arithmetic, its range rules and its encodings in the set forms of types 3 to 6.
#include "command/command_forms.h"
#include "zerlin/command.h"

namespace ZERLIN {

namespace {

// Where one encoder of a set instruction puts its fields, and whether it writes all of byte 0
// (type 3) or only its operation and immediate bits.
struct SetLayout {
    const tag_CMD_SET_FORM& form;
    bool wholeFirstByte;
};

const SetLayout TYPE3 = {SET_OF_TYPE_3, true};
const SetLayout TYPE4 = {SET_OF_TYPE_4, false};
const SetLayout REGISTER_SET_OF_TYPE5 = {REGISTER_SET_OF_TYPE_5, false};
const SetLayout VALUE_SET_OF_TYPE5 = {VALUE_SET_OF_TYPE_5, false};

void SetFirstByte(tag_NV_CMD* command, const SetLayout& at, bool immediate, std::int32_t op)
{
    if (at.wholeFirstByte)
        SetCommandType(command, 3);
    PutField(command, OPERATION, static_cast<std::uint32_t>(op));
    PutField(command, IMMEDIATE, immediate ? 1 : 0);
}

} // namespace

CSetObj::CSetObj(SET op, CCommandOBJ::Parameter paramType, unsigned char destination, unsigned short source)
    : m_Op(op), m_ParamType(paramType), m_Register(destination), m_Source(source)
{
}

CSetObj::CSetObj(const CSetObj& other) = default;
CSetObj& CSetObj::operator=(const CSetObj& other) = default;
CSetObj::~CSetObj() {}

// Operations 12-15 and kinds of source outside 0-3 are undefined; the player has system
// registers 0-23. No operation takes no operands (general register 0 from general register 0
// writes none), and only two general registers can exchange their values.
bool CSetObj::IsValid() const
{
    if (m_Op < SET_NONE || m_Op > SET_XOR)
        return false;
    if (m_Op == SET_NONE)
        return m_ParamType == PARAM_GPRM && m_Register == 0 && m_Source == 0;
    if (m_Op == SET_SWP && m_ParamType != PARAM_GPRM)
        return false;
    switch (m_ParamType) {
    case PARAM_GPRM: return m_Register <= 15 && m_Source <= 15;
    case PARAM_SPRM: return m_Register <= 15 && m_Source <= 23;
    case PARAM_VALUE: return m_Register <= 15;
    default: return false;
    }
}

namespace {

bool EncodeSet(tag_NV_CMD* command, const SetLayout& at, std::int32_t op, std::int32_t paramType, std::uint8_t destination,
               std::uint16_t source)
{
    const tag_CMD_SET_FORM& form = at.form;
    switch (paramType) {
    case CCommandOBJ::PARAM_NONE: return false;
    case CCommandOBJ::PARAM_GPRM:
    case CCommandOBJ::PARAM_SPRM:
        if (!Exists(form.Source.Register))
            return false;
        break;
    case CCommandOBJ::PARAM_VALUE:
        if (!Exists(form.Source.Value))
            return false;
        break;
    default:
        // An unknown kind of source has no operand to write.
        SetFirstByte(command, at, false, op);
        return true;
    }
    const bool immediate = paramType == CCommandOBJ::PARAM_VALUE;
    SetFirstByte(command, at, immediate, op);
    PutField(command, form.Destination, destination);
    if (paramType == CCommandOBJ::PARAM_GPRM)
        PutGeneralRegister(command, form.Source.Register, 5, source);
    else if (paramType == CCommandOBJ::PARAM_SPRM)
        PutSystemRegister(command, form.Source.Register, source);
    else
        PutField(command, form.Source.Value, source);
    return true;
}

} // namespace

bool CSetObj::SetCommand(tag_NV_CMD* command) const { return EncodeSet(command, TYPE3, m_Op, m_ParamType, m_Register, m_Source); }

bool CSetObj::SetCommandOne(tag_NV_CMD* command) const
{
    return EncodeSet(command, TYPE4, m_Op, m_ParamType, m_Register, m_Source);
}

bool CSetObj::SetCommandTWO(tag_NV_CMD* command) const
{
    return EncodeSet(command, REGISTER_SET_OF_TYPE5, m_Op, m_ParamType, m_Register, m_Source);
}

bool CSetObj::SetCommandThree(tag_NV_CMD* command) const
{
    return EncodeSet(command, VALUE_SET_OF_TYPE5, m_Op, m_ParamType, m_Register, m_Source);
}

} // namespace ZERLIN
