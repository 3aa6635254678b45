// zerlin: the video as the source of the address maps. Every video object unit (VOBU) of a VOB
// file begins with a navigation pack whose data search information (DSI) says where the unit ends,
// which video object and cell it belongs to and how far into the cell it starts. A scan walks those
// packs, one sector per unit; a check compares the information files with what it found; a rebuild
// lays the VOBU address maps, the cell address tables, the cells' sectors and playback times and
// the time maps out again from it.
#ifndef ZERLIN_VIDEO_H
#define ZERLIN_VIDEO_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "zerlin/common.h"
#include "zerlin/export.h"
#include "zerlin/load_failure.h"

namespace ZERLIN {

class CDiscInfo;

#pragma pack(push, 1)
// The records keep their field comments in one column, as a table of the disc layout reads.
// clang-format off

// DSI general information, 32 bytes: the first part of the DSI packet's data. Sectors are counted
// from the navigation pack's own sector (VOBU_EA) or from the start of the video object set.
struct tag_DSI_GI {
    std::uint32_t NV_PCK_SCR;        // system clock reference of the navigation pack
    std::uint32_t NV_PCK_LBN;        // sector of the pack in its video object set
    std::uint32_t VOBU_EA;           // last sector of the VOBU, relative to the pack
    std::uint32_t VOBU_1STREF_EA;    // end of the first reference picture, relative to the pack
    std::uint32_t VOBU_2NDREF_EA;
    std::uint32_t VOBU_3RDREF_EA;
    std::uint16_t VOBU_VOB_IDN;      // video object of the VOBU
    unsigned char RESERVED;
    unsigned char VOBU_C_IDN;        // cell within that video object
    tag_PRESENT_TIME C_ELTM;         // time from the start of the cell to this VOBU
};

// Seamless playback information, 148 bytes: interleaving and the audio gaps of the VOBU.
struct tag_VOB_A_STP_GAP {
    std::uint32_t VOB_A_STP_PTM1;    // audio stop time of the first gap (90 kHz)
    std::uint32_t VOB_A_STP_PTM2;
    std::uint32_t VOB_A_GAP_LEN1;    // length of the first gap
    std::uint32_t VOB_A_GAP_LEN2;
};
struct tag_SML_PBI {
    std::uint16_t VOBU_SML_CAT;      // interleaved unit flags (first, last, ...)
    std::uint32_t ILVU_EA;           // last sector of the interleaved unit, relative to the pack
    std::uint32_t NT_ILVU_SA;        // start of the next interleaved unit, relative to the pack
    std::uint16_t NT_ILVU_SZ;        // size of the next interleaved unit in sectors
    std::uint32_t VOB_V_S_PTM;       // first video presentation time of the video object
    std::uint32_t VOB_V_E_PTM;       // last video presentation end time of the video object
    tag_VOB_A_STP_GAP VOB_A[8];      // per audio stream
};

// Seamless angle information, 54 bytes: where each of nine angles continues.
struct tag_SML_AGL_C {
    std::uint32_t SML_AGL_C_DSTA;    // destination of angle n, relative to the pack
    std::uint16_t SML_AGL_C_SZ;      // its size in sectors
};
struct tag_SML_AGLI {
    tag_SML_AGL_C SML_AGL_C[9];
};

// VOBU search information, 168 bytes: the sectors of VOBUs before and after this one, relative to
// the pack, for fast forward and rewind.
struct tag_VOBU_SRI {
    std::uint32_t NXT_VIDEO;         // next VOBU with video
    std::uint32_t FWDI[19];          // forward 240 .. 1 steps
    std::uint32_t NXT_VOBU;          // the next VOBU
    std::uint32_t PRV_VOBU;          // the previous VOBU
    std::uint32_t BWDI[19];          // backward 1 .. 240 steps
    std::uint32_t PRV_VIDEO;         // previous VOBU with video
};

// Synchronous information, 144 bytes: where the audio and sub-picture streams of the VOBU start.
struct tag_SYNCI {
    std::uint16_t A_SYNCA[8];
    std::uint32_t SP_SYNCA[32];
};

// The DSI data that the standard defines, 546 bytes of the packet's 1017 (the rest is reserved).
struct tag_DSI {
    tag_DSI_GI DSI_GI;
    tag_SML_PBI SML_PBI;
    tag_SML_AGLI SML_AGLI;
    tag_VOBU_SRI VOBU_SRI;
    tag_SYNCI SYNCI;
};

// clang-format on
#pragma pack(pop)

static_assert(sizeof(tag_DSI_GI) == 32, "DSI_GI is 32 bytes");
static_assert(offsetof(tag_DSI_GI, VOBU_EA) == 8, "VOBU_EA");
static_assert(offsetof(tag_DSI_GI, VOBU_VOB_IDN) == 24, "VOBU_VOB_IDN");
static_assert(offsetof(tag_DSI_GI, VOBU_C_IDN) == 27, "VOBU_C_IDN");
static_assert(offsetof(tag_DSI_GI, C_ELTM) == 28, "C_ELTM");
static_assert(sizeof(tag_SML_PBI) == 148, "SML_PBI is 148 bytes");
static_assert(offsetof(tag_SML_PBI, ILVU_EA) == 2, "ILVU_EA");
static_assert(offsetof(tag_SML_PBI, VOB_A) == 20, "VOB_A");
static_assert(sizeof(tag_SML_AGLI) == 54, "SML_AGLI is 54 bytes");
static_assert(sizeof(tag_VOBU_SRI) == 168, "VOBU_SRI is 168 bytes");
static_assert(offsetof(tag_VOBU_SRI, NXT_VOBU) == 80, "NXT_VOBU");
static_assert(sizeof(tag_SYNCI) == 144, "SYNCI is 144 bytes");
static_assert(sizeof(tag_DSI) == 546, "the defined part of the DSI is 546 bytes");
static_assert(offsetof(tag_DSI, SML_PBI) == 32 && offsetof(tag_DSI, SML_AGLI) == 180 && offsetof(tag_DSI, VOBU_SRI) == 234 &&
                  offsetof(tag_DSI, SYNCI) == 402,
              "DSI parts");

// Reads the DSI of the navigation pack in one 2048-byte sector into dsi, in host order. Returns
// null when the sector is a navigation pack with a DSI packet that holds the defined fields;
// otherwise the reason it is not ("no pack header", "no DSI substream", ...). Reads nothing
// outside the sector. vobuStartPTM and vobuEndPTM, when not null, receive the presentation times
// the pack's PCI gives the unit (VOBU_S_PTM, VOBU_E_PTM, 90 kHz).
ZERLIN_API const char* ParseNavPackDSI(const unsigned char* sector, tag_DSI& dsi, std::uint32_t* vobuStartPTM,
                                       std::uint32_t* vobuEndPTM);

// One video object unit as a scan found it.
struct tag_VOBU_SCAN {
    std::uint32_t SECTOR;      // first sector, from the start of the video object set
    std::uint32_t LAST;        // last sector (SECTOR + VOBU_EA)
    std::uint16_t VOB_IDN;     // video object
    unsigned char C_IDN;       // cell within the video object
    unsigned char INTERLEAVED; // 1 when the DSI marks the VOBU as part of an interleaved unit
    std::uint32_t ILVU_EA;     // the DSI's ILVU_EA (relative to SECTOR), 0 when not interleaved
    std::uint32_t S_PTM;       // presentation start and end of the unit (90 kHz)
    std::uint32_t E_PTM;
};

// What a scan found in one video object set: the menus of the video manager (vts 0) or of a title
// set, or the titles of a title set (VTS_nn_1.VOB onwards, one run of sectors).
struct tag_VOB_SET_SCAN {
    int vts;               // 0 for the video manager
    bool menus;            // the menu VOB, else the title VOBs
    std::string name;      // "VIDEO_TS menus", "VTS_01 titles"
    std::uint32_t sectors; // sectors of the set's files
    std::vector<tag_VOBU_SCAN> vobus;
};

// Walks the navigation packs of a disc's VOB files: from the first sector of each video object set
// through each pack's VOBU_EA to the next, reading one sector per VOBU. A sector that is no valid
// navigation pack, a VOBU_EA past the end of the set or an NV_PCK_LBN that is not the pack's own
// sector is a finding named by file and sector; the scan then looks for the next navigation pack
// sector by sector.
class ZERLIN_API CVideoScan {
public:
    CVideoScan();
    CVideoScan(const CVideoScan&) = delete;
    CVideoScan& operator=(const CVideoScan&) = delete;
    virtual ~CVideoScan();

