// Tests of the table of title set attributes.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "common/byte_order.h"
#include "support/bytes.h"
#include "support/written.h"
#include "zerlin/vmg.h"

namespace {

using namespace ZERLIN;

// Marks an entry with its number in the category and in the last attribute byte.
void Mark(tag_VTS_ATR_DETAIL* detail, unsigned char n)
{
    // A written entry starts with its four-byte end address, so VTS_CAT[0] is byte 4 of the entry
    // and ATR_BLOCK[767] is byte 775, its last. An entry that is shifted or cut short loses at
    // least one of the two marks.
    detail->VTS_CAT[0] = n;
    detail->ATR_BLOCK[767] = n;
}

// A VTS_ATRT image with count entries one after the other, entry i marked with 0x40 + i.
Bytes Image(int count, std::size_t size = 0)
{
    // An entry costs 780 bytes, 4 for its offset and 776 for itself. Two entries give 8 + 1560 =
    // 1568 bytes, and the end address stored at byte 4 is the index of the last byte, 1567.
    const std::size_t length = 8 + 780 * std::size_t(count);
    Bytes image(size ? size : length, 0);
    image[0] = 0x9C; // carried byte of VTS_Ns
    image[1] = static_cast<unsigned char>(count);
    image[2] = 0x33; // reserved
    PutBE32(image, 4, static_cast<std::uint32_t>(length - 1));
    for (int i = 0; i < count; ++i) {
        // The first entry starts right behind the last offset and the others follow without gaps,
        // so two entries start at 16 and 792. The 775 written there is relative to the entry's own
        // start.
        const std::size_t at = 8 + 4 * std::size_t(count) + 776 * std::size_t(i);
        PutBE32(image, 8 + 4 * i, static_cast<std::uint32_t>(at));
        PutBE32(image, at, 775);
        image[at + 4] = static_cast<unsigned char>(0x40 + i);
        image[at + 775] = static_cast<unsigned char>(0x40 + i);
    }
    return image;
}

TEST(VTSAttrTable, AutoCompleteLaysEntriesOutBehindTheOffsets)
{
    struct Case {
        int entries;
        std::uint32_t ea;
        std::vector<std::uint32_t> offsets;
        std::uint32_t size;
    };
    // The end address is 8 + 780 * entries - 1. The data size rounds the length up to blocks of
    // 2048 bytes, 788 to 2048 and 2348 to 4096, but an empty table has size 0 although its end
    // address is 7.
    const Case cases[] = {
        {0, 7, {}, 0},
        {1, 787, {12}, 2048},
        {3, 2347, {20, 796, 1572}, 4096},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entries);
        CVTSAttrTable table;
        for (int i = 0; i < c.entries; ++i)
            Mark(table.AddNode(), static_cast<unsigned char>(0x40 + i));
        table.AutoComplete();
        EXPECT_EQ(table.GetHeader().VTS_Ns[1], c.entries);
        EXPECT_EQ(table.GetHeader().VTS_ATRT_EA, c.ea);
        ASSERT_EQ(table.GetDataSize(), c.size);
        // With a data size of 0 there are no output bytes to look at.
        if (c.entries == 0)
            continue;
        const Bytes out = Written(table);
        EXPECT_EQ(out[1], c.entries);
        EXPECT_EQ(LoadBE32(&out[4]), c.ea);
        for (int i = 0; i < c.entries; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(LoadBE32(&out[8 + 4 * i]), c.offsets[i]);
            EXPECT_EQ(LoadBE32(&out[c.offsets[i]]), 775u) << "entry end address";
            EXPECT_EQ(out[c.offsets[i] + 4], 0x40 + i);
            EXPECT_EQ(out[c.offsets[i] + 775], 0x40 + i);
        }
        // The comparison of the whole output covers the bytes that the single checks pass over.
        // Image fills bytes 0 and 2 with values that only a parsed table can carry, so they are
        // cleared for a table built from nothing.
        Bytes expected = Image(c.entries);
        expected[0] = expected[2] = 0;
        expected.resize(c.size, 0);
        EXPECT_EQ(out, expected);
    }
}

