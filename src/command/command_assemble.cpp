// Reads the text of a navigation command (the syntax Disassemble prints) into its word.
//
// The parser builds a description of the command and remembers the column where each part
// began; the encoder then writes the word and names the part it cannot express, which becomes the
// column of the error.
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

#include "command/command_encode.h"
#include "command/command_forms.h"
#include "command/command_text.h"

namespace ZERLIN {

namespace {

using P = CCommandOBJ;

// Whether a and b are the same word but for the case of their letters.
bool SameIgnoringCase(const std::string& a, const char* b)
{
    std::size_t i = 0;
    for (; i < a.size() && b[i] != '\0'; ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    // Both must end together, so a word that only begins like the other is not the same.
    return i == a.size() && b[i] == '\0';
}

// The word as the disassembler spells it, when it is an instruction, one of the text's other
// keywords or a register in another case ("jumptt", "LINKPGCN", "gprm3"); any other word as it is.
std::string Spelled(const std::string& word)
{
    // These are the words of the grammar that no name function or table below supplies. The parser
    // compares words exactly, so a keyword missing from all the lists would be read in one
    // spelling only.
    static const char* const KEYWORDS[] = {"PGC",      "angle",  "audio",      "button", "cell", "counter", "if",
                                           "line",     "menu",   "mode",       "off",    "on",   "part",    "raw",
                                           "register", "resume", "subpicture", "title",  "true", "vts"};
    for (const char* keyword : KEYWORDS) {
        if (SameIgnoringCase(word, keyword))
            return keyword;
    }
    for (std::size_t i = 0; i < INSTRUCTION_NAME_COUNT; ++i) {
        if (SameIgnoringCase(word, INSTRUCTION_NAMES[i].Name))
            return INSTRUCTION_NAMES[i].Name;
    }
    for (int domain = CJumpObj::DOMAIN_FP; domain <= CJumpObj::DOMAIN_VTSM; ++domain) {
        if (SameIgnoringCase(word, SystemSpaceName(domain)))
            return SystemSpaceName(domain);
    }
    if (SameIgnoringCase(word, SetOperatorText(CSetObj::SET_RND)))
        return SetOperatorText(CSetObj::SET_RND);
    // Some codes have no name, hence the test for null before comparing.
    for (int n = 0; n < 17; ++n) {
        if (LinkSubName(n) != nullptr && SameIgnoringCase(word, LinkSubName(n)))
            return LinkSubName(n);
    }
    for (int menu = 0; menu < 8; ++menu) {
        if (VTSMenuName(menu) != nullptr && SameIgnoringCase(word, VTSMenuName(menu)))
            return VTSMenuName(menu);
    }
    // Only the four letters are changed; what follows is left for Operand to judge, so "gprm3"
    // becomes "GPRM3" and "gprmx" becomes "GPRMx", which it then refuses.
    if (word.size() > 4 && (SameIgnoringCase(word.substr(0, 4), "GPRM") || SameIgnoringCase(word.substr(0, 4), "SPRM"))) {
        std::string upper = word;
        for (std::size_t i = 0; i < 4; ++i)
            upper[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(upper[i])));
        return upper;
    }
    return word;
}

// A failed parse: the column (from 1) and what was expected there.
struct SyntaxError {
    int column;
    std::string message;
};

// A recursive descent parser with one cursor, m_At. Peek methods leave the text untaken, Take
// methods move past it only on a match, and Expect methods turn a missing match into an error.
// Each grammar method fills its part of m_D and returns false after setting m_Error, which its
// callers pass straight up. An object serves for one Run, since nothing resets the cursor or the
// description.
class CParser {
public:
    explicit CParser(const char* text) : m_Text(text), m_Length(std::strlen(text))
    {
        // A part that the text never reached keeps column 1, so an error the encoder lays on it
        // still has a valid column.
        for (int& column : m_Columns)
            column = 1;
    }

