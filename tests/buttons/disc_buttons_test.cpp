// The buttons of a whole disc, read from dvdauthor's buttons fixture in a folder: which cells
// have them, their rectangles, neighbours and commands, and the sectors that were read.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/bytes.h"
#include "support/debug_capture.h"
#include "support/temp_dir.h"
#include "support/disc_image.h"
#include "zerlin/buttons.h"
#include "zerlin/disc.h"

namespace {

using namespace ZERLIN;

// The original fixture, used in place by the test that only reads. The test that damages a VOB
// works on a copy.
std::string ButtonsFolder() { return FixturePath("discs/buttons"); }

// Neighbours are button numbers counted from 1, and a button may name itself, as button 3 of the
// manager's menu does for up and down.
struct ExpectedButton {
    int xStart, xEnd, yStart, yEnd;
    int up, down, left, right;
    const char* command;
};

// The numbers that Find takes. The manager's menu has title set 0, and a title has language 0,
// since only menus are kept by language.
struct ExpectedCell {
    tag_BUTTON_DOMAIN domain;
    int vts, language, pgc, cell;
    std::vector<ExpectedButton> buttons;
};

// The buttons as buttons.xml and buttons.spu-*.xml give them (spumux's boxes and neighbours,
// dvdauthor's commands as the library prints them).
const std::vector<ExpectedCell>& FixtureCells()
{
    // Built on the first call and kept, so the reference that is returned stays valid.
    static const std::vector<ExpectedCell> cells = {
        {BUTTON_DOMAIN_VMGM,
         0,
         1,
         1,
         1,
         {{40, 140, 40, 80, 2, 2, 3, 3, "JumpTT 1"},
          {40, 140, 120, 160, 1, 1, 3, 3, "JumpTT 2"},
          {200, 300, 40, 80, 3, 3, 1, 2, "JumpSS VTSM vts 1 title 1 menu root"}}},
        {BUTTON_DOMAIN_VTSM,
         1,
         1,
         1,
         1,
         {{40, 140, 120, 160, 2, 2, 2, 2, "JumpVTS_TT 2"}, {200, 300, 40, 80, 1, 1, 1, 1, "JumpSS VMGM PGC 1"}}},
        {BUTTON_DOMAIN_TITLE,
         1,
         0,
         2,
         1,
         {{40, 140, 120, 160, 1, 1, 1, 2, "JumpVTS_TT 1"}, {200, 300, 40, 80, 2, 2, 1, 2, "GPRM3 = 7"}}},
    };
    return cells;
}

// An ASSERT in here ends only this helper. The test that called it goes on, though it is marked as
// failed.
void ExpectFixtureButtons(const CDiscButtons& buttons)
{
    // With every expected cell found below, an equal count also shows that no other cell is
    // reported as having buttons.
    ASSERT_EQ(buttons.GetCells().size(), FixtureCells().size());
    for (const ExpectedCell& expected : FixtureCells()) {
        SCOPED_TRACE("domain " + std::to_string(expected.domain) + " chain " + std::to_string(expected.pgc));
        const tag_CELL_BUTTONS* cell =
            buttons.Find(expected.domain, expected.vts, expected.language, expected.pgc, expected.cell);
        ASSERT_NE(cell, nullptr);
        // All packs of each cell carry the same highlight, so they are gathered into a single set.
        ASSERT_EQ(cell->sets.size(), 1u);
        const CPCIInfo& pci = cell->sets[0].pci;
        ASSERT_EQ(pci.GetButtonCount(), static_cast<int>(expected.buttons.size()));
        // Buttons are numbered from 1 while the expected list starts at 0, hence the b - 1 below.
        for (int b = 1; b <= pci.GetButtonCount(); ++b) {
            SCOPED_TRACE("button " + std::to_string(b));
            const ExpectedButton& want = expected.buttons[b - 1];
            const tag_BTNIT& button = *pci.GetButton(b);
            const tag_BUTTON_POSITION position = GetButtonPosition(button);
            EXPECT_EQ(position.xStart, want.xStart);
            EXPECT_EQ(position.xEnd, want.xEnd);
            EXPECT_EQ(position.yStart, want.yStart);
            EXPECT_EQ(position.yEnd, want.yEnd);
            EXPECT_EQ(GetButtonNeighbour(button, BUTTON_UP), want.up);
            EXPECT_EQ(GetButtonNeighbour(button, BUTTON_DOWN), want.down);
            EXPECT_EQ(GetButtonNeighbour(button, BUTTON_LEFT), want.left);
            EXPECT_EQ(GetButtonNeighbour(button, BUTTON_RIGHT), want.right);
            EXPECT_EQ(Disassemble(button.BTN_CMD), want.command);
        }
    }
}

// Reads the fixture without changing it, then checks the buttons, the sectors of the menu's set
// and the lookup of sets.
TEST(DiscButtons, ListsTheButtonsOfEveryMenuAndTitleOfAFolder)
{
    CDiscInfo disc;
    ASSERT_TRUE(disc.LoadFromFolder(ButtonsFolder().c_str()));
    CDiscButtons buttons;
    ASSERT_TRUE(buttons.Load(disc, ButtonsFolder().c_str()));
    // The message is evaluated only when the check fails, so front() is never called on an empty
    // list.
    EXPECT_TRUE(buttons.GetFindings().empty()) << buttons.GetFindings().front();
    ExpectFixtureButtons(buttons);
    // Each VOBU of a menu cell carries the menu's one highlight; the sectors are those of the map.
    const tag_CELL_BUTTONS* menu = buttons.Find(BUTTON_DOMAIN_VMGM, 0, 1, 1, 1);
    ASSERT_NE(menu, nullptr);
    const CVOBUAddrMap& map = disc.GetVMG().GetMenuVOBUAddrMap();
    // The manager's menu VOB has one cell, so the address map of the whole VOB set lists the very
    // sectors of this cell, in the same order.
    ASSERT_EQ(menu->sets[0].sectors.size(), static_cast<std::size_t>(map.GetCount()));
    for (int i = 0; i < map.GetCount(); ++i)
        EXPECT_EQ(menu->sets[0].sectors[i], *map.GetNode(i));
    // Sets are numbered from 1. Number 0 and a number past the last set give null, not the nearest
    // set.
    EXPECT_EQ(menu->GetSet(1), &menu->sets[0]);
    EXPECT_EQ(menu->GetSet(2), nullptr);
    EXPECT_EQ(menu->GetSet(0), nullptr);
    // Title 1 has no buttons.
    EXPECT_EQ(buttons.Find(BUTTON_DOMAIN_TITLE, 1, 0, 1, 1), nullptr);
}

// Adds nothing to its base; it gives the test below a temporary folder, which the reading test
// does not need.
class DiscButtonsTest : public TempDirTest {};

TEST_F(DiscButtonsTest, AVobShorterThanItsMapFailsTheLoad)
{
    const std::string folder = m_Dir;
    CopyDiscFolder(ButtonsFolder(), folder);
    CDiscInfo disc;
    // Loaded while the VOB is still whole, so the map keeps naming sectors that the cut below
    // removes.
    ASSERT_TRUE(disc.LoadFromFolder(folder.c_str()));
    const std::string vob = folder + "/VIDEO_TS/VTS_01_0.VOB";
    Bytes bytes = ReadFileBytes(vob);
    // Leaves only sector 0, so that the first read of a later sector in the map fails.
    bytes.resize(2048);
    WriteFileBytes(vob, bytes);
    DebugCapture capture;
    CDiscButtons buttons;
    // A missing sector fails the whole load, unlike a damaged pack, which only gives a finding.
    EXPECT_FALSE(buttons.Load(disc, folder.c_str()));
    std::string text;
    for (const std::string& part : capture.Get())
        text += part;
    EXPECT_NE(text.find("VTS_01_0.VOB"), std::string::npos) << text;
    // No cells are left after the failure, not even those of the manager's menu, whose VOB is
    // intact.
    EXPECT_TRUE(buttons.GetCells().empty());
}

} // namespace
