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
#include <fcntl.h>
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

// At each flush of a new file, whether its folder holds a name of a save's temporary; unnamed
// files refused as a file system without them refuses them, when told.
class NamesAtFlush : public CSystemCalls {
public:
    std::string folder;
    bool refuseUnnamed = false;
    int fileFlushes = 0;
    int flushesWithATemporary = 0;
    int Open(const char* path, int flags, mode_t mode) override
    {
#ifdef O_TMPFILE
        if (refuseUnnamed && (flags & O_TMPFILE) == O_TMPFILE) {
            errno = EOPNOTSUPP;
            return -1;
        }
#endif
        return CSystemCalls::Open(path, flags, mode);
    }
    int Fsync(int fd) override
    {
        struct stat st;
        if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
            ++fileFlushes;
            for (const auto& entry : fs::directory_iterator(folder)) {
                if (entry.path().filename().string().rfind(".zerlin-", 0) == 0) {
                    ++flushesWithATemporary;
                    break;
                }
            }
        }
        return CSystemCalls::Fsync(fd);
    }
};

// Where the file system gives unnamed files, a save writes each new file without a name and
// names it only as it moves it into place: a kill while it writes leaves nothing named. Where it
// does not, the save writes named temporaries as before. Either way the files are saved and
// nothing is left.
TEST_F(Leftovers, NewFilesHaveNoNameUntilTheyAreMovedIntoPlaceWhereTheFileSystemAllows)
{
    CopyDiscFolder(FixturePath("discs/twosets"), Path("disc"));
    const std::string folder = Path("disc/VIDEO_TS");
#ifdef O_TMPFILE
    const int probe = open(folder.c_str(), O_TMPFILE | O_WRONLY, 0600);
    if (probe < 0)
        GTEST_SKIP() << "the test folder's file system has no unnamed files";
    close(probe);
#else
    GTEST_SKIP() << "no O_TMPFILE on this system";
#endif
    const std::set<std::string> before = Names(folder);
    for (const bool refuse : {false, true}) {
        SCOPED_TRACE(refuse ? "unnamed files refused" : "unnamed files given");
        CDiscInfo disc;
        ASSERT_TRUE(disc.LoadFromFolder(Path("disc").c_str()));
        const Bytes old = ReadFileBytes(folder + "/VIDEO_TS.IFO");
        disc.GetVMG().GetMAT().SetRegion(tag_REGION{static_cast<unsigned char>(refuse ? 0xFC : 0xFE)});
        NamesAtFlush calls;
        calls.folder = folder;
        calls.refuseUnnamed = refuse;
        SetSystemCallsForTesting(&calls);
        const bool saved = disc.SaveToFolder(Path("disc").c_str());
        SetSystemCallsForTesting(nullptr);
        ASSERT_TRUE(saved);
        EXPECT_GE(calls.fileFlushes, 6) << "an IFO and a BUP for each of the three files";
        EXPECT_EQ(calls.flushesWithATemporary, refuse ? calls.fileFlushes : 0);
        EXPECT_EQ(Names(folder), before);
        EXPECT_NE(ReadFileBytes(folder + "/VIDEO_TS.IFO"), old);
        EXPECT_EQ(ReadFileBytes(folder + "/VIDEO_TS.BUP"), ReadFileBytes(folder + "/VIDEO_TS.IFO"));
        CDiscInfo again;
        ASSERT_TRUE(again.LoadFromFolder(Path("disc").c_str()));
        EXPECT_EQ(again.GetBackupState(0), CDiscInfo::BACKUP_SAME);
    }
}

#endif

} // namespace
