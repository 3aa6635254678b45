// Tests of the title set file on the fixtures and on damaged copies.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "common/byte_order.h"
#include "common/platform.h"
#include "support/bytes.h"
#include "support/debug_capture.h"
#include "support/faulty_disk.h"
#include "support/temp_dir.h"
#include "support/written.h"
#include "zerlin/vts.h"

namespace {

using namespace ZERLIN;
namespace fs = std::filesystem;

const char* const TITLE_SET_FILES[] = {
    "simple/VIDEO_TS/VTS_01_0.IFO",
    "menus/VIDEO_TS/VTS_01_0.IFO",
    "twosets/VIDEO_TS/VTS_01_0.IFO",
    "twosets/VIDEO_TS/VTS_02_0.IFO",
};

// The "menus" title set holds all eight tables, at sectors 1 to 8, in 9 sectors.
const char* const ALL_TABLES_FILE = "menus/VIDEO_TS/VTS_01_0.IFO";

// The eight tables after the management table, in file order: the start sector field's offset in
// the file, the load mask bit, and the table's parse failure message.
struct Slot {
    std::size_t saAt;
    unsigned char bit;
    const char* message;
};
// The order is shared with Present() and StartSectors(): index i means the same table in all
// three, and the tests also use it as the order in which tables are loaded and laid out.
const Slot SLOTS[8] = {
    {0xC8, CVTSInfo::LOAD_PTT_SRPT, "Exception raised: Parse PTT_SRPT in CVTSInfo::LoadFromFile."},
    {0xCC, CVTSInfo::LOAD_PGCIT, "Exception raised: Parse VTS_PGCIT in CVTSInfo::LoadFromFile."},
    {0xD0, CVTSInfo::LOAD_PGCI_UT, "Exception raised: Parse VTSM_PGCI_UT in CVTSInfo::LoadFromFile."},
    {0xD4, CVTSInfo::LOAD_TMAPT, "Exception raised: Parse VTS_TMAPT in CVTSInfo::LoadFromFile."},
    {0xD8, CVTSInfo::LOAD_MENU_C_ADT, "Exception raised: Parse VTSM_C_ADT in CVTSInfo::LoadFromFile."},
    {0xDC, CVTSInfo::LOAD_MENU_VOBU_ADMAP, "Exception raised: Parse VTSM_VOBU_ADMAP in CVTSInfo::LoadFromFile."},
    {0xE0, CVTSInfo::LOAD_C_ADT, "Exception raised: Parse VTS_C_ADT in CVTSInfo::LoadFromFile."},
    {0xE4, CVTSInfo::LOAD_VOBU_ADMAP, "Exception raised: Parse VTS_VOBU_ADMAP in CVTSInfo::LoadFromFile."},
};

using Presence = std::vector<bool>;

Presence Present(const CVTSInfo& info)
{
    return {info.HasTitleSRPTable(),     info.HasPGCTable(),        info.HasMenuPGCIUnitTable(), info.HasTimeMapTable(),
            info.HasMenuCellAddrTable(), info.HasMenuVOBUAddrMap(), info.HasCellAddrTable(),     info.HasVOBUAddrMap()};
}

// Reads the fields from the header in memory, where they are plain numbers in host byte order.
// Tests that check the big-endian form read the saved bytes instead.
std::vector<std::uint32_t> StartSectors(CVTSInfo& info)
{
    const tag_VTSI_MAT_HEADER& h = info.GetMAT().GetHeader();
    return {h.VTS_PTT_SRPT_SA, h.VTS_PGCIT_SA,       h.VTSM_PGCI_UT_SA, h.VTS_TMAPT_SA,
            h.VTSM_C_ADT_SA,   h.VTSM_VOBU_ADMAP_SA, h.VTS_C_ADT_SA,    h.VTS_VOBU_ADMAP_SA};
}

Bytes Fixture(const char* file) { return ReadFileBytes(FixturePath(file)); }

class VTSInfoTest : public TempDirTest {
protected:
    void TearDown() override
    {
        // A test that ends early could leave its FaultyDisk installed, and that is a local object
        // which no longer exists by now.
        SetSystemCallsForTesting(nullptr);
        TempDirTest::TearDown();
    }

