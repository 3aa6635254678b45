// A save that fails on the way, for whatever reason the disk gives, returns false with its
// CreateFile or WriteFile message and leaves the file that was there byte for byte, with no
// temporary file beside it. The failures are injected through the system-call seam, so they
// happen even for root, who passes every permission check.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

#ifndef _WIN32
#include <unistd.h>
#endif

#include "common/info_file.h"
#include "common/platform.h"
#include "support/bytes.h"
#include "support/debug_capture.h"
#include "support/faulty_disk.h"
#include "support/temp_dir.h"
#include "zerlin/zerlin.h"

namespace {

using namespace ZERLIN;
namespace fs = std::filesystem;

// Saves one file at path through the frame or a file object; owner is the class named in its
// messages and expected the bytes a successful save writes. The object is made before any fault
// is injected.
struct Saver {
    std::string name;
    const char* owner;
    std::function<bool(const std::string& path)> save;
    Bytes expected;
};

// The new contents for the frame: three sectors that differ from the previous file everywhere.
Bytes NewContents()
{
    Bytes b(3 * 2048);
    for (std::size_t i = 0; i < b.size(); ++i)
        b[i] = static_cast<unsigned char>(i * 7 + 1);
    return b;
}

template <class Info> Bytes Image(Info& info)
{
    unsigned char* buffer = info.AllocData();
    info.GetData(buffer);
    Bytes image(buffer, buffer + info.GetDataSize());
    info.FreeData(buffer);
    return image;
}

template <class Info> Saver FileObjectSaver(const std::string& name, const char* owner, const std::shared_ptr<Info>& info)
{
    info->AutoComplete();
    return {name, owner, [info](const std::string& path) { return info->SaveToFile(path.c_str()); }, Image(*info)};
}

std::vector<Saver> Savers()
{
    std::vector<Saver> savers;
    const Bytes content = NewContents();
    savers.push_back({"frame", "CVTSInfo",
                      [content](const std::string& path) {
                          tag_LOAD_FAILURE failure{};
                          return CInfoFrame("CVTSInfo", failure)
                              .Save(
                                  path.c_str(), static_cast<std::uint32_t>(content.size()),
                                  [&](unsigned char* out) {
                                      std::memcpy(out, content.data(), content.size());
                                      return true;
                                  },
                                  [](const unsigned char*, std::size_t) {});
                      },
                      content});

    auto vts = std::make_shared<CVTSInfo>();
    EXPECT_TRUE(vts->LoadFromFile(FixturePath("menus/VIDEO_TS/VTS_01_0.IFO").c_str(), 0xFF));
    savers.push_back(FileObjectSaver("CVTSInfo", "CVTSInfo", vts));

    auto vmg = std::make_shared<CVMGInfo>();
    EXPECT_TRUE(vmg->LoadFromFile(FixturePath("menus/VIDEO_TS/VIDEO_TS.IFO").c_str(), CVMGInfo::VMG_DVD_VIDEO, 0xFF));
    savers.push_back(FileObjectSaver("CVMGInfo", "CVMGInfo", vmg));

    auto vrm = std::make_shared<CVRMInfo>();
    for (int i = 0; i < 3; ++i) {
        vrm->GetChapterTable().AddNode()->CHP_NUMBER = static_cast<std::uint32_t>(i + 1);
        CVRMRecording* recording = vrm->GetRecInfoTable().AddNode();
        recording->SetStatus(CVRMRecording::REC_VALID);
        recording->SetName("recording");
    }
    savers.push_back(FileObjectSaver("CVRMInfo", "CVRMInfo", vrm));
    return savers;
}

class SaveFaults : public testing::Test {
protected:
    void SetUp() override
    {
        m_Dir = MakeTempDir("zerlin-faults-");
        ASSERT_FALSE(m_Dir.empty());
    }
    void TearDown() override
    {
        SetSystemCallsForTesting(nullptr);
        fs::permissions(m_Dir, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(m_Dir);
    }
    std::string Path(const char* name) const { return m_Dir + "/" + name; }
    std::vector<std::string> FilesInDir() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(m_Dir))
            names.push_back(entry.path().filename().string());
        return names;
    }

