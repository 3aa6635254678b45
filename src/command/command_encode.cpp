// The word of a described navigation command: the fields of the decoder, written back.
//
// Bit numbers are those of the 64-bit command (bit 63 is bit 7 of bytes[0]). Every field is
// checked against its width and against the bits other fields have written; the word is then
// decoded again, and it is accepted only when it reads as the description that was given, so a
// description the format cannot hold is an error and never a different command.
#include <cstdint>
#include <string>

#include "command/command_encode.h"
#include "command/command_text.h"
#include "common/byte_order.h"

namespace ZERLIN {

namespace {

using P = CCommandOBJ;

class CWordWriter {
public:
    explicit CWordWriter(tag_CMD_FAULT& fault) : m_Fault(fault) {}

    // Writes value into the count bits from bit start down; fails when it does not fit or when
    // another field has written one of these bits.
    bool Put(int start, int count, unsigned value, CMD_PART part, const char* what)
    {
        const int low = start - count + 1;
        const std::uint64_t limit = (std::uint64_t(1) << count) - 1;
        if (value > limit)
            return Fail(part, std::string(what) + " " + std::to_string(value) + " does not fit (at most " +
                                  std::to_string(limit) + ")");
        const std::uint64_t mask = limit << low;
        if ((m_Written & mask) != 0)
            return Fail(part, std::string(what) + " has no room of its own in this form");
        m_Written |= mask;
        m_Word |= std::uint64_t(value) << low;
        return true;
    }

    bool Fail(CMD_PART part, const std::string& message)
    {
        m_Fault.Part = part;
        m_Fault.Message = message;
        return false;
    }

    // A register byte: a general register 0-15, or 0x80 + a system register 0-23.
    bool RegisterByte(int start, const tag_CMD_OPERAND& operand, CMD_PART part)
    {
        if (operand.Kind == P::PARAM_GPRM)
            return GeneralRegister(start, 8, operand, part);
        if (operand.Kind != P::PARAM_SPRM)
            return Fail(part, "expected a register here");
        if (operand.Value > LAST_SPRM)
            return Fail(part, "system register " + std::to_string(operand.Value) + " does not exist (SPRM0-" +
                                  std::to_string(LAST_SPRM) + ")");
        return Put(start, 8, 0x80u | operand.Value, part, "system register");
    }

    // A general register in a field of count bits.
    bool GeneralRegister(int start, int count, const tag_CMD_OPERAND& operand, CMD_PART part)
    {
        if (operand.Kind != P::PARAM_GPRM)
            return Fail(part, "expected a general register here");
        if (operand.Value > 15)
            return Fail(part, "general register " + std::to_string(operand.Value) + " does not exist (GPRM0-15)");
        return Put(start, count, operand.Value, part, "general register");
    }

    // A 16-bit operand at bits start..start-15: a value, or a register in its low byte.
    bool Operand16(int start, const tag_CMD_OPERAND& operand, CMD_PART part)
    {
        if (operand.Kind == P::PARAM_VALUE)
            return Put(start, 16, operand.Value, part, "value");
        return RegisterByte(start - 8, operand, part);
    }

    void Store(tag_NV_CMD& out) const
    {
        StoreBE32(out.bytes, static_cast<std::uint32_t>(m_Word >> 32));
        StoreBE32(out.bytes + 4, static_cast<std::uint32_t>(m_Word));
    }

private:
    std::uint64_t m_Word = 0;
    std::uint64_t m_Written = 0;
    tag_CMD_FAULT& m_Fault;
};

tag_CMD_OPERAND GeneralOperand(unsigned reg) { return tag_CMD_OPERAND{P::PARAM_GPRM, static_cast<std::uint16_t>(reg)}; }

class CEncoder {
public:
    CEncoder(const tag_CMD_DESCRIPTION& d, tag_CMD_FAULT& fault) : m_D(d), m_W(fault) {}

