// Tests of a title set's table of parts of titles.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/byte_order.h"
#include "support/bytes.h"
#include "support/written.h"
#include "zerlin/vts.h"

namespace {

using namespace ZERLIN;

// A table whose unit u has records[u] chapters; chapter c of unit u points at PGC u + 1, program c + 1.
void Fill(CVTSTitleSRPTable& table, const std::vector<int>& records)
{
    // AddNode() appends, so filling a table that already holds units puts the new ones behind
    // them, and their PGCN values start again at 1.
    for (std::size_t u = 0; u < records.size(); ++u) {
        CTitleUnit* unit = table.AddNode();
        for (int c = 0; c < records[u]; ++c) {
            tag_PTT_SRP* ptt = unit->AddNode();
            ptt->PGCN = static_cast<std::uint16_t>(u + 1);
            // The cast wraps at 256: the last of 510 chapters has number 510 and is stored as 254.
            ptt->PGN = static_cast<unsigned char>(c + 1);
        }
    }
}

std::vector<int> RecordCounts(CVTSTitleSRPTable& table)
{
    std::vector<int> counts;
    for (int u = 0; u < table.GetCount(); ++u)
        counts.push_back(table.GetNode(u)->GetCount());
    return counts;
}

// The expected numbers follow from the layout: 8 header bytes, 4 offset bytes for each unit, then
// 4 bytes for each record, with offsets counted from the start of the table. For {3, 1} the first
// unit starts at 8 + 2 * 4 = 16, the second at 16 + 3 * 4 = 28, and the last byte used is 31.
// Sizes round up to 2048-byte sectors: 508 records end at byte 2043 and take one sector, 510 end
// at byte 2051 and take two.
TEST(VTSTitleSRPTable, CompletesOffsetsAndEndAddressFromTheUnits)
{
    struct Case {
        std::vector<int> records;
        std::vector<std::uint32_t> offsets;
        std::uint32_t ea;
        std::uint32_t size;
    };
    const Case cases[] = {
        {{}, {}, 7, 0},
        {{3, 1}, {16, 28}, 31, 2048},
        {{0, 2, 0}, {20, 20, 28}, 27, 2048}, // an empty unit shares the offset of the next
        {{508}, {12}, 2043, 2048},
        {{510}, {12}, 2051, 4096},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.records));
        CVTSTitleSRPTable table;
        Fill(table, c.records);
        table.AutoComplete();
        EXPECT_EQ(table.GetDataSize(), c.size);
        // A table of size 0 gives no image bytes that the checks below could index.
        if (c.size == 0)
            continue;
        const Bytes image = Written(table);
        EXPECT_EQ(LoadBE16(&image[0]), c.records.size());
        EXPECT_EQ(LoadBE32(&image[4]), c.ea);
        for (std::size_t u = 0; u < c.records.size(); ++u) {
            SCOPED_TRACE(u);
            const std::uint32_t offset = LoadBE32(&image[8 + 4 * u]);
            EXPECT_EQ(offset, c.offsets[u]);
            if (c.records[u] > 0) {
                // For {3, 1} the last record of the first unit is at 16 + 4 * 2 = 24, with PGCN in
                // bytes 24 and 25 and PGN in byte 27. An empty unit must be skipped, since a count
                // of 0 minus 1 would become a huge unsigned number.
                const std::size_t last = offset + 4 * std::size_t(c.records[u] - 1);
                EXPECT_EQ(LoadBE16(&image[last]), u + 1);
                EXPECT_EQ(image[last + 3], c.records[u] % 256);
            }
        }
        // The rest of the last sector must be zero. ASSERT stops at the first wrong byte instead
        // of reporting up to a whole sector of them.
        for (std::size_t i = c.ea + 1; i < image.size(); ++i)
            ASSERT_EQ(image[i], 0) << "byte " << i;

        // No AutoComplete() here: parsing alone must restore the stored size, end address and
        // offsets that writing uses.
        CVTSTitleSRPTable read;
        ASSERT_TRUE(read.Parse(image.data(), image.size()));
        EXPECT_EQ(RecordCounts(read), c.records);
        EXPECT_EQ(Written(read), image);
    }
}

