// The text of a described navigation command, as DVD programmers read and write it.
#include <cstdio>
#include <string>

#include "command/command_text.h"
#include "zerlin/command_decode.h"

namespace ZERLIN {

// Turns command descriptions into text and holds the name tables behind it. FormatCommand joins
// the pieces made by the helpers below according to the group, and Disassemble runs the decoder
// first. The lookups return null for a code without a name; the encoder uses several of them to
// refuse undefined codes, so a new name also makes its code acceptable there. The encoder compares
// two such texts to check its word, so a field that the text leaves out is a field that this check
// cannot see.
const tag_CMD_NAME INSTRUCTION_NAMES[] = {
    {"NOP", CMD_SPECIAL, CGotoObj::GOTO_NOP},
    {"Goto", CMD_SPECIAL, CGotoObj::GOTO_LINE},
    {"Break", CMD_SPECIAL, CGotoObj::GOTO_BREAK},
    {"SetTmpPML", CMD_SPECIAL, CGotoObj::GOTO_SETTMPPML},
    {"LinkPGCN", CMD_LINK, CLinkObj::LINK_PGCN},
    {"LinkPTTN", CMD_LINK, CLinkObj::LINK_PTTN},
    {"LinkPGN", CMD_LINK, CLinkObj::LINK_PGN},
    {"LinkCN", CMD_LINK, CLinkObj::LINK_CN},
    {"Exit", CMD_JUMP, CJumpObj::JUMP_EXIT},
    {"JumpTT", CMD_JUMP, CJumpObj::JUMP_TT},
    {"JumpVTS_TT", CMD_JUMP, CJumpObj::JUMP_VTS_TT},
    {"JumpVTS_PTT", CMD_JUMP, CJumpObj::JUMP_VTS_PTT},
    {"JumpSS", CMD_JUMP, CJumpObj::JUMP_SS},
    {"CallSS", CMD_JUMP, CJumpObj::JUMP_CALLSS},
    {"SetSTN", CMD_SET_SYSTEM, CSetSystemObj::SETSYS_STN},
    {"SetNVTMR", CMD_SET_SYSTEM, CSetSystemObj::SETSYS_NVTMR},
    {"SetGPRMMD", CMD_SET_SYSTEM, CSetSystemObj::SETSYS_GPRMMD},
    {"SetAMXMD", CMD_SET_SYSTEM, CSetSystemObj::SETSYS_AMXMD},
    {"SetHL_BTNN", CMD_SET_SYSTEM, CSetSystemObj::SETSYS_HL_BTNN},
    {"SetNOP", CMD_SET, CSetObj::SET_NONE},
};
const std::size_t INSTRUCTION_NAME_COUNT = sizeof INSTRUCTION_NAMES / sizeof INSTRUCTION_NAMES[0];

// Both keys are needed because a code has meaning only within its group. Link sub-instructions are
// not in this table; their names come from LinkSubName.
const char* InstructionName(CMD_GROUP group, std::int32_t code)
{
    for (const tag_CMD_NAME& name : INSTRUCTION_NAMES) {
        if (name.Group == group && name.Code == code)
            return name.Name;
    }
    return nullptr;
}

// The match is exact, so "goto" does not find "Goto". The result points into the static table,
// must not be freed, and is null for an unknown word.
const tag_CMD_NAME* FindInstruction(const std::string& word)
{
    for (const tag_CMD_NAME& name : INSTRUCTION_NAMES) {
        if (word == name.Name)
            return &name;
    }
    return nullptr;
}

// The code is the index, so a null entry must stay in its place: removing one would shift the
// names after it and move RSM from 16.
const char* LinkSubName(std::int32_t sub)
{
    static const char* const names[17] = {"LinkNoLink",  "LinkTopC",    "LinkNextC", "LinkPrevC",  nullptr,       "LinkTopPG",
                                          "LinkNextPG",  "LinkPrevPG",  nullptr,     "LinkTopPGC", "LinkNextPGC", "LinkPrevPGC",
                                          "LinkGoUpPGC", "LinkTailPGC", nullptr,     nullptr,      "RSM"};
    return sub >= 0 && sub < 17 ? names[sub] : nullptr;
}

// Null outside 0 to 3. The formatter passes its own domain constants, so it can build strings from
// the result without a test.
const char* SystemSpaceName(std::int32_t domain)
{
    static const char* const names[4] = {"FP", "VMGM", "VTSM", "VMGM PGC"};
    return domain >= 0 && domain < 4 ? names[domain] : nullptr;
}

// The first three entries are null, so menus 0 to 2 are treated like those out of range.
const char* VTSMenuName(std::int32_t menu)
{
    static const char* const names[8] = {nullptr, nullptr, nullptr, "root", "subpicture", "audio", "angle", "ptt"};
    return menu >= 0 && menu < 8 ? names[menu] : nullptr;
}

// Entry 0 is null and stands for a set without operation. Entry 8 is a word rather than an
// operator, which is why SetText writes it as a function.
const char* SetOperatorText(std::int32_t op)
{
    static const char* const operators[12] = {nullptr, "=", "<->", "+=", "-=", "*=", "/=", "%=", "rnd", "&=", "|=", "^="};
    return op >= 0 && op < 12 ? operators[op] : nullptr;
}

// Null for 0, which means no comparison, and for codes outside 1 to 7. ConditionText leaves the
// condition out in both cases.
const char* CompareOperatorText(std::int32_t op)
{
    static const char* const names[8] = {nullptr, "&", "==", "!=", ">=", ">", "<=", "<"};
    return op >= 0 && op < 8 ? names[op] : nullptr;
}

// Null has two meanings: SPRM21 to SPRM23 exist but have no name, while a number above LAST_SPRM
// does not exist. A caller that must tell them apart has to check the number itself.
const char* SystemRegisterName(unsigned sprm)
{
    static const char* const names[LAST_SPRM + 1] = {"menu language",
                                                     "audio stream",
                                                     "subpicture stream",
                                                     "angle",
                                                     "title",
                                                     "title in title set",
                                                     "title PGC",
                                                     "part of title",
                                                     "highlighted button",
                                                     "navigation timer",
                                                     "timer PGC",
                                                     "audio mixing mode",
                                                     "parental country",
                                                     "parental level",
                                                     "video preference",
                                                     "audio capabilities",
                                                     "audio language",
                                                     "audio language extension",
                                                     "subpicture language",
                                                     "subpicture language extension",
                                                     "region",
                                                     nullptr,
                                                     nullptr,
                                                     nullptr};
    return sprm <= LAST_SPRM ? names[sprm] : nullptr;
}

namespace {

std::string Number(unsigned value) { return std::to_string(value); }

// The name of an instruction of the table.
std::string Name(CMD_GROUP group, std::int32_t code) { return InstructionName(group, code); }

std::string Raw(const tag_NV_CMD& command)
{
    std::string text = "raw";
    // Room for a space, two digits and the terminator: byte 10 gives " 0A".
    char hex[4];
    for (unsigned char byte : command.bytes) {
        std::snprintf(hex, sizeof hex, " %02X", byte);
        text += hex;
    }
    return text;
}

// "GPRM3", "SPRM8 (highlighted button)", "SPRM21" or "300".
std::string OperandText(const tag_CMD_OPERAND& operand)
{
    switch (operand.Kind) {
    case CCommandOBJ::PARAM_GPRM: return "GPRM" + Number(operand.Value);
    case CCommandOBJ::PARAM_SPRM: {
        const char* name = SystemRegisterName(operand.Value);
        return "SPRM" + Number(operand.Value) + (name ? std::string(" (") + name + ")" : "");
    }
    // An absent operand would also be printed as its number, so SetSTNText tests for PARAM_NONE
    // before it calls this.
    default: return Number(operand.Value);
    }
}

std::string ConditionText(const tag_CMD_CONDITION& c)
{
    const char* op = CompareOperatorText(c.Op);
    if (op == nullptr)
        return std::string();
    // Ends with a space so that the instruction can follow directly; with no comparison the text
    // is empty and the instruction stands alone.
    return "if (" + OperandText(c.Left) + " " + op + " " + OperandText(c.Right) + ") ";
}

// Button 0 prints nothing, so a link without a button and one with button 0 read the same.
std::string ButtonText(unsigned button) { return button ? " (button " + Number(button) + ")" : ""; }

std::string SpecialText(const tag_CMD_SPECIAL& s)
{
    // Built before the switch because two instructions end with it: "Goto 5" and "SetTmpPML 3,
    // Goto 5".
    const std::string line = Name(CMD_SPECIAL, CGotoObj::GOTO_LINE) + " " + Number(s.Line);
    switch (s.Option) {
    case CGotoObj::GOTO_LINE: return line;
    case CGotoObj::GOTO_BREAK: return Name(CMD_SPECIAL, CGotoObj::GOTO_BREAK);
    case CGotoObj::GOTO_SETTMPPML: return Name(CMD_SPECIAL, CGotoObj::GOTO_SETTMPPML) + " " + Number(s.Level) + ", " + line;
    default: return Name(CMD_SPECIAL, CGotoObj::GOTO_NOP);
    }
}

std::string LinkText(const tag_CMD_LINK& link)
{
    switch (link.Option) {
    // No button is printed here, in line with the encoder, which writes none for this link.
    case CLinkObj::LINK_PGCN: return Name(CMD_LINK, link.Option) + " " + Number(link.Target);
    case CLinkObj::LINK_PTTN:
    case CLinkObj::LINK_PGN:
    case CLinkObj::LINK_CN: return Name(CMD_LINK, link.Option) + " " + Number(link.Target) + ButtonText(link.Button);
    default: {
        const char* name = LinkSubName(link.SubIns);
        // A code without a name reads as LinkNoLink, while the button is still shown. Code 5 with
        // button 2 gives "LinkTopPG (button 2)".
        return (name ? name : LinkSubName(CLinkObj::LinkNoLink)) + ButtonText(link.Button);
    }
    }
}

std::string SystemSpaceText(const tag_CMD_JUMP& j, bool call)
{
    switch (j.Domain) {
    case CJumpObj::DOMAIN_FP: return SystemSpaceName(j.Domain);
    case CJumpObj::DOMAIN_VMGM: return std::string(SystemSpaceName(j.Domain)) + " menu title";
    case CJumpObj::DOMAIN_VTSM: {
        const char* menu = VTSMenuName(j.Menu);
        // A menu without a name is shown as its number, so menu 2 reads "menu 2" and stays
        // different from the named ones.
        const std::string name = menu ? menu : Number(j.Menu);
        // For a call, Number is the resume cell, so printing it here as a title set would be
        // wrong; JumpText adds it at the end.
        if (call)
            return std::string(SystemSpaceName(j.Domain)) + " menu " + name;
        // Title set 2, title 1 and menu 3 give "VTSM vts 2 title 1 menu root".
        return std::string(SystemSpaceName(j.Domain)) + " vts " + Number(j.Number) + " title " + Number(j.SubNumber) + " menu " +
               name;
    }
    default: return std::string(SystemSpaceName(CJumpObj::DOMAIN_VMGM_PGC)) + " " + Number(j.SubNumber);
    }
}

std::string JumpText(const tag_CMD_JUMP& j)
{
    switch (j.Option) {
    case CJumpObj::JUMP_EXIT: return Name(CMD_JUMP, j.Option);
    case CJumpObj::JUMP_TT:
    case CJumpObj::JUMP_VTS_TT: return Name(CMD_JUMP, j.Option) + " " + Number(j.Number);
    case CJumpObj::JUMP_VTS_PTT: return Name(CMD_JUMP, j.Option) + " title " + Number(j.Number) + " part " + Number(j.SubNumber);
    case CJumpObj::JUMP_SS: return Name(CMD_JUMP, j.Option) + " " + SystemSpaceText(j, false);
    default:
        // A call names the cell to resume at after its destination, as in "CallSS VMGM menu title
        // (resume cell 3)".
        return Name(CMD_JUMP, CJumpObj::JUMP_CALLSS) + " " + SystemSpaceText(j, true) + " (resume cell " + Number(j.Number) + ")";
    }
}

std::string SetSTNText(const tag_CMD_SET_SYSTEM& s)
{
    std::string text = Name(CMD_SET_SYSTEM, CSetSystemObj::SETSYS_STN);
    const char* separator = " ";
    // Puts a space before the first part and a comma before later ones, whichever streams are
    // present: "SetSTN audio 1, subpicture 3 on, angle 2".
    auto add = [&](const std::string& part) {
        text += separator + part;
        separator = ", ";
    };
    if (s.Audio.Kind != CCommandOBJ::PARAM_NONE)
        add("audio " + OperandText(s.Audio));
    // The display flag is shown for a number alone; the encoder refuses it with a register, so
    // nothing is hidden there.
    if (s.Subpicture.Kind == CCommandOBJ::PARAM_VALUE)
        add("subpicture " + OperandText(s.Subpicture) + (s.SubpDisplay ? " on" : " off"));
    else if (s.Subpicture.Kind != CCommandOBJ::PARAM_NONE)
        add("subpicture " + OperandText(s.Subpicture));
    if (s.Angle.Kind != CCommandOBJ::PARAM_NONE)
        add("angle " + OperandText(s.Angle));
    return text;
}

std::string SetSystemText(const tag_CMD_SET_SYSTEM& s)
{
    switch (s.Option) {
    case CSetSystemObj::SETSYS_STN: return SetSTNText(s);
    case CSetSystemObj::SETSYS_NVTMR:
        return Name(CMD_SET_SYSTEM, s.Option) + " " + OperandText(s.Value) + ", PGC " + Number(s.PGCN);
    case CSetSystemObj::SETSYS_GPRMMD:
        return Name(CMD_SET_SYSTEM, s.Option) + " GPRM" + Number(s.Register) + " = " + OperandText(s.Value) +
               (s.CounterMode ? " (counter mode)" : " (register mode)");
    case CSetSystemObj::SETSYS_AMXMD: {
        const std::string name = Name(CMD_SET_SYSTEM, s.Option);
        // A register keeps its normal name; only a number is shown in hexadecimal.
        if (s.Value.Kind != CCommandOBJ::PARAM_VALUE)
            return name + " " + OperandText(s.Value);
        // "0x" with four digits and the terminator takes 7 of the 8 characters; the value 5 prints
        // as 0x0005.
        char hex[8];
        std::snprintf(hex, sizeof hex, "0x%04X", static_cast<unsigned>(s.Value.Value));
        return name + " " + hex;
    }
    default: return Name(CMD_SET_SYSTEM, CSetSystemObj::SETSYS_HL_BTNN) + " " + OperandText(s.Value);
    }
}

// A set with no operation is "SetNOP", apart from the special instruction NOP: a type 3 word with
// no operation and the empty word are two different words.
std::string SetText(const tag_CMD_SET& set)
{
    const char* op = SetOperatorText(set.Op);
    if (op == nullptr)
        return Name(CMD_SET, CSetObj::SET_NONE);
    const std::string destination = "GPRM" + Number(set.Destination);
    // The random set does not fit the pattern of the other operators: it reads "GPRM4 = rnd(10)",
    // while a swap reads "GPRM1 <-> GPRM2".
    if (set.Op == CSetObj::SET_RND)
        return destination + " = rnd(" + OperandText(set.Source) + ")";
    return destination + " " + op + " " + OperandText(set.Source);
}

} // namespace

// The place of the condition and the braces tells apart groups that carry the same parts, and the
// encoder's final check depends on these differences.
std::string FormatCommand(const tag_CMD_DESCRIPTION& d)
{
    const std::string condition = ConditionText(d.Condition);
    // Used by the two set groups whose link is optional; the groups that always have a link call
    // LinkText themselves.
    const std::string link = d.Link.Option != 0 ? "; " + LinkText(d.Link) : "";
    switch (d.Group) {
    case CMD_SPECIAL: return condition + SpecialText(d.Special);
    case CMD_LINK: return condition + LinkText(d.Link);
    case CMD_JUMP: return condition + JumpText(d.Jump);
    case CMD_SET_SYSTEM: return condition + SetSystemText(d.SetSystem) + link;
    case CMD_SET: return condition + SetText(d.Set) + link;
    // Without a comparison the word still differs from a type 3 set and link: "if (true)" says so.
    case CMD_SET_COMPARE_LINK: return SetText(d.Set) + "; " + (condition.empty() ? "if (true) " : condition) + LinkText(d.Link);
    // The link is inside the braces, so it depends on the comparison along with the set. In the
    // next group it follows the braces and only the set is guarded.
    case CMD_COMPARE_SET_LINK: return condition + "{ " + SetText(d.Set) + "; " + LinkText(d.Link) + " }";
    case CMD_COMPARE_SET_THEN_LINK: return condition + "{ " + SetText(d.Set) + " }; " + LinkText(d.Link);
    // A group without a form of its own is shown by its bytes, taken from the command kept in the
    // description.
    default: return Raw(d.Command);
    }
}

// The decoder's result is not tested: the text is made from what it left in the description, and a
// reserved group comes out as raw bytes.
std::string Disassemble(const tag_NV_CMD& command)
{
    tag_CMD_DESCRIPTION description;
    DecodeCommand(command, description);
    return FormatCommand(description);
}

} // namespace ZERLIN
