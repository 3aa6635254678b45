// Tests of the menu program chain table and its language units.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pgc/pgc_build.h"
#include "support/bytes.h"
#include "zerlin/pgc.h"

namespace {

using namespace ZERLIN;

// Fills a language unit of one search pointer and one chain to the given size:
// 314 = 8 + 8 + 298 (3 commands, 1 program, 1 cell), 1000 = 8 + 8 + 984 (20 commands,
// 20 programs, 20 cells), 2100 = 8 + 8 + 2084 (66 cells).
void FillUnit(CLanguageUnit& unit, std::uint32_t size)
{
    // The chain sizes add up from a header of 236 bytes, a command table of 8 bytes plus 8 per
    // command, a program map padded to an even size, and 24 + 4 bytes per cell. For 298 that is
    // 236 + 32 + 2 + 28, for 984 it is 236 + 168 + 20 + 560, and for 2084 it is 236 + 66 x 28. Any
    // other size leaves the chain unfilled.
    CPGCInfo* chain = unit.AddPGC();
    if (size == 314)
        FillChain(*chain, 3, 1, 1);
    else if (size == 1000)
        FillChain(*chain, 20, 20, 20);
    else if (size == 2100)
        FillChain(*chain, 0, 0, 66);
    // The search pointer has to exist before it can be tied to chain 0 of the unit.
    unit.AddSRP();
    unit.SetPGCIndexOfSRP(0, 0);
}

// Units follow the header (8 bytes) and one search record of 8 bytes each, without gaps. For sizes
// 314 and 1000 the first lies at 8 + 2 x 8 = 24, the second at 24 + 314 = 338, and the end address
// is 338 + 1000 - 1 = 1337. The table size is end address + 1 rounded up to whole sectors of 2048
// bytes, so 2346 bytes take 4096. A table without units has end address 7 but size 0.
TEST(MenuPGCIUnitTable, AutoCompletePlacesTheUnitsBehindTheSearchRecords)
{
    struct Case {
        std::vector<std::uint32_t> unitSizes;
        std::vector<std::uint32_t> offsets;
        std::uint32_t endAddress, size;
    };
    const Case cases[] = {
        {{}, {}, 7, 0},
        {{314}, {16}, 329, 2048},
        {{314, 1000}, {24, 338}, 1337, 2048},
        {{1000, 314}, {24, 1024}, 1337, 2048},
        {{2100}, {16}, 2115, 4096},
        {{1000, 1000}, {24, 1024}, 2023, 2048},
        {{1000, 1000, 314}, {32, 1032, 2032}, 2345, 4096},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.unitSizes.size() << " units, end address " << c.endAddress);
        CMenuPGCIUnitTable table;
        for (std::uint32_t size : c.unitSizes)
            FillUnit(table.AddNode()->languageUnit, size);
        table.AutoComplete();
        EXPECT_EQ(table.GetHeader().LU_Ns, c.unitSizes.size());
        EXPECT_EQ(table.GetHeader().PGCI_UT_EA, c.endAddress);
        EXPECT_EQ(table.GetDataSize(), c.size);
        for (std::size_t i = 0; i < c.unitSizes.size(); ++i) {
            // A unit reports its exact size; the rounding to sectors applies to the table as a
            // whole.
            EXPECT_EQ(table[static_cast<int>(i)]->languageUnit.GetDataSize(), c.unitSizes[i]);
            EXPECT_EQ(table[static_cast<int>(i)]->PGCI_LU_SA, c.offsets[i]);
        }
    }
}

// A table of two language units, "en" and "fr", each holding the search table image of the
// given chain offsets; the units lie at 24 and 24 + the first unit's size.
Bytes TwoLanguages(const std::vector<std::uint32_t>& first, const std::vector<std::uint32_t>& second)
{
    const Bytes units[2] = {SearchTableImage(first), SearchTableImage(second)};
    // Room for the header and two search records, 8 + 2 x 8 bytes; the units are appended in the
    // loop.
    Bytes table(24, 0);
    PutBE16(table, 0, 2);
    // End addresses name the last byte and not the one behind it, hence the - 1.
    PutBE32(table, 4, static_cast<std::uint32_t>(24 + units[0].size() + units[1].size() - 1));
    const char* codes[2] = {"en", "fr"};
    std::uint32_t at = 24;
    for (std::size_t i = 0; i < 2; ++i) {
        table[8 + 8 * i] = static_cast<unsigned char>(codes[i][0]);
        table[8 + 8 * i + 1] = static_cast<unsigned char>(codes[i][1]);
        table[8 + 8 * i + 2] = static_cast<unsigned char>(0x10 + i); // LANG_CD_EXT
        table[8 + 8 * i + 3] = 0x80;                                 // MENU_EXIST_FLAG: title menu
        // Written before the unit is appended; at then moves on by the unit's size, so the second
        // record points directly behind the first unit.
        PutBE32(table, 8 + 8 * i + 4, at);
        table.insert(table.end(), units[i].begin(), units[i].end());
        at += static_cast<std::uint32_t>(units[i].size());
    }
    return table;
}