    // Saves to the same name each time, so a later call overwrites the earlier file. It uses
    // EXPECT because the ASSERT macros need a function that returns void.
    Bytes Saved(CVTSInfo& info)
    {
        const std::string path = Path("saved.IFO");
        EXPECT_TRUE(info.SaveToFile(path.c_str()));
        return ReadFileBytes(path);
    }
};

// ---------------------------------------------------------------------------------------------
// Real files

TEST_F(VTSInfoTest, RealFilesSaveByteForByteAsLoadedAndAfterAutoComplete)
{
    for (const char* file : TITLE_SET_FILES) {
        SCOPED_TRACE(file);
        const Bytes original = Fixture(file);
        ASSERT_FALSE(original.empty());
        // Created before the first load, so a message from any of the loads or saves below makes
        // the final check fail.
        DebugCapture debug;

        CVTSInfo info;
        ASSERT_TRUE(info.LoadFromFile(FixturePath(file).c_str(), CVTSInfo::LOAD_ALL));
        EXPECT_EQ(info.GetDataSize(), original.size());
        EXPECT_EQ(Saved(info), original) << "loaded and saved";

        // Loading afresh keeps the two checks apart: here AutoComplete() has to work out every
        // offset, end address and start sector itself and arrive at the values of the real file.
        ASSERT_TRUE(info.LoadFromFile(FixturePath(file).c_str(), CVTSInfo::LOAD_ALL));
        info.AutoComplete();
        EXPECT_EQ(Saved(info), original) << "loaded, completed and saved";

        CVTSInfo fromBuffer;
        ASSERT_TRUE(fromBuffer.LoadFromBuffer(original.data(), original.size(), CVTSInfo::LOAD_ALL));
        fromBuffer.AutoComplete();
        EXPECT_EQ(WrittenIntoAllocData(fromBuffer), original) << "loaded from memory, completed and written";
        EXPECT_TRUE(debug.Get().empty());
    }
}

// ---------------------------------------------------------------------------------------------
// Layout

// A title set held only through a const reference: every table and every entry reads, none can be
// changed.
TEST_F(VTSInfoTest, AConstTitleSetHandsOutReadOnlyTablesAndEntries)
{
    CVTSInfo info;
    ASSERT_TRUE(info.LoadFromFile(FixturePath(ALL_TABLES_FILE).c_str(), CVTSInfo::LOAD_ALL));
    // Calls through this reference pick the const overloads. The static_asserts check their return
    // types while compiling, so an accessor that hands out something changeable stops the build
    // rather than failing a test.
    const CVTSInfo& view = info;
    static_assert(std::is_same<decltype(view.GetMAT()), const CVTSI_MAT&>::value, "VTSI_MAT");
    static_assert(std::is_same<decltype(view.GetTitleSRPTable()), const CVTSTitleSRPTable&>::value, "VTS_PTT_SRPT");
    static_assert(std::is_same<decltype(view.GetPGCTable()), const CPGCInfoTable&>::value, "VTS_PGCIT");
    static_assert(std::is_same<decltype(view.GetMenuPGCIUnitTable()), const CMenuPGCIUnitTable&>::value, "VTSM_PGCI_UT");
    static_assert(std::is_same<decltype(view.GetTimeMapTable()), const CVTSTimeMapTable&>::value, "VTS_TMAPT");
    static_assert(std::is_same<decltype(view.GetMenuCellAddrTable()), const CCellAddrTable&>::value, "VTSM_C_ADT");
    static_assert(std::is_same<decltype(view.GetMenuVOBUAddrMap()), const CVOBUAddrMap&>::value, "VTSM_VOBU_ADMAP");
    static_assert(std::is_same<decltype(view.GetCellAddrTable()), const CCellAddrTable&>::value, "VTS_C_ADT");
    static_assert(std::is_same<decltype(view.GetVOBUAddrMap()), const CVOBUAddrMap&>::value, "VTS_VOBU_ADMAP");
    const CVTSTitleSRPTable& titles = view.GetTitleSRPTable();
    static_assert(std::is_same<decltype(titles.GetNode(0)), const CTitleUnit*>::value, "title units");
    static_assert(std::is_same<decltype(titles[0]), const CTitleUnit*>::value, "title units");
    static_assert(std::is_same<decltype(titles[0]->GetNode(0)), const tag_PTT_SRP*>::value, "chapters");
    static_assert(std::is_same<decltype((*titles[0])[0]), const tag_PTT_SRP*>::value, "chapters");

    // The length is passed because the 12 characters fill the comparison exactly, and a
    // terminating zero must not be relied on.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(view.GetMAT().GetHeader().VTS_ID), 12), "DVDVIDEO-VTS");
    ASSERT_EQ(titles.GetCount(), 2);
    // The same address from both overloads shows that the const one hands out the unit held in the
    // table and not a copy.
    EXPECT_EQ(titles.GetNode(1), info.GetTitleSRPTable().GetNode(1));
    EXPECT_EQ((*titles[1])[2]->PGCN, 2);
    EXPECT_EQ((*titles[1])[2]->PGN, 3);
    // The table has two units, so index 2 is one past the end and gives null.
    EXPECT_EQ(titles[2], nullptr);
    EXPECT_EQ(view.GetPGCTable().GetPGC(1)->GetCellTable().GetCount(), 3);
    EXPECT_EQ(view.GetMenuPGCIUnitTable()[0]->languageUnit.GetPGCCount(), 2);
    EXPECT_EQ(view.GetTimeMapTable()[1]->GetTimeUnit(), 1);
    // The entry is compared whole: the top bit must survive loading next to the 84 in the low
    // bits.
    EXPECT_EQ(view.GetTimeMapTable()[1]->GetNode(1)->VALUE, 0x80000000u | 84u);
    EXPECT_EQ(view.GetMenuCellAddrTable()[0]->C_EA, 38u);
    EXPECT_EQ(*view.GetMenuVOBUAddrMap()[1], 7u);
    EXPECT_EQ(view.GetCellAddrTable()[2]->C_SA, 50u);
    EXPECT_EQ(*view.GetVOBUAddrMap()[3], 84u);
}

// The management table takes sector 0, and the tables with entries follow from sector 1 in the
// order of SLOTS, without gaps. An empty table gets start sector 0 and takes no room. VTSI_EA is
// the number of the last sector, so with chapters, title cells and title VOBU map at sectors 1, 2
// and 3 it is 3 and the file has 4 sectors.
TEST_F(VTSInfoTest, AutoCompleteLaysOutTheTablesWithEntriesInFileOrder)
{
    struct Case {
        const char* name;
        std::function<void(CVTSInfo&)> setup;
        std::vector<std::uint32_t> sectors;
        // Expected VTSI_EA, the last sector of the layout.
        std::uint32_t vtsiEA;
    };
    const Case cases[] = {
        {"nothing but the management table", [](CVTSInfo&) {}, {0, 0, 0, 0, 0, 0, 0, 0}, 0},
        {"chapters, title cells and title VOBU map",
         [](CVTSInfo& info) {
             info.GetTitleSRPTable().AddNode()->AddNode()->PGN = 1;
             info.GetCellAddrTable().AddNode()->C_EA = 5;
             *info.GetVOBUAddrMap().AddNode() = 5;
         },
         {1, 0, 0, 0, 0, 0, 2, 3},
         3},
        {"a menu cell table of 2060 bytes takes two sectors",
         [](CVTSInfo& info) {
             // One time map is enough for the table to count as present and take a sector, even
             // though the map itself has no entries.
             info.GetTimeMapTable().AddNode();
             // The table has 8 header bytes and 12 per cell: 170 cells fill a sector exactly, and
             // 171 make 8 + 171 * 12 = 2060 bytes. The table then covers sectors 2 and 3, which
             // moves the menu VOBU map to sector 4.
             for (int i = 0; i < 171; ++i)
                 info.GetMenuCellAddrTable().AddNode()->C_IDN = 1;
             *info.GetMenuVOBUAddrMap().AddNode() = 5;
         },
         {0, 0, 0, 1, 2, 4, 0, 0},
         4},
        {"start sectors of empty tables are set to 0, whatever the host set",
         [](CVTSInfo& info) {
             // Stale numbers in all eight fields and in VTSI_EA. Only the title VOBU map gets an
             // entry, so its 7 must become 1 and the other seven must become 0.
             CVTSI_MAT& mat = info.GetMAT();
             mat.SetVTS_PTT_SRPT_SA(7);
             mat.SetVTS_PGCIT_SA(7);
             mat.SetVTSM_PGCI_UT_SA(7);
             mat.SetVTS_TMAPT_SA(7);
             mat.SetVTSM_C_ADT_SA(7);
             mat.SetVTSM_VOBU_ADMAP_SA(7);
             mat.SetVTS_C_ADT_SA(7);
             mat.SetVTS_VOBU_ADMAP_SA(7);
             mat.SetVTSI_EA(99);
             *info.GetVOBUAddrMap().AddNode() = 5;
         },
         {0, 0, 0, 0, 0, 0, 0, 1},
         1},
        {"all eight tables of a real file",
         [](CVTSInfo& info) {
             const Bytes file = Fixture(ALL_TABLES_FILE);
             // A failed ASSERT leaves only this lambda; the test body would go on with whatever
             // the load left behind.
             ASSERT_TRUE(info.LoadFromBuffer(file.data(), file.size(), CVTSInfo::LOAD_ALL));
             // A start sector of 0 or 40 on a table that has entries must not matter either:
             // AutoComplete() goes by the entries and puts the two back at 7 and 1.
             info.GetMAT().SetVTS_C_ADT_SA(0);
             info.GetMAT().SetVTS_PTT_SRPT_SA(40);
         },
         {1, 2, 3, 4, 5, 6, 7, 8},
         8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CVTSInfo info;
        c.setup(info);
        // Set after the setup, because a setup that loads a file replaces the whole management
        // table and would overwrite these values.
        info.GetMAT().SetVTS_EA(500);
        info.GetMAT().SetVTSM_VOBS_SA(20);
        info.GetMAT().SetVTSTT_VOBS_SA(30);
        info.AutoComplete();
        EXPECT_EQ(StartSectors(info), c.sectors);
        const tag_VTSI_MAT_HEADER& h = info.GetMAT().GetHeader();
        EXPECT_EQ(h.VTSI_EA, c.vtsiEA);
        EXPECT_EQ(h.VTSI_MAT_EA, 2047u);
        EXPECT_EQ(h.VTS_EA, 500u) << "the host's fields are not touched";
        EXPECT_EQ(h.VTSM_VOBS_SA, 20u);
        EXPECT_EQ(h.VTSTT_VOBS_SA, 30u);
        // VTSI_EA counts from 0, so a value of 4 means 5 sectors, or 10240 bytes.
        EXPECT_EQ(info.GetDataSize(), (c.vtsiEA + 1) * 2048);

        const Bytes saved = Saved(info);
        ASSERT_EQ(saved.size(), info.GetDataSize());
        // VTSI_MAT_EA as written to the file: 2047 is 0x7FF, stored big-endian.
        EXPECT_EQ(Bytes(saved.begin() + 0x80, saved.begin() + 0x84), (Bytes{0x00, 0x00, 0x07, 0xFF}));
        EXPECT_EQ(LoadBE32(&saved[0x1C]), c.vtsiEA);

        CVTSInfo reread;
        ASSERT_TRUE(reread.LoadFromBuffer(saved.data(), saved.size(), CVTSInfo::LOAD_ALL));
        EXPECT_EQ(Present(reread), Present(info));
        // Completing a set that is already laid out must change nothing, so the result has to
        // equal the saved file byte for byte.
        reread.AutoComplete();
        EXPECT_EQ(WrittenIntoAllocData(reread), saved);
    }
}

// ---------------------------------------------------------------------------------------------
// Loading

TEST_F(VTSInfoTest, TheMaskSelectsTheTablesThatAreRead)
{
    const Bytes file = Fixture(ALL_TABLES_FILE);
    // The extra pass with bit -1 uses mask 0, which reads the management table and none of the
    // eight others.
    for (int bit = -1; bit < 8; ++bit) {
        const unsigned char mask = bit < 0 ? 0 : SLOTS[bit].bit;
        SCOPED_TRACE(testing::Message() << "mask " << int(mask));
        DebugCapture debug;
        CVTSInfo info;
        ASSERT_TRUE(info.LoadFromFile(FixturePath(ALL_TABLES_FILE).c_str(), mask));
        Presence expected(8, false);
        if (bit >= 0)
            expected[std::size_t(bit)] = true;
        EXPECT_EQ(Present(info), expected);
        // A table left out by the mask keeps its start sector in the header. The number alone
        // therefore does not tell whether a table is held; it is AutoComplete() that sets it to 0.
        EXPECT_EQ(StartSectors(info), (std::vector<std::uint32_t>{1, 2, 3, 4, 5, 6, 7, 8}))
            << "the management table is always read";
        EXPECT_TRUE(debug.Get().empty());
    }

    CVTSInfo info;
    ASSERT_TRUE(info.LoadFromFile(FixturePath(ALL_TABLES_FILE).c_str(), CVTSInfo::LOAD_PTT_SRPT));
    // With only the chapters loaded, the layout shrinks to the management table and one sector.
    // The save therefore drops the other seven tables for good.
    info.AutoComplete();
    const Bytes saved = Saved(info);
    ASSERT_EQ(saved.size(), 4096u) << "the tables that were not read leave the file";
    EXPECT_EQ(StartSectors(info), (std::vector<std::uint32_t>{1, 0, 0, 0, 0, 0, 0, 0}));
    // Only sector 1 is compared with the original; sector 0 differs because its start sectors and
    // VTSI_EA were rewritten.
    EXPECT_EQ(Bytes(saved.begin() + 2048, saved.end()), Bytes(file.begin() + 2048, file.begin() + 4096));
}

TEST_F(VTSInfoTest, AStartSectorOf0IsNoTableAndLoadingAgainForgetsTheLastFile)
{
    Bytes file = Fixture("simple/VIDEO_TS/VTS_01_0.IFO");
    // The time map's bytes stay in the image. Only the pointer to them goes, and that alone has to
    // make the table absent.
    PutBE32(file, 0xD4, 0); // VTS_TMAPT_SA
    DebugCapture debug;
    CVTSInfo info;
    // Loading the file with all eight tables first means that anything not cleared by the second
    // load shows up as a time map or menu table that should not be there.
    ASSERT_TRUE(info.LoadFromFile(FixturePath(ALL_TABLES_FILE).c_str(), CVTSInfo::LOAD_ALL));
    EXPECT_EQ(Present(info), Presence(8, true));
    ASSERT_TRUE(info.LoadFromBuffer(file.data(), file.size(), CVTSInfo::LOAD_ALL));
    EXPECT_EQ(Present(info), (Presence{true, true, false, false, false, false, true, true}));
    // A start sector of 0 is a normal way to say that there is no table, so it is not reported.
    EXPECT_TRUE(debug.Get().empty());
}

// Each malformed file is refused with the message of the table that does not fit; the tables read
// before it keep what they read, the others are empty. Every image is a heap block of exactly its
// size, so the sanitizer build shows that nothing outside it is read.
TEST_F(VTSInfoTest, MalformedFilesAreRefusedWithTheirTablesMessage)
{
    struct Case {
        std::string name;
        std::function<void(Bytes&)> damage;
        int failing; // index of the refused table, -1 for the management table
    };
    const std::size_t S = 2048;
    // Table t starts at sector t + 1, so t + 1 times S plus a field's place in the table is the
    // byte to damage. In PTT_SRPT, for example, S + 12 is the offset of the second of two units:
    // 0x100 lies past the table, and 0x0C = 12 lies before the first possible unit at 16. The VOBU
    // maps have no count in front, so their end address is at byte 0.
    std::vector<Case> cases = {
        {"empty file", [](Bytes& b) { b.clear(); }, -1},
        {"shorter than the management table", [](Bytes& b) { b.resize(2047); }, -1},
        {"cut inside the time map table", [=](Bytes& b) { b.resize(4 * S + 20); }, 3},
        {"cut just before the title VOBU map", [=](Bytes& b) { b.resize(8 * S); }, 7},
        {"PTT_SRPT: more title units than the file holds", [=](Bytes& b) { PutBE16(b, 1 * S, 5000); }, 0},
        {"PTT_SRPT: end address past the file", [=](Bytes& b) { PutBE32(b, 1 * S + 4, 0x10000); }, 0},
        {"PTT_SRPT: title unit offset past the table", [=](Bytes& b) { PutBE32(b, 1 * S + 12, 0x100); }, 0},
        {"PTT_SRPT: title unit offsets going backwards", [=](Bytes& b) { PutBE32(b, 1 * S + 12, 0x0C); }, 0},
        {"VTS_PGCIT: more search pointers than the file holds", [=](Bytes& b) { PutBE16(b, 2 * S, 0xFFFF); }, 1},
        {"VTS_PGCIT: end address past the file", [=](Bytes& b) { PutBE32(b, 2 * S + 4, 0x100000); }, 1},
        {"VTS_PGCIT: program chain offset past the table", [=](Bytes& b) { PutBE32(b, 2 * S + 12, 0xFFFF); }, 1},
        {"VTSM_PGCI_UT: more language units than the file holds", [=](Bytes& b) { PutBE16(b, 3 * S, 0xFFFF); }, 2},
        {"VTSM_PGCI_UT: language unit offset past the table", [=](Bytes& b) { PutBE32(b, 3 * S + 12, 0xFFFF); }, 2},
        {"VTS_TMAPT: more time maps than the table holds", [=](Bytes& b) { PutBE16(b, 4 * S, 1000); }, 3},
        {"VTS_TMAPT: time map offset past the table", [=](Bytes& b) { PutBE32(b, 4 * S + 12, 0x200); }, 3},
        {"VTS_TMAPT: more map entries than the table holds", [=](Bytes& b) { PutBE16(b, 4 * S + 0x1C + 2, 0x1000); }, 3},
        {"VTSM_C_ADT: end address past the file", [=](Bytes& b) { PutBE32(b, 5 * S + 4, 0x10000); }, 4},
        {"VTSM_VOBU_ADMAP: end address past the file", [=](Bytes& b) { PutBE32(b, 6 * S, 0x10000); }, 5},
        {"VTS_C_ADT: end address inside its header", [=](Bytes& b) { PutBE32(b, 7 * S + 4, 6); }, 6},
        {"VTS_VOBU_ADMAP: end address past the file", [=](Bytes& b) { PutBE32(b, 8 * S, 0x7FFFFFFF); }, 7},
    };
    for (int t = 0; t < 8; ++t) {
        // Sector 9 is the first one past a 9-sector file. The large values test the multiplication
        // by 2048: 0x00200000 * 2048 is 2 to the power of 32, which in 32 bits wraps to 0 and
        // would land on the management table instead of past the end.
        for (std::uint32_t sector : {9u, 0x00200000u, 0xFFFFFFFFu}) {
            const std::size_t at = SLOTS[t].saAt;
            // The lambda captures by copy, which it must: it runs after these loops have ended,
            // when at and sector no longer exist.
            cases.push_back({"start sector " + std::to_string(sector) + " of table " + std::to_string(t) + " past the end",
                             [=](Bytes& b) { PutBE32(b, at, sector); }, t});
        }
    }
    const Bytes original = Fixture(ALL_TABLES_FILE);
    // The byte positions above hold only for this layout of 9 sectors, so a changed fixture has to
    // stop the test here.
    ASSERT_EQ(original.size(), 9 * S);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes image = original;
        c.damage(image);
        // A vector that was cut or cleared keeps its old capacity, and a read past its new end
        // would still fall inside the same heap block and might go unnoticed.
        image.shrink_to_fit();
        DebugCapture debug;
        CVTSInfo info;
        EXPECT_FALSE(info.LoadFromBuffer(image.data(), image.size(), CVTSInfo::LOAD_ALL));
        // LoadFromBuffer() reports its failures under the name of LoadFromFile() too, so both ways
        // of loading share these messages.
        const std::string message =
            c.failing < 0 ? "Exception raised: Parse MAT in CVTSInfo::LoadFromFile." : SLOTS[c.failing].message;
        EXPECT_EQ(debug.Get(), DebugCapture::Report(message));
        Presence expected(8, false);
        // Loading stops at the first table that fails, so failing = 3 leaves tables 0 to 2
        // present. For -1 the loop does not run and nothing is expected.
        for (int t = 0; t < c.failing; ++t)
            expected[std::size_t(t)] = true;
        EXPECT_EQ(Present(info), expected);
    }

    // The same through a file on disk.
    Bytes truncated = original;
    // 8212 bytes: sectors 0 to 3 are whole and the time map in sector 4 has only 20 bytes left, so
    // table 3 is the one refused.
    truncated.resize(4 * S + 20);
    WriteFileBytes(Path("VTS_01_0.IFO"), truncated);
    DebugCapture debug;
    CVTSInfo info;
    EXPECT_FALSE(info.LoadFromFile(Path("VTS_01_0.IFO").c_str(), CVTSInfo::LOAD_ALL));
    EXPECT_EQ(debug.Get(), DebugCapture::Report(SLOTS[3].message));
}

TEST_F(VTSInfoTest, AMissingFileReportsCreateFileAndLeavesTheObjectEmpty)
{
    CVTSInfo info;
    // The object is filled first to show that a failed open also discards the old contents. The
    // zero image at the end covers the management table, which Present() does not look at.
    ASSERT_TRUE(info.LoadFromFile(FixturePath(ALL_TABLES_FILE).c_str(), CVTSInfo::LOAD_ALL));
    DebugCapture debug;
    EXPECT_FALSE(info.LoadFromFile(Path("VTS_09_0.IFO").c_str(), CVTSInfo::LOAD_ALL));
    EXPECT_EQ(debug.Get(), DebugCapture::Report("Exception raised: CreateFile() in CVTSInfo::LoadFromFile."));
    EXPECT_EQ(Present(info), Presence(8, false));
    EXPECT_EQ(WrittenIntoAllocData(info), Bytes(2048, 0));
}

// ---------------------------------------------------------------------------------------------
// Saving

TEST_F(VTSInfoTest, AFailedSaveKeepsThePreviousFileByteForByte)
{
    struct Case {
        const char* name;
        std::function<void(CVTSInfo&)> prepare; // after loading the "simple" title set
        bool fullDisk;
        const char* message;
    };
    // A table that does not fit its place is reported with the same message as a failed write, so
    // callers cannot tell the two apart from the text.
    const Case cases[] = {
        {"the disk fills up", [](CVTSInfo& info) { info.AutoComplete(); }, true,
         "Exception raised: WriteFile() in CVTSInfo::SaveToFile."},
        {"a start sector past the layout (AutoComplete() skipped)",
         [](CVTSInfo& info) { info.GetMAT().SetVTS_VOBU_ADMAP_SA(50); }, false,
         "Exception raised: WriteFile() in CVTSInfo::SaveToFile."},
        {"a table that grew into the next sectors (AutoComplete() skipped)",
         [](CVTSInfo& info) {
             // 200 more cells of 12 bytes make the table larger than one sector.
             for (int i = 0; i < 200; ++i)
                 info.GetCellAddrTable().AddNode();
             // This completes only the cell table, so its size grows while the start sectors of
             // the title set stay as loaded. The table now runs into the sector of the VOBU map
             // behind it.
             info.GetCellAddrTable().AutoComplete();
         },
         false, "Exception raised: WriteFile() in CVTSInfo::SaveToFile."},
        {"a new table with start sector 0 (AutoComplete() skipped)",
         [](CVTSInfo& info) { info.GetMenuCellAddrTable().AddNode(); }, false,
         "Exception raised: WriteFile() in CVTSInfo::SaveToFile."},
    };
    // A pattern that differs from a real title set, so even a partly overwritten target is
    // noticed.
    const Bytes previous = Bytes(4096, 0x5C);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string target = Path("VTS_01_0.IFO");
        WriteFileBytes(target, previous);
        CVTSInfo info;
        ASSERT_TRUE(info.LoadFromFile(FixturePath("simple/VIDEO_TS/VTS_01_0.IFO").c_str(), CVTSInfo::LOAD_ALL));
        c.prepare(info);
        FaultyDisk disk = FaultyDisk::FullAfter(100);
        // Installed only after the fixture is loaded and the old target written, so that the save
        // alone meets the faulty disk.
        if (c.fullDisk)
            SetSystemCallsForTesting(&disk);
        DebugCapture debug;
        EXPECT_FALSE(info.SaveToFile(target.c_str()));
        // The real calls have to be back before the target is read, and before disk goes out of
        // scope at the end of this pass.
        SetSystemCallsForTesting(nullptr);
        EXPECT_EQ(debug.Get(), DebugCapture::Report(c.message));
        EXPECT_EQ(ReadFileBytes(target), previous);
        // One entry in the folder is the target itself; a second would be a partly written file
        // left by the failed save.
        EXPECT_EQ(std::distance(fs::directory_iterator(m_Dir), fs::directory_iterator()), 1) << "no file left beside it";
    }