    std::string m_Dir;
};

struct FaultCase {
    const char* name;
    Call failing;
    int error;
    std::size_t writableBytes;
    bool writesReturnZero;
    const char* what; // "CreateFile()" or "WriteFile()"
};

#ifdef _WIN32
const FaultCase kFaults[] = {
    {"the folder refuses new files", Call::CREATE, ERROR_ACCESS_DENIED, 0, false, "CreateFile()"},
    {"the disk is write-protected", Call::CREATE, ERROR_WRITE_PROTECT, 0, false, "CreateFile()"},
    {"the folder is full", Call::CREATE, ERROR_DISK_FULL, 0, false, "CreateFile()"},
    {"the disk is full at once", Call::WRITE, ERROR_DISK_FULL, 0, false, "WriteFile()"},
    {"the disk fills up part way", Call::WRITE, ERROR_DISK_FULL, 2048 + 100, false, "WriteFile()"},
    {"an I/O error part way", Call::WRITE, ERROR_IO_DEVICE, 4095, false, "WriteFile()"},
    {"WriteFile stops taking bytes", Call::WRITE, 0, 10, true, "WriteFile()"},
    {"FlushFileBuffers fails", Call::FLUSH, ERROR_IO_DEVICE, 0, false, "WriteFile()"},
    {"CloseHandle reports a delayed write error", Call::CLOSE, ERROR_IO_DEVICE, 0, false, "WriteFile()"},
    {"MoveFileEx is refused", Call::REPLACE, ERROR_ACCESS_DENIED, 0, false, "WriteFile()"},
    {"another program opened the target meanwhile", Call::REPLACE, ERROR_SHARING_VIOLATION, 0, false, "WriteFile()"},
};
#else
const FaultCase kFaults[] = {
    {"the folder refuses new files", Call::CREATE, EACCES, 0, false, "CreateFile()"},
    {"the volume is mounted read-only", Call::CREATE, EROFS, 0, false, "CreateFile()"},
    {"no inode left", Call::CREATE, ENOSPC, 0, false, "CreateFile()"},
    {"the disk is full at once", Call::WRITE, ENOSPC, 0, false, "WriteFile()"},
    {"the disk fills up part way", Call::WRITE, ENOSPC, 2048 + 100, false, "WriteFile()"},
    {"an I/O error part way", Call::WRITE, EIO, 4095, false, "WriteFile()"},
    {"write() stops taking bytes", Call::WRITE, 0, 10, true, "WriteFile()"},
    {"the permissions cannot be kept", Call::KEEP_MODE, EPERM, 0, false, "WriteFile()"},
    {"fsync fails", Call::FLUSH, EIO, 0, false, "WriteFile()"},
    {"close reports a delayed write error", Call::CLOSE, EIO, 0, false, "WriteFile()"},
    {"rename is refused", Call::REPLACE, EACCES, 0, false, "WriteFile()"},
    {"rename crosses devices", Call::REPLACE, EXDEV, 0, false, "WriteFile()"},
};
#endif

