// Tests of the video manager's table of titles.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "common/byte_order.h"
#include "support/bytes.h"
#include "support/written.h"
#include "zerlin/vmg.h"

namespace {

using namespace ZERLIN;

// A TT_SRPT image: header with TT_Ns and end address, then the given 12-byte records.
Bytes Image(std::uint16_t count, std::uint32_t ea, const std::vector<Bytes>& records, std::size_t size = 2048)
{
    // Count and end address are written as given, not worked out from the records, so a test can
    // make them contradict each other. The copy is unchecked: size must be at least 8 + 12 *
    // records.size(), as in the 20-byte image with one record.
    Bytes image(size, 0);
    PutBE16(image, 0, count);
    PutBE32(image, 4, ea);
    for (std::size_t i = 0; i < records.size(); ++i)
        std::copy(records[i].begin(), records[i].end(), image.begin() + 8 + 12 * i);
    return image;
}

TEST(VMGTitleSRPTable, AutoCompleteCountsTitlesAndSizesTheTable)
{
    struct Case {
        int titles;
        std::uint32_t ea;
        std::uint32_t size;
    };
    // The end address is that of the last byte, 8 + 12 * titles - 1, and the size is rounded up to
    // whole sectors. 170 titles end at 2047 and just fill one sector; 171 end at 2059 and need a
    // second. Without titles the end address is 7 but the size is 0.
    const Case cases[] = {{0, 7, 0}, {1, 19, 2048}, {2, 31, 2048}, {170, 2047, 2048}, {171, 2059, 4096}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.titles);
        CVMGTitleSRPTable table;
        // The index serves as a marker for the order check below; the largest, 170, still fits in
        // the one-byte field.
        for (int i = 0; i < c.titles; ++i)
            table.AddNode()->VTS_TTN = static_cast<unsigned char>(i);
        table.AutoComplete();
        EXPECT_EQ(table.GetHeader().TT_Ns, c.titles);
        EXPECT_EQ(table.GetHeader().TT_SRPT_EA, c.ea);
        ASSERT_EQ(table.GetDataSize(), c.size);
        // An empty table has no data, so there would be no header bytes to read below.
        if (c.titles == 0)
            continue;
        const Bytes out = Written(table);
        EXPECT_EQ(LoadBE16(&out[0]), c.titles);
        EXPECT_EQ(LoadBE32(&out[4]), c.ea);
        // Records start at byte 8, 12 bytes apart, and VTS_TTN is byte 7 of each.
        for (int i = 0; i < c.titles; ++i)
            EXPECT_EQ(out[8 + 12 * i + 7], static_cast<unsigned char>(i)) << "title " << i << " in order";
    }
}

TEST(VMGTitleSRPTable, ParseReadsTheCountedRecordsAndWritesThemBack)
{
    // Numbers are big-endian: 0x00 0x05 is PTT_Ns 5, and the last four bytes 0x00 0x00 0x01 0x00
    // are VTS_SA 256. In the second record 0x00 0x01 0x00 0x00 gives 0x10000, which shows that the
    // upper half is read too.
    const Bytes title = {0x40, 0x01, 0x00, 0x05, 0x12, 0x34, 0x01, 0x02, 0x00, 0x00, 0x01, 0x00};
    const Bytes other = {0x00, 0x02, 0x00, 0x01, 0x00, 0x00, 0x02, 0x01, 0x00, 0x01, 0x00, 0x00};
    const Bytes extra = Bytes(12, 0x77);
    // The end address says three records, TT_Ns two: the count decides.
    Bytes image = Image(2, 8 + 36 - 1, {title, other, extra});
    image[2] = 0xAB; // reserved, carried
    image[3] = 0xCD;
    CVMGTitleSRPTable table;
    ASSERT_TRUE(table.Parse(image.data(), image.size()));
    ASSERT_EQ(table.GetCount(), 2);
    const tag_TT_SRP* t = table.GetNode(0);
    EXPECT_EQ(t->TT_PB_TY, 0x40);
    EXPECT_EQ(t->AGL_Ns, 1);
    EXPECT_EQ(t->PTT_Ns, 5);
    EXPECT_EQ(t->TT_PTL_ID_FLD[0], 0x12) << "the parental field stays in file order";
    EXPECT_EQ(t->TT_PTL_ID_FLD[1], 0x34);
    EXPECT_EQ(t->VTSN, 1);
    EXPECT_EQ(t->VTS_TTN, 2);
    EXPECT_EQ(t->VTS_SA, 256u);
    EXPECT_EQ(table.GetNode(1)->VTS_SA, 0x10000u);

    // Nothing has called AutoComplete(), so the end address still reads 43 for three records while
    // the third, bytes 32 to 43, is written as zeros.
    Bytes expected = image;
    std::fill(expected.begin() + 32, expected.begin() + 44, 0); // the uncounted record is not kept
    EXPECT_EQ(Written(table), expected);
    EXPECT_EQ(Written(table), expected) << "a second GetData writes the same bytes";
}

