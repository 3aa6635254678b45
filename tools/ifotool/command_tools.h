// The command subcommands of ifotool: asm, disasm and set-command.
#ifndef IFOTOOL_COMMAND_TOOLS_H
#define IFOTOOL_COMMAND_TOOLS_H

#include "cli.h"

namespace ifotool {

extern const Subcommand ASM_COMMAND;
extern const Subcommand DISASM_COMMAND;
extern const Subcommand SET_COMMAND_COMMAND;

} // namespace ifotool

#endif
