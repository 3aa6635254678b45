// An edit of a real disc, seen by libdvdread: what it reads from the saved files is what it read
// from dvdauthor's files with exactly that edit applied, and nothing else changed.
#include <gtest/gtest.h>

#include "interop/dvdread_reader.h"

#ifdef ZERLIN_HAVE_DVDREAD

#include <filesystem>
#include <string>

#include "interop/disc_model.h"
#include "support/bytes.h"
#include "zerlin/vmg.h"
#include "zerlin/vts.h"

namespace {

using namespace ZERLIN;
using namespace interop;

// The "menus" disc: titles 1 and 2 of VTS_01 play chains 1 and 2, three chapters of one cell each.
//  - Chapter 2 of title 1 goes: its program joins program 1, so chapter 3 begins at program 2.
//  - Cell 3 of chain 2 goes with its program, its chapter, its cell command, its time map entry
//    and its 20 frames of playing time.
//  - A new chain 3 plays cell 2 of VOB 1 alone as title 3.
TEST(DvdReadInterop, EditedDiscReadsAsTheOriginalWithTheEdit)
{
    DvdRead original(FixturePath("menus"));
    const ifo_handle_t* originalVmg = original.Open(0);
    const ifo_handle_t* originalVts = original.Open(1);
    ASSERT_NE(originalVmg, nullptr);
    ASSERT_NE(originalVts, nullptr);
    VideoManagerModel expectedVmg = VideoManagerFrom(*originalVmg);
    TitleSetModel expectedVts = TitleSetFrom(*originalVts);
    ASSERT_EQ(expectedVts.titles.size(), 2u);
    ASSERT_EQ(expectedVts.chains.chains.size(), 2u);
    ASSERT_EQ(expectedVts.chains.chains[1].cells.size(), 3u);
    ASSERT_EQ(expectedVts.chains.chains[1].cellCommands.size(), 3u);
    ASSERT_EQ(expectedVts.timeMaps[1].entries.size(), 2u);

    CVTSInfo vts;
    ASSERT_TRUE(vts.LoadFromFile(FixturePath("menus/VIDEO_TS/VTS_01_0.IFO").c_str(), CVTSInfo::LOAD_ALL));
    CVMGInfo vmg;
    ASSERT_TRUE(vmg.LoadFromFile(FixturePath("menus/VIDEO_TS/VIDEO_TS.IFO").c_str(), CVMGInfo::VMG_DVD_VIDEO, 0xFF));
    int chain1 = -1, chain2 = -1;
    ASSERT_NE(vts.GetPGCTable().GetSRP(0, &chain1), nullptr);
    ASSERT_NE(vts.GetPGCTable().GetSRP(1, &chain2), nullptr);
    CPGCInfo* first = vts.GetPGCTable().GetPGC(chain1);
    CPGCInfo* second = vts.GetPGCTable().GetPGC(chain2);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);

    // Chapter 2 of title 1.
    CTitleUnit* title1 = vts.GetTitleSRPTable().GetNode(0);
    ASSERT_TRUE(title1->DeleteNode(1));
    title1->GetNode(1)->PGN = 2;
    ASSERT_TRUE(first->GetProgramMap().DeleteNode(1));
    vmg.GetTitleSRPTable().GetNode(0)->PTT_Ns = 2;
    expectedVts.titles[0].erase(expectedVts.titles[0].begin() + 1);
    expectedVts.titles[0][1].pgn = 2;
    expectedVts.chains.chains[0].programs.erase(expectedVts.chains.chains[0].programs.begin() + 1);
    expectedVmg.titles[0].parts = 2;

    // Cell 3 of chain 2.
    ASSERT_TRUE(vts.GetTitleSRPTable().GetNode(1)->DeleteNode(2));
    ASSERT_TRUE(second->GetProgramMap().DeleteNode(2));
    ASSERT_TRUE(second->GetCellTable().DeleteNode(2));
    ASSERT_TRUE(second->GetCmdTable().DeleteNode(PGC_CMD_CELL, 2));
    second->SetPlayBackTime(tag_PRESENT_TIME{0x00, 0x00, 0x01, 0x45}); // 1 s 5 frames at 25 fps
    ASSERT_TRUE(vts.GetTimeMapTable().GetNode(1)->DeleteNode(1));
    vmg.GetTitleSRPTable().GetNode(1)->PTT_Ns = 2;
    ChainModel& expectedSecond = expectedVts.chains.chains[1];
    expectedVts.titles[1].pop_back();
    expectedSecond.programs.pop_back();
    const CellModel movedCell = expectedVts.chains.chains[0].cells[1];
    expectedSecond.cells.pop_back();
    expectedSecond.cellCommands.pop_back();
    expectedSecond.time = {0x00, 0x00, 0x01, 0x45};
    expectedVts.timeMaps[1].entries.pop_back();
    expectedVmg.titles[1].parts = 2;

