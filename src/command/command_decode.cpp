// Turns an 8-byte navigation command into a description of its instruction.
//
// Bit numbers below are those of the 64-bit command: bit 63 is bit 7 of bytes[0], bit 0 is bit 0 of
// bytes[7]. Every decoder marks the bits it reads; a word is named only when each bit that is set
// belongs to a field of the instruction it names and every code in it is defined. Anything else
// (reserved codes, reserved bits, parts that contradict each other) is CMD_RESERVED.
#include <cstdint>

#include "command/command_text.h"
#include "common/byte_order.h"
#include "zerlin/command_decode.h"

namespace ZERLIN {

namespace {

class CWordReader {
public:
    explicit CWordReader(const tag_NV_CMD& command)
        : m_Word((std::uint64_t(LoadBE32(command.bytes)) << 32) | LoadBE32(command.bytes + 4))
    {
    }

    // The count bits from bit start down to bit start - count + 1, marked as belonging to a field.
    unsigned Bits(int start, int count)
    {
        const int low = start - count + 1;
        const std::uint64_t mask = ((std::uint64_t(1) << count) - 1) << low;
        m_Read |= mask;
        return static_cast<unsigned>((m_Word & mask) >> low);
    }

    // Looks at bits without claiming them (for codes that choose a layout).
    unsigned Peek(int start, int count) const
    {
        const int low = start - count + 1;
        return static_cast<unsigned>((m_Word >> low) & ((std::uint64_t(1) << count) - 1));
    }

    bool OnlyFieldsSet() const { return (m_Word & ~m_Read) == 0; }

private:
    std::uint64_t m_Word;
    std::uint64_t m_Read = 0;
};

tag_CMD_OPERAND Operand(CCommandOBJ::Parameter kind, unsigned value)
{
    return tag_CMD_OPERAND{kind, static_cast<std::uint16_t>(value)};
}

class CDecoder {
public:
    CDecoder(const tag_NV_CMD& command, tag_CMD_DESCRIPTION& out) : m_Bits(command), m_Out(out) {}

    bool Run()
    {
        bool named = false;
        switch (m_Bits.Bits(63, 3)) {
        case 0:
            m_Out.Group = CMD_SPECIAL;
            named = Special();
            break;
        case 1:
            if (m_Bits.Peek(60, 1)) {
                m_Out.Group = CMD_JUMP;
                named = Jump();
            } else {
                m_Out.Group = CMD_LINK;
                named = ConditionOne() && LinkInstruction(m_Bits.Bits(51, 4));
            }
            break;
        case 2:
            m_Out.Group = CMD_SET_SYSTEM;
            named = SetSystemAndLink();
            break;
        case 3:
            m_Out.Group = CMD_SET;
            named = SetAndLink();
            break;
        case 4:
            m_Out.Group = CMD_SET_COMPARE_LINK;
            named = SetCompareLinkSub();
            break;
        case 5:
            m_Out.Group = CMD_COMPARE_SET_LINK;
            named = CompareSetLinkSub();
            break;
        case 6:
            m_Out.Group = CMD_COMPARE_SET_THEN_LINK;
            named = CompareSetLinkSub();
            break;
        default: break;
        }
        return named && m_Bits.OnlyFieldsSet();
    }

private:
    // A register byte: 0-15 a general register, 0x80 + n the system register n.
    static bool RegisterByte(unsigned value, tag_CMD_OPERAND& out)
    {
        if (value <= 15) {
            out = Operand(CCommandOBJ::PARAM_GPRM, value);
            return true;
        }
        if ((value & 0x80) != 0 && (value & 0x7F) <= LAST_SPRM) {
            out = Operand(CCommandOBJ::PARAM_SPRM, value & 0x7F);
            return true;
        }
        return false;
    }

    static bool GeneralRegister(unsigned value, tag_CMD_OPERAND& out)
    {
        if (value > 15)
            return false;
        out = Operand(CCommandOBJ::PARAM_GPRM, value);
        return true;
    }

