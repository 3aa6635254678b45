// CDiscInfo: a VIDEO_TS folder loaded, completed and saved as one object.
#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <vector>

#include "common/platform.h"
#include "disc/disc_test_support.h"
#include "support/debug_capture.h"
#include "zerlin/zerlin.h"

namespace {

using namespace ZERLIN;
namespace fs = std::filesystem;

struct FixtureDisc {
    const char* name;
    int sets;
};
const FixtureDisc DISCS[] = {{"menus", 1}, {"twosets", 2}};

std::string Joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += "  " + line + "\n";
    return text;
}

TEST(DiscInfo, LoadsEveryFileOfAFixtureAndRecordsTheVOBSizes)
{
    for (const FixtureDisc& fixture : DISCS) {
        SCOPED_TRACE(fixture.name);
        const std::string folder = DiscFixture(fixture.name) + "/VIDEO_TS";
        CDiscInfo disc;
        ASSERT_TRUE(disc.LoadFromFolder(DiscFixture(fixture.name).c_str()));
        ASSERT_EQ(disc.GetVTSCount(), fixture.sets);
        EXPECT_EQ(disc.GetVTS(0), nullptr);
        EXPECT_EQ(disc.GetVTS(fixture.sets + 1), nullptr);
        EXPECT_EQ(disc.GetVMG().GetDataSize(), fs::file_size(folder + "/VIDEO_TS.IFO"));
        for (int n = 1; n <= fixture.sets; ++n) {
            char name[32];
            std::snprintf(name, sizeof name, "/VTS_%02d_0.IFO", n);
            ASSERT_NE(disc.GetVTS(n), nullptr);
            EXPECT_EQ(disc.GetVTS(n)->GetDataSize(), fs::file_size(folder + name));
        }
        // Every VOB file of the folder, and no other, with its size in sectors.
        for (int vts = 0; vts <= fixture.sets; ++vts) {
            for (int number = 0; number < CDiscInfo::VOB_FILES_PER_SET; ++number) {
                char name[32];
                if (vts == 0)
                    std::snprintf(name, sizeof name, "VIDEO_TS.VOB");
                else
                    std::snprintf(name, sizeof name, "VTS_%02d_%d.VOB", vts, number);
                SCOPED_TRACE(name);
                const fs::path vob = fs::path(folder) / name;
                if (vts == 0 && number > 0) {
                    EXPECT_EQ(disc.GetVOBState(vts, number), CDiscInfo::VOB_ABSENT);
                } else if (fs::exists(vob)) {
                    EXPECT_EQ(disc.GetVOBState(vts, number), CDiscInfo::VOB_PRESENT);
                    EXPECT_EQ(disc.GetVOBSectors(vts, number), fs::file_size(vob) / 2048);
                } else {
                    EXPECT_EQ(disc.GetVOBState(vts, number), CDiscInfo::VOB_ABSENT);
                    EXPECT_EQ(disc.GetVOBSectors(vts, number), 0u);
                }
            }
        }
        std::vector<std::string> findings;
        EXPECT_TRUE(disc.Check(findings)) << Joined(findings);
    }
}

TEST(DiscInfo, TheVIDEO_TSFolderItselfLoadsToo)
{
    CDiscInfo disc;
    ASSERT_TRUE(disc.LoadFromFolder((DiscFixture("twosets") + "/VIDEO_TS").c_str()));
    EXPECT_EQ(disc.GetVTSCount(), 2);
    EXPECT_EQ(disc.GetVOBState(2, 1), CDiscInfo::VOB_PRESENT);
}

class DiscFolderTest : public DiscTest {};

