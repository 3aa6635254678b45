// A description of a disc's navigation data in disc terms (bytes and numbers as a reader sees them
// on the disc), for the interoperability tests. The same description drives the library's API to
// build the files (Build...) and is what the files read back as through libdvdread
// (dvdread_reader.h), so that "what was set" and "what an independent reader sees" compare field
// by field (ExpectSame...).
#ifndef ZERLIN_TEST_DISC_SPEC_H
#define ZERLIN_TEST_DISC_SPEC_H

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "zerlin/maps.h"
#include "zerlin/pgc.h"
#include "zerlin/vmg.h"
#include "zerlin/vts.h"

namespace interop {

using Byte2 = std::array<unsigned char, 2>;
using Byte4 = std::array<unsigned char, 4>;
using Byte6 = std::array<unsigned char, 6>;
using Byte8 = std::array<unsigned char, 8>;
using Byte24 = std::array<unsigned char, 24>;

// One cell of a program chain: its playback record and its position record.
struct CellSpec {
    Byte4 category{};           // block mode and type, flags, still time, cell command number
    Byte4 time{};               // BCD playback time with the frame-rate bits
    std::uint32_t firstSector = 0;
    std::uint32_t firstIlvuEnd = 0;
    std::uint32_t lastVobuStart = 0;
    std::uint32_t lastSector = 0;
    std::uint16_t vob = 0;
    unsigned char cell = 0;
};

// One program chain. The 16- and 32-bit entries are the big-endian numbers of the disc.
struct ChainSpec {
    Byte4 time{};
    std::uint32_t prohibited = 0;                // user operations, bit 0 = title or time play
    std::array<std::uint16_t, 8> audio{};        // 0x8000 available, bits 10-8 the stream
    std::array<std::uint32_t, 32> subPictures{}; // bit 31 available, bytes: 4:3, wide, letterbox, pan-scan
    std::uint16_t next = 0;
    std::uint16_t prev = 0;
    std::uint16_t goUp = 0;
    unsigned char mode = 0;
    unsigned char still = 0;
    std::array<std::uint32_t, 16> palette{};     // 0x00YYCrCb
    std::vector<Byte8> pre, post, cellCommands;
    std::vector<unsigned char> programs;         // entry cell of each program
    std::vector<CellSpec> cells;
};

// A search pointer of a program chain table; chain is the index of its chain in the table's list.
struct SearchPointerSpec {
    Byte2 category{};
    std::uint16_t parental = 0;
    int chain = 0;
};

// A PGC information table or a menu language unit: the chains in the order of their first search
// pointer, each once.
struct ChainTableSpec {
    std::vector<SearchPointerSpec> pointers;
    std::vector<ChainSpec> chains;
};

struct MenuLanguageSpec {
    std::uint16_t code = 0;    // two ISO 639 letters, the first in the high byte
    unsigned char extension = 0;
    unsigned char exists = 0;  // menu existence flags
    ChainTableSpec table;
};

struct CellPieceSpec {
    std::uint16_t vob = 0;
    unsigned char cell = 0;
    std::uint32_t first = 0;
    std::uint32_t last = 0;
};

// A cell address table; no pieces stands for a table the file does not hold.
struct CellAddrSpec {
    std::uint16_t vobCount = 0;
    std::vector<CellPieceSpec> pieces;
};

struct TimeMapSpec {
    unsigned char unit = 0;
    std::vector<std::uint32_t> entries;  // bit 31 discontinuity, bits 30-0 the VOBU sector
};

// A chapter: the program chain and program where it begins.
struct PartSpec {
    std::uint16_t pgcn = 0;
    std::uint16_t pgn = 0;
};

// The stream attributes that a title set's management table and its copy in the video manager's
// VTS attribute table hold, in disc bytes.
struct StreamAttrSpec {
    Byte2 menuVideo{};
    unsigned char menuAudioCount = 0;
    Byte8 menuAudio{};
    unsigned char menuSubPicCount = 0;
    Byte6 menuSubPic{};
    Byte2 video{};
    unsigned char audioCount = 0;
    std::array<Byte8, 8> audio{};
    unsigned char subPicCount = 0;
    std::array<Byte6, 32> subPic{};
};

// Everything of VTS_nn_0.IFO but the layout (start sectors of its own tables and VTSI_EA), which
// AutoComplete() computes.
struct TitleSetSpec {
    std::string id;
    std::uint32_t lastSector = 0;  // VTS_EA
    unsigned char version = 0;
    std::uint32_t category = 0;
    std::uint32_t menuVobs = 0;    // start sectors of the video object sets
    std::uint32_t titleVobs = 0;
    StreamAttrSpec streams;
    std::array<Byte24, 8> multichannel{};
    std::vector<std::vector<PartSpec>> titles;
    ChainTableSpec chains;
    std::vector<MenuLanguageSpec> menus;
    std::vector<TimeMapSpec> timeMaps;
    CellAddrSpec menuCells, titleCells;
    std::vector<std::uint32_t> menuVobus, titleVobus;
};

// One title of the video manager's title search pointer table.
struct TitleSpec {
    unsigned char playbackType = 0;
    unsigned char angles = 0;
    std::uint16_t parts = 0;
    std::uint16_t parental = 0;  // the two bytes of the parental identifier field, big-endian
    unsigned char titleSet = 0;
    unsigned char titleSetTitle = 0;
    std::uint32_t titleSetSector = 0;
};

// The masks of one country: masks[0] for the video manager, masks[n] for title set n; in each,
// entry l for parental level l + 1. The library reads and writes the video manager masks but has
// no setter for them: a video manager built from nothing has 0 there.
struct CountrySpec {
    std::uint16_t code = 0;
    std::vector<std::array<std::uint16_t, 8>> masks;
};

struct TitleSetAttrSpec {
    std::uint32_t category = 0;
    StreamAttrSpec streams;
};

// Everything of VIDEO_TS.IFO but the layout (start sectors of its own tables, VMGI_EA and the
// management table's end address).
struct VideoManagerSpec {
    std::string id;
    std::uint32_t lastSector = 0;  // VMG_EA
    unsigned char version = 0;
    std::uint32_t category = 0;    // the region mask in bits 23-16
    std::uint16_t volumes = 0;
    std::uint16_t volume = 0;
    unsigned char side = 0;
    std::uint16_t titleSets = 0;
    std::string provider;
    std::uint32_t menuVobs = 0;
    Byte2 menuVideo{};
    unsigned char menuAudioCount = 0;
    Byte8 menuAudio{};
    unsigned char menuSubPicCount = 0;
    Byte6 menuSubPic{};
    std::vector<TitleSpec> titles;
    bool hasFirstPlay = false;
    ChainSpec firstPlay;
    std::vector<MenuLanguageSpec> menus;
    std::uint16_t parentalTitleSets = 0;  // VTS_Ns of the parental management table
    std::vector<CountrySpec> countries;
    std::vector<TitleSetAttrSpec> titleSetAttrs;
    CellAddrSpec menuCells;
    std::vector<std::uint32_t> menuVobus;
};

// Field-by-field comparison: each difference is one failure that names the field.
void ExpectSameChain(const ChainSpec& actual, const ChainSpec& expected);
void ExpectSameChainTable(const ChainTableSpec& actual, const ChainTableSpec& expected);
void ExpectSameMenus(const std::vector<MenuLanguageSpec>& actual, const std::vector<MenuLanguageSpec>& expected);
void ExpectSameCellAddr(const CellAddrSpec& actual, const CellAddrSpec& expected);
void ExpectSameStreams(const StreamAttrSpec& actual, const StreamAttrSpec& expected);
void ExpectSameTitleSet(const TitleSetSpec& actual, const TitleSetSpec& expected);
void ExpectSameVideoManager(const VideoManagerSpec& actual, const VideoManagerSpec& expected);

// Builders: fill freshly constructed library objects through the public API, without
// AutoComplete().
void BuildChain(ZERLIN::CPGCInfo& chain, const ChainSpec& spec);
void BuildChainTable(ZERLIN::CPGCInfoTable& table, const ChainTableSpec& spec);
void BuildMenus(ZERLIN::CMenuPGCIUnitTable& table, const std::vector<MenuLanguageSpec>& spec);
void BuildCellAddr(ZERLIN::CCellAddrTable& table, const CellAddrSpec& spec);
void BuildVobus(ZERLIN::CVOBUAddrMap& map, const std::vector<std::uint32_t>& spec);
void BuildTitleSet(ZERLIN::CVTSInfo& info, const TitleSetSpec& spec);
// Everything but the VTS attribute table, which the host copies from the title sets' files.
void BuildVideoManager(ZERLIN::CVMGInfo& info, const VideoManagerSpec& spec);

// A command word from its eight disc bytes.
ZERLIN::CDVDCommand Command(const Byte8& bytes);

} // namespace interop

#endif
