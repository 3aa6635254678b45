// Every table of a file object as it writes itself now, in file order, for comparing the state of
// two file objects table by table.
#ifndef ZERLIN_TEST_TABLES_OF_H
#define ZERLIN_TEST_TABLES_OF_H

#include <vector>

#include "support/written.h"
#include "zerlin/vmg.h"
#include "zerlin/vts.h"

inline std::vector<Bytes> TablesOf(ZERLIN::CVTSInfo& info)
{
    return {Written(info.GetMAT()),
            Written(info.GetTitleSRPTable()),
            Written(info.GetPGCTable()),
            Written(info.GetMenuPGCIUnitTable()),
            Written(info.GetTimeMapTable()),
            Written(info.GetMenuCellAddrTable()),
            Written(info.GetMenuVOBUAddrMap()),
            Written(info.GetCellAddrTable()),
            Written(info.GetVOBUAddrMap())};
}

inline std::vector<Bytes> TablesOf(ZERLIN::CVMGInfo& info)
{
    return {Written(info.GetMAT()),
            Written(info.GetTitleSRPTable()),
            Written(info.GetMenuPGCIUnitTable()),
            Written(info.GetParentalMgrTable()),
            Written(info.GetVTSAttrTable()),
            Written(info.GetMenuCellAddrTable()),
            Written(info.GetMenuVOBUAddrMap())};
}

#endif
