// ifotool trace and reach on the fixture discs: the chains, commands, register changes and cells a
// person follows, with button presses, as text and as JSON; what no path reaches; usage errors.
#ifdef IFOTOOL_PATH

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/tool_run.h"

namespace {

class TraceTool : public TempDirTest {
protected:
    ToolRun Tool(const std::string& args) { return RunTool(FixturePath("discs"), args, m_Dir); }
};

TEST_F(TraceTool, FollowsTheMenusWithThePressesGiven)
{
    const ToolRun run = Tool("trace buttons --press 2,2,3");
    EXPECT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> expected = {
        "chain first-play\n  pre 1: JumpSS VMGM PGC 1\n",
        "cell 1 of vmgm pgc 1, program 1 (1.0 s)\n  menu of 3 buttons:\n    1: JumpTT 1\n    2: JumpTT 2\n",
        "pressing button 2\n",
        "  button: JumpTT 2  SPRM6 0 -> 2  SPRM5 1 -> 2  SPRM4 1 -> 2\n",
        "cell 1 of title 2 chapter 1 (vts 1) pgc 2, program 1 (2.0 s)\n",
        "  button: GPRM3 = 7  GPRM3 0 -> 7\n  post 1: CallSS VMGM menu title (resume cell 1)\n",
        "chain vtsm vts 1 pgc 1\n",
        "no button left to press: the trace ends at this menu\n",
    };
    std::size_t at = 0;
    for (const std::string& part : expected) {
        SCOPED_TRACE(part);
        const std::size_t found = run.out.find(part, at);
        ASSERT_NE(found, std::string::npos) << run.out;
        at = found + part.size();
    }
}

TEST_F(TraceTool, JsonListsTheEventsInOrder)
{
    const ToolRun run = Tool("trace menus --json");
    ASSERT_EQ(run.status, 0) << run.err;
    const nlohmann::json events = nlohmann::json::parse(run.out);
    std::vector<std::string> cells;
    for (const auto& e : events) {
        if (e["event"] == "cell")
            cells.push_back(e["position"]["domain"].get<std::string>() + " " + std::to_string(e["position"]["pgc"].get<int>()) +
                            "/" + std::to_string(e["position"]["cell"].get<int>()));
    }
    // The VMGM menu, the root menu, the three cells of title 1, the three of title 2 (as
    // libdvdnav plays them too), then the VMGM menu again, and round until the step limit.
    ASSERT_GE(cells.size(), 9u) << run.out;
    EXPECT_EQ(std::vector<std::string>(cells.begin(), cells.begin() + 9),
              (std::vector<std::string>{"vmgm 1/1", "vtsm 1/1", "title 1/1", "title 1/2", "title 1/3", "title 2/1", "title 2/2",
                                        "title 2/3", "vmgm 1/1"}));
    EXPECT_EQ(events.back()["event"], "note");
    EXPECT_EQ(events.back()["text"], "step limit of 100000 reached");
    bool registerEvent = false;
    for (const auto& e : events)
        registerEvent = registerEvent || (e["event"] == "register" && e["register"] == "SPRM4");
    EXPECT_TRUE(registerEvent) << "the jump to title 2 changes SPRM4";
}

TEST_F(TraceTool, ReachNamesWhatNoPathReaches)
{
    struct Case {
        const char* disc;
        int status;
        std::vector<std::string> parts;
    };
    const std::vector<Case> cases = {
        {"twosets",
         1,
         {"titles reached: 1\n", "titles never reached:\n  title 2\n", "chains never reached:\n  title-set 2 pgc 1\n"}},
        // No button calls the chapter menu dvdauthor adds; the chapter menu key in a title does.
        {"buttons", 0, {"titles reached: 1 2\n"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.disc);
        const ToolRun run = Tool(std::string("reach ") + c.disc);
        EXPECT_EQ(run.status, c.status) << run.err;
        for (const std::string& part : c.parts)
            EXPECT_NE(run.out.find(part), std::string::npos) << part << "\n" << run.out;
    }
    const ToolRun json = Tool("reach buttons --json");
    const nlohmann::json report = nlohmann::json::parse(json.out);
    EXPECT_EQ(report["titles_not_reached"].size(), 0u);
    EXPECT_EQ(report["chains_not_reached"], nlohmann::json::array());
    EXPECT_TRUE(report["buttons_read"].get<bool>());
    EXPECT_FALSE(report["state_bound_hit"].get<bool>());
}

TEST_F(TraceTool, GraphDrawsChainsAndTheirEdges)
{
    const ToolRun run = Tool("graph buttons");
    ASSERT_EQ(run.status, 0) << run.err;
    for (const char* line : {"digraph navigation {\n", "  \"first-play\" -> \"vmgm pgc 1\" [label=\"JumpSS VMGM PGC 1\"];\n",
                             "  \"vmgm pgc 1\" -> \"title-set 1 pgc 2\" [label=\"button 2: JumpTT 2\"];\n",
                             "  \"title-set 1 pgc 1\" -> \"vmgm pgc 1\" [label=\"CallSS VMGM menu title (resume cell 1)\"];\n",
                             "  \"vtsm 1 pgc 2\";\n", "  \"title-set 1 pgc 1\";\n"}) {
        EXPECT_NE(run.out.find(line), std::string::npos) << line << run.out;
    }
    EXPECT_EQ(run.out.substr(run.out.size() - 2), "}\n");
    const ToolRun twosets = Tool("graph twosets");
    ASSERT_EQ(twosets.status, 0) << twosets.err;
    EXPECT_NE(
        twosets.out.find("  \"title-set 2 pgc 1\" [style=dashed, color=red, label=\"title-set 2 pgc 1\\n(never reached)\"];\n"),
        std::string::npos)
        << twosets.out;
}

// The keys of a remote that call a menu from a title are dotted edges of their own, after the
// commands' and buttons' edges; a disc without menus has none.
TEST_F(TraceTool, GraphDrawsTheMenuKeysOfTitles)
{
    const ToolRun run = Tool("graph buttons");
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string keys =
        "  \"title-set 1 pgc 1\" -> \"vmgm pgc 1\" [label=\"key: title menu\", style=dotted, color=gray40];\n"
        "  \"title-set 1 pgc 1\" -> \"vtsm 1 pgc 1\" [label=\"key: root menu\", style=dotted, color=gray40];\n"
        "  \"title-set 1 pgc 1\" -> \"vtsm 1 pgc 2\" [label=\"key: chapter menu\", style=dotted, color=gray40];\n"
        "  \"title-set 1 pgc 2\" -> \"vmgm pgc 1\" [label=\"key: title menu\", style=dotted, color=gray40];\n"
        "  \"title-set 1 pgc 2\" -> \"vtsm 1 pgc 1\" [label=\"key: root menu\", style=dotted, color=gray40];\n"
        "  \"title-set 1 pgc 2\" -> \"vtsm 1 pgc 2\" [label=\"key: chapter menu\", style=dotted, color=gray40];\n"
        "}\n";
    ASSERT_GE(run.out.size(), keys.size());
    EXPECT_EQ(run.out.substr(run.out.size() - keys.size()), keys) << run.out;
    const ToolRun twosets = Tool("graph twosets");
    ASSERT_EQ(twosets.status, 0) << twosets.err;
    EXPECT_EQ(twosets.out.find("key: "), std::string::npos) << twosets.out;
}

TEST_F(TraceTool, BadArgumentsAreUsageErrors)
{
    for (const char* args :
         {"trace", "trace buttons --press 0", "trace buttons --press 1,x", "trace buttons --steps -3",
          "trace buttons --menu-language french", "trace buttons --frobnicate", "trace buttons menus", "trace no-such-disc"}) {
        SCOPED_TRACE(args);
        const ToolRun run = Tool(args);
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.err.find(std::string("usage: ifotool ") + std::string(args).substr(0, 5)), std::string::npos) << run.err;
    }
}

} // namespace

