// The how-tos of README.md, run on copies of the whole-disc fixtures: each function is the
// README's code (kept the same), and each test checks the edit it promises, and that the disc it
// saves holds no disagreement between its files (CDiscInfo::Check).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/bytes.h"
#include "support/temp_dir.h"
#include "zerlin/zerlin.h"

namespace {

using namespace ZERLIN;

// --- README: delete a chapter ---------------------------------------------------------------
// Deletes chapter `chapter` (from 1; not the first) of disc title `number` (from 1). The program
// that began it goes, so its cells play on as part of the chapter before it.
bool DeleteChapter(CDiscInfo& disc, int number, int chapter)
{
    const tag_TT_SRP* entry = disc.GetVMG().GetTitleSRPTable().GetNode(number - 1);
    CVTSInfo* vts = entry != nullptr ? disc.GetVTS(entry->VTSN) : nullptr;
    CTitleUnit* title = vts != nullptr ? vts->GetTitleSRPTable().GetNode(entry->VTS_TTN - 1) : nullptr;
    if (title == nullptr || chapter < 2 || chapter > title->GetCount())
        return false;
    const tag_PTT_SRP gone = *title->GetNode(chapter - 1);
    int chain = -1;
    vts->GetPGCTable().GetSRP(gone.PGCN - 1, &chain); // PGCN numbers a search pointer
    CPGCInfo* pgc = vts->GetPGCTable().GetPGC(chain);
    if (pgc == nullptr || gone.PGN < 2 || !pgc->GetProgramMap().DeleteNode(gone.PGN - 1))
        return false;
    title->DeleteNode(chapter - 1);
    for (int c = 0; c < title->GetCount(); ++c) { // later programs of the chain move down one
        tag_PTT_SRP* later = title->GetNode(c);
        if (later->PGCN == gone.PGCN && later->PGN > gone.PGN)
            --later->PGN;
    }
    disc.AutoComplete(); // also the chapter count the video manager keeps of the title
    return true;
}

// --- README: add a title --------------------------------------------------------------------
// Adds a title to title set `set` that plays a copy of the chain of the set's first title as
// one chapter. Returns the new title's number on the disc, 0 on failure.
int AddTitle(CDiscInfo& disc, int set)
{
    CVTSInfo* vts = disc.GetVTS(set);
    int chain = -1;
    if (vts == nullptr || vts->GetPGCTable().GetSRP(0, &chain) == nullptr || vts->GetPGCTable().GetPGC(chain) == nullptr)
        return 0;
    CPGCInfoTable& chains = vts->GetPGCTable();
    const int number = vts->GetTitleSRPTable().GetCount() + 1; // its number in the set
    CPGCInfo* copy = chains.AddPGC();
    *copy = *chains.GetPGC(chain); // header, commands, programs, cells
    tag_VTS_PGC_CAT* pointer = chains.AddSRP();
    pointer->PGC_CAT[0] = static_cast<unsigned char>(0x80 | number); // entry chain of the title
    chains.SetPGCIndexOfSRP(chains.GetSRPCount() - 1, chains.GetPGCCount() - 1);
    tag_PTT_SRP* chapter = vts->GetTitleSRPTable().AddNode()->AddNode();
    chapter->PGCN = static_cast<std::uint16_t>(chains.GetSRPCount());
    chapter->PGN = 1;
    if (vts->GetTimeMapTable().GetCount() > 0)
        vts->GetTimeMapTable().AddNode(); // one time map per chain, empty

    CVMGTitleSRPTable& titles = disc.GetVMG().GetTitleSRPTable();
    for (int t = 0; t < titles.GetCount(); ++t) {
        if (titles.GetNode(t)->VTSN != set)
            continue;
        tag_TT_SRP* entry = titles.AddNode();
        *entry = *titles.GetNode(t); // angles, playback type, parental mask of a title of the set
        entry->VTS_TTN = static_cast<unsigned char>(number);
        disc.AutoComplete(); // PTT_Ns and VTS_SA of the new entry, every layout
        return titles.GetCount();
    }
    return 0;
}

// --- README: change the region ---------------------------------------------------------------
// The disc plays in regions 1 and 3 only (bit 0 stands for region 1 ... bit 7 for region 8).
bool PlayInRegionsOneAndThree(CDiscInfo& disc)
{
    if (!disc.SetRegions(0x01 | 0x04)) // the region mask becomes 0xFA: a set bit forbids
        return false;
    disc.AutoComplete();
    return true;
}

// --- README: remove prohibited operations -----------------------------------------------------
// Every user operation allowed again, in every program chain of every domain and in the title
// bits of every title; with the disc's folder, in the navigation packs of its VOB files too.
bool AllowEverything(CDiscInfo& disc, const char* folder)
{
    if (!disc.RemoveUserOperations(UOP_ALL, folder))
        return false;
    disc.AutoComplete();
    return true;
}

// --- README: replace a command ----------------------------------------------------------------
// Makes post-command `index` (from 1) of the entry chain of disc title `number` start title
// `target` (from 1) of the same title set: a title's chain reaches the titles of its own set
// with JumpVTS_TT, while JumpTT stands only in first play and the video manager menus.
bool JumpAfterTitle(CDiscInfo& disc, int number, int index, unsigned char target)
{
    const tag_TT_SRP* entry = disc.GetVMG().GetTitleSRPTable().GetNode(number - 1);
    CVTSInfo* vts = entry != nullptr ? disc.GetVTS(entry->VTSN) : nullptr;
    int chain = -1;
    if (vts == nullptr || vts->GetPGCTable().GetSRP(entry->VTS_TTN - 1, &chain) == nullptr)
        return false;
    CPGCInfo* pgc = vts->GetPGCTable().GetPGC(chain);
    CDVDCommand* command = pgc != nullptr ? pgc->GetCmdTable().GetNode(PGC_CMD_POST, index - 1) : nullptr;
    CJumpObj jump(CJumpObj::JUMP_VTS_TT, target, 0, CJumpObj::DOMAIN_FP, CJumpObj::MENU_NONE);
    return command != nullptr && command->COMM_Jump(jump); // rewrites the whole word
}

// ---------------------------------------------------------------------------------------------

class ReadmeHowTo : public TempDirTest {
protected:
    // A copy of a whole-disc fixture, loaded.
    void Load(const std::string& disc)
    {
        std::filesystem::copy(FixturePath("discs/" + disc), Path("disc"), std::filesystem::copy_options::recursive);
        ASSERT_TRUE(m_Disc.LoadFromFolder(Path("disc").c_str()));
    }
    // Saves the disc in place and loads it again into `again`; the files agree with each other.
    void SaveAndReload(CDiscInfo& again)
    {
        ASSERT_TRUE(m_Disc.SaveToFolder(Path("disc").c_str()));
        ASSERT_TRUE(again.LoadFromFolder(Path("disc").c_str()));
        std::vector<std::string> findings;
        EXPECT_TRUE(again.Check(findings)) << (findings.empty() ? "" : findings[0]);
    }

