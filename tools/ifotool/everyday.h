// The everyday edits of a disc folder: region, prohibited user operations, first play and default
// streams (`ifotool region`, `puops`, `first-play`, `streams`). Each loads the disc, edits it, and
// saves every information file with its backup, or with --dry-run lists what would change, field
// by field, and writes nothing.
#ifndef IFOTOOL_EVERYDAY_H
#define IFOTOOL_EVERYDAY_H

#include <string>
#include <vector>

namespace ifotool {

extern const char* const REGION_HELP;
// The help of puops ends with the names of the user operations.
std::string PuopsHelp();
extern const char* const FIRST_PLAY_HELP;
extern const char* const STREAMS_HELP;

// Each returns the exit status: 0 done, 1 failure or findings, 2 usage.
int RegionCommand(const std::vector<std::string>& args);
int PuopsCommand(const std::vector<std::string>& args);
int FirstPlayCommand(const std::vector<std::string>& args);
int StreamsCommand(const std::vector<std::string>& args);

} // namespace ifotool

#endif
