// Tests of the recordings of a VR manager file.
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
using Rec = CVRMRecording;

// Size of one record in the file, and so also the distance between slots in the recording table.
const std::size_t RECORD = 512;
// Room for 49 records: 49 * 512 = 25088.
const std::size_t AREA = 25088;
// Put into an output buffer beforehand, so that bytes GetData skips can be told from bytes it
// writes as zero.
const unsigned char UNTOUCHED = 0xEE;

// REC_EA and KEYFRM_ADR are big-endian in the file and in host order in memory. Parse converts
// them and writing must convert them back, or the round trip fails. The other 504 bytes are
// compared in place.
TEST(VRMRecording, ParseThenGetDataReproducesEveryByteAndSwapsOnlyTheTwoAddresses)
{
    const Bytes image = RandomBytes(RECORD, 11);
    CVRMRecording recording;
    // This overload is given no size, so the buffer has to hold a whole record.
    ASSERT_TRUE(recording.Parse(const_cast<unsigned char*>(image.data())));
    EXPECT_EQ(Written(recording), image);
    const tag_VRMI_RECI& r = recording.GetRecord();
    EXPECT_EQ(r.REC_EA, LoadBE32(&image[0x01C]));
    EXPECT_EQ(r.KEYFRM_ADR, LoadBE32(&image[0x038]));
    // The four bytes of each address. On a little-endian host they are reversed in memory, so they
    // are checked by value above and left out of the loop.
    const std::set<std::size_t> numeric = {0x01C, 0x01D, 0x01E, 0x01F, 0x038, 0x039, 0x03A, 0x03B};
    // Comparing the struct as raw bytes works only while each member sits at its file offset with
    // no padding between members, so the loop guards the layout too.
    const unsigned char* held = reinterpret_cast<const unsigned char*>(&r);
    for (std::size_t i = 0; i < RECORD; ++i) {
        if (!numeric.count(i)) {
            EXPECT_EQ(held[i], image[i]) << "byte 0x" << std::hex << i << " is carried as stored";
        }
    }
}

// The sized Parse needs all 512 bytes. With 511 it must fail, and none of the input may remain in
// the record.
TEST(VRMRecording, ARecordCutShortIsRefusedAndLeftEmpty)
{
    const Bytes image = RandomBytes(RECORD, 12);
    CVRMRecording recording;
    EXPECT_FALSE(recording.Parse(image.data(), RECORD - 1));
    EXPECT_EQ(Written(recording), Bytes(RECORD, 0));
    // The size is that of the format and does not drop to 0 for an empty record.
    EXPECT_EQ(recording.GetDataSize(), 512u);
}

