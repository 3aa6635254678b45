// Tests of one program chain and the tables it points to.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "pgc/pgc_build.h"
#include "support/bytes.h"
#include "zerlin/pgc.h"

namespace {

using namespace ZERLIN;

// A chain as it lies on disc, 328 bytes: the header; at 236 a command table of one pre-, one post-
// and one cell command; at 268 a program map of three programs (padded to 4 bytes); at 272 two
// cells, their position records at 320.
Bytes ChainImage()
{
    // Bytes not set below stay 0, among them the padding behind the program map at 271.
    Bytes b(328, 0);
    b[0x00] = 0xAB; // reserved, carried
    b[0x01] = 0xCD;
    b[0x02] = 0x83; // PG_Ns: bit 7 carried, 3 programs
    b[0x03] = 2;    // C_Ns
    const unsigned char time[4] = {0x01, 0x02, 0x03, 0x52};
    std::copy(time, time + 4, b.begin() + 0x04);
    const unsigned char uop[4] = {0x01, 0xFF, 0xFF, 0xE7};
    std::copy(uop, uop + 4, b.begin() + 0x08);
    b[0x0C] = 0x81; // audio stream 0 available as stream 1
    b[0x0D] = 0x5A;
    b[0x1C + 4] = 0x80; // sub-picture stream 1
    b[0x1C + 5] = 0x01;
    b[0x1C + 6] = 0x02;
    b[0x1C + 7] = 0x03;
    PutBE16(b, 0x9C, 0x0102); // NEXT_PGCN
    PutBE16(b, 0x9E, 0x0304); // PREV_PGCN
    PutBE16(b, 0xA0, 0x0506); // GOUP_PGCN
    b[0xA2] = 0x40;           // PG_PB_MODE
    b[0xA3] = 0xFF;           // PGC_STILL_TM
    // Sixteen palette entries of four bytes fill 0xA4 to 0xE3, right up to the table offsets. The
    // first byte of each entry stays 0, and the second differs per entry so that a mix-up shows.
    for (std::size_t i = 0; i < 16; ++i) {
        b[0xA4 + 4 * i + 1] = static_cast<unsigned char>(0x10 + i);
        b[0xA4 + 4 * i + 2] = 0x80;
        b[0xA4 + 4 * i + 3] = 0x7F;
    }
    // The offsets count from the start of the chain. They are the layout AutoComplete would
    // choose, which is why completing the parsed chain must not change a byte.
    PutBE16(b, 0xE4, 236); // PGC_CMDT_SA
    PutBE16(b, 0xE6, 268); // PGC_PGMAP_SA
    PutBE16(b, 0xE8, 272); // C_PBIT_SA
    PutBE16(b, 0xEA, 320); // C_POSIT_SA

    PutBE16(b, 236 + 0, 1);
    PutBE16(b, 236 + 2, 1);
    PutBE16(b, 236 + 4, 1);
    // The end address counts from the start of the command table and names its last byte: 8 + 3 *
    // 8 - 1 = 31.
    PutBE16(b, 236 + 6, 31);
    // Every command byte gets a different value, from 0x24 at 244 to 0x3B at 267, so a shifted or
    // swapped command can't go unnoticed.
    for (std::size_t i = 244; i < 268; ++i)
        b[i] = static_cast<unsigned char>(0x30 + i);
    b[268] = 1;
    b[269] = 2;
    // Program 3 starts at cell 4 although the chain has two cells. Parse takes the map entries as
    // they are.
    b[270] = 4;
    // A cell is split on disc: 24 bytes from 272 on and 4 bytes from 320 on. Both parts are
    // written here under the same index, since their order is what links them.
    for (std::size_t i = 0; i < 2; ++i) {
        b[272 + 24 * i] = 0x02;                                 // C_CAT
        b[272 + 24 * i + 6] = 0x01;                             // C_PBTM
        PutBE32(b, 272 + 24 * i + 8, 0x100 * (i + 1));          // C_FVOBU_SA
        PutBE32(b, 272 + 24 * i + 20, 0x100 * (i + 1) + 0x7F);  // C_LVOBU_EA
        PutBE16(b, 320 + 4 * i, static_cast<std::uint16_t>(1)); // C_VOB_IDN
        b[320 + 4 * i + 3] = static_cast<unsigned char>(i + 1); // C_CELL_IDN
    }
    return b;
}

// The image is already laid out as AutoComplete would do it, so the bytes must match both before
// and after completing.
TEST(PGCInfo, ParseThenGetDataReproducesTheChainAndAutoCompleteKeepsItsLayout)
{
    const Bytes disc = ChainImage();
    CPGCInfo chain;
    ASSERT_TRUE(chain.Parse(disc.data(), disc.size()));
    const tag_PGC_GI& header = chain.GetHeader();
    EXPECT_EQ(header.NEXT_PGCN, 0x0102);
    EXPECT_EQ(header.PREV_PGCN, 0x0304);
    EXPECT_EQ(header.GOUP_PGCN, 0x0506);
    EXPECT_EQ(header.PGC_CMDT_SA, 236);
    EXPECT_EQ(header.C_POSIT_SA, 320);
    EXPECT_EQ(header.PGC_UOP_CTL.bytes[3], 0xE7);
    EXPECT_EQ(chain.GetCmdTable().GetPostCmdCount(), 1);
    ASSERT_EQ(chain.GetProgramMap().GetCount(), 3);
    EXPECT_EQ(*chain.GetProgramMap()[2], 4);
    ASSERT_EQ(chain.GetCellTable().GetCount(), 2);
    EXPECT_EQ(chain.GetCellTable()[1]->C_FVOBU_SA, 0x200u);
    // C_CELL_IDN comes from the position records at 320 and C_FVOBU_SA from the cell table at 272;
    // in memory both belong to one cell entry.
    EXPECT_EQ(chain.GetCellTable()[1]->C_CELL_IDN, 2);

    ASSERT_EQ(chain.GetDataSize(), disc.size());
    Bytes out(disc.size(), 0);
    chain.GetData(out.data());
    EXPECT_EQ(out, disc);

    chain.AutoComplete();
    EXPECT_EQ(chain.GetHeader().PG_Ns, 0x83) << "bit 7 of PG_Ns is carried";
    Bytes completed(disc.size(), 0);
    chain.GetData(completed.data());
    EXPECT_EQ(completed, disc);

    // Index 2 is the third program. The count in the low seven bits drops from 3 to 2 while bit 7
    // stays, so 0x83 becomes 0x82.
    chain.GetProgramMap().DeleteNode(2);
    chain.AutoComplete();
    EXPECT_EQ(chain.GetHeader().PG_Ns, 0x82);
}

// The order is commands, program map, cells, positions, each right behind the one before. A table
// without entries gets offset 0 and takes no room.
TEST(PGCInfo, AutoCompleteLaysTheTablesOutBehindTheHeader)
{
    struct Case {
        const char* name;
        int pre, post, programs, cells;
        std::uint16_t cmdAt, mapAt, cellAt, positionAt;
        std::uint32_t size;
    };
    // For 3 programs and 5 cells the map at 236 is padded to 4 bytes, the cells start at 240, take
    // 5 * 24 = 120, and the positions take 360 to 379. Two commands need 8 + 2 * 8 = 24 bytes,
    // which puts the map at 260.
    const Case cases[] = {
        {"header only", 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {"3 programs, 5 cells", 0, 0, 3, 5, 0, 236, 240, 360, 380},
        {"2 commands, 1 program, 1 cell", 2, 0, 1, 1, 236, 260, 262, 286, 290},
        {"3 commands, 1 program, 1 cell", 2, 1, 1, 1, 236, 268, 270, 294, 298},
        {"commands only", 0, 1, 0, 0, 236, 0, 0, 0, 252},
        {"cells only", 0, 0, 0, 2, 0, 0, 236, 284, 292},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPGCInfo chain;
        FillChain(chain, c.pre, c.programs, c.cells);
        // FillChain has no argument for post-commands, so they are added one by one.
        for (int i = 0; i < c.post; ++i)
            chain.GetCmdTable().AddNode(PGC_CMD_POST);
        chain.AutoComplete();
        const tag_PGC_GI& header = chain.GetHeader();
        EXPECT_EQ(header.PG_Ns, c.programs);
        EXPECT_EQ(header.C_Ns, c.cells);
        EXPECT_EQ(header.PGC_CMDT_SA, c.cmdAt);
        EXPECT_EQ(header.PGC_PGMAP_SA, c.mapAt);
        EXPECT_EQ(header.C_PBIT_SA, c.cellAt);
        EXPECT_EQ(header.C_POSIT_SA, c.positionAt);
        EXPECT_EQ(chain.GetDataSize(), c.size);
        // A chain without any table counts as empty and has size 0, not the 236 bytes of a header.
        EXPECT_EQ(chain.IsEmpty(), c.size == 0);
    }
}

// Header fields alone don't make a chain: with a link and a playback time set, but no commands,
// programs or cells, it is still empty.
TEST(PGCInfo, AnEmptyChainWritesNothing)
{
    CPGCInfo chain;
    const std::uint16_t next = 7;
    chain.SetNVCtrl(&next, nullptr, nullptr, nullptr, nullptr);
    chain.SetPlayBackTime(FPS_25, 3723480);
    EXPECT_TRUE(chain.IsEmpty());
    // The filler differs from anything a zeroed header would contain, so even a single byte
    // written by GetData would show.
    Bytes out(16, 0xEE);
    chain.GetData(out.data());
    EXPECT_EQ(out, Bytes(16, 0xEE));
}

// Each row changes one field or cuts the image short. A refused chain must come out empty, with no
// fields taken over from the image.
TEST(PGCInfo, BoundedParseRefusesTablesThatReachPastTheBytes)
{
    struct Case {
        const char* name;
        std::size_t available;
        std::size_t at; // a 16-bit field to change, 0 for none
        std::uint16_t value;
        bool ok;
    };
    // The field at 0x02 covers PG_Ns and C_Ns together: 0xFF02 means 127 programs, and 268 + 127
    // goes past 328, while 0x8303 means three cells, and 272 + 72 = 344 does too. 12 pre-commands
    // alone reach 236 + 8 + 96 = 340. End address 92 names byte 236 + 92 = 328, one behind the
    // last. A command table at 327 has no room for its 8-byte header.
    const Case cases[] = {
        {"the whole chain", 328, 0, 0, true},
        {"header one byte short", 235, 0, 0, false},
        {"last position record one byte short", 327, 0, 0, false},
        {"command table offset past the bytes", 328, 0xE4, 329, false},
        {"command table at the last byte", 328, 0xE4, 327, false},
        {"command table offset 0: no command table", 328, 0xE4, 0, true},
        {"pre-commands past the bytes", 328, 236, 12, false},
        {"command end address past the bytes", 328, 236 + 6, 92, false},
        {"program map of 127 programs", 328, 0x02, 0xFF02, false},
        {"bit 7 alone counts no program", 328, 0x02, 0x8002, true},
        {"a third cell", 328, 0x02, 0x8303, false},
        {"cell table offset past the bytes", 328, 0xE8, 329, false},
        {"cell table at the end of the bytes", 328, 0xE8, 328, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes disc = ChainImage();
        if (c.at != 0)
            PutBE16(disc, c.at, c.value);
        // Cut to the exact length, so that a read past the available bytes also leaves the vector.
        std::vector<unsigned char> bytes(disc.begin(), disc.begin() + static_cast<std::ptrdiff_t>(c.available));
        CPGCInfo chain;
        // The chain already has a command, a program and a cell, which a refused Parse has to
        // remove.
        FillChain(chain, 1, 1, 1);
        EXPECT_EQ(chain.Parse(bytes.data(), bytes.size()), c.ok);
        if (!c.ok) {
            EXPECT_TRUE(chain.IsEmpty());
            // The image holds 0x0102 here, so 0 shows that the header was not left half filled
            // after the refusal.
            EXPECT_EQ(chain.GetHeader().NEXT_PGCN, 0);
        } else {
            EXPECT_EQ(chain.GetHeader().NEXT_PGCN, 0x0102);
            // Offset 0 is accepted and means that there is no command table; in the other accepted
            // rows the table is there.
            EXPECT_EQ(chain.HasCmdTable(), c.at != 0xE4);
        }
    }
}

TEST(PGCInfo, SettersRefuseIndicesOutOfRangeAndChangeOnlyTheirBits)
{
    Bytes disc = ChainImage();
    // With all bits set, each bit a setter clears by mistake shows up. The fields from 0x0C up to
    // the table offsets at 0xE4 are covered.
    std::fill(disc.begin() + 0x0C, disc.begin() + 0xE4, 0xFF); // stream controls, navigation, palette
    CPGCInfo chain;
    ASSERT_TRUE(chain.Parse(disc.data(), disc.size()));
    // A copy, not a reference, because the header of the chain changes further down.
    const tag_PGC_GI before = chain.GetHeader();
    const unsigned char value = 0x12;
    EXPECT_FALSE(chain.SetAudioStreamState(8, true, 1));
    EXPECT_FALSE(chain.SetAudioStreamState(-1, true, 1));
    EXPECT_FALSE(chain.SetSubPicStreamState(32, true, 1, 2, 3, 4));
    EXPECT_FALSE(chain.SetSubPicStreamState(-1, true, 1, 2, 3, 4));
    EXPECT_FALSE(chain.SetSubPicPalette(16, &value, &value, &value));
    EXPECT_FALSE(chain.SetSubPicPalette(-1, &value, &value, &value));
    // A null argument means that the field keeps its value, so five of them must change nothing.
    chain.SetNVCtrl(nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(std::memcmp(&chain.GetHeader(), &before, sizeof before), 0);

    // 0x0D is cut to its low three bits, 5. Bit 7 is cleared for "not available" and bits 6 to 3
    // stay set, which gives 0x78 + 5 = 0x7D.
    ASSERT_TRUE(chain.SetAudioStreamState(7, false, 0x0D));
    EXPECT_EQ(chain.GetHeader().PGC_AST_CTL[7][0], 0x7D); // bits 6-3 kept, stream cut to 3 bits
    EXPECT_EQ(chain.GetHeader().PGC_AST_CTL[7][1], 0xFF);
    // Stream numbers are cut to five bits: 0x21 becomes 1 and 0x23 becomes 3. The first byte loses
    // bit 7 and keeps bits 6 and 5, so 0x60 + 1 = 0x61; the other three keep their upper three
    // bits, as in 0xE0 + 2 = 0xE2.
    ASSERT_TRUE(chain.SetSubPicStreamState(31, false, 0x21, 0x02, 0x23, 0x1F));
    const unsigned char subPicture[4] = {0x61, 0xE2, 0xE3, 0xFF};
    EXPECT_EQ(std::memcmp(chain.GetHeader().PGC_SPST_CTL[31], subPicture, 4), 0);
    // The null pointer leaves its byte at 0xFF, and the first byte of the entry has no argument,
    // so it stays as well.
    ASSERT_TRUE(chain.SetSubPicPalette(15, &value, nullptr, &value));
    const unsigned char colour[4] = {0xFF, 0x12, 0xFF, 0x12};
    EXPECT_EQ(std::memcmp(chain.GetHeader().PGC_SP_PLT[15], colour, 4), 0);
    const std::uint16_t goUp = 0x0A0B;
    const unsigned char still = 0x05;
    chain.SetNVCtrl(nullptr, nullptr, &goUp, nullptr, &still);
    EXPECT_EQ(chain.GetHeader().NEXT_PGCN, 0xFFFF);
    EXPECT_EQ(chain.GetHeader().GOUP_PGCN, 0x0A0B);
    EXPECT_EQ(chain.GetHeader().PG_PB_MODE, 0xFF);
    EXPECT_EQ(chain.GetHeader().PGC_STILL_TM, 0x05);
    // The neighbouring entry must not be touched by the change to entry 15.
    EXPECT_EQ(std::memcmp(chain.GetHeader().PGC_SP_PLT[14], before.PGC_SP_PLT[14], 4), 0);

    // 999 ms at 30 frames a second is 29.97 frames, cut to 29 and not rounded up to a full second.
    // The byte holds 29 as BCD, 0x29, together with the rate bits 0xC0.
    chain.SetPlayBackTime(FPS_30, 999);
    EXPECT_EQ(chain.GetHeader().PGC_PB_TM.FRAME, 0xE9);
    const tag_PGC_UOP_CTL uop = {{0x00, 0x01, 0x02, 0x03}};
    chain.SetUserOPCtrl(uop);
    EXPECT_EQ(std::memcmp(&chain.GetHeader().PGC_UOP_CTL, &uop, 4), 0);
}

// Offsets change only in AutoComplete, while GetDataSize follows the current content. Between the
// two, a stored offset may no longer fit, and GetData then has to leave that table out.
TEST(PGCInfo, GetDataSkipsTablesWhoseStoredOffsetsNoLongerFitTheChain)
{
    CPGCInfo chain;
    FillChain(chain, 1, 0, 2);
    chain.AutoComplete(); // commands at 236, cells at 252, 308 bytes
    chain.ClearCmdTable();
    chain.GetProgramMap().AddNode(); // a table whose stored offset is still 0
    // The header, a one-program map padded to 2 bytes and two cells of 24 + 4 bytes give 294. The
    // stored cell table would run from 252 to 300, past that size, and the map's offset 0 would
    // put it on the header.
    ASSERT_EQ(chain.GetDataSize(), 236u + 2 + 56);
    Bytes out(400, 0xEE);
    chain.GetData(out.data());
    // 0xE9 is the low byte of C_PBIT_SA. It still holds the old offset 252, though no cells are
    // written there.
    EXPECT_EQ(out[0xE9], 252) << "the header is written as stored";
    EXPECT_EQ(Bytes(out.begin() + 236, out.end()), Bytes(400 - 236, 0xEE));
}

TEST(PGCInfo, CopiesAreIndependent)
{
    const Bytes disc = ChainImage();
    CPGCInfo source;
    ASSERT_TRUE(source.Parse(disc.data(), disc.size()));
    CPGCInfo copy(source);
    CPGCInfo assigned;
    // Filled with other counts than the source, so the assignment must replace every table and not
    // add to it.
    FillChain(assigned, 3, 3, 3);
    assigned = source;
    for (CPGCInfo* target : {&copy, &assigned}) {
        Bytes out(disc.size(), 0);
        target->GetData(out.data());
        EXPECT_EQ(out, disc);
        // One change to each table and one to the header, so that any part shared with the source
        // would show up in its bytes below.
        target->GetCellTable()[0]->C_FVOBU_SA = 0xDEAD;
        target->GetCmdTable().DeleteNode(PGC_CMD_PRE, 0);
        *target->GetProgramMap()[0] = 9;
        target->SetAudioStreamState(0, false, 0);
    }
    Bytes out(disc.size(), 0);
    source.GetData(out.data());
    EXPECT_EQ(out, disc);
}

// All three conditions are needed: exactly one program, exactly one cell, and cell number 0xFF.
// Each of the other rows breaks one of them.
TEST(PGCInfo, ThePlaceholderIsOneProgramOfOneCellMarked0xFF)
{
    struct Case {
        const char* name;
        int programs, cells;
        unsigned char cellId;
        bool placeholder;
    };
    const Case cases[] = {
        {"one program, one cell 0xFF", 1, 1, 0xFF, true},
        {"another cell number", 1, 1, 0x01, false},
        {"two cells", 1, 2, 0xFF, false},
        {"two programs", 2, 1, 0xFF, false},
        {"no program", 0, 1, 0xFF, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPGCInfo chain;
        FillChain(chain, 0, c.programs, c.cells);
        chain.GetCellTable()[0]->C_CELL_IDN = c.cellId;
        // Brings PG_Ns and C_Ns in line with the tables before the chain is asked what it is.
        chain.AutoComplete();
        EXPECT_EQ(chain.IsEmptyVRPGC(), c.placeholder);
    }
}

// The DVD+VR placeholder chain as it lies on disc, 298 bytes.
Bytes PlaceholderImage(unsigned char frame, const unsigned char* firstCommand)
{
    // 236 header bytes, 8 + 3 * 8 for the commands, 2 for the padded program map, 24 for the cell
    // and 4 for its position make 298.
    Bytes b(298, 0);
    b[0x02] = 1; // PG_Ns
    b[0x03] = 1; // C_Ns
    b[0x06] = 0x01;
    b[0x07] = frame;
    const unsigned char uop[4] = {0x01, 0xFF, 0xFF, 0xE7};
    std::copy(uop, uop + 4, b.begin() + 0x08);
    b[0x0C] = 0x80;
    b[0x1C] = 0x80;
    for (std::size_t i = 0; i < 16; ++i)
        for (std::size_t j = 1; j < 4; ++j)
            b[0xA4 + 4 * i + j] = 0x7F;
    PutBE16(b, 0xE4, 236);
    PutBE16(b, 0xE6, 268);
    PutBE16(b, 0xE8, 270);
    PutBE16(b, 0xEA, 294);
    PutBE16(b, 236 + 0, 2);  // pre-commands
    PutBE16(b, 236 + 2, 1);  // post-commands
    PutBE16(b, 236 + 6, 31); // end address
    const unsigned char callMenu2[8] = {0x30, 0x08, 0x00, 0x02, 0x01, 0xC0, 0x00, 0x00};
    // The caller's command must have eight bytes and takes the first pre-command slot. The second
    // pre-command and the post-command are the same fixed command.
    std::copy(firstCommand, firstCommand + 8, b.begin() + 244);
    std::copy(callMenu2, callMenu2 + 8, b.begin() + 252);
    std::copy(callMenu2, callMenu2 + 8, b.begin() + 260);
    b[268] = 1;        // program 1 starts at cell 1
    b[270 + 6] = 0x01; // C_PBTM
    // The cell has the same playback time as the chain, since it is the only one.
    b[270 + 7] = frame;
    PutBE32(b, 270 + 16, 100); // C_LVOBU_SA
    PutBE32(b, 270 + 20, 200); // C_LVOBU_EA
    PutBE16(b, 294, 1);        // C_VOB_IDN
    b[297] = 0xFF;             // C_CELL_IDN
    return b;
}

// The expected bytes are put together independently in PlaceholderImage, so the comparison covers
// header, commands, map, cell and position record.
TEST(PGCInfo, AsEmptyVRPGCBuildsTheDVDPlusVRPlaceholder)
{
    struct Case {
        unsigned char rate;
        unsigned char frame; // FRAME byte of one second at the chosen rate
    };
    // Rate 0 gives the frame byte 0xC0; 1 and 0xFF both give 0x40, so the rate is not limited to 0
    // and 1.
    const Case cases[] = {{0, 0xC0}, {1, 0x40}, {0xFF, 0x40}};
    const tag_NV_CMD word = {{0x20, 0xA4, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.rate));
        CPGCInfo chain;
        // Starts from a full chain with links set. The expected image has zeros at the links, so
        // AsEmptyVRPGC must clear old content first.
        FillChain(chain, 4, 4, 4);
        const std::uint16_t next = 9;
        chain.SetNVCtrl(&next, &next, &next, nullptr, nullptr);
        chain.AsEmptyVRPGC(c.rate, CDVDCommand(word));
        EXPECT_TRUE(chain.IsEmptyVRPGC());
        // Size and bytes are checked before AutoComplete, because AsEmptyVRPGC has to leave a
        // chain that is ready to write.
        ASSERT_EQ(chain.GetDataSize(), 298u);
        const Bytes expected = PlaceholderImage(c.frame, word.bytes);
        Bytes out(298, 0);
        chain.GetData(out.data());
        EXPECT_EQ(out, expected);
        chain.AutoComplete();
        Bytes completed(298, 0);
        chain.GetData(completed.data());
        EXPECT_EQ(completed, expected) << "AutoComplete keeps the placeholder's layout";

        CPGCInfo parsed;
        ASSERT_TRUE(parsed.Parse(expected.data(), expected.size()));
        EXPECT_TRUE(parsed.IsEmptyVRPGC());
        // Changing the cell number is enough to end the placeholder state, without completing
        // again.
        parsed.GetCellTable()[0]->C_CELL_IDN = 0xFE;
        EXPECT_FALSE(parsed.IsEmptyVRPGC());
    }
}

} // namespace

// A stream is the chain's when its domain describes it and the chain marks it available; the two
// halves of the rule give the four uses, and numbers outside the control tables are no stream.
TEST(PGCInfo, AStreamIsTheChainsWhenDescribedAndMarkedAvailable)
{
    CPGCInfo chain;
    // Both temporary images last until Parse has returned, and they have the same length, so data
    // and size belong together.
    ASSERT_TRUE(chain.Parse(ChainImage().data(), ChainImage().size()));
    struct Case {
        const char* name;
        bool audio; // else a sub-picture stream
        int index;
        int described;
        tag_STREAM_USE use;
    };
    // described is a count, so stream 1 is described from a count of 2 on. Index -1 is below every
    // count and 8 or 32 lies just behind its control table; the index has to be checked at both
    // ends before the table is read.
    const std::vector<Case> cases = {
        {"audio 0, marked and described", true, 0, 1, STREAM_USED},
        {"audio 0, marked, none described", true, 0, 0, STREAM_UNDESCRIBED},
        {"audio 1, described, not marked", true, 1, 2, STREAM_UNUSED},
        {"audio 1, neither", true, 1, 1, STREAM_NONE},
        {"audio 8, outside the table", true, 8, 8, STREAM_NONE},
        {"audio -1", true, -1, 8, STREAM_NONE},
        {"sub-picture 1, marked and described", false, 1, 2, STREAM_USED},
        {"sub-picture 1, marked beyond the described", false, 1, 1, STREAM_UNDESCRIBED},
        {"sub-picture 0, described, not marked", false, 0, 2, STREAM_UNUSED},
        {"sub-picture 32, outside the table", false, 32, 32, STREAM_NONE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.audio ? chain.GetAudioStreamUse(c.index, c.described) : chain.GetSubPicStreamUse(c.index, c.described),
                  c.use);
    }
}
