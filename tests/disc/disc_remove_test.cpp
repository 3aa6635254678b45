// Removing a title, a title set or a title set's menus: the tables and commands renumbered, the
// files deleted and renamed, and the disc that is left consistent.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "disc/disc_test_support.h"
#include "zerlin/zerlin.h"

using namespace ZERLIN;
namespace fs = std::filesystem;

namespace {

// Edits a copy of a fixture disc and judges the outcome from the files. A test loads the copy into
// a CDiscInfo, builds a CDiscRemoval on it, asks for a removal and compares the list of changes.
// Where the removal is accepted, SaveToFolder writes into the same folder, and a second CDiscInfo
// loads that folder afresh, so the later expectations see what was stored and not the objects that
// were edited. Titles and title sets are numbered from 1 in the calls and in the change texts,
// while GetNode and GetPGC count from 0.
class DiscRemoveTest : public DiscTest {
protected:
    std::vector<std::string> Names(const std::string& root)
    {
        // directory_iterator gives entries in no particular order, so the names are sorted before
        // a test compares them with a fixed list. A root without a VIDEO_TS folder makes the
        // iterator throw, which fails the test.
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(root + "/VIDEO_TS"))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    // The text of every command of the video manager's title menu.
    std::vector<std::string> MenuCommands(const CDiscInfo& disc)
    {
        std::vector<std::string> texts;
        // Index 0 twice: the first language unit and its first chain, which the change texts call
        // "menu en PGC 1". Only post commands are read, so a jump placed among the pre commands
        // would not show up here.
        const CPGCCmdTable& commands = disc.GetVMG().GetMenuPGCIUnitTable().GetNode(0)->languageUnit.GetPGC(0)->GetCmdTable();
        for (int i = 0; i < commands.GetPostCmdCount(); ++i)
            texts.push_back(Disassemble(commands.GetNode(PGC_CMD_POST, i)->GetCommand()));
        return texts;
    }
};

} // namespace

TEST_F(DiscRemoveTest, ATitleSetGoesWithItsFilesAndTheLaterSetTakesItsNumber)
{
    const std::string root = CopyDisc("threesets");
    // The two video files of set 3 are read before the removal, because afterwards their content
    // has to turn up under the names of set 2.
    const Bytes set3Menus = ReadFileBytes(root + "/VIDEO_TS/VTS_03_0.VOB");
    const Bytes set3Titles = ReadFileBytes(root + "/VIDEO_TS/VTS_03_1.VOB");
    CDiscInfo disc;
    ASSERT_TRUE(disc.LoadFromFolder(root.c_str()));
    CDiscRemoval removal(disc);
    ASSERT_TRUE(removal.RemoveTitleSet(2));
    // The whole list is compared, order included. Title 2 was the one title of the removed set, so
    // the jump to it becomes NOP, and the jump to title 3 has to follow that title down to number
    // 2.
    EXPECT_EQ(removal.GetChanges(), (std::vector<std::string>{
                                        "VTS_02: title set removed (VTS_02 files deleted)",
                                        "VIDEO_TS.IFO: menu en PGC 1 post command 6: JumpTT 2 -> NOP (its target is removed)",
                                        "VIDEO_TS.IFO: menu en PGC 1 post command 9: JumpTT 3 -> JumpTT 2",
                                        "VIDEO_TS.IFO: TT_SRPT title 2 removed",
                                        "VTS_03: becomes VTS_02 (VTS_03 files renamed)",
                                    }));
    ASSERT_TRUE(removal.SaveToFolder(root.c_str()));

    // VTS_02_0.VOB can only come from the old third set here, and no VTS_03 name may be left.
    // VTS_01 has no menu VOB, before or after.
    EXPECT_EQ(Names(root),
              (std::vector<std::string>{"VIDEO_TS.BUP", "VIDEO_TS.IFO", "VIDEO_TS.VOB", "VTS_01_0.BUP", "VTS_01_0.IFO",
                                        "VTS_01_1.VOB", "VTS_02_0.BUP", "VTS_02_0.IFO", "VTS_02_0.VOB", "VTS_02_1.VOB"}));
    EXPECT_EQ(ReadFileBytes(root + "/VIDEO_TS/VTS_02_0.VOB"), set3Menus);
    EXPECT_EQ(ReadFileBytes(root + "/VIDEO_TS/VTS_02_1.VOB"), set3Titles);

    CDiscInfo left;
    ASSERT_TRUE(left.LoadFromFolder(root.c_str()));
    std::vector<std::string> findings;
    EXPECT_TRUE(left.Check(findings)) << Joined(findings);
    // These counts are asserted, not just expected, because the lines below reach for node 1 and
    // title set 2.
    ASSERT_EQ(left.GetVTSCount(), 2);
    ASSERT_EQ(left.GetVMG().GetTitleSRPTable().GetCount(), 2);
    // Node 1 is title 2 of the disc, formerly title 3. Its set number has to drop from 3 to 2
    // together with the file names.
    EXPECT_EQ(left.GetVMG().GetTitleSRPTable().GetNode(1)->VTSN, 2);
    // The old third title set's root menu is the new second one's, and still jumps to its title.
    EXPECT_EQ(Disassemble(left.GetVTS(2)
                              ->GetMenuPGCIUnitTable()
                              .GetNode(0)
                              ->languageUnit.GetPGC(0)
                              ->GetCmdTable()
                              .GetNode(PGC_CMD_POST, 0)
                              ->GetCommand()),
              "JumpVTS_TT 1");
    CVideoScan scan;
    ASSERT_TRUE(scan.Scan(left, root.c_str()));
    // The list is reused, so it is emptied first; otherwise texts of the check above would be
    // printed as findings of the comparison with the video.
    findings.clear();
    EXPECT_TRUE(CheckAgainstVideo(left, scan, findings)) << Joined(findings);
}