// Each setter writes its bytes; every other byte ends as the case's "rest": the fill byte it
// started with, or 0 where the status setter clears the record.
TEST(VRMRecording, SettersWriteTheirFieldsOnly)
{
    // One setter call: the record starts with every byte equal to fill, apply runs the setter, and
    // expected lists by offset the bytes it must leave behind.
    struct Case {
        const char* name;
        unsigned char fill;
        std::function<void(CVRMRecording&)> apply;
        std::vector<Change> expected;
        int rest; // -1: the fill byte
    };
    // Lies outside 0 to 255, so it cannot clash with a real byte value in rest.
    const int FILL = -1;
    // Longer than the 64-byte name fields: the text must be cut, and the length byte must hold 64,
    // not 70.
    const std::string seventy(70, 'r');
    // Fills a name field exactly, which leaves no room for a terminating zero; only the length
    // byte then tells where the name ends.
    const std::string sixtyFour(64, 's');
    const std::string threeHundred(300, 't'); // its length's low 8 bits would be 44
    // A ready-made time is stored byte for byte. The other overload takes milliseconds: 999 ms at
    // 30 frames a second is 29 whole frames, so the last byte is 0xC0 | 0x29 = 0xE9.
    const tag_PRESENT_TIME time = {0x01, 0x02, 0x03, 0x52};
    const tag_VRM_NAME_FORMAT format = {0x11, 0x22, 0x33, 0x44};
    // SetMode puts 0 (first flag true) or 7 (false) in bits 2-0 of byte 0x001. In byte 0x002 the
    // match value goes to bits 7-6 and the second flag to bit 4, bit 5 is cleared and bits 3-0 are
    // kept: (true, true, 2) gives 0x80 | 0x10 = 0x90. Dates are BCD, with the weekday in the top
    // three bits of the month byte: Saturday 25 December 2004 gives 6 << 5 | 0x12 = 0xD2.
    const Case cases[] = {
        {"SetStatus(REC_VALID)", 0xA5, [](Rec& r) { r.SetStatus(Rec::REC_VALID); }, {{0x000, {0x01}}}, FILL},
        {"SetStatus(REC_EMPTY)", 0xA5, [](Rec& r) { r.SetStatus(Rec::REC_EMPTY); }, {}, 0},
        // REC_EA is kept, as stored: A5 A5 A5 A5.
        {"SetStatus(REC_SPACE)",
         0xA5,
         [](Rec& r) { r.SetStatus(Rec::REC_SPACE); },
         {{0x000, {0x02}}, {0x01C, {0xA5, 0xA5, 0xA5, 0xA5}}},
         0},
        {"SetStatus(other value)",
         0xA5,
         [](Rec& r) { r.SetStatus(static_cast<Rec::tag_REC_STATUS>(0x107)); },
         {{0x000, {0x07}}},
         FILL},
        {"SetMode(true, true, 2)", 0x00, [](Rec& r) { r.SetMode(true, true, Rec::PL_MATCH_2); }, {{0x001, {0x00, 0x90}}}, FILL},
        {"SetMode(false, false, 0)",
         0xFF,
         [](Rec& r) { r.SetMode(false, false, Rec::PL_MATCH_0); },
         {{0x001, {0xFF, 0x0F}}},
         FILL},
        {"SetMode(true, false, 3)", 0xFF, [](Rec& r) { r.SetMode(true, false, Rec::PL_MATCH_3); }, {{0x001, {0xF8, 0xCF}}}, FILL},
        {"SetMode(false, true, 1)", 0x00, [](Rec& r) { r.SetMode(false, true, Rec::PL_MATCH_1); }, {{0x001, {0x07, 0x50}}}, FILL},
        {"SetMode match kept to 8 bits",
         0x00,
         [](Rec& r) { r.SetMode(true, false, static_cast<Rec::tag_PL_MATCH>(5)); },
         {{0x002, {0x40}}},
         FILL},
        {"SetBitrate(0)", 0x5A, [](Rec& r) { r.SetBitrate(Rec::VRM_QUALITY_0); }, {{0x003, {0x00}}}, FILL},
        {"SetBitrate(1)", 0x5A, [](Rec& r) { r.SetBitrate(Rec::VRM_QUALITY_1); }, {{0x003, {0x21}}}, FILL},
        {"SetBitrate(2)", 0x5A, [](Rec& r) { r.SetBitrate(Rec::VRM_QUALITY_2); }, {{0x003, {0x85}}}, FILL},
        {"SetBitrate(3)", 0x5A, [](Rec& r) { r.SetBitrate(Rec::VRM_QUALITY_3); }, {{0x003, {0x89}}}, FILL},
        {"SetBitrate(4)", 0x5A, [](Rec& r) { r.SetBitrate(Rec::VRM_QUALITY_4); }, {{0x003, {0x8D}}}, FILL},
        {"SetBitrate(7) changes nothing", 0x5A, [](Rec& r) { r.SetBitrate(static_cast<Rec::tag_VRM_QUALITY>(7)); }, {}, FILL},
        {"SetBitrate(-1) changes nothing", 0x5A, [](Rec& r) { r.SetBitrate(static_cast<Rec::tag_VRM_QUALITY>(-1)); }, {}, FILL},
        {"SetSource stores the low 8 bits",
         0xA5,
         [](Rec& r) { r.SetSource(static_cast<Rec::tag_VRM_SOURCE>(0x134)); },
         {{0x004, {0x34}}},
         FILL},
        {"SetContentCat(2, 0x35)", 0xA5, [](Rec& r) { r.SetContentCat(2, 0x35); }, {{0x005, {0x25}}}, FILL},
        {"SetContentCat(0x1F, 0xF0)", 0xA5, [](Rec& r) { r.SetContentCat(0x1F, 0xF0); }, {{0x005, {0xF0}}}, FILL},
        {"SetVOBInfo(true)", 0x00, [](Rec& r) { r.SetVOBInfo(true); }, {{0x006, {0x01}}}, FILL},
        {"SetVOBInfo(false)", 0xFF, [](Rec& r) { r.SetVOBInfo(false); }, {{0x006, {0xFE}}}, FILL},
        {"SetRecDate(2004, 12, 25)",
         0x00,
         [](Rec& r) { r.SetRecDate(2004, 12, 25); },
         {{0x007, {0x20, 0x04, 0xD2, 0x25, 0xFF}}},
         FILL},
        {"SetRecDate(not given)",
         0x00,
         [](Rec& r) { r.SetRecDate(-1, -1, -1); },
         {{0x007, {0xFF, 0xFF, 0xFF, 0x3F, 0xFF}}},
         FILL},
        {"SetRecTime", 0xA5, [](Rec& r) { r.SetRecTime(23, 59, -1); }, {{0x00C, {0x23, 0x59, 0xFF}}}, FILL},
        {"SetPlayBackTime(record)", 0xA5, [&](Rec& r) { r.SetPlayBackTime(time); }, {{0x010, {0x01, 0x02, 0x03, 0x52}}}, FILL},
        {"SetPlayBackTime(FPS_30, 999)",
         0xA5,
         [](Rec& r) { r.SetPlayBackTime(FPS_30, 999); },
         {{0x010, {0x00, 0x00, 0x00, 0xE9}}},
         FILL},
        {"SetEndAddress", 0xA5, [](Rec& r) { r.SetEndAddress(258); }, {{0x01C, {0x00, 0x00, 0x01, 0x02}}}, FILL},
        {"SetChapterMarkerCount", 0xA5, [](Rec& r) { r.SetChapterMarkerCount(12); }, {{0x020, {0x0C}}}, FILL},
        {"SetKeyFrame", 0xA5, [](Rec& r) { r.SetKeyFrame(2, 300); }, {{0x035, {0x02}}, {0x038, {0x00, 0x00, 0x01, 0x2C}}}, FILL},
        {"SetNameFormat", 0xA5, [&](Rec& r) { r.SetNameFormat(format); }, {{0x03C, {0x11, 0x22, 0x33, 0x44}}}, FILL},
        // SetName writes the length into byte 0x03D and never touches byte 0x03C.
        {"SetName(abc)", 0xA5, [](Rec& r) { r.SetName("abc"); }, {{0x03D, {3}}, {0x040, PaddedText("abc", 64)}}, FILL},
        {"SetName(empty)", 0xA5, [](Rec& r) { r.SetName(""); }, {{0x03D, {0}}, {0x040, Bytes(64, 0)}}, FILL},
        {"SetName(null)", 0xA5, [](Rec& r) { r.SetName(nullptr); }, {{0x03D, {0}}, {0x040, Bytes(64, 0)}}, FILL},
        {"SetName(64 bytes)",
         0xA5,
         [&](Rec& r) { r.SetName(sixtyFour.c_str()); },
         {{0x03D, {64}}, {0x040, PaddedText(sixtyFour, 64)}},
         FILL},
        {"SetName(70 bytes)",
         0xA5,
         [&](Rec& r) { r.SetName(seventy.c_str()); },
         {{0x03D, {64}}, {0x040, PaddedText(seventy.substr(0, 64), 64)}},
         FILL},
        {"SetName(300 bytes)",
         0xA5,
         [&](Rec& r) { r.SetName(threeHundred.c_str()); },
         {{0x03D, {64}}, {0x040, PaddedText(threeHundred.substr(0, 64), 64)}},
         FILL},
        {"SetAlterName(abc)", 0xA5, [](Rec& r) { r.SetAlterName("abc"); }, {{0x03F, {3}}, {0x080, PaddedText("abc", 64)}}, FILL},
        {"SetAlterName(null)", 0xA5, [](Rec& r) { r.SetAlterName(nullptr); }, {{0x03F, {0}}, {0x080, Bytes(64, 0)}}, FILL},
        {"SetAlterName(70 bytes)",
         0xA5,
         [&](Rec& r) { r.SetAlterName(seventy.c_str()); },
         {{0x03F, {64}}, {0x080, PaddedText(seventy.substr(0, 64), 64)}},
         FILL},
        {"SetVRPLInfo(5, true)", 0x00, [](Rec& r) { r.SetVRPLInfo(5, true); }, {{0x0C0, {0x00, 0x05}}}, FILL},
        {"SetVRPLInfo(5, false)", 0x00, [](Rec& r) { r.SetVRPLInfo(5, false); }, {{0x0C0, {0x80, 0x05}}}, FILL},
        {"SetVRPLInfo(1, true) keeps bits 6-0", 0xFF, [](Rec& r) { r.SetVRPLInfo(1, true); }, {{0x0C0, {0x7F, 0x01}}}, FILL},
        {"SetPLChapterRef(0)", 0xA5, [](Rec& r) { EXPECT_TRUE(r.SetPLChapterRef(0, 1)); }, {{0x0C2, {0x01}}}, FILL},
        {"SetPLChapterRef(98)", 0xA5, [](Rec& r) { EXPECT_TRUE(r.SetPLChapterRef(98, 1)); }, {{0x124, {0x01}}}, FILL},
        {"SetPLChapterRef(99)", 0xA5, [](Rec& r) { EXPECT_FALSE(r.SetPLChapterRef(99, 1)); }, {}, FILL},
        {"SetPLChapterRef(-1)", 0xA5, [](Rec& r) { EXPECT_FALSE(r.SetPLChapterRef(-1, 1)); }, {}, FILL},
        {"AutoComplete", 0xA5, [](Rec& r) { r.AutoComplete(); }, {}, FILL},
    };
    // A fill of 0x00 shows which bits a setter turns on, and 0xFF which it turns off; the mixed
    // fills 0xA5 and 0x5A suit setters that replace whole bytes.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes image(RECORD, c.fill);
        CVRMRecording recording;
        // Parse must judge the size and not the contents here, or a record made only of fill bytes
        // could not be loaded.
        ASSERT_TRUE(recording.Parse(image.data(), image.size()));
        c.apply(recording);
        // The listed changes are laid over this background. Where the setter clears the record, a
        // field that survives has to be listed as well, as the end address is for REC_SPACE.
        Bytes expected(RECORD, c.rest == FILL ? c.fill : static_cast<unsigned char>(c.rest));
        ApplyChanges(expected, c.expected);
        const Bytes out = Written(recording);
        for (std::size_t i = 0; i < RECORD; ++i)
            EXPECT_EQ(out[i], expected[i]) << "byte 0x" << std::hex << i;
    }
}

