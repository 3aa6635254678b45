// CSetObj: register arithmetic, its range rules and its encodings in the set forms of types 3 to 6.
#include "command/command_bits.h"
#include "zerlin/command.h"

namespace ZERLIN {

namespace {

const int NOWHERE = -1;

// Where one encoder of a set instruction puts its fields: the byte whose bits 3-0 take the
// destination register, the byte of a source register, the first of the two bytes of an
// immediate source (NOWHERE when that kind of source has no place), and whether the encoder
// writes all of byte 0 (type 3) or only its operation and immediate bits.
struct SetLayout {
    int destination;
    int sourceRegister;
    int sourceValue;
    bool wholeFirstByte;
};

const SetLayout TYPE3 = {3, 5, 4, true};
const SetLayout TYPE4 = {1, 3, 2, false};
const SetLayout REGISTER_SET_OF_TYPE5 = {1, 2, NOWHERE, false};
const SetLayout VALUE_SET_OF_TYPE5 = {1, NOWHERE, 2, false};

void SetFirstByte(unsigned char& b0, const SetLayout& at, bool immediate, std::int32_t op)
{
    if (at.wholeFirstByte)
        b0 = static_cast<unsigned char>(0x60 | (immediate ? 0x10 : 0) | (op & 0x0F));
    else {
        SetBits(b0, 0, 4, static_cast<std::uint32_t>(op));
        SetBits(b0, 4, 1, immediate ? 1 : 0);
    }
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
    unsigned char* b = command->bytes;
    switch (paramType) {
    case CCommandOBJ::PARAM_NONE: return false;
    case CCommandOBJ::PARAM_GPRM:
    case CCommandOBJ::PARAM_SPRM:
        if (at.sourceRegister == NOWHERE)
            return false;
        break;
    case CCommandOBJ::PARAM_VALUE:
        if (at.sourceValue == NOWHERE)
            return false;
        break;
    default:
        // An unknown kind of source has no operand to write.
        SetFirstByte(b[0], at, false, op);
        return true;
    }
    const bool immediate = paramType == CCommandOBJ::PARAM_VALUE;
    SetFirstByte(b[0], at, immediate, op);
    SetBits(b[at.destination], 0, 4, destination);
    if (paramType == CCommandOBJ::PARAM_GPRM)
        SetGeneralRegister(b[at.sourceRegister], 5, source);
    else if (paramType == CCommandOBJ::PARAM_SPRM)
        SetSystemRegister(b[at.sourceRegister], source);
    else
        SetValue(&b[at.sourceValue], source);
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
