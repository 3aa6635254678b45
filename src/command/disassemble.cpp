// Turns an 8-byte navigation command into the text DVD programmers read and write.
//
// Bit numbers below are those of the 64-bit command: bit 63 is bit 7 of bytes[0], bit 0 is bit 0 of
// bytes[7]. Every decoder marks the bits it reads; a word is named only when each bit that is set
// belongs to a field of the instruction it names and every code in it is defined. Anything else
// (reserved codes, reserved bits, parts that contradict each other) comes out as its raw bytes.
#include <cstdint>
#include <cstdio>
#include <string>

#include "common/byte_order.h"
#include "zerlin/command.h"

namespace ZERLIN {

namespace {

// Highest system register of the DVD-Video player (SPRM 0 to 23).
const unsigned LAST_SPRM = 23;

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

std::string Number(unsigned value) { return std::to_string(value); }

std::string Raw(const tag_NV_CMD& command)
{
    std::string text = "raw";
    char hex[4];
    for (unsigned char byte : command.bytes) {
        std::snprintf(hex, sizeof hex, " %02X", byte);
        text += hex;
    }
    return text;
}

class CDisassembler {
public:
    explicit CDisassembler(const tag_NV_CMD& command) : m_Bits(command) {}

    // The text of the word, or an empty string when it cannot be named.
    std::string Run()
    {
        std::string text;
        bool named = false;
        switch (m_Bits.Bits(63, 3)) {
        case 0: named = Special(text); break;
        case 1: named = m_Bits.Peek(60, 1) ? Jump(text) : Link(text); break;
        case 2: named = SetSystemAndLink(text); break;
        case 3: named = SetAndLink(text); break;
        case 4: named = SetCompareLinkSub(text); break;
        case 5: named = CompareThenSetAndLinkSub(text); break;
        case 6: named = CompareSetThenLinkSub(text); break;
        default: break;
        }
        if (!named || !m_Bits.OnlyFieldsSet())
            return std::string();
        return text;
    }

private:
    // A register byte: 0-15 a general register, 0x80 + n the system register n.
    static bool RegisterByte(unsigned value, std::string& out)
    {
        if (value <= 15) {
            out = "GPRM" + Number(value);
            return true;
        }
        if ((value & 0x80) != 0 && (value & 0x7F) <= LAST_SPRM) {
            out = "SPRM" + Number(value & 0x7F);
            return true;
        }
        return false;
    }

    static bool GeneralRegister(unsigned value, std::string& out)
    {
        if (value > 15)
            return false;
        out = "GPRM" + Number(value);
        return true;
    }

    // A 16-bit operand at bits start..start-15: an immediate value, or a register in its low byte.
    bool Operand(bool immediate, int start, std::string& out)
    {
        if (immediate) {
            out = Number(m_Bits.Bits(start, 16));
            return true;
        }
        return RegisterByte(m_Bits.Bits(start - 8, 8), out);
    }

    static const char* CompareName(unsigned op)
    {
        static const char* const names[8] = {nullptr, "&", "==", "!=", ">=", ">", "<=", "<"};
        return names[op & 7];
    }

    static bool Condition(unsigned op, const std::string& left, const std::string& right, std::string& out)
    {
        out = "if (" + left + " " + CompareName(op) + " " + right + ") ";
        return true;
    }

    // Compare operation at bits 54-52 with its operands given by the form; an empty condition when
    // the operation is 0, in which case the operand bits (and the immediate flag) stay unclaimed.
    // Form 1: left register byte 3, right bytes 4-5 (immediate flag bit 55).
    bool ConditionOne(std::string& out)
    {
        const unsigned op = m_Bits.Bits(54, 3);
        if (op == 0)
            return true;
        std::string left, right;
        const bool immediate = m_Bits.Bits(55, 1) != 0;
        return RegisterByte(m_Bits.Bits(39, 8), left) && Operand(immediate, 31, right) &&
               Condition(op, left, right, out);
    }

    // Form 2: left register byte 6, right register byte 7, no immediate value.
    bool ConditionTwo(std::string& out)
    {
        const unsigned op = m_Bits.Bits(54, 3);
        if (op == 0)
            return true;
        std::string left, right;
        return RegisterByte(m_Bits.Bits(15, 8), left) && RegisterByte(m_Bits.Bits(7, 8), right) &&
               Condition(op, left, right, out);
    }

