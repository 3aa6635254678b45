// Tests of a chain's command table.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "support/bytes.h"
#include "zerlin/pgc.h"

namespace {

using namespace ZERLIN;

// A command whose eight bytes say which list and position it came from.
CDVDCommand Command(unsigned char kind, int index)
{
    // The high digit of the first byte gives the kind and the low digit the index, which keeps
    // words apart while the index stays below 16. Command(2, 1) gives 0x31, 0x71, 0xB1, 0xF1, and
    // then the same four again, as the sum wraps at 256.
    tag_NV_CMD word;
    for (int i = 0; i < 8; ++i)
        word.bytes[i] = static_cast<unsigned char>(0x10 * (kind + 1) + index + i * 0x40);
    return CDVDCommand(word);
}

// A missing command compares as different, so a null from GetNode fails the expectation instead of
// crashing the test.
bool SameWord(CDVDCommand* command, const CDVDCommand& expected)
{
    return command && std::memcmp(command->GetCommand().bytes, expected.GetCommand().bytes, 8) == 0;
}

// The first loop uses the first value behind the three kinds and two with the high bit set, which
// must not end up as an index. Each call has to refuse them without changing the table.
TEST(CmdTable, KindsOtherThanPrePostAndCellSelectNoList)
{
    CPGCCmdTable table;
    for (unsigned char kind : {3, 0x80, 0xFF}) {
        SCOPED_TRACE(int(kind));
        EXPECT_EQ(table.AddNode(kind), nullptr);
        EXPECT_EQ(table.GetNode(kind, 0), nullptr);
        EXPECT_EQ(table.InsertNode(kind, 0), nullptr);
        EXPECT_FALSE(table.DeleteNode(kind, 0));
    }
    EXPECT_TRUE(table.IsEmpty());
    for (unsigned char kind : {PGC_CMD_PRE, PGC_CMD_POST, PGC_CMD_CELL}) {
        SCOPED_TRACE(int(kind));
        // InsertNode puts a command before an existing one, so position 0 of an empty list and
        // position 1 of a list of one are both refused. Lists grow at the end through AddNode
        // alone.
        EXPECT_EQ(table.InsertNode(kind, 0), nullptr) << "InsertNode never appends";
        ASSERT_NE(table.AddNode(kind), nullptr);
        EXPECT_EQ(table.InsertNode(kind, 1), nullptr);
        EXPECT_EQ(table.GetNode(kind, -1), nullptr);
        EXPECT_FALSE(table.DeleteNode(kind, 1));
    }
    EXPECT_EQ(table.GetPreCmdCount(), 1);
    EXPECT_EQ(table.GetPostCmdCount(), 1);
    EXPECT_EQ(table.GetCellCmdCount(), 1);
}

// The end address is 8 + 8 x commands - 1, so three commands give 31 and six give 55. The size is
// one more, except that a table without commands has size 0 although its end address is 7.
TEST(CmdTable, AutoCompleteCountsTheListsAndWritesPreThenPostThenCellCommands)
{
    struct Case {
        int pre, post, cell;
        std::uint16_t endAddress;
        std::uint32_t size;
    };
    const Case cases[] = {
        {1, 0, 2, 31, 32}, {0, 1, 0, 15, 16}, {2, 3, 1, 55, 56}, {0, 0, 0, 7, 0}, // no commands: empty, whatever the header holds
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pre << " pre, " << c.post << " post, " << c.cell << " cell");
        CPGCCmdTable table;
        const int counts[3] = {c.pre, c.post, c.cell};
        // Relies on pre, post and cell being the kinds 0, 1 and 2, the order in which the lists
        // are written.
        for (unsigned char kind = 0; kind < 3; ++kind)
            for (int i = 0; i < counts[kind]; ++i)
                *table.AddNode(kind) = Command(kind, i);
        table.AutoComplete();
        EXPECT_EQ(table.GetHeader().PRE_CMD_Ns, c.pre);
        EXPECT_EQ(table.GetHeader().POST_CMD_Ns, c.post);
        EXPECT_EQ(table.GetHeader().C_CMD_Ns, c.cell);
        EXPECT_EQ(table.GetHeader().PGC_CMDT_EA, c.endAddress);
        ASSERT_EQ(table.GetDataSize(), c.size);

        Bytes expected(c.size, 0);
        // An empty table writes not even its header, so there are no expected bytes to fill in.
        if (c.size != 0) {
            PutBE16(expected, 0, static_cast<std::uint16_t>(c.pre));
            PutBE16(expected, 2, static_cast<std::uint16_t>(c.post));
            PutBE16(expected, 4, static_cast<std::uint16_t>(c.cell));
            PutBE16(expected, 6, c.endAddress);
        }
        // Commands start behind the header of 8 bytes and run on across the three lists without
        // gaps.
        std::size_t at = 8;
        for (unsigned char kind = 0; kind < 3; ++kind)
            for (int i = 0; i < counts[kind]; ++i, at += 8)
                std::memcpy(&expected[at], Command(kind, i).GetCommand().bytes, 8);
        Bytes out(c.size, 0);
        table.GetData(out.data());
        EXPECT_EQ(out, expected);
    }
}

