// Tests of the cell address table, the VOBU address map and the time maps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "common/byte_order.h"
#include "support/bytes.h"
#include "support/written.h"
#include "zerlin/maps.h"

namespace {

using namespace ZERLIN;

// An image of size bytes (zero-filled) with the given bytes at its start.
Bytes Image(std::size_t size, const Bytes& head)
{
    // The head must not be longer than size: the copy does not check, and would write past the end
    // of the vector.
    Bytes b(size, 0);
    std::copy(head.begin(), head.end(), b.begin());
    return b;
}

// ---------------------------------------------------------------------------------------------
// Cell address table

void FillCells(CCellAddrTable& table, int count)
{
    // Appends to what the table already holds, but numbering restarts at VOB 1 on each call. Cell
    // numbers run from 1 to 7 and start over. The ranges adjoin: entry 0 ends at base + 99 and
    // entry 1 starts at base + 100. The base has a nonzero top byte, so a sector written in the
    // wrong byte order does not compare equal.
    for (int i = 0; i < count; ++i) {
        tag_CPI* cell = table.AddNode();
        cell->VOB_IDN = static_cast<std::uint16_t>(i + 1);
        cell->C_IDN = static_cast<unsigned char>(i % 7 + 1);
        cell->C_SA = 0x01000000u + 100u * static_cast<std::uint32_t>(i);
        cell->C_EA = 0x01000000u + 100u * static_cast<std::uint32_t>(i) + 99u;
    }
}

TEST(CellAddrTable, CompletesItsEndAddressAndSizeFromTheEntryCount)
{
    struct Case {
        int count;
        std::uint32_t ea;
        std::uint32_t size;
    };
    // The end address is 8 header bytes plus 12 per entry, less 1, and the size is rounded up to
    // whole sectors of 2048. 170 entries give 8 + 2040 - 1 = 2047 and just fill one sector; entry
    // 171 moves the end to 2059 and takes a second. Without entries the size is 0, so nothing is
    // written and the 7 is not compared.
    const Case cases[] = {{0, 7, 0}, {1, 19, 2048}, {3, 43, 2048}, {170, 2047, 2048}, {171, 2059, 4096}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        CCellAddrTable table;
        // The count is set to 3 whatever the number of cells, so a value derived from the entries
        // would show in the cases of 1, 170 and 171.
        table.SetVOBCount(3);
        FillCells(table, c.count);
        table.AutoComplete();
        EXPECT_EQ(table.GetDataSize(), c.size);
        EXPECT_EQ(table.GetVOBCount(), 3) << "VOB_Ns is the host's";
        if (c.size == 0)
            continue;
        const Bytes image = Written(table);
        EXPECT_EQ(LoadBE32(&image[4]), c.ea);
        EXPECT_EQ(LoadBE16(&image[0]), 3);
        // The last entry is the one a wrong entry size or a short write would damage. For 170
        // entries it starts at 8 + 12 * 169 = 2036 and ends with the sector.
        const std::size_t last = 8 + 12 * std::size_t(c.count - 1);
        EXPECT_EQ(LoadBE16(&image[last]), c.count);
        EXPECT_EQ(LoadBE32(&image[last + 4]), 0x01000000u + 100u * std::uint32_t(c.count - 1));
        EXPECT_EQ(LoadBE32(&image[last + 8]), 0x01000000u + 100u * std::uint32_t(c.count - 1) + 99u);
        for (std::size_t i = c.ea + 1; i < image.size(); ++i)
            ASSERT_EQ(image[i], 0) << "nothing is written past the end address, byte " << i;

        CCellAddrTable read;
        ASSERT_TRUE(read.Parse(image.data(), image.size()));
        EXPECT_EQ(read.GetCount(), c.count);
        EXPECT_EQ(Written(read), image);
    }
}

TEST(CellAddrTable, ParseReadsTheWholeEntriesBelowTheEndAddress)
{
    struct Case {
        std::uint32_t ea;
        int count;
        std::uint32_t size;
    };
    // The number of entries is (end address + 1 - 8) / 12, rounded down. End address 18 leaves 11
    // bytes and no entry, 20 leaves 13 bytes and one. With 2048 the 170 entries would fit one
    // sector, yet the size is 4096: it follows the stored end address, which here claims 2049
    // bytes.
    const Case cases[] = {{7, 0, 0}, {18, 0, 0}, {19, 1, 2048}, {20, 1, 2048}, {43, 3, 2048}, {2048, 170, 4096}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ea);
        // The buffer ends exactly at the end address, the shortest input that Parse() must accept.
        // The fill byte is the same everywhere, so a sector number read from it is 5A5A5A5A in
        // either byte order.
        Bytes image(c.ea + 1, 0x5A);
        PutBE16(image, 0, 9);
        PutBE32(image, 4, c.ea);
        CCellAddrTable table;
        ASSERT_TRUE(table.Parse(image.data(), image.size()));
        EXPECT_EQ(table.GetCount(), c.count);
        EXPECT_EQ(table.GetDataSize(), c.size);
        EXPECT_EQ(table.GetVOBCount(), 9);
        if (c.count > 0) {
            EXPECT_EQ(table.GetNode(c.count - 1)->C_SA, 0x5A5A5A5Au);
        }
    }
}