    bool Run(tag_NV_CMD& out, std::string& error)
    {
        // A syntax error ends the work here, with its own column; the encoder sees only a
        // description that was read to the end of the text.
        if (!Command()) {
            error = "column " + std::to_string(m_Error.column) + ": " + m_Error.message;
            return false;
        }
        // Raw bytes go out as written, without passing the encoder's checks.
        if (m_Raw) {
            out = m_RawWord;
            return true;
        }
        tag_CMD_FAULT fault{PART_WHOLE, std::string()};
        if (!EncodeDescription(m_D, out, fault)) {
            // The encoder knows parts, not text, so its error is placed by the column noted when
            // that part was read.
            error = "column " + std::to_string(m_Columns[fault.Part]) + ": " + fault.Message;
            return false;
        }
        return true;
    }

private:
    // ---- Characters and tokens ---------------------------------------------------------------

    void SkipSpaces()
    {
        while (m_At < m_Length && std::isspace(static_cast<unsigned char>(m_Text[m_At])))
            ++m_At;
    }

    int Column()
    {
        // Spaces are skipped first, so the column is that of the next character that counts: for "
        // Goto 3" it is 3, not 1.
        SkipSpaces();
        return static_cast<int>(m_At) + 1;
    }

    bool AtEnd()
    {
        SkipSpaces();
        return m_At >= m_Length;
    }

    bool Fail(const std::string& message)
    {
        // The column is that of the cursor, so this suits errors found before the offending text
        // is taken. Checks made after taking it save the column beforehand and fill m_Error
        // themselves.
        m_Error = SyntaxError{Column(), message};
        return false;
    }

    // The word at the cursor (letters, digits and '_'), without taking it. Keywords and registers
    // read in any case; the word comes back spelled as the disassembler spells it.
    std::string PeekWord()
    {
        // Gives an empty string at a symbol or at the end of the text. Respelling changes only the
        // case of letters, never the length, so callers can move the cursor by the length of the
        // result.
        SkipSpaces();
        std::size_t end = m_At;
        while (end < m_Length && (std::isalnum(static_cast<unsigned char>(m_Text[end])) || m_Text[end] == '_'))
            ++end;
        return Spelled(std::string(m_Text + m_At, end - m_At));
    }

    bool TakeWord(const char* word)
    {
        // Whole words are compared, so "PGC" does not match the start of "PGCN". The argument must
        // be in the disassembler's spelling, since the word at the cursor has already been brought
        // to it.
        if (PeekWord() != word)
            return false;
        m_At += std::strlen(word);
        return true;
    }

    bool ExpectWord(const char* word) { return TakeWord(word) || Fail(std::string("expected '") + word + "'"); }

    bool TakeSymbol(const char* symbol)
    {
        SkipSpaces();
        const std::size_t n = std::strlen(symbol);
        // Only a prefix is compared: "=" would also match the start of "==". Operators that begin
        // alike therefore go through TakeOperator.
        if (m_Length - m_At < n || std::strncmp(m_Text + m_At, symbol, n) != 0)
            return false;
        m_At += n;
        return true;
    }

    bool ExpectSymbol(const char* symbol) { return TakeSymbol(symbol) || Fail(std::string("expected '") + symbol + "'"); }

    // A decimal number, or a hexadecimal one after 0x, of at most 16 bits.
    bool Number(unsigned& value)
    {
        SkipSpaces();
        const char* start = m_Text + m_At;
        if (!std::isdigit(static_cast<unsigned char>(*start)))
            return Fail("expected a number");
        const bool hex = start[0] == '0' && (start[1] == 'x' || start[1] == 'X');
        // The prefix is stepped over and the base given outright, so a leading zero does not mean
        // octal: "010" is 10 and "0x10" is 16.
        const char* digits = hex ? start + 2 : start;
        const char* end = digits;
        while (hex ? std::isxdigit(static_cast<unsigned char>(*end)) : std::isdigit(static_cast<unsigned char>(*end)))
            ++end;
        // Six digits at most keep the conversion within range before the 16-bit check; leading
        // zeros count towards the six. A letter or '_' right after the digits refuses the whole,
        // so "12ab" is not read as 12 with a word after it.
        if (end == digits || end - digits > 6 || std::isalnum(static_cast<unsigned char>(*end)) || *end == '_')
            return Fail("expected a number");
        value = static_cast<unsigned>(std::strtoul(digits, nullptr, hex ? 16 : 10));
        if (value > 0xFFFF)
            return Fail(std::string(start, end) + " does not fit in 16 bits");
        // The cursor moves only on success, so the errors above point at the start of the number.
        m_At = static_cast<std::size_t>(end - m_Text);
        return true;
    }

