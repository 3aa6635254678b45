// ifotool on a whole disc: a VIDEO_TS folder, the folder that holds one, or a disc image, in place
// of a file.
#ifndef IFOTOOL_DISC_MODE_H
#define IFOTOOL_DISC_MODE_H

#include <string>

#include "cli.h"

namespace ifotool {

extern const Subcommand SYNC_COMMAND;
// What info, check and rewrite do with a folder, told after their help for files.
extern const char* const DISC_INFO_HELP;
extern const char* const DISC_CHECK_HELP;
extern const char* const DISC_REWRITE_HELP;

// Whether path names a folder, which the subcommands then read as a disc.
bool IsDiscFolder(const std::string& path);
// A disc folder or a disc image: what the disc subcommands take.
bool IsDisc(const std::string& path);

// Each title with its title set, length, chapters, angles and streams, and the longest title.
int DiscInfo(const std::string& folder);
// Every information file's own findings, then what the files say about each other.
int DiscCheck(const std::string& folder);
// Completes the disc (AutoComplete) and saves it in place; with dryRun lists the changes only.
// A disc image is written (into the sectors of its information files) only with inPlace. A
// disc that keeps findings the save cannot repair is written only with force.
int DiscSync(const std::string& folder, bool dryRun, bool inPlace, bool force);
// Completes the disc and writes its IFO and BUP files into out; as sync, only with force when
// findings remain that the save cannot repair.
int DiscRewrite(const std::string& folder, const std::string& out, bool force);

} // namespace ifotool

#endif