TEST(CmdTable, ParseThenGetDataKeepsEveryCommandByte)
{
    // 1 pre-command, 2 post-commands, 1 cell command.
    Bytes disc(40, 0);
    PutBE16(disc, 0, 1);
    PutBE16(disc, 2, 2);
    PutBE16(disc, 4, 1);
    PutBE16(disc, 6, 39);
    // Since 7 is odd, i * 7 gives a different byte for each position in the table, so swapped or
    // shifted bytes cannot go unnoticed.
    for (std::size_t i = 8; i < disc.size(); ++i)
        disc[i] = static_cast<unsigned char>(i * 7);
    CPGCCmdTable table;
    ASSERT_TRUE(table.Parse(disc.data(), disc.size()));
    EXPECT_EQ(table.GetPreCmdCount(), 1);
    EXPECT_EQ(table.GetPostCmdCount(), 2);
    EXPECT_EQ(table.GetCellCmdCount(), 1);
    EXPECT_EQ(table.GetHeader().PGC_CMDT_EA, 39);
    // The pre-command lies at 8 and the post-commands at 16 and 24, so the second post-command is
    // read from 24 and the cell command from 32.
    EXPECT_EQ(std::memcmp(table.GetNode(PGC_CMD_POST, 1)->GetCommand().bytes, &disc[24], 8), 0);
    EXPECT_EQ(std::memcmp(table.GetNode(PGC_CMD_CELL, 0)->GetCommand().bytes, &disc[32], 8), 0);
    Bytes out(table.GetDataSize(), 0);
    table.GetData(out.data());
    EXPECT_EQ(out, disc);
}

// The list and the header count are separate: clearing empties the list at once, while the count
// and the size, which follows the header, stay until the next AutoComplete. With two commands the
// size is 8 + 2 x 8 = 24, afterwards 16.
TEST(CmdTable, ClearingAListKeepsTheHeaderUntilAutoComplete)
{
    CPGCCmdTable table;
    *table.AddNode(PGC_CMD_PRE) = Command(0, 0);
    *table.AddNode(PGC_CMD_CELL) = Command(2, 0);
    table.AutoComplete();
    table.ClearPreCmds();
    EXPECT_EQ(table.GetPreCmdCount(), 0);
    EXPECT_EQ(table.GetHeader().PRE_CMD_Ns, 1);
    EXPECT_EQ(table.GetDataSize(), 24u);
    table.AutoComplete();
    EXPECT_EQ(table.GetHeader().PRE_CMD_Ns, 0);
    EXPECT_EQ(table.GetDataSize(), 16u);
    EXPECT_TRUE(SameWord(table.GetNode(PGC_CMD_CELL, 0), Command(2, 0)));
}