    // A number for a field of at most `limit`.
    template <class T> bool Field(T& out, unsigned limit, const char* what)
    {
        // Saved now, because Number moves the cursor and an error about the size should point at
        // the number. For a button, 40 gives "button 40 does not fit (at most 36)".
        const int column = Column();
        unsigned value = 0;
        if (!Number(value))
            return false;
        if (value > limit) {
            m_Error = SyntaxError{column, std::string(what) + " " + std::to_string(value) + " does not fit (at most " +
                                              std::to_string(limit) + ")"};
            return false;
        }
        out = static_cast<T>(value);
        return true;
    }

    // A title number: titles are numbered 1 to 99.
    bool Title(std::uint8_t& out)
    {
        const int column = Column();
        // Two checks: first that the number fits the field of the command, then that it names a
        // title. Zero passes the first and is refused by the second.
        if (!Field(out, Largest(JUMP_TITLE), "title number"))
            return false;
        if (out >= 1 && out <= 99)
            return true;
        m_Error = SyntaxError{column, "title number " + std::to_string(out) + " is no title (titles are 1-99)"};
        return false;
    }

    // "GPRM3", "SPRM8", "SPRM8 (highlighted button)" or a number.
    bool Operand(tag_CMD_OPERAND& out, bool numberAllowed = true)
    {
        const std::string word = PeekWord();
        const bool general = word.compare(0, 4, "GPRM") == 0;
        if (general || word.compare(0, 4, "SPRM") == 0) {
            const std::string digits = word.substr(4);
            // At most two digits, so the conversion below cannot throw. A leading zero is
            // accepted: "GPRM03" is register 3.
            if (digits.empty() || digits.size() > 2 || digits.find_first_not_of("0123456789") != std::string::npos)
                return Fail("expected a register or a number");
            const unsigned n = static_cast<unsigned>(std::stoul(digits));
            // Checked before the cursor moves, so the error points at the register.
            if (general ? n > 15 : n > LAST_SPRM)
                return Fail(general ? "no general register " + word + " (GPRM0-15)"
                                    : "no system register " + word + " (SPRM0-" + std::to_string(LAST_SPRM) + ")");
            m_At += word.size();
            out = tag_CMD_OPERAND{general ? P::PARAM_GPRM : P::PARAM_SPRM, static_cast<std::uint16_t>(n)};
            // Only a system register can have its meaning in parentheses after it; after a general
            // register a parenthesis is left for the caller.
            return general || SystemRegisterMeaning(n);
        }
        if (!numberAllowed)
            return Fail("expected a register");
        unsigned value = 0;
        // Tested here although Number tests it too, so that the message can mention a register as
        // well.
        if (!std::isdigit(static_cast<unsigned char>(word.empty() ? '\0' : word[0])))
            return Fail("expected a register or a number");
        if (!Number(value))
            return false;
        out = tag_CMD_OPERAND{P::PARAM_VALUE, static_cast<std::uint16_t>(value)};
        return true;
    }

    // The meaning Disassemble writes beside a system register, which must be the right one.
    bool SystemRegisterMeaning(unsigned n)
    {
        // Kept so that a wrong meaning is reported at its opening parenthesis.
        const std::size_t before = m_At;
        if (!TakeSymbol("("))
            return true;
        const char* name = SystemRegisterName(n);
        SkipSpaces();
        const char* close = std::strchr(m_Text + m_At, ')');
        // The text up to the closing parenthesis must equal the name exactly, in case and inner
        // spaces; only spaces right after the opening one are skipped.
        if (name == nullptr || close == nullptr || std::string(m_Text + m_At, close) != name) {
            m_At = before;
            return Fail(name ? "SPRM" + std::to_string(n) + " is the " + name
                             : "SPRM" + std::to_string(n) + " is reserved and has no name");
        }
        m_At = static_cast<std::size_t>(close - m_Text) + 1;
        return true;
    }

    bool GeneralRegister(std::uint8_t& out)
    {
        const int column = Column();
        tag_CMD_OPERAND operand{};
        if (!Operand(operand, false))
            return false;
        // Operand has already refused numbers, so this catches system registers. The cursor is
        // past the register by now, hence the saved column.
        if (operand.Kind != P::PARAM_GPRM) {
            m_Error = SyntaxError{column, "expected a general register"};
            return false;
        }
        out = static_cast<std::uint8_t>(operand.Value);
        return true;
    }

