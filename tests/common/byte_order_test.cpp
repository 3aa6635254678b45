// Tests of the big-endian loads, stores and swaps.
#include <gtest/gtest.h>

#include <cstring>

#include "common/byte_order.h"
#include "common/byte_reader.h"

namespace {

using namespace ZERLIN;

TEST(ByteOrder, LoadsAndStoresBigEndianFields)
{
    const unsigned char disc[6] = {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC};
    EXPECT_EQ(LoadBE16(disc), 0x1234);
    EXPECT_EQ(LoadBE32(disc + 2), 0x56789ABCu);
    // Starts as zeros and is filled by both stores together, so one comparison covers the bytes of
    // both fields and their positions.
    unsigned char out[6] = {};
    StoreBE16(out, 0x1234);
    StoreBE32(out + 2, 0x56789ABCu);
    EXPECT_EQ(std::memcmp(out, disc, sizeof disc), 0);
}

TEST(ByteOrder, SwapHLGivesTheHostNumberAndBack)
{
    // The bytes 00 00 07 FF are 0x7FF, or 2047, read with the highest byte first.
    unsigned char field32[4] = {0x00, 0x00, 0x07, 0xFF};
    SwapHL32(field32);
    std::uint32_t host32;
    // memcpy reads the bytes in the machine's own order and asks no alignment of the array.
    std::memcpy(&host32, field32, 4);
    EXPECT_EQ(host32, 2047u);
    // The swap is its own inverse, so a second call must bring back disc order.
    SwapHL32(field32);
    EXPECT_EQ(LoadBE32(field32), 2047u);

    unsigned char field16[2] = {0x65, 0x6E};
    SwapHL16(field16);
    std::uint16_t host16;
    std::memcpy(&host16, field16, 2);
    EXPECT_EQ(host16, 0x656E);
    SwapHL16(field16);
    EXPECT_EQ(field16[0], 0x65);
    EXPECT_EQ(field16[1], 0x6E);
}

// The copies give host numbers in the machine's own order, wherever the bytes lie, and the same
// call turns host numbers back into disc order.
TEST(ByteOrder, CopySwappedTurnsEveryNumberOfARun)
{
    // One leading byte, then a run of twelve that serves both as three 32-bit and as six 16-bit
    // numbers.
    const unsigned char disc[13] = {0x00, 0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF0, 0x01, 0x02, 0x03, 0x04};
    unsigned char out[13] = {};
    CopySwapped32(out + 1, disc + 1, 3); // odd addresses on both sides
    const std::uint32_t expected32[3] = {0x12345678u, 0x9ABCDEF0u, 0x01020304u};
    for (int k = 0; k < 3; ++k) {
        std::uint32_t host;
        std::memcpy(&host, out + 1 + 4 * k, 4);
        EXPECT_EQ(host, expected32[k]) << "number " << k;
    }
    unsigned char back[13] = {};
    CopySwapped32(back + 1, out + 1, 3);
    EXPECT_EQ(std::memcmp(back + 1, disc + 1, 12), 0);

    // Writes over the whole run left by the 32-bit copy, so the results checked next come from
    // this call.
    CopySwapped16(out + 1, disc + 1, 6);
    const std::uint16_t expected16[6] = {0x1234, 0x5678, 0x9ABC, 0xDEF0, 0x0102, 0x0304};
    for (int k = 0; k < 6; ++k) {
        std::uint16_t host;
        std::memcpy(&host, out + 1 + 2 * k, 2);
        EXPECT_EQ(host, expected16[k]) << "number " << k;
    }
    EXPECT_EQ(out[0], 0x00) << "nothing before the run is written";
    CopySwapped16(back + 1, out + 1, 6);
    EXPECT_EQ(std::memcmp(back + 1, disc + 1, 12), 0);
}

TEST(ByteReader, ReadsInsideTheBytesAndFailsPastThem)
{
    const unsigned char data[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    CByteReader in(data, sizeof data);
    // Offset 6 is the last at which two bytes fit into eight.
    EXPECT_EQ(in.ReadBE16(6), 0x0708);
    EXPECT_TRUE(in.Ok());
    // Filled with nines so that zeros afterwards can only come from the refused read.
    unsigned char out[4] = {9, 9, 9, 9};
    // Bytes 6 and 7 exist but 8 and 9 do not; the read is refused as a whole, without handing out
    // the two that are there.
    EXPECT_FALSE(in.Read(6, out, 4));
    EXPECT_FALSE(in.Ok());
    for (unsigned char b : out)
        EXPECT_EQ(b, 0) << "a refused read leaves zeros, never stale or outside bytes";
}

TEST(ByteReader, FitChecksDoNotOverflow)
{
    const unsigned char data[16] = {};
    CByteReader in(data, sizeof data);
    struct Case {
        std::size_t offset, length;
        bool fits;
    };
    // An empty range fits at the very end, offset 16, but not beyond it. In the SIZE_MAX cases
    // offset plus length wraps to 0, so a plain comparison of the sum with the size would accept
    // them.
    const Case cases[] = {
        {0, 16, true}, {16, 0, true}, {15, 1, true}, {15, 2, false}, {17, 0, false}, {1, SIZE_MAX, false}, {SIZE_MAX, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        EXPECT_EQ(in.Fits(c.offset, c.length), c.fits);
    }
    // Two entries of four bytes from offset 8 end exactly at 16; a third would end at 20.
    EXPECT_TRUE(in.FitsEntries(8, 2, 4));
    EXPECT_FALSE(in.FitsEntries(8, 3, 4));
    // In wrapped arithmetic SIZE_MAX times 8 is 8 below zero, and adding the offset 8 gives 0,
    // which would seem to fit.
    EXPECT_FALSE(in.FitsEntries(8, SIZE_MAX, 8)) << "a count times a size must not wrap around";
}

TEST(ByteReader, NestedReaderCoversTheRestAndFailsPastTheEnd)
{
    const unsigned char data[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    CByteReader in(data, sizeof data);
    CByteReader rest = in.From(6);
    EXPECT_EQ(rest.Size(), 2u);
    // Offsets in the nested reader count from its own start, so 0 here is byte 6 of the data.
    EXPECT_EQ(rest.ReadBE16(0), 0x0708);
    EXPECT_TRUE(rest.Ok());
    // One past the end position 8: the result is a reader that has already failed and is empty, so
    // its size cannot come from 8 - 9 wrapping around.
    CByteReader beyond = in.From(9);
    EXPECT_FALSE(beyond.Ok());
    EXPECT_EQ(beyond.Size(), 0u);
}

} // namespace
