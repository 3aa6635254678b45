// Tests of table extents: sizes in whole sectors, bounded reads and writes.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "common/byte_writer.h"
#include "common/table_extent.h"

namespace {

using namespace ZERLIN;

TEST(TableExtent, SizesRoundUpToWholeSectors)
{
    struct Case {
        std::uint32_t value;
        std::uint32_t fromSize;
        std::uint32_t fromEA;
    };
    const std::vector<Case> cases = {
        {0, 0, 2048},       {1, 2048, 2048},    {2047, 2048, 2048},
        {2048, 2048, 4096}, {2049, 4096, 4096}, {0xFFFFF7FFu, 0xFFFFF800u, 0xFFFFF800u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(SectorRoundedSize(c.value), c.fromSize);
        EXPECT_EQ(SectorRoundedSizeFromEA(c.value), c.fromEA);
    }
}

TEST(TableExtent, LimitsTheReaderToTheEndAddress)
{
    const unsigned char data[16] = {};
    const CByteReader in(data, sizeof data);
    const CByteReader inside = TableExtent(in, 9);
    EXPECT_TRUE(inside.Ok());
    EXPECT_EQ(inside.Size(), 10u);
    const CByteReader past = TableExtent(in, 16);
    EXPECT_FALSE(past.Ok());
    EXPECT_EQ(past.Size(), 0u);
}

// A record that straddles the limit is not written at all; nothing is written past the limit,
// and a record that fits is copied whole, its copy handed back for turning to disc order.
TEST(TableExtent, BoundedWritesGoOutWholeRecordsOrNotAtAll)
{
    const unsigned char records[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    unsigned char out[8];
    std::memset(out, 0xEE, sizeof out);
    CByteWriter limited(out, 6);
    EXPECT_TRUE(limited.Write(0, records, 4));
    EXPECT_FALSE(limited.Write(4, records + 4, 4));
    EXPECT_EQ(limited.Room(7, 0), nullptr) << "an offset past the limit";
    EXPECT_EQ(limited.Room(6, 0), out + 6) << "an empty record at the limit";
    EXPECT_FALSE(limited.Ok());
    const unsigned char expected[8] = {1, 2, 3, 4, 0xEE, 0xEE, 0xEE, 0xEE};
    EXPECT_EQ(std::memcmp(out, expected, sizeof out), 0);

    EXPECT_TRUE(CByteWriter(out, 8).WriteBE32(4, 0x0A0B0C0D));
    EXPECT_FALSE(CByteWriter(out, 7).WriteBE32(4, 0x01020304));
    const unsigned char numbers[8] = {1, 2, 3, 4, 0x0A, 0x0B, 0x0C, 0x0D};
    EXPECT_EQ(std::memcmp(out, numbers, sizeof out), 0);

    const CByteWriter whole(out, 8);
    EXPECT_TRUE(whole.Fits(4, 4));
    EXPECT_FALSE(whole.Fits(5, 4));
    EXPECT_FALSE(whole.Fits(9, 0));
    EXPECT_FALSE(whole.Fits(2, std::size_t(-1)));
}

} // namespace