    // ---- Grammar -----------------------------------------------------------------------------

    bool Command()
    {
        // Has to be tried first, since a raw command has neither a condition nor an instruction.
        if (TakeWord("raw"))
            return Raw();
        if (!Condition())
            return false;
        if (!Body())
            return false;
        // Text left over after a complete command is an error, so nothing is dropped silently.
        return AtEnd() || Fail("expected the end of the command");
    }

    bool Raw()
    {
        m_Raw = true;
        for (unsigned char& byte : m_RawWord.bytes) {
            SkipSpaces();
            const char* at = m_Text + m_At;
            // The tests stop at the first mismatch, so at the end of the text nothing past the
            // terminator is read. The third character must be no letter or digit, so each byte
            // stands alone: "30 02" is read and "3002" is refused.
            if (!std::isxdigit(static_cast<unsigned char>(at[0])) || !std::isxdigit(static_cast<unsigned char>(at[1])) ||
                std::isalnum(static_cast<unsigned char>(at[2])))
                return Fail("expected a byte of two hexadecimal digits");
            byte = static_cast<unsigned char>(std::strtoul(std::string(at, 2).c_str(), nullptr, 16));
            m_At += 2;
        }
        return AtEnd() || Fail("expected the end of the command after eight bytes");
    }

    // "if (left op right) " or "if (true) ", or nothing.
    bool Condition()
    {
        // Points at the "if" for now; once a left operand has been read it moves to the comparison
        // operator.
        m_Columns[PART_CONDITION] = Column();
        if (!TakeWord("if"))
            return true;
        if (!ExpectSymbol("("))
            return false;
        // Nothing is stored, so "if (true)" gives the same description as a command without a
        // condition, and Guarded is false for both.
        if (TakeWord("true"))
            return ExpectSymbol(")");
        m_Columns[PART_LEFT] = Column();
        if (!Operand(m_D.Condition.Left))
            return false;
        m_Columns[PART_CONDITION] = Column();
        // Comparison codes have none to leave out, so the code to skip is -1.
        const int op = TakeOperator(CompareOperatorText, CCompareObj::CMP_LT, -1);
        if (op < 0)
            return Fail("expected a comparison (==, !=, >=, >, <=, <, &)");
        m_D.Condition.Op = static_cast<CCompareObj::CMP>(op);
        m_Columns[PART_RIGHT] = Column();
        return Operand(m_D.Condition.Right) && ExpectSymbol(")");
    }

    // The longest operator text(code) at the cursor for the codes 1 .. last but skip, taken; -1
    // when there is none.
    int TakeOperator(const char* (*text)(std::int32_t), int last, int skip)
    {
        SkipSpaces();
        int found = -1;
        std::size_t length = 0;
        for (int code = 1; code <= last; ++code) {
            const char* symbol = text(code);
            const std::size_t n = symbol != nullptr ? std::strlen(symbol) : 0;
            // Being strictly longer than the best match makes the result independent of the order
            // of the codes: at "<= 5" both "<" and "<=" match and "<=" is taken. It also passes
            // over codes without a text, whose length is 0.
            if (code != skip && n > length && m_Length - m_At >= n && std::strncmp(m_Text + m_At, symbol, n) == 0) {
                found = code;
                length = n;
            }
        }
        // Adds 0 when nothing matched, so the caller's error points at the place where the
        // operator should be.
        m_At += length;
        return found;
    }

    // The instruction named by the word at the cursor, taken; null, with nothing taken, for any
    // other word.
    const tag_CMD_NAME* TakeInstruction()
    {
        const tag_CMD_NAME* name = FindInstruction(PeekWord());
        if (name != nullptr)
            TakeWord(name->Name);
        return name;
    }

    // True only for a real comparison. Body asks this before it reads a second condition into the
    // same place.
    bool Guarded() const { return m_D.Condition.Op != CCompareObj::CMP_NONE; }