TEST_F(DiscRemoveTest, ATitleGoesWithItsChainsAndTheTitlesAfterItMoveDown)
{
    const std::string root = CopyDisc("menus");
    CDiscInfo disc;
    ASSERT_TRUE(disc.LoadFromFolder(root.c_str()));
    // Taken before the removal as the yardstick for the chain count further down. The test asks
    // only for fewer chains, not for an exact number.
    const int chainsBefore = disc.GetVTS(1)->GetPGCTable().GetPGCCount();
    CDiscRemoval removal(disc);
    ASSERT_TRUE(removal.RemoveTitle(1));
    EXPECT_EQ(removal.GetChanges(), (std::vector<std::string>{
                                        "VIDEO_TS.IFO: TT_SRPT title 1 (VTS_01 title 1) removed",
                                        "VTS_01_0.IFO: menu en PGC 1 post command 1: JumpVTS_TT 1 -> NOP (its target is removed)",
                                    }));
    ASSERT_TRUE(removal.SaveToFolder(root.c_str()));

    CDiscInfo left;
    ASSERT_TRUE(left.LoadFromFolder(root.c_str()));
    std::vector<std::string> findings;
    EXPECT_TRUE(left.Check(findings)) << Joined(findings);
    const CVTSInfo& vts = *left.GetVTS(1);
    ASSERT_EQ(left.GetVMG().GetTitleSRPTable().GetCount(), 1);
    // VTS_TTN is the title's number inside its set. The removed title held number 1 there, so the
    // one that stays has to move into its place.
    EXPECT_EQ(left.GetVMG().GetTitleSRPTable().GetNode(0)->VTS_TTN, 1);
    EXPECT_EQ(vts.GetTitleSRPTable().GetCount(), 1);
    EXPECT_LT(vts.GetPGCTable().GetPGCCount(), chainsBefore);
    // The time maps run parallel to the search pointers, one for each, so removing a pointer
    // without its map would shift the maps of later chains. The loop below masks off the top bit
    // of the category byte, which marks an entry chain: 0x81 & 0x7F gives title 1.
    EXPECT_EQ(vts.GetTimeMapTable().GetCount(), vts.GetPGCTable().GetSRPCount());
    // Every chain left belongs to the title that is left, and every pointer of it names one.
    for (int s = 0; s < vts.GetPGCTable().GetSRPCount(); ++s)
        EXPECT_EQ(vts.GetPGCTable().GetSRP(s)->PGC_CAT[0] & 0x7F, 1) << s;
    // PGCN counts search pointers from 1, so a value equal to the count is still valid and one
    // above it would point past the table.
    for (int p = 0; p < vts.GetTitleSRPTable().GetNode(0)->GetCount(); ++p)
        EXPECT_LE(vts.GetTitleSRPTable().GetNode(0)->GetNode(p)->PGCN, vts.GetPGCTable().GetSRPCount()) << p;
    // The video stays; only the information files changed.
    CVideoScan scan;
    // The scan reads the video, which still contains what the removed title played; the comparison
    // must accept that surplus.
    ASSERT_TRUE(scan.Scan(left, root.c_str()));
    findings.clear();
    EXPECT_TRUE(CheckAgainstVideo(left, scan, findings)) << Joined(findings);
}

