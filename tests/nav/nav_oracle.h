// The cells a disc plays, as the navigation machine and as libdvdnav play it, with the same button
// presses: the two sequences the oracle tests compare.
#ifndef ZERLIN_TEST_NAV_ORACLE_H
#define ZERLIN_TEST_NAV_ORACLE_H

#include <string>
#include <vector>

#include "zerlin/disc.h"
#include "zerlin/nav_machine.h"

namespace navtest {

// One played cell. Domain uses the values of ZERLIN::NAV_DOMAIN; vts only counts in VTSM and the
// title domain, title only in the title domain; pgc -1 when the player could not say.
struct PlayedCell {
    int domain = 0;
    int vts = 0;
    int title = 0;
    int pgc = 0;
    int cell = 0;
    bool operator==(const PlayedCell& o) const;
};

std::string Describe(const PlayedCell& cell);
std::string Describe(const std::vector<PlayedCell>& cells);

// How a playback ended.
enum class Ending {
    Stopped,   // the disc stopped, or the cell count was reached
    NoPresses, // a cell with buttons came and no press was left
    Error,     // an error (libdvdnav: DVDNAV_STATUS_ERR)
    Aborted,   // libdvdnav ended its process (an assertion)
    TimedOut,  // libdvdnav did not answer in time (a command loop without a cell)
    Loop,      // the machine reported a runaway command loop
    Illegal,   // the machine refused an illegal command
};
const char* EndingName(Ending ending);

struct Playback {
    std::vector<PlayedCell> cells;
    Ending ending = Ending::Stopped;
    std::string message;
};

// The machine over disc, buttons from the navigation packs in folder (or none when null), pressing
// presses in turn at each cell that waits for a button, for at most maxCells cells.
Playback PlayWithMachine(const ZERLIN::CDiscInfo& disc, ZERLIN::CNavButtonSource* buttons, const std::vector<int>& presses,
                         int maxCells, std::vector<ZERLIN::tag_NAV_EVENT>* trace = nullptr);

#ifdef ZERLIN_HAVE_DVDNAV
// libdvdnav over the disc at root, in a child process that gets timeoutMs to finish.
Playback PlayWithDvdNavChild(const std::string& root, const std::vector<int>& presses, int maxCells, int timeoutMs);
#endif

} // namespace navtest

#endif