TEST(MenuPGCIUnitTable, ParseReadsEveryLanguageAndWritesItBack)
{
    // The English offsets are in descending order, so search pointers and chains are sorted
    // differently. The markers are offset / 16: 0x20 for pointer 0 and 0x02 for pointer 1.
    Bytes disc = TwoLanguages({0x0200, 0x0020}, {0x0010});
    CMenuPGCIUnitTable table;
    ASSERT_TRUE(table.Parse(disc.data(), disc.size()));
    ASSERT_EQ(table.GetCount(), 2);
    EXPECT_EQ(table[0]->LANG_CD, 0x656E) << "language code in host order, first letter high";
    EXPECT_EQ(table[1]->LANG_CD, 0x6672);
    EXPECT_EQ(table[1]->LANG_CD_EXT, 0x11);
    EXPECT_EQ(table[1]->MENU_EXIST_FLAG, 0x80);
    CLanguageUnit& english = table[0]->languageUnit;
    ASSERT_EQ(english.GetPGCCount(), 2);
    int index = -1;
    // The chain is looked up through the index its search pointer gives, because the position of a
    // chain in the unit need not be that of its pointer.
    english.GetSRP(0, &index);
    EXPECT_EQ(MarkerOf(english.GetPGC(index)), 0x20);
    EXPECT_EQ(MarkerOf(table[1]->languageUnit.GetPGC(0)), 0x01);

    // Completing may move the chains, so the second reading compares the markers behind each
    // pointer and not the offsets.
    table.AutoComplete();
    Bytes out(table.GetDataSize(), 0);
    table.GetData(out.data());
    // LANG_CD is held as a number in host order and has to go back to disc with the first letter
    // first.
    EXPECT_EQ(out[8], 0x65);
    EXPECT_EQ(out[9], 0x6E);
    CMenuPGCIUnitTable reread;
    ASSERT_TRUE(reread.Parse(out.data(), out.size()));
    ASSERT_EQ(reread.GetCount(), 2);
    EXPECT_EQ(reread[1]->LANG_CD, 0x6672);
    CLanguageUnit& again = reread[0]->languageUnit;
    for (int i = 0; i < 2; ++i) {
        again.GetSRP(i, &index);
        EXPECT_EQ(MarkerOf(again.GetPGC(index)), i == 0 ? 0x20 : 0x02);
    }
}

// On disc two languages may point at the same unit. Parsed, each entry owns its unit, so deleting
// the chain from "fr" must leave the one of "en" in place.
TEST(MenuPGCIUnitTable, EntriesThatShareAnOffsetGetTheirOwnCopies)
{
    Bytes disc = TwoLanguages({0x0010}, {0x0010});
    // Byte 20 is the offset field of the second search record: 8 for the header, 8 for the first
    // record, 4 into the second.
    PutBE32(disc, 20, 24); // "fr" points at the "en" unit
    CMenuPGCIUnitTable table;
    ASSERT_TRUE(table.Parse(disc.data(), disc.size()));
    ASSERT_EQ(table[1]->languageUnit.GetPGCCount(), 1);
    table[1]->languageUnit.DeletePGC(0);
    EXPECT_EQ(table[0]->languageUnit.GetPGCCount(), 1);
}

TEST(MenuPGCIUnitTable, ACopyIsIndependent)
{
    const Bytes disc = TwoLanguages({0x0200, 0x0020}, {0x0010});
    CMenuPGCIUnitTable source;
    ASSERT_TRUE(source.Parse(disc.data(), disc.size()));
    // The bytes of the source are kept from before the edits and compared at the end, which also
    // catches changes that the counts and codes would not show.
    Bytes before(source.GetDataSize(), 0);
    source.GetData(before.data());
    CMenuPGCIUnitTable copy(source);
    CMenuPGCIUnitTable assigned;
    // Gives the target a node of its own, so the count of 2 below shows that assignment replaces
    // the old content instead of adding to it.
    assigned.AddNode();
    assigned = source;
    for (CMenuPGCIUnitTable* target : {&copy, &assigned}) {
        ASSERT_EQ(target->GetCount(), 2);
        ASSERT_EQ((*target)[0]->languageUnit.GetPGCCount(), 2);
        // The edits reach three levels: a chain inside a unit, a field of a search record, and the
        // list of units. Node 0 is deleted last because that moves node 1 down.
        EXPECT_TRUE((*target)[0]->languageUnit.DeletePGC(0));
        (*target)[1]->LANG_CD = 0x6465;
        target->DeleteNode(0);
    }
    ASSERT_EQ(source.GetCount(), 2);
    EXPECT_EQ(source[0]->languageUnit.GetPGCCount(), 2);
    EXPECT_EQ(source[1]->LANG_CD, 0x6672);
    Bytes after(source.GetDataSize(), 0);
    source.GetData(after.data());
    EXPECT_EQ(after, before);
}

