// zerlin: shared records and the entry container of every table object.
#ifndef ZERLIN_COMMON_H
#define ZERLIN_COMMON_H

#include <cstddef>
#include <cstdint>

#include "zerlin/detail/node_list.h"
#include "zerlin/export.h"

namespace ZERLIN {

// Every table of an information file starts on a 2048-byte sector boundary.
const std::uint32_t DVD_SECTOR_SIZE = 2048;

// ---------------------------------------------------------------------------------------------
// CNodeList<T>: the entries of a table, an ordered sequence of separately owned entries. An entry
// keeps its address while others are added, inserted and deleted. Get(i), Add(), Insert(i),
// Delete(i) and the loops over all entries are its interface; indices outside 0 .. count - 1 give
// null or false and change nothing, and Insert never appends. Its implementation, and how it keeps
// entries in runs of blocks, is in zerlin/detail/node_list.h.

// ---------------------------------------------------------------------------------------------
// Stream attribute records, in the DVD-Video attribute layout. The library carries their bits as
// stored; only the language code of title audio and title sub-picture attributes of a VTSI
// management table is held in host order (a 16-bit number, first ISO 639 letter in the high byte).
// zerlin/attributes.h reads and writes each of their fields by name.
#pragma pack(push, 1)
// The records keep their field comments in one column, as a table of the disc layout reads.
// clang-format off

// Video attribute, 2 bytes: coding mode, standard, aspect, display modes, resolution.
struct tag_VIDEO_ATR {
    unsigned char ATTR[2];
};

// Audio attribute, 8 bytes.
struct tag_AUDIO_ATR {
    unsigned char ATTR[2];      // coding mode, language type, application mode, quantization, channels
    std::uint16_t LANG_CODE;    // ISO 639 code
    unsigned char ATTR_EXT[4];  // code extension and application information
};

// Sub-picture attribute, 6 bytes.
struct tag_SUB_PICTURE_ATR {
    unsigned char ATTR[2];      // coding mode and language type
    std::uint16_t LANG_CODE;    // ISO 639 code
    unsigned char ATTR_EXT[2];  // code extension
};

// Multichannel (karaoke) audio attribute, 24 bytes.
struct tag_VTS_MU_AST_ATR {
    unsigned char ATTR[24];
};

// Playback time, 4 bytes: hours, minutes and seconds as BCD bytes; FRAME holds the frame-rate
// code in bits 7-6 and the BCD frame number in bits 5-0.
struct tag_PRESENT_TIME {
    unsigned char HOUR;
    unsigned char MINUTE;
    unsigned char SECOND;
    unsigned char FRAME;
};

// clang-format on
#pragma pack(pop)

static_assert(sizeof(tag_VIDEO_ATR) == 2, "tag_VIDEO_ATR is 2 bytes");
static_assert(sizeof(tag_AUDIO_ATR) == 8, "tag_AUDIO_ATR is 8 bytes");
static_assert(offsetof(tag_AUDIO_ATR, LANG_CODE) == 2, "audio language code at byte 2");
static_assert(sizeof(tag_SUB_PICTURE_ATR) == 6, "tag_SUB_PICTURE_ATR is 6 bytes");
static_assert(offsetof(tag_SUB_PICTURE_ATR, LANG_CODE) == 2, "sub-picture language code at byte 2");
static_assert(sizeof(tag_VTS_MU_AST_ATR) == 24, "tag_VTS_MU_AST_ATR is 24 bytes");
static_assert(sizeof(tag_PRESENT_TIME) == 4, "tag_PRESENT_TIME is 4 bytes");

// Frame rate of a playback time; the value is the frame-rate code of FRAME bits 7-6.
enum VIDEO_FPS { FPS_25 = 1, FPS_30 = 3 };

// Rewrites all four bytes of time from a duration in milliseconds; the fraction of the second
// becomes a frame number rounded to the nearest frame and held below the frame rate.
ZERLIN_API void SetPresentTime(tag_PRESENT_TIME& time, VIDEO_FPS fps, std::uint32_t milliseconds);

// Where the texts of a failed load or save go: by default each of the three texts
// ("[ZERLIN.DLL]", the message, "\n") is written to OutputDebugStringA on Windows and to standard
// error elsewhere. A null sink restores that.
ZERLIN_API void SetDebugOutput(void (*sink)(const char* text));

} // namespace ZERLIN

#endif
