// Whether an information file belongs where the disc holds it: the fields of an IFO or its BUP
// that must agree with the disc's other files and that no completion repairs, so that a load can
// tell the right copy of a pair that differs.
#ifndef ZERLIN_DISC_BACKUP_H
#define ZERLIN_DISC_BACKUP_H

#include <string>
#include <vector>

#include "zerlin/disc.h"

namespace ZERLIN {

// Appends, each beginning with file, where title set n as vts (a copy of its IFO or BUP)
// disagrees with the video manager vmg and the VOB files disc records for set n: its stream
// layout against VTS_ATRT entry n, a title TT_SRPT places in the set that it does not have, a
// cell past the end of its VOB files, end addresses that leave less room than the VOB files take.
void SetDisagreements(const CDiscInfo& disc, const CVMGInfo& vmg, int n, const CVTSInfo& vts, const std::string& file,
                      std::vector<std::string>& out);

// Appends, each beginning with file, where the video manager vmg (a copy of its IFO or BUP)
// disagrees with the disc's sets title sets (as the IFO counts them) and VIDEO_TS.VOB: another
// count of title sets, a title in a set the disc does not have, a menu cell past the end of
// VIDEO_TS.VOB, an end address that leaves it less room.
void ManagerDisagreements(const CDiscInfo& disc, const CVMGInfo& vmg, int sets, const std::string& file,
                          std::vector<std::string>& out);

} // namespace ZERLIN

#endif