    // A 16-bit operand at bits start..start-15: an immediate value, or a register in its low byte.
    bool Operand16(bool immediate, int start, tag_CMD_OPERAND& out)
    {
        if (immediate) {
            out = Operand(CCommandOBJ::PARAM_VALUE, m_Bits.Bits(start, 16));
            return true;
        }
        return RegisterByte(m_Bits.Bits(start - 8, 8), out);
    }

    // The compare operation at bits 54-52. When it is 0 the command is not guarded and the operand
    // bits (and the immediate flag) stay unclaimed.
    bool Compared()
    {
        m_Out.Condition.Op = static_cast<CCompareObj::CMP>(m_Bits.Bits(54, 3));
        return m_Out.Condition.Op != CCompareObj::CMP_NONE;
    }

    tag_CMD_OPERAND& Left() { return m_Out.Condition.Left; }
    tag_CMD_OPERAND& Right() { return m_Out.Condition.Right; }

    // Form 1 (types 0 and 1 link): left register byte 3, right bytes 4-5 (immediate flag bit 55).
    bool ConditionOne()
    {
        if (!Compared())
            return true;
        const bool immediate = m_Bits.Bits(55, 1) != 0;
        return RegisterByte(m_Bits.Bits(39, 8), Left()) && Operand16(immediate, 31, Right());
    }

    // Form 2 (jumps, set-system): left register byte 6, right register byte 7, no immediate value.
    bool ConditionTwo()
    {
        if (!Compared())
            return true;
        return RegisterByte(m_Bits.Bits(15, 8), Left()) && RegisterByte(m_Bits.Bits(7, 8), Right());
    }

    // Form 3 (type 3): left general register in bits 43-40, right in bytes 6-7.
    bool ConditionThree()
    {
        if (!Compared())
            return true;
        const bool immediate = m_Bits.Bits(55, 1) != 0;
        return GeneralRegister(m_Bits.Bits(43, 4), Left()) && Operand16(immediate, 15, Right());
    }

    // Form 4 (type 4): left general register in bits 51-48 (shared with the set), right in bytes 4-5.
    bool ConditionFour()
    {
        if (!Compared())
            return true;
        const bool immediate = m_Bits.Bits(55, 1) != 0;
        return GeneralRegister(m_Bits.Bits(51, 4), Left()) && Operand16(immediate, 31, Right());
    }

    // Form 5 (types 5 and 6): with an immediate set, left byte 4 and right register byte 5;
    // otherwise left byte 3 and right bytes 4-5.
    bool ConditionFive(bool setImmediate)
    {
        if (!setImmediate)
            return ConditionOne();
        if (!Compared())
            return true;
        return RegisterByte(m_Bits.Bits(31, 8), Left()) && RegisterByte(m_Bits.Bits(23, 8), Right());
    }

    // Type 0: NOP, Goto, Break, SetTmpPML.
    bool Special()
    {
        if (!ConditionOne())
            return false;
        tag_CMD_SPECIAL& s = m_Out.Special;
        s.Option = static_cast<CGotoObj::GOTOOPTION>(m_Bits.Bits(51, 4));
        switch (s.Option) {
        case CGotoObj::GOTO_NOP:
        case CGotoObj::GOTO_BREAK: return true;
        case CGotoObj::GOTO_LINE: s.Line = static_cast<std::uint8_t>(m_Bits.Bits(7, 8)); return true;
        case CGotoObj::GOTO_SETTMPPML:
            s.Level = static_cast<std::uint8_t>(m_Bits.Bits(11, 4));
            s.Line = static_cast<std::uint8_t>(m_Bits.Bits(7, 8));
            return true;
        default: return false;
        }
    }

    // The link sub-instruction of byte 7 with the button number of bits 15-10.
    bool LinkSub()
    {
        tag_CMD_LINK& link = m_Out.Link;
        link.Option = CLinkObj::LINK_SUBINS;
        link.SubIns = static_cast<CLinkObj::LINKSubs>(m_Bits.Bits(7, 8));
        link.Button = static_cast<std::uint8_t>(m_Bits.Bits(15, 6));
        return LinkSubName(link.SubIns) != nullptr && IsButton(link.Button);
    }