    bool Body()
    {
        m_Columns[PART_ACTION] = Column();
        // Tried before the word, because a brace is no word and PeekWord would give an empty one.
        if (TakeSymbol("{"))
            return Braces();
        const std::string word = PeekWord();
        const tag_CMD_NAME* name = FindInstruction(word);
        // CMD_RESERVED stands for a word that is no instruction; it matches none of the groups
        // below, so registers and link sub-instructions are told by the word itself.
        const CMD_GROUP group = name != nullptr ? name->Group : CMD_RESERVED;
        if (group == CMD_SPECIAL) {
            m_D.Group = CMD_SPECIAL;
            return Special();
        }
        if (group == CMD_JUMP) {
            m_D.Group = CMD_JUMP;
            return Jump();
        }
        if (group == CMD_SET_SYSTEM) {
            m_D.Group = CMD_SET_SYSTEM;
            // A link may follow after ";". It goes into m_D.Link while the group stays
            // CMD_SET_SYSTEM.
            return SetSystem() && (!TakeSymbol(";") || Link());
        }
        // A set usually begins with its destination register and not with an instruction name, so
        // the word is tested as well as the group.
        if (group == CMD_SET || word.compare(0, 4, "GPRM") == 0) {
            m_D.Group = CMD_SET;
            if (!Set())
                return false;
            if (!TakeSymbol(";"))
                return true;
            if (PeekWord() != "if")
                return Link();
            // set; if (...) link sub-instruction: the set and the comparison share a register.
            if (Guarded()) {
                // The description has room for one condition, and reading another would overwrite
                // the first. The column is moved so that it belongs to the second "if".
                m_Columns[PART_CONDITION] = Column();
                return Fail("a set that is guarded by a comparison cannot be followed by another one");
            }
            m_D.Group = CMD_SET_COMPARE_LINK;
            return Condition() && Link();
        }
        if (word.compare(0, 4, "SPRM") == 0)
            return Fail("only general registers can be set");
        // Sub-instructions such as those LinkSubName lists are links without a number and may not
        // be found as instructions of the link group, so they are asked for separately.
        if (group == CMD_LINK || IsLinkSub(word)) {
            m_D.Group = CMD_LINK;
            return Link();
        }
        return Fail(word.empty() ? "expected an instruction" : "unknown instruction '" + word + "'");
    }

    // "{ set; link }" (type 5) or "{ set }; link" (type 6).
    bool Braces()
    {
        if (!Set())
            return false;
        // The place of the closing brace decides the form. In "{ GPRM1 = 2; LinkPGCN 3 }" a
        // comparison in front covers both steps; in "{ GPRM1 = 2 }; LinkPGCN 3" it covers the set
        // alone.
        if (TakeSymbol("}")) {
            m_D.Group = CMD_COMPARE_SET_THEN_LINK;
            return ExpectSymbol(";") && Link();
        }
        m_D.Group = CMD_COMPARE_SET_LINK;
        return ExpectSymbol(";") && Link() && ExpectSymbol("}");
    }

    // NOP, Break, Goto n or SetTmpPML n, Goto m.
    bool Special()
    {
        tag_CMD_SPECIAL& s = m_D.Special;
        m_Columns[PART_NUMBER] = Column();
        // The result cannot be null here, because Body has found the instruction at this same
        // cursor. Jump and SetSystem rely on that too, so these methods must be called only from
        // there, with the word not yet taken.
        s.Option = static_cast<CGotoObj::GOTOOPTION>(TakeInstruction()->Code);
        switch (s.Option) {
        case CGotoObj::GOTO_LINE: return Field(s.Line, Largest(LINE_NUMBER), "line");
        case CGotoObj::GOTO_SETTMPPML:
            return Field(s.Level, Largest(PARENTAL_LEVEL), "parental level") && ExpectSymbol(",") &&
                   ExpectWord(InstructionName(CMD_SPECIAL, CGotoObj::GOTO_LINE)) && Field(s.Line, Largest(LINE_NUMBER), "line");
        // The options that have no operand end here.
        default: return true;
        }
    }

    static bool IsLinkSub(const std::string& word)
    {
        for (int sub = 0; sub < 17; ++sub) {
            if (LinkSubName(sub) != nullptr && word == LinkSubName(sub))
                return true;
        }
        return false;
    }

    // " (button n)" after a link, or nothing.
    bool Button()
    {
        const std::size_t before = m_At;
        if (!TakeSymbol("("))
            return true;
        if (PeekWord() != "button") {
            // A parenthesis that does not open a button is given back and the link counts as
            // complete, so the caller decides what may follow it.
            m_At = before;
            return true;
        }
        TakeWord("button");
        m_Columns[PART_BUTTON] = Column();
        // 36 is the highest button number of DVD-Video. It is a limit of its own here, not the
        // width of a field.
        return Field(m_D.Link.Button, 36, "button") && ExpectSymbol(")");
    }

