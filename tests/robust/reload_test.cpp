// A file object loaded again parses its tables into the entries they hold, so that nested tables
// keep their memory. Whatever it held before, it then holds exactly what a new object holds after
// the same load: the new file after a load that succeeds; after one that fails, the tables parsed
// before the failure and nothing else.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/bytes.h"
#include "support/debug_capture.h"
#include "support/tables_of.h"
#include "support/written.h"
#include "zerlin/zerlin.h"

namespace {

using namespace ZERLIN;

struct File {
    std::string name;
    Bytes bytes;
};

Bytes Fixture(const char* relative) { return ReadFileBytes(FixturePath(relative)); }

Bytes Cut(Bytes bytes, std::size_t size)
{
    bytes.resize(size);
    return bytes;
}

// The fixtures, and damaged copies that fail in the management table or in a later table.
std::vector<File> TitleSets()
{
    const Bytes menus = Fixture("menus/VIDEO_TS/VTS_01_0.IFO");
    return {
        {"simple", Fixture("simple/VIDEO_TS/VTS_01_0.IFO")},
        {"menus", menus},
        {"twosets 1", Fixture("twosets/VIDEO_TS/VTS_01_0.IFO")},
        {"twosets 2", Fixture("twosets/VIDEO_TS/VTS_02_0.IFO")},
        {"menus without its last sector", Cut(menus, menus.size() - 2048)},
        {"menus cut inside the management table", Cut(menus, 100)},
    };
}

std::vector<File> VideoManagers()
{
    const Bytes menus = Fixture("menus/VIDEO_TS/VIDEO_TS.IFO");
    return {
        {"simple", Fixture("simple/VIDEO_TS/VIDEO_TS.IFO")},
        {"menus", menus},
        {"twosets", Fixture("twosets/VIDEO_TS/VIDEO_TS.IFO")},
        {"menus without its last sector", Cut(menus, menus.size() - 2048)},
        {"menus cut inside the management table", Cut(menus, 100)},
    };
}

TEST(Reload, ATitleSetLoadedAgainHoldsWhatANewOneHolds)
{
    const DebugCapture quiet;
    const std::vector<File> files = TitleSets();
    for (const File& before : files)
        for (const File& after : files) {
            SCOPED_TRACE(before.name + ", then " + after.name);
            CVTSInfo fresh;
            const bool expected = fresh.LoadFromBuffer(after.bytes.data(), after.bytes.size(), CVTSInfo::LOAD_ALL);
            CVTSInfo info;
            info.LoadFromBuffer(before.bytes.data(), before.bytes.size(), CVTSInfo::LOAD_ALL);
            EXPECT_EQ(info.LoadFromBuffer(after.bytes.data(), after.bytes.size(), CVTSInfo::LOAD_ALL), expected);
            EXPECT_EQ(TablesOf(info), TablesOf(fresh));
            if (expected) {
                EXPECT_EQ(WrittenIntoAllocData(info), after.bytes);
            }
        }
}

TEST(Reload, AVideoManagerLoadedAgainHoldsWhatANewOneHolds)
{
    const DebugCapture quiet;
    const std::vector<File> files = VideoManagers();
    const CVMGInfo::tag_VMG_TYPE types[] = {CVMGInfo::VMG_DVD_VIDEO, CVMGInfo::VMG_DVD_VR}; // DVD+VR: a failed kind check
    for (const File& before : files)
        for (const File& after : files)
            for (CVMGInfo::tag_VMG_TYPE type : types) {
                SCOPED_TRACE(before.name + ", then " + after.name + (type == CVMGInfo::VMG_DVD_VR ? " as DVD+VR" : ""));
                CVMGInfo fresh;
                const bool expected = fresh.LoadFromBuffer(after.bytes.data(), after.bytes.size(), type, 0xFF);
                CVMGInfo info;
                info.LoadFromBuffer(before.bytes.data(), before.bytes.size(), CVMGInfo::VMG_DVD_VIDEO, 0xFF);
                EXPECT_EQ(info.LoadFromBuffer(after.bytes.data(), after.bytes.size(), type, 0xFF), expected);
                EXPECT_EQ(TablesOf(info), TablesOf(fresh));
                if (expected) {
                    EXPECT_EQ(WrittenIntoAllocData(info), after.bytes);
                }
            }
}

// A mask without a table's bit leaves that table empty, also when the previous load filled it.
TEST(Reload, ATableLeftOutByTheMaskIsEmptyAfterAFullLoad)
{
    const Bytes menus = Fixture("menus/VIDEO_TS/VTS_01_0.IFO");
    CVTSInfo info;
    ASSERT_TRUE(info.LoadFromBuffer(menus.data(), menus.size(), CVTSInfo::LOAD_ALL));
    ASSERT_FALSE(info.GetMenuPGCIUnitTable().IsEmpty());
    ASSERT_FALSE(info.GetPGCTable().IsEmpty());
    ASSERT_TRUE(info.LoadFromBuffer(menus.data(), menus.size(), 0));
    EXPECT_TRUE(info.GetMenuPGCIUnitTable().IsEmpty());
    EXPECT_TRUE(info.GetPGCTable().IsEmpty());
    EXPECT_TRUE(info.GetVOBUAddrMap().IsEmpty());
}

} // namespace
