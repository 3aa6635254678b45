// The command subcommands of ifotool: asm, disasm and set-command.
#ifndef IFOTOOL_COMMAND_TOOLS_H
#define IFOTOOL_COMMAND_TOOLS_H

#include <string>
#include <vector>

namespace ifotool {

extern const char* const ASM_HELP;
extern const char* const DISASM_HELP;
extern const char* const SET_COMMAND_HELP;

// Each returns the exit status: 0 fine, 1 failure, 2 usage error (reported with its help text).
int AssembleCommand(const std::vector<std::string>& args);
int DisassembleCommand(const std::vector<std::string>& args);
int SetCommand(const std::vector<std::string>& args);

} // namespace ifotool

#endif
