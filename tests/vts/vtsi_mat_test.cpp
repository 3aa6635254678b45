// Tests of a title set's management table.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <set>

#include "common/byte_order.h"
#include "support/bytes.h"
#include "support/written.h"
#include "zerlin/vts.h"

namespace {

using namespace ZERLIN;

// Checks CVTSI_MAT as a 2048-byte table that is parsed from bytes, changed through its setters and
// written out again. The tests look at a table from two sides: the struct behind GetHeader, and
// the file bytes that Written returns. In the struct the sector fields and the title language
// codes are in host order, so they are compared by value with what LoadBE32 and LoadBE16 read from
// the image. The other struct bytes are compared raw through the pointer this helper returns,
// which points into mat and lasts no longer than it does.
const unsigned char* HeaderBytes(const CVTSI_MAT& mat) { return reinterpret_cast<const unsigned char*>(&mat.GetHeader()); }

// Random images also fill bytes that no named field covers. In an image of zeros, a byte that was
// dropped and written as 0 would go unnoticed.
TEST(VTSI_MAT, ParseThenGetDataReproducesEveryByte)
{
    for (unsigned seed : {1u, 2u, 3u}) {
        Bytes image = RandomBytes(2048, seed);
        CVTSI_MAT mat;
        // No length is passed here, so the caller must hold at least 2048 readable bytes.
        ASSERT_TRUE(mat.Parse(image.data()));
        EXPECT_EQ(Written(mat), image);
        // Guards against a GetData that swaps the table's own fields in place: its second run
        // would start from swapped values and write them the wrong way round.
        EXPECT_EQ(Written(mat), image) << "a second GetData writes the same bytes";
    }
}

// Works in two halves: the numeric fields are compared by value while their offsets are collected,
// then every offset that was not collected must hold the same byte in memory as in the image.
TEST(VTSI_MAT, HostOrderCoversExactlyTheSectorFieldsAndTitleLanguageCodes)
{
    const Bytes image = RandomBytes(2048, 7);
    CVTSI_MAT mat;
    ASSERT_TRUE(mat.Parse(image.data(), image.size()));
    const tag_VTSI_MAT_HEADER& h = mat.GetHeader();

    // Each pair ties a file offset to the header member that must hold its four big-endian bytes
    // as a host-order number.
    const std::pair<std::size_t, std::uint32_t> fields32[] = {
        {0x00C, h.VTS_EA},
        {0x01C, h.VTSI_EA},
        {0x080, h.VTSI_MAT_EA},
        {0x0C0, h.VTSM_VOBS_SA},
        {0x0C4, h.VTSTT_VOBS_SA},
        {0x0C8, h.VTS_PTT_SRPT_SA},
        {0x0CC, h.VTS_PGCIT_SA},
        {0x0D0, h.VTSM_PGCI_UT_SA},
        {0x0D4, h.VTS_TMAPT_SA},
        {0x0D8, h.VTSM_C_ADT_SA},
        {0x0DC, h.VTSM_VOBU_ADMAP_SA},
        {0x0E0, h.VTS_C_ADT_SA},
        {0x0E4, h.VTS_VOBU_ADMAP_SA},
    };
    // Offsets of the bytes that belong to a converted number; the raw comparison at the end skips
    // these.
    std::set<std::size_t> numeric;
    for (const auto& field : fields32) {
        SCOPED_TRACE(field.first);
        EXPECT_EQ(field.second, LoadBE32(&image[field.first]));
        for (std::size_t i = 0; i < 4; ++i)
            numeric.insert(field.first + i);
    }
    // The title audio entries are 8 bytes apart with the language code 2 bytes in, so entry 7 has
    // its code at 0x206 + 56 = 0x23E.
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(h.VTS_AST_ATRT[i].LANG_CODE, LoadBE16(&image[0x206 + 8 * i]));
        numeric.insert({std::size_t(0x206 + 8 * i), std::size_t(0x207 + 8 * i)});
    }
    // Sub-picture entries are 6 bytes apart, so entry 31 has its language code at 0x258 + 186 =
    // 0x312.
    for (int i = 0; i < 32; ++i) {
        EXPECT_EQ(h.VTS_SPST_ATRT[i].LANG_CODE, LoadBE16(&image[0x258 + 6 * i]));
        numeric.insert({std::size_t(0x258 + 6 * i), std::size_t(0x259 + 6 * i)});
    }
    // A set drops duplicates, so a mistyped offset that overlaps another field makes the total
    // fall short of 52 + 80 = 132.
    EXPECT_EQ(numeric.size(), 13u * 4 + 40u * 2);
    // Covers the remaining 1916 bytes. On a little-endian host a field that was converted but is
    // not listed above shows up here as a swapped byte.
    for (std::size_t i = 0; i < 2048; ++i) {
        if (!numeric.count(i)) {
            EXPECT_EQ(HeaderBytes(mat)[i], image[i]) << "byte " << i << " is carried as stored";
        }
    }
}

