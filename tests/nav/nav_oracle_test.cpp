// The navigation machine against libdvdnav on the fixture discs: the same cells in the same
// order, with the same button presses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "nav/nav_oracle.h"
#include "support/bytes.h"
#include "zerlin/buttons.h"
#include "zerlin/disc.h"

namespace {

using namespace ZERLIN;
using namespace navtest;

#ifdef ZERLIN_HAVE_DVDNAV

// Runs each case through both players with the same presses and a limit of 16 cells, then compares
// cells and endings. The child gets ten seconds per case.
TEST(NavOracle, FixtureDiscsPlayAsLibdvdnavPlaysThem)
{
    struct Case {
        const char* disc;
        std::vector<int> presses;
    };
    // Presses are used in order, one per menu that asks; an empty list ends playback at the first
    // such menu with NoPresses.
    const std::vector<Case> cases = {
        {"discs/menus", {}},       {"discs/twosets", {}},        {"discs/buttons", {}},     {"discs/buttons", {1}},
        {"discs/buttons", {2, 2}}, {"discs/buttons", {2, 1, 3}}, {"discs/buttons", {3, 1}}, {"discs/buttons", {3, 2, 3, 2}},
    };
    for (const Case& c : cases) {
        std::string presses;
        for (int p : c.presses)
            presses += std::to_string(p) + " ";
        SCOPED_TRACE(std::string(c.disc) + " pressing " + presses);
        const std::string root = FixturePath(c.disc);
        CDiscInfo disc;
        ASSERT_TRUE(disc.LoadFromFolder(root.c_str()));
        CDiscButtons buttons;
        ASSERT_TRUE(buttons.Load(disc, root.c_str()));
        CNavDiscButtons source(buttons);
        const Playback machine = PlayWithMachine(disc, &source, c.presses, 16);
        const Playback nav = PlayWithDvdNavChild(root, c.presses, 16, 10000);
        // The comparison uses the tolerant PlayedCell equality, so an unknown title or chain from
        // libdvdnav does not fail it.
        EXPECT_TRUE(machine.cells == nav.cells) << "machine:\n"
                                                << Describe(machine.cells) << "libdvdnav:\n"
                                                << Describe(nav.cells);
        // Compared as strings so that a failure prints readable names.
        EXPECT_EQ(EndingName(machine.ending), std::string(EndingName(nav.ending))) << machine.message << " / " << nav.message;
        // Two empty lists would compare equal, so at least one cell is required.
        EXPECT_GE(machine.cells.size(), 1u);
    }
}

#endif

} // namespace