TEST(CellAddrTable, EntryFieldsAreReadInHostOrderAndWrittenBackUnchanged)
{
    // The reserved bytes hold AB CD in the header and EE in the entry, so that a writer which
    // zeroes them is noticed.
    const Bytes image = Image(2048, {0x00, 0x02, 0xAB, 0xCD, 0x00, 0x00, 0x00, 0x13, // VOB_Ns 2, reserved, EA 19
                                     0x00, 0x01, 0x02, 0xEE, 0x00, 0x00, 0x00, 0x10, 0x00, 0x00, 0x00, 0x2F});
    CCellAddrTable table;
    ASSERT_TRUE(table.Parse(image.data(), image.size()));
    ASSERT_EQ(table.GetCount(), 1);
    const tag_CPI* cell = table.GetNode(0);
    EXPECT_EQ(cell->VOB_IDN, 1);
    EXPECT_EQ(cell->C_IDN, 2);
    EXPECT_EQ(cell->RESERVED, 0xEE);
    EXPECT_EQ(cell->C_SA, 16u);
    EXPECT_EQ(cell->C_EA, 47u);
    EXPECT_EQ(table.GetVOBCount(), 2);
    EXPECT_EQ(Written(table), image) << "reserved bytes are carried";
    // Entries are kept in host order and converted on the way out. If GetData converted them in
    // place, the first call would pass and this one would write them swapped.
    EXPECT_EQ(Written(table), image) << "a second GetData writes the same bytes";
}

// ---------------------------------------------------------------------------------------------
// VOBU address map

TEST(VOBUAddrMap, CompletesItsEndAddressAndSizeFromTheEntryCount)
{
    struct Case {
        int count;
        std::uint32_t ea;
        std::uint32_t size;
    };
    // The end address is 4 header bytes plus 4 per entry, less 1: 511 entries give 2047 and fill
    // the sector, and one more gives 2051 and a second sector. An empty map has size 0 and is not
    // written.
    const Case cases[] = {{0, 3, 0}, {3, 15, 2048}, {511, 2047, 2048}, {512, 2051, 4096}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        CVOBUAddrMap map;
        for (int i = 0; i < c.count; ++i)
            *map.AddNode() = 0x00100000u + std::uint32_t(i);
        map.AutoComplete();
        EXPECT_EQ(map.GetDataSize(), c.size);
        if (c.size == 0)
            continue;
        const Bytes image = Written(map);
        EXPECT_EQ(LoadBE32(&image[0]), c.ea);
        // The last entry takes the four bytes up to and including the end address, so it begins at
        // ea - 3: with 3 entries, at byte 12.
        EXPECT_EQ(LoadBE32(&image[c.ea - 3]), 0x00100000u + std::uint32_t(c.count - 1));
        CVOBUAddrMap read;
        ASSERT_TRUE(read.Parse(image.data(), image.size()));
        EXPECT_EQ(read.GetCount(), c.count);
        EXPECT_EQ(Written(read), image);
    }
}