// REC_SPACE wipes a record in use but keeps its end address. 1000 is 0x3E8, so bytes 0x01C-0x01F
// must read 00 00 03 E8.
TEST(VRMRecording, SpaceKeepsTheEndAddressAndDropsTheName)
{
    CVRMRecording recording;
    recording.SetStatus(CVRMRecording::REC_VALID);
    recording.SetEndAddress(1000);
    recording.SetName("holiday");
    recording.SetStatus(CVRMRecording::REC_SPACE);
    Bytes expected(RECORD, 0);
    expected[0] = 2;
    PutBE32(expected, 0x01C, 1000);
    EXPECT_EQ(Written(recording), expected);
    // Seen through the struct, the address must still be in host order after the wipe.
    EXPECT_EQ(recording.GetRecord().REC_EA, 1000u);
}

TEST(VRMRecording, GetStatusAnswersTheStoredByte)
{
    // 7 and 0xFF match none of the named statuses used here, yet must come back unchanged, with
    // 0xFF read as 255 and not as -1.
    for (unsigned char stored : {0, 1, 2, 7, 0xFF}) {
        SCOPED_TRACE(int(stored));
        Bytes image(RECORD, 0);
        image[0] = stored;
        CVRMRecording recording;
        ASSERT_TRUE(recording.Parse(image.data(), image.size()));
        EXPECT_EQ(static_cast<int>(recording.GetStatus()), stored);
    }
    // A record that was never parsed starts out as empty.
    EXPECT_EQ(CVRMRecording().GetStatus(), CVRMRecording::REC_EMPTY);
}

