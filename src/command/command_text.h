// Names shared by the decoder, the text of a command and the assembler that reads it back.
#ifndef ZERLIN_COMMAND_TEXT_H
#define ZERLIN_COMMAND_TEXT_H

#include <cstddef>
#include <string>

#include "zerlin/command.h"
#include "zerlin/command_decode.h"

namespace ZERLIN {

// One instruction of the text: its name, its group and its code there (the special, link, jump or
// set-system code; SET_NONE for SetNOP). The link sub-instructions are LinkSubName's.
struct tag_CMD_NAME {
    const char* Name;
    CMD_GROUP Group;
    std::int32_t Code;
};

// Every instruction name, each once: the formatter prints these, the assembler reads them.
extern const tag_CMD_NAME INSTRUCTION_NAMES[];
extern const std::size_t INSTRUCTION_NAME_COUNT;

// The name of an instruction, null when the group has no instruction of that code.
const char* InstructionName(CMD_GROUP group, std::int32_t code);

// The instruction spelled exactly so, null for any other word.
const tag_CMD_NAME* FindInstruction(const std::string& word);

// Highest system register of the DVD-Video player (SPRM 0 to 23).
const unsigned LAST_SPRM = 23;

// "LinkTopC" ... "RSM" for a defined link sub-instruction, null otherwise.
const char* LinkSubName(std::int32_t sub);

// "FP", "VMGM", "VTSM", "VMGM PGC": the domains JumpSS and CallSS name, null for any other code.
const char* SystemSpaceName(std::int32_t domain);

// "root", "subpicture", "audio", "angle", "ptt" for the title set menu codes 3-7, null otherwise.
const char* VTSMenuName(std::int32_t menu);

// The operator of a set operation ("=", "<->", "+=" ...; "rnd" for 8), null for 0 and the
// undefined codes.
const char* SetOperatorText(std::int32_t op);

// The operator of a compare operation ("&", "==" ...), null for 0.
const char* CompareOperatorText(std::int32_t op);

} // namespace ZERLIN

#endif
