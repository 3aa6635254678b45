// ifotool buttons and set-button on copies of the buttons fixture: what they print, the bytes
// set-button changes, and the button lines of info, check and dump.
#ifdef IFOTOOL_PATH

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "disc/disc_test_support.h"
#include "support/bytes.h"
#include "support/disc_image.h"
#include "support/tool_run.h"

namespace {

class ButtonsTool : public DiscTest {
protected:
    ToolRun Tool(const std::string& args) { return RunTool(m_Dir, args, m_Dir); }
    std::map<std::string, Bytes> Files() { return FolderFiles(Path("buttons") + "/VIDEO_TS"); }
};

TEST_F(ButtonsTool, ListsEveryButtonWithItsRectangleNeighboursAndCommand)
{
    CopyDisc("buttons");
    const ToolRun run = Tool("buttons buttons");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out,
              "VIDEO_TS menu en chain 1 cell 1, highlight 1 of 1: 3 buttons, 2 VOBUs from VIDEO_TS.VOB sector 0, forced "
              "select 0, forced activate 0\n"
              "  button 1: (40,40)-(140,80) colour 1 up 2 down 2 left 3 right 3: JumpTT 1\n"
              "  button 2: (40,120)-(140,160) colour 1 up 1 down 1 left 3 right 3: JumpTT 2\n"
              "  button 3: (200,40)-(300,80) colour 1 up 3 down 3 left 1 right 2: JumpSS VTSM vts 1 title 1 menu root\n"
              "VTS_01 menu en chain 1 cell 1, highlight 1 of 1: 2 buttons, 2 VOBUs from VTS_01_0.VOB sector 0, forced "
              "select 0, forced activate 0\n"
              "  button 1: (40,120)-(140,160) colour 1 up 2 down 2 left 2 right 2: JumpVTS_TT 2\n"
              "  button 2: (200,40)-(300,80) colour 1 up 1 down 1 left 1 right 1: JumpSS VMGM PGC 1\n"
              "VTS_01 title chain 2 cell 1, highlight 1 of 1: 2 buttons, 4 VOBUs from VTS_01_1.VOB sector 27, forced "
              "select 0, forced activate 0\n"
              "  button 1: (40,120)-(140,160) colour 1 up 1 down 1 left 1 right 2: JumpVTS_TT 1\n"
              "  button 2: (200,40)-(300,80) colour 1 up 2 down 2 left 1 right 2: GPRM3 = 7\n");
    const ToolRun json = Tool("buttons buttons --json");
    ASSERT_EQ(json.status, 0) << json.err;
    const nlohmann::json parsed = nlohmann::json::parse(json.out);
    ASSERT_EQ(parsed["cells"].size(), 3u);
    EXPECT_EQ(parsed["cells"][0]["highlights"][0]["buttons"][2]["command"], "JumpSS VTSM vts 1 title 1 menu root");
    EXPECT_EQ(parsed["cells"][2]["domain"], "title");
    EXPECT_EQ(parsed["cells"][2]["highlights"][0]["buttons"][1]["bytes"], "7100000300070000");
    const ToolRun info = Tool("info buttons");
    EXPECT_NE(info.out.find("Buttons of VIDEO_TS menu en chain 1 cell 1: 3\n"), std::string::npos) << info.out;
    const ToolRun dump = Tool("dump buttons --json");
    ASSERT_EQ(dump.status, 0) << dump.err;
    EXPECT_EQ(nlohmann::json::parse(dump.out)["buttons"], parsed);
}

TEST_F(ButtonsTool, SetButtonChangesTheCommandInEveryPackAndCheckSeesIt)
{
    CopyDisc("buttons");
    const std::map<std::string, Bytes> before = Files();
    const ToolRun dry = Tool("set-button buttons --vmgm 1 --cell 1 --button 1 'JumpTT 9' --dry-run");
    ASSERT_EQ(dry.status, 0) << dry.err;
    EXPECT_EQ(dry.out,
              "VIDEO_TS menu en chain 1 cell 1, highlight 1, button 1: JumpTT 1 -> JumpTT 9; 2 bytes in 2 "
              "navigation packs would change (dry run: nothing written)\n");
    EXPECT_TRUE(Files() == before);

    const ToolRun set = Tool("set-button buttons --vmgm 1 --cell 1 --button 1 'JumpTT 9'");
    ASSERT_EQ(set.status, 0) << set.err;
    const std::map<std::string, Bytes> after = Files();
    for (const auto& file : before) {
        SCOPED_TRACE(file.first);
        // Byte 5 of button 1's command (PCI at 45, HLI at 0x60, BTNIT at 46, command at 10).
        const std::vector<std::size_t> expected =
            file.first == "VIDEO_TS.VOB" ? std::vector<std::size_t>{45 + 0x60 + 46 + 10 + 5, 7 * 2048 + 45 + 0x60 + 46 + 10 + 5}
                                         : std::vector<std::size_t>{};
        EXPECT_EQ(ChangedOffsets(file.second, after.at(file.first)), expected);
    }
    const ToolRun check = Tool("check buttons");
    EXPECT_EQ(check.status, 1);
    EXPECT_NE(check.out.find("button 1: JumpTT 9, but the disc has 2 titles"), std::string::npos) << check.out;

    const ToolRun neighbours =
        Tool("set-button buttons --menu en 1 --vts 1 --cell 1 --button 2 --left 2 --auto-action yes --forced-select 2");
    ASSERT_EQ(neighbours.status, 0) << neighbours.err;
    EXPECT_NE(Tool("buttons buttons")
                  .out.find("  button 2: (200,40)-(300,80) colour 1 up 1 down 1 left 2 right 1 auto-action: "
                            "JumpSS VMGM PGC 1\n"),
              std::string::npos);
    const ToolRun title = Tool("set-button buttons --title 2 --cell 1 --button 2 'GPRM4 = 1'");
    ASSERT_EQ(title.status, 0) << title.err;
    EXPECT_NE(Tool("buttons buttons").out.find("GPRM4 = 1"), std::string::npos);
}