// The same two bytes go into a menu and a title language code, to show that they are treated
// differently on loading.
TEST(VTSI_MAT, MenuLanguageCodesStayAsStored)
{
    Bytes image(2048, 0);
    // 0x65 0x6E is "en". At 0x106, in the menu attributes, it must stay two bytes in file order;
    // at 0x206, in the first title audio entry, it must become the number 0x656E.
    image[0x106] = 0x65;
    image[0x107] = 0x6E;
    image[0x206] = 0x65;
    image[0x207] = 0x6E;
    CVTSI_MAT mat;
    ASSERT_TRUE(mat.Parse(image.data()));
    EXPECT_EQ(HeaderBytes(mat)[0x106], 0x65);
    EXPECT_EQ(HeaderBytes(mat)[0x107], 0x6E);
    EXPECT_EQ(mat.GetHeader().VTS_AST_ATRT[0].LANG_CODE, 0x656E);
    EXPECT_EQ(Written(mat), image);
}

TEST(VTSI_MAT, ShortInputIsRefusedAndLeavesTheTableCleared)
{
    Bytes image = RandomBytes(2048, 9);
    CVTSI_MAT mat;
    // The table is filled first, since a refused Parse on a fresh table could not show that the
    // old contents were cleared.
    ASSERT_TRUE(mat.Parse(image.data()));
    // One byte short of the table is the largest length that must still be refused.
    EXPECT_FALSE(mat.Parse(image.data(), 2047));
    EXPECT_EQ(Written(mat), Bytes(2048, 0));
}

TEST(VTSI_MAT, SetIDUpperCasesAndFillsTwelveBytes)
{
    CVTSI_MAT mat;
    // A writable array, because upper-casing done in the caller's buffer would show here.
    char text[] = "abc";
    mat.SetID(text);
    EXPECT_STREQ(text, "abc") << "the caller's text is not changed";
    // The nine elements without a value are zero, so the comparison also proves that a short
    // identifier is padded with zeros to twelve bytes.
    const unsigned char abc[12] = {'A', 'B', 'C'};
    EXPECT_EQ(std::memcmp(mat.GetHeader().VTS_ID, abc, 12), 0);
    // Longer than the field: the first twelve characters are kept and "-extra" is cut off. VTS_EA
    // starts at 0x0C, directly after the identifier, so a thirteenth byte would land in it.
    mat.SetID("dvdvideo-vts-extra");
    EXPECT_EQ(std::memcmp(mat.GetHeader().VTS_ID, "DVDVIDEO-VTS", 12), 0);
    EXPECT_EQ(mat.GetHeader().VTS_EA, 0u) << "a full identifier has no terminator running into VTS_EA";
}