TEST(VOBUAddrMap, EntriesAreBigEndianOnTheDiscAndNewOnesAreZero)
{
    CVOBUAddrMap map;
    // Inserting needs an existing entry to go in front of, so an empty map refuses it; the first
    // entry has to come from AddNode().
    EXPECT_EQ(map.InsertNode(0), nullptr);
    *map.AddNode() = 4096;
    *map.AddNode() = 7;
    // The new entry goes in front and moves the others up by one: 4096, which was entry 0, is
    // entry 1 afterwards.
    ASSERT_NE(map.InsertNode(0), nullptr);
    EXPECT_EQ(map.GetCount(), 3);
    EXPECT_EQ(*map.GetNode(0), 0u);
    EXPECT_EQ(*map[1], 4096u);
    map.AutoComplete();
    const Bytes image = Written(map);
    // Three entries end at 4 + 12 - 1 = 0F. The inserted zero comes first, then 4096 as 00 00 10
    // 00, then 7.
    EXPECT_EQ(Bytes(image.begin(), image.begin() + 16),
              (Bytes{0x00, 0x00, 0x00, 0x0F, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x00, 0x00, 0x00, 0x07}));

    // A map of just its header, with end address 3, is valid. Parsing it succeeds and replaces the
    // three entries held before.
    Bytes empty(4, 0);
    PutBE32(empty, 0, 3);
    ASSERT_TRUE(map.Parse(empty.data(), empty.size()));
    EXPECT_TRUE(map.IsEmpty());
    EXPECT_EQ(map.GetDataSize(), 0u);
}

// A title set of many hours has more than 65535 video object units: every one of them is read.
TEST(VOBUAddrMap, AMapOfMoreThan65535EntriesIsReadWhole)
{
    // A count cut to 16 bits would come out as 70000 - 65536 = 4464 entries.
    const std::uint32_t count = 70000;
    Bytes image(4 + 4 * count, 0);
    PutBE32(image, 0, 4 * count + 3);
    for (std::uint32_t i = 0; i < count; ++i)
        PutBE32(image, 4 + 4 * i, 3 * i);
    CVOBUAddrMap map;
    ASSERT_TRUE(map.Parse(image.data(), image.size()));
    ASSERT_EQ(map.GetCount(), int(count));
    // Index 65535 is the first that a map limited to 65535 entries could not hold.
    EXPECT_EQ(*map.GetNode(65535), 3u * 65535);
    EXPECT_EQ(*map.GetNode(int(count) - 1), 3u * (count - 1));
    map.AutoComplete();
    Bytes expected = image;
    // The image has 280004 bytes, while the written map is padded with zeros to whole sectors: 137
    // * 2048 = 280576 bytes.
    expected.resize(map.GetDataSize(), 0);
    EXPECT_EQ(Written(map), expected);
}