// A unit ends where the next one starts, and the last one at the end address plus 1. With offsets
// {16, 20} and end address 31 the units are 4 and 12 bytes long, so they hold 1 and 3 records.
// With {16, 22} the first has 6 bytes, and its 2 spare bytes are dropped.
TEST(VTSTitleSRPTable, ParseSplitsTheUnitsAtTheirOffsets)
{
    struct Case {
        const char* name;
        std::vector<std::uint32_t> offsets;
        std::uint32_t ea;
        std::vector<int> records;
    };
    const Case cases[] = {
        {"no unit", {}, 7, {}},
        {"last unit runs to the end address", {16, 20}, 31, {1, 3}},
        {"a unit of 6 bytes holds one whole record", {16, 22}, 25, {1, 1}},
        {"equal offsets give an empty unit", {16, 16}, 23, {0, 2}},
        {"last unit empty at the end of the table", {12}, 11, {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The image ends right at the end address, without sector padding; the records stay zero
        // because only their counts are checked.
        Bytes image(c.ea + 1, 0);
        PutBE16(image, 0, static_cast<std::uint16_t>(c.offsets.size()));
        PutBE32(image, 4, c.ea);
        for (std::size_t i = 0; i < c.offsets.size(); ++i)
            PutBE32(image, 8 + 4 * i, c.offsets[i]);
        CVTSTitleSRPTable table;
        ASSERT_TRUE(table.Parse(image.data(), image.size()));
        EXPECT_EQ(RecordCounts(table), c.records);
    }
}

// A table parsed again parses into the title units it holds: afterwards it holds exactly the new
// table, whatever it held before.
TEST(VTSTitleSRPTable, ParsingAgainGivesOnlyTheNewTable)
{
    // Pairing each shape with each, itself included, covers tables that shrink, grow or keep their
    // size, both in units and in records per unit.
    const std::vector<int> shapes[] = {{3, 1, 4}, {2}, {5, 5}, {1, 2, 3, 4}};
    for (const std::vector<int>& before : shapes)
        for (const std::vector<int>& after : shapes) {
            SCOPED_TRACE(testing::Message() << before.size() << " units, then " << after.size());
            CVTSTitleSRPTable first;
            CVTSTitleSRPTable second;
            Fill(first, before);
            Fill(second, after);
            first.AutoComplete();
            second.AutoComplete();
            const Bytes firstBytes = Written(first);
            const Bytes secondBytes = Written(second);
            CVTSTitleSRPTable table;
            ASSERT_TRUE(table.Parse(firstBytes.data(), firstBytes.size()));
            ASSERT_TRUE(table.Parse(secondBytes.data(), secondBytes.size()));
            EXPECT_EQ(RecordCounts(table), after);
            // Comparing bytes also catches old chapter numbers or offsets that equal record counts
            // would hide.
            EXPECT_EQ(Written(table), secondBytes);
        }
}

TEST(VTSTitleSRPTable, RecordsKeepTheProgramNumberInByteThree)
{
    Bytes image(2048, 0);
    // One unit, reserved bytes AB CD, end address 0x13 = 19 and unit offset 0x0C = 12, so the unit
    // spans 8 bytes and holds two records: 00 05 00 03 and 01 02 EE 04.
    const Bytes head = {0x00, 0x01, 0xAB, 0xCD, 0x00, 0x00, 0x00, 0x13, 0x00, 0x00,
                        0x00, 0x0C, 0x00, 0x05, 0x00, 0x03, 0x01, 0x02, 0xEE, 0x04};
    std::copy(head.begin(), head.end(), image.begin());
    CVTSTitleSRPTable table;
    ASSERT_TRUE(table.Parse(image.data(), image.size()));
    ASSERT_EQ(table.GetCount(), 1);
    CTitleUnit& unit = *table.GetNode(0);
    ASSERT_EQ(unit.GetCount(), 2);
    EXPECT_EQ(unit[0]->PGCN, 5);
    EXPECT_EQ(unit[0]->PGN, 3);
    EXPECT_EQ(unit[1]->PGCN, 0x0102);
    EXPECT_EQ(unit[1]->RESERVED, 0xEE);
    EXPECT_EQ(unit[1]->PGN, 4);
    EXPECT_EQ(unit.GetDataSize(), 8u);
    EXPECT_EQ(Written(table), image) << "the reserved bytes are carried";
    EXPECT_EQ(Written(table), image) << "a second GetData writes the same bytes";
}

TEST(VTSTitleSRPTable, NodeOperationsAndCopies)
{
    CVTSTitleSRPTable a;
    Fill(a, {2, 1, 3});
    // Both arguments are indexes and the last one is included. Index 3 does not exist in a table
    // of three units, so the call deletes nothing at all.
    EXPECT_FALSE(a.DeleteNodes(1, 3));
    EXPECT_EQ(a.GetCount(), 3);
    // InsertNode() needs the index of an existing node to insert before; only AddNode() can extend
    // the end or start an empty list.
    EXPECT_EQ(a.InsertNode(3), nullptr);
    ASSERT_NE(a.InsertNode(0), nullptr);
    EXPECT_TRUE(a.GetNode(0)->IsEmpty()) << "a new unit has no records";

    CVTSTitleSRPTable b = a;
    // The empty unit inserted at 0 moved the filled ones up by one, so index 1 is the old first
    // unit. Changing it through the copy must not reach the records of the source.
    b.GetNode(1)->GetNode(0)->PGN = 99;
    EXPECT_TRUE(b.DeleteNodes(0, b.GetCount() - 1));
    EXPECT_TRUE(b.IsEmpty());
    EXPECT_EQ(RecordCounts(a), (std::vector<int>{0, 2, 1, 3}));
    EXPECT_EQ(a.GetNode(1)->GetNode(0)->PGN, 1);

    CTitleUnit unit;
    EXPECT_EQ(unit.InsertNode(0), nullptr);
    tag_PTT_SRP* first = unit.AddNode();
    EXPECT_EQ(first->PGCN, 0);
    EXPECT_EQ(first->PGN, 0);
    EXPECT_EQ(unit.GetNode(1), nullptr);
    EXPECT_FALSE(unit.DeleteNode(-1));
}

TEST(TitleUnit, ParseReadsCountRecordsOnlyWhenTheyFit)
{
    const Bytes bytes = {0x00, 0x05, 0x00, 0x03, 0x00, 0x06, 0x00, 0x01};
    struct Case {
        int count;
        std::size_t size;
        bool parsed;
        int records;
    };
    const Case cases[] = {{2, 8, true, 2},  {1, 8, true, 1},  {0, 0, true, 0},
                          {-1, 8, true, 0}, {3, 8, false, 0}, {2, 7, false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << " records in " << c.size << " bytes");
        CTitleUnit unit;
        // The record added beforehand shows that a parse replaces what the unit held, and that a
        // refused parse also leaves it empty.
        unit.AddNode();
        // The image holds only the bytes that the case announces. Two records need 8 bytes, so 7
        // are refused; a count of -1 is accepted and gives no records.
        Bytes image(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(c.size));
        EXPECT_EQ(unit.Parse(image.data(), image.size(), c.count), c.parsed);
        EXPECT_EQ(unit.GetCount(), c.records);
    }
}

// The header, offsets and size date from the last AutoComplete(): one unit at offset 12, end
// address 15, one sector. The first unit then grows to 701 records, or 2804 bytes, and byte 15,
// the PGN of its first record, stays 0 because the unit is left out whole.
TEST(VTSTitleSRPTable, GetDataWithoutAutoCompleteStaysInsideTheStoredSize)
{
    CVTSTitleSRPTable table;
    Fill(table, {1});
    table.AutoComplete();
    Fill(table, {600});           // a second unit with no offset yet
    for (int i = 0; i < 700; ++i) // and the first unit grows past the sector
        table.GetNode(0)->AddNode()->PGN = 7;
    const Bytes image = Written(table);
    ASSERT_EQ(image.size(), 2048u);
    EXPECT_EQ(LoadBE16(&image[0]), 1);
    EXPECT_EQ(LoadBE32(&image[4]), 15u);
    EXPECT_EQ(image[15], 0) << "the grown unit does not fit the stored size and is not written";
}

// Each malformed table is refused, leaves the table cleared and reads nothing outside the image (a
// heap block of exactly its size, checked by the sanitizer build).
TEST(VTSTitleSRPTable, MalformedTablesAreRefusedAndLeaveTheTableCleared)
{
    struct Case {
        const char* name;
        std::uint16_t units;
        std::uint32_t ea;
        std::vector<std::uint32_t> offsets;
        std::size_t size;
    };
    // The limits: the header needs 8 bytes, so the end address is at least 7. Three offsets end at
    // byte 19, past an end address of 15. An offset may equal the end address plus 1, which is an
    // empty unit, so 17 is the first one refused for an end address of 15.
    const Case cases[] = {
        {"truncated header", 0, 7, {}, 7},
        {"end address past the bytes read", 1, 2048, {12}, 2048},
        {"end address inside the header", 0, 6, {}, 2048},
        {"more offsets than the table holds", 3, 15, {12, 12}, 2048},
        {"offset past the end of the table", 1, 15, {17}, 2048},
        {"offsets going backwards", 2, 23, {20, 16}, 2048},
        {"next offset past the end of the table", 2, 23, {16, 28}, 2048},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes image(c.size, 0);
        PutBE16(image, 0, c.units);
        // The truncated header has 7 bytes, too few for the end address field in bytes 4 to 7.
        if (c.size >= 8)
            PutBE32(image, 4, c.ea);
        for (std::size_t i = 0; i < c.offsets.size(); ++i)
            PutBE32(image, 8 + 4 * i, c.offsets[i]);
        CVTSTitleSRPTable table;
        // The table starts out filled and completed, so it can only be empty afterwards if the
        // refused Parse() cleared it.
        Fill(table, {1, 2});
        table.AutoComplete();
        EXPECT_FALSE(table.Parse(image.data(), image.size()));
        EXPECT_TRUE(table.IsEmpty());
        EXPECT_EQ(table.GetDataSize(), 0u);
        // The new unit makes the table writable again, but without AutoComplete() the unit count
        // and end address still come from the stored header, which has to be all zero.
        table.AddNode();
        EXPECT_EQ(Written(table), Bytes(2048, 0)) << "header and offsets were cleared";
    }
}

} // namespace