    // Form 3 (set commands): left general register in bits 43-40, right in bytes 6-7.
    bool ConditionThree(std::string& out)
    {
        const unsigned op = m_Bits.Bits(54, 3);
        if (op == 0)
            return true;
        std::string left, right;
        const bool immediate = m_Bits.Bits(55, 1) != 0;
        return GeneralRegister(m_Bits.Bits(43, 4), left) && Operand(immediate, 15, right) &&
               Condition(op, left, right, out);
    }

    // Form 4 (type 4): left general register in bits 51-48 (shared with the set), right in bytes 4-5.
    bool ConditionFour(std::string& out)
    {
        const unsigned op = m_Bits.Bits(54, 3);
        if (op == 0)
            return true;
        std::string left, right;
        const bool immediate = m_Bits.Bits(55, 1) != 0;
        return GeneralRegister(m_Bits.Bits(51, 4), left) && Operand(immediate, 31, right) &&
               Condition(op, left, right, out);
    }

    // Form 5 (types 5 and 6): with an immediate set, left byte 4 and right register byte 5;
    // otherwise left byte 3 and right bytes 4-5.
    bool ConditionFive(bool setImmediate, std::string& out)
    {
        const unsigned op = m_Bits.Bits(54, 3);
        if (op == 0)
            return true;
        std::string left, right;
        if (setImmediate)
            return RegisterByte(m_Bits.Bits(31, 8), left) && RegisterByte(m_Bits.Bits(23, 8), right) &&
                   Condition(op, left, right, out);
        const bool immediate = m_Bits.Bits(55, 1) != 0;
        return RegisterByte(m_Bits.Bits(39, 8), left) && Operand(immediate, 31, right) &&
               Condition(op, left, right, out);
    }

    // Type 0: NOP, Goto, Break, SetTmpPML.
    bool Special(std::string& out)
    {
        std::string condition;
        if (!ConditionOne(condition))
            return false;
        std::string instruction;
        switch (m_Bits.Bits(51, 4)) {
        case 0: instruction = "NOP"; break;
        case 1: instruction = "Goto " + Number(m_Bits.Bits(7, 8)); break;
        case 2: instruction = "Break"; break;
        case 3: {
            const unsigned level = m_Bits.Bits(11, 4);
            instruction = "SetTmpPML " + Number(level) + ", Goto " + Number(m_Bits.Bits(7, 8));
            break;
        }
        default: return false;
        }
        out = condition + instruction;
        return true;
    }

    static std::string Button(unsigned button) { return button ? " (button " + Number(button) + ")" : ""; }

    // The link sub-instruction of byte 7 with the button number of bits 15-10.
    bool LinkSub(std::string& out)
    {
        static const char* const names[17] = {
            "LinkNoLink", "LinkTopC",   "LinkNextC",   "LinkPrevC",   nullptr,       "LinkTopPG",
            "LinkNextPG", "LinkPrevPG", nullptr,       "LinkTopPGC",  "LinkNextPGC", "LinkPrevPGC",
            "LinkGoUpPGC", "LinkTailPGC", nullptr,     nullptr,       "RSM"};
        const unsigned sub = m_Bits.Bits(7, 8);
        if (sub >= 17 || names[sub] == nullptr)
            return false;
        out = names[sub] + Button(m_Bits.Bits(15, 6));
        return true;
    }

    // The link instruction of bits 51-48 with its operands in bytes 6-7 (types 1, 2 and 3).
    bool LinkInstruction(unsigned code, std::string& out)
    {
        switch (code) {
        case 1: return LinkSub(out);
        case 4: out = "LinkPGCN " + Number(m_Bits.Bits(14, 15)); return true;
        case 5: {
            const unsigned ptt = m_Bits.Bits(9, 10);
            out = "LinkPTTN " + Number(ptt) + Button(m_Bits.Bits(15, 6));
            return true;
        }
        case 6: {
            const unsigned pg = m_Bits.Bits(6, 7);
            out = "LinkPGN " + Number(pg) + Button(m_Bits.Bits(15, 6));
            return true;
        }
        case 7: {
            const unsigned cell = m_Bits.Bits(7, 8);
            out = "LinkCN " + Number(cell) + Button(m_Bits.Bits(15, 6));
            return true;
        }
        default: return false;
        }
    }

