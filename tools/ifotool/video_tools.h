// ifotool and the video of a disc: the check of the information files against the navigation
// packs of the VOB files, the rebuild of the maps from them, and the removal of titles, title
// sets and menus with their video.
#ifndef IFOTOOL_VIDEO_TOOLS_H
#define IFOTOOL_VIDEO_TOOLS_H

#include <string>
#include <vector>

#include "cli.h"
#include "zerlin/disc.h"

namespace ifotool {

// ifotool rebuild DISC [--dry-run] [--in-place]
extern const Subcommand REBUILD_COMMAND;
// ifotool remove DISC (--title N | --title-set N | --menus N) [--dry-run]
extern const Subcommand REMOVE_COMMAND;

// Where the information files of the loaded disc at folder disagree with its video, one line each
// beginning with the file it is about; a line for a VOB file that cannot be read. Empty for a disc
// without VOB files.
std::vector<std::string> VideoFindings(const ZERLIN::CDiscInfo& disc, const std::string& folder);

} // namespace ifotool

#endif
