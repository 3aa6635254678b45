// A disc that forbids every user operation, as commercial discs forbid many: every program chain,
// the two title bits of every title and the navigation pack of every VOBU. Made from a copy of a
// dvdauthor fixture, whose files forbid none, so that removing them all must give the fixture's
// files back byte for byte.
#ifndef ZERLIN_TEST_PROHIBITED_DISC_H
#define ZERLIN_TEST_PROHIBITED_DISC_H

#include <gtest/gtest.h>

#include <string>

#include "support/bytes.h"
#include "zerlin/zerlin.h"

// Where a DVD's navigation pack holds its four operation bytes.
const std::size_t NAV_UOP_OFFSET = 53;

inline void ProhibitMenus(ZERLIN::CMenuPGCIUnitTable& menus)
{
    for (int u = 0; u < menus.GetCount(); ++u) {
        ZERLIN::CLanguageUnit& unit = menus.GetNode(u)->languageUnit;
        for (int c = 0; c < unit.GetPGCCount(); ++c)
            unit.GetPGC(c)->SetUserOPCtrl(ZERLIN::MakeUserOperations(ZERLIN::UOP_ALL));
    }
}

inline void ProhibitPacks(const ZERLIN::CVOBUAddrMap& map, const std::string& vob)
{
    if (map.IsEmpty())
        return;
    Bytes bytes = ReadFileBytes(vob);
    for (int i = 0; i < map.GetCount(); ++i)
        PutBE32(bytes, *map.GetNode(i) * 2048 + NAV_UOP_OFFSET, ZERLIN::UOP_ALL);
    WriteFileBytes(vob, bytes);
}

// Forbids every operation on the disc in root (which holds VIDEO_TS).
inline void ProhibitEverything(const std::string& root)
{
    using namespace ZERLIN;
    CDiscInfo disc;
    ASSERT_TRUE(disc.LoadFromFolder(root.c_str()));
    disc.GetVMG().GetMAT().GetFirstPlayPGC().SetUserOPCtrl(MakeUserOperations(UOP_ALL));
    ProhibitMenus(disc.GetVMG().GetMenuPGCIUnitTable());
    for (int t = 0; t < disc.GetVMG().GetTitleSRPTable().GetCount(); ++t)
        disc.GetVMG().GetTitleSRPTable().GetNode(t)->TT_PB_TY |= TT_PB_TY_TITLE_OR_TIME_PLAY | TT_PB_TY_CHAPTER_SEARCH_OR_PLAY;
    for (int n = 1; n <= disc.GetVTSCount(); ++n) {
        CVTSInfo& vts = *disc.GetVTS(n);
        for (int c = 0; c < vts.GetPGCTable().GetPGCCount(); ++c)
            vts.GetPGCTable().GetPGC(c)->SetUserOPCtrl(MakeUserOperations(UOP_ALL));
        ProhibitMenus(vts.GetMenuPGCIUnitTable());
    }
    disc.AutoComplete();
    ASSERT_TRUE(disc.SaveToFolder(root.c_str()));
    ProhibitPacks(disc.GetVMG().GetMenuVOBUAddrMap(), root + "/VIDEO_TS/VIDEO_TS.VOB");
    for (int n = 1; n <= disc.GetVTSCount(); ++n) {
        const std::string set = root + "/VIDEO_TS/VTS_0" + std::to_string(n);
        ProhibitPacks(disc.GetVTS(n)->GetMenuVOBUAddrMap(), set + "_0.VOB");
        ProhibitPacks(disc.GetVTS(n)->GetVOBUAddrMap(), set + "_1.VOB");
    }
}

#endif
