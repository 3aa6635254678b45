// What CDiscButtons keeps between its load, its checks and its edits.
#ifndef ZERLIN_DISC_BUTTONS_STATE_H
#define ZERLIN_DISC_BUTTONS_STATE_H

#include <string>
#include <vector>

#include "zerlin/buttons.h"

namespace ZERLIN {

struct CDiscButtons::CState {
    std::vector<tag_CELL_BUTTONS> cells;
    std::vector<std::string> findings;
    // Packs that say their highlight is the one before but differ from it (found while loading).
    std::vector<std::string> mismatches;
};

} // namespace ZERLIN

#endif
