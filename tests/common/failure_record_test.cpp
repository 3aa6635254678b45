// The failure records of loads and saves: the three file objects and a whole disc say which file
// failed and, where a system call failed, the system's own words for why.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "disc/disc_test_support.h"
#include "support/bytes.h"
#include "support/debug_capture.h"
#include "support/disc_image.h"
#include "support/faulty_disk.h"
#include "zerlin/zerlin.h"

namespace {

using namespace ZERLIN;
namespace fs = std::filesystem;

// The words the platform gives for an error code, as a user reads them.
std::string SystemText(int code)
{
#ifdef _WIN32
    char text[160] = {};
    DWORD length = ::FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, static_cast<DWORD>(code),
                                    0, text, sizeof text, nullptr);
    while (length > 0 && (text[length - 1] == '\r' || text[length - 1] == '\n' || text[length - 1] == '.'))
        text[--length] = '\0';
    return text;
#else
    return std::strerror(code);
#endif
}

#ifdef _WIN32
const int NOT_FOUND = ERROR_FILE_NOT_FOUND;
const int DENIED = ERROR_ACCESS_DENIED;
const int FULL = ERROR_DISK_FULL;
#else
const int NOT_FOUND = ENOENT;
const int DENIED = EACCES;
const int FULL = ENOSPC;
#endif

// One of the three file objects, loaded from a fixture or not at all, with its records.
struct FileObject {
    const char* name;
    std::function<bool(const std::string& path)> load;
    std::function<bool(const std::string& path)> save; // after a load of its fixture
    std::function<const tag_LOAD_FAILURE&()> loadFailure;
    std::function<const tag_SAVE_FAILURE&()> saveFailure;
};

class FailureRecords : public DiscTest {
protected:
    std::vector<FileObject> Objects()
    {
        const std::string vts = FixturePath("simple/VIDEO_TS/VTS_01_0.IFO");
        const std::string vmg = FixturePath("simple/VIDEO_TS/VIDEO_TS.IFO");
        return {
            {"CVTSInfo", [this](const std::string& p) { return m_VTS.LoadFromFile(p.c_str(), 0xFF); },
             [this, vts](const std::string& p) { return m_VTS.LoadFromFile(vts.c_str(), 0xFF) && m_VTS.SaveToFile(p.c_str()); },
             [this]() -> const tag_LOAD_FAILURE& { return m_VTS.GetLoadFailure(); },
             [this]() -> const tag_SAVE_FAILURE& { return m_VTS.GetSaveFailure(); }},
            {"CVMGInfo", [this](const std::string& p) { return m_VMG.LoadFromFile(p.c_str(), CVMGInfo::VMG_NONE, 0xFF); },
             [this, vmg](const std::string& p) {
                 return m_VMG.LoadFromFile(vmg.c_str(), CVMGInfo::VMG_NONE, 0xFF) && m_VMG.SaveToFile(p.c_str());
             },
             [this]() -> const tag_LOAD_FAILURE& { return m_VMG.GetLoadFailure(); },
             [this]() -> const tag_SAVE_FAILURE& { return m_VMG.GetSaveFailure(); }},
            {"CVRMInfo", [this](const std::string& p) { return m_VRM.LoadFromFile(p.c_str(), 0x03); },
             [this](const std::string& p) { return m_VRM.SaveToFile(p.c_str()); },
             [this]() -> const tag_LOAD_FAILURE& { return m_VRM.GetLoadFailure(); },
             [this]() -> const tag_SAVE_FAILURE& { return m_VRM.GetSaveFailure(); }},
        };
    }

    CVTSInfo m_VTS;
    CVMGInfo m_VMG;
    CVRMInfo m_VRM;
};

TEST_F(FailureRecords, AFileThatIsNotThereIsNamedWithTheSystemsWords)
{
    for (const FileObject& object : Objects()) {
        SCOPED_TRACE(object.name);
        const std::string missing = Path("gone/VTS_01_0.IFO");
        DebugCapture debug;
        EXPECT_FALSE(object.load(missing));
        const tag_LOAD_FAILURE& failure = object.loadFailure();
        EXPECT_EQ(failure.CAUSE, tag_LOAD_FAILURE::CAUSE_OPEN);
        EXPECT_EQ(std::string(failure.PATH), missing);
#ifdef _WIN32
        // A missing folder on the way is a missing path to Windows.
        EXPECT_EQ(std::string(failure.REASON), SystemText(ERROR_PATH_NOT_FOUND));
#else
        EXPECT_EQ(std::string(failure.REASON), SystemText(NOT_FOUND));
#endif
        // The debug message stays as it was.
        EXPECT_EQ(debug.Get(),
                  DebugCapture::Report(std::string("Exception raised: CreateFile() in ") + object.name + "::LoadFromFile."));
    }
}