TEST(VTSAttrTable, ParseReadsConsecutiveEntriesAndKeepsTheStoredOffsets)
{
    Bytes image = Image(2);
    // 0x1234 is 4660, beyond the 1568 bytes, and 0x99 is 153, inside the first entry. Parse must
    // still find the entries at 16 and 792, which it can do only by stepping over them by size.
    PutBE32(image, 8, 0x1234); // stored offsets that do not match the layout
    PutBE32(image, 12, 0x99);
    PutBE32(image, 16, 700); // and an entry end address that is not 775
    CVTSAttrTable table;
    ASSERT_TRUE(table.Parse(image.data(), image.size()));
    ASSERT_EQ(table.GetCount(), 2);
    EXPECT_EQ(table.GetNode(0)->VTS_CAT[0], 0x40);
    EXPECT_EQ(table.GetNode(1)->VTS_CAT[0], 0x41);
    EXPECT_EQ(table.GetNode(1)->ATR_BLOCK[767], 0x41);

    Bytes expected = image;
    expected.resize(2048, 0);
    EXPECT_EQ(Written(table), expected) << "until AutoComplete() the stored offsets are written";
    table.AutoComplete();
    // The count of two gives the offsets 16 and 792, and the first entry's end address goes from
    // 700 back to 775. The table's end address, 1567, was right already, so nothing else changes.
    PutBE32(expected, 8, 16);
    PutBE32(expected, 12, 16 + 776);
    PutBE32(expected, 16, 775);
    EXPECT_EQ(Written(table), expected) << "byte 0 of VTS_Ns and the reserved bytes stay";
}

TEST(VTSAttrTable, NewEntriesAreZeroUntilAutoComplete)
{
    const Bytes image = Image(2);
    CVTSAttrTable table;
    ASSERT_TRUE(table.Parse(image.data(), image.size()));
    tag_VTS_ATR_DETAIL* inserted = table.InsertNode(0);
    ASSERT_NE(inserted, nullptr);
    const tag_VTS_ATR_DETAIL zero = {};
    EXPECT_EQ(std::memcmp(inserted, &zero, sizeof zero), 0);
    EXPECT_EQ(std::memcmp(table.AddNode(), &zero, sizeof zero), 0);
    EXPECT_EQ(table.GetNode(1)->VTS_CAT[0], 0x40);
    // Two stored offsets: the first two entries are written, the new one with end address 0.
    Bytes out = Written(table);
    EXPECT_EQ(LoadBE32(&out[16]), 0u);
    EXPECT_EQ(Bytes(out.begin() + 16, out.begin() + 16 + 776), Bytes(776, 0));
    // The header still counts two offsets, so the entries begin at 16. The inserted one comes
    // first and pushes the former first entry to 792.
    EXPECT_EQ(out[16 + 776 + 4], 0x40);
    table.AutoComplete();
    out = Written(table);
    EXPECT_EQ(out[1], 4);
    // With four offsets the first entry moves to 8 + 16 = 24, and the inserted entry has received
    // its end address.
    EXPECT_EQ(LoadBE32(&out[24]), 775u);
}

// Entries deleted after the last AutoComplete() leave offsets without entries: those are written
// without an entry, and nothing is read or written past the table.
TEST(VTSAttrTable, DeletedEntriesBeforeAutoComplete)
{
    const Bytes image = Image(3);
    CVTSAttrTable table;
    ASSERT_TRUE(table.Parse(image.data(), image.size()));
    // The later entries move down after each deletion, so deleting index 0 twice removes the
    // entries marked 0x40 and 0x41 and leaves 0x42.
    ASSERT_TRUE(table.DeleteNode(0));
    ASSERT_TRUE(table.DeleteNode(0));
    Bytes out(table.GetDataSize(), 0);
    table.GetData(out.data());
    EXPECT_EQ(LoadBE32(&out[8]), 20u) << "the three stored offsets";
    EXPECT_EQ(LoadBE32(&out[16]), 1572u);
    EXPECT_EQ(out[20 + 4], 0x42) << "the remaining entry";
    EXPECT_EQ(Bytes(out.begin() + 20 + 776, out.end()), Bytes(out.size() - 20 - 776, 0));
}

