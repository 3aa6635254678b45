// The word of a described navigation command: the fields of the decoder, written back.
//
// The fields are those of command_forms.h. Every field is checked against its width and against
// the bits other fields have written; the word is then
// decoded again, and it is accepted only when it reads as the description that was given, so a
// description the format cannot hold is an error and never a different command.
#include <cstdint>
#include <string>

#include "command/command_encode.h"
#include "command/command_forms.h"
#include "command/command_text.h"

namespace ZERLIN {

namespace {

using P = CCommandOBJ;

// Turns a command description into the bits of one command word. The encoder picks a path by the
// description's group and hands fields to the word writer, which gathers the bits, remembers which
// are taken and notes a refusal in the caller's fault. Steps are chained so that the first refusal
// stops the rest, and false travels up to Run, which then stores nothing. EncodeDescription
// decodes a finished word and compares texts before it hands the word out. Writer and encoder keep
// the state of a single word, so each call builds a new pair.
class CWordWriter {
public:
    // The fault is kept by reference: the caller's object must outlive the writer, and it receives
    // the part and message directly.
    explicit CWordWriter(tag_CMD_FAULT& fault) : m_Fault(fault) {}

    // Writes value into the field; fails when it does not fit or when another field has written
    // one of its bits.
    bool Put(tag_CMD_FIELD field, unsigned value, CMD_PART part, const char* what)
    {
        // A value too large is refused rather than cut down, because after the shift its upper
        // bits would land in a neighbouring field.
        if (value > Largest(field))
            return Fail(part, std::string(what) + " " + std::to_string(value) + " does not fit (at most " +
                                  std::to_string(Largest(field)) + ")");
        // The test uses the whole field, not the bits set in the value, so a field written as 0 is
        // taken too and a second write fails even with an equal value.
        if ((m_Written & Mask(field)) != 0)
            return Fail(part, std::string(what) + " has no room of its own in this form");
        // Bits are claimed after both checks, so a refused Put leaves the word and the mask as
        // they were.
        m_Written |= Mask(field);
        // The cast comes before the shift because a field may lie above bit 31, where shifting a
        // 32-bit unsigned would be undefined.
        m_Word |= std::uint64_t(value) << LowBit(field);
        return true;
    }

    // Returns false so that a caller can report and leave in one statement. The callers stop at
    // the first false, so a later fault does not replace the first one.
    bool Fail(CMD_PART part, const std::string& message)
    {
        m_Fault.Part = part;
        m_Fault.Message = message;
        return false;
    }

    // A register byte: a general register 0-15, or 0x80 + a system register 0-23.
    bool RegisterByte(tag_CMD_FIELD field, const tag_CMD_OPERAND& operand, CMD_PART part)
    {
        if (operand.Kind == P::PARAM_GPRM)
            return GeneralRegister(field, operand, part);
        // An absent operand ends here, and so does a number that NumberOrRegister could not place
        // because the form has no value field.
        if (operand.Kind != P::PARAM_SPRM)
            return Fail(part, "expected a register here");
        // Put would not catch this: 0x80 | 24 is 0x98, which still fits in a byte.
        if (operand.Value > LAST_SPRM)
            return Fail(part, "system register " + std::to_string(operand.Value) + " does not exist (SPRM0-" +
                                  std::to_string(LAST_SPRM) + ")");
        // Bit 7 marks the system register: SPRM8 becomes 0x88, while GPRM8 stays 0x08.
        return Put(field, 0x80u | operand.Value, part, "system register");
    }

    // A register field: a register byte, or four bits that can only hold a general register.
    bool Register(tag_CMD_FIELD field, const tag_CMD_OPERAND& operand, CMD_PART part)
    {
        // The width of the field decides which registers it accepts, so the same call serves wide
        // and narrow forms. A system register meant for a narrow field fails with "expected a
        // general register here".
        return field.Width == 8 ? RegisterByte(field, operand, part) : GeneralRegister(field, operand, part);
    }