    // Chain 3, title 3: chain 1's header with tables of its own.
    CPGCInfo* added = vts.GetPGCTable().AddPGC();
    *added = *first;
    added->ClearCmdTable();
    added->ClearProgramMap();
    added->ClearCellTable();
    *added->GetCmdTable().AddNode(PGC_CMD_POST) = Command({0x30, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00});
    *added->GetProgramMap().AddNode() = 1;
    *added->GetCellTable().AddNode() = *first->GetCellTable().GetNode(1);
    added->SetPlayBackTime(first->GetCellTable().GetNode(1)->C_PBTM);
    tag_VTS_PGC_CAT* pointer = vts.GetPGCTable().AddSRP();
    pointer->PGC_CAT[0] = 0x83; // entry chain of title 3
    ASSERT_TRUE(vts.GetPGCTable().SetPGCIndexOfSRP(2, vts.GetPGCTable().GetPGCCount() - 1));
    tag_PTT_SRP* chapter = vts.GetTitleSRPTable().AddNode()->AddNode();
    chapter->PGCN = 3;
    chapter->PGN = 1;
    vts.GetTimeMapTable().AddNode();
    tag_TT_SRP* title3 = vmg.GetTitleSRPTable().AddNode();
    *title3 = *vmg.GetTitleSRPTable().GetNode(1);
    title3->VTS_TTN = 3;
    title3->PTT_Ns = 1;
    ChainModel expectedAdded = expectedVts.chains.chains[0];
    expectedAdded.pre.clear();
    expectedAdded.post = {{0x30, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}};
    expectedAdded.cellCommands.clear();
    expectedAdded.programs = {1};
    expectedAdded.cells = {movedCell};
    expectedAdded.time = movedCell.time;
    expectedVts.chains.chains.push_back(expectedAdded);
    expectedVts.chains.pointers.push_back({{0x83, 0x00}, 0, 2});
    expectedVts.titles.push_back({{3, 1}});
    expectedVts.timeMaps.push_back({0, {}});
    TitleModel expectedTitle3 = expectedVmg.titles[1];
    expectedTitle3.titleSetTitle = 3;
    expectedTitle3.parts = 1;
    expectedVmg.titles.push_back(expectedTitle3);

    vts.AutoComplete();
    vmg.AutoComplete();
    DiscFolder folder;
    ASSERT_TRUE(vts.SaveToFile(folder.File("VTS_01_0.IFO").c_str()));
    ASSERT_TRUE(vmg.SaveToFile(folder.File("VIDEO_TS.IFO").c_str()));

    DvdRead edited(folder.Root());
    const ifo_handle_t* editedVmg = edited.Open(0);
    const ifo_handle_t* editedVts = edited.Open(1);
    ASSERT_NE(editedVmg, nullptr) << edited.LogText();
    ASSERT_NE(editedVts, nullptr) << edited.LogText();
    EXPECT_TRUE(edited.Log().empty()) << edited.LogText();
    {
        SCOPED_TRACE("VIDEO_TS.IFO");
        ExpectSameVideoManager(VideoManagerFrom(*editedVmg), expectedVmg);
        ExpectVideoManagerLayout(*editedVmg, vmg.GetMAT().GetHeader(), std::filesystem::file_size(folder.File("VIDEO_TS.IFO")));
    }
    {
        SCOPED_TRACE("VTS_01_0.IFO");
        ExpectSameTitleSet(TitleSetFrom(*editedVts), expectedVts);
        ExpectTitleSetLayout(*editedVts, vts.GetMAT().GetHeader(), std::filesystem::file_size(folder.File("VTS_01_0.IFO")));
    }
}

} // namespace

#else

TEST(DvdReadInterop, EditedDiscReadsAsTheOriginalWithTheEdit) { GTEST_SKIP() << ZERLIN_NO_DVDREAD; }

#endif
