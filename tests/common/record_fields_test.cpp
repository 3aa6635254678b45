// The byte boundary's checked views and the field lists that turn records between disc and host
// order: views that do not fit are refused, and a list turns a record to its disc bytes and back.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "common/byte_reader.h"
#include "common/byte_writer.h"
#include "common/record_fields.h"

namespace {

using namespace ZERLIN;

// A record laid out as the tables' records are: a count, reserved bytes, an end address, and a
// run of attributes whose language codes are numbers while the bytes around them are not.
#pragma pack(push, 1)
struct tag_SAMPLE_ATR {
    unsigned char ATTR[2];
    std::uint16_t LANG_CODE;
    unsigned char ATTR_EXT[2];
};
struct tag_SAMPLE {
    std::uint16_t COUNT;
    unsigned char RESERVED[2];
    std::uint32_t EA;
    tag_SAMPLE_ATR ATR[3];
};
#pragma pack(pop)
static_assert(sizeof(tag_SAMPLE) == 26, "the sample record is 26 bytes");

constexpr tag_RECORD_FIELD SAMPLE_FIELDS[] = {
    ZERLIN_FIELD(tag_SAMPLE, COUNT),
    ZERLIN_FIELD(tag_SAMPLE, EA),
    NumberField<2>(offsetof(tag_SAMPLE, ATR) + offsetof(tag_SAMPLE_ATR, LANG_CODE), 3, sizeof(tag_SAMPLE_ATR)),
};
static_assert(FieldsWithin(sizeof(tag_SAMPLE), SAMPLE_FIELDS), "the sample's fields lie inside it");
static_assert(FieldsWithin(24, SAMPLE_FIELDS) && !FieldsWithin(23, SAMPLE_FIELDS), "the last language code ends at byte 24");

// The sample as it lies on disc, big-endian, behind one byte that is not part of it.
const unsigned char DISC[1 + sizeof(tag_SAMPLE)] = {
    0xAA,                                           // before the record
    0x01, 0x02, 0xF0, 0xF1, 0x00, 0x00, 0x07, 0xFF, // COUNT 0x0102, reserved, EA 2047
    0x11, 0x12, 0x65, 0x6E, 0x13, 0x14,             // ATR[0]: "en"
    0x21, 0x22, 0x66, 0x72, 0x23, 0x24,             // ATR[1]: "fr"
    0x31, 0x32, 0x64, 0x65, 0x33, 0x34,             // ATR[2]: "de"
};

TEST(RecordFields, TurnARecordToHostNumbersAndBackToItsDiscBytes)
{
    CByteReader in(DISC, sizeof DISC);
    tag_SAMPLE sample;
    ASSERT_TRUE(in.ReadRecord<SAMPLE_FIELDS>(1, sample));
    EXPECT_EQ(sample.COUNT, 0x0102);
    EXPECT_EQ(sample.EA, 2047u);
    const std::uint16_t codes[3] = {0x656E, 0x6672, 0x6465};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(sample.ATR[i].LANG_CODE, codes[i]);
        EXPECT_EQ(sample.ATR[i].ATTR[0], DISC[1 + 8 + 6 * i]) << "bytes beside the numbers stay as stored";
        EXPECT_EQ(sample.ATR[i].ATTR_EXT[1], DISC[1 + 8 + 6 * i + 5]);
    }
    EXPECT_EQ(sample.RESERVED[0], 0xF0);
    EXPECT_EQ(sample.RESERVED[1], 0xF1);

    unsigned char out[sizeof DISC];
    std::memset(out, 0xEE, sizeof out);
    CByteWriter writer(out, sizeof out);
    ASSERT_TRUE(writer.WriteRecord<SAMPLE_FIELDS>(1, sample));
    EXPECT_EQ(out[0], 0xEE) << "nothing before the record is written";
    EXPECT_EQ(std::memcmp(out + 1, DISC + 1, sizeof(tag_SAMPLE)), 0);
    EXPECT_EQ(sample.EA, 2047u) << "writing leaves the record in host order";

    // The in-place turn is its own inverse and agrees with the copy.
    tag_SAMPLE turned;
    std::memcpy(&turned, DISC + 1, sizeof turned);
    SwapFields<SAMPLE_FIELDS>(&turned);
    EXPECT_EQ(std::memcmp(&turned, &sample, sizeof turned), 0);
    SwapFields<SAMPLE_FIELDS>(&turned);
    EXPECT_EQ(std::memcmp(&turned, DISC + 1, sizeof turned), 0);
}

