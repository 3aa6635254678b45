// Jumps of a disc's commands to titles, title sets, menus and chains the disc does not have.
#ifndef ZERLIN_DISC_JUMPS_H
#define ZERLIN_DISC_JUMPS_H

#include <string>
#include <vector>

#include "zerlin/disc.h"

namespace ZERLIN {

// Appends one finding per such jump, naming the file, the chain and the command.
void CheckJumps(const CDiscInfo& disc, std::vector<std::string>& findings);
// The same for one command that runs in title set vts (0: the video manager), found at where.
void CheckJump(const CDiscInfo& disc, const std::string& where, const tag_NV_CMD& command, int vts,
               std::vector<std::string>& findings);

} // namespace ZERLIN

#endif