TEST_F(SaveFaults, EveryFailureKeepsThePreviousFileAndLeavesNoTemporaryFile)
{
    const Bytes previous = {'O', 'L', 'D', 0, 1, 2, 3, 0xFF};
    for (const Saver& saver : Savers()) {
        for (const FaultCase& fault : kFaults) {
            for (const bool targetExists : {true, false}) {
                SCOPED_TRACE(saver.name + ": " + fault.name + (targetExists ? ", over a file" : ", new file"));
                const std::string target = Path("VTS_01_0.IFO");
                fs::remove(target);
                if (targetExists) {
                    WriteFileBytes(target, previous);
                    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                                fs::perms::others_read);
                }
                FaultyDisk disk;
                disk.failing = fault.failing;
                disk.error = fault.error;
                disk.writableBytes = fault.writableBytes;
                disk.writesReturnZero = fault.writesReturnZero;
                SetSystemCallsForTesting(&disk);
                DebugCapture debug;
                const bool saved = saver.save(target);
                SetSystemCallsForTesting(nullptr);

                if (fault.failing == Call::KEEP_MODE && !targetExists) {
                    // A new file has no permissions to keep: nothing fails.
                    EXPECT_TRUE(saved);
                    EXPECT_FALSE(disk.Fired());
                    EXPECT_EQ(ReadFileBytes(target), saver.expected);
                    continue;
                }
                EXPECT_TRUE(disk.Fired()) << "the fault was never reached";
                EXPECT_FALSE(saved);
                EXPECT_EQ(debug.Get(), DebugCapture::Report(std::string("Exception raised: ") + fault.what + " in " +
                                                            saver.owner + "::SaveToFile."));
                if (targetExists) {
                    EXPECT_EQ(ReadFileBytes(target), previous);
                    EXPECT_EQ(FilesInDir(), std::vector<std::string>{"VTS_01_0.IFO"});
                } else {
                    EXPECT_TRUE(FilesInDir().empty());
                }
            }
        }
    }
}

// Interrupted and short writes are normal on some file systems: the save carries on until every
// byte is out, and the result is the same file.
TEST_F(SaveFaults, InterruptedAndShortWritesStillWriteTheWholeFile)
{
    struct Case {
        const char* name;
        int interruptions;
        std::size_t chunk;
    };
    const Case cases[] = {
        {"one sector per call", 0, 2048},
#ifdef _WIN32
        {"odd pieces", 0, 999},
#else
        {"interrupted three times", 3, 0},
        {"odd pieces, interrupted once", 1, 999},
#endif
    };
    for (const Saver& saver : Savers()) {
        for (const Case& c : cases) {
            SCOPED_TRACE(saver.name + ": " + c.name);
            const std::string target = Path("VIDEO_TS.IFO");
            WriteFileBytes(target, Bytes(5, 0xAA));
            FaultyDisk disk;
            disk.interruptions = c.interruptions;
            disk.chunk = c.chunk;
            SetSystemCallsForTesting(&disk);
            DebugCapture debug;
            EXPECT_TRUE(saver.save(target));
            SetSystemCallsForTesting(nullptr);
            EXPECT_TRUE(debug.Get().empty());
            const Bytes& expected = saver.expected;
            EXPECT_EQ(ReadFileBytes(target), expected);
            EXPECT_EQ(disk.interruptions, 0) << "every injected interruption was met";
            if (c.chunk != 0) {
                EXPECT_GE(disk.WriteCalls(), static_cast<int>(expected.size() / c.chunk));
            }
            EXPECT_EQ(FilesInDir(), std::vector<std::string>{"VIDEO_TS.IFO"});
        }
    }
}

// The targets that cannot be replaced for real: a folder, and a path in a missing folder.
TEST_F(SaveFaults, AFolderOrAMissingFolderReportsCreateFileAndChangesNothing)
{
    fs::create_directory(Path("VTS_01_0.IFO"));
    WriteFileBytes(Path("VTS_01_0.IFO") + "/inside", Bytes{1, 2});
    for (const Saver& saver : Savers()) {
        for (const std::string& target : {Path("VTS_01_0.IFO"), Path("missing/VTS_01_0.IFO")}) {
            SCOPED_TRACE(saver.name + ": " + target);
            DebugCapture debug;
            EXPECT_FALSE(saver.save(target));
            EXPECT_EQ(debug.Get(),
                      DebugCapture::Report(std::string("Exception raised: CreateFile() in ") + saver.owner + "::SaveToFile."));
            EXPECT_TRUE(fs::is_directory(Path("VTS_01_0.IFO")));
            EXPECT_EQ(ReadFileBytes(Path("VTS_01_0.IFO") + "/inside"), (Bytes{1, 2}));
            EXPECT_EQ(FilesInDir(), std::vector<std::string>{"VTS_01_0.IFO"});
        }
    }
}

