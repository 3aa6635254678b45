// ifotool trace: plays a disc's navigation with the library's navigation machine and writes what a
// player does, step by step: each chain, each command with the registers it changed, each cell.
#ifndef IFOTOOL_TRACE_H
#define IFOTOOL_TRACE_H

#include <string>
#include <vector>

namespace ifotool {

extern const char* const TRACE_HELP;

// Returns the exit status: 0 played, 1 failure or an error of the disc, 2 usage.
int TraceCommand(const std::vector<std::string>& args);

} // namespace ifotool

#endif