    bool Run(tag_NV_CMD& out)
    {
        bool written = false;
        switch (m_D.Group) {
        case CMD_SPECIAL: written = m_W.Put(63, 3, 0, PART_WHOLE, "type") && ConditionOne() && Special(); break;
        case CMD_LINK: written = m_W.Put(63, 4, 2, PART_WHOLE, "type") && ConditionOne() && Link(true); break;
        case CMD_JUMP: written = m_W.Put(63, 4, 3, PART_WHOLE, "type") && ConditionTwo() && Jump(); break;
        case CMD_SET_SYSTEM: written = m_W.Put(63, 3, 2, PART_WHOLE, "type") && SetSystemAndLink(); break;
        case CMD_SET: written = m_W.Put(63, 3, 3, PART_WHOLE, "type") && SetAndLink(); break;
        case CMD_SET_COMPARE_LINK: written = m_W.Put(63, 3, 4, PART_WHOLE, "type") && SetCompareLink(); break;
        case CMD_COMPARE_SET_LINK: written = m_W.Put(63, 3, 5, PART_WHOLE, "type") && CompareSetLink(); break;
        case CMD_COMPARE_SET_THEN_LINK: written = m_W.Put(63, 3, 6, PART_WHOLE, "type") && CompareSetLink(); break;
        default: return m_W.Fail(PART_WHOLE, "a reserved command has no instruction to write");
        }
        if (written)
            m_W.Store(out);
        return written;
    }

private:
    const tag_CMD_CONDITION& Condition() const { return m_D.Condition; }
    bool Compared() const { return m_D.Condition.Op != CCompareObj::CMP_NONE; }

    // The compare operation in bits 54-52, and the immediate flag of the right operand in bit 55
    // where the form has one.
    bool CompareOperation(bool flag)
    {
        if (CompareOperatorText(Condition().Op) == nullptr)
            return m_W.Fail(PART_CONDITION, "undefined compare operation");
        if (flag && Condition().Right.Kind == P::PARAM_VALUE && !m_W.Put(55, 1, 1, PART_RIGHT, "immediate flag"))
            return false;
        return m_W.Put(54, 3, static_cast<unsigned>(Condition().Op), PART_CONDITION, "compare operation");
    }

    bool RegistersOnly(const char* message)
    {
        if (Condition().Right.Kind == P::PARAM_VALUE)
            return m_W.Fail(PART_RIGHT, message);
        return true;
    }

    // Form 1 (types 0 and 1 link): left register byte 3, right bytes 4-5.
    bool ConditionOne()
    {
        if (!Compared())
            return true;
        return CompareOperation(true) && m_W.RegisterByte(39, Condition().Left, PART_LEFT) &&
               m_W.Operand16(31, Condition().Right, PART_RIGHT);
    }

    // Form 2 (jumps, set-system): left register byte 6, right register byte 7.
    bool ConditionTwo()
    {
        if (!Compared())
            return true;
        return RegistersOnly("a jump or a set-system instruction can only compare two registers") && CompareOperation(false) &&
               m_W.RegisterByte(15, Condition().Left, PART_LEFT) && m_W.RegisterByte(7, Condition().Right, PART_RIGHT);
    }

    bool Special()
    {
        const tag_CMD_SPECIAL& s = m_D.Special;
        switch (s.Option) {
        case CGotoObj::GOTO_NOP:
        case CGotoObj::GOTO_BREAK: break;
        case CGotoObj::GOTO_LINE:
            if (!m_W.Put(7, 8, s.Line, PART_NUMBER, "line"))
                return false;
            break;
        case CGotoObj::GOTO_SETTMPPML:
            if (!m_W.Put(11, 4, s.Level, PART_NUMBER, "parental level") || !m_W.Put(7, 8, s.Line, PART_SUB_NUMBER, "line"))
                return false;
            break;
        default: return m_W.Fail(PART_ACTION, "undefined special instruction");
        }
        return m_W.Put(51, 4, static_cast<unsigned>(s.Option), PART_ACTION, "special instruction");
    }

    // A link sub-instruction in byte 7 with its button in bits 15-10.
    bool LinkSub()
    {
        const tag_CMD_LINK& link = m_D.Link;
        if (link.Option != CLinkObj::LINK_SUBINS)
            return m_W.Fail(PART_LINK, "this command can only end with a link sub-instruction (LinkTopC ... RSM)");
        if (LinkSubName(link.SubIns) == nullptr)
            return m_W.Fail(PART_LINK, "undefined link sub-instruction");
        return m_W.Put(15, 6, link.Button, PART_BUTTON, "button") &&
               m_W.Put(7, 8, static_cast<unsigned>(link.SubIns), PART_LINK, "link sub-instruction");
    }