// Completing a disc that dvdauthor made changes nothing: every tie the library computes is the
// one dvdauthor wrote, and the saved IFO and BUP files are the files that were there.
TEST_F(DiscFolderTest, AutoCompleteAndSaveOfAFixtureRewriteItsFilesUnchanged)
{
    for (const FixtureDisc& fixture : DISCS) {
        SCOPED_TRACE(fixture.name);
        CDiscInfo disc;
        ASSERT_TRUE(disc.LoadFromFolder(DiscFixture(fixture.name).c_str()));
        disc.AutoComplete();
        const std::string out = Path(std::string("out-") + fixture.name);
        fs::create_directories(out);
        ASSERT_TRUE(disc.SaveToFolder(out.c_str()));
        std::map<std::string, Bytes> written = FolderFiles(out + "/VIDEO_TS");
        std::map<std::string, Bytes> original = FolderFiles(DiscFixture(fixture.name) + "/VIDEO_TS");
        // Saving to another folder writes IFO and BUP files only.
        for (auto it = original.begin(); it != original.end();)
            it = it->first.find(".VOB") != std::string::npos ? original.erase(it) : std::next(it);
        ASSERT_EQ(written.size(), original.size());
        for (const auto& [name, bytes] : original) {
            SCOPED_TRACE(name);
            EXPECT_TRUE(written[name] == bytes);
        }
    }
}

TEST_F(DiscFolderTest, LowerCaseNamesLoadAndKeepTheirNamesWhenSaved)
{
    const std::string root = Path("lower");
    fs::create_directories(root + "/video_ts");
    for (const auto& entry : fs::directory_iterator(DiscFixture("menus") + "/VIDEO_TS")) {
        std::string name = entry.path().filename().string();
        for (char& c : name)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        fs::copy_file(entry.path(), root + "/video_ts/" + name);
    }
    CDiscInfo disc;
    ASSERT_TRUE(disc.LoadFromFolder(root.c_str()));
    EXPECT_EQ(disc.GetVTSCount(), 1);
    EXPECT_EQ(disc.GetVOBState(1, 0), CDiscInfo::VOB_PRESENT);
    disc.GetVTS(1)->GetMAT().SetVersion(0x11);
    ASSERT_TRUE(disc.SaveToFolder(root.c_str()));
    const std::map<std::string, Bytes> files = FolderFiles(root + "/video_ts");
    EXPECT_EQ(files.size(), 7u);
    EXPECT_EQ(files.count("VTS_01_0.IFO"), 0u);
    ASSERT_EQ(files.count("vts_01_0.ifo"), 1u);
    EXPECT_EQ(files.at("vts_01_0.ifo")[0x21], 0x11);
    EXPECT_TRUE(files.at("vts_01_0.bup") == files.at("vts_01_0.ifo"));
}