// A load takes the layout of a VOBU map with entries for proved (CLaysOutAsParsed): whatever its
// end address leaves after the last whole entry, and whatever follows the map in the buffer, the
// layout of a parsed map parses again into the same map and lays out as the same bytes.
TEST(VOBUAddrMap, EveryParsedMapLaysOutAsBytesThatParseIntoTheSameMap)
{
    struct Case {
        const char* name;
        std::uint32_t entries;
        std::uint32_t extra;  // bytes below the end address after the last whole entry
        std::size_t trailing; // bytes of the buffer past the end address
    };
    // The last case has an end address of 3 + 2400 + 2 = 2405, which takes the layout into a
    // second sector, and 3000 further bytes in the buffer that are not part of the map.
    const std::vector<Case> cases = {
        {"whole entries, nothing after them", 5, 0, 0},
        {"one byte past the last entry", 5, 1, 0},
        {"three bytes past the last entry", 5, 3, 7},
        {"a sector and more of entries, bytes after the map", 600, 2, 3000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes image(4 + 4 * c.entries + c.extra + c.trailing, 0);
        // Bytes next to each other differ, so an entry read one byte off gets another value. The
        // first four bytes stay zero here because the end address is stored there next.
        for (std::size_t i = 4; i < image.size(); ++i)
            image[i] = static_cast<unsigned char>(i * 7 + 1);
        PutBE32(image, 0, 3 + 4 * c.entries + c.extra);
        CVOBUAddrMap parsed;
        ASSERT_TRUE(parsed.Parse(image.data(), image.size()));
        const Bytes layout = Written(parsed);
        ASSERT_EQ(layout.size(), parsed.GetDataSize());
        CVOBUAddrMap again;
        ASSERT_TRUE(again.Parse(layout.data(), layout.size()));
        EXPECT_EQ(again.GetDataSize(), layout.size());
        // The comparison is between the first layout and the second, not with the original image:
        // bytes after the last whole entry need not survive, but whatever the first layout holds
        // must not change again.
        EXPECT_EQ(Written(again), layout);
        ASSERT_EQ(again.GetCount(), parsed.GetCount());
        for (int i = 0; i < parsed.GetCount(); ++i)
            EXPECT_EQ(*again.GetNode(i), *parsed.GetNode(i));
    }
}

// ---------------------------------------------------------------------------------------------
// Time maps

void AddEntries(CVTSTimeMap& map, int count, std::uint32_t first)
{
    // Values rise by 16 from first, and a first value with the top bit set marks its successors
    // too: from 80000010 come 80000020, 80000030 and so on.
    for (int i = 0; i < count; ++i)
        map.AddNode()->VALUE = first + std::uint32_t(i) * 0x10;
}

TEST(VTSTimeMapTable, CompletesOffsetsEndAddressAndMapHeaders)
{
    struct Case {
        const char* name;
        std::vector<int> entries; // entries of each map
        std::vector<std::uint32_t> offsets;
        std::uint32_t ea;
        std::uint32_t size;
    };
    // The table has 8 header bytes and a 4-byte offset per map; each map has 4 header bytes and 4
    // per entry. For maps of 3 and 0 entries the first starts at 8 + 2 * 4 = 16 and takes 16
    // bytes, the second starts at 32 and is a bare header, so the end address is 35. One map of
    // 508 entries ends at 12 + 4 + 2032 - 1 = 2047, and entry 509 crosses into the next sector.
    const Case cases[] = {
        {"no map", {}, {}, 7, 0},
        {"maps of 3 and 0 entries", {3, 0}, {16, 32}, 35, 2048},
        {"one map of 508 entries fills the sector", {508}, {12}, 2047, 2048},
        {"one map of 509 entries takes a second sector", {509}, {12}, 2051, 4096},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CVTSTimeMapTable table;
        for (int n : c.entries) {
            CVTSTimeMap* map = table.AddNode();
            // Maps without entries get a time unit too, otherwise its reset by AutoComplete()
            // could not be seen.
            map->SetTimeUnit(10);
            AddEntries(*map, n, 0x80000010u);
        }
        table.AutoComplete();
        EXPECT_EQ(table.GetDataSize(), c.size);
        if (c.size == 0)
            continue;
        const Bytes image = Written(table);
        EXPECT_EQ(LoadBE16(&image[0]), c.entries.size());
        EXPECT_EQ(LoadBE32(&image[4]), c.ea);
        for (std::size_t i = 0; i < c.offsets.size(); ++i) {
            SCOPED_TRACE(i);
            const std::uint32_t offset = LoadBE32(&image[8 + 4 * i]);
            EXPECT_EQ(offset, c.offsets[i]);
            // A map without entries has its time unit reset; one with entries keeps it.
            EXPECT_EQ(image[offset], c.entries[i] ? 10 : 0);
            // Within a map, byte 0 is the time unit, byte 1 is reserved, the entry count is at
            // byte 2 and the entries begin at byte 4.
            EXPECT_EQ(LoadBE16(&image[offset + 2]), c.entries[i]);
            if (c.entries[i]) {
                EXPECT_EQ(LoadBE32(&image[offset + 4]), 0x80000010u);
            }
        }
        for (std::size_t i = c.ea + 1; i < image.size(); ++i)
            ASSERT_EQ(image[i], 0) << "byte " << i;

        CVTSTimeMapTable read;
        ASSERT_TRUE(read.Parse(image.data(), image.size()));
        ASSERT_EQ(read.GetCount(), int(c.entries.size()));
        EXPECT_EQ(Written(read), image);
        // Completing a table that is already complete must change nothing, so a load followed by a
        // save keeps the bytes.
        read.AutoComplete();
        EXPECT_EQ(Written(read), image);
    }
}

// A table parsed again parses into the maps it holds: afterwards it holds exactly the new table,
// whatever it held before.
TEST(VTSTimeMapTable, ParsingAgainGivesOnlyTheNewTable)
{
    // All 16 ordered pairs are run, so the table grows, shrinks, stays the same and becomes empty,
    // and single maps gain or lose entries.
    const std::vector<int> shapes[] = {{3, 0, 7}, {5}, {}, {1, 2, 3, 4}};
    auto image = [](const std::vector<int>& entries) {
        CVTSTimeMapTable table;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            CVTSTimeMap* map = table.AddNode();
            // Time unit and entry values depend on the position of the map, so a map left over
            // from the earlier table or put in the wrong place does not match the expected bytes.
            map->SetTimeUnit(static_cast<unsigned char>(10 + i));
            AddEntries(*map, entries[i], 0x100u * static_cast<std::uint32_t>(i + 1));
        }
        table.AutoComplete();
        return Written(table);
    };
    for (const std::vector<int>& before : shapes)
        for (const std::vector<int>& after : shapes) {
            SCOPED_TRACE(testing::Message() << before.size() << " maps, then " << after.size());
            const Bytes first = image(before);
            const Bytes second = image(after);
            CVTSTimeMapTable table;
            if (!first.empty()) {
                ASSERT_TRUE(table.Parse(first.data(), first.size()));
            }
            // A table without maps has size 0 and so no image to parse; Clear() stands for that
            // step.
            if (second.empty()) {
                table.Clear();
            } else {
                ASSERT_TRUE(table.Parse(second.data(), second.size()));
            }
            ASSERT_EQ(table.GetCount(), static_cast<int>(after.size()));
            for (std::size_t i = 0; i < after.size(); ++i)
                EXPECT_EQ(table.GetNode(static_cast<int>(i))->GetCount(), after[i]) << "map " << i;
            // The counts above do not show stale time units or entry values; the written bytes do.
            EXPECT_EQ(Written(table), second);
        }
}