TEST_F(DiscRemoveTest, MenusGoWithTheirVOBAndEveryJumpToThem)
{
    const std::string root = CopyDisc("menus");
    CDiscInfo disc;
    ASSERT_TRUE(disc.LoadFromFolder(root.c_str()));
    CDiscRemoval removal(disc);
    ASSERT_TRUE(removal.RemoveMenus(1));
    const std::vector<std::string>& changes = removal.GetChanges();
    // Guards changes[0] below, which must name the menus themselves; the entries after it may only
    // report commands whose target went with them.
    ASSERT_FALSE(changes.empty());
    EXPECT_EQ(changes[0], "VTS_01: menus removed (VTS_01_0.VOB deleted)");
    for (std::size_t i = 1; i < changes.size(); ++i)
        EXPECT_NE(changes[i].find("(its target is removed)"), std::string::npos) << changes[i];
    ASSERT_TRUE(removal.SaveToFolder(root.c_str()));
    EXPECT_FALSE(fs::exists(root + "/VIDEO_TS/VTS_01_0.VOB"));

    CDiscInfo left;
    ASSERT_TRUE(left.LoadFromFolder(root.c_str()));
    std::vector<std::string> findings;
    EXPECT_TRUE(left.Check(findings)) << Joined(findings);
    EXPECT_TRUE(left.GetVTS(1)->GetMenuPGCIUnitTable().IsEmpty());
    // The video manager keeps its own menu, so its commands can still be read. A jump into a title
    // set's menus disassembles with "VTSM" in it, as in "JumpSS VTSM vts 1 title 1 menu root", and
    // none may remain.
    for (const std::string& text : MenuCommands(left))
        EXPECT_EQ(text.find("VTSM"), std::string::npos) << text;
}

TEST_F(DiscRemoveTest, WhatTheDiscDoesNotHaveIsRefusedAndNothingChanges)
{
    const std::string root = CopyDisc("twosets");
    // A snapshot of the folder for the last line. SaveToFolder is not called in this test, so a
    // difference could only come from the refused calls.
    const auto before = FolderFiles(root + "/VIDEO_TS");
    CDiscInfo disc;
    ASSERT_TRUE(disc.LoadFromFolder(root.c_str()));
    CDiscRemoval removal(disc);
    // Numbers start at 1 and twosets ends at 2, so 0 and 3 lie just outside the range on either
    // side.
    EXPECT_FALSE(removal.RemoveTitle(0));
    EXPECT_FALSE(removal.RemoveTitle(3));
    EXPECT_FALSE(removal.RemoveTitleSet(3));
    EXPECT_FALSE(removal.RemoveMenus(1)); // twosets has no menus
    EXPECT_TRUE(removal.GetChanges().empty());
    EXPECT_EQ(FolderFiles(root + "/VIDEO_TS"), before);
}

