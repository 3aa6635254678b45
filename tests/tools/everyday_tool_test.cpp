// ifotool region, puops, first-play and streams on copies of the fixture discs: what each prints,
// the bytes each changes, and bad input that must leave every file as it was.
#ifdef IFOTOOL_PATH

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "disc/disc_test_support.h"
#include "disc/prohibited_disc.h"
#include "support/bytes.h"
#include "support/tool_run.h"
#include "zerlin/zerlin.h"

namespace {

using namespace ZERLIN;
namespace fs = std::filesystem;

class EverydayTool : public DiscTest {
protected:
    // Runs ifotool in the test's folder, so that disc folders are named as given.
    ToolRun Tool(const std::string& args) { return RunTool(m_Dir, args, m_Dir); }
    std::map<std::string, Bytes> Files(const std::string& disc) { return FolderFiles(Path(disc) + "/VIDEO_TS"); }
};

TEST_F(EverydayTool, RegionChangesTheRegionByteOfTheVideoManagerAndItsBackup)
{
    CopyDisc("menus");
    const std::map<std::string, Bytes> original = Files("menus");
    EXPECT_EQ(Tool("region menus --show").out, "regions: 1 2 3 4 5 6 7 8 (region mask 0x00)\n");

    const ToolRun allow = Tool("region menus --allow 1,2,4");
    ASSERT_EQ(allow.status, 0) << allow.err;
    EXPECT_EQ(allow.out,
              "VIDEO_TS.IFO: VMGI_MAT.region_mask: regions 1-8 allowed (0x00) -> regions 1, 2, 4 allowed (0xF4)\n"
              "VIDEO_TS.IFO: written anew, 1 byte changes\n"
              "VIDEO_TS.BUP: written anew as a copy of VIDEO_TS.IFO\n");
    const std::map<std::string, Bytes> allowed = Files("menus");
    for (const auto& file : original) {
        SCOPED_TRACE(file.first);
        const bool manager = file.first == "VIDEO_TS.IFO" || file.first == "VIDEO_TS.BUP";
        EXPECT_EQ(ChangedOffsets(file.second, allowed.at(file.first)),
                  manager ? std::vector<std::size_t>{0x23} : std::vector<std::size_t>{});
    }
    EXPECT_EQ(allowed.at("VIDEO_TS.IFO")[0x23], 0xF4);
    EXPECT_EQ(Tool("region menus --show").out, "regions: 1 2 4 (region mask 0xF4)\n");

    ASSERT_EQ(Tool("region menus --free").status, 0);
    EXPECT_TRUE(Files("menus") == original);
}

TEST_F(EverydayTool, ADryRunListsEachFieldThatWouldChangeAndWritesNothing)
{
    struct Case {
        const char* args;
        const char* out;
    };
    const std::vector<Case> cases = {
        {"region twosets --allow 2 --dry-run",
         "VIDEO_TS.IFO: VMGI_MAT.region_mask: regions 1-8 allowed (0x00) -> region 2 allowed (0xFD)\n"
         "VIDEO_TS.IFO: written anew, 1 byte changes\n"
         "VIDEO_TS.BUP: written anew as a copy of VIDEO_TS.IFO\n"
         "dry run: nothing written\n"},
        {"region twosets --free --dry-run", "twosets: nothing to change\n"},
        {"first-play twosets --title 2 --dry-run",
         "first play: 0 commands that set registers kept; 1 other command replaced by JumpTT 2\n"
         "VIDEO_TS.IFO: VMGI_MAT.first_play_pgc.pre_commands[0]: 30 02 00 00 00 01 00 00  JumpTT 1 -> "
         "30 02 00 00 00 02 00 00  JumpTT 2\n"
         "VIDEO_TS.IFO: written anew, 1 byte changes\n"
         "VIDEO_TS.BUP: written anew as a copy of VIDEO_TS.IFO\n"
         "dry run: nothing written\n"},
        // The new command moves what follows it in the chain and the table: offsets and end
        // addresses change with it.
        {"streams twosets --title 2 --audio 0 --dry-run",
         "VTS_02_0.IFO: VTS_PGCIT.pgcs[0].pre_commands[0]: (none) -> 51 00 00 80 80 00 00 00  SetSTN audio 0, "
         "subpicture 0 off\n"
         "VTS_02_0.IFO: written anew, 37 bytes change\n"
         "VTS_02_0.BUP: written anew as a copy of VTS_02_0.IFO\n"
         "dry run: nothing written\n"},
    };
    CopyDisc("twosets");
    const std::map<std::string, Bytes> original = Files("twosets");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const ToolRun run = Tool(c.args);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, c.out);
        EXPECT_TRUE(Files("twosets") == original);
    }
}