    bool Link()
    {
        tag_CMD_LINK& link = m_D.Link;
        m_Columns[PART_LINK] = Column();
        const std::string word = PeekWord();
        // Ties each link with a number to the field that number goes into; the width of the field
        // sets the largest value accepted, and the last column names it in the error.
        static const struct {
            CLinkObj::LINKOPTION option;
            tag_CMD_FIELD target;
            const char* what;
        } links[] = {{CLinkObj::LINK_PGCN, LINK_PGCN_TARGET, "PGC number"},
                     {CLinkObj::LINK_PTTN, LINK_PTTN_TARGET, "part-of-title number"},
                     {CLinkObj::LINK_PGN, LINK_PGN_TARGET, "program number"},
                     {CLinkObj::LINK_CN, LINK_CN_TARGET, "cell number"}};
        for (const auto& l : links) {
            if (word == InstructionName(CMD_LINK, l.option)) {
                TakeWord(word.c_str());
                link.Option = l.option;
                m_Columns[PART_TARGET] = Column();
                if (!Field(link.Target, Largest(l.target), l.what))
                    return false;
                // The PGC link alone takes no button, so "(button 2)" after it is left over and
                // refused by Command.
                return l.option == CLinkObj::LINK_PGCN || Button();
            }
        }
        for (int sub = 0; sub < 17; ++sub) {
            if (LinkSubName(sub) != nullptr && word == LinkSubName(sub)) {
                TakeWord(LinkSubName(sub));
                // All sub-instructions share one option; which of them is meant goes into SubIns.
                link.Option = CLinkObj::LINK_SUBINS;
                link.SubIns = static_cast<CLinkObj::LINKSubs>(sub);
                return Button();
            }
        }
        return Fail(word.empty() ? "expected a link" : "unknown link '" + word + "'");
    }

    bool Menu(bool titleSet)
    {
        tag_CMD_JUMP& j = m_D.Jump;
        // In the VMGM the title menu is the sole choice, so the word is only checked and the menu
        // is set by the code.
        if (!titleSet) {
            j.Menu = CJumpObj::MENU_TITLE;
            return ExpectWord("title");
        }
        const std::string word = PeekWord();
        // Codes 3 to 7 are the five menus listed in the message below. The title menu is not among
        // them, so VTSM refuses it.
        for (int menu = 3; menu < 8; ++menu) {
            if (word == VTSMenuName(menu)) {
                TakeWord(VTSMenuName(menu));
                j.Menu = static_cast<CJumpObj::MENUID>(menu);
                return true;
            }
        }
        return Fail("expected a title set menu (root, subpicture, audio, angle, ptt)");
    }

    // FP, VMGM menu title, VMGM PGC n or VTSM ...: the target of JumpSS and CallSS.
    bool SystemSpace(bool call)
    {
        tag_CMD_JUMP& j = m_D.Jump;
        if (TakeWord(SystemSpaceName(CJumpObj::DOMAIN_FP))) {
            j.Domain = CJumpObj::DOMAIN_FP;
            return true;
        }
        // VMGM PGC n is the domain VMGM followed by the word PGC.
        if (TakeWord(SystemSpaceName(CJumpObj::DOMAIN_VMGM))) {
            // The next word tells the two VMGM targets apart: "PGC" gives a chain by number,
            // anything else must be "menu title".
            if (TakeWord("PGC")) {
                j.Domain = CJumpObj::DOMAIN_VMGM_PGC;
                m_Columns[PART_SUB_NUMBER] = Column();
                return Field(j.SubNumber, Largest(JUMP_PGCN), "PGC number");
            }
            j.Domain = CJumpObj::DOMAIN_VMGM;
            return ExpectWord("menu") && Menu(false);
        }
        if (!TakeWord(SystemSpaceName(CJumpObj::DOMAIN_VTSM)))
            return Fail("expected FP, VMGM or VTSM");
        j.Domain = CJumpObj::DOMAIN_VTSM;
        // Only a jump names a title set and a title. A call must not, also because Jump later
        // stores the resume cell of a call in j.Number, which holds the title set here.
        if (!call) {
            if (!ExpectWord("vts"))
                return false;
            m_Columns[PART_NUMBER] = Column();
            if (!Field(j.Number, Largest(JUMP_VTS), "title set number") || !ExpectWord("title"))
                return false;
            m_Columns[PART_SUB_NUMBER] = Column();
            if (!Field(j.SubNumber, Largest(JUMP_VTS_TITLE), "title number"))
                return false;
        }
        return ExpectWord("menu") && Menu(true);
    }

