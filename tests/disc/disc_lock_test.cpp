// CDiscLock between processes: a second process that locks a disc another one holds waits for it
// or gives up with the reason; the lock goes with the process that held it.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "support/bytes.h"
#include "support/debug_capture.h"
#include "support/disc_image.h"
#include "support/temp_dir.h"
#include "support/tool_run.h"
#include "zerlin/zerlin.h"

#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

using namespace ZERLIN;
namespace fs = std::filesystem;

#ifndef _WIN32

// A child process that locks path, says so through a pipe, holds the lock for holdMilliseconds
// and then ends, with unlock or without (its end releases the lock then).
class Holder {
public:
    Holder(const std::string& path, int holdMilliseconds, bool unlock)
    {
        int ends[2];
        EXPECT_EQ(pipe(ends), 0);
        m_Child = fork();
        if (m_Child == 0) {
            CDiscLock lock;
            const char locked = lock.Lock(path.c_str(), 0) ? 'y' : 'n';
            (void)!write(ends[1], &locked, 1);
            std::this_thread::sleep_for(std::chrono::milliseconds(holdMilliseconds));
            if (unlock)
                lock.Unlock();
            _exit(0);
        }
        close(ends[1]);
        char locked = 0;
        EXPECT_EQ(read(ends[0], &locked, 1), 1);
        close(ends[0]);
        m_Locked = locked == 'y';
    }
    ~Holder() { Wait(); }
    bool Locked() const { return m_Locked; }
    void Wait()
    {
        if (m_Child > 0)
            waitpid(m_Child, nullptr, 0);
        m_Child = -1;
    }

private:
    pid_t m_Child = -1;
    bool m_Locked = false;
};

class DiscLockTest : public TempDirTest {};

TEST_F(DiscLockTest, ASecondProcessWaitsForTheLockOrGivesUpWithTheReason)
{
    CopyDiscFolder(FixturePath("discs/twosets"), Path("disc"));
    WriteFileBytes(Path("disc.iso"), Bytes(4096, 0));
    struct Case {
        const char* name;
        std::string held;  // the path the holder locks
        std::string asked; // the path the second process locks: the same disc
        bool unlock;       // the holder unlocks before it ends, else its end releases the lock
    };
    const std::vector<Case> cases = {
        {"a folder by the folder that holds VIDEO_TS", Path("disc"), Path("disc/VIDEO_TS"), true},
        {"a folder released by the end of its holder", Path("disc/VIDEO_TS"), Path("disc"), false},
        {"an image", Path("disc.iso"), Path("disc.iso"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            Holder holder(c.held, 3000, c.unlock);
            ASSERT_TRUE(holder.Locked());
            CDiscLock second;
            DebugCapture debug;
            EXPECT_FALSE(second.Lock(c.asked.c_str(), 100));
            EXPECT_EQ(debug.Get(), DebugCapture::Report("Exception raised: the disc is being changed by another process in "
                                                        "CDiscLock::Lock."));
            EXPECT_FALSE(second.IsLocked());
        }
        Holder holder(c.held, 400, c.unlock);
        ASSERT_TRUE(holder.Locked());
        const auto start = std::chrono::steady_clock::now();
        CDiscLock second;
        EXPECT_TRUE(second.Lock(c.asked.c_str(), 10000)) << "the second process waits for the first";
        EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(200));
        holder.Wait();
    }
}

TEST_F(DiscLockTest, APathThatCannotBeOpenedIsNotLocked)
{
    CDiscLock lock;
    DebugCapture debug;
    EXPECT_FALSE(lock.Lock(Path("nothing").c_str(), 0));
    EXPECT_EQ(debug.Get(), DebugCapture::Report("Exception raised: CreateFile() in CDiscLock::Lock."));
}

#ifdef IFOTOOL_PATH
// Two edits of one disc at once: the second waits for the first, loads what it saved, and both
// edits are in the files; every IFO equals its BUP.
TEST_F(DiscLockTest, TwoEditsOfOneDiscAtOnceAreBothKept)
{
    CopyDiscFolder(FixturePath("discs/twosets"), Path("disc"));
    fs::create_directories(Path("run1"));
    fs::create_directories(Path("run2"));
    ToolRun first, second;
    std::thread a([&] { first = RunTool(m_Dir, "region disc --allow 2", Path("run1")); });
    std::thread b([&] { second = RunTool(m_Dir, "first-play disc --title 2", Path("run2")); });
    a.join();
    b.join();
    EXPECT_EQ(first.status, 0) << first.err;
    EXPECT_EQ(second.status, 0) << second.err;
    EXPECT_EQ(RunTool(m_Dir, "region disc --show", Path("run1")).out, "regions: 2 (region mask 0xFD)\n");
    EXPECT_NE(RunTool(m_Dir, "first-play disc --show", Path("run1")).out.find("JumpTT 2"), std::string::npos);
    for (const char* base : {"VIDEO_TS", "VTS_01_0", "VTS_02_0"}) {
        const std::string file = Path("disc/VIDEO_TS/") + base;
        EXPECT_TRUE(ReadFileBytes(file + ".IFO") == ReadFileBytes(file + ".BUP")) << base;
    }
}

// set-command on one information file of a disc folder takes the disc's lock too: it waits for
// another process that changes the disc before it reads the file.
TEST_F(DiscLockTest, SetCommandOnAFileOfADiscWaitsForTheDiscsLock)
{
    CopyDiscFolder(FixturePath("discs/twosets"), Path("disc"));
    Holder holder(Path("disc"), 800, true);
    ASSERT_TRUE(holder.Locked());
    const auto start = std::chrono::steady_clock::now();
    const ToolRun run = RunTool(m_Dir, "set-command disc/VIDEO_TS/VIDEO_TS.IFO --first-play --pre 1 \"JumpTT 2\"", m_Dir);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
    holder.Wait();
    EXPECT_TRUE(ReadFileBytes(Path("disc/VIDEO_TS/VIDEO_TS.IFO")) == ReadFileBytes(Path("disc/VIDEO_TS/VIDEO_TS.BUP")));
}
#endif

#endif

} // namespace