TEST(MenuPGCIUnitTable, BoundedParseRefusesTablesThatReachPastTheBytes)
{
    const std::size_t whole = TwoLanguages({0x0010}, {0x0010}).size(); // 24 + 2 x 254
    struct Case {
        const char* name;
        std::size_t available;
        // Zero can stand for no change because the count at offset 0 is set through the separate
        // member count.
        std::size_t at; // a 32-bit field to change, 0 for none
        std::uint32_t value;
        int count; // LU_Ns when not -1
        bool ok;
    };
    // The units lie at 24 and 278 in 532 bytes. In "the last unit past the bytes" the end address
    // is lowered to 530 and fits the 531 bytes, so the unit itself has to be found too long. A
    // count of 0x0800 needs 8 + 2048 x 8 = 16392 bytes of records. Offsets below 24 fall into the
    // header or the records. An offset of end address + 1 is still accepted as an empty unit, one
    // more is not. In the last refused case the chain of the second unit starts at 240 of its 254
    // bytes, too late for a header of 236.
    const Case cases[] = {
        {"the whole table", whole, 0, 0, -1, true},
        {"header one byte short", 7, 0, 0, -1, false},
        {"end address past the bytes", whole - 1, 0, 0, -1, false},
        {"the last unit past the bytes", whole - 1, 4, static_cast<std::uint32_t>(whole - 2), -1, false},
        {"search records past the bytes", whole, 0, 0, 0x0800, false},
        {"offset back into the header", whole, 12, 4, -1, false},
        {"offset onto the search records", whole, 12, 16, -1, false},
        {"offset one past the end address: an empty unit", whole, 20, static_cast<std::uint32_t>(whole), -1, true},
        {"offset further past the end address", whole, 20, static_cast<std::uint32_t>(whole + 1), -1, false},
        {"a unit whose chain lies past the bytes", whole, 24 + 254 + 12, 0x00F0, -1, false},
        {"no language units", whole, 0, 0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes disc = TwoLanguages({0x0010}, {0x0010});
        if (c.at != 0)
            PutBE32(disc, c.at, c.value);
        if (c.count >= 0)
            PutBE16(disc, 0, static_cast<std::uint16_t>(c.count));
        // Holds exactly the available bytes, so a read past the bound leaves the allocation
        // instead of finding the rest of the image.
        std::vector<unsigned char> bytes(disc.begin(), disc.begin() + static_cast<std::ptrdiff_t>(c.available));
        CMenuPGCIUnitTable table;
        // Filled beforehand to show that a failed Parse leaves an empty table with a cleared
        // header, and that a successful one replaces the old unit.
        FillUnit(table.AddNode()->languageUnit, 314);
        EXPECT_EQ(table.Parse(bytes.data(), bytes.size()), c.ok);
        EXPECT_EQ(table.GetCount(), c.ok ? (c.count >= 0 ? c.count : 2) : 0);
        if (!c.ok) {
            EXPECT_EQ(table.GetHeader().PGCI_UT_EA, 0u);
        }
    }
}

TEST(MenuPGCIUnitTable, UnitsCannotClaimMoreBytesThanTheTableHolds)
{
    // Entries on empty language units (8 zero bytes, no search pointer) lying behind the search
    // records; distinct units must not overlap, and the copies of shared ones are limited.
    struct Case {
        const char* name;
        int entries;
        std::uint32_t step;    // between the offsets of successive entries
        std::size_t unitBytes; // bytes behind the search records
        bool ok;
    };
    // Offsets 24 and 25 both fit the bytes, but the 8 byte units would overlap and are refused;
    // offsets 24 and 32 just touch. Shared units are limited by their total: the cases fit a bound
    // of 64 times the bytes behind the search records, as 65 x 8 = 520 exceeds 64 x 8 = 512 but
    // not 64 x 16 = 1024.
    const Case cases[] = {
        {"two entries on one unit", 2, 0, 8, true}, {"two overlapping units", 2, 1, 9, false},
        {"two units side by side", 2, 8, 16, true}, {"64 copies of a unit that fills the table", 64, 0, 8, true},
        {"65 copies of it", 65, 0, 8, false},       {"65 copies of a unit in 16 bytes", 65, 0, 16, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::uint32_t first = 8 + 8 * static_cast<std::uint32_t>(c.entries);
        Bytes disc(first + c.unitBytes, 0);
        PutBE16(disc, 0, static_cast<std::uint16_t>(c.entries));
        PutBE32(disc, 4, static_cast<std::uint32_t>(disc.size() - 1));
        // With step 0 each record points at the same unit.
        for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(c.entries); ++i)
            PutBE32(disc, 8 + 8 * i + 4, first + c.step * i);
        CMenuPGCIUnitTable table;
        EXPECT_EQ(table.Parse(disc.data(), disc.size()), c.ok);
        EXPECT_EQ(table.GetCount(), c.ok ? c.entries : 0);
    }
}

// The size comes from the stored header and not from the nodes. After AutoComplete the end address
// is 16 + 1000 - 1 = 1015, one sector, and adding a unit does not change that until the table is
// completed again.
TEST(MenuPGCIUnitTable, GetDataWritesNothingPastTheStoredEndAddress)
{
    CMenuPGCIUnitTable table;
    FillUnit(table.AddNode()->languageUnit, 1000);
    table.AutoComplete();
    FillUnit(table.AddNode()->languageUnit, 2100); // added without completing: still one sector
    ASSERT_EQ(table.GetDataSize(), 2048u);
    // Larger than both units together and filled with a pattern, so a write behind the first
    // sector shows up in the last check.
    Bytes out(8192, 0xEE);
    table.GetData(out.data());
    EXPECT_EQ(out[1], 1) << "the header as stored";
    EXPECT_EQ(out[2 * 8 + 1 + 4], 0x00); // the second search record written, as it stands
    EXPECT_NE(out[24 + 8], 0xEE) << "the first unit is written";
    EXPECT_EQ(Bytes(out.begin() + 2048, out.end()), Bytes(8192 - 2048, 0xEE));
}

// Tables written by dvdauthor: the PGC information tables and menu PGCI unit tables of the
// fixture discs read, complete and write back to the same bytes.
TEST(DiscTables, TablesOfAuthoredDiscsSurviveParseCompleteAndWrite)
{
    struct Case {
        const char* file;
        std::size_t sectorField; // start sector field in the management table
        bool menus;              // a menu PGCI unit table, else a PGC information table
        int entries;             // language units, or search pointers
    };
    const Case cases[] = {
        {"simple/VIDEO_TS/VTS_01_0.IFO", 0xCC, false, 1},  {"menus/VIDEO_TS/VTS_01_0.IFO", 0xCC, false, 2},
        {"menus/VIDEO_TS/VTS_01_0.IFO", 0xD0, true, 1},    {"menus/VIDEO_TS/VIDEO_TS.IFO", 0xC8, true, 1},
        {"twosets/VIDEO_TS/VTS_01_0.IFO", 0xCC, false, 2}, {"twosets/VIDEO_TS/VTS_02_0.IFO", 0xCC, false, 1},
        {"twosets/VIDEO_TS/VIDEO_TS.IFO", 0xC8, true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.file << " at 0x" << std::hex << c.sectorField);
        const Bytes file = ReadFileBytes(FixturePath(c.file));
        ASSERT_GE(file.size(), 2048u);
        // The field holds a sector number, high byte first, counted from the start of the file.
        // Zero would put the table at the file's own beginning and is refused below.
        const std::size_t start = 2048 * (std::size_t(file[c.sectorField]) << 24 | std::size_t(file[c.sectorField + 1]) << 16 |
                                          std::size_t(file[c.sectorField + 2]) << 8 | file[c.sectorField + 3]);
        ASSERT_GT(start, 0u);
        ASSERT_LT(start, file.size());
        // Both tables are declared, but a case parses just one; the other stays empty, also when
        // AutoComplete is called on it.
        CPGCInfoTable titles;
        CMenuPGCIUnitTable menus;
        const unsigned char* data = file.data() + start;
        // Everything up to the end of the file is offered, which may be more than the table, so
        // Parse has to take the table's extent from its own end address.
        const std::size_t size = file.size() - start;
        ASSERT_TRUE(c.menus ? menus.Parse(data, size) : titles.Parse(data, size));
        EXPECT_EQ(c.menus ? menus.GetCount() : titles.GetSRPCount(), c.entries);
        // The first pass writes the table with the header and offsets as read. The second
        // recomputes them, so equal bytes then mean that AutoComplete lays the table out just as
        // dvdauthor did.
        for (int pass = 0; pass < 2; ++pass) {
            SCOPED_TRACE(pass == 0 ? "as read" : "completed");
            if (pass == 1) {
                titles.AutoComplete();
                menus.AutoComplete();
            }
            const std::size_t written = c.menus ? menus.GetDataSize() : titles.GetDataSize();
            ASSERT_GT(written, 0u);
            ASSERT_LE(written, size);
            Bytes out(written, 0);
            if (c.menus)
                menus.GetData(out.data());
            else
                titles.GetData(out.data());
            EXPECT_EQ(out, Bytes(data, data + written));
        }
    }
}

} // namespace