    // A link instruction: its code in bits 51-48, its operands in bytes 6-7.
    bool Link(bool required)
    {
        const tag_CMD_LINK& link = m_D.Link;
        if (link.Option == 0 && !required)
            return true;
        bool operands = false;
        switch (link.Option) {
        case CLinkObj::LINK_SUBINS: operands = LinkSub(); break;
        case CLinkObj::LINK_PGCN: operands = m_W.Put(14, 15, link.Target, PART_TARGET, "PGC number"); break;
        case CLinkObj::LINK_PTTN:
            operands = m_W.Put(9, 10, link.Target, PART_TARGET, "part-of-title number") &&
                       m_W.Put(15, 6, link.Button, PART_BUTTON, "button");
            break;
        case CLinkObj::LINK_PGN:
            operands =
                m_W.Put(6, 7, link.Target, PART_TARGET, "program number") && m_W.Put(15, 6, link.Button, PART_BUTTON, "button");
            break;
        case CLinkObj::LINK_CN:
            operands =
                m_W.Put(7, 8, link.Target, PART_TARGET, "cell number") && m_W.Put(15, 6, link.Button, PART_BUTTON, "button");
            break;
        default: return m_W.Fail(PART_LINK, "undefined link instruction");
        }
        return operands && m_W.Put(51, 4, static_cast<unsigned>(link.Option), PART_LINK, "link instruction");
    }

    bool Jump()
    {
        const tag_CMD_JUMP& j = m_D.Jump;
        bool operands = true;
        switch (j.Option) {
        case CJumpObj::JUMP_EXIT: break;
        case CJumpObj::JUMP_TT:
        case CJumpObj::JUMP_VTS_TT: operands = m_W.Put(22, 7, j.Number, PART_NUMBER, "title number"); break;
        case CJumpObj::JUMP_VTS_PTT:
            operands = m_W.Put(22, 7, j.Number, PART_NUMBER, "title number") &&
                       m_W.Put(41, 10, j.SubNumber, PART_SUB_NUMBER, "part-of-title number");
            break;
        case CJumpObj::JUMP_SS:
        case CJumpObj::JUMP_CALLSS: operands = SystemSpace(j.Option == CJumpObj::JUMP_CALLSS); break;
        default: return m_W.Fail(PART_ACTION, "undefined jump instruction");
        }
        return operands && m_W.Put(51, 4, static_cast<unsigned>(j.Option), PART_ACTION, "jump instruction");
    }

    bool SystemSpace(bool call)
    {
        const tag_CMD_JUMP& j = m_D.Jump;
        switch (j.Domain) {
        case CJumpObj::DOMAIN_FP: break;
        case CJumpObj::DOMAIN_VMGM:
            if (!m_W.Put(19, 4, CJumpObj::MENU_TITLE, PART_ACTION, "menu"))
                return false;
            break;
        case CJumpObj::DOMAIN_VTSM:
            if (VTSMenuName(j.Menu) == nullptr)
                return m_W.Fail(PART_ACTION, "undefined title set menu");
            if (!m_W.Put(19, 4, static_cast<unsigned>(j.Menu), PART_ACTION, "menu"))
                return false;
            if (!call && (!m_W.Put(30, 7, j.Number, PART_NUMBER, "title set number") ||
                          !m_W.Put(38, 7, j.SubNumber, PART_SUB_NUMBER, "title number")))
                return false;
            break;
        case CJumpObj::DOMAIN_VMGM_PGC:
            if (!m_W.Put(46, 15, j.SubNumber, PART_SUB_NUMBER, "PGC number"))
                return false;
            break;
        default: return m_W.Fail(PART_ACTION, "undefined domain");
        }
        if (call && !m_W.Put(31, 8, j.Number, PART_NUMBER, "resume cell"))
            return false;
        return m_W.Put(23, 2, static_cast<unsigned>(j.Domain), PART_ACTION, "domain");
    }

    // The immediate flag in bit 60 from the kind of a set-system operand.
    bool SystemFlag(const tag_CMD_OPERAND& operand, CMD_PART part)
    {
        if (operand.Kind == P::PARAM_VALUE)
            return m_W.Put(60, 1, 1, part, "immediate flag");
        if (operand.Kind != P::PARAM_GPRM)
            return m_W.Fail(part, "expected a general register or a number");
        return true;
    }

    // A set-system operand: a number of count bits at start, or a general register in the byte
    // whose lowest bit is registerLow.
    bool SystemOperand(const tag_CMD_OPERAND& operand, int start, int count, int registerLow, CMD_PART part, const char* what)
    {
        if (!SystemFlag(operand, part))
            return false;
        if (operand.Kind == P::PARAM_VALUE)
            return m_W.Put(start, count, operand.Value, part, what);
        return m_W.GeneralRegister(registerLow + 7, 8, operand, part);
    }

