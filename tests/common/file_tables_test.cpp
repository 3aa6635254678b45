// The published description of each file kind's tables, held against what loads of real files do:
// each load-mask bit reads the table the description places, and each claimed size is exactly
// what that table's parse needs of the file.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/byte_order.h"
#include "support/bytes.h"
#include "support/debug_capture.h"
#include "zerlin/information_file.h"
#include "zerlin/vmg.h"
#include "zerlin/vrm.h"
#include "zerlin/vts.h"

namespace {

using namespace ZERLIN;

struct FixtureFile {
    const char* path;
    tag_INFO_FILE_KIND kind;
};

const FixtureFile FIXTURES[] = {
    {"simple/VIDEO_TS/VIDEO_TS.IFO", INFO_FILE_VMG},  {"simple/VIDEO_TS/VTS_01_0.IFO", INFO_FILE_VTS},
    {"menus/VIDEO_TS/VIDEO_TS.IFO", INFO_FILE_VMG},   {"menus/VIDEO_TS/VTS_01_0.IFO", INFO_FILE_VTS},
    {"twosets/VIDEO_TS/VIDEO_TS.IFO", INFO_FILE_VMG}, {"twosets/VIDEO_TS/VTS_01_0.IFO", INFO_FILE_VTS},
    {"twosets/VIDEO_TS/VTS_02_0.IFO", INFO_FILE_VTS},
};

// Loads size bytes at data as a file of kind with mask; the extents of what was loaded, and the
// failure record of the load.
bool Load(tag_INFO_FILE_KIND kind, const unsigned char* data, std::size_t size, unsigned char mask,
          std::vector<tag_TABLE_EXTENT>& extents, tag_LOAD_FAILURE& failure)
{
    DebugCapture quiet;
    bool loaded = false;
    if (kind == INFO_FILE_VMG) {
        CVMGInfo info;
        loaded = info.LoadFromBuffer(data, size, CVMGInfo::VMG_NONE, mask);
        extents = info.GetTableExtents(data, size);
        failure = info.GetLoadFailure();
    } else {
        CVTSInfo info;
        loaded = info.LoadFromBuffer(data, size, mask);
        extents = info.GetTableExtents(data, size);
        failure = info.GetLoadFailure();
    }
    return loaded;
}

const tag_TABLE_EXTENT* Find(const std::vector<tag_TABLE_EXTENT>& extents, const tag_FILE_TABLE& table)
{
    for (const tag_TABLE_EXTENT& extent : extents) {
        if (extent.TABLE == &table)
            return &extent;
    }
    return nullptr;
}

TEST(FileTables, EachMaskBitReadsTheTableItsDescriptionPlacesAndNoOther)
{
    for (const FixtureFile& fixture : FIXTURES) {
        SCOPED_TRACE(fixture.path);
        const Bytes bytes = ReadFileBytes(FixturePath(fixture.path));
        std::vector<tag_TABLE_EXTENT> all;
        tag_LOAD_FAILURE failure{};
        ASSERT_TRUE(Load(fixture.kind, bytes.data(), bytes.size(), 0xFF, all, failure));
        std::size_t count = 0;
        const tag_FILE_TABLE* tables = GetFileTables(fixture.kind, count);
        int tried = 0;
        for (std::size_t i = 1; i < count; ++i) {
            const tag_TABLE_EXTENT* whole = Find(all, tables[i]);
            if (tables[i].LOAD_BIT == 0 || whole == nullptr)
                continue;
            SCOPED_TRACE(tables[i].NAME);
            ++tried;
            EXPECT_NE(whole->BYTES, 0u);
            std::vector<tag_TABLE_EXTENT> one;
            ASSERT_TRUE(Load(fixture.kind, bytes.data(), bytes.size(), tables[i].LOAD_BIT, one, failure));
            ASSERT_EQ(one.size(), all.size());
            for (std::size_t e = 0; e < one.size(); ++e) {
                SCOPED_TRACE(one[e].TABLE->NAME);
                EXPECT_EQ(one[e].SECTOR, all[e].SECTOR);
                EXPECT_EQ(one[e].CLAIMED, all[e].CLAIMED);
                if (one[e].TABLE == &tables[i] || e == 0)
                    EXPECT_EQ(one[e].BYTES, all[e].BYTES);
                else
                    EXPECT_EQ(one[e].BYTES, 0u);
            }
        }
        EXPECT_GE(tried, 2); // TT_SRPT and VTS_ATRT of the simplest video manager
    }
}

// A file that ends where a table's claim ends loads that table; one byte less, and the load
// refuses it with the same claim, naming the table and its end-address field.
TEST(FileTables, EachClaimIsWhatItsTableNeedsOfTheFile)
{
    for (const FixtureFile& fixture : FIXTURES) {
        SCOPED_TRACE(fixture.path);
        const Bytes bytes = ReadFileBytes(FixturePath(fixture.path));
        std::vector<tag_TABLE_EXTENT> all;
        tag_LOAD_FAILURE failure{};
        ASSERT_TRUE(Load(fixture.kind, bytes.data(), bytes.size(), 0xFF, all, failure));
        ASSERT_FALSE(all.empty());
        EXPECT_EQ(all[0].SECTOR, 0u);
        for (const tag_TABLE_EXTENT& extent : all) {
            const tag_FILE_TABLE& table = *extent.TABLE;
            SCOPED_TRACE(table.NAME);
            const std::size_t start = std::size_t(extent.SECTOR) * DVD_SECTOR_SIZE;
            EXPECT_EQ(extent.HELD, std::min<std::uint64_t>(bytes.size() - start, extent.CLAIMED != 0 ? extent.CLAIMED : 2048));
            if (table.LOAD_BIT == 0)
                continue;
            // dvdauthor lays each table out on whole sectors, as the library does.
            EXPECT_EQ(extent.BYTES, (extent.CLAIMED + DVD_SECTOR_SIZE - 1) / DVD_SECTOR_SIZE * DVD_SECTOR_SIZE);
            const std::size_t end = start + static_cast<std::size_t>(extent.CLAIMED);
            ASSERT_LE(end, bytes.size());
            std::vector<tag_TABLE_EXTENT> cut;
            EXPECT_TRUE(Load(fixture.kind, bytes.data(), end, table.LOAD_BIT, cut, failure)) << failure.TABLE;
            ASSERT_FALSE(Load(fixture.kind, bytes.data(), end - 1, table.LOAD_BIT, cut, failure));
            EXPECT_EQ(failure.CAUSE, tag_LOAD_FAILURE::CAUSE_TRUNCATED);
            EXPECT_STREQ(failure.TABLE, table.NAME);
            EXPECT_STREQ(failure.FIELD, table.SIZE_FIELD);
            EXPECT_EQ(failure.SECTOR, extent.SECTOR);
            EXPECT_EQ(failure.CLAIMED, extent.CLAIMED);
            EXPECT_EQ(failure.HELD, extent.CLAIMED - 1);
        }
    }
}

// A start sector the description reads is the one the file's own layout puts the table at:
// AutoComplete() of a fixture gives every table the sector it had.
TEST(FileTables, StartSectorsAreThoseAutoCompleteLaysOut)
{
    for (const FixtureFile& fixture : FIXTURES) {
        SCOPED_TRACE(fixture.path);
        const Bytes bytes = ReadFileBytes(FixturePath(fixture.path));
        std::size_t count = 0;
        const tag_FILE_TABLE* tables = GetFileTables(fixture.kind, count);
        CVMGInfo vmg;
        CVTSInfo vts;
        const bool loaded = fixture.kind == INFO_FILE_VMG
                                ? vmg.LoadFromBuffer(bytes.data(), bytes.size(), CVMGInfo::VMG_NONE, 0xFF)
                                : vts.LoadFromBuffer(bytes.data(), bytes.size(), CVTSInfo::LOAD_ALL);
        ASSERT_TRUE(loaded);
        auto sector = [&](std::size_t i) {
            return fixture.kind == INFO_FILE_VMG ? vmg.GetStartSector(i) : vts.GetStartSector(i);
        };
        std::vector<std::uint32_t> before;
        for (std::size_t i = 0; i < count; ++i) {
            SCOPED_TRACE(tables[i].NAME);
            before.push_back(sector(i));
            // The field the description names holds the sector in the file's bytes too.
            if (tables[i].SECTOR_FIELD != nullptr) {
                EXPECT_EQ(LoadBE32(bytes.data() + tables[i].SECTOR_OFFSET), before.back());
            }
        }
        EXPECT_EQ(sector(count), 0u);
        fixture.kind == INFO_FILE_VMG ? vmg.AutoComplete() : vts.AutoComplete();
        for (std::size_t i = 0; i < count; ++i) {
            SCOPED_TRACE(tables[i].NAME);
            EXPECT_EQ(sector(i), before[i]);
        }
    }
}

TEST(FileTables, TheDVDPlusVRStructuresStandAtTheirFixedPlaces)
{
    CVRMInfo built;
    built.AutoComplete();
    Bytes bytes(built.GetDataSize(), 0);
    built.GetData(bytes.data());
    CVRMInfo info;
    ASSERT_TRUE(info.LoadFromBuffer(bytes.data(), bytes.size(), 0x03));
    struct Case {
        std::size_t size;
        std::vector<std::uint64_t> held; // of the management table, the chapter and the recording table
    };
    const Case cases[] = {
        {32768, {2048, 4096, 25088}},
        {10000, {2048, 4096, 10000 - 6144}},
        {4000, {2048, 4000 - 2048, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        const std::vector<tag_TABLE_EXTENT> extents = info.GetTableExtents(bytes.data(), c.size);
        ASSERT_EQ(extents.size(), 3u);
        const std::uint32_t sectors[] = {0, 1, 3};
        const std::uint64_t claims[] = {2048, 4096, 25088};
        for (std::size_t i = 0; i < 3; ++i) {
            SCOPED_TRACE(extents[i].TABLE->NAME);
            EXPECT_EQ(extents[i].SECTOR, sectors[i]);
            EXPECT_EQ(extents[i].CLAIMED, claims[i]);
            EXPECT_EQ(extents[i].HELD, c.held[i]);
            EXPECT_EQ(extents[i].BYTES, claims[i]);
        }
    }
}

} // namespace
