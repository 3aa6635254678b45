// Tests of the program chain table and its search pointers.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "pgc/pgc_build.h"
#include "support/bytes.h"
#include "zerlin/pgc.h"

namespace {

using namespace ZERLIN;

// Checks how a program chain table is read, edited, laid out and written. Most tests build an
// image of offsets or fill a table by hand, run Parse or the editing calls, then AutoComplete,
// which recomputes end address and offsets, and finally GetDataSize and GetData. Search pointers
// name chains by index in memory and by byte offset on disc, and the tests follow that link
// through both forms. AutoComplete has to run after edits and before writing, because GetData
// writes the header and pointers as stored. CLanguageUnit goes through several of the same checks.
struct SharedOffsetsCase {
    const char* name;
    std::vector<std::uint32_t> offsets; // PGCI_SA of each search pointer, in order
    std::vector<int> indices;           // the PGC index each one gets
    int chains;
};

// Indices come from the distinct offsets in ascending order. In the first row 0x0100, 0x0200 and
// 0x0400 become chains 0, 1 and 2, so the pointers read 2, 0, 2, 1. The last row uses 0x0010,
// which is 16 = 8 + 8 * 1, the lowest offset one pointer allows.
const SharedOffsetsCase SHARED_OFFSETS_CASES[] = {
    {"shared and out of order", {0x0400, 0x0100, 0x0400, 0x0200}, {2, 0, 2, 1}, 3},
    {"descending", {0x0300, 0x0200, 0x0100}, {2, 1, 0}, 3},
    {"all on one chain", {0x0100, 0x0100}, {0, 0}, 1},
    {"ascending", {0x0100, 0x0200}, {0, 1}, 2},
    {"one", {0x0010}, {0}, 1},
};

TEST(PGCInfoTable, ParseHoldsEachChainOnceInAscendingOffsetOrder)
{
    for (const SharedOffsetsCase& c : SHARED_OFFSETS_CASES) {
        SCOPED_TRACE(c.name);
        const Bytes disc = SearchTableImage(c.offsets);
        CPGCInfoTable table;
        ASSERT_TRUE(table.Parse(disc.data(), disc.size()));
        ASSERT_EQ(table.GetSRPCount(), static_cast<int>(c.offsets.size()));
        ASSERT_EQ(table.GetPGCCount(), c.chains);
        // Strictly ascending markers prove two things at once: the chains are sorted by offset,
        // and no offset was stored twice.
        for (int k = 1; k < table.GetPGCCount(); ++k)
            EXPECT_LT(MarkerOf(table.GetPGC(k - 1)), MarkerOf(table.GetPGC(k)));
        for (int i = 0; i < table.GetSRPCount(); ++i) {
            SCOPED_TRACE(i);
            // -2 is neither a valid index nor the -1 that means no chain, so an index GetSRP
            // failed to write would show.
            int index = -2;
            const tag_VTS_PGC_CAT* srp = table.GetSRP(i, &index);
            EXPECT_EQ(index, c.indices[static_cast<std::size_t>(i)]);
            // Each chain in the image carries its own offset divided by 16 as a marker, so offset
            // 0x0400 must lead to marker 0x40. This ties the index to the right chain, not just to
            // one within range.
            EXPECT_EQ(MarkerOf(table.GetPGC(index)), c.offsets[static_cast<std::size_t>(i)] / 16);
            EXPECT_EQ(srp->PGCI_SA, c.offsets[static_cast<std::size_t>(i)]);
            EXPECT_EQ(srp->PGC_CAT[0], 0x80 | (i + 1));
            EXPECT_EQ(srp->PTL_ID_FLD, 0xA000 + i);
        }
    }
}

// Goes through the whole round trip: parse, complete, write and parse again. Chains shared by
// several pointers must stay shared, though every chain may have moved.
TEST(PGCInfoTable, CompletedAndWrittenEverySearchPointerKeepsItsChain)
{
    for (const SharedOffsetsCase& c : SHARED_OFFSETS_CASES) {
        SCOPED_TRACE(c.name);
        const Bytes disc = SearchTableImage(c.offsets);
        CPGCInfoTable table;
        ASSERT_TRUE(table.Parse(disc.data(), disc.size()));
        table.AutoComplete();
        // 8 bytes of header, 8 per search pointer and each distinct chain once. With 238-byte
        // chains the first row gives 8 + 32 + 714 = 754, so PGCIT_EA, the address of the last
        // byte, is 753.
        const std::uint32_t size = 8 + 8 * static_cast<std::uint32_t>(c.offsets.size()) +
                                   static_cast<std::uint32_t>(MARKED_CHAIN_SIZE) * static_cast<std::uint32_t>(c.chains);
        EXPECT_EQ(table.GetHeader().PGCIT_EA, size - 1) << "each chain written once";
        // The size is a whole number of 2048-byte sectors, while PGCIT_EA counts only the content.
        ASSERT_EQ(table.GetDataSize(), 2048u);
        Bytes out(table.GetDataSize(), 0);
        table.GetData(out.data());
        EXPECT_EQ(out[2], 0x5A) << "reserved bytes carried";

        CPGCInfoTable reread;
        ASSERT_TRUE(reread.Parse(out.data(), out.size()));
        ASSERT_EQ(reread.GetPGCCount(), c.chains);
        for (int i = 0; i < reread.GetSRPCount(); ++i) {
            SCOPED_TRACE(i);
            int index = -1;
            const tag_VTS_PGC_CAT* srp = reread.GetSRP(i, &index);
            EXPECT_EQ(MarkerOf(reread.GetPGC(index)), c.offsets[static_cast<std::size_t>(i)] / 16);
            EXPECT_EQ(srp->PTL_ID_FLD, 0xA000 + i);
            // AutoComplete closes the gaps between chains, so offsets can't be compared with the
            // old values. What must survive is which pointers are equal: two share an offset after
            // writing exactly when they did before.
            for (int j = 0; j < i; ++j)
                EXPECT_EQ(srp->PGCI_SA == reread.GetSRP(j, nullptr)->PGCI_SA,
                          c.offsets[static_cast<std::size_t>(i)] == c.offsets[static_cast<std::size_t>(j)]);
        }
    }
}

TEST(PGCInfoTable, ParseThenGetDataWithoutCompletingReproducesTheBytes)
{
    // Four pointers make 8 + 4 * 8 = 40 bytes of header and pointers, the stretch compared at the
    // end of the test.
    const Bytes disc = SearchTableImage({0x0400, 0x0100, 0x0400, 0x0200});
    CPGCInfoTable table;
    ASSERT_TRUE(table.Parse(disc.data(), disc.size()));
    Bytes out(table.GetDataSize(), 0);
    table.GetData(out.data());
    // The chains were laid out with gaps between them; written, they follow each other. The
    // header and the search pointers are written as stored.
    EXPECT_TRUE(std::equal(disc.begin(), disc.begin() + 40, out.begin()));
}

// Builds a table and a language unit with the same content and expects the same layout from both;
// only their data sizes differ.
TEST(PGCInfoTable, SizesEndAddressesAndOffsetsFollowTheContent)
{
    struct Case {
        const char* name;
        std::vector<int> chainContents; // per chain: 0 empty, 1 = 298 bytes, 2 = 380 bytes
        std::vector<int> pointerChains; // the chain index of each search pointer
        std::vector<std::uint32_t> offsets;
        std::uint32_t endAddress, tableSize, unitSize;
    };
    // Chains lie in index order behind the pointers, whatever order the pointers have. In "two
    // chains", chain 0 takes 24 to 403 and chain 1 starts at 404, so the first pointer, which
    // names chain 1, gets 24 + 380. The last row ends at 24 + 6 * 380 = 2304, which needs two
    // sectors.
    const Case cases[] = {
        {"one pointer, one chain of 298", {1}, {0}, {16}, 313, 2048, 314},
        {"two pointers sharing a chain", {1}, {0, 0}, {24, 24}, 321, 2048, 322},
        {"two chains", {2, 1}, {1, 0}, {24 + 380, 24}, 701, 2048, 702},
        {"an empty chain takes no room, its pointer one past the end",
         {1, 0, 2},
         {2, 1, 0},
         {32 + 298, 32 + 298 + 380, 32},
         32 + 298 + 380 - 1,
         2048,
         710},
        {"chains but no pointers", {1}, {}, {}, 8 + 298 - 1, 0, 0},
        {"past one sector", {2, 2, 2, 2, 2, 2}, {0, 5}, {24, 24 + 5 * 380}, 2303, 4096, 2304},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPGCInfoTable table;
        CLanguageUnit unit;
        for (int content : c.chainContents) {
            for (CPGCInfo* chain : {table.AddPGC(), unit.AddPGC()}) {
                // 298 is 236 header bytes, a command table of 8 + 3 * 8, a program map padded to
                // 2, and 24 + 4 for the cell. 380 is 236 + 4 + 5 * 28. Content 0 leaves the chain
                // empty.
                if (content == 1)
                    FillChain(*chain, 3, 1, 1);
                else if (content == 2)
                    FillChain(*chain, 0, 3, 5);
            }
        }
        for (int chain : c.pointerChains) {
            table.AddSRP();
            unit.AddSRP();
            // A pointer fresh from AddSRP names no chain, so the index is set right after, on the
            // last position.
            ASSERT_TRUE(table.SetPGCIndexOfSRP(table.GetSRPCount() - 1, chain));
            ASSERT_TRUE(unit.SetPGCIndexOfSRP(unit.GetSRPCount() - 1, chain));
        }
        table.AutoComplete();
        unit.AutoComplete();
        EXPECT_EQ(table.GetHeader().PGCI_SRP_Ns, c.pointerChains.size());
        EXPECT_EQ(table.GetHeader().PGCIT_EA, c.endAddress);
        EXPECT_EQ(unit.GetHeader().PGCIT_EA, c.endAddress);
        // The table is rounded up to sectors and the unit is not: 314 bytes of content give 2048
        // and 314. Without pointers both sizes are 0, even though PGCIT_EA still counts the chain.
        EXPECT_EQ(table.GetDataSize(), c.tableSize);
        EXPECT_EQ(unit.GetDataSize(), c.unitSize);
        for (std::size_t i = 0; i < c.offsets.size(); ++i) {
            EXPECT_EQ(table.GetSRP(static_cast<int>(i))->PGCI_SA, c.offsets[i]) << "pointer " << i;
            EXPECT_EQ(unit.GetSRP(static_cast<int>(i))->PGCI_SA, c.offsets[i]) << "pointer " << i;
        }
    }
}

// In memory a pointer may hold an index without a chain. On disc it needs an offset, and one past
// the last byte is the offset that reads back as an empty chain.
TEST(PGCInfoTable, APointerThatNamesNoChainReadsBackAsNamingAnEmptyChain)
{
    struct Case {
        const char* name;
        bool deleteChain; // else the pointer keeps the -1 of AddSRP()
    };
    const Case cases[] = {{"index -1 from AddSRP", false}, {"index left behind by DeletePGC", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPGCInfoTable table;
        FillChain(*table.AddPGC(), 0, 1, 1);
        FillChain(*table.AddPGC(), 0, 2, 2);
        table.AddSRP();
        ASSERT_TRUE(table.SetPGCIndexOfSRP(0, 0));
        table.AddSRP();
        if (c.deleteChain) {
            ASSERT_TRUE(table.SetPGCIndexOfSRP(1, 1));
            // Leaves pointer 1 with index 1 while only chain 0 remains. DeletePGC removes the
            // chain and does not touch the pointers.
            ASSERT_TRUE(table.DeletePGC(1));
        }
        int index = 0;
        table.GetSRP(1, &index);
        EXPECT_EQ(index, c.deleteChain ? 1 : -1) << "indices are not renumbered";
        table.AutoComplete();
        EXPECT_EQ(table.GetSRP(0)->PGCI_SA, 24u);
        // With chain 1 deleted, the remaining chain takes 236 + 2 + 24 + 4 = 266 bytes from offset
        // 24, so PGCIT_EA is 289 and this pointer gets 290.
        EXPECT_EQ(table.GetSRP(1)->PGCI_SA, table.GetHeader().PGCIT_EA + 1) << "one past the table";
        Bytes out(table.GetDataSize(), 0);
        table.GetData(out.data());
        CPGCInfoTable reread;
        ASSERT_TRUE(reread.Parse(out.data(), out.size()));
        // Parse finds chains through the pointers alone. The two are the chain at 24 and the empty
        // one past the end; in the first case the second filled chain has no pointer and doesn't
        // come back.
        ASSERT_EQ(reread.GetPGCCount(), 2);
        reread.GetSRP(0, &index);
        EXPECT_EQ(reread.GetPGC(index)->GetCellTable().GetCount(), 1);
        reread.GetSRP(1, &index);
        EXPECT_TRUE(reread.GetPGC(index)->IsEmpty());
    }
}

TEST(PGCInfoTable, SearchPointerOperationsRefuseIndicesOutOfRange)
{
    CPGCInfoTable table;
    // Inserting needs an existing pointer at that position, so an empty table has to start with
    // AddSRP.
    EXPECT_EQ(table.InsertSRP(0), nullptr);
    table.AddPGC();
    tag_VTS_PGC_CAT* first = table.AddSRP();
    int index = 5;
    EXPECT_EQ(table.GetSRP(0, &index), first);
    EXPECT_EQ(index, -1);
    EXPECT_FALSE(table.SetPGCIndexOfSRP(0, table.GetPGCCount()));
    // -1 is what AddSRP leaves behind, but it can't be set again through this call.
    EXPECT_FALSE(table.SetPGCIndexOfSRP(0, -1));
    EXPECT_FALSE(table.SetPGCIndexOfSRP(1, 0));
    EXPECT_EQ(table.GetSRP(1, &index), nullptr);
    EXPECT_EQ(index, -1);
    EXPECT_TRUE(table.SetPGCIndexOfSRP(0, 0));
    // The new pointer goes in front and names no chain. The older one moves to position 1 with its
    // address and index unchanged, as the comparisons with first show.
    tag_VTS_PGC_CAT* inserted = table.InsertSRP(0);
    ASSERT_NE(inserted, nullptr);
    EXPECT_EQ(table.GetSRP(0, &index), inserted);
    EXPECT_EQ(index, -1);
    EXPECT_EQ(table.GetSRP(1, &index), first);
    EXPECT_EQ(index, 0);
    EXPECT_TRUE(table.DeleteSRP(0));
    EXPECT_FALSE(table.DeleteSRP(1));
    EXPECT_EQ(table.GetSRP(0, &index), first);
    EXPECT_EQ(index, 0);
    // Deleting pointers leaves the chains in place, whether or not a pointer still names them.
    EXPECT_EQ(table.GetPGCCount(), 1);
}

// A swap exchanges the chains under fixed indices. Pointer 0 keeps index 0 and so now leads to the
// chain that came from 0x0200, marker 0x20.
TEST(PGCInfoTable, SwappingChainsKeepsThePointersOnTheirPositions)
{
    const Bytes disc = SearchTableImage({0x0100, 0x0200});
    CPGCInfoTable table;
    ASSERT_TRUE(table.Parse(disc.data(), disc.size()));
    EXPECT_FALSE(table.SwapPGC(0, 2));
    ASSERT_TRUE(table.SwapPGC(0, 1));
    int index = -1;
    table.GetSRP(0, &index);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(MarkerOf(table.GetPGC(index)), 0x20);
}

template <class Table> void ExpectIndependentCopies()
{
    const Bytes disc = SearchTableImage({0x0200, 0x0100});
    Table source;
    ASSERT_TRUE(source.Parse(disc.data(), disc.size()));
    // Completing first closes the gaps of the image. Otherwise the second AutoComplete at the end
    // would move the offsets, and before and after would differ without any sharing.
    source.AutoComplete();
    Bytes before(source.GetDataSize(), 0);
    source.GetData(before.data());

    Table copy(source);
    Table assigned;
    // The target of the assignment already holds a pointer and a chain, so assigning has to
    // replace content and not append to it.
    assigned.AddSRP();
    assigned.AddPGC();
    assigned = source;
    for (Table* target : {&copy, &assigned}) {
        Bytes out(target->GetDataSize(), 0);
        target->GetData(out.data());
        EXPECT_EQ(out, before);
        *target->GetPGC(0)->GetProgramMap()[0] = 0x77;
        target->GetSRP(0, nullptr)->PTL_ID_FLD = 0x5555;
        // Pointer 1 came from offset 0x0100 and names chain 0 in the source. Pointing the copy's
        // pointer at chain 1 and then deleting that chain would show in the source if they shared
        // anything.
        ASSERT_TRUE(target->SetPGCIndexOfSRP(1, 1));
        target->DeletePGC(1);
        target->DeleteSRP(0);
    }
    int index = -1;
    EXPECT_EQ(source.GetSRP(1, &index)->PTL_ID_FLD, 0xA001);
    EXPECT_EQ(index, 0);
    // Recomputes the layout from the source's own chains, so a chain or pointer changed through a
    // copy would alter these bytes.
    source.AutoComplete();
    Bytes after(source.GetDataSize(), 0);
    source.GetData(after.data());
    EXPECT_EQ(after, before);
}

TEST(PGCInfoTable, CopiesAreIndependent) { ExpectIndependentCopies<CPGCInfoTable>(); }

TEST(LanguageUnit, CopiesAreIndependent) { ExpectIndependentCopies<CLanguageUnit>(); }

TEST(PGCInfoTable, BoundedParseRefusesTablesThatReachPastTheBytes)
{
    // Two pointers on chains at 0x100 and 0x200: the table ends at 0x200 + 238 = 0x2EE bytes.
    struct Case {
        const char* name;
        std::size_t available;
        std::size_t at; // a 32-bit field to change (0 for none); 0 with a 16-bit count below
        std::uint32_t value;
        int count; // PGCI_SRP_Ns when not -1
        bool ok;
    };
    // Pointer offsets sit at 12 and 20, the end address at 4. In the program map row the table
    // claims 0x2EC bytes; the chain at 0x200 needs 236 for its header, which ends exactly there,
    // and its map no longer fits. 0x61 pointers would need 8 + 97 * 8 = 784 of 750 bytes.
    // 0xFFFFFFF0 plus a header length wraps around in 32 bits, so the check must not rely on such
    // a sum.
    const Case cases[] = {
        {"the whole table", 0x2EE, 0, 0, -1, true},
        {"header one byte short", 7, 0, 0, -1, false},
        {"end address past the bytes", 0x2ED, 0, 0, -1, false},
        {"a chain's program map past the bytes", 0x2EC, 4, 0x2EB, -1, false},
        {"a chain's header past the bytes", 0x2EE, 20, 0x2E0, -1, false},
        {"search pointers past the bytes", 0x2EE, 0, 0, 0x0061, false},
        {"hostile search pointer count", 0x2EE, 0, 0, 0xFFFF, false},
        {"offset 0: back into the header", 0x2EE, 12, 0, -1, false},
        {"offset onto the last search pointer", 0x2EE, 12, 23, -1, false},
        {"offset directly behind the search pointers", 0x2EE, 12, 24, -1, true},
        {"offset past the end address and not one past it", 0x2EE, 12, 0x2EF, -1, false},
        {"offset past the bytes", 0x2EE, 12, 0xFFFFFFF0, -1, false},
        {"no search pointers", 0x2EE, 0, 0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes disc = SearchTableImage({0x0100, 0x0200});
        ASSERT_EQ(disc.size(), 0x2EEu);
        if (c.at != 0)
            PutBE32(disc, c.at, c.value);
        if (c.count >= 0)
            PutBE16(disc, 0, static_cast<std::uint16_t>(c.count));
        // Holds exactly the available bytes, so reading further leaves the vector and doesn't land
        // in the rest of the image.
        std::vector<unsigned char> bytes(disc.begin(), disc.begin() + static_cast<std::ptrdiff_t>(c.available));
        for (int kind = 0; kind < 2; ++kind) {
            SCOPED_TRACE(kind == 0 ? "CPGCInfoTable" : "CLanguageUnit");
            CPGCInfoTable table;
            CLanguageUnit unit;
            // Both start with a pointer, so a refused Parse has to empty the table and not merely
            // leave it as it was.
            table.AddSRP();
            unit.AddSRP();
            const bool ok = kind == 0 ? table.Parse(bytes.data(), bytes.size()) : unit.Parse(bytes.data(), bytes.size());
            EXPECT_EQ(ok, c.ok);
            const int pointers = kind == 0 ? table.GetSRPCount() : unit.GetSRPCount();
            const int chains = kind == 0 ? table.GetPGCCount() : unit.GetPGCCount();
            if (!c.ok) {
                EXPECT_EQ(pointers, 0);
                EXPECT_EQ(chains, 0);
                EXPECT_EQ(kind == 0 ? table.GetHeader().PGCIT_EA : unit.GetHeader().PGCIT_EA, 0u);
            } else {
                EXPECT_EQ(pointers, c.count >= 0 ? c.count : 2);
            }
        }
    }
}

// Each chain may fit by itself while together they claim the same bytes many times over. The test
// separates real sharing, one offset for all pointers, from overlap.
TEST(PGCInfoTable, DistinctChainsCannotClaimMoreBytesThanTheTableHolds)
{
    // Eight search pointers and, behind them, 236 zero bytes (an empty chain header) plus 7:
    // pointers at eight consecutive offsets would make eight chains out of one chain's bytes.
    struct Case {
        const char* name;
        std::uint32_t step; // between the offsets of successive pointers
        bool ok;
    };
    const Case cases[] = {{"all on one chain", 0, true}, {"eight overlapping chains", 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The image has 72 + 236 + 7 = 315 bytes. The eighth offset is 79 and its header ends at
        // 315, so every single chain fits, but eight of them would need 8 * 236 = 1888 bytes.
        const std::uint32_t first = 8 + 8 * 8;
        Bytes disc(first + 236 + 7, 0);
        PutBE16(disc, 0, 8);
        PutBE32(disc, 4, static_cast<std::uint32_t>(disc.size() - 1));
        for (std::uint32_t i = 0; i < 8; ++i)
            PutBE32(disc, 8 + 8 * i + 4, first + c.step * i);
        CPGCInfoTable table;
        EXPECT_EQ(table.Parse(disc.data(), disc.size()), c.ok);
        EXPECT_EQ(table.GetPGCCount(), c.ok ? 1 : 0);
    }
}

TEST(PGCInfoTable, VRFullTitleCountLooksAtTheMiddleChain)
{
    struct Case {
        int chains;
        int placeholder; // the chain that is the DVD+VR placeholder, -1 for none
        int titles;
    };
    // The rows fit a middle index of (chains - 1) / 2: the count is that index if the middle chain
    // is the placeholder, else one more. Five chains have middle 2 and give 2 or 3; a placeholder
    // at 4 is not looked at. Four chains have middle 1.
    const Case cases[] = {
        {0, -1, 0}, {1, -1, 1}, {1, 0, 0}, {5, 2, 2}, {5, -1, 3}, {5, 4, 3}, {4, 1, 1}, {4, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.chains << " chains, placeholder " << c.placeholder);
        CPGCInfoTable table;
        for (int k = 0; k < c.chains; ++k) {
            CPGCInfo* chain = table.AddPGC();
            if (k == c.placeholder) {
                chain->AsEmptyVRPGC(0, CDVDCommand());
            } else {
                FillChain(*chain, 2, 1, 1); // one program of one cell, numbered 1
                chain->AutoComplete();
            }
        }
        EXPECT_EQ(table.GetVRFullTitleCount(), c.titles);
    }
}

} // namespace