    CDiscInfo m_Disc;
};

TEST_F(ReadmeHowTo, DeleteAChapter)
{
    Load("menus");
    EXPECT_FALSE(DeleteChapter(m_Disc, 1, 1)) << "the first chapter has no chapter before it";
    EXPECT_FALSE(DeleteChapter(m_Disc, 1, 4)) << "title 1 has three chapters";
    ASSERT_TRUE(DeleteChapter(m_Disc, 1, 2));
    CDiscInfo disc;
    SaveAndReload(disc);
    const CTitleUnit* title = disc.GetVTS(1)->GetTitleSRPTable().GetNode(0);
    ASSERT_EQ(title->GetCount(), 2);
    EXPECT_EQ(title->GetNode(1)->PGN, 2); // chapter 3 now begins program 2
    const CPGCInfo* pgc = disc.GetVTS(1)->GetPGCTable().GetPGC(0);
    EXPECT_EQ(pgc->GetProgramMap().GetCount(), 2);
    EXPECT_EQ(pgc->GetCellTable().GetCount(), 3); // no cell lost
    EXPECT_EQ(disc.GetVMG().GetTitleSRPTable().GetNode(0)->PTT_Ns, 2);
}

TEST_F(ReadmeHowTo, AddATitle)
{
    Load("twosets");
    EXPECT_EQ(AddTitle(m_Disc, 3), 0) << "the disc has two title sets";
    ASSERT_EQ(AddTitle(m_Disc, 2), 3);
    CDiscInfo disc;
    SaveAndReload(disc);
    const CVTSInfo& vts = *disc.GetVTS(2);
    ASSERT_EQ(vts.GetTitleSRPTable().GetCount(), 2);
    ASSERT_EQ(vts.GetPGCTable().GetSRPCount(), 2);
    int chain = -1;
    EXPECT_EQ(vts.GetPGCTable().GetSRP(1, &chain)->PGC_CAT[0], 0x82);
    ASSERT_EQ(chain, 1);
    EXPECT_EQ(vts.GetPGCTable().GetPGC(1)->GetCellTable().GetCount(), vts.GetPGCTable().GetPGC(0)->GetCellTable().GetCount());
    EXPECT_EQ(vts.GetTimeMapTable().GetCount(), 2);
    const tag_TT_SRP* title = disc.GetVMG().GetTitleSRPTable().GetNode(2);
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->VTSN, 2);
    EXPECT_EQ(title->VTS_TTN, 2);
    EXPECT_EQ(title->PTT_Ns, 1);
    EXPECT_EQ(title->VTS_SA, disc.GetVMG().GetTitleSRPTable().GetNode(1)->VTS_SA);
}