TEST(VTSTimeMap, EntriesAreOneNumberWithTheDiscontinuityInTheTopBit)
{
    // The header is time unit 0A, a reserved EE and a count of 2. The first entry, 80000010, is
    // the discontinuity bit plus sector 16.
    const Bytes bytes = {0x0A, 0xEE, 0x00, 0x02, 0x80, 0x00, 0x00, 0x10, 0x00, 0x00, 0x00, 0x20};
    CVTSTimeMap map;
    ASSERT_TRUE(map.Parse(bytes.data(), bytes.size()));
    ASSERT_EQ(map.GetCount(), 2);
    EXPECT_FALSE(map.IsEmpty());
    EXPECT_EQ(map.GetTimeUnit(), 0x0A);
    EXPECT_EQ(map.GetNode(0)->VALUE, 0x80000010u);
    EXPECT_EQ(map.GetNode(1)->VALUE, 0x20u);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    // The order of bit fields within a word depends on the platform, so the BITS view is compared
    // on little-endian builds alone; VALUE is tested on both.
    EXPECT_EQ(map.GetNode(0)->BITS.DISCON, 1u);
    EXPECT_EQ(map.GetNode(0)->BITS.VOBU_SA, 16u);
    EXPECT_EQ(map.GetNode(1)->BITS.DISCON, 0u);
#endif
    // A single map is 4 + 2 * 4 = 12 bytes and is not padded: rounding to sectors is done for the
    // whole table.
    ASSERT_EQ(map.GetDataSize(), 12u);
    EXPECT_EQ(Written(map), bytes) << "TMU and the reserved byte are carried";

    map.ClearTimeUnit();
    EXPECT_EQ(Written(map)[0], 0);
    EXPECT_EQ(map.GetTimeUnit(), 0);
    // The higher index goes first, because deleting entry 0 would move entry 1 down to index 0.
    map.DeleteNode(1);
    map.DeleteNode(0);
    // A nonzero unit is set again so that its reset by AutoComplete() shows in the bytes below.
    // The reserved EE outlasts the deletions and the reset.
    map.SetTimeUnit(4);
    EXPECT_EQ(map.GetDataSize(), 4u) << "a map without entries still has its header";
    map.AutoComplete();
    EXPECT_EQ(Written(map), (Bytes{0x00, 0xEE, 0x00, 0x00}));
}