TEST_F(ButtonsTool, BadSetButtonArgumentsWriteNothing)
{
    CopyDisc("buttons");
    const std::map<std::string, Bytes> before = Files();
    struct Case {
        const char* args;
        int status;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"set-button buttons --cell 1 --button 1 'JumpTT 2'", 2, "needs --vmgm"},
        {"set-button buttons --vmgm 1 --cell 1 --button 4 'JumpTT 2'", 1, "button 4, but the highlight has 3 buttons"},
        {"set-button buttons --vmgm 1 --cell 2 --button 1 'JumpTT 2'", 1, "cell 2 of that chain has no buttons"},
        {"set-button buttons --vmgm 1 --cell 1 --button 1 'JumpXX 2'", 1, "column"},
        {"set-button buttons --vmgm 1 --cell 1 --button 1 --down 9", 1, "button 9, but the highlight has 3 buttons"},
        {"set-button buttons --menu fr 1 --vts 1 --cell 1 --button 1 'JumpTT 2'", 1, "no menu language unit fr"},
        {"set-button buttons --title 3 --cell 1 --button 1 'JumpTT 2'", 1, "there is no title 3"},
        {"set-button buttons --vmgm 1 --cell 1 --button 1 --auto-action maybe", 2, "yes or no"},
        {"set-button buttons --vmgm 1 --cell 1 --button 1 --colour 2", 2, "unknown option --colour"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const ToolRun run = Tool(c.args);
        EXPECT_EQ(run.status, c.status);
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_TRUE(Files() == before);
    }
}

TEST_F(ButtonsTool, AnImageIsChangedOnlyWithInPlace)
{
    if (!HaveProgram("genisoimage"))
        GTEST_SKIP() << "genisoimage is not installed";
    CopyDisc("buttons");
    ASSERT_TRUE(MakeImage(Path("buttons"), Path("buttons.iso")));
    const Bytes before = ReadFileBytes(Path("buttons.iso"));
    const ToolRun refused = Tool("set-button buttons.iso --vmgm 1 --cell 1 --button 2 'JumpTT 1'");
    if (refused.status == 1 && refused.err.find("libudfread") != std::string::npos)
        GTEST_SKIP() << "this build reads no images";
    EXPECT_EQ(refused.status, 2) << refused.err;
    EXPECT_EQ(ReadFileBytes(Path("buttons.iso")), before);
    const ToolRun set = Tool("set-button buttons.iso --vmgm 1 --cell 1 --button 2 'JumpTT 1' --in-place");
    ASSERT_EQ(set.status, 0) << set.err;
    EXPECT_EQ(ChangedOffsets(before, ReadFileBytes(Path("buttons.iso"))).size(), 2u);
    EXPECT_NE(
        Tool("buttons buttons.iso").out.find("  button 2: (40,120)-(140,160) colour 1 up 1 down 1 left 3 right 3: JumpTT 1\n"),
        std::string::npos);
}

// With every VOB file cut to its first sector, each command that reads the navigation packs says
// why, in the words of the call's failure record, and changes nothing.
TEST_F(ButtonsTool, VobFilesCutShortAreToldInTheLibrarysWords)
{
    const std::string root = CopyDisc("buttons");
    for (const auto& entry : std::filesystem::directory_iterator(root + "/VIDEO_TS"))
        if (entry.path().extension() == ".VOB")
            std::filesystem::resize_file(entry.path(), 2048);
    const auto before = FolderFiles(root + "/VIDEO_TS");
    const std::string map = "VIDEO_TS.VOB sector 6: the VOBU address map names sector 7, but its VOB files hold 1 sectors";
    const std::string plan =
        "VIDEO_TS.VOB: the VOBU address map of VIDEO_TS menus names sector 7, but its VOB files hold 1 sectors";
    struct Case {
        const char* args;
        const char* out; // a line of standard output, or ""
        std::string err; // standard error, whole
    };
    const Case cases[] = {
        {"buttons buttons", "", "ifotool: buttons: " + map + "\n"},
        {"set-button buttons --vmgm 1 --cell 1 --button 1 'JumpTT 1'", "", "ifotool: buttons: " + map + "\n"},
        {"remove buttons --title 1", "", "ifotool: buttons: " + map + "\n"},
        {"puops buttons --remove --nav-packs", "", "ifotool: buttons: " + plan + "\n"},
        {"puops buttons --show", "navigation packs: not read (", ""},
        {"info buttons", "Buttons: cannot be read (", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const ToolRun run = Tool(c.args);
        EXPECT_EQ(run.err, c.err);
        if (*c.out != '\0') {
            EXPECT_NE(run.out.find(std::string(c.out) + (c.args[0] == 'p' ? plan : map) + ")\n"), std::string::npos) << run.out;
        }
        EXPECT_EQ(FolderFiles(root + "/VIDEO_TS"), before);
    }
}

} // namespace

#endif
