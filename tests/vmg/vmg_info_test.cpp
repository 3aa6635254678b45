// Tests of the video manager file on the fixtures and on damaged copies.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <type_traits>

#include "common/byte_order.h"
#include "support/bytes.h"
#include "support/debug_capture.h"
#include "support/temp_dir.h"
#include "support/written.h"
#include "zerlin/vmg.h"

namespace {

using namespace ZERLIN;
using Level = CParentalMgr::tag_PARENTAL_LEVEL;

// The discs differ in what their video managers hold: simple has no menu tables, menus and twosets
// do.
const char* const DISCS[] = {"simple", "menus", "twosets"};

std::string VideoManager(const std::string& disc) { return FixturePath(disc + "/VIDEO_TS/VIDEO_TS.IFO"); }

// The text names LoadFromFile for buffers too: the tests expect the same message from
// LoadFromBuffer.
std::string LoadMessage(const std::string& what) { return "Exception raised: " + what + " in CVMGInfo::LoadFromFile."; }

// The start sectors of tables 1 to 6 and TXTDT_MG_SA, in file order.
std::vector<std::uint32_t> StartSectors(CVMGInfo& info)
{
    // The order here must match the sector lists in the layout test, which are compared element by
    // element.
    const tag_VMGI_MAT_HEADER& h = info.GetMAT().GetHeader();
    return {h.TT_SRPT_SA, h.VMGM_PGCI_UT_SA, h.PTL_MAIT_SA, h.VTS_ATRT_SA, h.TXTDT_MG_SA, h.VMGM_C_ADT_SA, h.VMGM_VOBU_ADMAP_SA};
}

std::uint16_t MaskOf(int country, int level, int vts)
{
    // Country, level and title set each get digits of their own, so a mask read from the wrong
    // place cannot pass for the right one. Country 1, level 1, title set 1 gives 0x2101. Country
    // and level count from 0, title sets from 1.
    return static_cast<std::uint16_t>(0x1000 * (country + 1) + 0x100 * level + vts);
}

// Countries with masks title-set masks on every level, each mask different.
void FillParental(CParentalMgrTable& table, int countries, int masks)
{
    // Replaces what the table held. The title-set count of the header is not set here, so tests
    // that read the table back from written bytes call SetVTSCount() with the number of masks.
    table.Clear();
    for (int c = 0; c < countries; ++c) {
        tag_PTL_MA_INFO* country = table.AddNode();
        // Two letters packed into 16 bits, the first in the high byte: country 0 is "ax", 0x6178,
        // and country 1 is "bx".
        country->CTY_CD = static_cast<std::uint16_t>(('a' + c) << 8 | 'x');
        for (int v = 0; v < CParentalMgr::LEVEL_COUNT; ++v)
            for (int k = 0; k < masks; ++k)
                *country->PTL_MAI.GetLevel(Level(v)).AddVtsNode() = MaskOf(c, v, k + 1);
    }
}

// For tests that save or load files in a temporary folder; those that work in memory or just read
// the fixtures are plain VMGInfo tests.
class VMGInfoFile : public TempDirTest {};

// The DVD+VR video manager of the description: region 0, one title set, provider DVD-VR01, the
// placeholder first-play chain and one free-space title.
CVMGInfo DvdPlusVrManager()
{
    // Each test gets a fresh object by value and may change it freely.
    CVMGInfo info;
    CVMGI_MAT& mat = info.GetMAT();
    // Identifier, region, title-set count and provider are the fields that GetType() goes by; the
    // type test below changes them one at a time.
    mat.SetID("DVDVIDEO-VMG");
    mat.SetVersion(0x11);
    mat.SetRegion(tag_REGION{0});
    mat.SetVTSCount(1);
    mat.SetProviderID("DVD-VR01");
    mat.SetVolumeID(1, 1, 0);
    mat.SetVMG_EA(100);
    mat.GetFirstPlayPGC().AsEmptyVRPGC(0, CDVDCommand(std::int64_t(0x7100000000010000)));
    CVMGTitleSRPTable& titles = info.GetTitleSRPTable();
    titles.AddNode();
    // Title 0 becomes the free-space title, with title number 1 in its set and start sector 5000.
    // The entry must have been added first, since an index without a title is refused.
    titles.AsFreeSpaceTitle(0, 1, 5000);
    // Comes last, because the layout depends on the sizes of the first-play chain and the title
    // table filled in above.
    info.AutoComplete();
    return info;
}

TEST(VMGInfo, GetTypeTellsDvdVideoFromDvdPlusVr)
{
    struct Case {
        const char* name;
        // Makes one change to a manager that is otherwise recognised as DVD+VR, so the resulting
        // type can be put down to that change.
        std::function<void(CVMGI_MAT&)> change;
        CVMGInfo::tag_VMG_TYPE type;
    };
    // DVD+VR needs region 0, one to three title sets and a provider that starts with the eight
    // characters DVD-VR01: text after them is allowed, seven characters are too few. Missing one
    // of these makes it DVD-Video, while a wrong identifier makes it neither.
    const Case cases[] = {
        {"DVD+VR", [](CVMGI_MAT&) {}, CVMGInfo::VMG_DVD_VR},
        {"three title sets", [](CVMGI_MAT& m) { m.SetVTSCount(3); }, CVMGInfo::VMG_DVD_VR},
        {"provider text after DVD-VR01", [](CVMGI_MAT& m) { m.SetProviderID("DVD-VR01 RECORDER 2"); }, CVMGInfo::VMG_DVD_VR},
        {"region mask 0x01", [](CVMGI_MAT& m) { m.SetRegion(tag_REGION{0x01}); }, CVMGInfo::VMG_DVD_VIDEO},
        {"no title set", [](CVMGI_MAT& m) { m.SetVTSCount(0); }, CVMGInfo::VMG_DVD_VIDEO},
        {"four title sets", [](CVMGI_MAT& m) { m.SetVTSCount(4); }, CVMGInfo::VMG_DVD_VIDEO},
        {"other provider", [](CVMGI_MAT& m) { m.SetProviderID("DVD-VR02"); }, CVMGInfo::VMG_DVD_VIDEO},
        {"provider cut short", [](CVMGI_MAT& m) { m.SetProviderID("DVD-VR0"); }, CVMGInfo::VMG_DVD_VIDEO},
        {"title set identifier", [](CVMGI_MAT& m) { m.SetID("DVDVIDEO-VTS"); }, CVMGInfo::VMG_NONE},
        {"cleared header", [](CVMGI_MAT& m) { m.Clear(); }, CVMGInfo::VMG_NONE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CVMGInfo info = DvdPlusVrManager();
        c.change(info.GetMAT());
        EXPECT_EQ(info.GetType(), c.type);
    }
    EXPECT_EQ(CVMGInfo().GetType(), CVMGInfo::VMG_NONE);
    for (const char* disc : DISCS) {
        SCOPED_TRACE(disc);
        CVMGInfo info;
        // VMG_NONE asks for no particular format and mask 0 reads no table beyond the management
        // table, which is enough to tell the type.
        ASSERT_TRUE(info.LoadFromFile(VideoManager(disc).c_str(), CVMGInfo::VMG_NONE, 0));
        EXPECT_EQ(info.GetType(), CVMGInfo::VMG_DVD_VIDEO);
    }
}

TEST_F(VMGInfoFile, FixturesAreSavedByteForByte)
{
    for (const char* disc : DISCS) {
        SCOPED_TRACE(disc);
        const Bytes original = ReadFileBytes(VideoManager(disc));
        ASSERT_FALSE(original.empty());

        CVMGInfo info;
        ASSERT_TRUE(info.LoadFromFile(VideoManager(disc).c_str(), CVMGInfo::VMG_DVD_VIDEO, 0xFF));
        EXPECT_TRUE(info.GetMAT().HasFirstPlayPGC());
        EXPECT_TRUE(info.HasTitleSRPTable());
        EXPECT_TRUE(info.HasVTSAttrTable());
        EXPECT_FALSE(info.HasParentalMgrTable());
        // The menu tables must be absent, not merely empty, for the disc without menus.
        const bool menus = std::string(disc) != "simple";
        EXPECT_EQ(info.HasMenuPGCUnitTable(), menus);
        EXPECT_EQ(info.HasMenuCellAddrTable(), menus);
        EXPECT_EQ(info.HasMenuVOBUAddrMap(), menus);
        // Saved without AutoComplete(), this shows that loading kept everything the file holds.
        ASSERT_TRUE(info.SaveToFile(Path("as-loaded.IFO").c_str()));
        EXPECT_EQ(ReadFileBytes(Path("as-loaded.IFO")), original);

        // A second load, so that AutoComplete() works on unsaved data: the sizes, addresses and
        // start sectors it computes must equal those the authoring tool wrote.
        CVMGInfo completed;
        ASSERT_TRUE(completed.LoadFromFile(VideoManager(disc).c_str(), CVMGInfo::VMG_DVD_VIDEO, 0xFF));
        completed.AutoComplete();
        ASSERT_TRUE(completed.SaveToFile(Path("completed.IFO").c_str()));
        EXPECT_EQ(ReadFileBytes(Path("completed.IFO")), original);

        // The same through LoadFromBuffer.
        CVMGInfo buffered;
        ASSERT_TRUE(buffered.LoadFromBuffer(original.data(), original.size(), CVMGInfo::VMG_DVD_VIDEO, 0xFF));
        buffered.AutoComplete();
        EXPECT_EQ(Written(buffered), original);
    }
}

TEST_F(VMGInfoFile, DvdPlusVrManagerIsRecognisedAndRefusedAsDvdVideo)
{
    CVMGInfo built = DvdPlusVrManager();
    EXPECT_EQ(built.GetType(), CVMGInfo::VMG_DVD_VR);
    // The first-play chain follows the 1024-byte header directly. Its end address 1321 is 1023
    // plus the chain's 298 bytes, so the management table fits in sector 0 and the titles start at
    // sector 1, which is also the last one: two sectors, 4096 bytes.
    EXPECT_EQ(built.GetMAT().GetHeader().FP_PGCI_SA, 1024u);
    EXPECT_EQ(built.GetMAT().GetHeader().VMGI_MAT_EA, 1321u);
    EXPECT_EQ(built.GetMAT().GetHeader().TT_SRPT_SA, 1u);
    EXPECT_EQ(built.GetMAT().GetHeader().VMGI_EA, 1u);
    const std::string path = Path("VIDEO_TS.IFO");
    ASSERT_TRUE(built.SaveToFile(path.c_str()));
    const Bytes saved = ReadFileBytes(path);
    ASSERT_EQ(saved.size(), 4096u);
    EXPECT_EQ(Bytes(saved.begin() + 0x40, saved.begin() + 0x48), Bytes({'D', 'V', 'D', '-', 'V', 'R', '0', '1'}));
    // Bytes 0x23 and 0x3F are the region mask and the low byte of the title-set count.
    EXPECT_EQ(saved[0x23], 0);
    EXPECT_EQ(saved[0x3F], 1);
    // The title table is at sector 1 and its first record 8 bytes in; bit 1 of the type marks the
    // free-space title.
    EXPECT_EQ(saved[2048 + 8] & 0x02, 0x02) << "the free-space title";

    {
        // Each block has its own capture, opened before the load, so it sees the messages of that
        // block alone.
        DebugCapture debug;
        CVMGInfo info;
        // The format is compared after the management table is parsed and before the other tables
        // are read. That is why the refused object below knows its type and first-play chain but
        // has no titles.
        EXPECT_FALSE(info.LoadFromFile(path.c_str(), CVMGInfo::VMG_DVD_VIDEO, 0xFF));
        EXPECT_EQ(debug.Get(), DebugCapture::Report(LoadMessage("this file is not DVD-VIDEO format")));
        EXPECT_EQ(info.GetType(), CVMGInfo::VMG_DVD_VR) << "the management table holds what was read";
        EXPECT_TRUE(info.GetMAT().GetFirstPlayPGC().IsEmptyVRPGC());
        EXPECT_FALSE(info.HasTitleSRPTable());
    }
    {
        DebugCapture debug;
        CVMGInfo info;
        ASSERT_TRUE(info.LoadFromFile(path.c_str(), CVMGInfo::VMG_DVD_VR, 0xFF));
        EXPECT_TRUE(debug.Get().empty());
        EXPECT_TRUE(info.GetMAT().GetFirstPlayPGC().IsEmptyVRPGC());
        EXPECT_TRUE(info.GetTitleSRPTable().IsFreeSpaceTitle(0));
        // Saved as loaded first, then once more after AutoComplete(): both must give the bytes the
        // built object gave.
        ASSERT_TRUE(info.SaveToFile(Path("again.IFO").c_str()));
        EXPECT_EQ(ReadFileBytes(Path("again.IFO")), saved);
        info.AutoComplete();
        EXPECT_EQ(Written(info), saved);
    }
    {
        DebugCapture debug;
        CVMGInfo info;
        // The other way round: a DVD-Video file is refused when DVD+VR is asked for, and its
        // management table stays readable too.
        EXPECT_FALSE(info.LoadFromFile(VideoManager("simple").c_str(), CVMGInfo::VMG_DVD_VR, 0xFF));
        EXPECT_EQ(debug.Get(), DebugCapture::Report(LoadMessage("this file is not DVD+VR format")));
        EXPECT_EQ(info.GetType(), CVMGInfo::VMG_DVD_VIDEO);
    }
}

TEST(VMGInfo, AutoCompleteLaysTheTablesOutInFileOrder)
{
    struct Case {
        const char* name;
        std::function<void(CVMGInfo&)> build;
        std::vector<std::uint32_t> sectors; // TT_SRPT, VMGM_PGCI_UT, PTL_MAIT, VTS_ATRT, TXTDT_MG, VMGM_C_ADT, VMGM_VOBU_ADMAP
        std::uint32_t vmgiEa;
    };
    // Absent tables get start sector 0 and take no room; present ones follow the management table,
    // each starting on a new sector. VMGI_EA is the number of the last sector, so a manager
    // without tables has 0.
    const Case cases[] = {
        {"nothing", [](CVMGInfo&) {}, {0, 0, 0, 0, 0, 0, 0}, 0},
        {"titles and cell addresses",
         [](CVMGInfo& i) {
             // Neighbours in the file although three tables between them are absent. The text data
             // sector 9 set below must come back as 0.
             i.GetTitleSRPTable().AddNode();
             i.GetMenuCellAddrTable().AddNode();
             i.GetMAT().SetTXTDT_MG_SA(9);
         },
         {1, 0, 0, 0, 0, 2, 0},
         2},
        {"first-play chain over 1024 bytes",
         [](CVMGInfo& i) {
             // 98 commands of 8 bytes, the 8-byte command table header and the 236-byte chain
             // header make 1028 bytes. From offset 1024 that reaches past sector 0, so the titles
             // move to sector 2.
             for (int k = 0; k < 98; ++k)
                 i.GetMAT().GetFirstPlayPGC().GetCmdTable().AddNode(PGC_CMD_PRE);
             i.GetTitleSRPTable().AddNode();
         },
         {2, 0, 0, 0, 0, 0, 0},
         2},
        {"parental, attributes over two sectors and VOBU map",
         [](CVMGInfo& i) {
             // The parental table takes sector 1. Three attribute entries need two sectors, 2 and
             // 3, so the VOBU map starts at 4.
             FillParental(i.GetParentalMgrTable(), 2, 1);
             for (int k = 0; k < 3; ++k)
                 i.GetVTSAttrTable().AddNode();
             i.GetMenuVOBUAddrMap().AddNode();
         },
         {0, 0, 1, 2, 0, 0, 4},
         4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CVMGInfo info;
        c.build(info);
        info.AutoComplete();
        EXPECT_EQ(StartSectors(info), c.sectors);
        EXPECT_EQ(info.GetMAT().GetHeader().VMGI_EA, c.vmgiEa);
        // The end address counts from 0: with VMGI_EA 4 the file has five sectors, 10240 bytes.
        EXPECT_EQ(info.GetDataSize(), (c.vmgiEa + 1) * 2048);
        // The chain starts at byte 1024, so the last byte is 1023 plus its size; without a chain
        // that leaves 1023, the end of the header.
        EXPECT_EQ(info.GetMAT().GetHeader().VMGI_MAT_EA, 1023 + info.GetMAT().GetFirstPlayPGC().GetDataSize());
        // The buffer comes zeroed, so the gaps between the tables and the ends of their sectors
        // need no writing. It goes back through FreeData() of the same object.
        unsigned char* data = info.AllocData();
        EXPECT_EQ(std::count(data, data + info.GetDataSize(), 0), std::ptrdiff_t(info.GetDataSize()));
        info.GetData(data);
        // 0x1C is the offset of VMGI_EA, which shows that GetData() filled the buffer.
        EXPECT_EQ(LoadBE32(data + 0x1C), c.vmgiEa);
        info.FreeData(data);
    }
    // Releasing a null pointer must be harmless.
    CVMGInfo().FreeData(nullptr);
}

TEST(VMGInfo, MaskSelectsTheTablesToRead)
{
    // The fixture has no parental table, so one is added here; otherwise its mask bit would have
    // nothing to select. The title-set count 1 matches the one mask on each level.
    CVMGInfo full;
    ASSERT_TRUE(full.LoadFromFile(VideoManager("menus").c_str(), CVMGInfo::VMG_DVD_VIDEO, 0xFF));
    FillParental(full.GetParentalMgrTable(), 2, 1);
    full.GetParentalMgrTable().SetVTSCount(1);
    full.AutoComplete();
    const Bytes image = Written(full);

    struct Case {
        unsigned char mask;
        std::vector<bool> has; // TT_SRPT, VMGM_PGCI_UT, PTL_MAIT, VTS_ATRT, VMGM_C_ADT, VMGM_VOBU_ADMAP
    };
    // One bit per table in file order, from 0x01 for TT_SRPT to 0x40 for the VOBU map. 0x10 falls
    // on the place of the text data and 0x80 lies beyond the last table; both select none of the
    // six, yet the load succeeds.
    const Case cases[] = {
        {0x00, {false, false, false, false, false, false}}, {0x10, {false, false, false, false, false, false}},
        {0x80, {false, false, false, false, false, false}}, {0x01, {true, false, false, false, false, false}},
        {0x02, {false, true, false, false, false, false}},  {0x04, {false, false, true, false, false, false}},
        {0x08, {false, false, false, true, false, false}},  {0x20, {false, false, false, false, true, false}},
        {0x40, {false, false, false, false, false, true}},  {0xFF, {true, true, true, true, true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.mask));
        CVMGInfo info;
        ASSERT_TRUE(info.LoadFromBuffer(image.data(), image.size(), CVMGInfo::VMG_DVD_VIDEO, c.mask));
        EXPECT_TRUE(info.GetMAT().HasFirstPlayPGC()) << "the first-play chain comes with the management table";
        const std::vector<bool> has = {info.HasTitleSRPTable(), info.HasMenuPGCUnitTable(),  info.HasParentalMgrTable(),
                                       info.HasVTSAttrTable(),  info.HasMenuCellAddrTable(), info.HasMenuVOBUAddrMap()};
        EXPECT_EQ(has, c.has);
    }

    // A table whose start sector is 0 is not read, and that is no failure.
    Bytes noTitles = image;
    // 0xC4 is the offset of TT_SRPT_SA. The table's bytes are still in the image, so the start
    // sector alone makes it absent.
    PutBE32(noTitles, 0xC4, 0);
    DebugCapture debug;
    CVMGInfo info;
    EXPECT_TRUE(info.LoadFromBuffer(noTitles.data(), noTitles.size(), CVMGInfo::VMG_DVD_VIDEO, 0xFF));
    EXPECT_FALSE(info.HasTitleSRPTable());
    EXPECT_TRUE(debug.Get().empty());
}

TEST_F(VMGInfoFile, ParentalTableGoesThroughAFile)
{
    CVMGInfo info;
    ASSERT_TRUE(info.LoadFromFile(VideoManager("twosets").c_str(), CVMGInfo::VMG_DVD_VIDEO, 0xFF));
    CParentalMgrTable& table = info.GetParentalMgrTable();
    FillParental(table, 3, 2);
    // Must agree with the two masks FillParental() put on each level, as the size of the written
    // country blocks depends on it.
    table.SetVTSCount(2);
    info.AutoComplete();
    const std::string path = Path("VIDEO_TS.IFO");
    ASSERT_TRUE(info.SaveToFile(path.c_str()));

    const Bytes saved = ReadFileBytes(path);
    // The header stores start sectors, here PTL_MAIT_SA at 0xCC, so the byte offset is 2048 times
    // that.
    const std::size_t at = std::size_t(LoadBE32(&saved[0xCC])) * 2048;
    // A start sector of 0 would mean that the table was left out, and the checks below would read
    // the management table instead.
    ASSERT_GT(at, 0u);
    ASSERT_LT(at + 8, saved.size());
    EXPECT_EQ(LoadBE16(&saved[at]), 3) << "PTL_Nlu";
    EXPECT_EQ(saved[at + 2], 0x00) << "VTS_Ns";
    EXPECT_EQ(saved[at + 3], 0x02);
    // 8 bytes of header, three 8-byte country entries and three blocks of eight levels, 176 bytes
    // in all, so the last byte is 175. A level takes 6 bytes: three 16-bit masks, one for the
    // video manager and one for each of the two title sets.
    EXPECT_EQ(LoadBE32(&saved[at + 4]), 8u + 3 * 8 + 3 * 8 * 6 - 1) << "PTL_MAIT_EA";

    CVMGInfo loaded;
    ASSERT_TRUE(loaded.LoadFromFile(path.c_str(), CVMGInfo::VMG_DVD_VIDEO, 0xFF));
    const CParentalMgrTable& back = loaded.GetParentalMgrTable();
    ASSERT_EQ(back.GetCount(), 3);
    for (int c = 0; c < 3; ++c) {
        const tag_PTL_MA_INFO* country = back.GetNode(c);
        EXPECT_EQ(country->CTY_CD, ('a' + c) << 8 | 'x');
        for (int v = 0; v < 8; ++v) {
            const CParentalLevel& level = country->PTL_MAI.GetLevel(Level(v));
            // Asserted, not merely expected, because the loop below dereferences the mask
            // pointers.
            ASSERT_EQ(level.GetVtsCount(), 2);
            for (int k = 0; k < 2; ++k)
                EXPECT_EQ(*level.GetVtsNode(k), MaskOf(c, v, k + 1)) << "country " << c << " level " << v + 1 << " mask " << k;
        }
    }
    // Adding the parental table moved the tables after it to later sectors, so reading them back
    // shows that their start sectors moved along.
    EXPECT_TRUE(loaded.HasTitleSRPTable()) << "the tables around it are read too";
    EXPECT_EQ(loaded.GetVTSAttrTable().GetCount(), 2);

    // Loading a file without a parental table into the same object leaves it without one.
    ASSERT_TRUE(loaded.LoadFromFile(VideoManager("twosets").c_str(), CVMGInfo::VMG_DVD_VIDEO, 0xFF));
    EXPECT_FALSE(loaded.HasParentalMgrTable());
}

// A table parsed from a file keeps its VTS_Ns, both bytes, through AutoComplete() and saving.
TEST_F(VMGInfoFile, ParsedParentalTableKeepsItsTitleSetCount)
{
    CVMGInfo info;
    ASSERT_TRUE(info.LoadFromFile(VideoManager("simple").c_str(), CVMGInfo::VMG_DVD_VIDEO, 0xFF));
    // One country with three masks on each level, matched by the title-set count 3 below.
    FillParental(info.GetParentalMgrTable(), 1, 3);
    info.GetParentalMgrTable().SetVTSCount(3);
    info.AutoComplete();
    Bytes image = Written(info);
    const std::size_t at = std::size_t(LoadBE32(&image[0xCC])) * 2048;
    image[at + 2] = 0x12; // the high byte of VTS_Ns, set by some other authoring tool
    // Loads into the object that built the image. The byte just changed can come from the image
    // alone, as the object's own table had 0 there.
    ASSERT_TRUE(info.LoadFromBuffer(image.data(), image.size(), CVMGInfo::VMG_DVD_VIDEO, 0xFF));
    // The count is kept as its two raw bytes, high byte first, so the unusual value is still
    // visible.
    EXPECT_EQ(info.GetParentalMgrTable().GetHeader().VTS_Ns[0], 0x12);
    info.AutoComplete();
    ASSERT_TRUE(info.SaveToFile(Path("VIDEO_TS.IFO").c_str()));
    const Bytes saved = ReadFileBytes(Path("VIDEO_TS.IFO"));
    EXPECT_EQ(saved[at + 2], 0x12);
    EXPECT_EQ(saved[at + 3], 0x03);
    // Comparing the whole file shows that AutoComplete() changed nothing else in a table it did
    // not build.
    EXPECT_EQ(saved, image);
}

// Every malformed file is refused with the message of the table that does not fit. Each image is
// handed over with exactly its own bytes, so a read past them shows in a sanitizer build.
TEST_F(VMGInfoFile, MalformedFilesAreRefusedWithTheirMessage)
{
    // The undamaged image holds all six tables, so every parse step has something to damage. The
    // fixture brings five of them and the parental table is added.
    CVMGInfo full;
    ASSERT_TRUE(full.LoadFromFile(VideoManager("menus").c_str(), CVMGInfo::VMG_DVD_VIDEO, 0xFF));
    FillParental(full.GetParentalMgrTable(), 2, 1);
    full.GetParentalMgrTable().SetVTSCount(1);
    full.AutoComplete();
    const Bytes good = Written(full);
    const tag_VMGI_MAT_HEADER& h = full.GetMAT().GetHeader();
    // Turns a start sector into the byte offset at which the cases place their damage.
    auto table = [](std::uint32_t sector) { return std::size_t(sector) * 2048; };
    const std::size_t tt = table(h.TT_SRPT_SA), pgci = table(h.VMGM_PGCI_UT_SA), ptl = table(h.PTL_MAIT_SA),
                      atrt = table(h.VTS_ATRT_SA), cadt = table(h.VMGM_C_ADT_SA), vobu = table(h.VMGM_VOBU_ADMAP_SA);
    // An absent table would give offset 0, and its cases would then damage the management table
    // and fail for the wrong reason.
    ASSERT_TRUE(tt && pgci && ptl && atrt && cadt && vobu);
    // The image is a whole number of sectors, so end / 2048 is the first sector that does not
    // exist.
    const std::size_t end = good.size();

    struct Case {
        const char* name;
        // Changes or shortens a fresh copy of the good image.
        std::function<void(Bytes&)> damage;
        const char* what;
        std::vector<bool> kept; // tables read before the failure: TT_SRPT, VMGM_PGCI_UT, PTL_MAIT, VTS_ATRT, VMGM_C_ADT
    };
    // The cases follow the order in which the tables are read, so the list of kept tables grows
    // down the array. End addresses count from the table's own start: end - tt is one past the
    // last byte there is, the smallest wrong value. They are stored at offset 4 of a table, in the
    // VOBU map at offset 0. 0xFFFFFFF0 plus the 236 bytes of a chain header wraps to 220 in 32
    // bits, so it would slip through a 32-bit sum.
    const Case cases[] = {
        {"empty file", [](Bytes& b) { b.clear(); }, "Parse MAT", {}},
        {"cut inside the header", [](Bytes& b) { b.resize(1000); }, "Parse MAT", {}},
        {"cut inside the first-play chain", [](Bytes& b) { b.resize(1100); }, "Parse MAT", {}},
        {"first-play offset past the file", [end](Bytes& b) { PutBE32(b, 0x84, std::uint32_t(end)); }, "Parse MAT", {}},
        {"first-play offset far past the file", [](Bytes& b) { PutBE32(b, 0x84, 0xFFFFFFF0); }, "Parse MAT", {}},
        {"title table start sector past the end",
         [end](Bytes& b) { PutBE32(b, 0xC4, std::uint32_t(end / 2048)); },
         "Parse TT_SRPT",
         {}},
        {"title table start sector far past the end", [](Bytes& b) { PutBE32(b, 0xC4, 0xFFFFFFFF); }, "Parse TT_SRPT", {}},
        {"title count past the file", [=](Bytes& b) { PutBE16(b, tt, 0xFFFF); }, "Parse TT_SRPT", {}},
        {"title table end address past the file",
         [=](Bytes& b) { PutBE32(b, tt + 4, std::uint32_t(end - tt)); },
         "Parse TT_SRPT",
         {}},
        {"menu table start sector past the end",
         [end](Bytes& b) { PutBE32(b, 0xC8, std::uint32_t(end / 2048 + 1)); },
         "Parse VMGM_PGCI_UT",
         {true}},
        {"menu language count past the file", [=](Bytes& b) { PutBE16(b, pgci, 0xFFFF); }, "Parse VMGM_PGCI_UT", {true}},
        {"menu table end address past the file",
         [=](Bytes& b) { PutBE32(b, pgci + 4, std::uint32_t(end - pgci)); },
         "Parse VMGM_PGCI_UT",
         {true}},
        {"parental start sector past the end",
         [end](Bytes& b) { PutBE32(b, 0xCC, std::uint32_t(end / 2048)); },
         "Parse PTL_MAIT",
         {true, true}},
        {"country count past the file", [=](Bytes& b) { PutBE16(b, ptl, 0xFFFF); }, "Parse PTL_MAIT", {true, true}},
        {"parental end address past the file",
         [=](Bytes& b) { PutBE32(b, ptl + 4, std::uint32_t(end - ptl)); },
         "Parse PTL_MAIT",
         {true, true}},
        {"country block offset past the file",
         [=](Bytes& b) { PutBE16(b, ptl + 8 + 4, 0xFFFF); },
         "Parse PTL_MAIT",
         {true, true}},
        {"attribute start sector past the end",
         [end](Bytes& b) { PutBE32(b, 0xD0, std::uint32_t(end / 2048)); },
         "Parse VTS_ATRT",
         {true, true, true}},
        {"attribute count past the file", [=](Bytes& b) { b[atrt + 1] = 255; }, "Parse VTS_ATRT", {true, true, true}},
        {"attribute end address past the file",
         [=](Bytes& b) { PutBE32(b, atrt + 4, std::uint32_t(end - atrt)); },
         "Parse VTS_ATRT",
         {true, true, true}},
        {"cell address start sector past the end",
         [end](Bytes& b) { PutBE32(b, 0xD8, std::uint32_t(end / 2048)); },
         "Parse VMGM_C_ADT",
         {true, true, true, true}},
        {"cell address end address past the file",
         [=](Bytes& b) { PutBE32(b, cadt + 4, std::uint32_t(end - cadt)); },
         "Parse VMGM_C_ADT",
         {true, true, true, true}},
        {"VOBU map start sector past the end",
         [end](Bytes& b) { PutBE32(b, 0xDC, std::uint32_t(end / 2048)); },
         "Parse VMGM_VOBU_ADMAP",
         {true, true, true, true, true}},
        {"VOBU map end address past the file",
         [=](Bytes& b) { PutBE32(b, vobu, std::uint32_t(end - vobu)); },
         "Parse VMGM_VOBU_ADMAP",
         {true, true, true, true, true}},
        {"file cut inside the last table",
         [=](Bytes& b) { b.resize(vobu + 4); },
         "Parse VMGM_VOBU_ADMAP",
         {true, true, true, true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes image = good;
        c.damage(image);
        Bytes exact(image); // exactly the file's bytes, nothing behind them
        // Shortening a vector keeps its old capacity, and a read past the cut could then land in
        // memory that still belongs to it. The copy and this call leave no such spare room.
        exact.shrink_to_fit();
        DebugCapture debug;
        CVMGInfo info;
        // The object already has a parental table. Where the load fails before reading that table,
        // the old one must be gone too.
        FillParental(info.GetParentalMgrTable(), 1, 1);
        EXPECT_FALSE(info.LoadFromBuffer(exact.data(), exact.size(), CVMGInfo::VMG_DVD_VIDEO, 0xFF));
        // The whole captured text is compared, so one failure gives one report, and the tables
        // after the failing one add none.
        EXPECT_EQ(debug.Get(), DebugCapture::Report(LoadMessage(c.what)));
        std::vector<bool> kept = c.kept;
        // The cases stop at the last table that was read; the rest of the six are filled up with
        // false.
        kept.resize(6, false);
        const std::vector<bool> has = {info.HasTitleSRPTable(), info.HasMenuPGCUnitTable(),  info.HasParentalMgrTable(),
                                       info.HasVTSAttrTable(),  info.HasMenuCellAddrTable(), info.HasMenuVOBUAddrMap()};
        EXPECT_EQ(has, kept) << "the tables read before the failure keep what they read, the others stay empty";

        // The same file on disk gives the same answer.
        WriteFileBytes(Path("bad.IFO"), image);
        // A new capture, so that the message of the buffer load above is not counted here.
        DebugCapture fromFile;
        CVMGInfo loaded;
        EXPECT_FALSE(loaded.LoadFromFile(Path("bad.IFO").c_str(), CVMGInfo::VMG_DVD_VIDEO, 0xFF));
        EXPECT_EQ(fromFile.Get(), DebugCapture::Report(LoadMessage(c.what)));
    }
    // A control: if the good image did not load, the refusals above would prove nothing.
    CVMGInfo info;
    EXPECT_TRUE(info.LoadFromBuffer(good.data(), good.size(), CVMGInfo::VMG_DVD_VIDEO, 0xFF)) << "the undamaged file loads";
}

TEST_F(VMGInfoFile, MissingFilesAndFolders)
{
    {
        DebugCapture debug;
        // Starts from a filled object, so the checks below can tell a load that cleared it from
        // one that left it alone.
        CVMGInfo info = DvdPlusVrManager();
        EXPECT_FALSE(info.LoadFromFile(Path("missing.IFO").c_str(), CVMGInfo::VMG_NONE, 0xFF));
        EXPECT_EQ(debug.Get(), DebugCapture::Report(LoadMessage("CreateFile()")));
        EXPECT_EQ(info.GetType(), CVMGInfo::VMG_NONE) << "the object was cleared";
        EXPECT_FALSE(info.HasTitleSRPTable());
        EXPECT_FALSE(info.GetMAT().HasFirstPlayPGC());
    }
    {
        DebugCapture debug;
        CVMGInfo info = DvdPlusVrManager();
        // Saving does not create the folders of the path; it fails when the file cannot be opened.
        EXPECT_FALSE(info.SaveToFile(Path("no-such-folder/VIDEO_TS.IFO").c_str()));
        EXPECT_EQ(debug.Get(), DebugCapture::Report("Exception raised: CreateFile() in CVMGInfo::SaveToFile."));
    }
    {
        // Any file of at least 1024 bytes loads with VMG_NONE and mask 0, whatever its identifier.
        Bytes image(1024, 0);
        // The identifier has 12 characters and no terminator, so just those are copied.
        std::memcpy(image.data(), "NOT-A-VMG!!!", 12);
        WriteFileBytes(Path("any.IFO"), image);
        CVMGInfo info;
        EXPECT_TRUE(info.LoadFromFile(Path("any.IFO").c_str(), CVMGInfo::VMG_NONE, 0));
        EXPECT_EQ(info.GetType(), CVMGInfo::VMG_NONE);
        // Opened after the successful load. With the same mask 0 the file is now refused, so the
        // format is checked whether or not tables are asked for.
        DebugCapture debug;
        EXPECT_FALSE(info.LoadFromFile(Path("any.IFO").c_str(), CVMGInfo::VMG_DVD_VIDEO, 0));
        EXPECT_EQ(debug.Get(), DebugCapture::Report(LoadMessage("this file is not DVD-VIDEO format")));
    }
}

// Saving after edits without AutoComplete(): a table whose start sector leaves it no room in the
// file is not written, nothing goes outside the buffer, and the save fails leaving the old file.
TEST_F(VMGInfoFile, SaveWithStaleStartSectorsFails)
{
    struct Case {
        const char* name;
        std::function<void(CVMGInfo&)> edit;
    };
    // Each edit leaves a table that does not fit the layout stored in the management table, since
    // CVMGInfo::AutoComplete() is not called. The first completes just the parental table: it
    // knows its size, but its start sector is still 0.
    const Case cases[] = {
        {"new table at sector 0",
         [](CVMGInfo& i) {
             FillParental(i.GetParentalMgrTable(), 1, 1);
             i.GetParentalMgrTable().SetVTSCount(1);
             i.GetParentalMgrTable().AutoComplete();
         }},
        {"start sector past the end", [](CVMGInfo& i) { i.GetMAT().SetVTS_ATRT_SA(3); }},
        {"start sector far past the end", [](CVMGInfo& i) { i.GetMAT().SetTT_SRPT_SA(0xFFFFFFFF); }},
        {"start sector inside the header",
         [](CVMGInfo& i) {
             // 200 commands of 8 bytes are 1600 bytes, so the management table now runs past byte
             // 2624 and covers sector 1. Its own AutoComplete() updates its end address but leaves
             // the start sectors of the other tables as they were.
             i.GetMAT().GetFirstPlayPGC() = CPGCInfo();
             for (int k = 0; k < 200; ++k)
                 i.GetMAT().GetFirstPlayPGC().GetCmdTable().AddNode(PGC_CMD_PRE);
             i.GetMAT().AutoComplete();
         }},
    };
    CVMGInfo original;
    ASSERT_TRUE(original.LoadFromFile(VideoManager("simple").c_str(), CVMGInfo::VMG_DVD_VIDEO, 0xFF));
    const Bytes before = ReadFileBytes(VideoManager("simple"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh copy for each case, so the edits do not add up.
        CVMGInfo info(original);
        c.edit(info);
        // Puts the old file in place again, because the previous case ended with a successful save
        // over it.
        WriteFileBytes(Path("VIDEO_TS.IFO"), before);
        DebugCapture debug;
        EXPECT_FALSE(info.SaveToFile(Path("VIDEO_TS.IFO").c_str()));
        EXPECT_EQ(debug.Get(), DebugCapture::Report("Exception raised: WriteFile() in CVMGInfo::SaveToFile."));
        EXPECT_EQ(ReadFileBytes(Path("VIDEO_TS.IFO")), before);
        // Sized by the stale header on purpose: GetData() has to skip what does not fit instead of
        // trusting the start sectors.
        Bytes exact(info.GetDataSize(), 0);
        info.GetData(exact.data()); // stays inside the buffer (sanitizer build)
        // The same edited object is laid out again, so the failure came from the stale sectors and
        // not from the edit itself.
        info.AutoComplete();
        EXPECT_TRUE(info.SaveToFile(Path("VIDEO_TS.IFO").c_str())) << "after AutoComplete() the file saves";
    }
}

// A video manager held only through a const reference: every table and every entry reads, none
// can be changed.
TEST(VMGInfo, AConstVideoManagerHandsOutReadOnlyTablesAndEntries)
{
    CVMGInfo info;
    ASSERT_TRUE(info.LoadFromFile(VideoManager("menus").c_str(), CVMGInfo::VMG_DVD_VIDEO, 0xFF));
    // The menus disc has no parental table, and the entry checks below need one to read.
    FillParental(info.GetParentalMgrTable(), 1, 1);
    const CVMGInfo& view = info;
    // Checked by the compiler: if one of these const accessors returned a reference that allows
    // changes, the test would not build.
    static_assert(std::is_same<decltype(view.GetMAT()), const CVMGI_MAT&>::value, "VMGI_MAT");
    static_assert(std::is_same<decltype(view.GetTitleSRPTable()), const CVMGTitleSRPTable&>::value, "TT_SRPT");
    static_assert(std::is_same<decltype(view.GetMenuPGCIUnitTable()), const CMenuPGCIUnitTable&>::value, "VMGM_PGCI_UT");
    static_assert(std::is_same<decltype(view.GetParentalMgrTable()), const CParentalMgrTable&>::value, "PTL_MAIT");
    static_assert(std::is_same<decltype(view.GetVTSAttrTable()), const CVTSAttrTable&>::value, "VTS_ATRT");
    static_assert(std::is_same<decltype(view.GetMenuCellAddrTable()), const CCellAddrTable&>::value, "VMGM_C_ADT");
    static_assert(std::is_same<decltype(view.GetMenuVOBUAddrMap()), const CVOBUAddrMap&>::value, "VMGM_VOBU_ADMAP");

    // VMG_ID holds 12 characters without a terminator, so the length is given.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(view.GetMAT().GetHeader().VMG_ID), 12), "DVDVIDEO-VMG");
    EXPECT_TRUE(view.GetMAT().GetFirstPlayPGC().HasCmdTable());
    ASSERT_EQ(view.GetTitleSRPTable().GetCount(), 2);
    // Compares pointers: the const operator[] must hand out the stored entry and not a copy.
    EXPECT_EQ(view.GetTitleSRPTable()[1], info.GetTitleSRPTable().GetNode(1));
    EXPECT_EQ(view.GetTitleSRPTable()[1]->VTS_TTN, 2);
    EXPECT_EQ(view.GetMenuPGCIUnitTable()[0]->languageUnit.GetSRPCount(), 2);
    // PTL_LEVEL_3 is level index 2, so the expected mask is MaskOf(0, 2, 1), 0x1201.
    const CParentalLevel& level = view.GetParentalMgrTable()[0]->PTL_MAI.GetLevel(CParentalMgr::PTL_LEVEL_3);
    EXPECT_EQ(*level.GetVtsNode(0), MaskOf(0, 2, 1));
    EXPECT_EQ(view.GetVTSAttrTable().GetCount(), 1);
    EXPECT_EQ(view.GetVTSAttrTable()[0], info.GetVTSAttrTable().GetNode(0));
    EXPECT_EQ(view.GetMenuCellAddrTable()[0]->C_EA, 38u);
    EXPECT_EQ(*view.GetMenuVOBUAddrMap()[1], 7u);
}

TEST(VMGInfo, CopiesAreIndependent)
{
    CVMGInfo a;
    ASSERT_TRUE(a.LoadFromFile(VideoManager("twosets").c_str(), CVMGInfo::VMG_DVD_VIDEO, 0xFF));
    FillParental(a.GetParentalMgrTable(), 2, 2);
    a.GetParentalMgrTable().SetVTSCount(2);
    a.AutoComplete();
    // Serves as the reference for both copies and, after they are edited, for the original.
    const Bytes image = Written(a);

    // Default-constructed first, so that this goes through assignment while c goes through the
    // copy constructor.
    CVMGInfo b;
    b = a;
    CVMGInfo c(a);
    EXPECT_EQ(Written(b), image);
    EXPECT_EQ(Written(c), image);
    *b.GetParentalMgrTable().GetNode(1)->PTL_MAI.GetLevel(CParentalMgr::PTL_LEVEL_2).GetVtsNode(0) = 0xDEAD;
    // Between them the edits to b and c reach a nested mask, the title list, the first-play chain,
    // the attributes and the cell addresses, so a table shared between copies would show in the
    // original.
    b.GetTitleSRPTable().DeleteNode(0);
    b.GetMAT().DeleteFirstPlayPGC();
    c.GetVTSAttrTable().AddNode();
    c.GetMenuCellAddrTable().Clear();
    // The mask overwritten in b must still be MaskOf(1, 1, 1), 0x2101, in the original.
    EXPECT_EQ(*a.GetParentalMgrTable().GetNode(1)->PTL_MAI.GetLevel(CParentalMgr::PTL_LEVEL_2).GetVtsNode(0), MaskOf(1, 1, 1));
    EXPECT_EQ(Written(a), image);
    // The stored header could keep the written bytes alike for a while, so the live title count
    // and the chain are asked for directly as well.
    EXPECT_EQ(a.GetTitleSRPTable().GetCount(), 3);
    EXPECT_TRUE(a.GetMAT().HasFirstPlayPGC());
}

} // namespace