TEST(VTSTimeMapTable, DeleteNodesAndCopiesAreIndependent)
{
    CVTSTimeMapTable a;
    AddEntries(*a.AddNode(), 2, 5);
    AddEntries(*a.AddNode(), 1, 9);
    // Copying and assigning are both tried, and both have to duplicate the maps along with their
    // entries. With shared maps, the 77 written through b would turn up in a.
    CVTSTimeMapTable b(a);
    CVTSTimeMapTable c;
    c = a;
    b.GetNode(0)->GetNode(0)->VALUE = 77;
    // Both ends of the range are included, so 0 to 1 removes both maps. The range 1 to 2 below
    // reaches past the last index, 1, and is refused as a whole: b keeps its two maps.
    EXPECT_TRUE(c.DeleteNodes(0, 1));
    EXPECT_TRUE(c.IsEmpty());
    EXPECT_FALSE(b.DeleteNodes(1, 2));
    EXPECT_EQ(b.GetCount(), 2);
    EXPECT_EQ(a.GetCount(), 2);
    EXPECT_EQ(a.GetNode(0)->GetNode(0)->VALUE, 5u);
    EXPECT_EQ(b.GetNode(1)->GetNode(0)->VALUE, 9u);

    CVTSTimeMapTable one;
    one.AddNode();
    // A range of one index removes that one map. The table is then empty, and inserting, reading
    // at index -1 and deleting are each refused by their return value.
    EXPECT_TRUE(one.DeleteNodes(0, 0));
    EXPECT_TRUE(one.IsEmpty());
    EXPECT_EQ(one.InsertNode(0), nullptr);
    EXPECT_EQ(one.GetNode(-1), nullptr);
    EXPECT_FALSE(one.DeleteNode(0));
}

// Code that holds a map only through a const reference reads its entries and cannot change them.
TEST(Maps, ConstMapsHandOutReadOnlyEntries)
{
    CCellAddrTable cells;
    FillCells(cells, 2);
    CVOBUAddrMap units;
    *units.AddNode() = 0x1234;
    CVTSTimeMapTable times;
    CVTSTimeMap* map = times.AddNode();
    map->SetTimeUnit(10);
    AddEntries(*map, 1, 0x80000010u);

    // The same objects are seen through const references, so overload resolution picks the const
    // accessors.
    const CCellAddrTable& constCells = cells;
    const CVOBUAddrMap& constUnits = units;
    const CVTSTimeMapTable& constTimes = times;
    // These are decided at compile time: an accessor that handed out a writable pointer from a
    // const object would stop the build, not fail a test.
    static_assert(std::is_same<decltype(constCells.GetNode(0)), const tag_CPI*>::value, "cell pieces");
    static_assert(std::is_same<decltype(constCells[0]), const tag_CPI*>::value, "cell pieces");
    static_assert(std::is_same<decltype(constUnits.GetNode(0)), const std::uint32_t*>::value, "unit sectors");
    static_assert(std::is_same<decltype(constUnits[0]), const std::uint32_t*>::value, "unit sectors");
    static_assert(std::is_same<decltype(constTimes.GetNode(0)), const CVTSTimeMap*>::value, "time maps");
    static_assert(std::is_same<decltype(constTimes[0]), const CVTSTimeMap*>::value, "time maps");
    static_assert(std::is_same<decltype(constTimes[0]->GetNode(0)), const tag_MAP_EN*>::value, "map entries");
    static_assert(std::is_same<decltype((*constTimes[0])[0]), const tag_MAP_EN*>::value, "map entries");

    // The const accessor points at the stored entry itself and not at a copy, so the addresses are
    // equal.
    EXPECT_EQ(constCells.GetNode(1), cells.GetNode(1));
    EXPECT_EQ(constCells[1]->VOB_IDN, 2);
    EXPECT_EQ(*constUnits[0], 0x1234u);
    // An index equal to the count gives null, also through operator[].
    EXPECT_EQ(constUnits[1], nullptr);
    EXPECT_EQ(constTimes[0]->GetTimeUnit(), 10);
    EXPECT_EQ(constTimes.GetNode(0)->GetNode(0)->VALUE, 0x80000010u);
    EXPECT_EQ(constTimes[1], nullptr);
}

// ---------------------------------------------------------------------------------------------
// Entries edited without AutoComplete(): the stored end address and offsets still say how big the
// table is, and GetData writes nothing beyond that size.