// The register set-up of the first-play chain stays; the dry run says what stays and what goes.
TEST_F(EverydayTool, FirstPlayKeepsTheRegisterSetUpAndSaysSo)
{
    CopyDisc("twosets");
    {
        CDiscInfo disc;
        ASSERT_TRUE(disc.LoadFromFolder(Path("twosets").c_str()));
        CPGCCmdTable& commands = disc.GetVMG().GetMAT().GetFirstPlayPGC().GetCmdTable();
        const tag_NV_CMD jump = commands.GetNode(PGC_CMD_PRE, 0)->GetCommand();
        commands.ClearPreCmds();
        for (const char* text : {"GPRM0 = 5", "GPRM1 = 3; LinkPGCN 1", "SetSTN audio 0"}) {
            tag_NV_CMD word{};
            ASSERT_TRUE(Assemble(text, word, nullptr)) << text;
            *commands.AddNode(PGC_CMD_PRE) = CDVDCommand(word);
        }
        *commands.AddNode(PGC_CMD_PRE) = CDVDCommand(jump);
        disc.AutoComplete();
        ASSERT_TRUE(disc.SaveToFolder(Path("twosets").c_str()));
    }
    const std::map<std::string, Bytes> before = Files("twosets");
    const ToolRun dry = Tool("first-play twosets --title 2 --dry-run");
    ASSERT_EQ(dry.status, 0) << dry.err;
    EXPECT_EQ(dry.out.rfind("first play: 3 commands that set registers kept (1 of them without the link it held); 1 other "
                            "command replaced by JumpTT 2\n",
                            0),
              0u)
        << dry.out;
    EXPECT_TRUE(Files("twosets") == before);
    ASSERT_EQ(Tool("first-play twosets --title 2").status, 0);
    EXPECT_EQ(Tool("first-play twosets --show").out,
              "first play pre-command 1: GPRM0 = 5\n"
              "first play pre-command 2: GPRM1 = 3\n"
              "first play pre-command 3: SetSTN audio 0\n"
              "first play pre-command 4: JumpTT 2\n");
}

TEST_F(EverydayTool, FirstPlayAndStreamsShowAndWriteTheirCommands)
{
    CopyDisc("menus");
    EXPECT_EQ(Tool("first-play menus --show").out, "first play pre-command 1: JumpSS VMGM PGC 1\n");
    ASSERT_EQ(Tool("first-play menus --root-menu 1").status, 0);
    EXPECT_EQ(Tool("first-play menus --show").out, "first play pre-command 1: JumpSS VTSM vts 1 title 1 menu root\n");
    ASSERT_EQ(Tool("first-play menus --title 2").status, 0);
    EXPECT_EQ(Tool("first-play menus --show").out, "first play pre-command 1: JumpTT 2\n");

    ASSERT_EQ(Tool("streams menus --title 2 --audio 0 --no-subpicture").status, 0);
    CDiscInfo disc;
    ASSERT_TRUE(disc.LoadFromFolder(Path("menus").c_str()));
    const CPGCInfo& chain = *disc.GetVTS(1)->GetPGCTable().GetPGC(1);
    ASSERT_GE(chain.GetCmdTable().GetPreCmdCount(), 1);
    EXPECT_EQ(Disassemble(chain.GetCmdTable().GetNode(PGC_CMD_PRE, 0)->GetCommand()), "SetSTN audio 0, subpicture 0 off");
    std::vector<std::string> findings;
    EXPECT_TRUE(disc.Check(findings)) << (findings.empty() ? "" : findings[0]);
}

TEST_F(EverydayTool, PuopsRemovesEveryOperationFromTheFilesAndTheNavigationPacks)
{
    CopyDisc("menus");
    const std::map<std::string, Bytes> original = Files("menus");
    ProhibitEverything(Path("menus"));
    const ToolRun shown = Tool("puops menus --show");
    ASSERT_EQ(shown.status, 0);
    EXPECT_NE(shown.out.find("VTS_01_0.IFO title PGC 1: title_or_time_play, chapter_search_or_play, title_play,"),
              std::string::npos);
    EXPECT_NE(shown.out.find("VIDEO_TS.IFO title 2: title_or_time_play, chapter_search_or_play\n"), std::string::npos);
    EXPECT_NE(shown.out.find("\nnavigation packs: 8 read, 8 prohibit operations\n"), std::string::npos) << shown.out;

    // Without --nav-packs the packs keep their operations, and the tool says how many.
    const ToolRun files = Tool("puops menus --remove --dry-run");
    ASSERT_EQ(files.status, 0) << files.err;
    EXPECT_NE(files.out.find("\nnavigation packs: 8 read, 8 still prohibit them (--nav-packs clears them)\n"), std::string::npos)
        << files.out;
    const ToolRun only = Tool("puops menus --remove --only stop --dry-run");
    EXPECT_NE(only.out.find("\nnavigation packs: 8 read, 8 still prohibit them (--nav-packs clears them)\n"), std::string::npos)
        << only.out;

    const ToolRun removed = Tool("puops menus --remove --nav-packs");
    ASSERT_EQ(removed.status, 0) << removed.err;
    EXPECT_NE(removed.out.find("navigation packs: "), std::string::npos);
    EXPECT_TRUE(Files("menus") == original);
    std::istringstream lines(Tool("puops menus --show").out);
    std::vector<std::string> shownAfter;
    for (std::string line; std::getline(lines, line);)
        shownAfter.push_back(line);
    ASSERT_EQ(shownAfter.size(), 9u);
    for (std::size_t i = 0; i + 1 < shownAfter.size(); ++i)
        EXPECT_EQ(shownAfter[i].substr(shownAfter[i].size() - 6), ": none") << shownAfter[i];
    EXPECT_EQ(shownAfter.back(), "navigation packs: 8 read, 0 prohibit operations");
}