    // Type 1 with bit 60 clear: a link, guarded by a comparison of form 1.
    bool Link(std::string& out)
    {
        std::string condition, link;
        if (!ConditionOne(condition) || !LinkInstruction(m_Bits.Bits(51, 4), link))
            return false;
        out = condition + link;
        return true;
    }

    static const char* VTSMenuName(unsigned menu)
    {
        static const char* const names[8] = {nullptr, nullptr, nullptr, "root", "subpicture", "audio", "angle", "ptt"};
        return menu < 8 ? names[menu] : nullptr;
    }

    // Type 1 with bit 60 set: Exit, JumpTT, JumpVTS_TT, JumpVTS_PTT, JumpSS, CallSS, guarded by a
    // comparison of form 2.
    bool Jump(std::string& out)
    {
        m_Bits.Bits(60, 1);
        std::string condition;
        if (!ConditionTwo(condition))
            return false;
        std::string jump;
        switch (m_Bits.Bits(51, 4)) {
        case 1: jump = "Exit"; break;
        case 2: jump = "JumpTT " + Number(m_Bits.Bits(22, 7)); break;
        case 3: jump = "JumpVTS_TT " + Number(m_Bits.Bits(22, 7)); break;
        case 5: {
            const unsigned title = m_Bits.Bits(22, 7);
            jump = "JumpVTS_PTT title " + Number(title) + " part " + Number(m_Bits.Bits(41, 10));
            break;
        }
        case 6:
            if (!JumpSS(jump))
                return false;
            break;
        case 8:
            if (!CallSS(jump))
                return false;
            break;
        default: return false;
        }
        out = condition + jump;
        return true;
    }

    bool JumpSS(std::string& out)
    {
        switch (m_Bits.Bits(23, 2)) {
        case 0: out = "JumpSS FP"; return true;
        case 1:
            if (m_Bits.Bits(19, 4) != 2)
                return false;
            out = "JumpSS VMGM menu title";
            return true;
        case 2: {
            const char* menu = VTSMenuName(m_Bits.Bits(19, 4));
            if (menu == nullptr)
                return false;
            const unsigned vts = m_Bits.Bits(30, 7);
            const unsigned title = m_Bits.Bits(38, 7);
            out = "JumpSS VTSM vts " + Number(vts) + " title " + Number(title) + " menu " + menu;
            return true;
        }
        default: out = "JumpSS VMGM PGC " + Number(m_Bits.Bits(46, 15)); return true;
        }
    }

    bool CallSS(std::string& out)
    {
        std::string target;
        switch (m_Bits.Bits(23, 2)) {
        case 0: target = "FP"; break;
        case 1:
            if (m_Bits.Bits(19, 4) != 2)
                return false;
            target = "VMGM menu title";
            break;
        case 2: {
            const char* menu = VTSMenuName(m_Bits.Bits(19, 4));
            if (menu == nullptr)
                return false;
            target = std::string("VTSM menu ") + menu;
            break;
        }
        default: target = "VMGM PGC " + Number(m_Bits.Bits(46, 15)); break;
        }
        out = "CallSS " + target + " (resume cell " + Number(m_Bits.Bits(31, 8)) + ")";
        return true;
    }