    bool Jump()
    {
        tag_CMD_JUMP& j = m_D.Jump;
        // The instruction word is taken here; the cases below read only its operands.
        j.Option = static_cast<CJumpObj::JUMPOPTION>(TakeInstruction()->Code);
        switch (j.Option) {
        case CJumpObj::JUMP_EXIT: return true;
        case CJumpObj::JUMP_TT:
        case CJumpObj::JUMP_VTS_TT: m_Columns[PART_NUMBER] = Column(); return Title(j.Number);
        case CJumpObj::JUMP_VTS_PTT:
            if (!ExpectWord("title"))
                return false;
            m_Columns[PART_NUMBER] = Column();
            if (!Title(j.Number) || !ExpectWord("part"))
                return false;
            m_Columns[PART_SUB_NUMBER] = Column();
            return Field(j.SubNumber, Largest(JUMP_PART), "part-of-title number");
        case CJumpObj::JUMP_SS: return SystemSpace(false);
        default:
            // The default case is the call. Its resume clause is required in full, as in "(resume
            // cell 1)", and there is no way to leave it out.
            if (!SystemSpace(true) || !ExpectSymbol("(") || !ExpectWord("resume") || !ExpectWord("cell"))
                return false;
            m_Columns[PART_NUMBER] = Column();
            return Field(j.Number, Largest(JUMP_RESUME_CELL), "resume cell") && ExpectSymbol(")");
        }
    }

    // "audio X", "subpicture X on|off" or "subpicture GPRMn", "angle X", in this order, by commas.
    bool SetSTN()
    {
        tag_CMD_SET_SYSTEM& s = m_D.SetSystem;
        static const char* const names[3] = {"audio", "subpicture", "angle"};
        tag_CMD_OPERAND* const operands[3] = {&s.Audio, &s.Subpicture, &s.Angle};
        static const CMD_PART parts[3] = {PART_AUDIO, PART_SUBPICTURE, PART_ANGLE};
        // The first stream still allowed. It only moves forward, which enforces the order and
        // refuses repeats.
        int next = 0;
        bool first = true;
        while (next < 3) {
            // Without a comma the list ends and the rest is left to Body, which may find "; link"
            // there.
            if (!first && !TakeSymbol(","))
                break;
            const std::string word = PeekWord();
            int which = next;
            // Streams may be left out: in "audio 1, angle 2" the search for the second starts at
            // subpicture and stops at angle. After "subpicture 1 on" only angle remains, so a
            // later audio is not found.
            while (which < 3 && word != names[which])
                ++which;
            if (which == 3) {
                // An instruction with no stream at all is accepted, also when a symbol such as ";"
                // follows. After a comma a stream is required.
                if (first && word.empty())
                    return true;
                return Fail(first ? "expected audio, subpicture or angle"
                                  : "expected " + std::string(names[next]) + (next < 2 ? " or a later stream" : ""));
            }
            TakeWord(names[which]);
            m_Columns[parts[which]] = Column();
            if (!Operand(*operands[which]))
                return false;
            // The switch is read only after a number. With a register, "on" is not taken and ends
            // up as left-over text.
            if (which == 1 && s.Subpicture.Kind == P::PARAM_VALUE) {
                if (TakeWord("on"))
                    s.SubpDisplay = true;
                else if (!TakeWord("off"))
                    return Fail("expected 'on' or 'off'");
            }
            // After angle this is 3 and the loop ends, so a further comma is not taken here.
            next = which + 1;
            first = false;
        }
        return true;
    }

