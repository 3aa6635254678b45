// ifotool reach: what no path through a disc's navigation reaches, from the library's reach search.
#ifndef IFOTOOL_REACH_H
#define IFOTOOL_REACH_H

#include <string>
#include <vector>

namespace ifotool {

extern const char* const REACH_HELP;

// Returns the exit status: 0 everything reached and no dead end, 1 findings or failure, 2 usage.
int ReachCommand(const std::vector<std::string>& args);

} // namespace ifotool

#endif