    // The set-system instruction of bits 59-56 with its immediate flag in bit 60.
    bool SetSystem(std::string& out)
    {
        const unsigned option = m_Bits.Bits(59, 4);
        switch (option) {
        case 1: return SetSTN(out);
        case 2: {
            const bool immediate = m_Bits.Bits(60, 1) != 0;
            std::string timer;
            if (immediate)
                timer = Number(m_Bits.Bits(47, 16));
            else if (!GeneralRegister(m_Bits.Bits(39, 8), timer))
                return false;
            out = "SetNVTMR " + timer + ", PGC " + Number(m_Bits.Bits(30, 15));
            return true;
        }
        case 3: {
            const bool immediate = m_Bits.Bits(60, 1) != 0;
            std::string value;
            if (immediate)
                value = Number(m_Bits.Bits(47, 16));
            else if (!GeneralRegister(m_Bits.Bits(39, 8), value))
                return false;
            const bool counter = m_Bits.Bits(23, 1) != 0;
            out = "SetGPRMMD GPRM" + Number(m_Bits.Bits(19, 4)) + " = " + value +
                  (counter ? " (counter mode)" : " (register mode)");
            return true;
        }
        case 4: {
            std::string mode;
            if (m_Bits.Bits(60, 1)) {
                char hex[8];
                std::snprintf(hex, sizeof hex, "0x%04X", m_Bits.Bits(31, 16));
                mode = hex;
            } else if (!GeneralRegister(m_Bits.Bits(23, 8), mode)) {
                return false;
            }
            out = "SetAMXMD " + mode;
            return true;
        }
        case 6: {
            std::string button;
            if (m_Bits.Bits(60, 1))
                button = Number(m_Bits.Bits(31, 6));
            else if (!GeneralRegister(m_Bits.Bits(23, 8), button))
                return false;
            out = "SetHL_BTNN " + button;
            return true;
        }
        default: return false;
        }
    }

    // SetSTN: audio (byte 3), sub-picture (byte 4) and angle (byte 5), each with its own flag in bit 7.
    bool SetSTN(std::string& out)
    {
        const bool audio = m_Bits.Bits(39, 1) != 0;
        const bool subpicture = m_Bits.Bits(31, 1) != 0;
        const bool angle = m_Bits.Bits(23, 1) != 0;
        std::string parts;
        auto add = [&parts](const std::string& part) { parts += (parts.empty() ? " " : ", ") + part; };
        if (!audio && !subpicture && !angle) {
            out = "SetSTN";
            return true;
        }
        const bool immediate = m_Bits.Bits(60, 1) != 0;
        if (immediate) {
            if (audio)
                add("audio " + Number(m_Bits.Bits(38, 7)));
            if (subpicture) {
                const bool display = m_Bits.Bits(30, 1) != 0;
                add("subpicture " + Number(m_Bits.Bits(29, 6)) + (display ? " on" : " off"));
            }
            if (angle)
                add("angle " + Number(m_Bits.Bits(22, 7)));
        } else {
            if (audio)
                add("audio GPRM" + Number(m_Bits.Bits(35, 4)));
            if (subpicture)
                add("subpicture GPRM" + Number(m_Bits.Bits(27, 4)));
            if (angle)
                add("angle GPRM" + Number(m_Bits.Bits(19, 4)));
        }
        out = "SetSTN" + parts;
        return true;
    }

    // Type 2: a set-system instruction, guarded by a comparison of form 2 or followed by a link; the
    // two share bytes 6-7, so a word holding both cannot be named.
    bool SetSystemAndLink(std::string& out)
    {
        const unsigned linkCode = m_Bits.Bits(51, 4);
        if (linkCode != 0 && m_Bits.Peek(54, 3) != 0)
            return false;
        std::string condition, instruction, link;
        if (!ConditionTwo(condition) || !SetSystem(instruction))
            return false;
        if (linkCode != 0 && !LinkInstruction(linkCode, link))
            return false;
        out = condition + instruction + (link.empty() ? "" : "; " + link);
        return true;
    }

    // The set operation of bits 59-56 with its immediate flag in bit 60; "NOP" for operation 0,
    // whose operand bits stay unclaimed.
    enum SourceKind { SOURCE_VALUE, SOURCE_REGISTER };

    bool SetText(const std::string& destination, const std::string& source, SourceKind kind, std::string& out)
    {
        static const char* const operators[12] = {nullptr, "=",  "<->", "+=", "-=", "*=",
                                                  "/=",    "%=", nullptr, "&=", "|=", "^="};
        const unsigned op = m_Bits.Bits(59, 4);
        if (op == 8) {
            out = destination + " = rnd(" + source + ")";
            return true;
        }
        if (op >= 12 || operators[op] == nullptr)
            return false;
        // Only two general registers can exchange their values.
        if (op == 2 && (kind == SOURCE_VALUE || source.compare(0, 4, "GPRM") != 0))
            return false;
        out = destination + " " + operators[op] + " " + source;
        return true;
    }