TEST(VTSAttrTable, BadIndicesAreRefused)
{
    CVTSAttrTable table;
    EXPECT_EQ(table.InsertNode(0), nullptr) << "InsertNode never appends";
    Mark(table.AddNode(), 1);
    EXPECT_EQ(table.InsertNode(table.GetCount()), nullptr);
    EXPECT_FALSE(table.DeleteNode(-1));
    EXPECT_FALSE(table.DeleteNode(1));
    EXPECT_EQ(table.GetNode(1), nullptr);
    EXPECT_EQ(table[-1], nullptr);
    EXPECT_EQ(table.GetCount(), 1);
    EXPECT_EQ(table[0]->VTS_CAT[0], 1);
}

TEST(VTSAttrTable, CopiesAreIndependent)
{
    const Bytes image = Image(2);
    CVTSAttrTable a;
    ASSERT_TRUE(a.Parse(image.data(), image.size()));
    CVTSAttrTable b(a);
    CVTSAttrTable c;
    // The target of the assignment already holds an entry, so the assignment has to replace
    // content and not just fill an empty table.
    Mark(c.AddNode(), 9);
    c = a;
    Mark(b.GetNode(0), 0x77);
    c.DeleteNode(1);
    Bytes expected = image;
    expected.resize(2048, 0);
    EXPECT_EQ(Written(a), expected);
    EXPECT_EQ(a.GetCount(), 2);
    // DeleteNode does not touch the header, so c keeps the end address for two entries that it
    // took over from a.
    EXPECT_EQ(c.GetHeader().VTS_ATRT_EA, a.GetHeader().VTS_ATRT_EA);
}

TEST(VTSAttrTable, TablesReachingPastTheDataAreRefused)
{
    struct Case {
        const char* name;
        std::function<void(Bytes&)> damage;
    };
    // A count of 3 needs 2348 bytes where the image has 1568. The highest end address that fits is
    // 1567, so b.size() is the first one too many. 0xFFFFFFF0 lies so high that rounding it up to
    // 2048 in 32 bits would wrap to 0.
    const Case cases[] = {
        {"header cut short", [](Bytes& b) { b.resize(7); }},
        {"offsets past the data", [](Bytes& b) { b[1] = 255; }},
        {"entries past the data", [](Bytes& b) { b[1] = 3; }},
        {"last entry cut short",
         [](Bytes& b) {
             b.resize(b.size() - 1);
             // The end address is lowered together with the size, to 1566, so that it fits the
             // data and only the missing last byte of the second entry is left to refuse.
             PutBE32(b, 4, static_cast<std::uint32_t>(b.size() - 1));
         }},
        {"end address past the data", [](Bytes& b) { PutBE32(b, 4, static_cast<std::uint32_t>(b.size())); }},
        {"end address far past the data", [](Bytes& b) { PutBE32(b, 4, 0xFFFFFFF0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes image = Image(2);
        c.damage(image);
        CVTSAttrTable table;
        // The entry added beforehand shows that a failed Parse empties the table and does not
        // leave the old content in place.
        table.AddNode();
        EXPECT_FALSE(table.Parse(image.data(), image.size()));
        EXPECT_TRUE(table.IsEmpty());
        EXPECT_EQ(table.GetHeader().VTS_Ns[1], 0);
        EXPECT_EQ(table.GetHeader().VTS_ATRT_EA, 0u);
        table.AutoComplete();
        EXPECT_EQ(table.GetHeader().VTS_ATRT_EA, 7u) << "no offsets or entries were kept";
    }
    // The undamaged image parses, so the refusals above come from the damage and not from the
    // image itself.
    const Bytes image = Image(2);
    CVTSAttrTable table;
    EXPECT_TRUE(table.Parse(image.data(), image.size()));
}

} // namespace
