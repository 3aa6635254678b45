// What `ifotool check` looks for in one loaded information file.
#ifndef IFOTOOL_CHECK_H
#define IFOTOOL_CHECK_H

#include <string>
#include <vector>

#include "disc_edit.h"
#include "info_file.h"
#include "zerlin/disc.h"

namespace ifotool {

// Every finding, one readable sentence each; empty when the file is sound. Without commandRules
// the instructions that stand where their domain or place does not allow them are left to the
// caller, and without jumps the targets of jumps and calls (titles, title sets, menus): a whole
// disc's check finds both once for every file.
std::vector<std::string> Check(InfoFile& file, bool commandRules = true, bool jumps = true);

// Every IFO and BUP of the disc that goes on past its end address (VMGI_EA, VTSI_EA of the copy
// the disc holds): a load reads it only that far, so the bytes after it are never looked at and
// a padded pair would otherwise pass as sound. One finding per file, beginning with its name.
std::vector<std::string> PaddingFindings(const ZERLIN::CDiscInfo& disc, const DiscFolder& files);

} // namespace ifotool

#endif
