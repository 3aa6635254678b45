// Discs built from nothing through the API, saved, and read back by libdvdread: every field that
// libdvdread exposes holds what the host set, and libdvdread's consistency checks stay silent.
#include <gtest/gtest.h>

#include "interop/dvdread_reader.h"

#ifdef ZERLIN_HAVE_DVDREAD

#include <algorithm>
#include <filesystem>
#include <string>

#include "interop/disc_model.h"
#include "support/bytes.h"
#include "zerlin/vmg.h"
#include "zerlin/vts.h"

namespace {

using namespace ZERLIN;
using namespace interop;

// Sizes of the video object sets the information files describe: the menu VOBS holds one video
// object of 100 sectors, the title VOBS four video objects in 3000 sectors. A VOBU starts every
// 50 sectors.
const std::uint32_t MENU_VOBS_SECTORS = 100;
const std::uint32_t TITLE_VOBS_SECTORS = 3000;
const std::uint32_t VOBU_SECTORS = 50;

// Cell flags and times.
const Byte4 SECONDS_20 = {0x00, 0x00, 0x20, 0x40}; // 00:00:20.00 at 25 frames per second
const Byte4 SECONDS_10 = {0x00, 0x00, 0x10, 0x40};
const unsigned char STC_DISCONTINUITY = 0x02;
const unsigned char SEAMLESS = 0x08;

CellModel Cell(Byte4 category, Byte4 time, std::uint32_t first, std::uint32_t last, std::uint16_t vob, unsigned char id)
{
    CellModel cell;
    cell.category = category;
    cell.time = time;
    cell.firstSector = first;
    cell.lastVobuStart = last + 1 - VOBU_SECTORS;
    cell.lastSector = last;
    cell.vob = vob;
    cell.cell = id;
    return cell;
}

std::array<std::uint32_t, 16> Palette(unsigned char seed)
{
    std::array<std::uint32_t, 16> palette{};
    for (unsigned i = 0; i < 16; ++i)
        palette[i] = (std::uint32_t((seed + 13 * i) & 0xFF) << 16) | (std::uint32_t(0x80 + i) << 8) | (0x80 - i);
    return palette;
}

// Two audio streams (the second as stream 1 of the video objects) and sub-picture streams for
// every display mode.
void Streams(ChainModel& chain)
{
    chain.audio[0] = 0x8000;
    chain.audio[1] = 0x8100;
    chain.subPictures[0] = 0x80000000;
    chain.subPictures[1] = 0x81010101;
    chain.subPictures[2] = 0x82020203;
}

// VTS_01: three titles over four title program chains. Title 1 plays chain 1 (two chapters) and
// chain 2; titles 2 and 3 both play chain 3, through two search pointers that share it. The menus
// are a root menu that plays a still and a chapter menu made of commands only.
TitleSetModel ExampleTitleSet()
{
    TitleSetModel model;
    model.id = "DVDVIDEO-VTS";
    model.version = 0x11;
    model.category = 1; // karaoke
    StreamAttrModel& s = model.streams;
    s.menuVideo = {0x51, 0x00}; // MPEG-2, PAL, 4:3, pan-scan only
    s.menuAudioCount = 1;
    s.menuAudio = {0x04, 0xC1, 'e', 'n', 0x00, 0x00, 0x00, 0x00}; // AC-3 stereo, English
    s.menuSubPicCount = 1;
    s.menuSubPic = {0x01, 0x00, 'e', 'n', 0x00, 0x00};
    s.video = {0x5D, 0x0A}; // MPEG-2, PAL, 16:9, 352x576, letterboxed
    s.audioCount = 2;
    s.audio[0] = {0x15, 0xC5, 'd', 'e', 0x00, 0x01, 0x00, 0x56}; // AC-3 5.1 karaoke, German
    s.audio[1] = {0x84, 0x51, 'f', 'r', 0x00, 0x03, 0x00, 0x00}; // LPCM 20 bit 96 kHz stereo, French
    s.subPicCount = 3;
    s.subPic[0] = {0x01, 0x00, 'e', 'n', 0x00, 0x01};
    s.subPic[1] = {0x01, 0x00, 'd', 'e', 0x00, 0x05};
    s.subPic[2] = {0x01, 0x00, 'f', 'r', 0x00, 0x09};
    model.multichannel[0] = {0x01, 0x00, 0x0A, 0x05, 0x0F};

    model.titles = {{{1, 1}, {1, 2}, {2, 1}}, {{3, 1}, {3, 2}}, {{4, 1}, {4, 2}}};

    ChainModel first;
    first.time = {0x00, 0x01, 0x20, 0x40};
    first.prohibited = 0x01001002;
    Streams(first);
    first.next = 2;
    first.palette = Palette(0x10);
    first.pre = {{0x71, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00}, {0x71, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00}};
    first.post = {{0x30, 0x02, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00}};
    first.cellCommands = {{0x20, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02}};
    first.programs = {1, 3};
    first.cells = {Cell({STC_DISCONTINUITY, 0, 0, 0}, SECONDS_20, 0, 499, 1, 1),
                   Cell({SEAMLESS, 0, 0, 0}, SECONDS_20, 500, 999, 1, 2),
                   Cell({STC_DISCONTINUITY | SEAMLESS, 0, 5, 0}, SECONDS_20, 1000, 1499, 2, 1),
                   Cell({SEAMLESS, 0, 0, 1}, SECONDS_20, 1500, 1999, 2, 2)};
    ChainModel second;
    second.time = SECONDS_20;
    Streams(second);
    second.prev = 1;
    second.still = 10;
    second.palette = Palette(0x20);
    second.programs = {1};
    second.cells = {Cell({STC_DISCONTINUITY, 0, 0, 0}, SECONDS_20, 2000, 2499, 3, 1)};
    ChainModel shared;
    shared.time = SECONDS_20;
    shared.audio[0] = 0x8000;
    shared.mode = 0x00;
    shared.palette = Palette(0x30);
    shared.post = {{0x30, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}};
    shared.programs = {1, 2};
    shared.cells = {Cell({STC_DISCONTINUITY, 0, 0, 0}, SECONDS_10, 2500, 2749, 4, 1),
                    Cell({SEAMLESS, 0, 0, 0}, SECONDS_10, 2750, 2999, 4, 2)};
    model.chains.chains = {first, second, shared};
    model.chains.pointers = {
        {{0x81, 0x00}, 0x0001, 0}, {{0x01, 0x00}, 0x0000, 1}, {{0x82, 0x00}, 0x0003, 2}, {{0x83, 0x00}, 0x0004, 2}};

    ChainModel root;
    root.time = SECONDS_10;
    root.audio[0] = 0x8000;
    root.subPictures[0] = 0x80000000;
    root.still = 0xFF;
    root.palette = Palette(0x40);
    root.pre = {{0x51, 0x00, 0x00, 0x81, 0xC0, 0x00, 0x00, 0x00}};
    root.post = {{0x30, 0x05, 0x00, 0x02, 0x00, 0x01, 0x00, 0x00}};
    root.programs = {1};
    root.cells = {Cell({STC_DISCONTINUITY, 0, 0xFF, 0}, SECONDS_10, 0, 99, 1, 1)};
    ChainModel chapterMenu;
    chapterMenu.pre = {{0x61, 0x00, 0x00, 0x0B, 0x00, 0x81, 0x00, 0x00}, {0x30, 0x05, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00}};
    MenuLanguageModel english;
    english.code = 0x656E;
    english.exists = 0x88; // root and chapter menus
    english.table.chains = {root, chapterMenu};
    english.table.pointers = {{{0x83, 0x00}, 0, 0}, {{0x87, 0x00}, 0, 1}};
    model.menus = {english};

    model.timeMaps = {{10, {100, 250, 400, 0x80000000u | 550, 700, 850, 1050}}, {10, {2200}}, {5, {2600, 2700, 2800}}, {0, {}}};
    model.menuCells = {1, {{1, 1, 0, 99}}};
    model.titleCells = {4,
                        {{1, 1, 0, 499},
                         {1, 2, 500, 999},
                         {2, 1, 1000, 1499},
                         {2, 2, 1500, 1999},
                         {3, 1, 2000, 2499},
                         {4, 1, 2500, 2749},
                         {4, 2, 2750, 2999}}};
    for (std::uint32_t sector = 0; sector < MENU_VOBS_SECTORS; sector += VOBU_SECTORS)
        model.menuVobus.push_back(sector);
    for (std::uint32_t sector = 0; sector < TITLE_VOBS_SECTORS; sector += VOBU_SECTORS)
        model.titleVobus.push_back(sector);
    return model;
}

// Once the information file's size is known, the host places the video object sets behind it and
// the backup file behind them.
void PlaceVobs(CVTSInfo& info, TitleSetModel& model)
{
    const std::uint32_t infoSectors = info.GetMAT().GetHeader().VTSI_EA + 1;
    model.menuVobs = infoSectors;
    model.titleVobs = model.menuVobs + MENU_VOBS_SECTORS;
    model.lastSector = model.titleVobs + TITLE_VOBS_SECTORS + infoSectors - 1;
    info.GetMAT().SetVTSM_VOBS_SA(model.menuVobs);
    info.GetMAT().SetVTSTT_VOBS_SA(model.titleVobs);
    info.GetMAT().SetVTS_EA(model.lastSector);
}

// The video manager of that title set: its three titles, a first-play chain of commands, a title
// menu in English and French, parental masks for two countries.
VideoManagerModel ExampleVideoManager(const TitleSetModel& titleSet)
{
    VideoManagerModel model;
    model.id = "DVDVIDEO-VMG";
    model.version = 0x11;
    model.category = 0x00FE0000; // region 1 only
    model.volumes = 1;
    model.volume = 1;
    model.side = 1;
    model.titleSets = 1;
    model.provider = "ZERLIN INTEROP";
    model.menuVideo = {0x51, 0x00};
    model.menuAudioCount = 1;
    model.menuAudio = {0x04, 0xC1, 'f', 'r', 0x00, 0x00, 0x00, 0x00};
    model.menuSubPicCount = 1;
    model.menuSubPic = {0x01, 0x00, 'f', 'r', 0x00, 0x00};
    // Title 1 plays two chains and holds link commands in cells and in pre/post commands.
    model.titles = {{0x70, 1, 3, 0x0001, 1, 1, 0}, {0x10, 1, 2, 0x0003, 1, 2, 0}, {0x10, 1, 2, 0x0004, 1, 3, 0}};

    model.hasFirstPlay = true;
    model.firstPlay.pre = {{0x71, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}, {0x30, 0x06, 0x00, 0x01, 0x00, 0xC0, 0x00, 0x00}};

    ChainModel english;
    english.time = SECONDS_10;
    english.audio[0] = 0x8000;
    english.still = 0xFF;
    english.palette = Palette(0x50);
    english.post = {{0x30, 0x02, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00}};
    english.programs = {1};
    english.cells = {Cell({STC_DISCONTINUITY, 0, 0xFF, 0}, SECONDS_10, 0, 49, 1, 1)};
    ChainModel french = english;
    french.palette = Palette(0x60);
    french.post = {{0x30, 0x02, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00}};
    french.cells = {Cell({STC_DISCONTINUITY, 0, 0xFF, 0}, SECONDS_10, 50, 99, 1, 2)};
    ChainModel commandsOnly;
    commandsOnly.pre = {{0x30, 0x02, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00}};
    MenuLanguageModel en;
    en.code = 0x656E;
    en.exists = 0x80; // title menu
    en.table.chains = {english, commandsOnly};
    en.table.pointers = {{{0x82, 0x00}, 0, 0}, {{0x00, 0x00}, 0, 1}};
    MenuLanguageModel fr;
    fr.code = 0x6672;
    fr.exists = 0x80;
    fr.table.chains = {french};
    fr.table.pointers = {{{0x82, 0x00}, 0, 0}};
    model.menus = {en, fr};

    model.parentalTitleSets = 1;
    model.countries = {{0x5553, {{}, {0x0001, 0x0003, 0x0007, 0x000F, 0x001F, 0x003F, 0x007F, 0x00FF}}},
                       {0x4445, {{}, {0x0000, 0x0000, 0x0001, 0x0001, 0x0003, 0x0003, 0x0007, 0x0007}}}};
    model.titleSetAttrs = {{titleSet.category, titleSet.streams}};
    model.menuCells = {1, {{1, 1, 0, 49}, {1, 2, 50, 99}}};
    model.menuVobus = {0, 50};
    return model;
}

// The host copies each title set's category and attribute block from its saved file.
void CopyTitleSetAttrs(CVMGInfo& info, const Bytes& titleSetFile)
{
    ASSERT_GE(titleSetFile.size(), 0x400u);
    tag_VTS_ATR_DETAIL* detail = info.GetVTSAttrTable().AddNode();
    std::copy(titleSetFile.begin() + 0x22, titleSetFile.begin() + 0x26, detail->VTS_CAT);
    std::copy(titleSetFile.begin() + 0x100, titleSetFile.begin() + 0x400, detail->ATR_BLOCK);
}

// The menu VOBS behind the information file, the backup behind it, and the title set behind the
// video manager.
void PlaceVideoManager(CVMGInfo& info, VideoManagerModel& model)
{
    const std::uint32_t infoSectors = info.GetMAT().GetHeader().VMGI_EA + 1;
    model.menuVobs = infoSectors;
    model.lastSector = model.menuVobs + MENU_VOBS_SECTORS + infoSectors - 1;
    info.GetMAT().SetVMGM_VOBS_SA(model.menuVobs);
    info.GetMAT().SetVMG_EA(model.lastSector);
    for (int i = 0; i < info.GetTitleSRPTable().GetCount(); ++i) {
        model.titles[static_cast<std::size_t>(i)].titleSetSector = model.lastSector + 1;
        info.GetTitleSRPTable().GetNode(i)->VTS_SA = model.lastSector + 1;
    }
}

TEST(DvdReadInterop, DiscBuiltFromNothingReadsAsBuilt)
{
    DiscFolder folder;
    const std::string vtsFile = folder.File("VTS_01_0.IFO");
    const std::string vmgFile = folder.File("VIDEO_TS.IFO");
    TitleSetModel titleSet = ExampleTitleSet();
    CVTSInfo vts;
    BuildTitleSet(vts, titleSet);
    vts.AutoComplete();
    PlaceVobs(vts, titleSet);
    ASSERT_TRUE(vts.SaveToFile(vtsFile.c_str()));

    VideoManagerModel manager = ExampleVideoManager(titleSet);
    CVMGInfo vmg;
    BuildVideoManager(vmg, manager);
    CopyTitleSetAttrs(vmg, ReadFileBytes(vtsFile));
    vmg.AutoComplete();
    PlaceVideoManager(vmg, manager);
    ASSERT_TRUE(vmg.SaveToFile(vmgFile.c_str()));

    DvdRead dvd(folder.Root());
    const ifo_handle_t* vmgIfo = dvd.Open(0);
    const ifo_handle_t* vtsIfo = dvd.Open(1);
    EXPECT_TRUE(dvd.Log().empty()) << dvd.LogText();
    if (vmgIfo) {
        SCOPED_TRACE("VIDEO_TS.IFO");
        ExpectSameVideoManager(VideoManagerFrom(*vmgIfo), manager);
        ExpectVideoManagerLayout(*vmgIfo, vmg.GetMAT().GetHeader(), std::filesystem::file_size(vmgFile));
    } else {
        ADD_FAILURE() << "libdvdread refused VIDEO_TS.IFO";
    }
    if (vtsIfo) {
        SCOPED_TRACE("VTS_01_0.IFO");
        ExpectSameTitleSet(TitleSetFrom(*vtsIfo), titleSet);
        ExpectTitleSetLayout(*vtsIfo, vts.GetMAT().GetHeader(), std::filesystem::file_size(vtsFile));
    } else {
        ADD_FAILURE() << "libdvdread refused VTS_01_0.IFO";
    }
}

} // namespace

#else

TEST(DvdReadInterop, DiscBuiltFromNothingReadsAsBuilt) { GTEST_SKIP() << ZERLIN_NO_DVDREAD; }

#endif
