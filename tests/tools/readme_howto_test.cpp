// The how-tos of README.md, run on copies of the fixture discs: each function is the README's
// code (kept the same), and each test checks the edit it promises with the library and ifotool.
#include <gtest/gtest.h>

#include <string>

#include "support/bytes.h"
#include "support/temp_dir.h"
#include "zerlin/zerlin.h"

namespace {

using namespace ZERLIN;

// --- README: delete a chapter ---------------------------------------------------------------
// Deletes chapter `chapterIndex` (from 0, not the first) of title `titleIndex` of a title set.
// The program that began it goes, so its cells play on as part of the chapter before it.
bool DeleteChapter(CVTSInfo& vts, CVMGInfo& vmg, int titleSet, int titleIndex, int chapterIndex)
{
    CTitleUnit* title = vts.GetTitleSRPTable().GetNode(titleIndex);
    if (title == nullptr || chapterIndex < 1 || chapterIndex >= title->GetCount())
        return false;
    const tag_PTT_SRP chapter = *title->GetNode(chapterIndex);
    int chain = -1;
    vts.GetPGCTable().GetSRP(chapter.PGCN - 1, &chain);   // search pointer PGCN names the chain
    CPGCInfo* pgc = vts.GetPGCTable().GetPGC(chain);
    if (pgc == nullptr || chapter.PGN < 2 || !pgc->GetProgramMap().DeleteNode(chapter.PGN - 1))
        return false;
    title->DeleteNode(chapterIndex);
    for (int c = 0; c < title->GetCount(); ++c) {   // later programs of the chain move down one
        tag_PTT_SRP* later = title->GetNode(c);
        if (later->PGCN == chapter.PGCN && later->PGN > chapter.PGN)
            --later->PGN;
    }
    // VIDEO_TS.IFO keeps each title's chapter count.
    for (int t = 0; t < vmg.GetTitleSRPTable().GetCount(); ++t) {
        tag_TT_SRP* entry = vmg.GetTitleSRPTable().GetNode(t);
        if (entry->VTSN == titleSet && entry->VTS_TTN == titleIndex + 1)
            entry->PTT_Ns = static_cast<std::uint16_t>(title->GetCount());
    }
    vts.AutoComplete();
    vmg.AutoComplete();
    return true;
}

// --- README: add a title --------------------------------------------------------------------
// Adds a title to title set `titleSet` that plays a copy of the chain of its title 1 as one
// chapter, and lists it in VIDEO_TS.IFO. Returns the new title's number on the disc, 0 on failure.
int AddTitle(CVTSInfo& vts, CVMGInfo& vmg, int titleSet)
{
    CPGCInfoTable& chains = vts.GetPGCTable();
    int chain = -1;
    if (chains.GetSRP(0, &chain) == nullptr || chains.GetPGC(chain) == nullptr)
        return 0;
    const int number = vts.GetTitleSRPTable().GetCount() + 1;   // the title's number in its set
    CPGCInfo* copy = chains.AddPGC();
    *copy = *chains.GetPGC(chain);                   // header, commands, programs and cells
    tag_VTS_PGC_CAT* pointer = chains.AddSRP();
    pointer->PGC_CAT[0] = static_cast<unsigned char>(0x80 | number);   // entry chain of the title
    chains.SetPGCIndexOfSRP(chains.GetSRPCount() - 1, chains.GetPGCCount() - 1);
    tag_PTT_SRP* chapter = vts.GetTitleSRPTable().AddNode()->AddNode();
    chapter->PGCN = static_cast<std::uint16_t>(chains.GetSRPCount());
    chapter->PGN = 1;
    if (vts.GetTimeMapTable().GetCount() > 0)
        vts.GetTimeMapTable().AddNode();             // one time map per chain; this one empty

    CVMGTitleSRPTable& titles = vmg.GetTitleSRPTable();
    for (int t = 0; t < titles.GetCount(); ++t) {
        if (titles.GetNode(t)->VTSN != titleSet)
            continue;
        tag_TT_SRP* entry = titles.AddNode();
        *entry = *titles.GetNode(t);                 // same title set, angles, playback type
        entry->VTS_TTN = static_cast<unsigned char>(number);
        entry->PTT_Ns = 1;
        vts.AutoComplete();
        vmg.AutoComplete();
        return titles.GetCount();
    }
    return 0;
}

// --- README: change the region ---------------------------------------------------------------
// A set bit of the region mask prohibits its region: bit 0 region 1 ... bit 7 region 8.
void PlayOnlyInRegions(CVMGInfo& vmg, unsigned char allowedBits)
{
    vmg.GetMAT().SetRegion(tag_REGION{static_cast<unsigned char>(~allowedBits)});
}

// --- README: remove prohibited operations -----------------------------------------------------
void AllowEverything(CPGCInfo& pgc) { pgc.SetUserOPCtrl(tag_PGC_UOP_CTL{}); }

void AllowEverything(CMenuPGCIUnitTable& menus)
{
    for (int u = 0; u < menus.GetCount(); ++u) {
        CLanguageUnit& unit = menus.GetNode(u)->languageUnit;
        for (int i = 0; i < unit.GetPGCCount(); ++i)
            AllowEverything(*unit.GetPGC(i));
    }
}

void AllowEverything(CVTSInfo& vts)
{
    for (int i = 0; i < vts.GetPGCTable().GetPGCCount(); ++i)
        AllowEverything(*vts.GetPGCTable().GetPGC(i));
    AllowEverything(vts.GetMenuPGCIUnitTable());
}

void AllowEverything(CVMGInfo& vmg)
{
    if (vmg.GetMAT().HasFirstPlayPGC())
        AllowEverything(vmg.GetMAT().GetFirstPlayPGC());
    AllowEverything(vmg.GetMenuPGCIUnitTable());
    // Bits 0 and 1 of a title's playback type prohibit title play and chapter search; on a
    // DVD+VR disc bit 1 marks a free-space title instead and stays.
    const bool dvdVideo = vmg.GetType() != CVMGInfo::VMG_DVD_VR;
    for (int t = 0; t < vmg.GetTitleSRPTable().GetCount(); ++t)
        vmg.GetTitleSRPTable().GetNode(t)->TT_PB_TY &= dvdVideo ? 0xFC : 0xFE;
}

// --- README: replace a command ----------------------------------------------------------------
// Makes post-command `index` of the entry chain of title `titleIndex` jump to disc title `title`.
bool JumpToTitleAfter(CVTSInfo& vts, int titleIndex, int index, unsigned char title)
{
    int chain = -1;
    vts.GetPGCTable().GetSRP(titleIndex, &chain);
    CPGCInfo* pgc = vts.GetPGCTable().GetPGC(chain);
    CDVDCommand* command = pgc != nullptr ? pgc->GetCmdTable().GetNode(PGC_CMD_POST, index) : nullptr;
    CJumpObj jump(CJumpObj::JUMP_TT, title, 0, CJumpObj::DOMAIN_FP, CJumpObj::MENU_NONE);
    return command != nullptr && command->COMM_Jump(jump);   // the whole word is rewritten
}

// ---------------------------------------------------------------------------------------------

class ReadmeHowTo : public TempDirTest {
protected:
    void Load(const std::string& disc)
    {
        ASSERT_TRUE(m_VTS.LoadFromFile(FixturePath(disc + "/VIDEO_TS/VTS_01_0.IFO").c_str(), CVTSInfo::LOAD_ALL));
        ASSERT_TRUE(m_VMG.LoadFromFile(FixturePath(disc + "/VIDEO_TS/VIDEO_TS.IFO").c_str(), CVMGInfo::VMG_NONE, 0xFF));
    }
    // Saves both files and loads them again into vts and vmg.
    void SaveAndReload(CVTSInfo& vts, CVMGInfo& vmg)
    {
        m_VTS.AutoComplete();
        m_VMG.AutoComplete();
        ASSERT_TRUE(m_VTS.SaveToFile(Path("VTS_01_0.IFO").c_str()));
        ASSERT_TRUE(m_VMG.SaveToFile(Path("VIDEO_TS.IFO").c_str()));
        ASSERT_TRUE(vts.LoadFromFile(Path("VTS_01_0.IFO").c_str(), CVTSInfo::LOAD_ALL));
        ASSERT_TRUE(vmg.LoadFromFile(Path("VIDEO_TS.IFO").c_str(), CVMGInfo::VMG_NONE, 0xFF));
    }

