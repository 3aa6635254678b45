// Tests of the command tables: every instruction name reads back as its instruction, and every
// numeric field the text names takes exactly the values its field in the word holds.
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "command/command_forms.h"
#include "command/command_text.h"
#include "zerlin/command_decode.h"

using namespace ZERLIN;

namespace {

std::string Lower(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The smallest well-formed instruction of each name, with operands the word can hold.
tag_CMD_DESCRIPTION Smallest(const tag_CMD_NAME& name)
{
    const tag_CMD_OPERAND one{CCommandOBJ::PARAM_VALUE, 1};
    tag_CMD_DESCRIPTION d{};
    d.Group = name.Group;
    switch (name.Group) {
    case CMD_SPECIAL:
        d.Special.Option = static_cast<CGotoObj::GOTOOPTION>(name.Code);
        if (name.Code == CGotoObj::GOTO_LINE || name.Code == CGotoObj::GOTO_SETTMPPML)
            d.Special.Line = 2;
        if (name.Code == CGotoObj::GOTO_SETTMPPML)
            d.Special.Level = 3;
        break;
    case CMD_LINK:
        d.Link.Option = name.Code;
        d.Link.Target = 1;
        break;
    case CMD_JUMP:
        d.Jump.Option = static_cast<CJumpObj::JUMPOPTION>(name.Code);
        if (name.Code != CJumpObj::JUMP_SS && name.Code != CJumpObj::JUMP_EXIT)
            d.Jump.Number = 1;
        break;
    case CMD_SET_SYSTEM:
        d.SetSystem.Option = static_cast<CSetSystemObj::SETSYSTEMOPTION>(name.Code);
        if (name.Code == CSetSystemObj::SETSYS_STN)
            d.SetSystem.Audio = one;
        else
            d.SetSystem.Value = one;
        break;
    default: d.Set.Op = static_cast<CSetObj::SET>(name.Code); break;
    }
    return d;
}

} // namespace

TEST(InstructionNames, EachNameIsFoundAgainAndNamesOneInstruction)
{
    std::set<std::string> names;
    std::set<std::pair<int, int>> instructions;
    for (std::size_t i = 0; i < INSTRUCTION_NAME_COUNT; ++i) {
        const tag_CMD_NAME& name = INSTRUCTION_NAMES[i];
        SCOPED_TRACE(name.Name);
        EXPECT_TRUE(names.insert(Lower(name.Name)).second) << "a name is in the table twice (in some case)";
        EXPECT_TRUE(instructions.insert({name.Group, name.Code}).second) << "an instruction has two names";
        EXPECT_EQ(FindInstruction(name.Name), &name);
        EXPECT_STREQ(InstructionName(name.Group, name.Code), name.Name);
        EXPECT_EQ(FindInstruction(Lower(name.Name)), nullptr) << "FindInstruction takes the exact spelling";
    }
    EXPECT_EQ(InstructionName(CMD_JUMP, 4), nullptr) << "jump code 4 is reserved";
    EXPECT_EQ(InstructionName(CMD_SET_SYSTEM, 5), nullptr) << "set-system code 5 is reserved";
}

// The formatter prints each name where the text begins, and the assembler reads the text back into
// the same word in any case of its letters.
TEST(InstructionNames, EveryInstructionPrintsItsNameAndAssemblesBackInAnyCase)
{
    for (std::size_t i = 0; i < INSTRUCTION_NAME_COUNT; ++i) {
        const tag_CMD_NAME& name = INSTRUCTION_NAMES[i];
        SCOPED_TRACE(name.Name);
        const tag_CMD_DESCRIPTION d = Smallest(name);
        tag_NV_CMD word;
        std::string error;
        ASSERT_TRUE(EncodeCommand(d, word, &error)) << error;
        const std::string text = Disassemble(word);
        EXPECT_EQ(text.compare(0, std::strlen(name.Name), name.Name), 0) << text;
        for (const std::string& spelling : {text, Lower(text)}) {
            tag_NV_CMD back;
            ASSERT_TRUE(Assemble(spelling.c_str(), back, &error)) << spelling << ": " << error;
            EXPECT_EQ(std::memcmp(back.bytes, word.bytes, 8), 0) << spelling;
        }
    }
}

// Each number of the text is bounded by the width of its field in the word: the largest value
// assembles, prints as it was written and decodes to itself; one more is refused with that bound.
TEST(CommandForms, EveryNumberOfTheTextTakesExactlyItsField)
{
    struct Case {
        const char* before; // the text up to the number
        const char* after;  // the text after it
        tag_CMD_FIELD field;
        const char* what;
    };
    const std::vector<Case> cases = {
        {"Goto ", "", LINE_NUMBER, "line"},
        {"SetTmpPML ", ", Goto 1", PARENTAL_LEVEL, "parental level"},
        {"LinkPGCN ", "", LINK_PGCN_TARGET, "PGC number"},
        {"LinkPTTN ", "", LINK_PTTN_TARGET, "part-of-title number"},
        {"LinkPGN ", "", LINK_PGN_TARGET, "program number"},
        {"LinkCN ", "", LINK_CN_TARGET, "cell number"},
        {"JumpVTS_PTT title 1 part ", "", JUMP_PART, "part-of-title number"},
        {"JumpSS VMGM PGC ", "", JUMP_PGCN, "PGC number"},
        {"JumpSS VTSM vts ", " title 1 menu root", JUMP_VTS, "title set number"},
        {"JumpSS VTSM vts 1 title ", " menu root", JUMP_VTS_TITLE, "title number"},
        {"CallSS FP (resume cell ", ")", JUMP_RESUME_CELL, "resume cell"},
        {"SetNVTMR 10, PGC ", "", NVTMR_PGCN, "PGC number"},
        {"SetHL_BTNN ", "", HL_BTNN_BUTTON.Value, "button"},
    };
    for (const Case& c : cases) {
        const unsigned largest = Largest(c.field);
        const std::string text = c.before + std::to_string(largest) + c.after;
        SCOPED_TRACE(text);
        tag_NV_CMD word;
        std::string error;
        ASSERT_TRUE(Assemble(text.c_str(), word, &error)) << error;
        EXPECT_EQ(Disassemble(word), text);
        EXPECT_EQ(FieldOf(LoadWord(word), c.field), largest);

        const std::string over = c.before + std::to_string(largest + 1) + c.after;
        EXPECT_FALSE(Assemble(over.c_str(), word, &error));
        const std::string expected =
            std::string(c.what) + " " + std::to_string(largest + 1) + " does not fit (at most " + std::to_string(largest) + ")";
        EXPECT_NE(error.find(expected), std::string::npos) << error;
    }
}