TEST_F(EverydayTool, ADryRunOfTheRemovalCountsThePacksAndWritesNothing)
{
    CopyDisc("twosets");
    ProhibitEverything(Path("twosets"));
    const std::map<std::string, Bytes> before = Files("twosets");
    CDiscInfo disc;
    ASSERT_TRUE(disc.LoadFromFolder(Path("twosets").c_str()));
    const int packs = disc.GetVTS(1)->GetVOBUAddrMap().GetCount() + disc.GetVTS(2)->GetVOBUAddrMap().GetCount();

    const ToolRun run = Tool("puops twosets --remove --nav-packs --dry-run");
    EXPECT_EQ(run.status, 0) << run.err;
    const std::string counts =
        "navigation packs: " + std::to_string(packs) + " read, " + std::to_string(packs) + " would change\n";
    ASSERT_GE(run.out.size(), counts.size());
    EXPECT_EQ(run.out.substr(run.out.size() - counts.size()), counts);
    EXPECT_NE(run.out.find("VTS_02_0.IFO: VTS_PGCIT.pgcs[0].prohibited_operations: video_pres_mode_change, "), std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find(", title_or_time_play (0x01FFFFFF) -> none (0x00000000)\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("VIDEO_TS.IFO: TT_SRPT.titles[1].playback_type: jump_link_call_in_cell_commands, "
                           "jump_link_call_in_pre_post_commands, jump_link_call_in_button_commands, "
                           "jump_link_call_in_title_domain, chapter_search_or_play_prohibited, "
                           "title_or_time_play_prohibited (0x3F) -> jump_link_call_in_cell_commands, "
                           "jump_link_call_in_pre_post_commands, jump_link_call_in_button_commands, "
                           "jump_link_call_in_title_domain (0x3C)\n"),
              std::string::npos)
        << run.out;
    EXPECT_TRUE(Files("twosets") == before);
}

TEST_F(EverydayTool, PuopsOnlyClearsTheOperationsItNames)
{
    CopyDisc("twosets");
    ProhibitEverything(Path("twosets"));
    const ToolRun run = Tool("puops twosets --remove --only forward_scan,stop");
    ASSERT_EQ(run.status, 0) << run.err;
    CDiscInfo disc;
    ASSERT_TRUE(disc.LoadFromFolder(Path("twosets").c_str()));
    EXPECT_EQ(GetUserOperations(disc.GetVTS(2)->GetPGCTable().GetPGC(0)->GetHeader().PGC_UOP_CTL),
              UOP_ALL & ~(UOP_FORWARD_SCAN | UOP_STOP));
    // Without --nav-packs the VOB files are not touched.
    const Bytes vob = ReadFileBytes(Path("twosets") + "/VIDEO_TS/VTS_02_1.VOB");
    EXPECT_EQ(vob[NAV_UOP_OFFSET], 0x01);
}

