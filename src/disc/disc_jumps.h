// Jumps of a disc's commands to titles, title sets, menus and chains the disc does not have.
#ifndef ZERLIN_DISC_JUMPS_H
#define ZERLIN_DISC_JUMPS_H

#include <cstdint>
#include <string>
#include <vector>

#include "zerlin/command_rules.h"
#include "zerlin/disc.h"

namespace ZERLIN {

// Appends one finding per such jump, naming the file, the chain and the command.
void CheckJumps(const CDiscInfo& disc, std::vector<std::string>& findings);
// The same for one command found at where, which runs at place of a chain (or a button) of domain
// in title set vts (0: the video manager): its instruction where it may not stand, its jump to a
// target the disc does not have.
void CheckJump(const CDiscInfo& disc, const std::string& where, const tag_NV_CMD& command, NAV_DOMAIN domain, CMD_PLACE place,
               int vts, std::vector<std::string>& findings);

// How the findings of a disc name a chain: "first-play PGC", "title PGC 3" and "menu en PGC 2"
// (chain numbers from 1; a language code that is not two letters is shown as its hex digits).
extern const char* const FIRST_PLAY_CHAIN_NAME;
std::string TitleChainName(int chain);
std::string MenuChainName(std::uint16_t language, int chain);

} // namespace ZERLIN

#endif
