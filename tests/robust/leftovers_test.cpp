// What interrupted saves leave behind is cleared by the next load or save of the folder and
// reported by Check; a save flushes the folder after its renames.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "common/platform.h"
#include "support/bytes.h"
#include "support/debug_capture.h"
#include "support/disc_image.h"
#include "support/temp_dir.h"
#include "zerlin/zerlin.h"

#ifndef _WIN32
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

using namespace ZERLIN;
namespace fs = std::filesystem;

class Leftovers : public TempDirTest {
protected:
    void TearDown() override
    {
        SetSystemCallsForTesting(nullptr);
        TempDirTest::TearDown();
    }
    std::set<std::string> Names(const std::string& folder) const
    {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder))
            names.insert(entry.path().filename().string());
        return names;
    }
};

#ifndef _WIN32

// The id of a process that has ended: a child that exits at once, waited for.
pid_t EndedProcess()
{
    const pid_t child = fork();
    if (child == 0)
        _exit(0);
    int status = 0;
    waitpid(child, &status, 0);
    return child;
}

TEST_F(Leftovers, TemporariesOfEndedSavesAreRemovedByTheNextLoadAndSaveAndCheckNamesThem)
{
    CopyDiscFolder(FixturePath("discs/twosets"), Path("disc"));
    const std::string folder = Path("disc/VIDEO_TS");
    const std::string dead = ".zerlin-" + std::to_string(EndedProcess()) + "-3";
    // The parent of the test runs for as long as the test does; the other names are not ours.
    const std::vector<std::string> kept = {".zerlin-" + std::to_string(getppid()) + "-0",
                                           ".zerlin-12x-0",
                                           ".zerlin--1",
                                           ".zerlin-",
                                           "zerlin-1-1",
                                           ".zerlin-1234567890123-1"};
    for (const std::string& name : kept)
        WriteFileBytes(folder + "/" + name, Bytes(10, 1));
    WriteFileBytes(folder + "/" + dead, Bytes(2048, 2));
    const std::set<std::string> before = Names(folder);

    CDiscInfo disc;
    ASSERT_TRUE(disc.LoadFromFolder(Path("disc").c_str()));
    std::set<std::string> expected = before;
    expected.erase(dead);
    EXPECT_EQ(Names(folder), expected);
    std::vector<std::string> findings;
    disc.Check(findings);
    EXPECT_NE(std::find(findings.begin(), findings.end(), dead + ": left behind by a save that was interrupted; removed"),
              findings.end());

    const std::string deadAgain = ".zerlin-" + std::to_string(EndedProcess()) + "-0";
    WriteFileBytes(folder + "/" + deadAgain, Bytes(10, 3));
    ASSERT_TRUE(disc.SaveToFolder(Path("disc").c_str()));
    EXPECT_EQ(Names(folder), expected) << "the save removed the new leftover and left nothing of its own";
}

// Fails the flush of every folder; files pass.
class FolderFlushFails : public CSystemCalls {
public:
    int Fsync(int fd) override
    {
        struct stat st;
        if (fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
            ++folderFlushes;
            errno = EIO;
            return -1;
        }
        return CSystemCalls::Fsync(fd);
    }
    int folderFlushes = 0;
};

TEST_F(Leftovers, ASaveFlushesTheFolderAfterItsRenamesAndFailsWhenItCannot)
{
    CopyDiscFolder(FixturePath("discs/twosets"), Path("disc"));
    CDiscInfo disc;
    ASSERT_TRUE(disc.LoadFromFolder(Path("disc").c_str()));
    FolderFlushFails calls;
    SetSystemCallsForTesting(&calls);
    {
        DebugCapture debug;
        EXPECT_FALSE(disc.SaveToFolder(Path("disc").c_str()));
        EXPECT_EQ(debug.Get(),
                  DebugCapture::Report("Exception raised: FlushFileBuffers() of the folder in CDiscInfo::SaveToFolder."));
    }
    EXPECT_EQ(calls.folderFlushes, 1);
    {
        DebugCapture debug;
        EXPECT_FALSE(disc.GetVMG().SaveToFile(Path("disc/VIDEO_TS/VIDEO_TS.IFO").c_str()));
    }
    EXPECT_EQ(calls.folderFlushes, 2);
    SetSystemCallsForTesting(nullptr);
    EXPECT_TRUE(disc.SaveToFolder(Path("disc").c_str()));
}

#endif

} // namespace
