// The address maps, time maps and chapter pointers of real title set files, table by table: each
// reads from its start sector, writes back the very bytes of its sectors, and AutoComplete()
// recomputes the end address and offsets that the authoring tool stored.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "support/bytes.h"
#include "zerlin/vts.h"

namespace {

using namespace ZERLIN;

const char* const TITLE_SET_FILES[] = {
    "simple/VIDEO_TS/VTS_01_0.IFO",
    "menus/VIDEO_TS/VTS_01_0.IFO",
    "twosets/VIDEO_TS/VTS_01_0.IFO",
    "twosets/VIDEO_TS/VTS_02_0.IFO",
};

struct TableCase {
    const char* name;
    std::uint32_t tag_VTSI_MAT_HEADER::*sector;
    // Parses the table from its bytes, then checks what it writes as read and after AutoComplete().
    std::function<void(const Bytes& sectors)> check;
};

template <class T> void CheckRoundTrip(const Bytes& sectors)
{
    T table;
    ASSERT_TRUE(table.Parse(sectors.data(), sectors.size()));
    ASSERT_FALSE(table.IsEmpty());
    for (bool completed : {false, true}) {
        SCOPED_TRACE(completed ? "after AutoComplete()" : "as read");
        if (completed)
            table.AutoComplete();
        ASSERT_LE(table.GetDataSize(), sectors.size());
        Bytes out(table.GetDataSize(), 0);
        table.GetData(out.data());
        EXPECT_EQ(out, Bytes(sectors.begin(), sectors.begin() + static_cast<std::ptrdiff_t>(out.size())));
    }
}

TEST(TitleSetFixtures, EveryMapAndChapterTableWritesBackItsSectors)
{
    const TableCase tables[] = {
        {"VTS_PTT_SRPT", &tag_VTSI_MAT_HEADER::VTS_PTT_SRPT_SA, CheckRoundTrip<CVTSTitleSRPTable>},
        {"VTS_TMAPT", &tag_VTSI_MAT_HEADER::VTS_TMAPT_SA, CheckRoundTrip<CVTSTimeMapTable>},
        {"VTSM_C_ADT", &tag_VTSI_MAT_HEADER::VTSM_C_ADT_SA, CheckRoundTrip<CCellAddrTable>},
        {"VTSM_VOBU_ADMAP", &tag_VTSI_MAT_HEADER::VTSM_VOBU_ADMAP_SA, CheckRoundTrip<CVOBUAddrMap>},
        {"VTS_C_ADT", &tag_VTSI_MAT_HEADER::VTS_C_ADT_SA, CheckRoundTrip<CCellAddrTable>},
        {"VTS_VOBU_ADMAP", &tag_VTSI_MAT_HEADER::VTS_VOBU_ADMAP_SA, CheckRoundTrip<CVOBUAddrMap>},
    };
    int checked = 0;
    for (const char* file : TITLE_SET_FILES) {
        SCOPED_TRACE(file);
        const Bytes bytes = ReadFileBytes(FixturePath(file));
        CVTSI_MAT mat;
        ASSERT_TRUE(mat.Parse(bytes.data(), bytes.size()));
        for (const TableCase& t : tables) {
            SCOPED_TRACE(t.name);
            const std::uint32_t sector = mat.GetHeader().*t.sector;
            if (sector == 0)
                continue;
            ASSERT_LT(std::size_t(sector) * 2048, bytes.size());
            t.check(Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(sector) * 2048, bytes.end()));
            ++checked;
        }
    }
    EXPECT_EQ(checked, 18) << "tables present in the four files: 4 of each title table, 1 of each menu map";
}

} // namespace
