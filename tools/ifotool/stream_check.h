// Stream counts that exceed the room their management table has for attributes: a player reads
// the attributes of every stream counted, past the table's room into the fields behind it.
#ifndef IFOTOOL_STREAM_CHECK_H
#define IFOTOOL_STREAM_CHECK_H

#include <string>
#include <vector>

#include "info_file.h"

namespace ifotool {

// Appends one finding for each count of a loaded video manager or title set beyond its room:
// VMGM_AST_Ns, VMGM_SPST_Ns, VTSM_AST_Ns and VTSM_SPST_Ns above 1, VTS_AST_Ns above 8,
// VTS_SPST_Ns above 32, in the management table and in every VTS_ATRT entry.
void CheckStreamCounts(InfoFile& file, std::vector<std::string>& out);

// Appends one finding for each stream a program chain marks available (PGC_AST_CTL, PGC_SPST_CTL)
// that its domain does not describe: the title chains against VTS_AST_Ns and VTS_SPST_Ns, the
// menu chains against the menu counts of their file. A player that offers such a stream offers
// one without attributes.
void CheckStreamUse(InfoFile& file, std::vector<std::string>& out);

} // namespace ifotool

#endif