#ifndef _WIN32
TEST_F(FailureRecords, AFolderGivenAsAFileIsNamedAsAFolder)
{
    for (const FileObject& object : Objects()) {
        SCOPED_TRACE(object.name);
        DebugCapture debug;
        EXPECT_FALSE(object.load(m_Dir));
        EXPECT_EQ(object.loadFailure().CAUSE, tag_LOAD_FAILURE::CAUSE_READ);
        EXPECT_EQ(std::string(object.loadFailure().PATH), m_Dir);
        EXPECT_EQ(std::string(object.loadFailure().REASON), SystemText(EISDIR));
    }
}
#endif

// Each failing call of a save gives its cause, the file and the system's words, and leaves the
// record of the last load as it was; the next save that succeeds clears the record.
TEST_F(FailureRecords, AFailedSaveKeepsItsReasonInTheSaveRecord)
{
    struct Fault {
        const char* name;
        Call failing;
        int error;
        tag_LOAD_FAILURE::tag_CAUSE cause;
    };
    const std::vector<Fault> faults = {
        {"the folder refuses new files", Call::CREATE, DENIED, tag_LOAD_FAILURE::CAUSE_CREATE},
        {"the disk is full", Call::WRITE, FULL, tag_LOAD_FAILURE::CAUSE_WRITE},
        {"the new file cannot take the old one's place", Call::REPLACE, DENIED, tag_LOAD_FAILURE::CAUSE_WRITE},
    };
    for (const FileObject& object : Objects()) {
        for (const Fault& fault : faults) {
            SCOPED_TRACE(std::string(object.name) + ": " + fault.name);
            const std::string target = Path("saved.IFO");
            FaultyDisk disk;
            disk.failing = fault.failing;
            disk.error = fault.error;
            SetSystemCallsForTesting(&disk);
            bool saved = true;
            {
                DebugCapture debug;
                saved = object.save(target);
            }
            SetSystemCallsForTesting(nullptr);
            EXPECT_TRUE(disk.Fired());
            EXPECT_FALSE(saved);
            EXPECT_EQ(object.saveFailure().CAUSE, fault.cause);
            EXPECT_EQ(std::string(object.saveFailure().PATH), target);
            EXPECT_EQ(std::string(object.saveFailure().REASON), SystemText(fault.error));
            EXPECT_EQ(object.loadFailure().CAUSE, tag_LOAD_FAILURE::CAUSE_NONE) << "the save is no load";

            EXPECT_TRUE(object.save(target));
            EXPECT_EQ(object.saveFailure().CAUSE, tag_LOAD_FAILURE::CAUSE_NONE);
        }
    }
}

TEST_F(FailureRecords, ASaveWithAStaleLayoutSaysSo)
{
    ASSERT_TRUE(m_VTS.LoadFromFile(FixturePath("simple/VIDEO_TS/VTS_01_0.IFO").c_str(), 0xFF));
    // The title chains' table put onto the management table, without AutoComplete().
    m_VTS.GetMAT().SetVTS_PGCIT_SA(0);
    DebugCapture debug;
    EXPECT_FALSE(m_VTS.SaveToFile(Path("stale.IFO").c_str()));
    EXPECT_EQ(m_VTS.GetSaveFailure().CAUSE, tag_LOAD_FAILURE::CAUSE_LAYOUT);
    EXPECT_EQ(std::string(m_VTS.GetSaveFailure().PATH), Path("stale.IFO"));
    EXPECT_FALSE(fs::exists(Path("stale.IFO")));
}

