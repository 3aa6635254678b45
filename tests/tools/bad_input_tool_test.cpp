// ifotool on inputs that cannot be read as discs or information files: every subcommand names the
// file at fault and the reason in the same words, from the library's failure record. The reasons
// are the POSIX system's words, so the file is built for POSIX systems only.
#if defined(IFOTOOL_PATH) && !defined(_WIN32)

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "disc/disc_test_support.h"
#include "disc/udf_image.h"
#include "support/bytes.h"
#include "support/disc_image.h"
#include "support/tool_run.h"

namespace {

namespace fs = std::filesystem;

// Every subcommand that reads a disc or a file, with X where the input goes.
const std::vector<std::string> kCommands = {
    "info X",
    "check X",
    "dump X",
    "dump --json X",
    "rewrite X out",
    "sync X",
    "sync X --dry-run",
    "region X --show",
    "region X --free --dry-run",
    "puops X --show",
    "first-play X --show",
    "streams X --title 1 --audio 0 --dry-run",
    "set-command X --pgc 1 --pre 1 'LinkPGCN 1'",
};

class BadInputTool : public DiscTest {
protected:
    ToolRun Tool(const std::string& args) { return RunTool(m_Dir, args, m_Dir); }

    // Runs every subcommand on input and expects each to fail with line on standard error.
    void ExpectEverywhere(const std::string& input, const std::string& line)
    {
        for (std::string command : kCommands) {
            command.replace(command.find('X'), 1, "'" + input + "'");
            SCOPED_TRACE(command);
            const ToolRun run = Tool(command);
            EXPECT_EQ(run.status, 1);
            EXPECT_NE(run.err.find("ifotool: " + line + "\n"), std::string::npos) << run.err;
        }
        EXPECT_FALSE(fs::exists(Path("out"))) << "nothing is written from an input that does not load";
    }
};

TEST_F(BadInputTool, EverySubcommandTellsAMissingOrEmptyInputTheSameWay)
{
    fs::create_directories(Path("empty"));
    // A disc whose first title set has lost both its IFO and its BUP.
    const std::string disc = CopyDisc("twosets");
    fs::remove(disc + "/VIDEO_TS/VTS_01_0.IFO");
    fs::remove(disc + "/VIDEO_TS/VTS_01_0.BUP");
    WriteFileBytes(Path("junk.iso"), Bytes(70000, 'x'));
    struct Case {
        const char* name;
        std::string input;
        std::string line;
    };
    const std::vector<Case> cases = {
        {"a name that is not there", "gone", std::string("gone: ") + std::strerror(ENOENT)},
        {"a folder without a disc", "empty", std::string("empty/VIDEO_TS.IFO: ") + std::strerror(ENOENT)},
        {"a disc without a title set's files", "twosets", std::string("twosets/VIDEO_TS/VTS_01_0.IFO: ") + std::strerror(ENOENT)},
        {"a file named as an image that is none", "junk.iso", "junk.iso: not a UDF disc image"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectEverywhere(c.input, c.line);
    }
}

TEST_F(BadInputTool, EverySubcommandTellsACutImageTheSameWay)
{
    if (!ZERLIN::CUDFImage::IsSupported())
        GTEST_SKIP() << "built without libudfread (libudfread-dev)";
    if (!HaveProgram("genisoimage"))
        GTEST_SKIP() << "genisoimage makes the test images";
    CopyDiscFolder(DiscFixture("menus"), Path("menus"));
    ASSERT_TRUE(MakeImage(Path("menus"), Path("menus.iso")));
    const Bytes image = ReadFileBytes(Path("menus.iso"));
    ASSERT_GT(image.size(), 400u * 2048);
    // Past the UDF records after sector 256, inside the files of VIDEO_TS; and before the records.
    WriteFileBytes(Path("cut.iso"), Bytes(image.begin(), image.begin() + 300 * 2048));
    WriteFileBytes(Path("short.iso"), Bytes(image.begin(), image.begin() + 40 * 2048));
    ExpectEverywhere("cut.iso", "cut.iso: the disc image is cut short: VIDEO_TS.BUP has sectors past its end");
    ExpectEverywhere("short.iso", "short.iso: the disc image is cut short or damaged: its UDF file system cannot be read");
    // A file inside a cut image is told of as the image is.
    for (const char* command : {"info", "dump"}) {
        SCOPED_TRACE(command);
        const ToolRun run = Tool(std::string(command) + " cut.iso/VIDEO_TS/VTS_01_0.IFO");
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.err.find("ifotool: cut.iso: the disc image is cut short: VIDEO_TS.BUP has sectors past its end\n"),
                  std::string::npos)
            << run.err;
    }
}

TEST_F(BadInputTool, EverySubcommandTellsAnUnreadableInputTheSameWay)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "root reads files without read permission";
    const std::string disc = CopyDisc("twosets");
    fs::permissions(disc + "/VIDEO_TS/VIDEO_TS.IFO", fs::perms::none);
    fs::permissions(disc + "/VIDEO_TS/VIDEO_TS.BUP", fs::perms::none);
    WriteFileBytes(Path("locked.iso"), Bytes(70000, 'x'));
    fs::permissions(Path("locked.iso"), fs::perms::none);
    ExpectEverywhere("twosets", std::string("twosets/VIDEO_TS/VIDEO_TS.IFO: ") + std::strerror(EACCES));
    ExpectEverywhere("locked.iso", std::string("locked.iso: ") + std::strerror(EACCES));
}