// The buttons of the menus and those over video are renumbered like the chains' commands, in the
// navigation packs: a button to the removed title does nothing, one to the title after it follows
// it down, and the disc that is left has no button that names what is gone.
TEST_F(DiscRemoveTest, ButtonsFollowTheTitlesTheyNameAndOnesToARemovedTitleDoNothing)
{
    const std::string root = CopyDisc("buttons");
    CDiscInfo disc;
    ASSERT_TRUE(disc.LoadFromFolder(root.c_str()));
    // Loaded before RenumberButtons touches the folder, as the expectations need the old commands
    // to compare with.
    CDiscButtons before;
    ASSERT_TRUE(before.Load(disc, root.c_str()));
    CDiscRemoval removal(disc);
    ASSERT_TRUE(removal.RemoveTitle(1));
    // Comes after RemoveTitle, which decides the new numbers. It is given the folder because
    // button commands sit in the video files, not in the tables.
    ASSERT_TRUE(removal.RenumberButtons(root.c_str()));
    ASSERT_TRUE(removal.SaveToFolder(root.c_str()));

    CDiscInfo left;
    ASSERT_TRUE(left.LoadFromFolder(root.c_str()));
    CDiscButtons after;
    ASSERT_TRUE(after.Load(left, root.c_str()));
    // The commands of every button of the first highlight of each cell, before and after.
    auto commands = [](const CDiscButtons& buttons, tag_BUTTON_DOMAIN domain, int pgc) {
        // Cells without a highlight are skipped, since sets[0] would not exist there. Buttons
        // count from 1, hence the loop's bounds.
        std::vector<std::string> texts;
        for (const tag_CELL_BUTTONS& cell : buttons.GetCells())
            if (cell.domain == domain && cell.pgc == pgc && !cell.sets.empty())
                for (int b = 1; b <= cell.sets[0].pci.GetButtonCount(); ++b)
                    texts.push_back(Disassemble(cell.sets[0].pci.GetButton(b)->BTN_CMD));
        return texts;
    };
    EXPECT_EQ(commands(before, BUTTON_DOMAIN_VMGM, 1),
              (std::vector<std::string>{"JumpTT 1", "JumpTT 2", "JumpSS VTSM vts 1 title 1 menu root"}));
    EXPECT_EQ(commands(after, BUTTON_DOMAIN_VMGM, 1),
              (std::vector<std::string>{"NOP", "JumpTT 1", "JumpSS VTSM vts 1 title 1 menu root"}));
    // JumpVTS_TT takes the number inside the title set, which drops from 2 to 1 just as the
    // disc-wide number does.
    EXPECT_EQ(commands(before, BUTTON_DOMAIN_VTSM, 1)[0], "JumpVTS_TT 2");
    EXPECT_EQ(commands(after, BUTTON_DOMAIN_VTSM, 1)[0], "JumpVTS_TT 1");
    // The old title 2, now title 1, has its buttons over video; the one to title 1 does nothing.
    const std::vector<std::string> overVideo = commands(after, BUTTON_DOMAIN_TITLE, 1);
    ASSERT_EQ(overVideo.size(), 2u);
    EXPECT_EQ(overVideo[0], "NOP");
    // Chain 1 went with title 1, so the old chain 2 is now chain 1; its second button has to come
    // through unchanged.
    EXPECT_EQ(overVideo[1], commands(before, BUTTON_DOMAIN_TITLE, 2)[1]);

    std::vector<std::string> findings;
    EXPECT_TRUE(left.Check(findings)) << Joined(findings);
    // Findings are not cleared in between, so the empty list expected next covers both checks.
    after.Check(left, findings);
    EXPECT_TRUE(findings.empty()) << Joined(findings);
}