    CVTSInfo m_VTS;
    CVMGInfo m_VMG;
};

TEST_F(ReadmeHowTo, DeleteAChapter)
{
    Load("menus");
    ASSERT_TRUE(DeleteChapter(m_VTS, m_VMG, 1, 0, 1));
    CVTSInfo vts;
    CVMGInfo vmg;
    SaveAndReload(vts, vmg);
    const CTitleUnit* title = vts.GetTitleSRPTable().GetNode(0);
    ASSERT_EQ(title->GetCount(), 2);
    EXPECT_EQ(title->GetNode(1)->PGN, 2);   // chapter 3 now starts program 2
    EXPECT_EQ(vts.GetPGCTable().GetPGC(0)->GetProgramMap().GetCount(), 2);
    EXPECT_EQ(vts.GetPGCTable().GetPGC(0)->GetCellTable().GetCount(), 3);   // no cell lost
    EXPECT_EQ(vmg.GetTitleSRPTable().GetNode(0)->PTT_Ns, 2);
    EXPECT_FALSE(DeleteChapter(m_VTS, m_VMG, 1, 0, 0)) << "the first chapter has no chapter before it";
}

TEST_F(ReadmeHowTo, AddATitle)
{
    Load("simple");
    ASSERT_EQ(AddTitle(m_VTS, m_VMG, 1), 2);
    CVTSInfo vts;
    CVMGInfo vmg;
    SaveAndReload(vts, vmg);
    ASSERT_EQ(vts.GetTitleSRPTable().GetCount(), 2);
    ASSERT_EQ(vts.GetPGCTable().GetSRPCount(), 2);
    int chain = -1;
    const tag_VTS_PGC_CAT* pointer = vts.GetPGCTable().GetSRP(1, &chain);
    EXPECT_EQ(pointer->PGC_CAT[0], 0x82);
    ASSERT_EQ(chain, 1);
    EXPECT_EQ(vts.GetPGCTable().GetPGC(1)->GetCellTable().GetCount(), vts.GetPGCTable().GetPGC(0)->GetCellTable().GetCount());
    EXPECT_EQ(vts.GetTimeMapTable().GetCount(), 2);
    ASSERT_EQ(vmg.GetTitleSRPTable().GetCount(), 2);
    EXPECT_EQ(vmg.GetTitleSRPTable().GetNode(1)->VTSN, 1);
    EXPECT_EQ(vmg.GetTitleSRPTable().GetNode(1)->VTS_TTN, 2);
    EXPECT_EQ(vmg.GetTitleSRPTable().GetNode(1)->PTT_Ns, 1);
    EXPECT_EQ(AddTitle(m_VTS, m_VMG, 2), 0) << "the disc has no title set 2";
}

TEST_F(ReadmeHowTo, ChangeTheRegion)
{
    Load("simple");
    PlayOnlyInRegions(m_VMG, 0x01 | 0x04);   // regions 1 and 3
    CVTSInfo vts;
    CVMGInfo vmg;
    SaveAndReload(vts, vmg);
    EXPECT_EQ(vmg.GetMAT().GetHeader().VMG_CAT[1], 0xFA);
}

TEST_F(ReadmeHowTo, RemoveProhibitedOperations)
{
    Load("menus");
    const tag_PGC_UOP_CTL prohibited{{0x01, 0xFF, 0xFF, 0xFF}};
    m_VTS.GetPGCTable().GetPGC(1)->SetUserOPCtrl(prohibited);
    m_VTS.GetMenuPGCIUnitTable().GetNode(0)->languageUnit.GetPGC(0)->SetUserOPCtrl(prohibited);
    m_VMG.GetMAT().GetFirstPlayPGC().SetUserOPCtrl(prohibited);
    m_VMG.GetTitleSRPTable().GetNode(0)->TT_PB_TY |= 0x03;
    AllowEverything(m_VTS);
    AllowEverything(m_VMG);
    CVTSInfo vts;
    CVMGInfo vmg;
    SaveAndReload(vts, vmg);
    auto none = [](const CPGCInfo& pgc) {
        const unsigned char* b = pgc.GetHeader().PGC_UOP_CTL.bytes;
        return b[0] == 0 && b[1] == 0 && b[2] == 0 && b[3] == 0;
    };
    for (int i = 0; i < vts.GetPGCTable().GetPGCCount(); ++i)
        EXPECT_TRUE(none(*vts.GetPGCTable().GetPGC(i))) << i;
    EXPECT_TRUE(none(*vts.GetMenuPGCIUnitTable().GetNode(0)->languageUnit.GetPGC(0)));
    EXPECT_TRUE(none(vmg.GetMAT().GetFirstPlayPGC()));
    EXPECT_EQ(vmg.GetTitleSRPTable().GetNode(0)->TT_PB_TY & 0x03, 0);
    EXPECT_EQ(vmg.GetTitleSRPTable().GetNode(0)->TT_PB_TY & 0x3C, 0x3C) << "the other bits stay";
}

TEST_F(ReadmeHowTo, ReplaceACommand)
{
    Load("simple");
    ASSERT_TRUE(JumpToTitleAfter(m_VTS, 0, 0, 1));
    CVTSInfo vts;
    CVMGInfo vmg;
    SaveAndReload(vts, vmg);
    EXPECT_EQ(Disassemble(vts.GetPGCTable().GetPGC(0)->GetCmdTable().GetNode(PGC_CMD_POST, 0)->GetCommand()), "JumpTT 1");
    EXPECT_FALSE(JumpToTitleAfter(m_VTS, 0, 1, 1)) << "the chain has one post-command";
}

} // namespace