// Covers both the copy constructor and assignment: a change to either copy must not reach the
// source or the other copy.
TEST(VRMRecording, CopiesAreDeep)
{
    const Bytes image = RandomBytes(RECORD, 13);
    CVRMRecording a;
    ASSERT_TRUE(a.Parse(image.data(), image.size()));
    CVRMRecording b(a);
    CVRMRecording c;
    c = a;
    b.SetName("b");
    c.SetEndAddress(1);
    EXPECT_EQ(Written(a), image);
    EXPECT_EQ(b.GetRecord().REC_NAME[0], 'b');
    // The address is written big-endian, so the value 1 shows in the last of its four bytes.
    EXPECT_EQ(Written(c)[0x01F], 1);
}

// ---------------------------------------------------------------------------------------------
// The recording table

Bytes WrittenTable(CVRMRecInfoTable& table)
{
    Bytes out(AREA, UNTOUCHED);
    // GetData is given no size, so the buffer needs room for the whole area, however few
    // recordings the table holds.
    table.GetData(out.data());
    return out;
}

// An area whose slot i holds status[i] in byte 0 and i + 1 in its REC_EA; bytes after the listed
// slots are 0xDD (not zero, so that reading past the end would show).
Bytes Area(const std::vector<unsigned char>& status, std::size_t size = AREA)
{
    // Each listed slot must start at or before size, because the fill below needs a start that is
    // not past its end.
    Bytes area(size, 0xDD);
    for (std::size_t i = 0; i < status.size(); ++i) {
        const std::size_t slot = RECORD * i;
        // Clears the listed slot, or the part of it that lies inside a shortened area.
        std::fill(area.begin() + static_cast<std::ptrdiff_t>(slot),
                  area.begin() + static_cast<std::ptrdiff_t>(std::min(slot + RECORD, size)), 0);
        if (slot < size)
            area[slot] = status[i];
        // A slot cut off before the end of its REC_EA gets no address. With a size of 513, slot 1
        // has only its status byte.
        if (slot + 0x020 <= size)
            PutBE32(area, slot + 0x01C, static_cast<std::uint32_t>(i + 1));
    }
    return area;
}

