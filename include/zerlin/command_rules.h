// zerlin: which navigation instructions each domain of a disc and each place of a command allows.
//
// A word that encodes well can still be wrong where it stands: a title's chain cannot JumpTT, a
// video manager menu cannot JumpVTS_TT, CallSS only leaves a title, RSM only returns from a menu.
// Players stop on such words (some abort), so the checks of a disc, the editing tools and the
// navigation machine all ask this one table.
#ifndef ZERLIN_COMMAND_RULES_H
#define ZERLIN_COMMAND_RULES_H

#include <cstdint>
#include <string>

#include "zerlin/command.h"
#include "zerlin/command_decode.h"
#include "zerlin/export.h"

namespace ZERLIN {

// Where a chain's commands run: the first-play chain, a video manager menu, a title set menu or a
// title of a title set.
enum NAV_DOMAIN : std::int32_t { FP_DOM = 0, VMGM_DOM = 1, VTSM_DOM = 2, TT_DOM = 3 };

// Where a command stands: a chain's pre-, post- or cell commands, or a menu button.
enum CMD_PLACE : std::int32_t { PLACE_PRE = 0, PLACE_POST = 1, PLACE_CELL = 2, PLACE_BUTTON = 3 };

// True when every instruction of the word may stand at that place of a chain (or a button) of that
// domain; otherwise false with *reason (when not null) saying why, e.g. "JumpTT is not allowed in a
// title's chain (only in the first-play chain and video manager menus)". A word that names no
// instruction (a reserved code or bit) is allowed nowhere. Only the instruction counts, not its
// target: whether the title, menu or chain it names exists is a question for the disc.
ZERLIN_API bool IsCommandAllowed(NAV_DOMAIN domain, CMD_PLACE place, const tag_NV_CMD& command, std::string* reason);
ZERLIN_API bool IsCommandAllowed(NAV_DOMAIN domain, CMD_PLACE place, const tag_CMD_DESCRIPTION& description, std::string* reason);

} // namespace ZERLIN

#endif