    // A general register in a field.
    bool GeneralRegister(tag_CMD_FIELD field, const tag_CMD_OPERAND& operand, CMD_PART part)
    {
        if (operand.Kind != P::PARAM_GPRM)
            return Fail(part, "expected a general register here");
        // The limit is tested apart from the field's width, since 16 would fit in an eight-bit
        // field and pass Put.
        if (operand.Value > 15)
            return Fail(part, "general register " + std::to_string(operand.Value) + " does not exist (GPRM0-15)");
        return Put(field, operand.Value, part, "general register");
    }

    // An operand that is a number in one field or a register in another.
    bool NumberOrRegister(const tag_CMD_OPERAND_FIELDS& fields, const tag_CMD_OPERAND& operand, CMD_PART part)
    {
        // A number without a value field in this form falls through to the register path, which
        // refuses it by its kind.
        if (operand.Kind == P::PARAM_VALUE && Exists(fields.Value))
            return Put(fields.Value, operand.Value, part, "value");
        return Register(fields.Register, operand, part);
    }

    // Meant for a word whose fields have all been accepted; after a refused Put the word holds
    // only part of the command.
    void Store(tag_NV_CMD& out) const { StoreWord(out, m_Word); }

private:
    std::uint64_t m_Word = 0;
    // Kept apart from m_Word because a field written as 0 leaves no trace in the word itself.
    std::uint64_t m_Written = 0;
    tag_CMD_FAULT& m_Fault;
};

// Wraps a bare register number as an operand, so that the destination of a set goes through the
// same kind and range checks as a register in the description.
tag_CMD_OPERAND GeneralOperand(unsigned reg) { return tag_CMD_OPERAND{P::PARAM_GPRM, static_cast<std::uint16_t>(reg)}; }

class CEncoder {
public:
    CEncoder(const tag_CMD_DESCRIPTION& d, tag_CMD_FAULT& fault) : m_D(d), m_W(fault) {}

    // Writes the type first, then the parts in the order of the group's form. That order decides
    // which fault is reported when a description has several.
    bool Run(tag_NV_CMD& out)
    {
        bool written = false;
        switch (m_D.Group) {
        case CMD_SPECIAL: written = Type(0) && Condition(COMPARE_IN_BYTES_3_TO_5) && Special(); break;
        case CMD_LINK:
            // Links and jumps share type 1 and differ in JUMP_BIT. Writing the 0 explicitly claims
            // the bit, so no later field can turn the link into a jump.
            written = Type(1) && m_W.Put(JUMP_BIT, 0, PART_WHOLE, "type") && Condition(COMPARE_IN_BYTES_3_TO_5) && Link(true);
            break;
        case CMD_JUMP:
            written = Type(1) && m_W.Put(JUMP_BIT, 1, PART_WHOLE, "type") && Condition(COMPARE_IN_BYTES_6_AND_7, TWO_REGISTERS) &&
                      Jump();
            break;
        case CMD_SET_SYSTEM: written = Type(2) && SetSystemAndLink(); break;
        case CMD_SET: written = Type(3) && SetAndLink(); break;
        case CMD_SET_COMPARE_LINK: written = Type(4) && SetCompareLink(); break;
        case CMD_COMPARE_SET_LINK: written = Type(5) && CompareSetLink(); break;
        // Types 5 and 6 have the same layout and differ in the type number alone; the decoder's
        // group, not the fields, tells them apart.
        case CMD_COMPARE_SET_THEN_LINK: written = Type(6) && CompareSetLink(); break;
        default: return m_W.Fail(PART_WHOLE, "a reserved command has no instruction to write");
        }
        // On failure out is left untouched, so a partly written word does not leave the encoder.
        if (written)
            m_W.Store(out);
        return written;
    }

private:
    static constexpr const char* TWO_REGISTERS = "a jump or a set-system instruction can only compare two registers";

    bool Type(unsigned type) { return m_W.Put(CMD_TYPE, type, PART_WHOLE, "type"); }

