// Tests of the command objects and CDVDCommand: range rules and the bytes of every form.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "support/bytes.h"
#include "zerlin/command.h"

namespace {

using namespace ZERLIN;

// Copies the eight bytes out, so a result kept in a variable does not follow later changes of the
// command.
Bytes Word(const tag_NV_CMD& command) { return Bytes(command.bytes, command.bytes + 8); }

TEST(DVDCommand, DefaultAndNOPAreEightZeroBytes)
{
    CDVDCommand command;
    EXPECT_EQ(Word(command.GetCommand()), Bytes(8, 0));

    // No byte of this word is zero, so NOP() has to clear all eight; on a default command the
    // check would pass even if it did nothing.
    CDVDCommand held(static_cast<std::int64_t>(0x0102030405060708));
    held.NOP();
    EXPECT_EQ(Word(held.GetCommand()), Bytes(8, 0));
}

TEST(DVDCommand, IntegerFormStoresLeastSignificantByteFirst)
{
    struct Case {
        std::int64_t value;
        Bytes word;
    };
    // INT64_MIN has only bit 63 set, which must land as 0x80 in the last byte; with -1 it covers
    // the sign bit.
    const std::vector<Case> cases = {
        {0x0830, {0x30, 0x08, 0, 0, 0, 0, 0, 0}},
        {0x0102030405060708, {0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01}},
        {-1, Bytes(8, 0xFF)},
        {INT64_MIN, {0, 0, 0, 0, 0, 0, 0, 0x80}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        CDVDCommand command(c.value);
        EXPECT_EQ(Word(command.GetCommand()), c.word);
    }
}

TEST(DVDCommand, WordConstructorKeepsFileOrder)
{
    tag_NV_CMD word = {{0x30, 0x08, 0x00, 0x02, 0x01, 0xC0, 0x00, 0x00}};
    CDVDCommand command(word);
    EXPECT_EQ(Word(command.GetCommand()), Bytes({0x30, 0x08, 0x00, 0x02, 0x01, 0xC0, 0x00, 0x00}));
    // The same command given as an integer is the same eight bytes.
    CDVDCommand fromInteger(static_cast<std::int64_t>(0x0000C00102000830));
    EXPECT_EQ(Word(fromInteger.GetCommand()), Word(command.GetCommand()));
}

TEST(DVDCommand, CopiesAreIndependentAndGetCommandFollowsChanges)
{
    CDVDCommand source(static_cast<std::int64_t>(0x0706050403020100));
    // Because Word() copies, this keeps the starting bytes and can judge both objects after one of
    // them changes.
    const Bytes original = Word(source.GetCommand());

    CDVDCommand copy(source);
    EXPECT_EQ(Word(copy.GetCommand()), original);
    const tag_NV_CMD& seen = copy.GetCommand();
    copy.NOP();
    EXPECT_EQ(Word(seen), Bytes(8, 0)) << "the reference shows the held word, not a snapshot";
    EXPECT_EQ(Word(source.GetCommand()), original);

    CDVDCommand assigned;
    // Comparing addresses shows that the assignment returns the left-hand object itself and not a
    // copy of it.
    CDVDCommand& result = (assigned = source);
    EXPECT_EQ(&result, &assigned);
    EXPECT_EQ(Word(assigned.GetCommand()), original);
    // Overwriting the target afterwards shows that assigning did not tie it to its source.
    assigned = CDVDCommand(static_cast<std::int64_t>(0x0830));
    EXPECT_EQ(Word(source.GetCommand()), original);
}

} // namespace
