// The language unit a player takes its menus from, which the machine and the reach search share.
#ifndef ZERLIN_NAV_MENU_LANGUAGE_H
#define ZERLIN_NAV_MENU_LANGUAGE_H

#include <cstdint>

#include "zerlin/pgc.h"

namespace ZERLIN {

// The unit of the menu language, else the first, as players fall back to; -1 for a table
// without units.
inline int MenuLanguageUnit(const CMenuPGCIUnitTable& table, std::uint16_t language)
{
    for (int i = 0; i < table.GetCount(); ++i) {
        if (table.GetNode(i)->LANG_CD == language)
            return i;
    }
    return table.GetCount() > 0 ? 0 : -1;
}

} // namespace ZERLIN

#endif