// A disc that does not load names the folder, image or information file at fault, whichever a
// user must look at, and why.
TEST_F(FailureRecords, ADiscThatDoesNotLoadNamesTheFileAtFault)
{
    const std::string disc = CopyDisc("twosets");
    fs::create_directories(Path("empty"));
    WriteFileBytes(Path("plain.txt"), Bytes{'h', 'i'});
    // A title set whose IFO is gone and whose BUP is cut inside its management table.
    const std::string broken = CopyDisc("menus");
    fs::remove(broken + "/VIDEO_TS/VTS_01_0.IFO");
    Bytes bup = ReadFileBytes(broken + "/VIDEO_TS/VTS_01_0.BUP");
    bup.resize(100);
    WriteFileBytes(broken + "/VIDEO_TS/VTS_01_0.BUP", bup);
    // A title set whose IFO and BUP are both cut short.
    const std::string cut = Path("cut");
    CopyDiscFolder(DiscFixture("twosets"), cut);
    for (const char* name : {"/VIDEO_TS/VTS_02_0.IFO", "/VIDEO_TS/VTS_02_0.BUP"}) {
        Bytes bytes = ReadFileBytes(cut + name);
        bytes.resize(1500);
        WriteFileBytes(cut + name, bytes);
    }
    struct Case {
        const char* name;
        std::string path;
        tag_LOAD_FAILURE::tag_CAUSE cause;
        std::string file;   // PATH
        std::string reason; // REASON
        const char* table;
    };
    const std::vector<Case> cases = {
        {"a folder that is not there", Path("nowhere"), tag_LOAD_FAILURE::CAUSE_NOT_FOLDER, Path("nowhere"),
#ifdef _WIN32
         SystemText(ERROR_FILE_NOT_FOUND), ""},
#else
         SystemText(ENOENT), ""},
        {"a file where the folder goes", Path("plain.txt"), tag_LOAD_FAILURE::CAUSE_NOT_FOLDER, Path("plain.txt"),
         SystemText(ENOTDIR), ""},
#endif
        {"a folder without a disc", Path("empty"), tag_LOAD_FAILURE::CAUSE_OPEN, Path("empty") + "/VIDEO_TS.IFO",
         SystemText(NOT_FOUND), ""},
        {"an IFO that is gone and a BUP that is cut", broken, tag_LOAD_FAILURE::CAUSE_OPEN, broken + "/VIDEO_TS/VTS_01_0.IFO",
         SystemText(NOT_FOUND), ""},
        {"an IFO and a BUP that are cut", cut, tag_LOAD_FAILURE::CAUSE_TRUNCATED, cut + "/VIDEO_TS/VTS_02_0.IFO", "", "MAT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CDiscInfo loaded;
        DebugCapture debug;
        EXPECT_FALSE(loaded.LoadFromFolder(c.path.c_str()));
        const tag_LOAD_FAILURE& failure = loaded.GetLoadFailure();
        EXPECT_EQ(failure.CAUSE, c.cause);
        EXPECT_EQ(std::string(failure.PATH), c.file);
        EXPECT_EQ(std::string(failure.REASON), c.reason);
        EXPECT_EQ(std::string(failure.TABLE), c.table);
    }
    CDiscInfo good;
    ASSERT_TRUE(good.LoadFromFolder(disc.c_str()));
    EXPECT_EQ(good.GetLoadFailure().CAUSE, tag_LOAD_FAILURE::CAUSE_NONE);
}

