// Where the files of a disc lie, one after the other, and the fields of the information files
// that say so: what AutoComplete() writes and Check() compares.
#ifndef ZERLIN_DISC_LAYOUT_H
#define ZERLIN_DISC_LAYOUT_H

#include <cstdint>
#include <vector>

#include "zerlin/disc.h"

namespace ZERLIN {

// A sector number that is unknown when it needs the size of an unreadable VOB file.
struct CSector {
    bool known;
    std::uint32_t value;
};

struct CSetLayout {
    CSector VTS_SA; // first sector of the title set, counted from VIDEO_TS.IFO
    CSector VTS_EA;
    CSector VTSM_VOBS_SA;
    CSector VTSTT_VOBS_SA;
    CSector menuVOBSectors;  // VTS_nn_0.VOB
    CSector titleVOBSectors; // VTS_nn_1.VOB .. VTS_nn_9.VOB together
};

struct CDiscLayout {
    CSector VMG_EA;
    CSector VMGM_VOBS_SA;
    CSector menuVOBSectors;       // VIDEO_TS.VOB
    std::vector<CSetLayout> sets; // [n - 1] title set n
};

// The layout the information files, as they stand, and the VOB files give.
CDiscLayout LayOutDisc(const CDiscInfo& disc);

// The category (4 bytes) and attribute block (768 bytes, VTSI_MAT bytes 0x100-0x3FF) of a title
// set in file byte order, as its VTS_ATRT entry carries them.
tag_VTS_ATR_DETAIL SetAttributes(const CVTSInfo& vts);

} // namespace ZERLIN

#endif