TEST(VMGTitleSRPTable, FreeSpaceTitles)
{
    struct Case {
        unsigned char before;
        unsigned char after;
    };
    // Bit 7 of the type is kept and the lower seven bits become 0x17: 0xFF and 0x80 both give
    // 0x97, while 0x68 loses its bits and gives 0x17.
    const Case cases[] = {{0x00, 0x17}, {0xFF, 0x97}, {0x80, 0x97}, {0x68, 0x17}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.before));
        CVMGTitleSRPTable table;
        table.AddNode();
        tag_TT_SRP* t = table.AddNode();
        t->TT_PB_TY = c.before;
        // Marker bytes, to show that turning the title into a free-space title leaves the parental
        // field alone.
        t->TT_PTL_ID_FLD[0] = 0xAA;
        t->TT_PTL_ID_FLD[1] = 0x55;
        // The 3 ends up in VTS_TTN and 1000 (0x3E8) in VTS_SA; title set, angle count and PTT
        // count all become 1, as the expected record shows.
        ASSERT_TRUE(table.AsFreeSpaceTitle(1, 3, 1000));
        EXPECT_TRUE(table.IsFreeSpaceTitle(1));
        EXPECT_FALSE(table.IsFreeSpaceTitle(0)) << "the other title is untouched";
        table.AutoComplete();
        const Bytes out = Written(table);
        const Bytes expected = {c.after, 0x01, 0x00, 0x01, 0xAA, 0x55, 0x01, 0x03, 0x00, 0x00, 0x03, 0xE8};
        // Title 1 is at 8 + 12 = 20. Title 0 before it, bytes 8 to 19, must still be all zero.
        EXPECT_EQ(Bytes(out.begin() + 20, out.begin() + 32), expected);
        EXPECT_EQ(Bytes(out.begin() + 8, out.begin() + 20), Bytes(12, 0));
    }

    struct Flag {
        unsigned char type;
        bool freeSpace;
    };
    // Bit 1 alone decides: 0x02 has just that bit and counts, 0xFD has the other seven and does
    // not.
    for (const Flag& f : {Flag{0x02, true}, Flag{0xFD, false}, Flag{0x17, true}, Flag{0x00, false}}) {
        SCOPED_TRACE(int(f.type));
        CVMGTitleSRPTable table;
        table.AddNode()->TT_PB_TY = f.type;
        EXPECT_EQ(table.IsFreeSpaceTitle(0), f.freeSpace);
    }
}

