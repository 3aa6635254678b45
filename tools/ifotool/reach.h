// ifotool reach: what no path through a disc's navigation reaches, from the library's reach search.
#ifndef IFOTOOL_REACH_H
#define IFOTOOL_REACH_H

#include <string>
#include <vector>

#include "cli.h"
#include "zerlin/disc.h"

namespace ifotool {

// Its run returns the exit status: 0 everything reached and no dead end, 1 findings or failure, 2 usage.
extern const Subcommand REACH_COMMAND;

// What check adds of the reach of the loaded disc at folder (its buttons read from there): on a
// disc with menus, each title no path from first play or the menus reaches (without menus a
// player's title search is the way to a title), and each command loop that plays no cell, one
// line each beginning with VIDEO_TS.IFO. Nothing is said of titles when the search gave up at its
// bound.
std::vector<std::string> ReachFindings(const ZERLIN::CDiscInfo& disc, const std::string& folder);

} // namespace ifotool

#endif
