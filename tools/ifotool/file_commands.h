// The subcommands of ifotool on information files that also take a disc: info, dump, check and
// rewrite.
#ifndef IFOTOOL_FILE_COMMANDS_H
#define IFOTOOL_FILE_COMMANDS_H

#include "cli.h"

namespace ifotool {

extern const Subcommand INFO_COMMAND;
extern const Subcommand DUMP_COMMAND;
extern const Subcommand CHECK_COMMAND;
extern const Subcommand REWRITE_COMMAND;

} // namespace ifotool

#endif
