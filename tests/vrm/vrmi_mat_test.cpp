// Tests of the management table of a VR manager file.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "common/byte_order.h"
#include "support/bytes.h"
#include "support/written.h"
#include "zerlin/vrm.h"

namespace {

using namespace ZERLIN;

// Random bytes reach the reserved areas too, so a byte dropped or normalised on the way would
// break the comparison.
TEST(VRMI_MAT, ParseThenGetDataReproducesEveryByte)
{
    for (unsigned seed : {1u, 2u}) {
        const Bytes image = RandomBytes(2048, seed);
        CVRMI_MAT mat;
        ASSERT_TRUE(mat.Parse(const_cast<unsigned char*>(image.data())));
        EXPECT_EQ(Written(mat), image);
        // Writing must convert a copy of the numeric fields. If it swapped them in place, the
        // second output would have them reversed.
        EXPECT_EQ(Written(mat), image) << "a second GetData writes the same bytes";
    }
}

// Pins down which fields are numbers: two of 32 bits and one of 16. A field newly converted in
// Parse, or one no longer converted, fails here on a little-endian host.
TEST(VRMI_MAT, HostOrderCoversExactlyTheSizeKeyFrameAndMenuLayoutFields)
{
    const Bytes image = RandomBytes(2048, 3);
    CVRMI_MAT mat;
    ASSERT_TRUE(mat.Parse(image.data(), image.size()));
    const tag_VRMI_MAT_HEADER& h = mat.GetHeader();
    EXPECT_EQ(h.VRMI_SZ, LoadBE32(&image[0x01C]));
    EXPECT_EQ(h.DISC_KEYFRM_ADR, LoadBE32(&image[0x078]));
    EXPECT_EQ(h.MENU_LAYOUT_ID, LoadBE16(&image[0x140]));
    // The ten bytes of the three fields above, left out of the raw comparison because their order
    // in memory depends on the host.
    const std::set<std::size_t> numeric = {0x01C, 0x01D, 0x01E, 0x01F, 0x078, 0x079, 0x07A, 0x07B, 0x140, 0x141};
    const unsigned char* held = reinterpret_cast<const unsigned char*>(&h);
    for (std::size_t i = 0; i < 2048; ++i) {
        if (!numeric.count(i)) {
            EXPECT_EQ(held[i], image[i]) << "byte 0x" << std::hex << i << " is carried as stored";
        }
    }
}

// A failed Parse must not leave the earlier table in place, so a full image is loaded first and
// the output afterwards has to be all zero.
TEST(VRMI_MAT, InputShorterThanTheSectorIsRefusedAndLeavesTheTableCleared)
{
    const Bytes image = RandomBytes(2048, 4);
    CVRMI_MAT mat;
    ASSERT_TRUE(mat.Parse(image.data(), image.size()));
    // A separate copy, so that the buffer really ends after 2047 bytes and the missing byte is not
    // simply the next one of image.
    const Bytes shortImage(image.begin(), image.begin() + 2047);
    EXPECT_FALSE(mat.Parse(shortImage.data(), shortImage.size()));
    EXPECT_EQ(Written(mat), Bytes(2048, 0));
    // A null pointer is refused even when the size given with it is sufficient.
    EXPECT_FALSE(mat.Parse(nullptr, 2048));
}

// Each setter writes its own bytes and nothing else, starting from a table whose every byte is
// the case's fill byte.
TEST(VRMI_MAT, SettersWriteTheirFieldsOnly)
{
    // Every change a setter makes must be listed in expected, by offset; an empty list means the
    // call must leave the table as it was.
    struct Case {
        const char* name;
        unsigned char fill;
        std::function<void(CVRMI_MAT&)> apply;
        std::vector<Change> expected;
    };
    const std::string seventy(70, 'n');
    // Longer than the 32-byte and 16-byte ID fields, so it has to be cut at each field's own
    // width.
    const std::string longID = "manufacturer-of-the-recorder-and-more";
    const tag_VRM_NAME_FORMAT format = {0x11, 0x22, 0x33, 0x44};
    // SetID stores upper case, cut or zero-padded to 12 bytes. SetDiscStatus keeps the value's low
    // two bits and shifts them to bits 7-6: 5 & 3 = 1 gives 0x40, and 3 over 0x15 gives 0xD5.
    // Dates are BCD with the weekday in the top three bits of the month byte: 4 July 2004 is a
    // Sunday (0), giving 0x07, and 4 July 2005 a Monday (1), giving 0x27. A date or time part of
    // -1 sets its bits to ones. Sequence entries lie at 0x402 + index, so 98 is at 0x464.
    const Case cases[] = {
        {"SetID(abc)", 0xA5, [](CVRMI_MAT& m) { m.SetID("abc"); }, {{0x000, {'A', 'B', 'C', 0, 0, 0, 0, 0, 0, 0, 0, 0}}}},
        {"SetID(long)", 0xA5, [](CVRMI_MAT& m) { m.SetID("dvd_vr_manager"); }, {{0x000, PaddedText("DVD_VR_MANAG", 12)}}},
        {"SetVersion", 0xA5, [](CVRMI_MAT& m) { m.SetVersion(0x10); }, {{0x021, {0x10}}}},
        {"SetDiscStatus(3) keeps bits 5-0", 0x15, [](CVRMI_MAT& m) { m.SetDiscStatus(3); }, {{0x040, {0xD5}}}},
        {"SetDiscStatus(5) stores two bits", 0x00, [](CVRMI_MAT& m) { m.SetDiscStatus(5); }, {{0x040, {0x40}}}},
        {"SetDiscStatus(0) clears bits 7-6", 0xFF, [](CVRMI_MAT& m) { m.SetDiscStatus(0); }, {{0x040, {0x3F}}}},
        {"SetLastChangeDate(2004, 7, 4)",
         0x00,
         [](CVRMI_MAT& m) { m.SetLastChangeDate(2004, 7, 4); },
         {{0x047, {0x20, 0x04, 0x07, 0x04, 0xFF}}}},
        {"SetLastChangeDate keeps bits 7-6 of the day byte",
         0xC0,
         [](CVRMI_MAT& m) { m.SetLastChangeDate(2005, 7, 4); },
         {{0x047, {0x20, 0x05, 0x27, 0xC4, 0xFF}}}},
        {"SetLastChangeDate(not given)",
         0x00,
         [](CVRMI_MAT& m) { m.SetLastChangeDate(-1, -1, -1); },
         {{0x047, {0xFF, 0xFF, 0xFF, 0x3F, 0xFF}}}},
        {"SetLastChangeTime", 0xA5, [](CVRMI_MAT& m) { m.SetLastChangeTime(-1, 5, 7); }, {{0x04C, {0xFF, 0x05, 0x07}}}},
        {"SetDiscKeyFrame",
         0xA5,
         [](CVRMI_MAT& m) { m.SetDiscKeyFrame(2, 300); },
         {{0x075, {0x02}}, {0x078, {0x00, 0x00, 0x01, 0x2C}}}},
        {"SetNameFormat", 0xA5, [&](CVRMI_MAT& m) { m.SetNameFormat(format); }, {{0x07C, {0x11, 0x22, 0x33, 0x44}}}},
        // The disc name setters leave NAME_FMT (0x07C-0x07F) as it was.
        {"SetDiscName(abc)", 0xA5, [](CVRMI_MAT& m) { m.SetDiscName("abc"); }, {{0x080, PaddedText("abc", 64)}}},
        {"SetDiscName(70 bytes)",
         0xA5,
         [&](CVRMI_MAT& m) { m.SetDiscName(seventy.c_str()); },
         {{0x080, PaddedText(seventy.substr(0, 64), 64)}}},
        {"SetDiscName(null)", 0xA5, [](CVRMI_MAT& m) { m.SetDiscName(nullptr); }, {{0x080, Bytes(64, 0)}}},
        {"SetAlterDiscName",
         0xA5,
         [&](CVRMI_MAT& m) { m.SetAlterDiscName(seventy.c_str()); },
         {{0x0C0, PaddedText(seventy.substr(0, 64), 64)}}},
        {"SetManufacturerID(long)",
         0xA5,
         [&](CVRMI_MAT& m) { m.SetManufacturerID(longID.c_str()); },
         {{0x100, PaddedText(longID.substr(0, 32), 32)}}},
        {"SetManufacturerID(short)", 0xA5, [](CVRMI_MAT& m) { m.SetManufacturerID("Acme"); }, {{0x100, PaddedText("Acme", 32)}}},
        {"SetPlayerModelID",
         0xA5,
         [&](CVRMI_MAT& m) { m.SetPlayerModelID(longID.c_str()); },
         {{0x120, PaddedText(longID.substr(0, 16), 16)}}},
        {"SetFirmwareID", 0xA5, [](CVRMI_MAT& m) { m.SetFirmwareID("v1.2"); }, {{0x130, PaddedText("v1.2", 16)}}},
        {"SetMenuLayoutID", 0xA5, [](CVRMI_MAT& m) { m.SetMenuLayoutID(0x0102); }, {{0x140, {0x01, 0x02}}}},
        {"SetFullTitleCount", 0xA5, [](CVRMI_MAT& m) { m.SetFullTitleCount(9); }, {{0x400, {0x09}}}},
        {"SetDiscPBSeqCount leaves the entries", 0xA5, [](CVRMI_MAT& m) { m.SetDiscPBSeqCount(3); }, {{0x401, {0x03}}}},
        {"SetDiscPBSeqEntry(0)", 0xA5, [](CVRMI_MAT& m) { EXPECT_TRUE(m.SetDiscPBSeqEntry(0, 7)); }, {{0x402, {0x07}}}},
        {"SetDiscPBSeqEntry(98)", 0xA5, [](CVRMI_MAT& m) { EXPECT_TRUE(m.SetDiscPBSeqEntry(98, 7)); }, {{0x464, {0x07}}}},
        {"SetDiscPBSeqEntry(99)", 0xA5, [](CVRMI_MAT& m) { EXPECT_FALSE(m.SetDiscPBSeqEntry(99, 7)); }, {}},
        {"SetDiscPBSeqEntry(-1)", 0xA5, [](CVRMI_MAT& m) { EXPECT_FALSE(m.SetDiscPBSeqEntry(-1, 7)); }, {}},
        {"AutoComplete", 0xA5, [](CVRMI_MAT& m) { m.AutoComplete(); }, {{0x01C, {0x00, 0x00, 0x00, 0x10}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes image(2048, c.fill);
        CVRMI_MAT mat;
        ASSERT_TRUE(mat.Parse(image.data(), image.size()));
        c.apply(mat);
        // Turns the input image into the expected output, so bytes that are not listed must still
        // equal the fill.
        ApplyChanges(image, c.expected);
        const Bytes out = Written(mat);
        for (std::size_t i = 0; i < 2048; ++i)
            EXPECT_EQ(out[i], image[i]) << "byte 0x" << std::hex << i;
    }
}

TEST(VRMI_MAT, SetIDLeavesTheCallersTextAlone)
{
    // A writable array, so that converting to upper case in place would show up as changed text.
    char text[] = "dvd_vr";
    CVRMI_MAT mat;
    mat.SetID(text);
    EXPECT_STREQ(text, "dvd_vr");
    // Compares all 12 bytes, which a string comparison would not do: it would stop at the first
    // padding zero.
    EXPECT_EQ(std::memcmp(mat.GetHeader().VRMI_ID, "DVD_VR\0\0\0\0\0\0", 12), 0);
}

TEST(VRMI_MAT, CopiesAreDeepAndClearZeroesEveryByte)
{
    const Bytes image = RandomBytes(2048, 5);
    CVRMI_MAT a;
    ASSERT_TRUE(a.Parse(image.data(), image.size()));
    CVRMI_MAT b(a);
    CVRMI_MAT c;
    // Assignment onto a table that already exists, as opposed to the copy construction above.
    c = a;
    b.SetDiscName("changed");
    c.SetMenuLayoutID(1);
    EXPECT_EQ(Written(a), image);
    EXPECT_NE(Written(b), image);
    EXPECT_NE(Written(c), image);
    // Both names refer to one object, so an assignment that cleared its target before copying
    // would lose the value 1 set above.
    const CVRMI_MAT& same = c;
    c = same;
    EXPECT_EQ(c.GetHeader().MENU_LAYOUT_ID, 1) << "assigning a table to itself keeps it";
    a.Clear();
    EXPECT_EQ(Written(a), Bytes(2048, 0));
    // A new table must equal a cleared one, with no byte left uninitialised.
    CVRMI_MAT fresh;
    EXPECT_EQ(Written(fresh), Bytes(2048, 0));
}

} // namespace
