// Tests of a chain's program map and cell table.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "support/bytes.h"
#include "zerlin/pgc.h"

namespace {

using namespace ZERLIN;

TEST(ProgramMap, SizeIsRoundedUpToEvenButOnlyTheEntriesAreWritten)
{
    struct Case {
        int count;
        std::uint32_t size;
    };
    // Three entries take a size of 4 but write three bytes, so the pad byte keeps what the buffer
    // held, here 0xEE.
    const Case cases[] = {{0, 0}, {1, 2}, {3, 4}, {4, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        CPGCProgramMap map;
        for (int i = 0; i < c.count; ++i)
            *map.AddNode() = static_cast<unsigned char>(0x10 + i);
        EXPECT_EQ(map.GetDataSize(), c.size);
        Bytes out(8, 0xEE);
        map.GetData(out.data());
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(out[i], i < c.count ? 0x10 + i : 0xEE) << "byte " << i;
    }
}

TEST(ProgramMap, ParseReadsTheCountedEntriesAndRefusesCountsPastTheBytes)
{
    struct Case {
        std::size_t available;
        int count;
        bool ok;
        int entries;
    };
    // A count of zero or below is accepted and gives an empty map; a count above the bytes is
    // refused, as 4 entries in 3 bytes.
    const Case cases[] = {
        {3, 3, true, 3},  {4, 3, true, 3}, // the pad byte need not be there
        {3, 4, false, 0}, {0, 1, false, 0}, {4, 0, true, 0}, {4, -1, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.available << " bytes, count " << c.count);
        std::vector<unsigned char> bytes(c.available);
        for (std::size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<unsigned char>(i + 1);
        CPGCProgramMap map;
        // An entry put in beforehand shows that parsing replaces the contents, also when it is
        // refused or the count is 0.
        map.AddNode();
        EXPECT_EQ(map.Parse(bytes.data(), bytes.size(), c.count), c.ok);
        ASSERT_EQ(map.GetCount(), c.entries);
        for (int i = 0; i < c.entries; ++i)
            EXPECT_EQ(*map[i], i + 1);
    }
}

// Two cells as they lie on disc: both 24-byte playback records, then both 4-byte position records.
Bytes TwoCells()
{
    // 56 is two playback records of 24 bytes plus two position records of 4, so the position
    // records start at byte 48.
    Bytes b(56, 0);
    const unsigned char category[2][4] = {{0x02, 0x00, 0x05, 0x01}, {0x5A, 0x0C, 0xFF, 0x02}};
    for (std::size_t i = 0; i < 2; ++i) {
        const std::size_t at = 24 * i;
        std::copy(category[i], category[i] + 4, b.begin() + static_cast<std::ptrdiff_t>(at));
        b[at + 6] = 0x01; // C_PBTM 0:00:01, frame 12 at 25 frames per second
        b[at + 7] = 0x52;
        // The second cell's addresses are 0x10 higher than the first's, as 0x01020314 after
        // 0x01020304, so mixing up cells or byte order shows.
        const std::uint32_t step = 0x10 * static_cast<std::uint32_t>(i);
        PutBE32(b, at + 8, 0x01020304 + step);
        PutBE32(b, at + 12, 0x05060708 + step);
        PutBE32(b, at + 16, 0x090A0B0C + step);
        PutBE32(b, at + 20, 0x0D0E0F10 + step);
        PutBE16(b, 48 + 4 * i, static_cast<std::uint16_t>(0x0102 + i)); // C_VOB_IDN
        b[48 + 4 * i + 2] = static_cast<unsigned char>(0xA0 + i);       // reserved
        b[48 + 4 * i + 3] = static_cast<unsigned char>(1 + i);          // C_CELL_IDN
    }
    return b;
}

TEST(CellTable, CellsArePlaybackRecordsThenPositionRecordsAndSurviveParseAndWrite)
{
    const Bytes disc = TwoCells();
    CPGCCellTable cells;
    ASSERT_TRUE(cells.Parse(disc.data(), disc.size(), 2));
    ASSERT_EQ(cells.GetCount(), 2);
    const tag_C_INFO* second = cells.GetNode(1);
    EXPECT_EQ(second->C_CAT[0], 0x5A);
    EXPECT_EQ(second->C_PBTM.SECOND, 0x01);
    EXPECT_EQ(second->C_PBTM.FRAME, 0x52);
    EXPECT_EQ(second->C_FVOBU_SA, 0x01020314u);
    EXPECT_EQ(second->C_FILVU_EA, 0x05060718u);
    EXPECT_EQ(second->C_LVOBU_SA, 0x090A0B1Cu);
    EXPECT_EQ(second->C_LVOBU_EA, 0x0D0E0F20u);
    EXPECT_EQ(second->C_VOB_IDN, 0x0103);
    EXPECT_EQ(second->RESERVED_01A, 0xA1);
    EXPECT_EQ(second->C_CELL_IDN, 2);

    EXPECT_EQ(cells.GetDataSize(), 56u);
    Bytes out(56, 0);
    cells.GetData(out.data());
    EXPECT_EQ(out, disc);
    Bytes again(56, 0);
    cells.GetData(again.data());
    EXPECT_EQ(again, disc) << "writing leaves the records in host order";
}

TEST(CellTable, ParseRefusesCellsPastTheBytes)
{
    struct Case {
        std::size_t available;
        int count;
        bool ok;
    };
    // A cell needs 24 + 4 bytes: 28 suffice for one, 56 for two, and three would need 84. With one
    // cell the position record is expected at byte 24.
    const Case cases[] = {
        {56, 2, true},  {55, 2, false}, // the last position record is one byte short
        {56, 3, false}, {28, 1, true},  {24, 1, false}, {0, 255, false}, {0, 0, true},
    };
    const Bytes disc = TwoCells();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.available << " bytes, count " << c.count);
        // A copy of exactly the available length, so that a read beyond it leaves the allocation.
        std::vector<unsigned char> bytes(disc.begin(), disc.begin() + static_cast<std::ptrdiff_t>(c.available));
        CPGCCellTable cells;
        cells.AddNode();
        EXPECT_EQ(cells.Parse(bytes.data(), bytes.size(), c.count), c.ok);
        EXPECT_EQ(cells.GetCount(), c.ok ? c.count : 0);
    }
}

TEST(CellTable, NewCellsAreZeroAndInsertNeverAppends)
{
    CPGCCellTable cells;
    // Inserting needs an existing cell to go before, so index 0 fails on an empty table, just as
    // GetCount() does below.
    EXPECT_EQ(cells.InsertNode(0), nullptr);
    EXPECT_EQ(cells.GetDataSize(), 0u);
    tag_C_INFO* cell = cells.AddNode();
    const tag_C_INFO zero = {};
    EXPECT_EQ(std::memcmp(cell, &zero, sizeof zero), 0);
    EXPECT_EQ(cells.InsertNode(cells.GetCount()), nullptr);
    EXPECT_EQ(cells.GetCount(), 1);
}

} // namespace