// A record that would pass the end is neither read nor written: the reader zero-fills it and
// fails, the writer leaves the buffer as it was and fails.
TEST(RecordFields, ARecordPastTheEndIsRefusedWhole)
{
    CByteReader in(DISC, sizeof DISC - 1);
    tag_SAMPLE sample;
    std::memset(&sample, 0x55, sizeof sample);
    EXPECT_FALSE(in.ReadRecord<SAMPLE_FIELDS>(1, sample));
    EXPECT_FALSE(in.Ok());
    const tag_SAMPLE zero = {};
    EXPECT_EQ(std::memcmp(&sample, &zero, sizeof sample), 0);

    unsigned char out[sizeof DISC];
    std::memset(out, 0xEE, sizeof out);
    CByteWriter writer(out, sizeof out - 1);
    EXPECT_FALSE(writer.WriteRecord<SAMPLE_FIELDS>(1, sample));
    EXPECT_FALSE(writer.Ok());
    for (unsigned char b : out)
        EXPECT_EQ(b, 0xEE);
}

TEST(ByteReader, EntriesAreViewedOnlyWhenTheyAllFit)
{
    const unsigned char data[16] = {};
    struct Case {
        std::size_t offset, count, entrySize;
        bool fits;
    };
    const std::vector<Case> cases = {
        {0, 4, 4, true},   {8, 2, 4, true},  {8, 3, 4, false},  {16, 0, 4, true},        {17, 0, 4, false},
        {0, 1, 17, false}, {4, 12, 1, true}, {4, 13, 1, false}, {8, SIZE_MAX, 8, false}, {1, SIZE_MAX / 2, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.offset << " + " << c.count << " x " << c.entrySize);
        const CByteReader in(data, sizeof data);
        const CByteEntries view = in.Entries(c.offset, c.count, c.entrySize);
        EXPECT_EQ(view.Ok(), c.fits);
        EXPECT_EQ(view.Ok(), in.FitsEntries(c.offset, c.count, c.entrySize));
        EXPECT_TRUE(in.Ok()) << "a refused view does not fail the reader";
        if (!c.fits) {
            EXPECT_EQ(view.Count(), 0u);
            continue;
        }
        EXPECT_EQ(view.Count(), c.count);
        if (c.count != 0) {
            EXPECT_EQ(view.Entry(0), data + c.offset);
            EXPECT_EQ(view.Entry(c.count - 1) + c.entrySize, data + c.offset + c.count * c.entrySize);
        }
    }
}

TEST(ByteReader, RangeGivesANestedTableOnlyItsOwnBytes)
{
    const unsigned char data[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    struct Case {
        std::size_t offset, length;
        bool fits;
    };
    const std::vector<Case> cases = {
        {2, 4, true}, {0, 8, true}, {8, 0, true}, {5, 4, false}, {9, 0, false}, {1, SIZE_MAX, false},
    };
    const CByteReader in(data, sizeof data);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.offset << ", " << c.length);
        CByteReader part = in.Range(c.offset, c.length);
        EXPECT_EQ(part.Ok(), c.fits);
        EXPECT_EQ(part.Size(), c.fits ? c.length : 0u);
    }
    CByteReader part = in.Range(2, 4);
    EXPECT_EQ(part.ReadBE16(2), 0x0506);
    unsigned char beyond[2] = {9, 9};
    EXPECT_FALSE(part.Read(3, beyond, 2)) << "byte 6 of the buffer lies outside the range";
    EXPECT_EQ(beyond[0], 0);

    CByteReader failed(data, sizeof data);
    failed.Fail();
    EXPECT_FALSE(failed.Range(0, 4).Ok()) << "the nested reader inherits the failure";
}

TEST(ByteWriter, RoomAndRunsStayInsideTheBuffer)
{
    unsigned char out[10] = {};
    CByteWriter writer(out, sizeof out);
    EXPECT_EQ(writer.Room(2, 8), out + 2);
    EXPECT_TRUE(writer.Ok());
    EXPECT_EQ(writer.Room(3, 8), nullptr);
    EXPECT_FALSE(writer.Ok());
    struct Case {
        std::size_t offset, length, records;
    };
    const std::vector<Case> cases = {{0, 4, 2}, {2, 4, 2}, {3, 4, 1}, {10, 4, 0}, {11, 4, 0}, {0, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.offset << ", " << c.length);
        EXPECT_EQ(writer.RecordsThatFit(c.offset, c.length), c.records);
    }
}

} // namespace
