// Jumps of a disc's commands to titles, title sets, menus and chains the disc does not have.
#ifndef ZERLIN_DISC_JUMPS_H
#define ZERLIN_DISC_JUMPS_H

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

} // namespace ZERLIN

#endif
