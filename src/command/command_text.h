// Names shared by the decoder, the text of a command and the assembler that reads it back.
#ifndef ZERLIN_COMMAND_TEXT_H
#define ZERLIN_COMMAND_TEXT_H

#include "zerlin/command.h"

namespace ZERLIN {

// Highest system register of the DVD-Video player (SPRM 0 to 23).
const unsigned LAST_SPRM = 23;

// "LinkTopC" ... "RSM" for a defined link sub-instruction, null otherwise.
const char* LinkSubName(std::int32_t sub);

// "root", "subpicture", "audio", "angle", "ptt" for the title set menu codes 3-7, null otherwise.
const char* VTSMenuName(std::int32_t menu);

// The operator of a set operation ("=", "<->", "+=" ...; "rnd" for 8), null for 0 and the
// undefined codes.
const char* SetOperatorText(std::int32_t op);

// The operator of a compare operation ("&", "==" ...), null for 0.
const char* CompareOperatorText(std::int32_t op);

} // namespace ZERLIN

#endif