    // Shares its name with the writer below: without arguments it reads the description, with a
    // form it writes the comparison.
    const tag_CMD_CONDITION& Condition() const { return m_D.Condition; }
    // Without an operation the operands of the comparison are ignored, and ConditionText ignores
    // them as well.
    bool Compared() const { return m_D.Condition.Op != CCompareObj::CMP_NONE; }

    // The compare operation, and the immediate flag of the right operand where the form has one.
    bool CompareOperation(bool flag)
    {
        // CMP_NONE has been sorted out by the caller, so this catches codes outside the operator
        // table.
        if (CompareOperatorText(Condition().Op) == nullptr)
            return m_W.Fail(PART_CONDITION, "undefined compare operation");
        // With a register on the right the flag is not written and its bit stays 0. Forms without
        // the flag pass false and skip this even for a number.
        if (flag && Condition().Right.Kind == P::PARAM_VALUE && !m_W.Put(COMPARE_IMMEDIATE, 1, PART_RIGHT, "immediate flag"))
            return false;
        return m_W.Put(COMPARE_OPERATION, static_cast<unsigned>(Condition().Op), PART_CONDITION, "compare operation");
    }

    bool RegistersOnly(const char* message)
    {
        if (Condition().Right.Kind == P::PARAM_VALUE)
            return m_W.Fail(PART_RIGHT, message);
        return true;
    }

    // The comparison in a form; registersOnly is the fault of a number where the form has room for
    // registers only. writeLeft is false where the left operand's field is written by the set.
    bool Condition(const tag_CMD_COMPARE_FORM& form, const char* registersOnly = nullptr, bool writeLeft = true)
    {
        // Nothing is claimed here, which leaves bytes 6-7 free for the link in types 2 and 3.
        if (!Compared())
            return true;
        // A form without a value field on the right needs a message from its caller, because Fail
        // takes a std::string and that cannot be built from a null pointer.
        if (!Exists(form.Right.Value) && !RegistersOnly(registersOnly))
            return false;
        if (!CompareOperation(form.Flag))
            return false;
        // Where the set has already written this field, a second write would be refused by Put
        // even for the same register.
        if (writeLeft && !m_W.Register(form.Left, Condition().Left, PART_LEFT))
            return false;
        return m_W.NumberOrRegister(form.Right, Condition().Right, PART_RIGHT);
    }

    bool Special()
    {
        const tag_CMD_SPECIAL& s = m_D.Special;
        switch (s.Option) {
        case CGotoObj::GOTO_NOP:
        // Neither instruction has operands; a line or level left in the description is not
        // written, and SpecialText does not show it.
        case CGotoObj::GOTO_BREAK: break;
        case CGotoObj::GOTO_LINE:
            if (!m_W.Put(LINE_NUMBER, s.Line, PART_NUMBER, "line"))
                return false;
            break;
        case CGotoObj::GOTO_SETTMPPML:
            // Both numbers are needed, since the instruction sets a level and then goes to a line:
            // "SetTmpPML 3, Goto 5" writes 3 and 5 to separate fields.
            if (!m_W.Put(PARENTAL_LEVEL, s.Level, PART_NUMBER, "parental level") ||
                !m_W.Put(LINE_NUMBER, s.Line, PART_SUB_NUMBER, "line"))
                return false;
            break;
        default: return m_W.Fail(PART_ACTION, "undefined special instruction");
        }
        return m_W.Put(INSTRUCTION, static_cast<unsigned>(s.Option), PART_ACTION, "special instruction");
    }

    // A link sub-instruction with its button.
    bool LinkSub()
    {
        const tag_CMD_LINK& link = m_D.Link;
        // Types 4 to 6 call this directly and have no field for another link code, so LinkPGCN,
        // for example, is refused there.
        if (link.Option != CLinkObj::LINK_SUBINS)
            return m_W.Fail(PART_LINK, "this command can only end with a link sub-instruction (LinkTopC ... RSM)");
        // The name table doubles as the list of defined codes: 4, 8, 14 and 15 lie inside its
        // range but have no name and are refused.
        if (LinkSubName(link.SubIns) == nullptr)
            return m_W.Fail(PART_LINK, "undefined link sub-instruction");
        return m_W.Put(LINK_BUTTON, link.Button, PART_BUTTON, "button") &&
               m_W.Put(LINK_SUB_INSTRUCTION, static_cast<unsigned>(link.SubIns), PART_LINK, "link sub-instruction");
    }