// A disc that may be read but not written: every edit loads it, and its save fails naming the
// file (or the image) and the system's reason. Run as nobody, since root writes anything.
TEST_F(BadInputTool, EveryEditTellsAReadOnlyDiscTheSameWay)
{
    if (geteuid() != 0 || !HaveProgram("runuser"))
        GTEST_SKIP() << "runs ifotool as nobody, which needs root and runuser";
    const std::string disc = CopyDisc("menus");
    bool image = ZERLIN::CUDFImage::IsSupported() && HaveProgram("genisoimage");
    if (image) {
        CopyDiscFolder(DiscFixture("menus"), Path("source"));
        image = MakeImage(Path("source"), Path("menus.iso"));
        ASSERT_TRUE(image);
        fs::permissions(Path("menus.iso"), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    }
    const fs::perms readable = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
    const fs::perms enterable = readable | fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
    for (const auto& entry : fs::directory_iterator(disc + "/VIDEO_TS"))
        fs::permissions(entry.path(), readable);
    fs::permissions(disc + "/VIDEO_TS", enterable);
    fs::permissions(m_Dir, enterable | fs::perms::owner_write);

    const auto asNobody = [this](const std::string& args) {
        const std::string out = Path("stdout"), err = Path("stderr");
        const int raw = std::system(("cd '" + m_Dir + "' && runuser -u nobody -- '" IFOTOOL_PATH "' " + args + " > '" + out +
                                     "' 2> '" + err + "' < /dev/null")
                                        .c_str());
        return ToolRun{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, ReadText(out), ReadText(err)};
    };
    const std::string denied = std::strerror(EACCES);
    struct Case {
        std::string args;
        std::string line;
    };
    std::vector<Case> cases = {
        {"first-play menus --title 2", "menus/VIDEO_TS/VIDEO_TS.IFO: " + denied},
        {"region menus --allow 1,2", "menus/VIDEO_TS/VIDEO_TS.IFO: " + denied},
        {"streams menus --title 1 --audio 0", "menus/VIDEO_TS/VIDEO_TS.IFO: " + denied},
        {"set-command menus/VIDEO_TS/VTS_01_0.IFO --pgc 1 --post 1 'LinkPGCN 1'", "menus/VIDEO_TS/VTS_01_0.IFO: " + denied},
    };
    if (image) {
        for (const char* edit : {"first-play menus.iso --title 2 --in-place", "region menus.iso --allow 1,2 --in-place",
                                 "streams menus.iso --title 1 --audio 0 --in-place",
                                 "set-command menus.iso/VIDEO_TS/VTS_01_0.IFO --pgc 1 --post 1 'LinkPGCN 1' --in-place"})
            cases.push_back({edit, "menus.iso: " + denied});
    }
    const Bytes before = ReadFileBytes(disc + "/VIDEO_TS/VIDEO_TS.IFO");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const ToolRun run = asNobody(c.args);
        EXPECT_EQ(run.status, 1) << run.out;
        EXPECT_NE(run.err.find("ifotool: " + c.line + "\n"), std::string::npos) << run.err;
    }
    EXPECT_EQ(ReadFileBytes(disc + "/VIDEO_TS/VIDEO_TS.IFO"), before);
}

} // namespace

#endif
