// ifotool trace: plays a disc's navigation with the library's navigation machine and writes what a
// player does, step by step: each chain, each command with the registers it changed, each cell.
#ifndef IFOTOOL_TRACE_H
#define IFOTOOL_TRACE_H

#include "cli.h"

namespace ifotool {

// Its run returns the exit status: 0 played, 1 failure or an error of the disc, 2 usage.
extern const Subcommand TRACE_COMMAND;

} // namespace ifotool

#endif
