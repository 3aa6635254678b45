// CSetSystemObj: the set-system instructions of type 2, their range rules and their encoding.
#include <cstring>

#include "command/command_bits.h"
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

bool CSetSystemObj::SetCommand(tag_NV_CMD* command) const
{
    unsigned char* b = command->bytes;
    // Every option's operands begin with the same Immediate field.
    const bool immediate = m_Params.STN.Immediate != 0;
    bool hasOperands = true;
    switch (m_Option) {
    case SETSYS_STN: {
        const tag_STN_PARAMS& p = m_Params.STN;
        SetBits(b[3], 7, 1, p.AudioOn);
        SetBits(b[3], 0, 4, p.Audio);
        SetBits(b[4], 7, 1, p.SubpOn);
        SetBits(b[4], 6, 1, p.SubpDisplay);
        SetBits(b[4], 0, 6, p.Subp);
        SetBits(b[5], 7, 1, p.AngleOn);
        SetBits(b[5], 0, 4, p.Angle);
        break;
    }
    case SETSYS_NVTMR:
        SetValue(&b[2], m_Params.NVTMR.Timer);
        SetValue(&b[4], m_Params.NVTMR.PGCN);
        break;
    case SETSYS_GPRMMD:
        SetValue(&b[2], m_Params.GPRMMD.Value);
        SetBits(b[5], 7, 1, static_cast<std::uint32_t>(m_Params.GPRMMD.CounterMode));
        SetBits(b[5], 0, 4, m_Params.GPRMMD.Register);
        break;
    case SETSYS_AMXMD:
        if (immediate) {
            for (int i = 0; i < 3; ++i) {
                SetBits(b[4], 2 + i, 1, m_Params.AMXMD.Mix[i]);
                SetBits(b[5], 2 + i, 1, m_Params.AMXMD.Mix[3 + i]);
            }
        } else {
            b[5] = m_Params.AMXMD.Register;
        }
        break;
    case SETSYS_HL_BTNN:
        if (immediate)
            SetBits(b[4], 2, 6, m_Params.HL_BTNN.Button);
        else
            b[5] = m_Params.HL_BTNN.Button;
        break;
    default: hasOperands = false; break;
    }
    // The immediate flag follows the same test that chose the operand layout above.
    if (hasOperands)
        SetBits(b[0], 4, 1, immediate ? 1 : 0);
    SetBits(b[0], 0, 4, static_cast<std::uint32_t>(m_Option));
    SetCommandType(command, 2);
    return true;
}

} // namespace ZERLIN