    // Here the file cannot even be created, which gives the CreateFile() message instead of the
    // WriteFile() one.
    DebugCapture debug;
    CVTSInfo info;
    EXPECT_FALSE(info.SaveToFile(Path("no-such-folder/VTS_01_0.IFO").c_str()));
    EXPECT_EQ(debug.Get(), DebugCapture::Report("Exception raised: CreateFile() in CVTSInfo::SaveToFile."));
}

// With stale start sectors, GetData writes the tables that fit and leaves out the one that does
// not, inside the buffer of GetDataSize() bytes (a heap block of exactly that size).
TEST_F(VTSInfoTest, GetDataWithStaleStartSectorsWritesOnlyInsideTheBuffer)
{
    const Bytes file = Fixture("simple/VIDEO_TS/VTS_01_0.IFO");
    CVTSInfo info;
    ASSERT_TRUE(info.LoadFromBuffer(file.data(), file.size(), CVTSInfo::LOAD_ALL));
    // The cell table was at sector 4. Sector 6 begins exactly at the end of the buffer, so not one
    // byte of it would fit.
    info.GetMAT().SetVTS_C_ADT_SA(6); // one sector past the end of the 6-sector layout
    const Bytes out = WrittenIntoAllocData(info);
    ASSERT_EQ(out.size(), file.size());
    EXPECT_EQ(Bytes(out.begin() + 2048, out.begin() + 4 * 2048), Bytes(file.begin() + 2048, file.begin() + 4 * 2048));
    EXPECT_EQ(Bytes(out.begin() + 4 * 2048, out.begin() + 5 * 2048), Bytes(2048, 0)) << "the C_ADT is left out";
    // The VOBU map behind the missing table is still written, so one table that does not fit does
    // not stop the others.
    EXPECT_EQ(Bytes(out.begin() + 5 * 2048, out.end()), Bytes(file.begin() + 5 * 2048, file.end()));
    // The management table is written as it stands, stale start sector included; GetData does not
    // correct it.
    EXPECT_EQ(LoadBE32(&out[0xE0]), 6u);
}