    // A link instruction: its code and its operands.
    bool Link(bool required)
    {
        const tag_CMD_LINK& link = m_D.Link;
        // Option 0 means no link. Types 2 and 3 allow that and leave the link's bits unwritten; a
        // command of the link group must have one and falls to the default case instead.
        if (link.Option == 0 && !required)
            return true;
        bool operands = false;
        switch (link.Option) {
        case CLinkObj::LINK_SUBINS: operands = LinkSub(); break;
        case CLinkObj::LINK_PGCN: operands = m_W.Put(LINK_PGCN_TARGET, link.Target, PART_TARGET, "PGC number"); break;
        case CLinkObj::LINK_PTTN:
            operands = m_W.Put(LINK_PTTN_TARGET, link.Target, PART_TARGET, "part-of-title number") &&
                       m_W.Put(LINK_BUTTON, link.Button, PART_BUTTON, "button");
            break;
        case CLinkObj::LINK_PGN:
            operands = m_W.Put(LINK_PGN_TARGET, link.Target, PART_TARGET, "program number") &&
                       m_W.Put(LINK_BUTTON, link.Button, PART_BUTTON, "button");
            break;
        case CLinkObj::LINK_CN:
            operands = m_W.Put(LINK_CN_TARGET, link.Target, PART_TARGET, "cell number") &&
                       m_W.Put(LINK_BUTTON, link.Button, PART_BUTTON, "button");
            break;
        default: return m_W.Fail(PART_LINK, "undefined link instruction");
        }
        // Written for the sub-instructions too: their own code says which one it is, while this
        // field says that the link is of that kind.
        return operands && m_W.Put(INSTRUCTION, static_cast<unsigned>(link.Option), PART_LINK, "link instruction");
    }

    bool Jump()
    {
        const tag_CMD_JUMP& j = m_D.Jump;
        // Starts as true because Exit has no operands and goes straight to writing its code.
        bool operands = true;
        switch (j.Option) {
        case CJumpObj::JUMP_EXIT: break;
        case CJumpObj::JUMP_TT:
        case CJumpObj::JUMP_VTS_TT: operands = m_W.Put(JUMP_TITLE, j.Number, PART_NUMBER, "title number"); break;
        case CJumpObj::JUMP_VTS_PTT:
            operands = m_W.Put(JUMP_TITLE, j.Number, PART_NUMBER, "title number") &&
                       m_W.Put(JUMP_PART, j.SubNumber, PART_SUB_NUMBER, "part-of-title number");
            break;
        case CJumpObj::JUMP_SS:
        case CJumpObj::JUMP_CALLSS: operands = SystemSpace(j.Option == CJumpObj::JUMP_CALLSS); break;
        default: return m_W.Fail(PART_ACTION, "undefined jump instruction");
        }
        return operands && m_W.Put(INSTRUCTION, static_cast<unsigned>(j.Option), PART_ACTION, "jump instruction");
    }