#endif

#ifdef IFOTOOL_PATH
#include "disc/disc_test_support.h"
#include "zerlin/zerlin.h"

namespace {

class CheckReach : public DiscTest {
protected:
    ToolRun Tool(const std::string& args) { return RunTool(m_Dir, args, m_Dir); }
    // threesets with post command line of the title menu's chain replaced by text.
    void EditMenu(int line, const char* text)
    {
        const std::string root = Path("threesets");
        ZERLIN::CDiscInfo disc;
        ASSERT_TRUE(disc.LoadFromFolder(root.c_str()));
        ZERLIN::tag_NV_CMD word{};
        ASSERT_TRUE(ZERLIN::Assemble(text, word, nullptr));
        *disc.GetVMG().GetMenuPGCIUnitTable().GetNode(0)->languageUnit.GetPGC(0)->GetCmdTable().GetNode(
            ZERLIN::PGC_CMD_POST, line - 1) = ZERLIN::CDVDCommand(word);
        disc.AutoComplete();
        ASSERT_TRUE(disc.SaveToFolder(root.c_str()));
    }
};

// check adds what the reach finds: a title that the menu no longer reaches, a loop of commands
// that plays no cell; the disc as authored reaches all three titles.
TEST_F(CheckReach, ATitleTheMenusNoLongerReachAndACommandLoopAreFindings)
{
    struct Case {
        int line;
        const char* text;
        const char* finding; // "" for none
    };
    const Case cases[] = {
        {6, "JumpTT 2", ""},
        {6, "NOP", "threesets/VIDEO_TS/VIDEO_TS.IFO: title 2 is reached by no path from first play or the menus"},
        {10, "Goto 1", "the navigation runs a command loop that plays no cell"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::filesystem::remove_all(Path("threesets"));
        CopyDisc("threesets");
        EditMenu(c.line, c.text);
        const ToolRun check = Tool("check threesets");
        if (c.finding[0] == '\0') {
            EXPECT_EQ(check.status, 0) << check.out;
            EXPECT_EQ(check.out, "threesets: no findings\n");
        } else {
            EXPECT_EQ(check.status, 1);
            EXPECT_NE(check.out.find(c.finding), std::string::npos) << check.out;
        }
    }
}

// The menus disc with title 1's chain in a parental block of its own (identifier 1) and masks
// for the country US that allow it from level 5: trace follows the country and level it is given.
TEST_F(CheckReach, TraceTakesThePlayersCountryAndParentalLevel)
{
    CopyDisc("menus");
    {
        const std::string root = Path("menus");
        ZERLIN::CDiscInfo disc;
        ASSERT_TRUE(disc.LoadFromFolder(root.c_str()));
        disc.GetVTS(1)->GetPGCTable().GetSRP(0)->PTL_ID_FLD = 0x0001;
        disc.GetVMG().GetParentalMgrTable().SetVTSCount(1);
        ZERLIN::tag_PTL_MA_INFO* country = disc.GetVMG().GetParentalMgrTable().AddNode();
        country->CTY_CD = ('U' << 8) | 'S';
        for (int level = 0; level < ZERLIN::CParentalMgr::LEVEL_COUNT; ++level) {
            const unsigned char masks[4] = {0, 1, 0, static_cast<unsigned char>(level < 4 ? 0 : 1)};
            ASSERT_TRUE(
                country->PTL_MAI.GetLevel(static_cast<ZERLIN::CParentalMgr::tag_PARENTAL_LEVEL>(level)).Parse(masks, 4, 1));
        }
        disc.AutoComplete();
        ASSERT_TRUE(disc.SaveToFolder(root.c_str()));
    }
    struct Case {
        const char* options;
        int status;
        const char* part;
    };
    const Case cases[] = {
        {"", 0, "cell 1 of title 1 chapter 1 (vts 1) pgc 1"},
        {"--parental-level 5", 0, "cell 1 of title 1 chapter 1 (vts 1) pgc 1"},
        {"--parental-level 4", 1,
         "error in vtsm vts 1 pgc 1: JumpVTS_TT 1: no such title in title set 1 (not allowed at parental level 4)\n"},
        {"--country us --parental-level 4", 1, "(not allowed at parental level 4)\n"},
        {"--country DE --parental-level 1", 0, "cell 1 of title 1 chapter 1 (vts 1) pgc 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options);
        const ToolRun run = Tool(std::string("trace menus --steps 60 ") + c.options);
        EXPECT_EQ(run.status, c.status) << run.err;
        EXPECT_NE(run.out.find(c.part), std::string::npos) << run.out;
    }
    for (const char* options : {"--country U", "--country 12", "--country", "--parental-level 0", "--parental-level 9",
                                "--parental-level x", "--parental-level"}) {
        SCOPED_TRACE(options);
        const ToolRun run = Tool(std::string("trace menus ") + options);
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.err.find("usage: ifotool trace"), std::string::npos) << run.err;
    }
}

} // namespace
#endif
