// zerlin: what a disc's navigation can reach. ReachDisc plays every path from first play over
// every choice a user has (each button of each menu, the title and root menu calls, resume) with
// the navigation machine, registers tracked exactly, and reports what no path reaches.
#ifndef ZERLIN_NAV_REACH_H
#define ZERLIN_NAV_REACH_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "zerlin/export.h"
#include "zerlin/nav_machine.h"

namespace ZERLIN {

class CDiscButtons;

struct tag_NAV_REACH_OPTIONS {
    tag_NAV_SETTINGS Settings = DefaultNavSettings();
    CNavButtonSource* Buttons = nullptr; // the menus' buttons; without them no menu waits
    bool MenuCalls = true;               // also try every menu call (waiting or in a title cell) and resume
    std::size_t MaxStates = 100000;      // distinct states explored before the search gives up
    std::uint64_t StepLimit = 100000;    // steps from one choice to the next before a path counts as endless
};

// A chain of a disc: the first-play chain (PGC 0), a menu chain of the first language unit, or a
// title chain.
struct tag_NAV_CHAIN_ID {
    NAV_DOMAIN Domain;
    int VTS; // VTSM and VTS; 0 otherwise
    int PGC;
    bool operator==(const tag_NAV_CHAIN_ID& o) const { return Domain == o.Domain && VTS == o.VTS && PGC == o.PGC; }
};

// The short name of a chain: "first-play", "vmgm pgc 2", "vtsm 1 pgc 1", "title-set 1 pgc 3".
ZERLIN_API std::string NavChainName(const tag_NAV_CHAIN_ID& chain);

struct tag_NAV_REACH {
    std::vector<int> TitlesReached; // disc title numbers, ascending
    std::vector<int> TitlesNotReached;
    std::vector<tag_NAV_CHAIN_ID> ChainsReached; // in the order the search first started them
    std::vector<tag_NAV_CHAIN_ID> ChainsNotReached;
    // One text per distinct way a path ends badly, with the chain it ends in: a missing target, an
    // illegal command, a command loop that plays no cell.
    std::vector<std::string> DeadEnds;
    // Menu chains that compare a general register that no command of the disc (buttons included,
    // when the source gives them) ever sets.
    std::vector<std::string> UnsetRegisters;
    std::size_t States = 0;     // distinct states explored
    bool StateBoundHit = false; // MaxStates was reached: what is not reached may still be reachable
    bool EndlessPaths = false;  // some path played on past StepLimit without a choice
};

// One way from a chain to another: a command's link, jump or call, a menu button, or the chain's
// next and go-up links.
struct tag_NAV_EDGE {
    tag_NAV_CHAIN_ID From;
    tag_NAV_CHAIN_ID To;
    std::string Label; // the command's text, "button 2: JumpTT 1", "next", "go up"
};

// Every edge of disc that its commands and chain links name, and its buttons when not null
// (menu buttons of the first language unit, title buttons); targets that do not exist are left
// out (ReachDisc and the disc's checks report them). In the order of the chains, then the buttons.
ZERLIN_API std::vector<tag_NAV_EDGE> ListNavEdges(const CDiscInfo& disc, const CDiscButtons* buttons,
                                                  std::uint16_t menuLanguage = DefaultNavSettings().MenuLanguage);

// The menu keys of a remote in every title chain: an edge to each menu a key calls (the video
// manager's title menu, the title set's root, sub-picture, audio, angle and chapter menus of the
// language unit menuLanguage takes) that the disc has and the chain does not prohibit, labelled
// "key: title menu", "key: root menu" and so on. In the order of the chains, then the keys.
ZERLIN_API std::vector<tag_NAV_EDGE> ListNavMenuKeyEdges(const CDiscInfo& disc,
                                                         std::uint16_t menuLanguage = DefaultNavSettings().MenuLanguage);

// Every chain a player can start, the menus of the language unit it takes for menuLanguage.
ZERLIN_API std::vector<tag_NAV_CHAIN_ID> ListNavChains(const CDiscInfo& disc,
                                                       std::uint16_t menuLanguage = DefaultNavSettings().MenuLanguage);

// Explores disc; false only when the disc has nowhere to start (no first-play chain and no title
// menu), with out.DeadEnds saying so.
ZERLIN_API bool ReachDisc(const CDiscInfo& disc, const tag_NAV_REACH_OPTIONS& options, tag_NAV_REACH& out);

} // namespace ZERLIN

#endif
