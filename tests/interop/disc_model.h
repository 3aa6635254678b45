// A description of a disc's navigation data in disc terms (bytes and numbers as a reader sees them
// on the disc), for the interoperability tests. The same description drives the library's API to
// build the files (Build...) and is what the files read back as through libdvdread
// (dvdread_reader.h), so that "what was set" and "what an independent reader sees" compare field
// by field (ExpectSame...).
#ifndef ZERLIN_TEST_DISC_MODEL_H
#define ZERLIN_TEST_DISC_MODEL_H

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
struct CellModel {
    Byte4 category{}; // block mode and type, flags, still time, cell command number
    Byte4 time{};     // BCD playback time with the frame-rate bits
    std::uint32_t firstSector = 0;
    std::uint32_t firstIlvuEnd = 0;
    std::uint32_t lastVobuStart = 0;
    std::uint32_t lastSector = 0;
    std::uint16_t vob = 0;
    unsigned char cell = 0;
};

// One program chain. The 16- and 32-bit entries are the big-endian numbers of the disc.
struct ChainModel {
    Byte4 time{};
    std::uint32_t prohibited = 0;                // user operations, bit 0 = title or time play
    std::array<std::uint16_t, 8> audio{};        // 0x8000 available, bits 10-8 the stream
    std::array<std::uint32_t, 32> subPictures{}; // bit 31 available, bytes: 4:3, wide, letterbox, pan-scan
    std::uint16_t next = 0;
    std::uint16_t prev = 0;
    std::uint16_t goUp = 0;
    unsigned char mode = 0;
    unsigned char still = 0;
    std::array<std::uint32_t, 16> palette{}; // 0x00YYCrCb
    std::vector<Byte8> pre, post, cellCommands;
    std::vector<unsigned char> programs; // entry cell of each program
    std::vector<CellModel> cells;
};

// A search pointer of a program chain table; chain is the index of its chain in the table's list.
struct SearchPointerModel {
    Byte2 category{};
    std::uint16_t parental = 0;
    int chain = 0;
};

// A PGC information table or a menu language unit: the chains in the order of their first search
// pointer, each once.
struct ChainTableModel {
    std::vector<SearchPointerModel> pointers;
    std::vector<ChainModel> chains;
};

struct MenuLanguageModel {
    std::uint16_t code = 0; // two ISO 639 letters, the first in the high byte
    unsigned char extension = 0;
    unsigned char exists = 0; // menu existence flags
    ChainTableModel table;
};

struct CellPieceModel {
    std::uint16_t vob = 0;
    unsigned char cell = 0;
    std::uint32_t first = 0;
    std::uint32_t last = 0;
};

// A cell address table; no pieces stands for a table the file does not hold.
struct CellAddrModel {
    std::uint16_t vobCount = 0;
    std::vector<CellPieceModel> pieces;
};

struct TimeMapModel {
    unsigned char unit = 0;
    std::vector<std::uint32_t> entries; // bit 31 discontinuity, bits 30-0 the VOBU sector
};

// A chapter: the program chain and program where it begins.
struct PartModel {
    std::uint16_t pgcn = 0;
    std::uint16_t pgn = 0;
};

// The stream attributes that a title set's management table and its copy in the video manager's
// VTS attribute table hold, in disc bytes.
struct StreamAttrModel {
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
struct TitleSetModel {
    std::string id;
    std::uint32_t lastSector = 0; // VTS_EA
    unsigned char version = 0;
    std::uint32_t category = 0;
    std::uint32_t menuVobs = 0; // start sectors of the video object sets
    std::uint32_t titleVobs = 0;
    StreamAttrModel streams;
    std::array<Byte24, 8> multichannel{};
    std::vector<std::vector<PartModel>> titles;
    ChainTableModel chains;
    std::vector<MenuLanguageModel> menus;
    std::vector<TimeMapModel> timeMaps;
    CellAddrModel menuCells, titleCells;
    std::vector<std::uint32_t> menuVobus, titleVobus;
};

// One title of the video manager's title search pointer table.
struct TitleModel {
    unsigned char playbackType = 0;
    unsigned char angles = 0;
    std::uint16_t parts = 0;
    std::uint16_t parental = 0; // the two bytes of the parental identifier field, big-endian
    unsigned char titleSet = 0;
    unsigned char titleSetTitle = 0;
    std::uint32_t titleSetSector = 0;
};

// The masks of one country: masks[0] for the video manager, masks[n] for title set n; in each,
// entry l for parental level l + 1. The library reads and writes the video manager masks but has
// no setter for them: a video manager built from nothing has 0 there.
struct CountryModel {
    std::uint16_t code = 0;
    std::vector<std::array<std::uint16_t, 8>> masks;
};

struct TitleSetAttrModel {
    std::uint32_t category = 0;
    StreamAttrModel streams;
};

// Everything of VIDEO_TS.IFO but the layout (start sectors of its own tables, VMGI_EA and the
// management table's end address).
struct VideoManagerModel {
    std::string id;
    std::uint32_t lastSector = 0; // VMG_EA
    unsigned char version = 0;
    std::uint32_t category = 0; // the region mask in bits 23-16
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
    std::vector<TitleModel> titles;
    bool hasFirstPlay = false;
    ChainModel firstPlay;
    std::vector<MenuLanguageModel> menus;
    std::uint16_t parentalTitleSets = 0; // VTS_Ns of the parental management table
    std::vector<CountryModel> countries;
    std::vector<TitleSetAttrModel> titleSetAttrs;
    CellAddrModel menuCells;
    std::vector<std::uint32_t> menuVobus;
};

// Field-by-field comparison: each difference is one failure that names the field.
void ExpectSameChain(const ChainModel& actual, const ChainModel& expected);
void ExpectSameChainTable(const ChainTableModel& actual, const ChainTableModel& expected);
void ExpectSameMenus(const std::vector<MenuLanguageModel>& actual, const std::vector<MenuLanguageModel>& expected);
void ExpectSameCellAddr(const CellAddrModel& actual, const CellAddrModel& expected);
void ExpectSameStreams(const StreamAttrModel& actual, const StreamAttrModel& expected);
void ExpectSameTitleSet(const TitleSetModel& actual, const TitleSetModel& expected);
void ExpectSameVideoManager(const VideoManagerModel& actual, const VideoManagerModel& expected);

// Builders: fill freshly constructed library objects through the public API, without
// AutoComplete().
void BuildChain(ZERLIN::CPGCInfo& chain, const ChainModel& model);
void BuildChainTable(ZERLIN::CPGCInfoTable& table, const ChainTableModel& model);
void BuildMenus(ZERLIN::CMenuPGCIUnitTable& table, const std::vector<MenuLanguageModel>& model);
void BuildCellAddr(ZERLIN::CCellAddrTable& table, const CellAddrModel& model);
void BuildVobus(ZERLIN::CVOBUAddrMap& map, const std::vector<std::uint32_t>& model);
void BuildTitleSet(ZERLIN::CVTSInfo& info, const TitleSetModel& model);
// Everything but the VTS attribute table, which the host copies from the title sets' files.
void BuildVideoManager(ZERLIN::CVMGInfo& info, const VideoManagerModel& model);

// A command word from its eight disc bytes.
ZERLIN::CDVDCommand Command(const Byte8& bytes);

} // namespace interop

#endif