    bool SetOperationPresent() { return m_Bits.Peek(59, 4) != 0; }

    // Set form 1 (type 3): destination bits 35-32, source bytes 4-5.
    bool SetOne(std::string& out)
    {
        if (!SetOperationPresent()) {
            m_Bits.Bits(59, 4);
            out = "NOP";
            return true;
        }
        const bool immediate = m_Bits.Bits(60, 1) != 0;
        std::string destination, source;
        return GeneralRegister(m_Bits.Bits(35, 4), destination) && Operand(immediate, 31, source) &&
               SetText(destination, source, immediate ? SOURCE_VALUE : SOURCE_REGISTER, out);
    }

    // Set form 2 (type 4): destination bits 51-48, source bytes 2-3.
    bool SetTwo(std::string& out)
    {
        if (!SetOperationPresent()) {
            m_Bits.Bits(59, 4);
            out = "NOP";
            return true;
        }
        const bool immediate = m_Bits.Bits(60, 1) != 0;
        std::string destination, source;
        return GeneralRegister(m_Bits.Bits(51, 4), destination) && Operand(immediate, 47, source) &&
               SetText(destination, source, immediate ? SOURCE_VALUE : SOURCE_REGISTER, out);
    }

    // Set form 3 (types 5, 6): destination bits 51-48; an immediate source in bytes 2-3, a register
    // source in byte 2.
    bool SetThree(std::string& out)
    {
        const bool immediate = m_Bits.Peek(60, 1) != 0;
        if (!SetOperationPresent()) {
            m_Bits.Bits(59, 4);
            if (immediate && m_Bits.Peek(54, 3) != 0)
                m_Bits.Bits(60, 1);   // the flag still chooses where the comparison's operands are
            out = "NOP";
            return true;
        }
        m_Bits.Bits(60, 1);
        std::string destination, source;
        if (!GeneralRegister(m_Bits.Bits(51, 4), destination))
            return false;
        if (immediate)
            source = Number(m_Bits.Bits(47, 16));
        else if (!RegisterByte(m_Bits.Bits(47, 8), source))
            return false;
        return SetText(destination, source, immediate ? SOURCE_VALUE : SOURCE_REGISTER, out);
    }

    // Type 3: a set, guarded by a comparison of form 3 or followed by a link (they share bytes 6-7).
    bool SetAndLink(std::string& out)
    {
        const unsigned linkCode = m_Bits.Bits(51, 4);
        if (linkCode != 0 && m_Bits.Peek(54, 3) != 0)
            return false;
        std::string condition, set, link;
        if (!ConditionThree(condition) || !SetOne(set))
            return false;
        if (linkCode != 0 && !LinkInstruction(linkCode, link))
            return false;
        out = condition + set + (link.empty() ? "" : "; " + link);
        return true;
    }

    // Type 4: set, then compare and link sub-instruction; the set's destination is the left operand.
    bool SetCompareLinkSub(std::string& out)
    {
        std::string set, condition, link;
        if (!SetTwo(set) || !ConditionFour(condition) || !LinkSub(link))
            return false;
        out = set + "; " + condition + link;
        return true;
    }

    // Type 5: compare, then both set and link sub-instruction when it holds.
    bool CompareThenSetAndLinkSub(std::string& out)
    {
        std::string condition, set, link;
        const bool setImmediate = m_Bits.Peek(60, 1) != 0;
        if (!SetThree(set) || !ConditionFive(setImmediate, condition) || !LinkSub(link))
            return false;
        out = condition + "{ " + set + "; " + link + " }";
        return true;
    }

    // Type 6: compare, then set when it holds; the link sub-instruction in any case.
    bool CompareSetThenLinkSub(std::string& out)
    {
        std::string condition, set, link;
        const bool setImmediate = m_Bits.Peek(60, 1) != 0;
        if (!SetThree(set) || !ConditionFive(setImmediate, condition) || !LinkSub(link))
            return false;
        out = condition + "{ " + set + " }; " + link;
        return true;
    }

    CWordReader m_Bits;
};

} // namespace

std::string Disassemble(const tag_NV_CMD& command)
{
    std::string text = CDisassembler(command).Run();
    return text.empty() ? Raw(command) : text;
}

} // namespace ZERLIN