// ---------------------------------------------------------------------------------------------
// Copies, Clear and buffers

TEST_F(VTSInfoTest, CopiesAreDeepAndClearEmptiesEveryTable)
{
    const Bytes file = Fixture(ALL_TABLES_FILE);
    CVTSInfo a;
    ASSERT_TRUE(a.LoadFromBuffer(file.data(), file.size(), CVTSInfo::LOAD_ALL));
    // One copy is constructed and the other assigned, so both ways of copying are covered.
    CVTSInfo b(a);
    CVTSInfo c;
    c = a;
    // The edits reach several depths: a whole program chain, one chapter record inside a unit, a
    // map entry and a header field. A copy that shared any of these with its source would change
    // the bytes of a.
    b.GetPGCTable().DeletePGC(0);
    b.GetTitleSRPTable().GetNode(0)->GetNode(0)->PGN = 9;
    b.GetVOBUAddrMap().DeleteNode(0);
    b.GetMAT().SetVTS_EA(1);
    b.AutoComplete();
    c.Clear();
    EXPECT_EQ(Present(c), Presence(8, false));
    // A cleared title set still measures one sector, because the management table counts even when
    // no other table has entries.
    EXPECT_EQ(c.GetDataSize(), 2048u);
    EXPECT_EQ(WrittenIntoAllocData(c), Bytes(2048, 0));
    EXPECT_EQ(WrittenIntoAllocData(a), file) << "the source is unchanged by edits of its copies";
    EXPECT_NE(WrittenIntoAllocData(b), file);

    // AllocData() gives a zeroed buffer of GetDataSize() bytes and does not write the tables into
    // it. The buffer goes back through FreeData(), which also accepts null.
    unsigned char* data = a.AllocData();
    EXPECT_TRUE(std::all_of(data, data + a.GetDataSize(), [](unsigned char byte) { return byte == 0; }));
    a.FreeData(data);
    a.FreeData(nullptr);
}

} // namespace