    // One stream of SetSTN: its flag bit, then a number in valueBits bits from valueStart or a
    // register in the low 4 bits of the byte.
    bool Stream(const tag_CMD_OPERAND& operand, int flagBit, int valueStart, int valueBits, bool immediate, CMD_PART part,
                const char* what)
    {
        if (operand.Kind == P::PARAM_NONE)
            return true;
        if (operand.Kind != (immediate ? P::PARAM_VALUE : P::PARAM_GPRM))
            return m_W.Fail(part, "the streams of SetSTN are all numbers or all general registers");
        if (!m_W.Put(flagBit, 1, 1, part, what))
            return false;
        if (immediate)
            return m_W.Put(valueStart, valueBits, operand.Value, part, what);
        return m_W.GeneralRegister(flagBit - 4, 4, operand, part);
    }

    bool SetSTN()
    {
        const tag_CMD_SET_SYSTEM& s = m_D.SetSystem;
        const tag_CMD_OPERAND* first = s.Audio.Kind != P::PARAM_NONE        ? &s.Audio
                                       : s.Subpicture.Kind != P::PARAM_NONE ? &s.Subpicture
                                                                            : &s.Angle;
        const bool immediate = first->Kind == P::PARAM_VALUE;
        if (first->Kind != P::PARAM_NONE && !SystemFlag(*first, PART_ACTION))
            return false;
        if (s.SubpDisplay && (s.Subpicture.Kind != P::PARAM_VALUE))
            return m_W.Fail(PART_SUBPICTURE, "the display flag goes with a sub-picture stream number");
        if (s.SubpDisplay && !m_W.Put(30, 1, 1, PART_SUBPICTURE, "display flag"))
            return false;
        return Stream(s.Audio, 39, 38, 7, immediate, PART_AUDIO, "audio stream") &&
               Stream(s.Subpicture, 31, 29, 6, immediate, PART_SUBPICTURE, "sub-picture stream") &&
               Stream(s.Angle, 23, 22, 7, immediate, PART_ANGLE, "angle");
    }

    bool SetSystem()
    {
        const tag_CMD_SET_SYSTEM& s = m_D.SetSystem;
        bool operands = false;
        switch (s.Option) {
        case CSetSystemObj::SETSYS_STN: operands = SetSTN(); break;
        case CSetSystemObj::SETSYS_NVTMR:
            operands =
                SystemOperand(s.Value, 47, 16, 32, PART_SOURCE, "timer") && m_W.Put(30, 15, s.PGCN, PART_NUMBER, "PGC number");
            break;
        case CSetSystemObj::SETSYS_GPRMMD:
            operands = SystemOperand(s.Value, 47, 16, 32, PART_SOURCE, "value") &&
                       m_W.GeneralRegister(19, 4, GeneralOperand(s.Register), PART_NUMBER) &&
                       m_W.Put(23, 1, s.CounterMode ? 1 : 0, PART_ACTION, "counter mode");
            break;
        case CSetSystemObj::SETSYS_AMXMD: operands = SystemOperand(s.Value, 31, 16, 16, PART_SOURCE, "mixing mode"); break;
        case CSetSystemObj::SETSYS_HL_BTNN: operands = SystemOperand(s.Value, 31, 6, 16, PART_SOURCE, "button"); break;
        default: return m_W.Fail(PART_ACTION, "undefined set-system instruction");
        }
        return operands && m_W.Put(59, 4, static_cast<unsigned>(s.Option), PART_ACTION, "set-system instruction");
    }

    // The comparison and the link of types 2 and 3 share bytes 6-7.
    bool NotBoth()
    {
        if (Compared() && m_D.Link.Option != 0)
            return m_W.Fail(PART_LINK, "a command guarded by a comparison cannot also link");
        return true;
    }

    bool SetSystemAndLink() { return NotBoth() && ConditionTwo() && SetSystem() && Link(false); }

    // The set operation in bits 59-56 with the immediate flag of its source in bit 60; false with
    // nothing written when the set has no operation, which then takes no operands.
    bool SetOperation(bool& operands)
    {
        const tag_CMD_SET& set = m_D.Set;
        operands = false;
        if (set.Op == CSetObj::SET_NONE) {
            if (set.Source.Kind != P::PARAM_NONE || set.Destination != 0)
                return m_W.Fail(PART_ACTION, "a set without operation has no operands");
            return true;
        }
        if (SetOperatorText(set.Op) == nullptr)
            return m_W.Fail(PART_ACTION, "undefined set operation");
        if (set.Op == CSetObj::SET_SWP && set.Source.Kind != P::PARAM_GPRM)
            return m_W.Fail(PART_SOURCE, "only two general registers can exchange their values");
        operands = true;
        if (set.Source.Kind == P::PARAM_VALUE && !m_W.Put(60, 1, 1, PART_SOURCE, "immediate flag"))
            return false;
        return m_W.Put(59, 4, static_cast<unsigned>(set.Op), PART_ACTION, "set operation");
    }