// The hand-damaged fixture: one VOBU of title set 1 starts with a sector whose system header is
// broken. The tool reports it, leaves it, clears every other pack and exits 1.
TEST_F(EverydayTool, ADamagedNavigationPackIsReportedAndLeftAlone)
{
    CopyDisc("twosets");
    ProhibitEverything(Path("twosets"));
    CDiscInfo disc;
    ASSERT_TRUE(disc.LoadFromFolder(Path("twosets").c_str()));
    const CVOBUAddrMap& map = disc.GetVTS(1)->GetVOBUAddrMap();
    ASSERT_GE(map.GetCount(), 2);
    const std::uint32_t damaged = *map.GetNode(1);
    const std::string vob = Path("twosets") + "/VIDEO_TS/VTS_01_1.VOB";
    Bytes bytes = ReadFileBytes(vob);
    bytes[damaged * 2048 + 17] = 0xBE;
    WriteFileBytes(vob, bytes);

    const ToolRun run = Tool("puops twosets --remove --nav-packs");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.out.find("VTS_01_1.VOB sector " + std::to_string(damaged) +
                           " (VOBU 2 of VTS_01 titles): not a navigation pack, no system header; left as it is\n"),
              std::string::npos)
        << run.out;
    const Bytes after = ReadFileBytes(vob);
    EXPECT_TRUE(ChangedOffsets(bytes, after).size() == std::size_t(4 * (map.GetCount() - 1)));
    for (int i = 0; i < map.GetCount(); ++i) {
        const std::size_t at = *map.GetNode(i) * 2048 + NAV_UOP_OFFSET;
        EXPECT_EQ(after[at + 1], i == 1 ? 0xFF : 0x00) << "VOBU " << i;
    }
}

TEST_F(EverydayTool, BadInputFailsWithAMessageAndWritesNothing)
{
    struct Case {
        const char* args;
        int status;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"first-play menus --title 3", 1, "ifotool: menus: SetFirstPlay: the disc has no title 3 (2 titles)\n"},
        {"first-play twosets --root-menu 1", 1, "ifotool: twosets: SetFirstPlay: title set 1 has no root menu\n"},
        {"first-play twosets --title-menu", 1, "ifotool: twosets: SetFirstPlay: the disc has no title menu\n"},
        {"streams menus --title 3 --audio 0", 1, "ifotool: menus: SetDefaultStreams: the disc has no title 3 (2 titles)\n"},
        {"streams menus --title 1 --audio 1", 1,
         "ifotool: menus: SetDefaultStreams: title 1 has no audio stream 1 (1 audio stream)\n"},
        {"streams menus --title 1 --audio 0 --subpicture 0", 1,
         "ifotool: menus: SetDefaultStreams: title 1 has no sub-picture stream 0 (0 sub-picture streams)\n"},
        {"region nowhere --free", 1, nullptr},
        {"region menus --allow 9", 2, "ifotool: --allow takes regions 1 to 8, as in --allow 1,2,4\n"},
        {"region menus --free --allow 1", 2, "ifotool: give one of --free, --allow and --show\n"},
        {"puops menus --remove --only fast_forward", 2, "ifotool: unknown user operation fast_forward\n"},
        {"puops menus --show --nav-packs", 2, "ifotool: give --show, or --remove with its options\n"},
        {"streams menus --title 1", 2, "ifotool: give --title and --audio, --subpicture or --no-subpicture\n"},
        {"streams menus --audio 0", 2, "ifotool: give --title and --audio, --subpicture or --no-subpicture\n"},
        {"first-play menus menus --title 1", 2, "ifotool: first-play takes one disc folder or image\n"},
        {"first-play menus --root-menu", 2, "ifotool: --root-menu takes a value\n"},
        {"region menus --free --everywhere", 2, "ifotool: unknown option --everywhere\n"},
    };
    CopyDisc("menus");
    CopyDisc("twosets");
    const std::map<std::string, Bytes> menus = Files("menus"), twosets = Files("twosets");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const ToolRun run = Tool(c.args);
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.out, "");
        if (c.message != nullptr) {
            EXPECT_EQ(run.err.substr(0, std::string(c.message).size()), c.message);
        } else {
            EXPECT_NE(run.err.find("ifotool: nowhere: "), std::string::npos) << run.err;
        }
        EXPECT_TRUE(Files("menus") == menus);
        EXPECT_TRUE(Files("twosets") == twosets);
    }
}

TEST_F(EverydayTool, AVobShorterThanItsMapFailsBeforeAnyFileIsWritten)
{
    CopyDisc("twosets");
    ProhibitEverything(Path("twosets"));
    CDiscInfo disc;
    ASSERT_TRUE(disc.LoadFromFolder(Path("twosets").c_str()));
    const CVOBUAddrMap& map = disc.GetVTS(2)->GetVOBUAddrMap();
    const std::uint32_t last = *map.GetNode(map.GetCount() - 1);
    const std::string vob = Path("twosets") + "/VIDEO_TS/VTS_02_1.VOB";
    const Bytes whole = ReadFileBytes(vob);
    WriteFileBytes(vob, Bytes(whole.begin(), whole.begin() + last * 2048));
    const std::map<std::string, Bytes> before = Files("twosets");

    const ToolRun run = Tool("puops twosets --remove --nav-packs");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "ifotool: twosets: VTS_02_1.VOB: the VOBU address map of VTS_02 titles names sector " +
                           std::to_string(last) + ", but its VOB files hold " + std::to_string(last) + " sectors\n");
    EXPECT_TRUE(Files("twosets") == before);
}

} // namespace

#endif
