// Turns an 8-byte navigation command into a description of its instruction.
//
// The fields are those of command_forms.h. Every decoder marks the bits it reads; a word is named
// only when each bit that is set belongs to a field of the instruction it names and every code in
// it is defined. Anything else (reserved codes, reserved bits, parts that contradict each other) is
// CMD_RESERVED.
#include <cstdint>

#include "command/command_forms.h"
#include "command/command_text.h"
#include "zerlin/command_decode.h"

namespace ZERLIN {

namespace {

class CWordReader {
public:
    explicit CWordReader(const tag_NV_CMD& command) : m_Word(LoadWord(command)) {}

    // The field's bits, marked as belonging to a field.
    unsigned Bits(tag_CMD_FIELD field)
    {
        m_Read |= Mask(field);
        return FieldOf(m_Word, field);
    }

    // Looks at a field without claiming it (for codes that choose a layout).
    unsigned Peek(tag_CMD_FIELD field) const { return FieldOf(m_Word, field); }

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
        switch (m_Bits.Bits(CMD_TYPE)) {
        case 0:
            m_Out.Group = CMD_SPECIAL;
            named = Special();
            break;
        case 1:
            if (m_Bits.Peek(JUMP_BIT)) {
                m_Out.Group = CMD_JUMP;
                named = Jump();
            } else {
                m_Out.Group = CMD_LINK;
                named = Condition(COMPARE_IN_BYTES_3_TO_5) && LinkInstruction(m_Bits.Bits(INSTRUCTION));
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

    // A register field: a register byte, or four bits that can only hold a general register.
    bool Register(tag_CMD_FIELD field, tag_CMD_OPERAND& out)
    {
        if (field.Width == 8)
            return RegisterByte(m_Bits.Bits(field), out);
        return GeneralRegister(m_Bits.Bits(field), out);
    }

    // An operand that is a number in one field or a register in another.
    bool NumberOrRegister(bool immediate, const tag_CMD_OPERAND_FIELDS& fields, tag_CMD_OPERAND& out)
    {
        if (immediate) {
            out = Operand(CCommandOBJ::PARAM_VALUE, m_Bits.Bits(fields.Value));
            return true;
        }
        return Register(fields.Register, out);
    }

    // The compare operation. When it is 0 the command is not guarded and the operand bits (and the
    // immediate flag) stay unclaimed.
    bool Compared()
    {
        m_Out.Condition.Op = static_cast<CCompareObj::CMP>(m_Bits.Bits(COMPARE_OPERATION));
        return m_Out.Condition.Op != CCompareObj::CMP_NONE;
    }

    // The comparison of a form; a form without the immediate flag compares two registers.
    bool Condition(const tag_CMD_COMPARE_FORM& form)
    {
        if (!Compared())
            return true;
        const bool immediate = form.Flag && m_Bits.Bits(COMPARE_IMMEDIATE) != 0;
        return Register(form.Left, m_Out.Condition.Left) && NumberOrRegister(immediate, form.Right, m_Out.Condition.Right);
    }

    // Type 0: NOP, Goto, Break, SetTmpPML.
    bool Special()
    {
        if (!Condition(COMPARE_IN_BYTES_3_TO_5))
            return false;
        tag_CMD_SPECIAL& s = m_Out.Special;
        s.Option = static_cast<CGotoObj::GOTOOPTION>(m_Bits.Bits(INSTRUCTION));
        switch (s.Option) {
        case CGotoObj::GOTO_NOP:
        case CGotoObj::GOTO_BREAK: return true;
        case CGotoObj::GOTO_LINE: s.Line = static_cast<std::uint8_t>(m_Bits.Bits(LINE_NUMBER)); return true;
        case CGotoObj::GOTO_SETTMPPML:
            s.Level = static_cast<std::uint8_t>(m_Bits.Bits(PARENTAL_LEVEL));
            s.Line = static_cast<std::uint8_t>(m_Bits.Bits(LINE_NUMBER));
            return true;
        default: return false;
        }
    }

    // A link sub-instruction with the button to highlight.
    bool LinkSub()
    {
        tag_CMD_LINK& link = m_Out.Link;
        link.Option = CLinkObj::LINK_SUBINS;
        link.SubIns = static_cast<CLinkObj::LINKSubs>(m_Bits.Bits(LINK_SUB_INSTRUCTION));
        link.Button = static_cast<std::uint8_t>(m_Bits.Bits(LINK_BUTTON));
        return LinkSubName(link.SubIns) != nullptr && IsButton(link.Button);
    }

    // The link instruction of a code with its operands (types 1, 2 and 3).
    bool LinkInstruction(unsigned code)
    {
        tag_CMD_LINK& link = m_Out.Link;
        switch (code) {
        case CLinkObj::LINK_SUBINS: return LinkSub();
        case CLinkObj::LINK_PGCN: link.Target = static_cast<std::uint16_t>(m_Bits.Bits(LINK_PGCN_TARGET)); break;
        case CLinkObj::LINK_PTTN:
            link.Target = static_cast<std::uint16_t>(m_Bits.Bits(LINK_PTTN_TARGET));
            link.Button = static_cast<std::uint8_t>(m_Bits.Bits(LINK_BUTTON));
            break;
        case CLinkObj::LINK_PGN:
            link.Target = static_cast<std::uint16_t>(m_Bits.Bits(LINK_PGN_TARGET));
            link.Button = static_cast<std::uint8_t>(m_Bits.Bits(LINK_BUTTON));
            break;
        case CLinkObj::LINK_CN:
            link.Target = static_cast<std::uint16_t>(m_Bits.Bits(LINK_CN_TARGET));
            link.Button = static_cast<std::uint8_t>(m_Bits.Bits(LINK_BUTTON));
            break;
        default: return false;
        }
        link.Option = static_cast<std::int32_t>(code);
        return IsButton(link.Button);
    }

    // Type 1 with the jump bit: Exit, JumpTT, JumpVTS_TT, JumpVTS_PTT, JumpSS, CallSS, guarded by a
    // comparison of two registers.
    bool Jump()
    {
        m_Bits.Bits(JUMP_BIT);
        if (!Condition(COMPARE_IN_BYTES_6_AND_7))
            return false;
        tag_CMD_JUMP& j = m_Out.Jump;
        j.Option = static_cast<CJumpObj::JUMPOPTION>(m_Bits.Bits(INSTRUCTION));
        switch (j.Option) {
        case CJumpObj::JUMP_EXIT: return true;
        // Titles are numbered 1 to 99: a title field outside them names no title to jump to.
        case CJumpObj::JUMP_TT:
        case CJumpObj::JUMP_VTS_TT: j.Number = static_cast<std::uint8_t>(m_Bits.Bits(JUMP_TITLE)); return IsTitle(j.Number);
        case CJumpObj::JUMP_VTS_PTT:
            j.Number = static_cast<std::uint8_t>(m_Bits.Bits(JUMP_TITLE));
            j.SubNumber = static_cast<std::uint16_t>(m_Bits.Bits(JUMP_PART));
            return IsTitle(j.Number);
        case CJumpObj::JUMP_SS:
        case CJumpObj::JUMP_CALLSS: return SystemSpace(j.Option == CJumpObj::JUMP_CALLSS);
        default: return false;
        }
    }

    static bool IsTitle(unsigned number) { return number >= 1 && number <= 99; }
    // A menu has at most 36 buttons; 0 highlights none.
    static bool IsButton(unsigned number) { return number <= 36; }

    // The target of JumpSS and CallSS: a domain, and a menu in it.
    bool SystemSpace(bool call)
    {
        tag_CMD_JUMP& j = m_Out.Jump;
        j.Domain = static_cast<CJumpObj::DOMAINID>(m_Bits.Bits(JUMP_DOMAIN));
        switch (j.Domain) {
        case CJumpObj::DOMAIN_FP: break;
        case CJumpObj::DOMAIN_VMGM:
            j.Menu = static_cast<CJumpObj::MENUID>(m_Bits.Bits(JUMP_MENU));
            if (j.Menu != CJumpObj::MENU_TITLE)
                return false;
            break;
        case CJumpObj::DOMAIN_VTSM:
            j.Menu = static_cast<CJumpObj::MENUID>(m_Bits.Bits(JUMP_MENU));
            if (VTSMenuName(j.Menu) == nullptr)
                return false;
            if (!call) {
                j.Number = static_cast<std::uint8_t>(m_Bits.Bits(JUMP_VTS));
                j.SubNumber = static_cast<std::uint16_t>(m_Bits.Bits(JUMP_VTS_TITLE));
            }
            break;
        default: j.SubNumber = static_cast<std::uint16_t>(m_Bits.Bits(JUMP_PGCN)); break;
        }
        if (call)
            j.Number = static_cast<std::uint8_t>(m_Bits.Bits(JUMP_RESUME_CELL));
        return true;
    }

    // A set-system operand: a number, or a general register in a register byte.
    bool SystemOperand(const tag_CMD_OPERAND_FIELDS& fields, tag_CMD_OPERAND& out)
    {
        if (m_Bits.Bits(IMMEDIATE) != 0) {
            out = Operand(CCommandOBJ::PARAM_VALUE, m_Bits.Bits(fields.Value));
            return true;
        }
        return GeneralRegister(m_Bits.Bits(fields.Register), out);
    }

    bool SetSystem()
    {
        tag_CMD_SET_SYSTEM& s = m_Out.SetSystem;
        s.Option = static_cast<CSetSystemObj::SETSYSTEMOPTION>(m_Bits.Bits(OPERATION));
        switch (s.Option) {
        case CSetSystemObj::SETSYS_STN: return SetSTN();
        case CSetSystemObj::SETSYS_NVTMR:
            s.PGCN = static_cast<std::uint16_t>(m_Bits.Bits(NVTMR_PGCN));
            return SystemOperand(NVTMR_TIMER, s.Value);
        case CSetSystemObj::SETSYS_GPRMMD:
            s.CounterMode = m_Bits.Bits(GPRMMD_COUNTER_MODE) != 0;
            s.Register = static_cast<std::uint8_t>(m_Bits.Bits(GPRMMD_REGISTER));
            return SystemOperand(GPRMMD_VALUE, s.Value);
        case CSetSystemObj::SETSYS_AMXMD: return SystemOperand(AMXMD_MODE, s.Value);
        case CSetSystemObj::SETSYS_HL_BTNN: return SystemOperand(HL_BTNN_BUTTON, s.Value);
        default: return false;
        }
    }

    // One stream of SetSTN, when its flag is set: a number or a general register, as the immediate
    // flag says.
    void Stream(const tag_CMD_STREAM_FIELDS& fields, bool immediate, tag_CMD_OPERAND& out)
    {
        if (immediate)
            out = Operand(CCommandOBJ::PARAM_VALUE, m_Bits.Bits(fields.Operand.Value));
        else
            out = Operand(CCommandOBJ::PARAM_GPRM, m_Bits.Bits(fields.Operand.Register));
    }

    // SetSTN: audio, sub-picture and angle, each with its own flag.
    bool SetSTN()
    {
        tag_CMD_SET_SYSTEM& s = m_Out.SetSystem;
        const bool audio = m_Bits.Bits(STN_AUDIO.Flag) != 0;
        const bool subpicture = m_Bits.Bits(STN_SUBPICTURE.Flag) != 0;
        const bool angle = m_Bits.Bits(STN_ANGLE.Flag) != 0;
        if (!audio && !subpicture && !angle)
            return true;
        const bool immediate = m_Bits.Bits(IMMEDIATE) != 0;
        if (audio)
            Stream(STN_AUDIO, immediate, s.Audio);
        if (subpicture) {
            if (immediate)
                s.SubpDisplay = m_Bits.Bits(STN_SUBPICTURE_DISPLAY) != 0;
            Stream(STN_SUBPICTURE, immediate, s.Subpicture);
        }
        if (angle)
            Stream(STN_ANGLE, immediate, s.Angle);
        return true;
    }

    // Type 2: a set-system instruction, guarded by a comparison or followed by a link; the two
    // share bytes 6-7, so a word holding both cannot be named.
    bool SetSystemAndLink()
    {
        const unsigned linkCode = m_Bits.Bits(INSTRUCTION);
        if (linkCode != 0 && m_Bits.Peek(COMPARE_OPERATION) != 0)
            return false;
        if (!Condition(COMPARE_IN_BYTES_6_AND_7) || !SetSystem())
            return false;
        return linkCode == 0 || LinkInstruction(linkCode);
    }

    // The set operation; only two general registers can exchange their values.
    bool SetOperation(const tag_CMD_SET& set) const
    {
        if (SetOperatorText(set.Op) == nullptr)
            return false;
        return set.Op != CSetObj::SET_SWP || set.Source.Kind == CCommandOBJ::PARAM_GPRM;
    }

    // The set of a form. A set whose operation is 0 does nothing; its operand bits (and the
    // immediate flag) stay unclaimed.
    bool Set(const tag_CMD_SET_FORM& form)
    {
        tag_CMD_SET& set = m_Out.Set;
        if (m_Bits.Peek(OPERATION) == 0) {
            m_Bits.Bits(OPERATION);
            set.Op = CSetObj::SET_NONE;
            return true;
        }
        set.Op = static_cast<CSetObj::SET>(m_Bits.Bits(OPERATION));
        const bool immediate = m_Bits.Bits(IMMEDIATE) != 0;
        set.Destination = static_cast<std::uint8_t>(m_Bits.Bits(form.Destination));
        return NumberOrRegister(immediate, form.Source, set.Source) && SetOperation(set);
    }

    // Type 3: a set, guarded by a comparison or followed by a link (they share bytes 6-7).
    bool SetAndLink()
    {
        const unsigned linkCode = m_Bits.Bits(INSTRUCTION);
        if (linkCode != 0 && m_Bits.Peek(COMPARE_OPERATION) != 0)
            return false;
        if (!Condition(COMPARE_BESIDE_A_SET) || !Set(SET_OF_TYPE_3))
            return false;
        return linkCode == 0 || LinkInstruction(linkCode);
    }

    // Type 4: set, then compare and link sub-instruction; the set's destination is the left operand.
    bool SetCompareLinkSub() { return Set(SET_OF_TYPE_4) && Condition(COMPARE_AFTER_A_SET) && LinkSub(); }

    // Types 5 and 6: compare, set and link sub-instruction; an immediate set moves the comparison.
    bool CompareSetLinkSub()
    {
        const bool immediate = m_Bits.Peek(IMMEDIATE) != 0;
        const bool setImmediate = immediate && m_Bits.Peek(OPERATION) != 0;
        return Set(immediate ? VALUE_SET_OF_TYPE_5 : REGISTER_SET_OF_TYPE_5) &&
               Condition(setImmediate ? COMPARE_AFTER_A_VALUE_SET : COMPARE_AFTER_A_REGISTER_SET) && LinkSub();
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