// Reading needs either a zero status byte or 49 full slots to stop. If the area ends before one of
// these is reached, Parse fails and the table is left empty.
TEST(VRMRecInfoTable, ParseReadsSlotsUpToTheFirstStatusZeroOrTheFortyNinth)
{
    // On a refused area, count is 0: recordings already read before the failure must be dropped as
    // well.
    struct Case {
        const char* name;
        Bytes area;
        bool parsed;
        int count;
    };
    const Case cases[] = {
        {"status 1, 2, then 0", Area({1, 2, 0}), true, 2},
        {"status 0 in the first slot", Area({0, 1}), true, 0},
        {"49 slots in use", Area(std::vector<unsigned char>(49, 1)), true, 49},
        {"49 slots in use and a 50th beyond the area", Area(std::vector<unsigned char>(50, 1), AREA + RECORD), true, 49},
        {"a zero status byte is all that remains", Area({1, 0}, RECORD + 1), true, 1},
        {"the area ends where the next status byte would be", Area({1}, RECORD), false, 0},
        {"a recording cut short", Area({1, 1}, RECORD + 100), false, 0},
        {"no bytes at all", Bytes(), false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CVRMRecInfoTable table;
        // Gives the table something to lose, so that a Parse which merely appended, or failed
        // without clearing, would show a wrong count.
        table.AddNode();
        ASSERT_EQ(table.Parse(c.area.data(), c.area.size()), c.parsed);
        ASSERT_EQ(table.GetCount(), c.count);
        // Slot i was given the address i + 1, so this checks the order as well as the number of
        // recordings.
        for (int i = 0; i < c.count; ++i)
            EXPECT_EQ(table.GetNode(i)->GetRecord().REC_EA, static_cast<std::uint32_t>(i + 1));
        if (c.parsed) {
            const Bytes out = WrittenTable(table);
            // The recordings are written back to back from offset 0, so two of them fill 1024
            // bytes and the rest of the buffer must keep its fill.
            const std::size_t used = RECORD * static_cast<std::size_t>(c.count);
            EXPECT_EQ(Bytes(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(used)),
                      Bytes(c.area.begin(), c.area.begin() + static_cast<std::ptrdiff_t>(used)));
            EXPECT_EQ(Bytes(out.begin() + static_cast<std::ptrdiff_t>(used), out.end()), Bytes(AREA - used, UNTOUCHED))
                << "nothing after the last recording is written";
        }
    }
}

// The limit holds for adding and inserting alike, and a refused call must not change the count.
TEST(VRMRecInfoTable, AFullTableRefusesAFiftiethRecording)
{
    CVRMRecInfoTable table;
    for (int i = 0; i < CVRMRecInfoTable::MAX_RECORDINGS; ++i) {
        CVRMRecording* recording = table.AddNode();
        ASSERT_NE(recording, nullptr);
        EXPECT_EQ(Written(*recording), Bytes(RECORD, 0)) << "a new recording is all zero";
        // Needed for the reading below: a new recording has status 0, which would end the list at
        // the first slot.
        recording->SetStatus(CVRMRecording::REC_VALID);
        recording->SetEndAddress(static_cast<std::uint32_t>(i + 1));
    }
    EXPECT_EQ(table.AddNode(), nullptr);
    EXPECT_EQ(table.InsertNode(0), nullptr);
    EXPECT_EQ(table.GetCount(), 49);
    const Bytes out = WrittenTable(table);
    // Slot 48 starts at 25088 - 512 = 24576.
    EXPECT_EQ(LoadBE32(&out[AREA - RECORD + 0x01C]), 49u) << "the 49th recording fills the last slot";

    CVRMRecInfoTable again;
    // All 49 slots are in use, so no zero status byte ends the list and Parse must stop by itself
    // at the end of the area.
    ASSERT_TRUE(again.Parse(const_cast<unsigned char*>(out.data())));
    EXPECT_EQ(again.GetCount(), 49);
    ASSERT_TRUE(table.DeleteNode(0));
    EXPECT_NE(table.InsertNode(0), nullptr) << "room again after a deletion";
}

// Follows two recordings through swaps, an insertion and a deletion by comparing pointers, which
// shows that the objects stay where they are while their order in the table changes.
TEST(VRMRecInfoTable, NodeOperationsAndIndexBounds)
{
    CVRMRecInfoTable table;
    // InsertNode puts a recording before an existing one, so it fails on an empty table; AddNode
    // is the way to append.
    EXPECT_EQ(table.InsertNode(0), nullptr);
    EXPECT_EQ(table.GetCount(), 0);
    EXPECT_FALSE(table.IsEmpty()) << "the area is always part of the file";
    EXPECT_EQ(table.GetDataSize(), 25088u);
    CVRMRecording* a = table.AddNode();
    CVRMRecording* b = table.AddNode();
    a->SetEndAddress(1);
    b->SetEndAddress(2);
    EXPECT_EQ(table.GetNode(-1), nullptr);
    EXPECT_EQ(table.GetNode(2), nullptr);
    EXPECT_EQ(table[0], a);
    // With two recordings the index 2 is one past the last, and inserting there is refused too.
    EXPECT_EQ(table.InsertNode(2), nullptr);
    EXPECT_FALSE(table.DeleteNode(2));
    EXPECT_FALSE(table.SwapNode(0, 2));
    EXPECT_FALSE(table.SwapNode(-1, 0));
    // Swapping a recording with itself succeeds and changes nothing.
    EXPECT_TRUE(table.SwapNode(1, 1));
    EXPECT_EQ(table.GetNode(0), a);
    EXPECT_TRUE(table.SwapNode(0, 1));
    EXPECT_EQ(table.GetNode(0), b) << "the recordings change places, not contents";
    EXPECT_EQ(table.GetNode(1), a);
    EXPECT_EQ(a->GetRecord().REC_EA, 1u);
    // The order is now b, inserted, a. Deleting index 0 then leaves inserted, a.
    CVRMRecording* inserted = table.InsertNode(1);
    ASSERT_NE(inserted, nullptr);
    EXPECT_EQ(inserted->GetStatus(), CVRMRecording::REC_EMPTY);
    EXPECT_EQ(table.GetNode(2), a);
    EXPECT_TRUE(table.DeleteNode(0));
    EXPECT_EQ(table.GetNode(0), inserted);
    EXPECT_EQ(table.GetCount(), 2);
}

// The table has to copy the recordings themselves; copying only pointers would let one table
// change or delete another's nodes.
TEST(VRMRecInfoTable, CopiesAreDeep)
{
    CVRMRecInfoTable a;
    a.AddNode()->SetName("first");
    a.AddNode()->SetName("second");
    CVRMRecInfoTable b(a);
    CVRMRecInfoTable c;
    // Three recordings are in place before the assignment, so it must replace the old list with
    // two and not add to it.
    c.AddNode();
    c.AddNode();
    c.AddNode();
    c = a;
    b.GetNode(0)->SetName("changed");
    c.DeleteNode(1);
    // Reading the field as a C string works for short names because they are padded with zeros; a
    // name of 64 bytes would have no terminator.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(a.GetNode(0)->GetRecord().REC_NAME)), "first");
    EXPECT_EQ(a.GetCount(), 2);
    EXPECT_EQ(c.GetCount(), 1);
    EXPECT_NE(b.GetNode(1), a.GetNode(1));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(b.GetNode(1)->GetRecord().REC_NAME)), "second");
}

} // namespace