// Parse has to check the commands and the end address separately, as either can reach past the
// bytes while the other fits.
TEST(CmdTable, BoundedParseRefusesHeadersCommandsAndEndAddressesPastTheBytes)
{
    struct Case {
        const char* name;
        std::size_t available;
        std::uint16_t pre, post, cell, endAddress;
        bool ok;
    };
    // One command of each kind needs 8 + 3 x 8 = 32 bytes. With 31 bytes an end address of 30
    // fits, but the last command does not. Two cell commands need 40 bytes. Three counts of 0xFFFF
    // ask for more than 1.5 million bytes, so the sum must not be kept in 16 bits. End address 32
    // would need a 33rd byte.
    const Case cases[] = {
        {"exactly the table", 32, 1, 1, 1, 31, true},           {"more bytes than the table", 64, 1, 1, 1, 31, true},
        {"no room for the header", 7, 0, 0, 0, 7, false},       {"last command one byte short", 31, 1, 1, 1, 30, false},
        {"cell commands past the end", 32, 1, 1, 2, 31, false}, {"hostile count", 32, 0xFFFF, 0xFFFF, 0xFFFF, 31, false},
        {"end address past the bytes", 32, 1, 1, 1, 32, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // At least 8 bytes, so that the header can be written even in the case that offers 7; the
        // copy below cuts it to the available length.
        Bytes disc(std::max<std::size_t>(c.available, 8), 0x33);
        PutBE16(disc, 0, c.pre);
        PutBE16(disc, 2, c.post);
        PutBE16(disc, 4, c.cell);
        PutBE16(disc, 6, c.endAddress);
        std::vector<unsigned char> bytes(disc.begin(), disc.begin() + static_cast<std::ptrdiff_t>(c.available));
        CPGCCmdTable table;
        // Present before Parse, so that IsEmpty shows a failed Parse dropping the old commands as
        // well.
        table.AddNode(PGC_CMD_POST);
        EXPECT_EQ(table.Parse(bytes.data(), bytes.size()), c.ok);
        if (!c.ok) {
            EXPECT_TRUE(table.IsEmpty());
            EXPECT_EQ(table.GetHeader().PRE_CMD_Ns, 0);
            EXPECT_EQ(table.GetHeader().PGC_CMDT_EA, 0);
        }
    }
}

// GetDataSize is what a caller allocates, so GetData has to stop there even if the lists have
// grown since the last AutoComplete.
TEST(CmdTable, GetDataWritesNothingPastTheStoredEndAddress)
{
    CPGCCmdTable table;
    *table.AddNode(PGC_CMD_PRE) = Command(0, 0);
    table.AutoComplete();
    *table.AddNode(PGC_CMD_POST) = Command(1, 0); // added without completing: the size stays 16
    ASSERT_EQ(table.GetDataSize(), 16u);
    // Leaves room for the uncompleted post-command at 16 to 23, so writing it would show as a
    // changed pattern and not as an overrun.
    Bytes out(32, 0xEE);
    table.GetData(out.data());
    EXPECT_EQ(out[1], 1);
    EXPECT_EQ(std::memcmp(&out[8], Command(0, 0).GetCommand().bytes, 8), 0);
    EXPECT_EQ(Bytes(out.begin() + 16, out.end()), Bytes(16, 0xEE)) << "the post-command is not written";
}

TEST(CmdTable, CopiesAreIndependent)
{
    CPGCCmdTable source;
    *source.AddNode(PGC_CMD_PRE) = Command(0, 0);
    *source.AddNode(PGC_CMD_CELL) = Command(2, 0);
    source.AutoComplete();
    CPGCCmdTable copy(source);
    CPGCCmdTable assigned;
    // Must be gone after the assignment; the loop checks that no post-command is left.
    assigned.AddNode(PGC_CMD_POST);
    assigned = source;
    for (CPGCCmdTable* target : {&copy, &assigned}) {
        EXPECT_EQ(target->GetPostCmdCount(), 0);
        // The header is copied along with the lists: 8 + 2 x 8 - 1 = 23, without a call of
        // AutoComplete on the copy.
        EXPECT_EQ(target->GetHeader().PGC_CMDT_EA, 23);
        ASSERT_TRUE(SameWord(target->GetNode(PGC_CMD_CELL, 0), Command(2, 0)));
        *target->GetNode(PGC_CMD_CELL, 0) = Command(1, 5);
        // The edits change a word in place and remove a node, so shared nodes and shared lists
        // would both show in the source.
        target->DeleteNode(PGC_CMD_PRE, 0);
    }
    EXPECT_TRUE(SameWord(source.GetNode(PGC_CMD_PRE, 0), Command(0, 0)));
    EXPECT_TRUE(SameWord(source.GetNode(PGC_CMD_CELL, 0), Command(2, 0)));
}

// Edits of one kind, in any order among the kinds, change no other kind: every command keeps its
// address and its word, each kind keeps its order, and the table writes pre-, post- and then cell
// commands whatever order they were added in.
TEST(CmdTable, EditsOfOneKindLeaveTheOtherKindsAlone)
{
    CPGCCmdTable table;
    // The addresses that AddNode and InsertNode returned, by kind. They are compared as pointers:
    // a command must stay where it is in memory while others are added, inserted or deleted around
    // it.
    std::vector<CDVDCommand*> model[3];
    // Copies of the words held outside the table, so that a command overwritten in place is
    // noticed although its address is right.
    std::vector<CDVDCommand> words[3];
    // Numbers the commands across the kinds. The test makes 11, which keeps the index below the 16
    // that Command can tell apart.
    int made = 0;
    // Compares the whole table with the model after a step. A failed ASSERT leaves just this
    // lambda, so the later steps still run.
    auto check = [&](const char* step) {
        SCOPED_TRACE(step);
        const int counts[3] = {table.GetPreCmdCount(), table.GetPostCmdCount(), table.GetCellCmdCount()};
        for (unsigned char kind = 0; kind < 3; ++kind) {
            // Checked before the words, because the loop uses the table's count to index the
            // model.
            ASSERT_EQ(counts[kind], static_cast<int>(model[kind].size())) << "kind " << int(kind);
            for (int i = 0; i < counts[kind]; ++i) {
                ASSERT_EQ(table.GetNode(kind, i), model[kind][static_cast<std::size_t>(i)]) << int(kind) << "/" << i;
                ASSERT_TRUE(SameWord(table.GetNode(kind, i), words[kind][static_cast<std::size_t>(i)]));
            }
            EXPECT_EQ(table.GetNode(kind, counts[kind]), nullptr);
        }
    };
    auto add = [&](unsigned char kind) {
        CDVDCommand* command = table.AddNode(kind);
        *command = Command(kind, made++);
        model[kind].push_back(command);
        words[kind].push_back(*command);
    };
    // The new command goes in front of the one at position at, which has to exist; the model does
    // the same with its iterators.
    auto insert = [&](unsigned char kind, int at) {
        CDVDCommand* command = table.InsertNode(kind, at);
        *command = Command(kind, made++);
        model[kind].insert(model[kind].begin() + at, command);
        words[kind].insert(words[kind].begin() + at, *command);
    };
    auto erase = [&](unsigned char kind, int at) {
        ASSERT_TRUE(table.DeleteNode(kind, at));
        model[kind].erase(model[kind].begin() + at);
        words[kind].erase(words[kind].begin() + at);
    };

    for (int i = 0; i < 3; ++i)
        add(PGC_CMD_CELL);
    add(PGC_CMD_PRE);
    add(PGC_CMD_POST);
    add(PGC_CMD_PRE);
    // By number, the lists are now pre 3, 5, post 4 and cell 0, 1, 2.
    check("added cell, pre, post, pre");
    insert(PGC_CMD_POST, 0);
    insert(PGC_CMD_CELL, 2);
    insert(PGC_CMD_PRE, 1);
    // Now pre 3, 8, 5, post 6, 4 and cell 0, 1, 7, 2.
    check("inserted into each kind");
    erase(PGC_CMD_PRE, 0);
    erase(PGC_CMD_CELL, 3);
    erase(PGC_CMD_POST, 1);
    // Removes the first pre-command, the last cell command and the last post-command, which leaves
    // pre 8, 5, post 6 and cell 0, 1, 7.
    check("deleted from each kind");
    table.ClearPostCmds();
    // The addresses in the model are no longer valid once the table has cleared the list, so they
    // are dropped with it.
    model[PGC_CMD_POST].clear();
    words[PGC_CMD_POST].clear();
    check("post-commands cleared");
    add(PGC_CMD_POST);
    add(PGC_CMD_PRE);
    check("added again");

    // Seven commands are left, three pre, one post and three cell, so 8 + 7 x 8 = 64 bytes are
    // written.
    table.AutoComplete();
    Bytes out(table.GetDataSize(), 0);
    table.GetData(out.data());
    std::size_t at = 8;
    for (unsigned char kind = 0; kind < 3; ++kind)
        for (const CDVDCommand& word : words[kind]) {
            // Stops before the comparison could read behind the output if the table wrote fewer
            // commands than the model holds.
            ASSERT_LE(at + 8, out.size());
            EXPECT_EQ(std::memcmp(&out[at], word.GetCommand().bytes, 8), 0) << "byte " << at;
            at += 8;
        }
    // Reaching the end exactly shows that no command beyond those of the model was written.
    EXPECT_EQ(at, out.size());
}

} // namespace
