// The buttons of the buttons fixture as the library reads them against independent readers:
// libdvdnav (the buttons of the first menu, and where pressing one goes after set-button) and
// dvdunauthor (the commands it writes back into its XML).
#include <gtest/gtest.h>

#include <cstring>
#include <regex>
#include <string>
#include <vector>

#include "interop/dvdnav_buttons.h"
#include "support/bytes.h"
#include "support/disc_image.h"
#include "support/temp_dir.h"
#include "zerlin/buttons.h"
#include "zerlin/command_decode.h"
#include "zerlin/disc.h"

namespace {

using namespace ZERLIN;

class ButtonsInterop : public TempDirTest {
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        CopyDiscFolder(FixturePath("discs/buttons"), m_Dir);
        ASSERT_TRUE(m_Disc.LoadFromFolder(m_Dir.c_str()));
        ASSERT_TRUE(m_Buttons.Load(m_Disc, m_Dir.c_str()));
    }
    CDiscInfo m_Disc;
    CDiscButtons m_Buttons;
};

#ifdef ZERLIN_HAVE_DVDNAV
void ExpectSameButtons(const CPCIInfo& pci, const std::vector<DvdNavButton>& seen)
{
    ASSERT_EQ(static_cast<int>(seen.size()), pci.GetButtonCount());
    for (int b = 1; b <= pci.GetButtonCount(); ++b) {
        SCOPED_TRACE(b);
        const DvdNavButton& theirs = seen[b - 1];
        const tag_BTNIT& ours = *pci.GetButton(b);
        const tag_BUTTON_POSITION position = GetButtonPosition(ours);
        EXPECT_EQ(position.xStart, theirs.xStart);
        EXPECT_EQ(position.xEnd, theirs.xEnd);
        EXPECT_EQ(position.yStart, theirs.yStart);
        EXPECT_EQ(position.yEnd, theirs.yEnd);
        EXPECT_EQ(GetButtonNeighbour(ours, BUTTON_UP), theirs.up);
        EXPECT_EQ(GetButtonNeighbour(ours, BUTTON_DOWN), theirs.down);
        EXPECT_EQ(GetButtonNeighbour(ours, BUTTON_LEFT), theirs.left);
        EXPECT_EQ(GetButtonNeighbour(ours, BUTTON_RIGHT), theirs.right);
        EXPECT_EQ(std::memcmp(ours.BTN_CMD.bytes, theirs.command, 8), 0);
    }
}

TEST_F(ButtonsInterop, LibdvdnavSeesTheSameButtonsAndFollowsAnEditedCommand)
{
    const tag_CELL_BUTTONS* menu = m_Buttons.Find(BUTTON_DOMAIN_VMGM, 0, 1, 1, 1);
    ASSERT_NE(menu, nullptr);
    const DvdNavMenu seen = FirstMenuWithDvdNav(m_Dir, 2000, 0);
    ASSERT_TRUE(seen.failure.empty()) << seen.failure;
    ExpectSameButtons(menu->sets[0].pci, seen.buttons);
    // Button 3 goes to the title set's root menu, whose buttons libdvdnav then shows.
    const tag_CELL_BUTTONS* root = m_Buttons.Find(BUTTON_DOMAIN_VTSM, 1, 1, 1, 1);
    ASSERT_NE(root, nullptr);
    const DvdNavMenu next = FirstMenuWithDvdNav(m_Dir, 5000, 3);
    ASSERT_TRUE(next.failure.empty()) << next.failure;
    ExpectSameButtons(root->sets[0].pci, next.next);

    // Button 1 plays title 1; once its command says JumpTT 2, libdvdnav plays title 2.
    const DvdNavMenu before = FirstMenuWithDvdNav(m_Dir, 5000, 1);
    ASSERT_TRUE(before.failure.empty()) << before.failure;
    EXPECT_EQ(before.titleAfterPress, 1);
    tag_BUTTON_EDIT edit;
    edit.setCommand = true;
    std::string error;
    ASSERT_TRUE(Assemble("JumpTT 2", edit.command, &error)) << error;
    int changed = 0;
    ASSERT_TRUE(m_Buttons.EditButton(m_Disc, m_Dir.c_str(), *menu, 1, 1, edit, false, changed));
    const DvdNavMenu after = FirstMenuWithDvdNav(m_Dir, 5000, 1);
    ASSERT_TRUE(after.failure.empty()) << after.failure;
    EXPECT_EQ(after.titleAfterPress, 2);
}
#endif

// dvdunauthor writes each menu's buttons as <button> elements holding their commands in its own
// language; the commands of this fixture are jumps it writes as "jump title N;" and the like.
TEST_F(ButtonsInterop, DvdunauthorListsTheSameButtonsAndCommands)
{
    if (!HaveProgram("dvdunauthor"))
        GTEST_SKIP() << "dvdunauthor is not installed";
    const std::string out = Path("un");
    ASSERT_EQ(std::system(("mkdir -p '" + out + "' && cd '" + out + "' && dvdunauthor '" + m_Dir + "' >/dev/null 2>&1").c_str()),
              0);
    const Bytes xmlBytes = ReadFileBytes(out + "/dvdauthor.xml");
    const std::string xml(xmlBytes.begin(), xmlBytes.end());
    // The button commands in the order dvdunauthor writes them: video manager menus, then each
    // title set's menus, then its titles.
    std::vector<std::string> theirs;
    const std::regex button("<button name=\"[0-9]+\">\\s*([^;<]*);");
    for (auto it = std::sregex_iterator(xml.begin(), xml.end(), button); it != std::sregex_iterator(); ++it) {
        theirs.push_back((*it)[1]);
    }
    // Ours, written as dvdunauthor writes these instructions.
    std::vector<std::string> ours;
    for (const tag_CELL_BUTTONS& cell : m_Buttons.GetCells()) {
        const CPCIInfo& pci = cell.sets[0].pci;
        for (int b = 1; b <= pci.GetButtonCount(); ++b) {
            tag_CMD_DESCRIPTION d;
            ASSERT_TRUE(DecodeCommand(pci.GetButton(b)->BTN_CMD, d));
            if (d.Group == CMD_JUMP && (d.Jump.Option == CJumpObj::JUMP_TT || d.Jump.Option == CJumpObj::JUMP_VTS_TT))
                ours.push_back("jump title " + std::to_string(d.Jump.Number));
            else if (d.Group == CMD_JUMP && d.Jump.Domain == CJumpObj::DOMAIN_VMGM_PGC)
                ours.push_back("jump vmgm menu " + std::to_string(d.Jump.SubNumber));
            else if (d.Group == CMD_JUMP && d.Jump.Domain == CJumpObj::DOMAIN_VTSM)
                ours.push_back("jump titleset " + std::to_string(d.Jump.Number) + " menu entry root");
            else if (d.Group == CMD_SET)
                ours.push_back("g" + std::to_string(d.Set.Destination) + " = " + std::to_string(d.Set.Source.Value));
            else
                ours.push_back(Disassemble(pci.GetButton(b)->BTN_CMD));
        }
    }
    EXPECT_EQ(ours, theirs);
}

} // namespace
