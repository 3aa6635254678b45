// zerlin: the prohibited user operations of program chains and navigation packs by name. The bits
// themselves (UOP_TITLE_OR_TIME_PLAY .. UOP_VIDEO_PRES_MODE_CHANGE) are beside tag_PGC_UOP_CTL in
// pgc.h; the names are those players and libdvdread give them ("title_or_time_play", "stop").
#ifndef ZERLIN_USER_OPERATIONS_H
#define ZERLIN_USER_OPERATIONS_H

#include <cstdint>

#include "zerlin/export.h"
#include "zerlin/pgc.h"

namespace ZERLIN {

// The number of named operations: bits 0 .. 24.
const int UOP_COUNT = 25;

// The name of operation bit (0 .. UOP_COUNT - 1), for example "forward_scan" for bit 8; null for
// any other bit.
ZERLIN_API const char* GetUserOperationName(int bit);
// The mask of the operation with this name; 0 for a name that is none of the 25.
ZERLIN_API std::uint32_t FindUserOperation(const char* name);

// The 32 prohibition bits of a user operation control as one number, and back.
ZERLIN_API std::uint32_t GetUserOperations(const tag_PGC_UOP_CTL& control);
ZERLIN_API tag_PGC_UOP_CTL MakeUserOperations(std::uint32_t operations);

} // namespace ZERLIN

#endif