    // The call flag changes the meaning of Number: a title set number for JumpSS, a resume cell
    // for CallSS. The two uses must not be mixed, as a VTSM jump has no resume cell and a VTSM
    // call has no title set.
    bool SystemSpace(bool call)
    {
        const tag_CMD_JUMP& j = m_D.Jump;
        switch (j.Domain) {
        case CJumpObj::DOMAIN_FP: break;
        case CJumpObj::DOMAIN_VMGM:
            // The menu is fixed in this domain, so the description's own Menu is not looked at;
            // the text always reads "VMGM menu title".
            if (!m_W.Put(JUMP_MENU, CJumpObj::MENU_TITLE, PART_ACTION, "menu"))
                return false;
            break;
        case CJumpObj::DOMAIN_VTSM:
            // Menus 3 to 7 have a name; anything else is refused before the number is written.
            if (VTSMenuName(j.Menu) == nullptr)
                return m_W.Fail(PART_ACTION, "undefined title set menu");
            if (!m_W.Put(JUMP_MENU, static_cast<unsigned>(j.Menu), PART_ACTION, "menu"))
                return false;
            if (!call && (!m_W.Put(JUMP_VTS, j.Number, PART_NUMBER, "title set number") ||
                          !m_W.Put(JUMP_VTS_TITLE, j.SubNumber, PART_SUB_NUMBER, "title number")))
                return false;
            break;
        case CJumpObj::DOMAIN_VMGM_PGC:
            // The PGC number is in SubNumber because Number may already hold the resume cell of a
            // call.
            if (!m_W.Put(JUMP_PGCN, j.SubNumber, PART_SUB_NUMBER, "PGC number"))
                return false;
            break;
        default: return m_W.Fail(PART_ACTION, "undefined domain");
        }
        // Written for each domain of a call, 0 included, so a cell number too large for the field
        // is a fault even with FP.
        if (call && !m_W.Put(JUMP_RESUME_CELL, j.Number, PART_NUMBER, "resume cell"))
            return false;
        return m_W.Put(JUMP_DOMAIN, static_cast<unsigned>(j.Domain), PART_ACTION, "domain");
    }

    // The immediate flag from the kind of a set-system operand.
    bool SystemFlag(const tag_CMD_OPERAND& operand, CMD_PART part)
    {
        if (operand.Kind == P::PARAM_VALUE)
            return m_W.Put(IMMEDIATE, 1, part, "immediate flag");
        // Refuses system registers as well as a missing operand. A general register passes with
        // nothing written, so the flag stays 0.
        if (operand.Kind != P::PARAM_GPRM)
            return m_W.Fail(part, "expected a general register or a number");
        return true;
    }

    // A set-system operand: a number, or a general register in a register byte.
    bool SystemOperand(const tag_CMD_OPERAND& operand, const tag_CMD_OPERAND_FIELDS& fields, CMD_PART part, const char* what)
    {
        if (!SystemFlag(operand, part))
            return false;
        if (operand.Kind == P::PARAM_VALUE)
            return m_W.Put(fields.Value, operand.Value, part, what);
        return m_W.GeneralRegister(fields.Register, operand, part);
    }

    // One stream of SetSTN: its flag, then a number or a general register.
    bool Stream(const tag_CMD_OPERAND& operand, const tag_CMD_STREAM_FIELDS& fields, bool immediate, CMD_PART part,
                const char* what)
    {
        // A stream that is not given keeps its flag at 0, which is how it differs from a stream
        // set to number 0.
        if (operand.Kind == P::PARAM_NONE)
            return true;
        if (operand.Kind != (immediate ? P::PARAM_VALUE : P::PARAM_GPRM))
            return m_W.Fail(part, "the streams of SetSTN are all numbers or all general registers");
        if (!m_W.Put(fields.Flag, 1, part, what))
            return false;
        if (immediate)
            return m_W.Put(fields.Operand.Value, operand.Value, part, what);
        return m_W.GeneralRegister(fields.Operand.Register, operand, part);
    }

    bool SetSTN()
    {
        const tag_CMD_SET_SYSTEM& s = m_D.SetSystem;
        // The first stream present sets the kind for the whole instruction, since one immediate
        // flag covers all three. With audio 1 and angle GPRM2 the flag says number, and the angle
        // is then refused.
        const tag_CMD_OPERAND* first = s.Audio.Kind != P::PARAM_NONE        ? &s.Audio
                                       : s.Subpicture.Kind != P::PARAM_NONE ? &s.Subpicture
                                                                            : &s.Angle;
        const bool immediate = first->Kind == P::PARAM_VALUE;
        // Written once here and not in Stream, where the second number would find the flag taken.
        // With no stream at all it is skipped, and just the operation is written.
        if (first->Kind != P::PARAM_NONE && !SystemFlag(*first, PART_ACTION))
            return false;
        // The text shows "on" or "off" only beside a number, so a flag given with a register would
        // go unnoticed when the texts are compared at the end.
        if (s.SubpDisplay && (s.Subpicture.Kind != P::PARAM_VALUE))
            return m_W.Fail(PART_SUBPICTURE, "the display flag goes with a sub-picture stream number");
        if (s.SubpDisplay && !m_W.Put(STN_SUBPICTURE_DISPLAY, 1, PART_SUBPICTURE, "display flag"))
            return false;
        return Stream(s.Audio, STN_AUDIO, immediate, PART_AUDIO, "audio stream") &&
               Stream(s.Subpicture, STN_SUBPICTURE, immediate, PART_SUBPICTURE, "sub-picture stream") &&
               Stream(s.Angle, STN_ANGLE, immediate, PART_ANGLE, "angle");
    }