    // The link instruction of bits 51-48 with its operands in bytes 6-7 (types 1, 2 and 3).
    bool LinkInstruction(unsigned code)
    {
        tag_CMD_LINK& link = m_Out.Link;
        switch (code) {
        case CLinkObj::LINK_SUBINS: return LinkSub();
        case CLinkObj::LINK_PGCN: link.Target = static_cast<std::uint16_t>(m_Bits.Bits(14, 15)); break;
        case CLinkObj::LINK_PTTN:
            link.Target = static_cast<std::uint16_t>(m_Bits.Bits(9, 10));
            link.Button = static_cast<std::uint8_t>(m_Bits.Bits(15, 6));
            break;
        case CLinkObj::LINK_PGN:
            link.Target = static_cast<std::uint16_t>(m_Bits.Bits(6, 7));
            link.Button = static_cast<std::uint8_t>(m_Bits.Bits(15, 6));
            break;
        case CLinkObj::LINK_CN:
            link.Target = static_cast<std::uint16_t>(m_Bits.Bits(7, 8));
            link.Button = static_cast<std::uint8_t>(m_Bits.Bits(15, 6));
            break;
        default: return false;
        }
        link.Option = static_cast<std::int32_t>(code);
        return IsButton(link.Button);
    }

    // Type 1 with bit 60 set: Exit, JumpTT, JumpVTS_TT, JumpVTS_PTT, JumpSS, CallSS, guarded by a
    // comparison of form 2.
    bool Jump()
    {
        m_Bits.Bits(60, 1);
        if (!ConditionTwo())
            return false;
        tag_CMD_JUMP& j = m_Out.Jump;
        j.Option = static_cast<CJumpObj::JUMPOPTION>(m_Bits.Bits(51, 4));
        switch (j.Option) {
        case CJumpObj::JUMP_EXIT: return true;
        // Titles are numbered 1 to 99: a title field outside them names no title to jump to.
        case CJumpObj::JUMP_TT:
        case CJumpObj::JUMP_VTS_TT: j.Number = static_cast<std::uint8_t>(m_Bits.Bits(22, 7)); return IsTitle(j.Number);
        case CJumpObj::JUMP_VTS_PTT:
            j.Number = static_cast<std::uint8_t>(m_Bits.Bits(22, 7));
            j.SubNumber = static_cast<std::uint16_t>(m_Bits.Bits(41, 10));
            return IsTitle(j.Number);
        case CJumpObj::JUMP_SS:
        case CJumpObj::JUMP_CALLSS: return SystemSpace(j.Option == CJumpObj::JUMP_CALLSS);
        default: return false;
        }
    }

    static bool IsTitle(unsigned number) { return number >= 1 && number <= 99; }
    // A menu has at most 36 buttons; 0 highlights none.
    static bool IsButton(unsigned number) { return number <= 36; }

    // The target of JumpSS and CallSS: domain in bits 23-22, menu in bits 19-16.
    bool SystemSpace(bool call)
    {
        tag_CMD_JUMP& j = m_Out.Jump;
        j.Domain = static_cast<CJumpObj::DOMAINID>(m_Bits.Bits(23, 2));
        switch (j.Domain) {
        case CJumpObj::DOMAIN_FP: break;
        case CJumpObj::DOMAIN_VMGM:
            j.Menu = static_cast<CJumpObj::MENUID>(m_Bits.Bits(19, 4));
            if (j.Menu != CJumpObj::MENU_TITLE)
                return false;
            break;
        case CJumpObj::DOMAIN_VTSM:
            j.Menu = static_cast<CJumpObj::MENUID>(m_Bits.Bits(19, 4));
            if (VTSMenuName(j.Menu) == nullptr)
                return false;
            if (!call) {
                j.Number = static_cast<std::uint8_t>(m_Bits.Bits(30, 7));
                j.SubNumber = static_cast<std::uint16_t>(m_Bits.Bits(38, 7));
            }
            break;
        default: j.SubNumber = static_cast<std::uint16_t>(m_Bits.Bits(46, 15)); break;
        }
        if (call)
            j.Number = static_cast<std::uint8_t>(m_Bits.Bits(31, 8));
        return true;
    }