    // Scans every video object set of the disc that has VOB files: in folder (the disc's folder as
    // given to LoadFromFolder), or inside the image the disc was loaded from (folder not used).
    // False, with the reason on the debug output and nothing kept, when a VOB file the disc
    // records cannot be opened or read, or the image changed since the disc was loaded.
    bool Scan(const CDiscInfo& disc, const char* folder);

    const std::vector<tag_VOB_SET_SCAN>& GetSets() const;
    // The set of title set vts (0: the video manager), menus or titles; null when not scanned.
    const tag_VOB_SET_SCAN* FindSet(int vts, bool menus) const;
    // One line per damaged or missing navigation pack.
    const std::vector<std::string>& GetFindings() const;
    // Sectors read, for the cost of a scan.
    std::uint64_t GetSectorsRead() const;
    void Clear();

    // Why the last Scan failed (OPERATION_SCAN, the folder it was given, the reports); empty after
    // one that succeeded. Clear() leaves it.
    const tag_LOAD_FAILURE& GetLastFailure() const { return m_Failure; }

private:
    struct CState;
    std::unique_ptr<CState> m_State;
    tag_LOAD_FAILURE m_Failure{};
};

// Appends one text per disagreement between the information files and the scanned video: a VOBU
// address map that differs from the VOBUs found, a cell address table entry or a cell whose
// sectors do not hold its video object and cell, a cell the video does not hold, a cell playback
// time, a chain playback time or a time map entry that differs from the one the video gives. True
// when nothing was found.
ZERLIN_API bool CheckAgainstVideo(const CDiscInfo& disc, const CVideoScan& scan, std::vector<std::string>& findings);

// Rebuilds, for every scanned set, the VOBU address map, the cell address table, each cell's first
// and last VOBU sectors and its playback time, each chain's playback time and, for the titles of a
// title set, the time maps (a map's time unit kept when it has one, else one second, or more so
// that a map has at most 2040 entries), then completes the disc (CDiscInfo::AutoComplete). A cell
// whose video object and cell the video does not hold keeps its fields and is reported in
// findings. Interleaved cells keep their first interleaved unit's end as the DSI gives it.
ZERLIN_API void RebuildFromVideo(CDiscInfo& disc, const CVideoScan& scan, std::vector<std::string>& findings);

} // namespace ZERLIN

#endif