    bool SetSystem()
    {
        const tag_CMD_SET_SYSTEM& s = m_D.SetSystem;
        bool operands = false;
        switch (s.Option) {
        case CSetSystemObj::SETSYS_STN: operands = SetSTN(); break;
        case CSetSystemObj::SETSYS_NVTMR:
            operands = SystemOperand(s.Value, NVTMR_TIMER, PART_SOURCE, "timer") &&
                       m_W.Put(NVTMR_PGCN, s.PGCN, PART_NUMBER, "PGC number");
            break;
        case CSetSystemObj::SETSYS_GPRMMD:
            operands = SystemOperand(s.Value, GPRMMD_VALUE, PART_SOURCE, "value") &&
                       m_W.GeneralRegister(GPRMMD_REGISTER, GeneralOperand(s.Register), PART_NUMBER) &&
                       m_W.Put(GPRMMD_COUNTER_MODE, s.CounterMode ? 1 : 0, PART_ACTION, "counter mode");
            break;
        case CSetSystemObj::SETSYS_AMXMD: operands = SystemOperand(s.Value, AMXMD_MODE, PART_SOURCE, "mixing mode"); break;
        case CSetSystemObj::SETSYS_HL_BTNN: operands = SystemOperand(s.Value, HL_BTNN_BUTTON, PART_SOURCE, "button"); break;
        default: return m_W.Fail(PART_ACTION, "undefined set-system instruction");
        }
        return operands && m_W.Put(OPERATION, static_cast<unsigned>(s.Option), PART_ACTION, "set-system instruction");
    }

    // The comparison and the link of types 2 and 3 share bytes 6-7.
    bool NotBoth()
    {
        // Checked before anything is written, so the fault names the real conflict instead of a
        // lack of room in some field.
        if (Compared() && m_D.Link.Option != 0)
            return m_W.Fail(PART_LINK, "a command guarded by a comparison cannot also link");
        return true;
    }

    bool SetSystemAndLink()
    {
        // After NotBoth at most one of the comparison and the link writes anything, so their
        // shared bytes never collide.
        return NotBoth() && Condition(COMPARE_IN_BYTES_6_AND_7, TWO_REGISTERS) && SetSystem() && Link(false);
    }

    // The set operation with the immediate flag of its source; false with
    // nothing written when the set has no operation, which then takes no operands.
    bool SetOperation(bool& operands)
    {
        const tag_CMD_SET& set = m_D.Set;
        operands = false;
        if (set.Op == CSetObj::SET_NONE) {
            // SetText prints "SetNOP" whatever the operands are, so the final comparison of texts
            // would not notice that they were lost.
            if (set.Source.Kind != P::PARAM_NONE || set.Destination != 0)
                return m_W.Fail(PART_ACTION, "a set without operation has no operands");
            return true;
        }
        if (SetOperatorText(set.Op) == nullptr)
            return m_W.Fail(PART_ACTION, "undefined set operation");
        // A swap writes both sides, which a number cannot take; a system register is refused here
        // too.
        if (set.Op == CSetObj::SET_SWP && set.Source.Kind != P::PARAM_GPRM)
            return m_W.Fail(PART_SOURCE, "only two general registers can exchange their values");
        operands = true;
        if (set.Source.Kind == P::PARAM_VALUE && !m_W.Put(IMMEDIATE, 1, PART_SOURCE, "immediate flag"))
            return false;
        return m_W.Put(OPERATION, static_cast<unsigned>(set.Op), PART_ACTION, "set operation");
    }

