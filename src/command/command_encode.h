// The word of a described command, with the part of the description that the word format cannot
// express when it fails (the assembler turns the part into a column of its text).
#ifndef ZERLIN_COMMAND_ENCODE_H
#define ZERLIN_COMMAND_ENCODE_H

#include <string>

#include "zerlin/command_decode.h"

namespace ZERLIN {

// The parts of a description that an encoding fault can point at.
enum CMD_PART {
    PART_WHOLE,      // the command as a whole
    PART_CONDITION,  // the comparison
    PART_LEFT,       // its left operand
    PART_RIGHT,      // its right operand
    PART_ACTION,     // the instruction (goto, jump, set-system or set)
    PART_NUMBER,     // the first number of the instruction
    PART_SUB_NUMBER, // its second number
    PART_SOURCE,     // the source of a set, the value of a set-system instruction
    PART_AUDIO,      // SetSTN operands
    PART_SUBPICTURE,
    PART_ANGLE,
    PART_LINK,   // the link
    PART_TARGET, // its target number
    PART_BUTTON, // its button
    PART_COUNT
};

struct tag_CMD_FAULT {
    CMD_PART Part;
    std::string Message;
};

bool EncodeDescription(const tag_CMD_DESCRIPTION& description, tag_NV_CMD& out, tag_CMD_FAULT& fault);

} // namespace ZERLIN

#endif
