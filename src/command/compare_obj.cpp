// CCompareObj: a comparison, its range rules and its encodings at each place of a compound word.
#include "command/command_forms.h"
#include "zerlin/command.h"

namespace ZERLIN {

namespace {

// Where one encoder of a comparison puts its fields, and whether a comparison without operand
// kind is encoded as a register compare. A left operand with a whole register byte can also name a
// system register.
struct CompareLayout {
    const tag_CMD_COMPARE_FORM& form;
    bool noneAsRegister;
};

const CompareLayout IN_BYTES_3_TO_5 = {COMPARE_IN_BYTES_3_TO_5, true};            // types 0 and 1 link
const CompareLayout IN_BYTES_6_AND_7 = {COMPARE_IN_BYTES_6_AND_7, false};         // jumps, set-system
const CompareLayout BESIDE_A_SET = {COMPARE_BESIDE_A_SET, false};                 // type 3
const CompareLayout AFTER_A_SET = {COMPARE_AFTER_A_SET, false};                   // type 4
const CompareLayout AFTER_A_VALUE_SET = {COMPARE_AFTER_A_VALUE_SET, false};       // types 5, 6
const CompareLayout AFTER_A_REGISTER_SET = {COMPARE_AFTER_A_REGISTER_SET, false}; // types 5, 6

bool EncodeCompare(tag_NV_CMD* command, const CompareLayout& at, std::int32_t op, std::int32_t paramType, std::uint8_t left,
                   std::uint16_t right)
{
    const tag_CMD_COMPARE_FORM& form = at.form;
    // No comparison has no operands to write, whatever their kind: in a type 4 word the place of
    // a left operand holds the set's destination.
    if (op == CCompareObj::CMP_NONE) {
        PutField(command, COMPARE_OPERATION, 0);
        if (form.Flag)
            PutField(command, COMPARE_IMMEDIATE, 0);
        return true;
    }
    if (paramType == CCommandOBJ::PARAM_NONE) {
        if (!at.noneAsRegister)
            return false;
        paramType = CCommandOBJ::PARAM_GPRM;
    }
    if (paramType == CCommandOBJ::PARAM_VALUE && !Exists(form.Right.Value))
        return false;
    const bool systemLeft = (left & CCompareObj::LEFT_SPRM) != 0;
    if (systemLeft && form.Left.Width != 8)
        return false;

    PutField(command, COMPARE_OPERATION, static_cast<std::uint32_t>(op));
    if (form.Flag)
        PutField(command, COMPARE_IMMEDIATE, paramType == CCommandOBJ::PARAM_VALUE ? 1 : 0);
    switch (paramType) {
    case CCommandOBJ::PARAM_GPRM: PutGeneralRegister(command, form.Right.Register, 4, right); break;
    case CCommandOBJ::PARAM_SPRM: PutSystemRegister(command, form.Right.Register, right); break;
    case CCommandOBJ::PARAM_VALUE: PutField(command, form.Right.Value, right); break;
    default: return true; // an unknown kind of operand: only the operation is written
    }
    if (systemLeft)
        PutSystemRegister(command, form.Left, left & ~CCompareObj::LEFT_SPRM);
    else
        PutGeneralRegister(command, form.Left, 4, left);
    return true;
}

} // namespace

CCompareObj::CCompareObj(CMP op, CCommandOBJ::Parameter paramType, unsigned char reg, unsigned short operand)
    : m_Op(op), m_ParamType(paramType), m_Register(reg), m_Operand(operand)
{
}

CCompareObj::CCompareObj(const CCompareObj& other) = default;
CCompareObj& CCompareObj::operator=(const CCompareObj& other) = default;
CCompareObj::~CCompareObj() {}

// Compare operations above 7 and kinds of operand outside 0-3 are undefined; the player has
// system registers 0-23. No comparison takes no operands (the command is then not guarded).
bool CCompareObj::IsValid() const
{
    if (m_Op < CMP_NONE || m_Op > CMP_LT || m_ParamType < PARAM_NONE || m_ParamType > PARAM_VALUE)
        return false;
    if (m_Op == CMP_NONE)
        return (m_ParamType == PARAM_GPRM || m_ParamType == PARAM_NONE) && m_Register == 0 && m_Operand == 0;
    const bool systemLeft = (m_Register & LEFT_SPRM) != 0;
    if (systemLeft ? (m_Register & ~LEFT_SPRM) > 23 : m_Register > 15)
        return false;
    if (m_ParamType == PARAM_SPRM)
        return m_Operand <= 23;
    // A comparison without kind of operand is written as a general register comparison.
    if (m_ParamType == PARAM_GPRM || m_ParamType == PARAM_NONE)
        return m_Operand <= 15;
    return true;
}

bool CCompareObj::SetCommand(tag_NV_CMD* command) const
{
    return EncodeCompare(command, IN_BYTES_3_TO_5, m_Op, m_ParamType, m_Register, m_Operand);
}

bool CCompareObj::SetCommandOne(tag_NV_CMD* command) const
{
    return EncodeCompare(command, IN_BYTES_6_AND_7, m_Op, m_ParamType, m_Register, m_Operand);
}

bool CCompareObj::SetCommandTWO(tag_NV_CMD* command) const
{
    return EncodeCompare(command, BESIDE_A_SET, m_Op, m_ParamType, m_Register, m_Operand);
}

bool CCompareObj::SetCommandThree(tag_NV_CMD* command) const
{
    return EncodeCompare(command, AFTER_A_SET, m_Op, m_ParamType, m_Register, m_Operand);
}

bool CCompareObj::SetCommandFour(tag_NV_CMD* command) const
{
    return EncodeCompare(command, AFTER_A_VALUE_SET, m_Op, m_ParamType, m_Register, m_Operand);
}

bool CCompareObj::SetCommandFive(tag_NV_CMD* command) const
{
    return EncodeCompare(command, AFTER_A_REGISTER_SET, m_Op, m_ParamType, m_Register, m_Operand);
}

} // namespace ZERLIN
