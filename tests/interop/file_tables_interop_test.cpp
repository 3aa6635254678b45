// The tables the library lists for a file, where they start and what they claim, are those
// libdvdread reads from the same file.
#include <gtest/gtest.h>

#include "interop/dvdread_reader.h"

#ifdef ZERLIN_HAVE_DVDREAD

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "support/bytes.h"
#include "zerlin/vmg.h"
#include "zerlin/vts.h"

namespace {

using namespace ZERLIN;

// libdvdread's start sector and end address of each table it holds, by the table's full name;
// an end address of 0 for a table it locates but does not read.
using Oracle = std::map<std::string, std::pair<std::uint32_t, std::uint64_t>>;

// A table libdvdread did not read has a null pointer and yields 0. The result is widened to 64
// bits so that the + 1 in ExpectAsLibdvdread() cannot wrap, even for an end address of FFFFFFFF.
template <class T> std::uint64_t LastByte(const T* table) { return table != nullptr ? std::uint64_t(table->last_byte) : 0; }

void Add(Oracle& oracle, const char* name, std::uint32_t sector, std::uint64_t lastByte)
{
    // Start sector 0 marks a table the file does not have, so it gets no entry and the size
    // comparison does not count it.
    if (sector != 0)
        oracle[name] = {sector, lastByte};
}

Oracle VideoManager(const ifo_handle_t& ifo)
{
    const vmgi_mat_t& mat = *ifo.vmgi_mat;
    // The management table itself starts at sector 0, which Add() would drop as absent, so it is
    // put in directly.
    Oracle oracle{{"VMGI_MAT", {0, mat.vmgi_last_byte}}};
    Add(oracle, "TT_SRPT", mat.tt_srpt, LastByte(ifo.tt_srpt));
    Add(oracle, "VMGM_PGCI_UT", mat.vmgm_pgci_ut, LastByte(ifo.pgci_ut));
    Add(oracle, "PTL_MAIT", mat.ptl_mait, LastByte(ifo.ptl_mait));
    Add(oracle, "VTS_ATRT", mat.vts_atrt, LastByte(ifo.vts_atrt));
    // libdvdread's end address is not looked up here. The 0 is never compared as long as the
    // library lists this table with KEPT unset, for which CLAIMED must be 0.
    Add(oracle, "TXTDT_MG", mat.txtdt_mgi, 0);
    Add(oracle, "VMGM_C_ADT", mat.vmgm_c_adt, LastByte(ifo.menu_c_adt));
    Add(oracle, "VMGM_VOBU_ADMAP", mat.vmgm_vobu_admap, LastByte(ifo.menu_vobu_admap));
    return oracle;
}

Oracle TitleSet(const ifo_handle_t& ifo)
{
    const vtsi_mat_t& mat = *ifo.vtsi_mat;
    Oracle oracle{{"VTSI_MAT", {0, mat.vtsi_last_byte}}};
    Add(oracle, "VTS_PTT_SRPT", mat.vts_ptt_srpt, LastByte(ifo.vts_ptt_srpt));
    Add(oracle, "VTS_PGCIT", mat.vts_pgcit, LastByte(ifo.vts_pgcit));
    Add(oracle, "VTSM_PGCI_UT", mat.vtsm_pgci_ut, LastByte(ifo.pgci_ut));
    Add(oracle, "VTS_TMAPT", mat.vts_tmapt, LastByte(ifo.vts_tmapt));
    Add(oracle, "VTSM_C_ADT", mat.vtsm_c_adt, LastByte(ifo.menu_c_adt));
    Add(oracle, "VTSM_VOBU_ADMAP", mat.vtsm_vobu_admap, LastByte(ifo.menu_vobu_admap));
    Add(oracle, "VTS_C_ADT", mat.vts_c_adt, LastByte(ifo.vts_c_adt));
    Add(oracle, "VTS_VOBU_ADMAP", mat.vts_vobu_admap, LastByte(ifo.vts_vobu_admap));
    return oracle;
}

void ExpectAsLibdvdread(const std::vector<tag_TABLE_EXTENT>& extents, const Oracle& oracle)
{
    // Equal sizes together with the lookup of each name below also catch a table that only
    // libdvdread has. This is an EXPECT so that the loop still runs and names the table that
    // differs.
    EXPECT_EQ(extents.size(), oracle.size());
    for (const tag_TABLE_EXTENT& extent : extents) {
        SCOPED_TRACE(extent.TABLE->FULL_NAME);
        const auto found = oracle.find(extent.TABLE->FULL_NAME);
        // In a helper, ASSERT leaves just this function: the remaining tables of the file are
        // skipped, but the test goes on to the next file.
        ASSERT_NE(found, oracle.end());
        EXPECT_EQ(extent.SECTOR, found->second.first);
        // The end address is the offset of the last byte, counted from 0, while CLAIMED is a
        // length: a last byte of 2047 is a claim of 2048 bytes.
        EXPECT_EQ(extent.CLAIMED, extent.TABLE->KEPT ? found->second.second + 1 : 0);
    }
}

TEST(FileTablesInterop, TheTablesListedAreThoseLibdvdreadReads)
{
    struct Case {
        const char* disc;
        int title; // 0 for the video manager
    };
    const Case cases[] = {{"simple", 0},  {"simple", 1},  {"menus", 0},  {"menus", 1},
                          {"twosets", 0}, {"twosets", 1}, {"twosets", 2}};
    for (const Case& c : cases) {
        const std::string name = c.title == 0 ? "VIDEO_TS.IFO" : "VTS_0" + std::to_string(c.title) + "_0.IFO";
        SCOPED_TRACE(std::string(c.disc) + "/" + name);
        const Bytes bytes = ReadFileBytes(FixturePath(std::string(c.disc) + "/VIDEO_TS/" + name));
        DvdRead reader(FixturePath(c.disc));
        // The handle belongs to the reader, which closes it when it goes out of scope, so both
        // must stay within this pass of the loop.
        const ifo_handle_t* ifo = reader.Open(c.title);
        ASSERT_NE(ifo, nullptr);
        if (c.title == 0) {
            CVMGInfo info;
            ASSERT_TRUE(info.LoadFromBuffer(bytes.data(), bytes.size(), CVMGInfo::VMG_DVD_VIDEO, CVMGInfo::LOAD_ALL));
            ExpectAsLibdvdread(info.GetTableExtents(bytes.data(), bytes.size()), VideoManager(*ifo));
        } else {
            CVTSInfo info;
            ASSERT_TRUE(info.LoadFromBuffer(bytes.data(), bytes.size(), CVTSInfo::LOAD_ALL));
            ExpectAsLibdvdread(info.GetTableExtents(bytes.data(), bytes.size()), TitleSet(*ifo));
        }
    }
}

} // namespace

#else

TEST(FileTablesInterop, TheTablesListedAreThoseLibdvdreadReads) { GTEST_SKIP() << ZERLIN_NO_DVDREAD; }

#endif