TEST(VMGTitleSRPTable, SwapAndDeleteMoveTitlesNotRecords)
{
    CVMGTitleSRPTable table;
    // The node pointers are kept so that the checks can compare identity: swapping and deleting
    // must reorder the entries themselves, not copy contents between them.
    tag_TT_SRP* titles[5];
    for (int i = 0; i < 5; ++i) {
        titles[i] = table.AddNode();
        titles[i]->VTS_TTN = static_cast<unsigned char>(i);
    }
    ASSERT_TRUE(table.SwapNode(0, 2));
    EXPECT_EQ(table.GetNode(2), titles[0]);
    EXPECT_EQ(table.GetNode(0), titles[2]);
    // Swapping a title with itself is a valid call that succeeds and changes nothing.
    ASSERT_TRUE(table.SwapNode(1, 1));
    EXPECT_EQ(table.GetNode(1), titles[1]);
    // Swaps back, so that the deletions below start from the order 0 to 4.
    ASSERT_TRUE(table.SwapNode(0, 2));

    EXPECT_TRUE(table.DeleteNodes(3, 1)) << "a range given backwards deletes nothing";
    EXPECT_EQ(table.GetCount(), 5);
    // Both ends of the range are deleted: titles 1 and 2 go, and 0, 3 and 4 close up.
    ASSERT_TRUE(table.DeleteNodes(1, 2));
    ASSERT_EQ(table.GetCount(), 3);
    EXPECT_EQ(table.GetNode(0), titles[0]);
    EXPECT_EQ(table.GetNode(1), titles[3]);
    EXPECT_EQ(table.GetNode(2), titles[4]);
    // Reads through the old pointer, so the entry that moved from index 4 to 2 must still be alive
    // with its contents.
    EXPECT_EQ(titles[4]->VTS_TTN, 4);
}