TEST_F(FailureRecords, AnImageThatDoesNotLoadSaysWhatIsWrongWithIt)
{
    if (!HaveProgram("genisoimage"))
        GTEST_SKIP() << "genisoimage not found: install genisoimage to make disc images";
    CDiscInfo probe;
    {
        DebugCapture debug;
        probe.LoadFromImage(Path("none.iso").c_str());
    }
    if (probe.GetLoadFailure().CAUSE == tag_LOAD_FAILURE::CAUSE_NO_IMAGES)
        GTEST_SKIP() << "this build reads no disc images";
    const std::string image = Path("disc.iso");
    CopyDiscFolder(DiscFixture("menus"), Path("menus"));
    ASSERT_TRUE(MakeImage(Path("menus"), image));
    const Bytes whole = ReadFileBytes(image);
    WriteFileBytes(Path("junk.iso"), Bytes(100000, 'x'));
    WriteFileBytes(Path("short.iso"), Bytes(whole.begin(), whole.begin() + 40 * 2048));
    WriteFileBytes(Path("half.iso"), Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(whole.size() / 2)));
    // genisoimage puts the UDF file system's records after sector 256 and the files of VIDEO_TS
    // after them: 300 sectors keep the records and cut the files of the menus disc.
    ASSERT_GT(whole.size(), 400u * 2048);
    WriteFileBytes(Path("cut.iso"), Bytes(whole.begin(), whole.begin() + 300 * 2048));
    struct Case {
        const char* name;
        std::string path;
        tag_LOAD_FAILURE::tag_CAUSE cause;
        std::string reason;
        bool namesAFile; // TABLE names the file of VIDEO_TS that is cut
    };
    const std::vector<Case> cases = {
        {"an image that is not there", Path("none.iso"), tag_LOAD_FAILURE::CAUSE_OPEN, SystemText(NOT_FOUND), false},
        {"a file that is no image", Path("junk.iso"), tag_LOAD_FAILURE::CAUSE_NOT_IMAGE, "", false},
        {"an image cut before its file system", Path("short.iso"), tag_LOAD_FAILURE::CAUSE_IMAGE_CUT, "", false},
        {"an image cut inside its file system", Path("half.iso"), tag_LOAD_FAILURE::CAUSE_IMAGE_CUT, "", false},
        {"an image cut inside its files", Path("cut.iso"), tag_LOAD_FAILURE::CAUSE_IMAGE_CUT, "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CDiscInfo disc;
        DebugCapture debug;
        EXPECT_FALSE(disc.LoadFromImage(c.path.c_str()));
        EXPECT_EQ(disc.GetLoadFailure().CAUSE, c.cause);
        EXPECT_EQ(std::string(disc.GetLoadFailure().PATH), c.path);
        EXPECT_EQ(std::string(disc.GetLoadFailure().REASON), c.reason);
        EXPECT_EQ(std::string(disc.GetLoadFailure().TABLE).empty(), !c.namesAFile) << disc.GetLoadFailure().TABLE;
    }
}

TEST_F(FailureRecords, ADiscSaveThatFailsNamesTheFileAndTheReason)
{
    CDiscInfo disc;
    ASSERT_TRUE(disc.LoadFromFolder(DiscFixture("twosets").c_str()));
    {
        DebugCapture debug;
        EXPECT_FALSE(disc.SaveToFolder(Path("nowhere").c_str()));
    }
    EXPECT_EQ(disc.GetSaveFailure().CAUSE, tag_LOAD_FAILURE::CAUSE_NOT_FOLDER);
    EXPECT_EQ(std::string(disc.GetSaveFailure().PATH), Path("nowhere"));

    const std::string out = Path("out");
    fs::create_directories(out + "/VIDEO_TS");
    FaultyDisk disk;
    disk.failing = Call::CREATE;
    disk.error = DENIED;
    SetSystemCallsForTesting(&disk);
    bool saved = true;
    {
        DebugCapture debug;
        saved = disc.SaveToFolder(out.c_str());
        EXPECT_EQ(debug.Get(),
                  DebugCapture::Report("Exception raised: CreateFile() of VIDEO_TS.IFO in CDiscInfo::SaveToFolder."));
    }
    SetSystemCallsForTesting(nullptr);
    EXPECT_FALSE(saved);
    EXPECT_EQ(disc.GetSaveFailure().CAUSE, tag_LOAD_FAILURE::CAUSE_CREATE);
    EXPECT_EQ(std::string(disc.GetSaveFailure().PATH), out + "/VIDEO_TS/VIDEO_TS.IFO");
    EXPECT_EQ(std::string(disc.GetSaveFailure().REASON), SystemText(DENIED));
    EXPECT_EQ(disc.GetLoadFailure().CAUSE, tag_LOAD_FAILURE::CAUSE_NONE);

    EXPECT_TRUE(disc.SaveToFolder(out.c_str()));
    EXPECT_EQ(disc.GetSaveFailure().CAUSE, tag_LOAD_FAILURE::CAUSE_NONE);

    // What the library finds where no call fails is its own reason.
    {
        DebugCapture debug;
        EXPECT_FALSE(disc.SaveToImage());
    }
    EXPECT_EQ(disc.GetSaveFailure().CAUSE, tag_LOAD_FAILURE::CAUSE_OTHER);
    EXPECT_EQ(std::string(disc.GetSaveFailure().REASON), "no image (the disc was not loaded from one)");
}

} // namespace