// Each setter changes its own bytes only: the bytes it may change, given a table of 0xA5 bytes.
TEST(VTSI_MAT, SettersChangeOnlyTheirBytes)
{
    struct Case {
        const char* name;
        // Takes the table by reference, so a case can also check what its setter returns, as the
        // index cases below do.
        std::function<void(CVTSI_MAT&)> apply;
        std::vector<std::pair<std::size_t, unsigned char>> expected; // file offset, byte after
    };
    const tag_VIDEO_ATR video = {{0x11, 0x22}};
    const tag_AUDIO_ATR audio = {{1, 2}, 0x656E, {5, 6, 7, 8}};
    const tag_SUB_PICTURE_ATR subPicture = {{1, 2}, 0x6465, {5, 6}};
    // Menu attributes are carried as stored: their language code bytes go to the file unchanged.
    tag_AUDIO_ATR menuAudio;
    const unsigned char menuAudioBytes[8] = {1, 2, 0x65, 0x6E, 5, 6, 7, 8};
    // Copied as bytes rather than assigned by member, so that the language code has the same byte
    // order in memory on any host.
    std::memcpy(&menuAudio, menuAudioBytes, 8);
    tag_SUB_PICTURE_ATR menuSubPicture;
    const unsigned char menuSubPictureBytes[6] = {1, 2, 0x64, 0x65, 5, 6};
    std::memcpy(&menuSubPicture, menuSubPictureBytes, 6);
    tag_VTS_MU_AST_ATR karaoke;
    std::memset(&karaoke, 0x3C, sizeof karaoke);
    std::vector<std::pair<std::size_t, unsigned char>> karaokeBytes;
    // The last of the eight 24-byte entries: 0x318 + 168 = 0x3C0 up to 0x3D7.
    for (std::size_t i = 0; i < 24; ++i)
        karaokeBytes.push_back({0x318 + 24 * 7 + i, 0x3C});

    // Some setters own part of a byte, and the 0xA5 background shows which bits survive.
    // SetAppType(0x31) gives 0xA1: the high four bits stay and the low four become 1.
    // SetSubPicStreamCount(65) gives 0x81: the top two bits of 0xA5 stay and 65 is cut to its low
    // six bits, 1. An empty list means that the call must change nothing, as for an index out of
    // range. AutoComplete stores 0x7FF, the offset of the last byte of a 2048-byte table, and
    // leaves the start sectors alone.
    const Case cases[] = {
        {"SetVTS_EA", [](CVTSI_MAT& m) { m.SetVTS_EA(0x01020304); }, {{0x0C, 1}, {0x0D, 2}, {0x0E, 3}, {0x0F, 4}}},
        {"SetVTSI_EA", [](CVTSI_MAT& m) { m.SetVTSI_EA(0x11); }, {{0x1C, 0}, {0x1D, 0}, {0x1E, 0}, {0x1F, 0x11}}},
        {"SetVersion", [](CVTSI_MAT& m) { m.SetVersion(0x10); }, {{0x21, 0x10}}},
        {"SetAppType", [](CVTSI_MAT& m) { m.SetAppType(0x31); }, {{0x25, 0xA1}}},
        {"SetVTSM_VOBS_SA", [](CVTSI_MAT& m) { m.SetVTSM_VOBS_SA(9); }, {{0xC0, 0}, {0xC1, 0}, {0xC2, 0}, {0xC3, 9}}},
        {"SetVTSTT_VOBS_SA", [](CVTSI_MAT& m) { m.SetVTSTT_VOBS_SA(9); }, {{0xC4, 0}, {0xC5, 0}, {0xC6, 0}, {0xC7, 9}}},
        {"SetVTS_PTT_SRPT_SA", [](CVTSI_MAT& m) { m.SetVTS_PTT_SRPT_SA(9); }, {{0xC8, 0}, {0xC9, 0}, {0xCA, 0}, {0xCB, 9}}},
        {"SetVTS_PGCIT_SA", [](CVTSI_MAT& m) { m.SetVTS_PGCIT_SA(9); }, {{0xCC, 0}, {0xCD, 0}, {0xCE, 0}, {0xCF, 9}}},
        {"SetVTSM_PGCI_UT_SA", [](CVTSI_MAT& m) { m.SetVTSM_PGCI_UT_SA(9); }, {{0xD0, 0}, {0xD1, 0}, {0xD2, 0}, {0xD3, 9}}},
        {"SetVTS_TMAPT_SA", [](CVTSI_MAT& m) { m.SetVTS_TMAPT_SA(9); }, {{0xD4, 0}, {0xD5, 0}, {0xD6, 0}, {0xD7, 9}}},
        {"SetVTSM_C_ADT_SA", [](CVTSI_MAT& m) { m.SetVTSM_C_ADT_SA(9); }, {{0xD8, 0}, {0xD9, 0}, {0xDA, 0}, {0xDB, 9}}},
        {"SetVTSM_VOBU_ADMAP_SA", [](CVTSI_MAT& m) { m.SetVTSM_VOBU_ADMAP_SA(9); }, {{0xDC, 0}, {0xDD, 0}, {0xDE, 0}, {0xDF, 9}}},
        {"SetVTS_C_ADT_SA", [](CVTSI_MAT& m) { m.SetVTS_C_ADT_SA(9); }, {{0xE0, 0}, {0xE1, 0}, {0xE2, 0}, {0xE3, 9}}},
        {"SetVTS_VOBU_ADMAP_SA", [](CVTSI_MAT& m) { m.SetVTS_VOBU_ADMAP_SA(9); }, {{0xE4, 0}, {0xE5, 0}, {0xE6, 0}, {0xE7, 9}}},
        {"SetMenuVideoAttr", [&](CVTSI_MAT& m) { m.SetMenuVideoAttr(video); }, {{0x100, 0x11}, {0x101, 0x22}}},
        {"DeleteMenuVideoAttr", [](CVTSI_MAT& m) { m.DeleteMenuVideoAttr(); }, {{0x100, 0}, {0x101, 0}}},
        {"SetMenuAudioAttr",
         [&](CVTSI_MAT& m) { m.SetMenuAudioAttr(menuAudio); },
         {{0x103, 0xA1}, {0x104, 1}, {0x105, 2}, {0x106, 0x65}, {0x107, 0x6E}, {0x108, 5}, {0x109, 6}, {0x10A, 7}, {0x10B, 8}}},
        {"DeleteMenuAudioAttr",
         [](CVTSI_MAT& m) { m.DeleteMenuAudioAttr(); },
         {{0x103, 0xA0}, {0x104, 0}, {0x105, 0}, {0x106, 0}, {0x107, 0}, {0x108, 0}, {0x109, 0}, {0x10A, 0}, {0x10B, 0}}},
        {"SetMenuSubPicAttr",
         [&](CVTSI_MAT& m) { m.SetMenuSubPicAttr(menuSubPicture); },
         {{0x155, 0x81}, {0x156, 1}, {0x157, 2}, {0x158, 0x64}, {0x159, 0x65}, {0x15A, 5}, {0x15B, 6}}},
        {"DeleteMenuSubPicAttr",
         [](CVTSI_MAT& m) { m.DeleteMenuSubPicAttr(); },
         {{0x155, 0x80}, {0x156, 0}, {0x157, 0}, {0x158, 0}, {0x159, 0}, {0x15A, 0}, {0x15B, 0}}},
        {"NoMenuVobs",
         [](CVTSI_MAT& m) { m.NoMenuVobs(); },
         {{0x100, 0},
          {0x101, 0},
          {0x103, 0xA0},
          {0x104, 0},
          {0x105, 0},
          {0x106, 0},
          {0x107, 0},
          {0x108, 0},
          {0x109, 0},
          {0x10A, 0},
          {0x10B, 0},
          {0x155, 0x80},
          {0x156, 0},
          {0x157, 0},
          {0x158, 0},
          {0x159, 0},
          {0x15A, 0},
          {0x15B, 0}}},
        {"SetVideoAttr", [&](CVTSI_MAT& m) { m.SetVideoAttr(video); }, {{0x200, 0x11}, {0x201, 0x22}}},
        // Title language codes are given in host order and written big-endian.
        {"SetAudioAttr(7)",
         [&](CVTSI_MAT& m) { EXPECT_TRUE(m.SetAudioAttr(7, audio)); },
         {{0x23C, 1}, {0x23D, 2}, {0x23E, 0x65}, {0x23F, 0x6E}, {0x240, 5}, {0x241, 6}, {0x242, 7}, {0x243, 8}}},
        {"SetAudioAttr(8)", [&](CVTSI_MAT& m) { EXPECT_FALSE(m.SetAudioAttr(8, audio)); }, {}},
        {"SetAudioAttr(-1)", [&](CVTSI_MAT& m) { EXPECT_FALSE(m.SetAudioAttr(-1, audio)); }, {}},
        {"SetSubPicAttr(31)",
         [&](CVTSI_MAT& m) { EXPECT_TRUE(m.SetSubPicAttr(31, subPicture)); },
         {{0x310, 1}, {0x311, 2}, {0x312, 0x64}, {0x313, 0x65}, {0x314, 5}, {0x315, 6}}},
        {"SetSubPicAttr(32)", [&](CVTSI_MAT& m) { EXPECT_FALSE(m.SetSubPicAttr(32, subPicture)); }, {}},
        {"SetMultiChannelAudioAttr(7)", [&](CVTSI_MAT& m) { EXPECT_TRUE(m.SetMultiChannelAudioAttr(7, karaoke)); }, karaokeBytes},
        {"SetMultiChannelAudioAttr(8)", [&](CVTSI_MAT& m) { EXPECT_FALSE(m.SetMultiChannelAudioAttr(8, karaoke)); }, {}},
        {"SetAudioStreamCount(17)", [](CVTSI_MAT& m) { m.SetAudioStreamCount(17); }, {{0x203, 0xA1}}},
        {"SetSubPicStreamCount(65)", [](CVTSI_MAT& m) { m.SetSubPicStreamCount(65); }, {{0x255, 0x81}}},
        {"AutoComplete", [](CVTSI_MAT& m) { m.AutoComplete(); }, {{0x80, 0}, {0x81, 0}, {0x82, 0x07}, {0x83, 0xFF}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh image and table for each case keep one setter's changes out of the next. 0xA5
        // has set and clear bits in both halves, so a wrongly set or cleared neighbour is likely
        // to show.
        Bytes image(2048, 0xA5);
        CVTSI_MAT mat;
        ASSERT_TRUE(mat.Parse(image.data()));
        c.apply(mat);
        // The image becomes the expected output: the background with the listed bytes patched in.
        for (const auto& change : c.expected)
            image[change.first] = change.second;
        const Bytes out = Written(mat);
        for (std::size_t i = 0; i < 2048; ++i)
            EXPECT_EQ(out[i], image[i]) << "byte 0x" << std::hex << i;
    }
}

// A copy must own its contents: after b is set to 6, both a and c still have to read 5.
TEST(VTSI_MAT, ClearedAndCopiedTables)
{
    CVTSI_MAT a;
    EXPECT_EQ(a.GetDataSize(), 2048u);
    EXPECT_EQ(Written(a), Bytes(2048, 0));
    a.SetVTS_EA(5);
    CVTSI_MAT b(a);
    CVTSI_MAT c;
    // A separate statement, so that assignment is tested and not the copy constructor again.
    c = a;
    b.SetVTS_EA(6);
    EXPECT_EQ(a.GetHeader().VTS_EA, 5u);
    EXPECT_EQ(c.GetHeader().VTS_EA, 5u);
    // Clearing empties the contents but not the size: the table is still written as 2048 zero
    // bytes.
    a.Clear();
    EXPECT_EQ(Written(a), Bytes(2048, 0));
    EXPECT_EQ(a.GetDataSize(), 2048u);
}

} // namespace

namespace {

TEST(VTSI_MAT, SetIDUpperCasesOnlyASCIIANullIDClearsAndSelfAssignmentKeepsTheTable)
{
    ZERLIN::CVTSI_MAT mat;
    mat.SetID("DVDVIDEO-VTS");
    mat.SetVTS_EA(9);
    // Where char is signed, 0xE9 is a negative value, which the C toupper function does not
    // accept. The byte has to come through unchanged while the letter after it is raised.
    const char latin1[] = {'\xE9', 'a', '1', '\0'}; // e acute in Latin-1: no ASCII letter
    mat.SetID(latin1);
    EXPECT_EQ(mat.GetHeader().VTS_ID[0], 0xE9);
    EXPECT_EQ(mat.GetHeader().VTS_ID[1], 'A');
    EXPECT_EQ(mat.GetHeader().VTS_ID[2], '1');
    // A null identifier means twelve zero bytes.
    mat.SetID(nullptr);
    for (unsigned char b : mat.GetHeader().VTS_ID)
        EXPECT_EQ(b, 0);
    ZERLIN::CVTSI_MAT& same = mat;
    // Both sides are the same object, so an assignment that clears its target before copying would
    // lose the 9 set above.
    mat = same;
    EXPECT_EQ(mat.GetHeader().VTS_EA, 9u);
}

} // namespace