TEST_F(ReadmeHowTo, ChangeTheRegion)
{
    Load("menus");
    ASSERT_TRUE(PlayInRegionsOneAndThree(m_Disc));
    CDiscInfo disc;
    SaveAndReload(disc);
    EXPECT_EQ(disc.GetVMG().GetMAT().GetHeader().VMG_CAT[1], 0xFA);
}

TEST_F(ReadmeHowTo, RemoveProhibitedOperations)
{
    Load("menus");
    const tag_PGC_UOP_CTL prohibited{{0x01, 0xFF, 0xFF, 0xFF}};
    CVTSInfo& vts = *m_Disc.GetVTS(1);
    vts.GetPGCTable().GetPGC(1)->SetUserOPCtrl(prohibited);
    vts.GetMenuPGCIUnitTable().GetNode(0)->languageUnit.GetPGC(0)->SetUserOPCtrl(prohibited);
    m_Disc.GetVMG().GetMenuPGCIUnitTable().GetNode(0)->languageUnit.GetPGC(0)->SetUserOPCtrl(prohibited);
    m_Disc.GetVMG().GetMAT().GetFirstPlayPGC().SetUserOPCtrl(prohibited);
    m_Disc.GetVMG().GetTitleSRPTable().GetNode(0)->TT_PB_TY |= 0x03;
    ASSERT_TRUE(AllowEverything(m_Disc, Path("disc").c_str()));
    CDiscInfo disc;
    SaveAndReload(disc);
    auto none = [](const CPGCInfo& pgc) { return GetUserOperations(pgc.GetHeader().PGC_UOP_CTL) == 0; };
    for (int i = 0; i < disc.GetVTS(1)->GetPGCTable().GetPGCCount(); ++i)
        EXPECT_TRUE(none(*disc.GetVTS(1)->GetPGCTable().GetPGC(i))) << i;
    EXPECT_TRUE(none(*disc.GetVTS(1)->GetMenuPGCIUnitTable().GetNode(0)->languageUnit.GetPGC(0)));
    EXPECT_TRUE(none(*disc.GetVMG().GetMenuPGCIUnitTable().GetNode(0)->languageUnit.GetPGC(0)));
    EXPECT_TRUE(none(disc.GetVMG().GetMAT().GetFirstPlayPGC()));
    EXPECT_EQ(disc.GetVMG().GetTitleSRPTable().GetNode(0)->TT_PB_TY & 0x03, 0);
    EXPECT_EQ(disc.GetVMG().GetTitleSRPTable().GetNode(0)->TT_PB_TY & 0x3C, 0x3C) << "the other bits stay";
}

TEST_F(ReadmeHowTo, ReplaceACommand)
{
    Load("twosets");
    EXPECT_FALSE(JumpAfterTitle(m_Disc, 2, 2, 1)) << "title 2 has one post-command";
    EXPECT_FALSE(JumpAfterTitle(m_Disc, 3, 1, 1)) << "the disc has two titles";
    ASSERT_TRUE(JumpAfterTitle(m_Disc, 2, 1, 1));
    CDiscInfo disc;
    SaveAndReload(disc);
    const CPGCInfo* pgc = disc.GetVTS(2)->GetPGCTable().GetPGC(0);
    EXPECT_EQ(Disassemble(pgc->GetCmdTable().GetNode(PGC_CMD_POST, 0)->GetCommand()), "JumpVTS_TT 1");
}

} // namespace
