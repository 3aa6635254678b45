// Edits of whole discs, completed by CDiscInfo and saved: the saved disc loads back to the same
// bytes, its files agree with each other, libdvdread reads it without a complaint and libdvdnav
// plays it into title 1. The unedited fixtures pass the same players, so a failure is the edit's.
#include <gtest/gtest.h>

#include "interop/dvdread_reader.h"

#ifdef ZERLIN_HAVE_DVDREAD

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "disc/disc_test_support.h"
#include "interop/dvdnav_player.h"
#include "support/debug_capture.h"
#include "zerlin/zerlin.h"

namespace {

using namespace ZERLIN;
namespace fs = std::filesystem;

// Opens every information file of the disc at root with libdvdread; its log must stay empty.
void ExpectDvdReadQuiet(const std::string& root, int sets)
{
    DvdRead reader(root);
    ASSERT_TRUE(reader.IsOpen());
    for (int n = 0; n <= sets; ++n) {
        SCOPED_TRACE(n);
        EXPECT_NE(reader.Open(n), nullptr);
    }
    EXPECT_TRUE(reader.Log().empty()) << reader.LogText();
}

#ifdef ZERLIN_HAVE_DVDNAV
// Plays the disc from its first-play chain until it has played blocks of title 1, for at most
// a bounded number of events; fails on any DVDNAV_STATUS_ERR.
void ExpectDvdNavPlaysTitleOne(const std::string& root)
{
    const DvdNavPlayback played = PlayWithDvdNav(root, 20000, 100);
    EXPECT_EQ(played.failure, "");
    EXPECT_GT(played.titleOneBlocks, 0) << "title 1 never played";
}
#endif

void ExpectPlayable(const std::string& root, int sets)
{
    ExpectDvdReadQuiet(root, sets);
#ifdef ZERLIN_HAVE_DVDNAV
    ExpectDvdNavPlaysTitleOne(root);
#else
    GTEST_SKIP() << "libdvdnav not found: install libdvdnav-dev (pkg-config dvdnav) to play the discs";
#endif
}

// The command word of JumpTT title.
tag_NV_CMD JumpTT(unsigned char title) { return tag_NV_CMD{{0x30, 0x02, 0x00, 0x00, 0x00, title, 0x00, 0x00}}; }

// Title 1 of the "menus" disc plays programs 1, 2 and 3 of chain 1 as chapters 1, 2 and 3;
// program 2 goes, so its cell plays on in chapter 1, and chapter 3 begins at program 2.
void MergeSecondChapter(CVTSInfo& vts)
{
    CTitleUnit& title = *vts.GetTitleSRPTable().GetNode(0);
    ASSERT_TRUE(vts.GetPGCTable().GetPGC(0)->GetProgramMap().DeleteNode(1));
    ASSERT_TRUE(title.DeleteNode(1));
    title.GetNode(1)->PGN = 2;
}

// Copies of the first menu language unit, under new language codes, until the completed video
// manager file is one sector longer.
void GrowBySector(CVMGInfo& vmg)
{
    vmg.AutoComplete();
    const std::uint32_t before = vmg.GetDataSize();
    CMenuPGCIUnitTable& menus = vmg.GetMenuPGCIUnitTable();
    const tag_MENU_LU_INFO english = *menus.GetNode(0);
    for (char second = 'a'; vmg.GetDataSize() == before && second <= 'z'; ++second) {
        tag_MENU_LU_INFO* unit = menus.AddNode();
        *unit = english;
        unit->LANG_CD = static_cast<std::uint16_t>(('x' << 8) | second);
        vmg.AutoComplete();
    }
    ASSERT_EQ(vmg.GetDataSize(), before + 2048);
}

class DiscEditTest : public DiscTest {};

TEST_F(DiscEditTest, TheFixturesPlayAsDvdauthorWroteThem)
{
    for (const auto& [disc, sets] : std::vector<std::pair<std::string, int>>{{"menus", 1}, {"twosets", 2}}) {
        SCOPED_TRACE(disc);
        ExpectPlayable(DiscFixture(disc), sets);
    }
}

TEST_F(DiscEditTest, EditedDiscsAreCompletedIntoDiscsThatPlay)
{
    struct Case {
        const char* name;
        const char* fixture;
        std::function<void(CDiscInfo&, const std::string& folder)> edit;
        std::function<void(const CDiscInfo&)> expect; // on the disc as it loads back
    };
    const std::vector<Case> cases = {
        {"merge chapter 2 of title 1 into chapter 1", "menus",
         [](CDiscInfo& disc, const std::string&) { MergeSecondChapter(*disc.GetVTS(1)); },
         [](const CDiscInfo& disc) {
             EXPECT_EQ(disc.GetVMG().GetTitleSRPTable().GetNode(0)->PTT_Ns, 2);
             EXPECT_EQ(disc.GetVTS(1)->GetPGCTable().GetPGC(0)->GetHeader().PG_Ns & 0x7F, 2);
         }},
        {"add a third title to the title set, playing chain 2", "menus",
         [](CDiscInfo& disc, const std::string&) {
             CTitleUnit* unit = disc.GetVTS(1)->GetTitleSRPTable().AddNode();
             tag_PTT_SRP* chapter = unit->AddNode();
             chapter->PGCN = 2;
             chapter->PGN = 1;
             CVMGTitleSRPTable& titles = disc.GetVMG().GetTitleSRPTable();
             tag_TT_SRP* title = titles.AddNode();
             *title = *titles.GetNode(1);
             title->VTS_TTN = 3;
             title->PTT_Ns = 0;
             title->VTS_SA = 0;
         },
         [](const CDiscInfo& disc) {
             const tag_TT_SRP& title = *disc.GetVMG().GetTitleSRPTable().GetNode(2);
             EXPECT_EQ(title.PTT_Ns, 1);
             EXPECT_EQ(title.VTS_SA, disc.GetVMG().GetTitleSRPTable().GetNode(0)->VTS_SA);
         }},
        {"grow VIDEO_TS.IFO by a sector with menu languages", "menus",
         [](CDiscInfo& disc, const std::string&) { GrowBySector(disc.GetVMG()); },
         [](const CDiscInfo& disc) {
             const tag_VMGI_MAT_HEADER& vmgi = disc.GetVMG().GetMAT().GetHeader();
             EXPECT_EQ(vmgi.VMGM_VOBS_SA, vmgi.VMGI_EA + 1);
         }},
        {"remove the title set's menus and their VOB file", "menus",
         [](CDiscInfo& disc, const std::string& folder) {
             CVTSInfo& vts = *disc.GetVTS(1);
             vts.GetMenuPGCIUnitTable().Clear();
             vts.GetMenuCellAddrTable().Clear();
             vts.GetMenuVOBUAddrMap().Clear();
             vts.GetMAT().NoMenuVobs();
             fs::remove(folder + "/VTS_01_0.VOB");
             ASSERT_TRUE(disc.SetVOBFile(1, 0, CDiscInfo::VOB_ABSENT, 0));
             // The video manager's menu went to the title set menu; it starts title 1 instead.
             CPGCInfo& menu = *disc.GetVMG().GetMenuPGCIUnitTable().GetNode(0)->languageUnit.GetPGC(0);
             *menu.GetCmdTable().GetNode(PGC_CMD_POST, 0) = CDVDCommand(JumpTT(1));
         },
         [](const CDiscInfo& disc) {
             const tag_VTSI_MAT_HEADER& vtsi = disc.GetVTS(1)->GetMAT().GetHeader();
             EXPECT_EQ(vtsi.VTSM_VOBS_SA, 0u);
             EXPECT_EQ(vtsi.VTSTT_VOBS_SA, vtsi.VTSI_EA + 1);
         }},
        {"first play sets registers, then starts title 1", "menus",
         [](CDiscInfo& disc, const std::string&) {
             CPGCCmdTable& commands = disc.GetVMG().GetMAT().GetFirstPlayPGC().GetCmdTable();
             const tag_NV_CMD menu = commands.GetNode(PGC_CMD_PRE, 0)->GetCommand();
             commands.ClearPreCmds();
             *commands.AddNode(PGC_CMD_PRE) = CDVDCommand(tag_NV_CMD{{0x71, 0x00, 0x00, 0x00, 0x00, 0x05, 0x00, 0x00}});
             *commands.AddNode(PGC_CMD_PRE) = CDVDCommand(tag_NV_CMD{{0x71, 0x00, 0x00, 0x01, 0x00, 0x03, 0x00, 0x00}});
             *commands.AddNode(PGC_CMD_PRE) = CDVDCommand(menu);
             ASSERT_TRUE(disc.SetFirstPlay(CDiscInfo::FIRST_PLAY_TITLE, 1));
         },
         [](const CDiscInfo& disc) {
             const CPGCCmdTable& commands = disc.GetVMG().GetMAT().GetFirstPlayPGC().GetCmdTable();
             ASSERT_EQ(commands.GetPreCmdCount(), 3);
             EXPECT_EQ(Disassemble(commands.GetNode(PGC_CMD_PRE, 0)->GetCommand()), "GPRM0 = 5");
             EXPECT_EQ(Disassemble(commands.GetNode(PGC_CMD_PRE, 1)->GetCommand()), "GPRM1 = 3");
             EXPECT_EQ(Disassemble(commands.GetNode(PGC_CMD_PRE, 2)->GetCommand()), "JumpTT 1");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string root = CopyDisc(c.fixture);
        CDiscInfo disc;
        ASSERT_TRUE(disc.LoadFromFolder(root.c_str()));
        c.edit(disc, root + "/VIDEO_TS");
        disc.AutoComplete();
        ASSERT_TRUE(disc.SaveToFolder(root.c_str()));

        CDiscInfo loaded;
        ASSERT_TRUE(loaded.LoadFromFolder(root.c_str()));
        std::vector<std::string> findings;
        EXPECT_TRUE(loaded.Check(findings)) << Joined(findings);
        c.expect(loaded);
        // Completing the disc as it loads back changes no byte of it.
        const std::map<std::string, Bytes> saved = FolderFiles(root + "/VIDEO_TS");
        loaded.AutoComplete();
        const std::string again = Path(std::string("again-") + c.fixture);
        fs::create_directories(again);
        ASSERT_TRUE(loaded.SaveToFolder(again.c_str()));
        for (const auto& [name, bytes] : FolderFiles(again + "/VIDEO_TS")) {
            SCOPED_TRACE(name);
            EXPECT_TRUE(saved.at(name) == bytes);
        }
        ExpectPlayable(root, disc.GetVTSCount());
        fs::remove_all(root);
        fs::remove_all(again);
    }
}

// The fault the disc completion exists for: a video manager completed on its own grows by a
// sector under its menu video, which libdvdread then reports; completing the disc moves it.
TEST_F(DiscEditTest, AVideoManagerGrownAloneIsReportedUntilTheDiscIsCompleted)
{
    const std::string root = CopyDisc("menus");
    CDiscInfo disc;
    ASSERT_TRUE(disc.LoadFromFolder(root.c_str()));
    ASSERT_NO_FATAL_FAILURE(GrowBySector(disc.GetVMG()));
    ASSERT_TRUE(disc.SaveToFolder(root.c_str()));
    {
        DvdRead reader(root);
        EXPECT_NE(reader.Open(0), nullptr);
        ASSERT_EQ(reader.Log().size(), 1u) << reader.LogText();
        EXPECT_NE(reader.Log()[0].find("vmgm_vobs"), std::string::npos) << reader.LogText();
    }
    std::vector<std::string> findings;
    EXPECT_FALSE(disc.Check(findings));
    EXPECT_EQ(findings, std::vector<std::string>{
                            "VIDEO_TS.IFO: the menu video starts inside the information file (VMGM_VOBS_SA 6, VMGI_EA 6)"});

    disc.AutoComplete();
    ASSERT_TRUE(disc.SaveToFolder(root.c_str()));
    ExpectPlayable(root, 1);
}

// The stale fixture: each stale field is named, and completing the disc changes exactly those
// bytes of VIDEO_TS.IFO and writes every backup anew.
TEST_F(DiscEditTest, CompletingTheStaleDiscRewritesExactlyItsStaleFields)
{
    const std::string root = CopyDisc("stale");
    const std::map<std::string, Bytes> before = FolderFiles(root + "/VIDEO_TS");
    CDiscInfo disc;
    ASSERT_TRUE(disc.LoadFromFolder(root.c_str()));
    std::vector<std::string> findings;
    EXPECT_FALSE(disc.Check(findings));
    const std::vector<std::string> expected = {
        "VTS_01_0.IFO: differs from VTS_01_0.BUP",
        "VTS_02_0.IFO: differs from VTS_02_0.BUP",
        "VIDEO_TS.IFO: VTS_ATRT entry 2 differs from VTS_02_0.IFO in the attributes from VTSI_MAT byte 0x206 on",
        "VIDEO_TS.IFO: title 1: PTT_Ns is 2, but title 1 of VTS_01_0.IFO has 1 chapter",
    };
    EXPECT_EQ(findings, expected) << Joined(findings);

    disc.AutoComplete();
    ASSERT_TRUE(disc.SaveToFolder(root.c_str()));
    const std::map<std::string, Bytes> after = FolderFiles(root + "/VIDEO_TS");
    ASSERT_EQ(after.size(), before.size());

    // The bytes of the two stale fields, found the way a player finds them.
    const Bytes& vmg = before.at("VIDEO_TS.IFO");
    auto be32 = [&](std::size_t at) {
        return std::size_t(vmg[at]) << 24 | std::size_t(vmg[at + 1]) << 16 | std::size_t(vmg[at + 2]) << 8 | vmg[at + 3];
    };
    const std::size_t chapters = be32(0xC4) * 2048 + 8 + 2 + 1; // TT_SRPT title 1, PTT_Ns low byte
    const std::size_t atrt = be32(0xD0) * 2048;
    const std::size_t language = atrt + be32(atrt + 8 + 4) + 8 + 0x106; // VTS_ATRT entry 2, audio 1 language
    std::vector<std::size_t> changed;
    const Bytes& written = after.at("VIDEO_TS.IFO");
    ASSERT_EQ(written.size(), vmg.size());
    for (std::size_t i = 0; i < vmg.size(); ++i)
        if (written[i] != vmg[i])
            changed.push_back(i);
    EXPECT_EQ(changed, (std::vector<std::size_t>{chapters, language, language + 1}));
    EXPECT_EQ(written[chapters], 1);
    EXPECT_EQ(written[language], 'i');
    EXPECT_EQ(written[language + 1], 't');
    for (const char* name : {"VTS_01_0.IFO", "VTS_02_0.IFO", "VTS_01_1.VOB", "VTS_02_1.VOB"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(after.at(name) == before.at(name));
    }
    for (const char* base : {"VIDEO_TS", "VTS_01_0", "VTS_02_0"}) {
        SCOPED_TRACE(base);
        EXPECT_TRUE(after.at(std::string(base) + ".BUP") == after.at(std::string(base) + ".IFO"));
    }
    CDiscInfo synced;
    ASSERT_TRUE(synced.LoadFromFolder(root.c_str()));
    findings.clear();
    EXPECT_TRUE(synced.Check(findings)) << Joined(findings);
    ExpectPlayable(root, 2);
}

// Title set IFOs swapped, their BUPs right: the disc loads the BUPs, and saved it is the
// fixture again, which libdvdread reads and libdvdnav plays; the backups are kept byte for byte.
// On uneven, whose sets differ in size, libdvdnav fails on the swapped disc.
TEST_F(DiscEditTest, ADiscWithSwappedIFOsIsSavedFromTheBackupsThatAgreeAndPlays)
{
    for (const char* fixture : {"twosets", "uneven"}) {
        SCOPED_TRACE(fixture);
        const std::string root = CopyDisc(fixture);
        const std::string folder = root + "/VIDEO_TS/";
        fs::rename(folder + "VTS_01_0.IFO", folder + "swap");
        fs::rename(folder + "VTS_02_0.IFO", folder + "VTS_01_0.IFO");
        fs::rename(folder + "swap", folder + "VTS_02_0.IFO");
        const std::map<std::string, Bytes> before = FolderFiles(folder);
#ifdef ZERLIN_HAVE_DVDNAV
        if (std::string(fixture) == "uneven") {
            EXPECT_NE(PlayWithDvdNav(root, 20000, 100).failure, "") << "the swapped disc is no fault to libdvdnav";
        }
#endif

        CDiscInfo disc;
        {
            DebugCapture quiet;
            ASSERT_TRUE(disc.LoadFromFolder(root.c_str()));
        }
        EXPECT_EQ(disc.GetBackupState(1), CDiscInfo::BACKUP_CHOSEN);
        EXPECT_EQ(disc.GetBackupState(2), CDiscInfo::BACKUP_CHOSEN);
        disc.AutoComplete();
        std::vector<std::string> remaining;
        EXPECT_TRUE(disc.CheckUnrepaired(remaining)) << Joined(remaining);
        ASSERT_TRUE(disc.SaveToFolder(root.c_str()));

        const std::map<std::string, Bytes> after = FolderFiles(folder);
        EXPECT_TRUE(after == FolderFiles(DiscFixture(fixture) + "/VIDEO_TS"));
        for (const char* backup : {"VIDEO_TS.BUP", "VTS_01_0.BUP", "VTS_02_0.BUP"}) {
            SCOPED_TRACE(backup);
            EXPECT_TRUE(after.at(backup) == before.at(backup));
        }
        ExpectPlayable(root, 2);
        fs::remove_all(root);
    }
}

// lsdvd, when installed, counts the chapters of a title by its programs; after the merge and a
// completed save it shows title 1 with 2 chapters and title 2 unchanged.
TEST_F(DiscEditTest, LsdvdShowsTheEditedChapterCounts)
{
    if (std::system("command -v lsdvd > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "lsdvd not found: install lsdvd to compare chapter counts with it";
    const std::string root = CopyDisc("menus");
    CDiscInfo disc;
    ASSERT_TRUE(disc.LoadFromFolder(root.c_str()));
    MergeSecondChapter(*disc.GetVTS(1));
    disc.AutoComplete();
    ASSERT_TRUE(disc.SaveToFolder(root.c_str()));

    const std::string listing = Path("lsdvd.txt");
    ASSERT_EQ(std::system(("lsdvd -x '" + root + "' > '" + listing + "' 2> /dev/null").c_str()), 0);
    const Bytes bytes = ReadFileBytes(listing);
    const std::string text(bytes.begin(), bytes.end());
    EXPECT_NE(text.find("Title: 01, Length: 00:00:02.000 Chapters: 02"), std::string::npos) << text;
    EXPECT_NE(text.find("Title: 02, Length: 00:00:02.000 Chapters: 02"), std::string::npos) << text;
    // Chapter 1 of title 1 now plays its first two cells.
    EXPECT_NE(text.find("Chapter: 01, Length: 00:00:01.200, Start Cell: 01"), std::string::npos) << text;
}

} // namespace

#endif