    // Type 3: destination bits 35-32, source bytes 4-5; comparison left bits 43-40, right bytes 6-7.
    bool SetAndLink()
    {
        bool operands;
        if (!NotBoth() || !SetOperation(operands))
            return false;
        if (operands && (!m_W.GeneralRegister(35, 4, GeneralOperand(m_D.Set.Destination), PART_ACTION) ||
                         !m_W.Operand16(31, m_D.Set.Source, PART_SOURCE)))
            return false;
        if (Compared() && (!CompareOperation(true) || !m_W.GeneralRegister(43, 4, Condition().Left, PART_LEFT) ||
                           !m_W.Operand16(15, Condition().Right, PART_RIGHT)))
            return false;
        return Link(false);
    }

    // Type 4: destination bits 51-48, which are also the left operand of the comparison; source
    // bytes 2-3; comparison right bytes 4-5.
    bool SetCompareLink()
    {
        bool operands;
        if (!SetOperation(operands))
            return false;
        if (operands && (!m_W.GeneralRegister(51, 4, GeneralOperand(m_D.Set.Destination), PART_ACTION) ||
                         !m_W.Operand16(47, m_D.Set.Source, PART_SOURCE)))
            return false;
        if (Compared()) {
            const tag_CMD_OPERAND& left = Condition().Left;
            if (operands && !(left.Kind == P::PARAM_GPRM && left.Value == m_D.Set.Destination))
                return m_W.Fail(PART_LEFT, "the comparison must test the register the set writes (GPRM" +
                                               std::to_string(m_D.Set.Destination) + ")");
            if (!CompareOperation(true) || (!operands && !m_W.GeneralRegister(51, 4, left, PART_LEFT)) ||
                !m_W.Operand16(31, Condition().Right, PART_RIGHT))
                return false;
        }
        return LinkSub();
    }

    // Types 5 and 6: destination bits 51-48; an immediate source in bytes 2-3 moves the comparison
    // to registers in bytes 4 and 5, a register source in byte 2 leaves it bytes 3-5.
    bool CompareSetLink()
    {
        bool operands;
        if (!SetOperation(operands))
            return false;
        const bool setImmediate = operands && m_D.Set.Source.Kind == P::PARAM_VALUE;
        if (operands) {
            if (!m_W.GeneralRegister(51, 4, GeneralOperand(m_D.Set.Destination), PART_ACTION))
                return false;
            if (setImmediate ? !m_W.Put(47, 16, m_D.Set.Source.Value, PART_SOURCE, "value")
                             : !m_W.RegisterByte(47, m_D.Set.Source, PART_SOURCE))
                return false;
        }
        if (!setImmediate)
            return ConditionOne() && LinkSub();
        if (Compared() && (!RegistersOnly("beside a set from a number the comparison can only test two registers") ||
                           !CompareOperation(false) || !m_W.RegisterByte(31, Condition().Left, PART_LEFT) ||
                           !m_W.RegisterByte(23, Condition().Right, PART_RIGHT)))
            return false;
        return LinkSub();
    }

    const tag_CMD_DESCRIPTION& m_D;
    CWordWriter m_W;
};

} // namespace

bool EncodeDescription(const tag_CMD_DESCRIPTION& description, tag_NV_CMD& out, tag_CMD_FAULT& fault)
{
    out = tag_NV_CMD{};
    tag_NV_CMD word{};
    if (!CEncoder(description, fault).Run(word))
        return false;
    // The word must say what the description says: the decoder's reading is the judge.
    tag_CMD_DESCRIPTION check;
    if (!DecodeCommand(word, check) || FormatCommand(check) != FormatCommand(description)) {
        fault.Part = PART_WHOLE;
        fault.Message = "the command word cannot express this instruction";
        return false;
    }
    out = word;
    return true;
}

bool EncodeCommand(const tag_CMD_DESCRIPTION& description, tag_NV_CMD& out, std::string* error)
{
    tag_CMD_FAULT fault{PART_WHOLE, std::string()};
    if (EncodeDescription(description, out, fault))
        return true;
    if (error != nullptr)
        *error = fault.Message;
    return false;
}

} // namespace ZERLIN