#ifdef _WIN32
// The targets that Windows does not let a program rewrite, for real: a read-only file, and a file
// that another program holds open without sharing it for writing.
TEST_F(SaveFaults, AReadOnlyOrHeldTargetReportsCreateFileAndChangesNothing)
{
    struct Case {
        const char* name;
        DWORD attributes; // given to the target before the save
        bool held;        // the target is open elsewhere during the save
        DWORD share;      // how that other handle shares the file
    };
    const Case cases[] = {
        {"a read-only file", FILE_ATTRIBUTE_READONLY, false, 0},
        {"a read-only hidden file", FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN, false, 0},
        {"a file held open without sharing", FILE_ATTRIBUTE_NORMAL, true, 0},
        {"a file held open that shares only reading", FILE_ATTRIBUTE_NORMAL, true, FILE_SHARE_READ},
    };
    const Bytes previous = {1, 2, 3};
    const std::string target = Path("VIDEO_TS.IFO");
    for (const Saver& saver : Savers()) {
        for (const Case& c : cases) {
            SCOPED_TRACE(saver.name + ": " + c.name);
            WriteFileBytes(target, previous);
            ASSERT_TRUE(SetFileAttributesA(target.c_str(), c.attributes));
            const DWORD attributes = GetFileAttributesA(target.c_str());
            HANDLE other = INVALID_HANDLE_VALUE;
            if (c.held) {
                other =
                    CreateFileA(target.c_str(), GENERIC_READ, c.share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
                ASSERT_NE(other, INVALID_HANDLE_VALUE);
            }
            DebugCapture debug;
            const bool saved = saver.save(target);
            if (other != INVALID_HANDLE_VALUE)
                CloseHandle(other);
            EXPECT_FALSE(saved);
            EXPECT_EQ(debug.Get(),
                      DebugCapture::Report(std::string("Exception raised: CreateFile() in ") + saver.owner + "::SaveToFile."));
            EXPECT_EQ(GetFileAttributesA(target.c_str()), attributes) << "the target keeps its attributes";
            ASSERT_TRUE(SetFileAttributesA(target.c_str(), FILE_ATTRIBUTE_NORMAL));
            EXPECT_EQ(ReadFileBytes(target), previous);
            EXPECT_EQ(FilesInDir(), std::vector<std::string>{"VIDEO_TS.IFO"});
        }
    }
}
#else
// A folder without write permission, for real. Root passes every permission check, so the case
// only means something for other users; the seam cases above cover it for root.
TEST_F(SaveFaults, AReadOnlyFolderReportsCreateFileWhenNotRoot)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "root writes into read-only folders; the injected EACCES case covers this";
    const Bytes previous = {1, 2, 3};
    WriteFileBytes(Path("VIDEO_TS.IFO"), previous);
    ASSERT_EQ(chmod(m_Dir.c_str(), 0555), 0);
    for (const Saver& saver : Savers()) {
        SCOPED_TRACE(saver.name);
        DebugCapture debug;
        EXPECT_FALSE(saver.save(Path("VIDEO_TS.IFO")));
        EXPECT_EQ(debug.Get(),
                  DebugCapture::Report(std::string("Exception raised: CreateFile() in ") + saver.owner + "::SaveToFile."));
        EXPECT_EQ(ReadFileBytes(Path("VIDEO_TS.IFO")), previous);
        EXPECT_EQ(FilesInDir(), std::vector<std::string>{"VIDEO_TS.IFO"});
    }
}
#endif

