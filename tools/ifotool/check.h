// What `ifotool check` looks for in one loaded information file.
#ifndef IFOTOOL_CHECK_H
#define IFOTOOL_CHECK_H

#include <string>
#include <vector>

#include "info_file.h"

namespace ifotool {

// Every finding, one readable sentence each; empty when the file is sound.
std::vector<std::string> Check(InfoFile& file);
// The same without the targets of jumps and calls (titles, title sets, menus), for a file that
// is checked as part of its disc, whose own check finds those once for every file.
std::vector<std::string> Check(InfoFile& file, bool jumps);

} // namespace ifotool

#endif
