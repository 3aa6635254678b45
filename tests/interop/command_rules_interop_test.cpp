// Commands that stand where the DVD-Video rules do not allow them, against libdvdnav: the player
// aborts on the disc that holds one, `ifotool check` names it and `ifotool set-command` refuses
// to write it without --force. The unedited disc plays to the same point, so the abort is the
// command's.
#include <gtest/gtest.h>

#if defined(ZERLIN_HAVE_DVDNAV) && defined(IFOTOOL_PATH)

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <string>
#include <vector>

#include "disc/disc_test_support.h"
#include "interop/dvdnav_player.h"
#include "support/tool_run.h"

namespace {

// How libdvdnav ended when it played the disc at root in a child process: "played", "failed"
// (an error status), or "signal N" when the process died of signal N (an assertion aborts).
std::string PlayInChild(const std::string& root)
{
    const pid_t child = fork();
    if (child == 0) {
        const DvdNavPlayback played = PlayWithDvdNav(root, 20000, 300);
        _exit(played.failure.empty() && played.titleOneBlocks > 0 ? 0 : 1);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child)
        return "no child";
    if (WIFSIGNALED(status))
        return "signal " + std::to_string(WTERMSIG(status));
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? "played" : "failed";
}

class CommandRulesInterop : public DiscTest {};

struct IllegalCase {
    const char* file;  // in VIDEO_TS
    const char* chain; // set-command's options for the chain and the command
    const char* text;
    const char* finding; // what check says after the file name
};

// The menus disc plays from first play through the video manager's menu 1 into title 1, whose
// chain goes on to title 2: each case puts an instruction on that path where its domain or its
// place does not allow it.
TEST_F(CommandRulesInterop, AnIllegalCommandIsRefusedFoundAndAbortsThePlayer)
{
    const std::vector<IllegalCase> cases = {
        {"VTS_01_0.IFO", "--pgc 1 --post 1", "JumpTT 2",
         "title PGC 1 post command 1: JumpTT 2: JumpTT is not allowed in a title's chain (only in the first-play chain and "
         "video manager menus)"},
        {"VIDEO_TS.IFO", "--menu en 1 --post 1", "JumpVTS_TT 1",
         "menu en PGC 1 post command 1: JumpVTS_TT 1: JumpVTS_TT is not allowed in a video manager menu (only "
         "in title set menus and titles)"},
        // Before the pre-commands end no cell plays: there is none before it to go back to.
        {"VIDEO_TS.IFO", "--first-play --pre 1", "LinkPrevC",
         "first-play PGC pre command 1: LinkPrevC: LinkPrevC is not allowed in a pre-command (only in post-commands, cell "
         "commands and buttons)"},
    };
    const std::string original = CopyDisc("menus");
    ASSERT_EQ(PlayInChild(original), "played") << "the unedited disc must play into title 1";
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const IllegalCase& c = cases[i];
        SCOPED_TRACE(c.text);
        const std::string root = Path("edited-" + std::to_string(i));
        std::filesystem::create_directories(root);
        std::filesystem::copy(original + "/VIDEO_TS", root + "/VIDEO_TS");
        const std::string file = root + "/VIDEO_TS/" + c.file;
        const std::string args = "set-command '" + file + "' " + c.chain + " '" + c.text + "'";
        const std::map<std::string, Bytes> before = FolderFiles(root + "/VIDEO_TS");

        const ToolRun refused = RunTool(m_Dir, args, m_Dir);
        EXPECT_EQ(refused.status, 1);
        EXPECT_NE(refused.err.find("refused: " + std::string(c.text) + ": "), std::string::npos) << refused.err;
        EXPECT_NE(refused.err.find("nothing written"), std::string::npos) << refused.err;
        EXPECT_TRUE(FolderFiles(root + "/VIDEO_TS") == before) << "a refused command writes nothing";
        EXPECT_EQ(PlayInChild(root), "played");

        const ToolRun forced = RunTool(m_Dir, args + " --force", m_Dir);
        ASSERT_EQ(forced.status, 0) << forced.err;
        EXPECT_NE(forced.err.find("written anyway: "), std::string::npos) << forced.err;

        const ToolRun check = RunTool(m_Dir, "check '" + root + "'", m_Dir);
        EXPECT_EQ(check.status, 1);
        EXPECT_NE(check.out.find(file + ": " + c.finding + "\n"), std::string::npos) << check.out;
        EXPECT_EQ(PlayInChild(root), "signal " + std::to_string(SIGABRT));
    }
}

} // namespace

#else

TEST(CommandRulesInterop, AnIllegalCommandIsRefusedFoundAndAbortsThePlayer)
{
    GTEST_SKIP() << "needs libdvdnav (install libdvdnav-dev, pkg-config dvdnav) and the ifotool build";
}

#endif
