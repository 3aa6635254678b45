// Tests of the chain tables at their edges: empty chains, pointers at the end address, shared units.
#include <gtest/gtest.h>

#include <type_traits>
#include <vector>

#include "pgc/pgc_build.h"
#include "support/bytes.h"
#include "support/written.h"
#include "zerlin/pgc.h"

namespace {

using namespace ZERLIN;

// One table shape. The lengths of the two lists are the numbers of chains and search pointers; an
// entry of pointers is an index into chains, so chains may be named out of order or more than
// once.
struct EmptyChainCase {
    const char* name;
    std::vector<int> chains;   // per chain: 0 for an empty chain, else the cells of a full one
    std::vector<int> pointers; // the chain each search pointer names
};

// In the first case the second pointer names chain 2, the empty one, and the third goes back to
// chain 1, so pointer order differs from chain order. In the last case the first and last pointers
// both name chain 0, and two chains are empty.
const EmptyChainCase EMPTY_CHAIN_CASES[] = {
    {"an empty chain last, named between two full ones", {2, 3, 0}, {0, 2, 1}},
    {"only an empty chain", {0}, {0}},
    {"an empty chain between two full ones", {2, 0, 3}, {0, 1, 2}},
    {"empty chains before and behind a full one", {0, 2, 0}, {0, 2, 1, 0}},
};

// The chains and search pointers of a case, completed.
template <class Table> void Build(Table& table, const EmptyChainCase& c)
{
    for (int cells : c.chains) {
        CPGCInfo* chain = table.AddPGC();
        if (cells != 0)
            FillChain(*chain, 1, 1, cells);
    }
    for (std::size_t i = 0; i < c.pointers.size(); ++i) {
        auto* srp = table.AddSRP();
        // The identifiers 0xA000, 0xA001 and so on let the reading side tell that each pointer
        // kept its place.
        srp->PTL_ID_FLD = static_cast<std::uint16_t>(0xA000 + i);
        ASSERT_TRUE(table.SetPGCIndexOfSRP(static_cast<int>(i), c.pointers[i]));
    }
    table.AutoComplete();
}

// Completes and writes a table, reads it back and checks that every search pointer names a
// chain with the bytes of the one it named before, and that the table writes itself again to the
// same bytes.
template <class Table> void ExpectEmptyChainsSurviveTheRoundTrip()
{
    for (const EmptyChainCase& c : EMPTY_CHAIN_CASES) {
        SCOPED_TRACE(c.name);
        Table table;
        ASSERT_NO_FATAL_FAILURE(Build(table, c));
        const Bytes written = Written(table);

        Table reread;
        ASSERT_TRUE(reread.Parse(written.data(), written.size()));
        ASSERT_EQ(reread.GetSRPCount(), table.GetSRPCount());
        for (int i = 0; i < reread.GetSRPCount(); ++i) {
            SCOPED_TRACE(i);
            // A pointer may name another chain number after reading, as empty chains can merge, so
            // each side looks up its own index and the chains are compared by their bytes.
            int before = -1;
            int after = -1;
            table.GetSRP(i, &before);
            EXPECT_EQ(reread.GetSRP(i, &after)->PTL_ID_FLD, 0xA000 + i);
            ASSERT_NE(reread.GetPGC(after), nullptr);
            EXPECT_EQ(Written(*reread.GetPGC(after)), Written(*table.GetPGC(before)));
        }
        // Completing a table that was just read must change nothing: the size and bytes come out
        // as they were first written.
        reread.AutoComplete();
        Bytes again(reread.GetDataSize(), 0);
        reread.GetData(again.data());
        EXPECT_EQ(again, written);
    }
}

TEST(PGCInfoTable, EmptyChainsSurviveWriteAndRead) { ExpectEmptyChainsSurviveTheRoundTrip<CPGCInfoTable>(); }

TEST(LanguageUnit, EmptyChainsSurviveWriteAndRead) { ExpectEmptyChainsSurviveTheRoundTrip<CLanguageUnit>(); }

TEST(PGCInfoTable, APointerOnePastTheEndAddressNamesAnEmptyChain)
{
    // Chains at 0x100 and 0x200; the table's last byte is 0x2ED.
    struct Case {
        const char* name;
        std::uint32_t offset; // of the second search pointer
        bool ok;
    };
    // With 0x2ED as the last byte, the table is 0x2EE bytes long, so offset 0x2EE leaves zero
    // bytes for the chain and is accepted as empty, while 0x2EF lies outside and the whole parse
    // fails.
    const Case cases[] = {
        {"one past the end address", 0x2EE, true},
        {"two past the end address", 0x2EF, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes disc = SearchTableImage({0x0100, 0x0200});
        // Byte 20: the 8-byte table header, the 8 bytes of the first pointer, then 4 bytes into
        // the second, where its big-endian chain offset starts.
        PutBE32(disc, 8 + 8 + 4, c.offset);
        CPGCInfoTable table;
        ASSERT_EQ(table.Parse(disc.data(), disc.size()), c.ok);
        if (!c.ok)
            continue;
        ASSERT_EQ(table.GetPGCCount(), 2);
        int index = -1;
        EXPECT_EQ(table.GetSRP(1, &index)->PGCI_SA, c.offset);
        EXPECT_EQ(index, 1);
        CPGCInfo* empty = table.GetPGC(1);
        EXPECT_TRUE(empty->IsEmpty());
        EXPECT_EQ(Bytes(reinterpret_cast<const unsigned char*>(&empty->GetHeader()),
                        reinterpret_cast<const unsigned char*>(&empty->GetHeader()) + sizeof(tag_PGC_GI)),
                  Bytes(sizeof(tag_PGC_GI), 0))
            << "no bytes are read for it";
        table.GetSRP(0, &index);
        EXPECT_EQ(MarkerOf(table.GetPGC(index)), 0x10);
    }
}

TEST(PGCInfo, AsEmptyVRPGCTakesItsCommandFromTheChainItReplaces)
{
    CPGCInfo chain;
    FillChain(chain, 2, 2, 2);
    // A copy by value, taken before the call, since the call may rebuild the chain's own command
    // table.
    const tag_NV_CMD first = chain.GetCmdTable().GetNode(PGC_CMD_PRE, 0)->GetCommand();
    // The argument refers into the chain being replaced. If the call cleared the command table
    // before copying the command, the reference would go stale and the bytes checked below could
    // differ.
    chain.AsEmptyVRPGC(0, *chain.GetCmdTable().GetNode(PGC_CMD_PRE, 0));
    ASSERT_TRUE(chain.IsEmptyVRPGC());
    const tag_NV_CMD& kept = chain.GetCmdTable().GetNode(PGC_CMD_PRE, 0)->GetCommand();
    EXPECT_EQ(Bytes(kept.bytes, kept.bytes + 8), Bytes(first.bytes, first.bytes + 8));
}

// Per language: 0 for an empty unit, else the cells of its one chain; completed.
void BuildUnits(CMenuPGCIUnitTable& table, const std::vector<int>& units)
{
    for (std::size_t i = 0; i < units.size(); ++i) {
        tag_MENU_LU_INFO* entry = table.AddNode();
        entry->LANG_CD = static_cast<std::uint16_t>(0x6160 + i);
        // A zero leaves the unit with neither chains nor pointers. Otherwise it gets one chain and
        // one pointer, and index 0 names that chain.
        if (units[i] != 0) {
            FillChain(*entry->languageUnit.AddPGC(), 1, 1, units[i]);
            entry->languageUnit.AddSRP();
            ASSERT_TRUE(entry->languageUnit.SetPGCIndexOfSRP(0, 0));
        }
    }
    table.AutoComplete();
}

TEST(MenuPGCIUnitTable, EmptyLanguageUnitsSurviveWriteAndRead)
{
    struct Case {
        const char* name;
        std::vector<int> units; // per language: 0 for an empty unit, else the cells of its one chain
    };
    const Case cases[] = {
        {"an empty unit last", {2, 3, 0}},
        {"an empty unit between two full ones", {2, 0, 3}},
        {"only an empty unit", {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CMenuPGCIUnitTable table;
        ASSERT_NO_FATAL_FAILURE(BuildUnits(table, c.units));
        const Bytes written = Written(table);

        CMenuPGCIUnitTable reread;
        ASSERT_TRUE(reread.Parse(written.data(), written.size()));
        ASSERT_EQ(reread.GetCount(), table.GetCount());
        // Units are compared position by position: unlike empty chains, empty units keep an entry
        // each, so index i means the same unit in both tables.
        for (int i = 0; i < reread.GetCount(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(reread[i]->LANG_CD, table[i]->LANG_CD);
            EXPECT_EQ(Written(reread[i]->languageUnit), Written(table[i]->languageUnit));
        }
        reread.AutoComplete();
        Bytes again(reread.GetDataSize(), 0);
        reread.GetData(again.data());
        EXPECT_EQ(again, written);
    }
}

// A table parsed again parses into the chains and language units it holds: afterwards it holds
// exactly the new table, empty chains and empty units included, whatever it held before.
template <class Table> void ExpectParsingAgainToGiveOnlyTheNewTable()
{
    // Four cases paired with four give 16 runs, among them each table parsed over itself, three
    // chains replaced by one and one by three.
    for (const EmptyChainCase& before : EMPTY_CHAIN_CASES)
        for (const EmptyChainCase& after : EMPTY_CHAIN_CASES) {
            SCOPED_TRACE(testing::Message() << before.name << ", then " << after.name);
            Table first;
            Table second;
            ASSERT_NO_FATAL_FAILURE(Build(first, before));
            ASSERT_NO_FATAL_FAILURE(Build(second, after));
            const Bytes firstBytes = Written(first);
            const Bytes secondBytes = Written(second);
            // One object parses both images without being reset in between. Anything the second
            // parse failed to drop would show up as an extra chain or in the bytes.
            Table table;
            ASSERT_TRUE(table.Parse(firstBytes.data(), firstBytes.size()));
            ASSERT_TRUE(table.Parse(secondBytes.data(), secondBytes.size()));
            Table fresh; // empty chains that share one offset read back as one chain
            ASSERT_TRUE(fresh.Parse(secondBytes.data(), secondBytes.size()));
            // Compared with a fresh parse, not with second, whose chain count can be higher: the
            // case of two empty chains around a full one holds three chains in memory.
            ASSERT_EQ(table.GetPGCCount(), fresh.GetPGCCount());
            for (int k = 0; k < table.GetPGCCount(); ++k)
                EXPECT_EQ(table.GetPGC(k)->IsEmpty(), fresh.GetPGC(k)->IsEmpty()) << "chain " << k;
            EXPECT_EQ(Written(table), secondBytes);
        }
}

TEST(PGCInfoTable, ParsingAgainGivesOnlyTheNewTable) { ExpectParsingAgainToGiveOnlyTheNewTable<CPGCInfoTable>(); }

TEST(LanguageUnit, ParsingAgainGivesOnlyTheNewTable) { ExpectParsingAgainToGiveOnlyTheNewTable<CLanguageUnit>(); }

TEST(MenuPGCIUnitTable, ParsingAgainGivesOnlyTheNewTable)
{
    // These make 25 pairs, where the number of units grows, shrinks or stays: {4} then {1, 1, 1,
    // 1} goes from one unit to four, and {2, 3, 0} then {2, 0, 3} swaps a full unit for an empty
    // one in place.
    const std::vector<int> shapes[] = {{2, 3, 0}, {2, 0, 3}, {0}, {4}, {1, 1, 1, 1}};
    for (const std::vector<int>& before : shapes)
        for (const std::vector<int>& after : shapes) {
            SCOPED_TRACE(testing::Message() << before.size() << " units, then " << after.size());
            CMenuPGCIUnitTable first;
            CMenuPGCIUnitTable second;
            ASSERT_NO_FATAL_FAILURE(BuildUnits(first, before));
            ASSERT_NO_FATAL_FAILURE(BuildUnits(second, after));
            const Bytes firstBytes = Written(first);
            const Bytes secondBytes = Written(second);
            CMenuPGCIUnitTable table;
            ASSERT_TRUE(table.Parse(firstBytes.data(), firstBytes.size()));
            ASSERT_TRUE(table.Parse(secondBytes.data(), secondBytes.size()));
            ASSERT_EQ(table.GetCount(), second.GetCount());
            for (int i = 0; i < table.GetCount(); ++i)
                EXPECT_EQ(table[i]->languageUnit.IsEmpty(), second[i]->languageUnit.IsEmpty()) << "unit " << i;
            EXPECT_EQ(Written(table), secondBytes);
        }
}

// Code that holds a program chain table only through a const reference reads every chain, search
// pointer, command, program and cell, and can change none of them.
TEST(PGCTables, ConstTablesHandOutReadOnlyEntries)
{
    CPGCInfoTable titles;
    FillChain(*titles.AddPGC(), 2, 2, 3);
    titles.AddSRP()->PTL_ID_FLD = 0xA001;
    ASSERT_TRUE(titles.SetPGCIndexOfSRP(0, 0));
    CMenuPGCIUnitTable menus;
    tag_MENU_LU_INFO* unit = menus.AddNode();
    unit->LANG_CD = 0x656E;
    FillChain(*unit->languageUnit.AddPGC(), 1, 1, 1);

    const CPGCInfoTable& constTitles = titles;
    const CMenuPGCIUnitTable& constMenus = menus;
    // These checks run at compile time. decltype does not evaluate its operand, so nothing is
    // dereferenced here; an accessor that handed out a mutable pointer or reference from a const
    // table would stop the build.
    static_assert(std::is_same<decltype(constTitles.GetPGC(0)), const CPGCInfo*>::value, "chains");
    static_assert(std::is_same<decltype(constTitles.GetSRP(0)), const tag_VTS_PGC_CAT*>::value, "search pointers");
    static_assert(std::is_same<decltype(constMenus.GetNode(0)), const tag_MENU_LU_INFO*>::value, "language units");
    static_assert(std::is_same<decltype(constMenus[0]), const tag_MENU_LU_INFO*>::value, "language units");
    static_assert(std::is_same<decltype(constMenus[0]->languageUnit.GetPGC(0)), const CPGCInfo*>::value, "menu chains");
    static_assert(std::is_same<decltype(constMenus[0]->languageUnit.GetSRP(0)), const tag_MENU_PGC_CAT*>::value,
                  "menu search pointers");
    const CPGCInfo& chain = *constTitles.GetPGC(0);
    static_assert(std::is_same<decltype(chain.GetCmdTable()), const CPGCCmdTable&>::value, "command table");
    static_assert(std::is_same<decltype(chain.GetProgramMap()), const CPGCProgramMap&>::value, "program map");
    static_assert(std::is_same<decltype(chain.GetCellTable()), const CPGCCellTable&>::value, "cell table");
    static_assert(std::is_same<decltype(chain.GetCmdTable().GetNode(PGC_CMD_PRE, 0)), const CDVDCommand*>::value, "commands");
    static_assert(std::is_same<decltype(chain.GetProgramMap()[0]), const unsigned char*>::value, "programs");
    static_assert(std::is_same<decltype(chain.GetCellTable()[0]), const tag_C_INFO*>::value, "cells");

    EXPECT_EQ(&chain, titles.GetPGC(0));
    EXPECT_EQ(constTitles.GetVRFullTitleCount(), 1);
    int pgcIndex = -1;
    EXPECT_EQ(constTitles.GetSRP(0, &pgcIndex)->PTL_ID_FLD, 0xA001);
    EXPECT_EQ(pgcIndex, 0);
    // An index past the last entry yields null, here and for the command and unit lookups below.
    EXPECT_EQ(constTitles.GetSRP(1), nullptr);
    EXPECT_EQ(chain.GetCmdTable().GetNode(PGC_CMD_PRE, 1)->GetCommand().bytes[0], 0x31);
    EXPECT_EQ(chain.GetCmdTable().GetNode(PGC_CMD_POST, 0), nullptr);
    EXPECT_EQ(chain.GetCmdTable().GetNode(3, 0), nullptr) << "no list of kind 3";
    EXPECT_EQ(*chain.GetProgramMap()[1], 2);
    EXPECT_EQ(chain.GetCellTable()[2]->C_VOB_IDN, 3);
    EXPECT_EQ(constMenus[0]->LANG_CD, 0x656E);
    EXPECT_EQ(constMenus[0]->languageUnit.GetPGC(0)->GetCellTable().GetCount(), 1);
    EXPECT_EQ(constMenus[1], nullptr);
}

} // namespace
