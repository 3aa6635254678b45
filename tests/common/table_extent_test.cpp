#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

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
        {0, 0, 2048},
        {1, 2048, 2048},
        {2047, 2048, 2048},
        {2048, 2048, 4096},
        {2049, 4096, 4096},
        {0xFFFFF7FFu, 0xFFFFF800u, 0xFFFFF800u},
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

// A record that straddles the limit: written not at all record by record, cut at the limit when
// the table is written at once. Neither form touches a byte past the limit.
TEST(TableExtent, BoundedWritesStopAtTheLimit)
{
    const unsigned char records[8] = {1, 2, 3, 4, 5, 6, 7, 8};

    unsigned char byRecord[8];
    std::memset(byRecord, 0xEE, sizeof byRecord);
    EXPECT_TRUE(WriteRecordWithin(byRecord, 6, 0, records, 4));
    EXPECT_FALSE(WriteRecordWithin(byRecord, 6, 4, records + 4, 4));
    const unsigned char expectByRecord[8] = {1, 2, 3, 4, 0xEE, 0xEE, 0xEE, 0xEE};
    EXPECT_EQ(std::memcmp(byRecord, expectByRecord, sizeof byRecord), 0);

    unsigned char cut[8];
    std::memset(cut, 0xEE, sizeof cut);
    WriteCutAtLimit(cut, 6, sizeof records, [&](unsigned char* at) { std::memcpy(at, records, sizeof records); });
    const unsigned char expectCut[8] = {1, 2, 3, 4, 5, 6, 0xEE, 0xEE};
    EXPECT_EQ(std::memcmp(cut, expectCut, sizeof cut), 0);

    unsigned char whole[8];
    WriteCutAtLimit(whole, sizeof whole, sizeof records, [&](unsigned char* at) { std::memcpy(at, records, sizeof records); });
    EXPECT_EQ(std::memcmp(whole, records, sizeof whole), 0);
}

} // namespace