    bool SetSystem()
    {
        tag_CMD_SET_SYSTEM& s = m_D.SetSystem;
        s.Option = static_cast<CSetSystemObj::SETSYSTEMOPTION>(TakeInstruction()->Code);
        switch (s.Option) {
        case CSetSystemObj::SETSYS_STN: return SetSTN();
        case CSetSystemObj::SETSYS_NVTMR:
            m_Columns[PART_SOURCE] = Column();
            // The operand is the timer value; the chain after the comma is required.
            if (!Operand(s.Value) || !ExpectSymbol(",") || !ExpectWord("PGC"))
                return false;
            m_Columns[PART_NUMBER] = Column();
            return Field(s.PGCN, Largest(NVTMR_PGCN), "PGC number");
        case CSetSystemObj::SETSYS_GPRMMD:
            m_Columns[PART_NUMBER] = Column();
            if (!GeneralRegister(s.Register) || !ExpectSymbol("="))
                return false;
            m_Columns[PART_SOURCE] = Column();
            if (!Operand(s.Value) || !ExpectSymbol("("))
                return false;
            // Either word must be followed by "mode" and the closing parenthesis, which are read
            // once for both.
            if (TakeWord("counter"))
                s.CounterMode = true;
            else if (!TakeWord("register"))
                return Fail("expected 'counter mode' or 'register mode'");
            return ExpectWord("mode") && ExpectSymbol(")");
        // The options not listed above take a single operand, which may be a register or a number.
        default: m_Columns[PART_SOURCE] = Column(); return Operand(s.Value);
        }
    }

    // "SetNOP", "GPRMd op source" or "GPRMd = rnd(source)".
    bool Set()
    {
        tag_CMD_SET& set = m_D.Set;
        // Set again because inside braces the column noted by Body is that of "{", while the set
        // begins after it.
        m_Columns[PART_ACTION] = Column();
        if (TakeWord(InstructionName(CMD_SET, CSetObj::SET_NONE))) {
            // Returns before a destination or source is read, as this form has neither.
            set.Op = CSetObj::SET_NONE;
            return true;
        }
        if (!GeneralRegister(set.Destination))
            return false;
        // rnd is written "= rnd(source)", not as an operator.
        const int op = TakeOperator(SetOperatorText, CSetObj::SET_XOR, CSetObj::SET_RND);
        if (op < 0)
            return Fail("expected a set operator (=, <->, +=, -=, *=, /=, %=, &=, |=, ^=)");
        set.Op = static_cast<CSetObj::SET>(op);
        m_Columns[PART_SOURCE] = Column();
        // "GPRM1 = rnd(6)" is first read as a plain "=", then turned into SET_RND when the word
        // follows. Any other source, as in "GPRM1 = GPRM2", stays a move.
        if (set.Op == CSetObj::SET_MOV && TakeWord(SetOperatorText(CSetObj::SET_RND))) {
            set.Op = CSetObj::SET_RND;
            if (!ExpectSymbol("("))
                return false;
            // Moves the column inside the parentheses, so an error about the source points at the
            // operand and not at "rnd".
            m_Columns[PART_SOURCE] = Column();
            return Operand(set.Source) && ExpectSymbol(")");
        }
        return Operand(set.Source);
    }

    // Not copied: the text must stay in place while the parser runs. It must also end in a zero
    // byte, since Number and Raw look ahead by character without asking for m_Length.
    const char* m_Text;
    std::size_t m_Length;
    // Counts from 0, while the columns in errors count from 1.
    std::size_t m_At = 0;
    // Has a meaning only after a grammar method has returned false.
    SyntaxError m_Error{1, std::string()};
    // Indexed by CMD_PART: the column where each part of the command began.
    int m_Columns[PART_COUNT];
    tag_CMD_DESCRIPTION m_D{};
    bool m_Raw = false;
    tag_NV_CMD m_RawWord{};
};

} // namespace

bool Assemble(const char* text, tag_NV_CMD& out, std::string* error)
{
    // Cleared at the start and again on failure, so a caller never sees a partly encoded word,
    // only the zero word.
    out = tag_NV_CMD{};
    std::string message;
    // Tested before a parser is made, because its constructor measures the text.
    if (text == nullptr) {
        message = "column 1: no text";
    } else if (CParser(text).Run(out, message)) {
        // On success error is left as it was, so the return value and not the string tells the
        // outcome.
        return true;
    }
    out = tag_NV_CMD{};
    // A caller that needs only the result can pass null.
    if (error != nullptr)
        *error = message;
    return false;
}

} // namespace ZERLIN