    // The destination and the source of a set with an operation.
    bool SetOperands(const tag_CMD_SET_FORM& form)
    {
        return m_W.GeneralRegister(form.Destination, GeneralOperand(m_D.Set.Destination), PART_ACTION) &&
               m_W.NumberOrRegister(form.Source, m_D.Set.Source, PART_SOURCE);
    }

    // Type 3: a set, and a comparison or a link.
    bool SetAndLink()
    {
        bool operands;
        // The output argument is read only after SetOperation has run, as a failure of either call
        // returns first.
        if (!NotBoth() || !SetOperation(operands))
            return false;
        if (operands && !SetOperands(SET_OF_TYPE_3))
            return false;
        return Condition(COMPARE_BESIDE_A_SET) && Link(false);
    }

    // Type 4: the set's destination is also the left operand of the comparison.
    bool SetCompareLink()
    {
        bool operands;
        if (!SetOperation(operands))
            return false;
        if (operands && !SetOperands(SET_OF_TYPE_4))
            return false;
        if (Compared()) {
            const tag_CMD_OPERAND& left = Condition().Left;
            // One field serves as destination and left operand. For "GPRM3 += 1; if (GPRM3 > 5)"
            // it is written once, as 3; a test of GPRM4 there would have no place and is refused.
            if (operands && !(left.Kind == P::PARAM_GPRM && left.Value == m_D.Set.Destination))
                return m_W.Fail(PART_LEFT, "the comparison must test the register the set writes (GPRM" +
                                               std::to_string(m_D.Set.Destination) + ")");
            // With SetNOP the shared field is still free, so the comparison writes its left
            // operand itself and may test another register than GPRM0.
            if (!Condition(COMPARE_AFTER_A_SET, nullptr, !operands))
                return false;
        }
        return LinkSub();
    }

    // Types 5 and 6: a set from a number leaves the comparison room for two registers only, a set
    // from a register leaves it room for a number on the right.
    bool CompareSetLink()
    {
        bool operands;
        if (!SetOperation(operands))
            return false;
        // "GPRM1 = 300" takes the value form and "GPRM1 = GPRM2" the register form. SetNOP counts
        // as not immediate and so keeps the roomier comparison.
        const bool setImmediate = operands && m_D.Set.Source.Kind == P::PARAM_VALUE;
        if (operands && !SetOperands(setImmediate ? VALUE_SET_OF_TYPE_5 : REGISTER_SET_OF_TYPE_5))
            return false;
        if (!setImmediate)
            return Condition(COMPARE_AFTER_A_REGISTER_SET) && LinkSub();
        return Condition(COMPARE_AFTER_A_VALUE_SET, "beside a set from a number the comparison can only test two registers") &&
               LinkSub();
    }

    const tag_CMD_DESCRIPTION& m_D;
    CWordWriter m_W;
};

} // namespace

// Returns false with the fault filled in and out set to the empty word; on success the fault is
// not touched.
bool EncodeDescription(const tag_CMD_DESCRIPTION& description, tag_NV_CMD& out, tag_CMD_FAULT& fault)
{
    out = tag_NV_CMD{};
    // Built in a local, so that out receives a word only after the check below.
    tag_NV_CMD word{};
    if (!CEncoder(description, fault).Run(word))
        return false;
    // The word must say what the description says: the decoder's reading is the judge.
    tag_CMD_DESCRIPTION check;
    // Texts are compared rather than fields, because a description may carry values that its
    // instruction does not use. The check therefore sees just what FormatCommand prints.
    if (!DecodeCommand(word, check) || FormatCommand(check) != FormatCommand(description)) {
        fault.Part = PART_WHOLE;
        fault.Message = "the command word cannot express this instruction";
        return false;
    }
    out = word;
    return true;
}

// For callers that need the message but not the part. The error pointer may be null, and on
// success the string is left as it was.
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
