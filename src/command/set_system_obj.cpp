// CSetSystemObj: the set-system instructions of type 2, their range rules and their encoding.
#include <cstring>

#include "command/command_forms.h"
#include "zerlin/command.h"

namespace ZERLIN {

CSetSystemObj::PARAMLIST::PARAMLIST() { std::memset(this, 0, sizeof *this); }

CSetSystemObj::CSetSystemObj(SETSYSTEMOPTION option, PARAMLIST params) : m_Option(option), m_Params(params) {}

CSetSystemObj::CSetSystemObj(const CSetSystemObj& other) = default;
CSetSystemObj& CSetSystemObj::operator=(const CSetSystemObj& other) = default;
CSetSystemObj::~CSetSystemObj() {}

bool CSetSystemObj::IsValid() const
{
    switch (m_Option) {
    case SETSYS_STN: {
        const tag_STN_PARAMS& p = m_Params.STN;
        if (p.AudioOn > 1 || p.SubpOn > 1 || p.AngleOn > 1)
            return false;
        // A stream that is not set has no number, and setting nothing has no kind of operand.
        if ((!p.AudioOn && p.Audio != 0) || (!p.SubpOn && (p.Subp != 0 || p.SubpDisplay != 0)) || (!p.AngleOn && p.Angle != 0) ||
            (!p.AudioOn && !p.SubpOn && !p.AngleOn && p.Immediate != 0))
            return false;
        if (p.Immediate == 0) // register numbers; the display flag is part of the register's value
            return p.Audio <= 15 && p.Subp <= 15 && p.Angle <= 15 && p.SubpDisplay == 0;
        // Audio streams 0-7 and sub-picture streams 0-31 (63: the dummy stream), angles 1-9.
        return p.SubpDisplay <= 1 && p.Audio <= 15 && (p.Subp <= 31 || p.Subp == 63) && p.Angle <= 15;
    }
    case SETSYS_NVTMR:
        // PGC numbers have 15 bits.
        return (m_Params.NVTMR.Immediate != 0 || m_Params.NVTMR.Timer <= 15) && m_Params.NVTMR.PGCN <= 32767;
    case SETSYS_GPRMMD: {
        const tag_GPRMMD_PARAMS& p = m_Params.GPRMMD;
        // The mode is one bit: 0 or 1, no other number.
        return (p.Immediate != 0 || p.Value <= 15) && (p.CounterMode == 0 || p.CounterMode == 1) && p.Register <= 15;
    }
    case SETSYS_AMXMD: {
        const tag_AMXMD_PARAMS& p = m_Params.AMXMD;
        if (p.Immediate == 0)
            return p.Register <= 15;
        for (std::uint8_t flag : p.Mix)
            if (flag > 1)
                return false;
        return true;
    }
    case SETSYS_HL_BTNN: return m_Params.HL_BTNN.Button <= (m_Params.HL_BTNN.Immediate != 0 ? 37 : 15);
    default:
        // 5 and the codes outside 1-6 are reserved.
        return false;
    }
}

// Each stream of SetSTN goes to the low bits of its byte whatever its kind: four bits for the
// audio stream and the angle, six for the sub-picture stream.
bool CSetSystemObj::SetCommand(tag_NV_CMD* command) const
{
    // Every option's operands begin with the same Immediate field.
    const bool immediate = m_Params.STN.Immediate != 0;
    bool hasOperands = true;
    switch (m_Option) {
    case SETSYS_STN: {
        const tag_STN_PARAMS& p = m_Params.STN;
        PutField(command, STN_AUDIO.Flag, p.AudioOn);
        PutField(command, STN_AUDIO.Operand.Register, p.Audio);
        PutField(command, STN_SUBPICTURE.Flag, p.SubpOn);
        PutField(command, STN_SUBPICTURE_DISPLAY, p.SubpDisplay);
        PutField(command, STN_SUBPICTURE.Operand.Value, p.Subp);
        PutField(command, STN_ANGLE.Flag, p.AngleOn);
        PutField(command, STN_ANGLE.Operand.Register, p.Angle);
        break;
    }
    case SETSYS_NVTMR:
        PutField(command, NVTMR_TIMER.Value, m_Params.NVTMR.Timer);
        PutField(command, WholeBytes(NVTMR_PGCN), m_Params.NVTMR.PGCN);
        break;
    case SETSYS_GPRMMD:
        PutField(command, GPRMMD_VALUE.Value, m_Params.GPRMMD.Value);
        PutField(command, GPRMMD_COUNTER_MODE, static_cast<std::uint32_t>(m_Params.GPRMMD.CounterMode));
        PutField(command, GPRMMD_REGISTER, m_Params.GPRMMD.Register);
        break;
    case SETSYS_AMXMD:
        if (immediate) {
            const std::uint8_t* mix = m_Params.AMXMD.Mix;
            PutField(command, AMXMD_MIX_FIRST, (mix[0] & 1u) | (mix[1] & 1u) << 1 | (mix[2] & 1u) << 2);
            PutField(command, AMXMD_MIX_SECOND, (mix[3] & 1u) | (mix[4] & 1u) << 1 | (mix[5] & 1u) << 2);
        } else {
            PutField(command, AMXMD_MODE.Register, m_Params.AMXMD.Register);
        }
        break;
    case SETSYS_HL_BTNN:
        PutField(command, immediate ? HL_BTNN_BUTTON.Value : HL_BTNN_BUTTON.Register, m_Params.HL_BTNN.Button);
        break;
    default: hasOperands = false; break;
    }
    // The immediate flag follows the same test that chose the operand layout above.
    if (hasOperands)
        PutField(command, IMMEDIATE, immediate ? 1 : 0);
    PutField(command, OPERATION, static_cast<std::uint32_t>(m_Option));
    SetCommandType(command, 2);
    return true;
}

} // namespace ZERLIN