// An information file that does not load is replaced by its backup, and saying so is the only
// trace of it until the next save writes both files again.
TEST_F(DiscFolderTest, AnIFOThatDoesNotLoadIsReplacedByItsBackup)
{
    struct Case {
        const char* name;
        const char* file;
        std::function<void(const std::string&)> damage;
    };
    const std::vector<Case> cases = {
        {"missing video manager", "VIDEO_TS.IFO", [](const std::string& path) { fs::remove(path); }},
        {"video manager without its identifier", "VIDEO_TS.IFO",
         [](const std::string& path) {
             Bytes bytes = ReadFileBytes(path);
             bytes[0] = 'X';
             WriteFileBytes(path, bytes);
         }},
        {"title set cut short", "VTS_02_0.IFO",
         [](const std::string& path) {
             Bytes bytes = ReadFileBytes(path);
             bytes.resize(3000);
             WriteFileBytes(path, bytes);
         }},
        {"title set that is a folder", "VTS_01_0.IFO",
         [](const std::string& path) {
             fs::remove(path);
             fs::create_directory(path);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string root = CopyDisc("twosets");
        const std::string file = root + "/VIDEO_TS/" + c.file;
        std::string backup = file;
        backup.replace(backup.size() - 3, 3, "BUP");
        const Bytes good = ReadFileBytes(backup);
        c.damage(file);

        CDiscInfo disc;
        {
            DebugCapture debug;
            ASSERT_TRUE(disc.LoadFromFolder(root.c_str()));
            std::string note = std::string("Loaded ") + c.file;
            note.replace(note.size() - 3, 3, "BUP");
            note += std::string(" in place of ") + c.file + " in CDiscInfo::LoadFromFolder.";
            ASSERT_GE(debug.Get().size(), 3u);
            EXPECT_EQ(debug.Get()[debug.Get().size() - 2], note);
        }
        EXPECT_EQ(disc.GetVTSCount(), 2);
        std::vector<std::string> findings;
        EXPECT_FALSE(disc.Check(findings));
        ASSERT_EQ(findings.size(), 1u) << Joined(findings);
        EXPECT_NE(findings[0].find(std::string(c.file) + ": could not be loaded"), std::string::npos) << findings[0];

        if (fs::is_directory(file))
            fs::remove(file);
        ASSERT_TRUE(disc.SaveToFolder(root.c_str()));
        EXPECT_TRUE(ReadFileBytes(file) == good);
        EXPECT_TRUE(ReadFileBytes(backup) == good);
        fs::remove_all(root);
    }
}

TEST_F(DiscFolderTest, AFileMissingWithItsBackupFailsTheLoadNamingIt)
{
    struct Case {
        const char* base;
        std::vector<std::string> report;
    };
    const std::vector<Case> cases = {
        {"VIDEO_TS",
         {"[ZERLIN.DLL]", "Exception raised: CreateFile() in CVMGInfo::LoadFromFile.", "\n", "[ZERLIN.DLL]",
          "Exception raised: CreateFile() in CVMGInfo::LoadFromFile.", "\n", "[ZERLIN.DLL]",
          "Exception raised: Load VIDEO_TS.IFO in CDiscInfo::LoadFromFolder.", "\n"}},
        {"VTS_02_0",
         {"[ZERLIN.DLL]", "Exception raised: CreateFile() in CVTSInfo::LoadFromFile.", "\n", "[ZERLIN.DLL]",
          "Exception raised: CreateFile() in CVTSInfo::LoadFromFile.", "\n", "[ZERLIN.DLL]",
          "Exception raised: Load VTS_02_0.IFO in CDiscInfo::LoadFromFolder.", "\n"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.base);
        const std::string root = CopyDisc("twosets");
        fs::remove(root + "/VIDEO_TS/" + c.base + ".IFO");
        fs::remove(root + "/VIDEO_TS/" + c.base + ".BUP");
        CDiscInfo disc;
        DebugCapture debug;
        EXPECT_FALSE(disc.LoadFromFolder(root.c_str()));
        EXPECT_EQ(debug.Get(), c.report);
        EXPECT_EQ(disc.GetVTSCount(), 0);
        fs::remove_all(root);
    }
}

TEST_F(DiscFolderTest, AVOBFileThatCannotBeReadHasAnUnknownSizeAndLeavesItsFieldsAsTheyAre)
{
    const std::string root = CopyDisc("twosets");
    // A folder in place of the title VOB of VTS_01: there, but no file to size.
    fs::remove(root + "/VIDEO_TS/VTS_01_1.VOB");
    fs::create_directory(root + "/VIDEO_TS/VTS_01_1.VOB");
    CDiscInfo disc;
    ASSERT_TRUE(disc.LoadFromFolder(root.c_str()));
    EXPECT_EQ(disc.GetVOBState(1, 1), CDiscInfo::VOB_UNREADABLE);
    EXPECT_EQ(disc.GetVOBSectors(1, 1), 0u);
    std::vector<std::string> findings;
    EXPECT_FALSE(disc.Check(findings));
    ASSERT_EQ(findings.size(), 1u) << Joined(findings);
    EXPECT_EQ(findings[0].rfind("VTS_01_1.VOB: size unknown", 0), 0u) << findings[0];

    // Without the VOB's size neither VTS_01's end nor VTS_02's start can move: a grown VTS_01
    // leaves both as they were.
    const std::uint32_t end = disc.GetVTS(1)->GetMAT().GetHeader().VTS_EA;
    const std::uint32_t start = disc.GetVMG().GetTitleSRPTable().GetNode(1)->VTS_SA;
    disc.GetVTS(1)->GetTitleSRPTable().AddNode()->AddNode()->PGCN = 1;
    disc.AutoComplete();
    EXPECT_EQ(disc.GetVTS(1)->GetMAT().GetHeader().VTS_EA, end);
    EXPECT_EQ(disc.GetVMG().GetTitleSRPTable().GetNode(1)->VTS_SA, start);
}

// A disk that fails one chosen create, write or rename of the save's files.
class FailingCall : public CSystemCalls {
public:
    enum Kind { OPEN, WRITE, RENAME } kind = OPEN;
    int after = 0;  // calls of that kind that pass first
    int Open(const char* path, int flags, mode_t mode) override
    {
        if (kind == OPEN && (flags & O_CREAT) && Due())
            return Fail();
        return CSystemCalls::Open(path, flags, mode);
    }
    ssize_t Write(int fd, const void* buffer, std::size_t count) override
    {
        if (kind == WRITE && Due())
            return Fail();
        return CSystemCalls::Write(fd, buffer, count);
    }
    int Rename(const char* from, const char* to) override
    {
        if (kind == RENAME && Due())
            return Fail();
        return CSystemCalls::Rename(from, to);
    }

private:
    bool Due() { return m_Seen++ == after; }
    static int Fail()
    {
        errno = EIO;
        return -1;
    }
    int m_Seen = 0;
};

TEST_F(DiscFolderTest, ASaveThatFailsBeforeItsFirstMoveLeavesEveryFileAsItWas)
{
    struct Case {
        const char* name;
        FailingCall::Kind kind;
        int after;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"first file not creatable", FailingCall::OPEN, 0,
         "Exception raised: CreateFile() of VIDEO_TS.IFO in CDiscInfo::SaveToFolder."},
        {"last file not creatable", FailingCall::OPEN, 5,
         "Exception raised: CreateFile() of VTS_02_0.BUP in CDiscInfo::SaveToFolder."},
        {"disk full in the fourth file", FailingCall::WRITE, 3,
         "Exception raised: WriteFile() of VTS_01_0.BUP in CDiscInfo::SaveToFolder."},
        {"first move refused", FailingCall::RENAME, 0,
         "Exception raised: MoveFile() of VIDEO_TS.IFO in CDiscInfo::SaveToFolder."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string root = CopyDisc("twosets");
        const std::map<std::string, Bytes> before = FolderFiles(root + "/VIDEO_TS");
        CDiscInfo disc;
        ASSERT_TRUE(disc.LoadFromFolder(root.c_str()));
        disc.GetVMG().GetMAT().SetVersion(0x77);
        disc.GetVTS(2)->GetMAT().SetVersion(0x77);
        FailingCall calls;
        calls.kind = c.kind;
        calls.after = c.after;
        SetSystemCallsForTesting(&calls);
        bool saved = true;
        {
            DebugCapture debug;
            saved = disc.SaveToFolder(root.c_str());
            EXPECT_EQ(debug.Get(), DebugCapture::Report(c.message));
        }
        SetSystemCallsForTesting(nullptr);
        EXPECT_FALSE(saved);
        // The same files with the same bytes, and no temporary file left beside them.
        EXPECT_TRUE(FolderFiles(root + "/VIDEO_TS") == before);
        fs::remove_all(root);
    }
}

TEST_F(DiscFolderTest, SavingIntoAFolderThatIsNotThereFails)
{
    CDiscInfo disc;
    ASSERT_TRUE(disc.LoadFromFolder(DiscFixture("menus").c_str()));
    DebugCapture debug;
    EXPECT_FALSE(disc.SaveToFolder(Path("no/such/folder").c_str()));
    EXPECT_EQ(debug.Get(), DebugCapture::Report("Exception raised: CreateFile() in CDiscInfo::SaveToFolder."));
}

TEST_F(DiscFolderTest, ASaveWithoutAutoCompleteThatCannotLayTheTablesOutWritesNothing)
{
    const std::string root = CopyDisc("menus");
    const std::map<std::string, Bytes> before = FolderFiles(root + "/VIDEO_TS");
    CDiscInfo disc;
    ASSERT_TRUE(disc.LoadFromFolder(root.c_str()));
    // A table placed past the end of the file the stored sizes give.
    disc.GetVTS(1)->GetMAT().SetVTS_C_ADT_SA(500);
    DebugCapture debug;
    EXPECT_FALSE(disc.SaveToFolder(root.c_str()));
    EXPECT_EQ(debug.Get(), DebugCapture::Report("Exception raised: WriteFile() of VTS_01_0.IFO in CDiscInfo::SaveToFolder."));
    EXPECT_TRUE(FolderFiles(root + "/VIDEO_TS") == before);
}

} // namespace