    // A set-system operand: a number of count bits at start, or a general register in the byte
    // whose lowest bit is registerLow.
    bool SystemOperand(bool immediate, int start, int count, int registerLow, tag_CMD_OPERAND& out)
    {
        if (immediate) {
            out = Operand(CCommandOBJ::PARAM_VALUE, m_Bits.Bits(start, count));
            return true;
        }
        return GeneralRegister(m_Bits.Bits(registerLow + 7, 8), out);
    }

    // The set-system instruction of bits 59-56 with its immediate flag in bit 60.
    bool SetSystem()
    {
        tag_CMD_SET_SYSTEM& s = m_Out.SetSystem;
        s.Option = static_cast<CSetSystemObj::SETSYSTEMOPTION>(m_Bits.Bits(59, 4));
        switch (s.Option) {
        case CSetSystemObj::SETSYS_STN: return SetSTN();
        case CSetSystemObj::SETSYS_NVTMR:
            s.PGCN = static_cast<std::uint16_t>(m_Bits.Bits(30, 15));
            return SystemOperand(m_Bits.Bits(60, 1) != 0, 47, 16, 32, s.Value);
        case CSetSystemObj::SETSYS_GPRMMD:
            s.CounterMode = m_Bits.Bits(23, 1) != 0;
            s.Register = static_cast<std::uint8_t>(m_Bits.Bits(19, 4));
            return SystemOperand(m_Bits.Bits(60, 1) != 0, 47, 16, 32, s.Value);
        case CSetSystemObj::SETSYS_AMXMD: return SystemOperand(m_Bits.Bits(60, 1) != 0, 31, 16, 16, s.Value);
        case CSetSystemObj::SETSYS_HL_BTNN: return SystemOperand(m_Bits.Bits(60, 1) != 0, 31, 6, 16, s.Value);
        default: return false;
        }
    }

    // SetSTN: audio (byte 3), sub-picture (byte 4) and angle (byte 5), each with its own flag in bit 7.
    bool SetSTN()
    {
        tag_CMD_SET_SYSTEM& s = m_Out.SetSystem;
        const bool audio = m_Bits.Bits(39, 1) != 0;
        const bool subpicture = m_Bits.Bits(31, 1) != 0;
        const bool angle = m_Bits.Bits(23, 1) != 0;
        if (!audio && !subpicture && !angle)
            return true;
        if (m_Bits.Bits(60, 1) != 0) {
            if (audio)
                s.Audio = Operand(CCommandOBJ::PARAM_VALUE, m_Bits.Bits(38, 7));
            if (subpicture) {
                s.SubpDisplay = m_Bits.Bits(30, 1) != 0;
                s.Subpicture = Operand(CCommandOBJ::PARAM_VALUE, m_Bits.Bits(29, 6));
            }
            if (angle)
                s.Angle = Operand(CCommandOBJ::PARAM_VALUE, m_Bits.Bits(22, 7));
        } else {
            if (audio)
                s.Audio = Operand(CCommandOBJ::PARAM_GPRM, m_Bits.Bits(35, 4));
            if (subpicture)
                s.Subpicture = Operand(CCommandOBJ::PARAM_GPRM, m_Bits.Bits(27, 4));
            if (angle)
                s.Angle = Operand(CCommandOBJ::PARAM_GPRM, m_Bits.Bits(19, 4));
        }
        return true;
    }

    // Type 2: a set-system instruction, guarded by a comparison of form 2 or followed by a link; the
    // two share bytes 6-7, so a word holding both cannot be named.
    bool SetSystemAndLink()
    {
        const unsigned linkCode = m_Bits.Bits(51, 4);
        if (linkCode != 0 && m_Bits.Peek(54, 3) != 0)
            return false;
        if (!ConditionTwo() || !SetSystem())
            return false;
        return linkCode == 0 || LinkInstruction(linkCode);
    }

