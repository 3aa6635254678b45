// What `ifotool check` looks for in one loaded information file.
#ifndef IFOTOOL_CHECK_H
#define IFOTOOL_CHECK_H

#include <string>
#include <vector>

#include "info_file.h"

namespace ifotool {

// Every finding, one readable sentence each; empty when the file is sound. Without commandRules
// the instructions that stand where their domain or place does not allow them are left to the
// caller, and without jumps the targets of jumps and calls (titles, title sets, menus): a whole
// disc's check finds both once for every file.
std::vector<std::string> Check(InfoFile& file, bool commandRules = true, bool jumps = true);

} // namespace ifotool

#endif