TEST(VMGTitleSRPTable, BadIndicesChangeNothing)
{
    struct Case {
        const char* name;
        // Returns true when the table turned the call down. The table holds three titles, so 3 is
        // the first index past the end.
        std::function<bool(CVMGTitleSRPTable&)> refused;
    };
    const Case cases[] = {
        {"AsFreeSpaceTitle(count)", [](CVMGTitleSRPTable& t) { return !t.AsFreeSpaceTitle(3, 1, 1); }},
        {"AsFreeSpaceTitle(-1)", [](CVMGTitleSRPTable& t) { return !t.AsFreeSpaceTitle(-1, 1, 1); }},
        {"IsFreeSpaceTitle(-1)", [](CVMGTitleSRPTable& t) { return !t.IsFreeSpaceTitle(-1); }},
        {"IsFreeSpaceTitle(count)", [](CVMGTitleSRPTable& t) { return !t.IsFreeSpaceTitle(3); }},
        {"SwapNode(0, count)", [](CVMGTitleSRPTable& t) { return !t.SwapNode(0, 3); }},
        {"SwapNode(-1, 0)", [](CVMGTitleSRPTable& t) { return !t.SwapNode(-1, 0); }},
        {"DeleteNodes(0, count)", [](CVMGTitleSRPTable& t) { return !t.DeleteNodes(0, 3); }},
        {"DeleteNodes(-1, 1)", [](CVMGTitleSRPTable& t) { return !t.DeleteNodes(-1, 1); }},
        {"InsertNode(count)", [](CVMGTitleSRPTable& t) { return t.InsertNode(3) == nullptr; }},
        {"DeleteNode(count)", [](CVMGTitleSRPTable& t) { return !t.DeleteNode(3); }},
        {"GetNode(-1)", [](CVMGTitleSRPTable& t) { return t.GetNode(-1) == nullptr && t[3] == nullptr; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CVMGTitleSRPTable table;
        // Different types make the three records distinguishable, so a reordering would show in
        // the written bytes as well as a loss.
        for (int i = 0; i < 3; ++i)
            table.AddNode()->TT_PB_TY = static_cast<unsigned char>(0x40 + i);
        // Gives the table its size; without it the written bytes compared below would not cover
        // the titles.
        table.AutoComplete();
        const Bytes before = Written(table);
        EXPECT_TRUE(c.refused(table));
        EXPECT_EQ(table.GetCount(), 3);
        EXPECT_EQ(Written(table), before);
    }
}

TEST(VMGTitleSRPTable, CopiesAreIndependent)
{
    CVMGTitleSRPTable a;
    a.AddNode()->VTS_SA = 7;
    a.AutoComplete();
    CVMGTitleSRPTable b(a);
    CVMGTitleSRPTable c;
    // The target already holds two titles, so the assignment must replace them rather than append.
    c.AddNode();
    c.AddNode();
    c = a;
    b.GetNode(0)->VTS_SA = 8;
    c.AddNode();
    EXPECT_EQ(a.GetNode(0)->VTS_SA, 7u);
    EXPECT_EQ(a.GetCount(), 1);
    EXPECT_EQ(c.GetNode(0)->VTS_SA, 7u);
    // The header came over with the copy: 19 is the end address for one title. The title added
    // since does not change it, as that takes another AutoComplete().
    EXPECT_EQ(c.GetHeader().TT_SRPT_EA, 19u);
    EXPECT_NE(b.GetNode(0), a.GetNode(0));
}

// Each image is given with exactly its own bytes, so that a read past them shows in a sanitizer build.
TEST(VMGTitleSRPTable, TablesReachingPastTheDataAreRefused)
{
    struct Case {
        const char* name;
        Bytes image;
    };
    const Bytes title(12, 0x11);
    // The limits are missed by as little as one byte: three titles need 44 bytes and get 43, and
    // in 20 bytes the last valid end address is 19, not 20. With 0xFFFFFFFF, adding 1 in 32 bits
    // gives 0, so a check must not rely on that sum.
    const Case cases[] = {
        {"header cut short", Bytes{0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00}},
        {"empty data", Bytes{}},
        {"titles past the data", Image(3, 43, {title, title}, 8 + 24 + 11)},
        {"hostile count", Image(0xFFFF, 19, {title}, 20)},
        {"end address past the data", Image(1, 20, {title}, 20)},
        {"end address far past the data", Image(1, 0xFFFFFFFF, {title}, 20)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CVMGTitleSRPTable table;
        // The table starts with a title, so a refused parse must also drop what was there before.
        table.AddNode();
        EXPECT_FALSE(table.Parse(c.image.data(), c.image.size()));
        EXPECT_TRUE(table.IsEmpty());
        EXPECT_EQ(table.GetHeader().TT_Ns, 0);
        EXPECT_EQ(table.GetHeader().TT_SRPT_EA, 0u);
    }
    const Bytes exact = Image(1, 19, {title}, 20);
    CVMGTitleSRPTable table;
    EXPECT_TRUE(table.Parse(exact.data(), exact.size())) << "a table that ends at the last byte fits";
}

// Titles added after the last AutoComplete() do not fit the stored size: the write stops there.
TEST(VMGTitleSRPTable, GetDataStaysWithinTheStoredSize)
{
    CVMGTitleSRPTable table;
    table.AddNode();
    table.AutoComplete();
    // With these the table holds 201 titles, which need 2420 bytes, while the stored size still
    // covers one sector.
    for (int i = 0; i < 200; ++i)
        table.AddNode()->VTS_SA = 0x01020304;
    ASSERT_EQ(table.GetDataSize(), 2048u);
    // The 16 bytes behind the stored size keep their 0xEE unless the write runs over.
    Bytes out(2048 + 16, 0xEE);
    table.GetData(out.data());
    EXPECT_EQ(LoadBE16(&out[0]), 1) << "the stored count is written as it stands";
    // Record 169 starts at 2036 and its VTS_SA takes bytes 2044 to 2047, the last four of the
    // sector.
    EXPECT_EQ(LoadBE32(&out[8 + 12 * 169 + 8]), 0x01020304u) << "the last whole record inside the size";
    EXPECT_EQ(Bytes(out.begin() + 2048, out.end()), Bytes(16, 0xEE));
}

} // namespace