TEST(Maps, GetDataWithoutAutoCompleteStaysInsideTheStoredSize)
{
    // Building and checking are separate functions so that tables of different types fit in one
    // list: what they share is the bytes written.
    struct Case {
        const char* name;
        std::function<Bytes()> run; // parses a small table, grows it, returns what GetData wrote
        std::function<void(const Bytes&)> check;
    };
    const Case cases[] = {
        {"C_ADT grown to 400 entries",
         [] {
             CCellAddrTable t;
             FillCells(t, 1);
             t.AutoComplete();
             // AutoComplete() is left out on purpose after this: 400 entries need 4808 bytes, but
             // the stored end address is still 19, which means one sector.
             FillCells(t, 399);
             return Written(t);
         },
         [](const Bytes& image) {
             EXPECT_EQ(image.size(), 2048u);
             EXPECT_EQ(LoadBE32(&image[4]), 19u) << "the stored end address";
             // The second FillCells() call starts again at VOB 1 for the table's second entry, so
             // the entry at index 169 has VOB number 169 and not 170.
             EXPECT_EQ(LoadBE16(&image[8 + 12 * 169]), 169) << "entry 170 is the last that fits";
         }},
        {"VOBU_ADMAP grown to 1000 entries",
         [] {
             CVOBUAddrMap m;
             *m.AddNode() = 1;
             m.AutoComplete();
             for (int i = 1; i < 1000; ++i)
                 *m.AddNode() = std::uint32_t(i + 1);
             return Written(m);
         },
         [](const Bytes& image) {
             EXPECT_EQ(image.size(), 2048u);
             EXPECT_EQ(LoadBE32(&image[0]), 7u);
             // The last four bytes of the sector hold the entry at index (2044 - 4) / 4 = 510,
             // whose value is 511.
             EXPECT_EQ(LoadBE32(&image[2044]), 511u);
         }},
        {"VTS_TMAPT whose map grew to 1000 entries, and a map without offset",
         [] {
             CVTSTimeMapTable t;
             AddEntries(*t.AddNode(), 1, 0);
             t.AutoComplete();
             // The first map was laid out at offset 12 with one entry. With 1000 it needs 4 + 4000
             // bytes, more than the 2036 left in the sector. The second map was added after
             // AutoComplete(), so no offset has been worked out for it and the stored map count
             // remains 1.
             AddEntries(*t.GetNode(0), 999, 0x100);
             AddEntries(*t.AddNode(), 3, 0x100);
             return Written(t);
         },
         [](const Bytes& image) {
             EXPECT_EQ(image.size(), 2048u);
             EXPECT_EQ(LoadBE16(&image[0]), 1);
             EXPECT_EQ(LoadBE32(&image[4]), 19u);
             EXPECT_EQ(LoadBE32(&image[8]), 12u);
             EXPECT_EQ(LoadBE16(&image[14]), 0) << "the grown map does not fit and is not written";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.check(c.run());
    }
}

// ---------------------------------------------------------------------------------------------
// Malformed tables: each is refused, leaves the table cleared and reads nothing outside the bytes
// given (every image is a heap block of exactly its size, so the sanitizer build catches a read
// past it).

TEST(Maps, MalformedTablesAreRefusedAndLeaveTheTableCleared)
{
    struct Case {
        const char* name;
        Bytes image;
        std::function<bool(const Bytes&)> parseAndCheckCleared;
    };
    // The table is filled first, so that a refusal which left old entries or the old VOB count
    // behind would be seen.
    auto cellTable = [](const Bytes& image) {
        CCellAddrTable t;
        FillCells(t, 2);
        t.SetVOBCount(4);
        const bool parsed = t.Parse(image.data(), image.size());
        EXPECT_EQ(t.GetCount(), 0);
        EXPECT_EQ(t.GetVOBCount(), 0);
        // An empty table has size 0 and is not written, so an entry is needed to bring out the
        // stored end address; its low byte, at offset 7, must be 0.
        t.AddNode();
        EXPECT_EQ(t.GetDataSize(), 2048u) << "cleared end address";
        EXPECT_EQ(Written(t)[7], 0);
        return parsed;
    };
    auto vobuMap = [](const Bytes& image) {
        CVOBUAddrMap m;
        *m.AddNode() = 1;
        const bool parsed = m.Parse(image.data(), image.size());
        EXPECT_EQ(m.GetCount(), 0);
        EXPECT_EQ(m.GetDataSize(), 0u);
        return parsed;
    };
    auto timeMap = [](const Bytes& image) {
        CVTSTimeMap m;
        m.AddNode();
        const bool parsed = m.Parse(image.data(), image.size());
        EXPECT_EQ(m.GetCount(), 0);
        // A map writes its header even without entries, so a cleared one gives four zero bytes: no
        // time unit, no reserved byte and no count left over.
        EXPECT_EQ(Written(m), Bytes(4, 0));
        return parsed;
    };
    auto timeMapTable = [](const Bytes& image) {
        CVTSTimeMapTable t;
        t.AddNode();
        const bool parsed = t.Parse(image.data(), image.size());
        EXPECT_EQ(t.GetCount(), 0);
        EXPECT_EQ(t.GetDataSize(), 0u);
        return parsed;
    };
    // A time map table of one map of 2 entries, 24 bytes (EA 23), with the changes given.
    auto tmapt = [](std::uint16_t maps, std::uint32_t ea, std::uint32_t offset, std::uint16_t entries, std::size_t size) {
        // At least 16 bytes are taken so that the count and end address can be stored for any
        // size; the final resize cuts the image down, to 6 bytes in the truncated header case.
        Bytes b(std::max<std::size_t>(size, 16), 0);
        PutBE16(b, 0, maps);
        PutBE32(b, 4, ea);
        if (size >= 12)
            PutBE32(b, 8, offset);
        // The map header is put at byte 12 whatever offset is stored, so a case can point the
        // offset elsewhere without moving the map.
        if (size >= 16) {
            b[12] = 1;
            PutBE16(b, 14, entries);
        }
        b.resize(size);
        return b;
    };
    auto header = [](std::uint32_t ea, std::size_t size, std::size_t eaAt) {
        Bytes b(size, 0);
        // An image too short for the end address is left zero-filled; storing it anyway would
        // write outside the vector.
        if (eaAt + 4 <= size)
            PutBE32(b, eaAt, ea);
        return b;
    };
    // The bounds are tight in several cases. End address FFFFFFFF becomes length 0 if 1 is added
    // in 32 bits. End address 2048 asks for 2049 bytes of 2048. With end address 23 a time map
    // table has 24 bytes: five offsets need 8 + 20 = 28, a map of 3 entries at offset 12 needs 12
    // + 16 = 28, and a header at offset 22 would end at 26. The buffer itself is 2048 bytes there,
    // so the refusal has to come from the table's own end and not from the buffer's.
    const Case cases[] = {
        {"C_ADT: truncated header", Bytes(7, 0), cellTable},
        {"C_ADT: nothing at all", Bytes(), cellTable},
        {"C_ADT: end address past the bytes read", header(31, 20, 4), cellTable},
        {"C_ADT: end address inside the header", header(6, 2048, 4), cellTable},
        {"C_ADT: end address 0", header(0, 2048, 4), cellTable},
        {"C_ADT: end address FFFFFFFF", header(0xFFFFFFFF, 2048, 4), cellTable},
        {"VOBU_ADMAP: truncated header", Bytes(3, 0), vobuMap},
        {"VOBU_ADMAP: end address past the bytes read", header(15, 12, 0), vobuMap},
        {"VOBU_ADMAP: end address inside the header", header(2, 2048, 0), vobuMap},
        {"VOBU_ADMAP: end address FFFFFFFF", header(0xFFFFFFFF, 2048, 0), vobuMap},
        {"VTS_TMAP: truncated header", Bytes(3, 0), timeMap},
        {"VTS_TMAP: more entries than bytes", Bytes{1, 0, 0, 3, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0}, timeMap},
        {"VTS_TMAPT: truncated header", tmapt(1, 23, 12, 2, 6), timeMapTable},
        {"VTS_TMAPT: end address past the bytes read", tmapt(1, 2048, 12, 2, 2048), timeMapTable},
        {"VTS_TMAPT: end address inside the header", tmapt(0, 5, 0, 0, 2048), timeMapTable},
        {"VTS_TMAPT: more offsets than the table holds", tmapt(5, 23, 12, 2, 2048), timeMapTable},
        {"VTS_TMAPT: offset past the end of the table", tmapt(1, 23, 25, 2, 2048), timeMapTable},
        {"VTS_TMAPT: map reaching past the end of the table", tmapt(1, 23, 12, 3, 2048), timeMapTable},
        {"VTS_TMAPT: map header cut by the end of the table", tmapt(1, 23, 22, 0, 2048), timeMapTable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The function returns what Parse() returned, and false is the expected outcome; the state
        // after the refusal has been tested inside it.
        EXPECT_FALSE(c.parseAndCheckCleared(c.image));
    }
    // The base of the time map table cases is itself well formed.
    CVTSTimeMapTable good;
    // 8 header bytes, one offset of 4 and a map of 4 + 2 * 4 make 24 bytes, hence end address 23.
    // Accepting this image shows that the cases above fail through the value each one changes.
    const Bytes image = tmapt(1, 23, 12, 2, 24);
    ASSERT_TRUE(good.Parse(image.data(), image.size()));
    EXPECT_EQ(good.GetNode(0)->GetCount(), 2);
}

} // namespace