    // The set operation of bits 59-56; only two general registers can exchange their values.
    bool SetOperation(const tag_CMD_SET& set) const
    {
        if (SetOperatorText(set.Op) == nullptr)
            return false;
        return set.Op != CSetObj::SET_SWP || set.Source.Kind == CCommandOBJ::PARAM_GPRM;
    }

    // A set whose operation is 0 does nothing; its operand bits (and the immediate flag) stay
    // unclaimed.
    bool NoSetOperation()
    {
        if (m_Bits.Peek(59, 4) != 0)
            return false;
        m_Bits.Bits(59, 4);
        m_Out.Set.Op = CSetObj::SET_NONE;
        return true;
    }

    // Set form 1 (type 3): destination bits 35-32, source bytes 4-5.
    bool SetOne()
    {
        if (NoSetOperation())
            return true;
        tag_CMD_SET& set = m_Out.Set;
        set.Op = static_cast<CSetObj::SET>(m_Bits.Bits(59, 4));
        const bool immediate = m_Bits.Bits(60, 1) != 0;
        tag_CMD_OPERAND destination;
        if (!GeneralRegister(m_Bits.Bits(35, 4), destination) || !Operand16(immediate, 31, set.Source))
            return false;
        set.Destination = static_cast<std::uint8_t>(destination.Value);
        return SetOperation(set);
    }

    // Set form 2 (type 4): destination bits 51-48, source bytes 2-3.
    bool SetTwo()
    {
        if (NoSetOperation())
            return true;
        tag_CMD_SET& set = m_Out.Set;
        set.Op = static_cast<CSetObj::SET>(m_Bits.Bits(59, 4));
        const bool immediate = m_Bits.Bits(60, 1) != 0;
        set.Destination = static_cast<std::uint8_t>(m_Bits.Bits(51, 4));
        return Operand16(immediate, 47, set.Source) && SetOperation(set);
    }

    // Set form 3 (types 5, 6): destination bits 51-48; an immediate source in bytes 2-3, a register
    // source in byte 2.
    bool SetThree()
    {
        if (NoSetOperation())
            return true;
        tag_CMD_SET& set = m_Out.Set;
        set.Op = static_cast<CSetObj::SET>(m_Bits.Bits(59, 4));
        const bool immediate = m_Bits.Bits(60, 1) != 0;
        set.Destination = static_cast<std::uint8_t>(m_Bits.Bits(51, 4));
        if (immediate)
            set.Source = Operand(CCommandOBJ::PARAM_VALUE, m_Bits.Bits(47, 16));
        else if (!RegisterByte(m_Bits.Bits(47, 8), set.Source))
            return false;
        return SetOperation(set);
    }

    // Type 3: a set, guarded by a comparison of form 3 or followed by a link (they share bytes 6-7).
    bool SetAndLink()
    {
        const unsigned linkCode = m_Bits.Bits(51, 4);
        if (linkCode != 0 && m_Bits.Peek(54, 3) != 0)
            return false;
        if (!ConditionThree() || !SetOne())
            return false;
        return linkCode == 0 || LinkInstruction(linkCode);
    }

    // Type 4: set, then compare and link sub-instruction; the set's destination is the left operand.
    bool SetCompareLinkSub() { return SetTwo() && ConditionFour() && LinkSub(); }

    // Types 5 and 6: compare, set and link sub-instruction; an immediate set moves the comparison.
    bool CompareSetLinkSub()
    {
        const bool setImmediate = m_Bits.Peek(60, 1) != 0 && m_Bits.Peek(59, 4) != 0;
        return SetThree() && ConditionFive(setImmediate) && LinkSub();
    }

    CWordReader m_Bits;
    tag_CMD_DESCRIPTION& m_Out;
};

} // namespace

bool DecodeCommand(const tag_NV_CMD& command, tag_CMD_DESCRIPTION& out)
{
    out = tag_CMD_DESCRIPTION{};
    if (CDecoder(command, out).Run()) {
        out.Command = command;
        return true;
    }
    out = tag_CMD_DESCRIPTION{};
    out.Group = CMD_RESERVED;
    out.Command = command;
    return false;
}

} // namespace ZERLIN
