// Tests of the chapter table of a VR manager file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "support/bytes.h"
#include "zerlin/vrm.h"

namespace {

using namespace ZERLIN;

// The area holds the 32 header bytes and 254 chapters of 16 bytes: 32 + 4064 = 4096.
const std::size_t AREA = 4096;
// The value is not 0, so a zero written by GetData can be told from a byte it left alone.
const unsigned char UNTOUCHED = 0xEE;

// What GetData writes into an area of UNTOUCHED bytes, so that bytes it does not write show.
Bytes Written(CVRMChapterTable& table)
{
    // The buffer has the full area size whatever the number of chapters, because GetData writes
    // only the header and the chapters that exist.
    Bytes out(AREA, UNTOUCHED);
    table.GetData(out.data());
    return out;
}

// A chapter table area: the header with count and filler, then count chapters, chapter i being
// the bytes i, i+1, ... i+15.
Bytes Area(unsigned char count, unsigned char headerFill, std::size_t size = AREA)
{
    Bytes area(size, 0);
    area[0] = count;
    for (std::size_t i = 1; i < 32; ++i)
        area[i] = headerFill;
    // A chapter that does not fit whole into size stays zero, while the count in byte 0 still
    // includes it. Area(3, 0, 79) fills two chapters, since the third would end at 80. This is how
    // the tests get a count that promises more than the data holds.
    for (std::size_t c = 0; c < count && 32 + 16 * (c + 1) <= size; ++c)
        for (std::size_t k = 0; k < 16; ++k)
            area[32 + 16 * c + k] = static_cast<unsigned char>(c + k);
    return area;
}

TEST(VRMChapterTable, ParsesTheCountedChaptersAndWritesThemBackUnchanged)
{
    Bytes area = Area(3, 0x77);
    // Three chapters end at 32 + 3 * 16 = 80. The filler behind them would show up in the output
    // if Parse or GetData went by the size of the area and not by the count.
    for (std::size_t i = 80; i < AREA; ++i)
        area[i] = 0x99; // whatever follows the third chapter is not a chapter
    CVRMChapterTable table;
    ASSERT_TRUE(table.Parse(area.data(), area.size()));
    ASSERT_EQ(table.GetCount(), 3);
    EXPECT_EQ(table.GetHeader().CHPI_Ns, 3);
    EXPECT_EQ(table.GetHeader().RESERVED_01[30], 0x77);

    const Bytes out = Written(table);
    EXPECT_EQ(Bytes(out.begin(), out.begin() + 80), Bytes(area.begin(), area.begin() + 80));
    EXPECT_EQ(Bytes(out.begin() + 80, out.end()), Bytes(AREA - 80, UNTOUCHED)) << "nothing after the last chapter is written";
}

TEST(VRMChapterTable, OnlyTheNumberAtByteFourIsInHostOrder)
{
    // Bytes 4 to 7 are 00 00 01 00, which is 256 when read as big-endian. The bytes before and
    // after them all differ, so a swap in the neighbouring fields would fail the memcmp checks.
    const Bytes record = {0x01, 0x02, 0x03, 0x04, 0x00, 0x00, 0x01, 0x00, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C};
    Bytes area(32 + record.size(), 0);
    area[0] = 1;
    std::copy(record.begin(), record.end(), area.begin() + 32);
    CVRMChapterTable table;
    ASSERT_TRUE(table.Parse(area.data(), area.size()));
    const tag_VRCHPI* chapter = table.GetNode(0);
    ASSERT_NE(chapter, nullptr);
    EXPECT_EQ(chapter->CHP_NUMBER, 256u);
    EXPECT_EQ(std::memcmp(chapter->CHP_DATA_0, &record[0], 4), 0);
    EXPECT_EQ(std::memcmp(chapter->CHP_DATA_8, &record[8], 8), 0);
    const Bytes out = Written(table);
    EXPECT_EQ(Bytes(out.begin(), out.begin() + 48), area);
}

TEST(VRMChapterTable, AutoCompleteCountsTheChaptersAndTheAreaIsAlwaysThere)
{
    struct Case {
        int added;
        std::size_t written; // bytes that GetData writes
    };
    // GetData writes 32 + 16 * added bytes: 32 for no chapters, 64 for two, and 4096 for 254,
    // where no untouched byte is left.
    for (const Case& c : {Case{0, 32}, Case{2, 64}, Case{254, 4096}}) {
        SCOPED_TRACE(c.added);
        CVRMChapterTable table;
        for (int i = 0; i < c.added; ++i) {
            tag_VRCHPI* chapter = table.AddNode();
            ASSERT_NE(chapter, nullptr);
            EXPECT_EQ(Bytes(reinterpret_cast<unsigned char*>(chapter), reinterpret_cast<unsigned char*>(chapter) + 16),
                      Bytes(16, 0));
            // The high byte is 0x01 and the low byte is i, so the byte at offset 4 of a written
            // chapter tells whether the number was turned to big-endian. For chapter 0 the other
            // order would put 0 there.
            chapter->CHP_NUMBER = static_cast<std::uint32_t>(0x01000000 + i);
        }
        EXPECT_EQ(table.GetHeader().CHPI_Ns, 0) << "the count changes only in AutoComplete";
        table.AutoComplete();
        EXPECT_EQ(table.GetHeader().CHPI_Ns, c.added);
        EXPECT_EQ(table.GetDataSize(), 4096u);
        // The data size is the whole area even without chapters, so the table never counts as
        // empty here, in contrast to GetCount() being 0.
        EXPECT_FALSE(table.IsEmpty());
        const Bytes out = Written(table);
        EXPECT_EQ(out[0], c.added);
        for (int i = 0; i < c.added; ++i)
            EXPECT_EQ(out[32 + 16 * static_cast<std::size_t>(i) + 4], 0x01) << "chapter " << i << " big-endian";
        EXPECT_EQ(Bytes(out.begin() + static_cast<std::ptrdiff_t>(c.written), out.end()), Bytes(AREA - c.written, UNTOUCHED));
    }
}

TEST(VRMChapterTable, AFullTableRefusesA255thChapter)
{
    CVRMChapterTable table;
    EXPECT_EQ(table.InsertNode(0), nullptr) << "InsertNode never appends";
    EXPECT_EQ(table.GetCount(), 0);
    for (int i = 0; i < CVRMChapterTable::MAX_CHAPTERS; ++i)
        ASSERT_NE(table.AddNode(), nullptr);
    // AddNode and InsertNode share the limit. Both return null at 254 chapters and leave the count
    // as it is, so callers have to check the pointer before they use it.
    EXPECT_EQ(table.AddNode(), nullptr);
    EXPECT_EQ(table.InsertNode(0), nullptr);
    EXPECT_EQ(table.GetCount(), 254);
    ASSERT_TRUE(table.DeleteNode(10));
    EXPECT_NE(table.InsertNode(0), nullptr) << "room again after a deletion";
    EXPECT_EQ(table.GetCount(), 254);
}

TEST(VRMChapterTable, IndexBounds)
{
    CVRMChapterTable table;
    tag_VRCHPI* first = table.AddNode();
    tag_VRCHPI* second = table.AddNode();
    first->CHP_NUMBER = 1;
    second->CHP_NUMBER = 2;
    EXPECT_EQ(table.GetNode(-1), nullptr);
    EXPECT_EQ(table.GetNode(2), nullptr);
    // The pointer from the second AddNode is still the chapter's address, and operator[] finds the
    // same object as GetNode.
    EXPECT_EQ(table[1], second);
    EXPECT_EQ(table.InsertNode(2), nullptr);
    EXPECT_FALSE(table.DeleteNode(2));
    EXPECT_FALSE(table.DeleteNode(-1));
    tag_VRCHPI* inserted = table.InsertNode(1);
    ASSERT_NE(inserted, nullptr);
    EXPECT_EQ(table.GetNode(1), inserted);
    EXPECT_EQ(table.GetNode(2), second) << "later chapters move up and keep their address";
    // This removes the chapter that first points to. The inserted one moves to index 0 and the one
    // numbered 2 to index 1.
    EXPECT_TRUE(table.DeleteNode(0));
    EXPECT_EQ(table.GetNode(1)->CHP_NUMBER, 2u);
}

TEST(VRMChapterTable, ACountAbove254OrChaptersBeyondTheDataAreRefused)
{
    struct Case {
        const char* name;
        Bytes area;
        bool parsed;
    };
    // Three chapters need 80 bytes, so 79 are refused and 80 accepted; for the header the border
    // lies between 31 and 32. The case of 255 chapters gets all of its 4112 bytes, so it is the
    // limit of 254 that refuses it and not a lack of data.
    const Case cases[] = {
        {"254 chapters fill the area exactly", Area(254, 0), true},
        // 255 chapters would reach 16 bytes into the recording table that follows the area.
        {"a count of 255", Area(255, 0, AREA + 16), false},
        {"three chapters, the last one cut short", Area(3, 0, 32 + 16 * 3 - 1), false},
        {"three chapters, just enough bytes", Area(3, 0, 32 + 16 * 3), true},
        {"a header cut short", Bytes(31, 0), false},
        {"a header only", Area(0, 0, 32), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CVRMChapterTable table;
        // A chapter from before must not survive: a refused Parse leaves none, and a successful
        // one leaves just the counted chapters, which for the bare header means 0.
        table.AddNode();
        ASSERT_EQ(table.Parse(c.area.data(), c.area.size()), c.parsed);
        if (!c.parsed) {
            EXPECT_EQ(table.GetCount(), 0);
            // After a refusal GetData writes a header of 32 zero bytes and nothing more, so
            // neither the refused count nor the old chapter is kept.
            EXPECT_EQ(Written(table), [] {
                Bytes b(AREA, UNTOUCHED);
                std::fill(b.begin(), b.begin() + 32, 0);
                return b;
            }());
        } else {
            EXPECT_EQ(table.GetCount(), c.area[0]);
        }
    }
}

TEST(VRMChapterTable, CopiesAreDeep)
{
    Bytes area = Area(2, 0x55);
    CVRMChapterTable a;
    // The call without a size relies on the buffer being a complete area, which Area returns by
    // default.
    ASSERT_TRUE(a.Parse(area.data()));
    CVRMChapterTable b(a);
    CVRMChapterTable c;
    c.AddNode();
    // c holds a chapter already, so the assignment must drop it. The later DeleteNode then leaves
    // one of the two copied chapters.
    c = a;
    b.GetNode(0)->CHP_NUMBER = 7;
    c.DeleteNode(1);
    const Bytes original = Written(a);
    EXPECT_EQ(Bytes(original.begin(), original.begin() + 64), Bytes(area.begin(), area.begin() + 64));
    // Chapter 0 consists of the bytes 0 to 15, so its bytes 4 to 7 read as 0x04050607. The 7
    // written through b has not reached it.
    EXPECT_EQ(a.GetNode(0)->CHP_NUMBER, 0x04050607u);
    EXPECT_EQ(Written(c)[1], 0x55) << "the header bytes are copied";
    EXPECT_EQ(c.GetCount(), 1);
    EXPECT_EQ(a.GetCount(), 2);
    EXPECT_NE(b.GetNode(0), a.GetNode(0));
}

} // namespace