// A file whose stored start sectors do not give every table sectors of its own (the host edited
// the management table and skipped AutoComplete()) cannot be written whole: a table past the end
// of the buffer, one inside the management table and two on the same sectors each make the save
// fail like a failed write, and the previous file stays. The layout of a VR manager file is fixed,
// so only the two DVD-Video file objects can be given such start sectors.
TEST_F(SaveFaults, ALayoutThatDoesNotFitItsSizeReportsWriteFileAndKeepsThePreviousFile)
{
    struct Case {
        const char* name;
        std::function<bool(const std::string& path)> save;
        const char* failure;
    };
    const auto titleSet = [](const std::function<void(CVTSI_MAT&)>& edit) {
        return [edit](const std::string& path) {
            CVTSInfo info;
            EXPECT_TRUE(info.LoadFromFile(FixturePath("menus/VIDEO_TS/VTS_01_0.IFO").c_str(), 0xFF));
            info.AutoComplete();
            edit(info.GetMAT());
            return info.SaveToFile(path.c_str());
        };
    };
    const auto videoManager = [](const std::function<void(CVMGI_MAT&)>& edit) {
        return [edit](const std::string& path) {
            CVMGInfo info;
            EXPECT_TRUE(info.LoadFromFile(FixturePath("menus/VIDEO_TS/VIDEO_TS.IFO").c_str(), CVMGInfo::VMG_NONE, 0xFF));
            info.AutoComplete();
            edit(info.GetMAT());
            return info.SaveToFile(path.c_str());
        };
    };
    const char* vtsFailure = "Exception raised: WriteFile() in CVTSInfo::SaveToFile.";
    const char* vmgFailure = "Exception raised: WriteFile() in CVMGInfo::SaveToFile.";
    const Case cases[] = {
        {"title set: a start sector past the end", titleSet([](CVTSI_MAT& m) { m.SetVTS_PGCIT_SA(100); }), vtsFailure},
        {"title set: a start sector of 0xFFFFFFFF", titleSet([](CVTSI_MAT& m) { m.SetVTS_C_ADT_SA(0xFFFFFFFF); }), vtsFailure},
        {"title set: a table moved onto the sector of another", titleSet([](CVTSI_MAT& m) { m.SetVTS_PGCIT_SA(8); }), vtsFailure},
        {"title set: two tables at the same start sector",
         titleSet([](CVTSI_MAT& m) { m.SetVTS_PGCIT_SA(m.GetHeader().VTS_PTT_SRPT_SA); }), vtsFailure},
        {"title set: a table inside the management table", titleSet([](CVTSI_MAT& m) { m.SetVTS_PTT_SRPT_SA(0); }), vtsFailure},
        {"video manager: a start sector past the end", videoManager([](CVMGI_MAT& m) { m.SetTT_SRPT_SA(100); }), vmgFailure},
        {"video manager: a start sector of 0xFFFFFFFF", videoManager([](CVMGI_MAT& m) { m.SetVMGM_VOBU_ADMAP_SA(0xFFFFFFFF); }),
         vmgFailure},
        {"video manager: a table with entries given start sector 0", videoManager([](CVMGI_MAT& m) { m.SetVTS_ATRT_SA(0); }),
         vmgFailure},
        {"video manager: two tables at the same start sector",
         videoManager([](CVMGI_MAT& m) { m.SetVTS_ATRT_SA(m.GetHeader().TT_SRPT_SA); }), vmgFailure},

    };
    const Bytes previous = {'O', 'L', 'D'};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string target = Path("IFO");
        WriteFileBytes(target, previous);
        DebugCapture debug;
        EXPECT_FALSE(c.save(target));
        EXPECT_EQ(FilesInDir(), std::vector<std::string>{"IFO"});
        EXPECT_EQ(debug.Get(), DebugCapture::Report(c.failure));
        EXPECT_EQ(ReadFileBytes(target), previous);
    }
}

} // namespace
