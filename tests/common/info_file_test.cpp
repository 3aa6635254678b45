// Tests of the file frame: whole and bounded reads, saves and their failure records.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "common/info_file.h"
#include "common/platform.h"
#include "support/bytes.h"
#include "support/debug_capture.h"
#include "support/faulty_disk.h"
#include "support/temp_dir.h"

namespace {

using namespace ZERLIN;
namespace fs = std::filesystem;

using ParseFileFunction = std::function<void(const unsigned char* data, std::size_t size)>;

// The frame's loads without tables of their own: parse does all the reading.
struct NoManagementTable {
    // Accepts whatever bytes come, even none, so the parse callback alone decides how a test's
    // load ends.
    bool Parse(const unsigned char*, std::size_t) { return true; }
    // A claim of zero bytes lets the tests load contents as short as one byte.
    std::uint32_t GetDataSize() const { return 0; }
    void GetData(unsigned char*) {}
    void Clear() {}
};

// Owner becomes the class name in the report: "CVTSInfo" gives "in CVTSInfo::LoadFromFile." The
// failure record is dropped on return, so the tests judge a load by its result and the debug
// output.
bool LoadInfoFile(const char* owner, const char* path, const ParseFileFunction& parse)
{
    tag_LOAD_FAILURE failure{};
    NoManagementTable none;
    CFrameMATOf<NoManagementTable> mat(none);
    return CInfoFrame(owner, failure).Load(path, ManagementTable{0, mat}, nullptr, 0, parse);
}

bool LoadInfoBuffer(const unsigned char* data, std::size_t size, const ParseFileFunction& parse)
{
    tag_LOAD_FAILURE failure{};
    NoManagementTable none;
    CFrameMATOf<NoManagementTable> mat(none);
    // The owner is fixed here, and a load from memory still reports itself as LoadFromFile.
    return CInfoFrame("CVTSInfo", failure).Load(data, size, ManagementTable{0, mat}, nullptr, 0, parse);
}

// Saves whatever write lays out; the layout is always accepted and proved.
bool SaveInfoFile(const char* owner, const char* path, std::uint32_t size, const std::function<void(unsigned char*)>& write)
{
    tag_LOAD_FAILURE failure{};
    return CInfoFrame(owner, failure)
        .Save(
            path, size,
            [&](unsigned char* out) {
                // The buffer arrives zero filled, so write sets just the bytes a test cares about.
                write(out);
                return true;
            },
            [](const unsigned char*, std::size_t) {});
}

class InfoFileFrame : public TempDirTest {
protected:
    void TearDown() override
    {
        // A FaultyDisk is a local of the test body and is gone by now. Without this reset, a body
        // that ended early would leave later tests calling through a dangling pointer.
        SetSystemCallsForTesting(nullptr);
        TempDirTest::TearDown();
    }
    std::size_t FilesInDir() const
    {
        // Counts the entries directly inside the folder, links included, so a leftover temporary
        // file raises the number by one.
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(m_Dir), fs::directory_iterator()));
    }
};

TEST_F(InfoFileFrame, MissingFileReportsCreateFile)
{
    // The capture has to exist before the load, or it would miss the report.
    DebugCapture debug;
    bool parsed = false;
    EXPECT_FALSE(
        LoadInfoFile("CVTSInfo", Path("missing.IFO").c_str(), [&](const unsigned char*, std::size_t) { parsed = true; }));
    EXPECT_FALSE(parsed);
    EXPECT_EQ(debug.Get(), DebugCapture::Report("Exception raised: CreateFile() in CVTSInfo::LoadFromFile."));
}

TEST_F(InfoFileFrame, ADirectoryCannotBeReadAsAFile)
{
    DebugCapture debug;
    EXPECT_FALSE(LoadInfoFile("CVMGInfo", m_Dir.c_str(), [](const unsigned char*, std::size_t) {}));
    // The step that fails depends on the system: POSIX opens a folder for reading and then fails
    // to read it, while CreateFile refuses a plain open of one. The expected text therefore comes
    // from a constant.
    EXPECT_EQ(debug.Get(),
              DebugCapture::Report(std::string("Exception raised: ") + FOLDER_LOAD_FAILURE + " in CVMGInfo::LoadFromFile."));
}

TEST_F(InfoFileFrame, LoadHandsTheWholeFileToTheParserAndReportsWhatItRaises)
{
    const Bytes content = {1, 2, 3, 4, 5};
    WriteFileBytes(Path("a.IFO"), content);
    Bytes seen;
    // The callback copies the bytes, because the pointer it is given is good only during the call.
    EXPECT_TRUE(LoadInfoFile("CVTSInfo", Path("a.IFO").c_str(),
                             [&](const unsigned char* data, std::size_t size) { seen.assign(data, data + size); }));
    EXPECT_EQ(seen, content);

    // Created after the successful load, so the comparison below covers the second load alone.
    DebugCapture debug;
    EXPECT_FALSE(LoadInfoFile("CVTSInfo", Path("a.IFO").c_str(), [](const unsigned char*, std::size_t) {
        // The exception does not reach the test: the load gives false, and the three names passed
        // here make up the report.
        RaiseFailure("Parse PTT_SRPT", "CVTSInfo", "LoadFromFile");
    }));
    EXPECT_EQ(debug.Get(), DebugCapture::Report("Exception raised: Parse PTT_SRPT in CVTSInfo::LoadFromFile."));
}

TEST_F(InfoFileFrame, OtherExceptionsGiveFalseWithAReport)
{
    DebugCapture debug;
    const unsigned char byte = 0;
    // An int is not derived from std::exception, so only a catch-all handler can turn it into a
    // report.
    EXPECT_FALSE(LoadInfoBuffer(&byte, 1, [](const unsigned char*, std::size_t) { throw 42; }));
    EXPECT_EQ(debug.Get(), DebugCapture::Report("Exception raised: unexpected exception in CVTSInfo::LoadFromFile."));
}

TEST_F(InfoFileFrame, SaveWritesTheZeroFilledLayoutAndReplacesTheFile)
{
    // The old file is longer than the new one and has no zero bytes. Writing over it in place
    // without truncating would leave six bytes of 0xEE at the end.
    WriteFileBytes(Path("VTS_01_0.IFO"), Bytes(10, 0xEE));
    EXPECT_TRUE(SaveInfoFile("CVTSInfo", Path("VTS_01_0.IFO").c_str(), 4, [](unsigned char* out) { out[1] = 7; }));
    EXPECT_EQ(ReadFileBytes(Path("VTS_01_0.IFO")), (Bytes{0, 7, 0, 0}));
    EXPECT_EQ(FilesInDir(), 1u) << "no temporary file is left beside the target";
}

#ifndef _WIN32
TEST_F(InfoFileFrame, SavingThroughASymbolicLinkReplacesTheFileItNamesAndKeepsTheLink)
{
    WriteFileBytes(Path("VIDEO_TS.IFO"), Bytes(6, 0xEE));
    // The link's target is relative, so it resolves against the link's own folder and not the
    // working directory.
    ASSERT_EQ(symlink("VIDEO_TS.IFO", Path("link.IFO").c_str()), 0);
    EXPECT_TRUE(SaveInfoFile("CVMGInfo", Path("link.IFO").c_str(), 2, [](unsigned char* out) { out[0] = 5; }));
    struct stat st;
    // lstat describes the link itself; stat would follow it and could not show that the link had
    // been replaced by a regular file.
    ASSERT_EQ(lstat(Path("link.IFO").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link is still a link";
    EXPECT_EQ(ReadFileBytes(Path("VIDEO_TS.IFO")), (Bytes{5, 0}));
    // The link and its target make two entries; a third would be a leftover.
    EXPECT_EQ(FilesInDir(), 2u);
}
#endif

TEST_F(InfoFileFrame, ATargetNameAsLongAsTheSystemAllowsStillSaves)
{
    // Common file systems allow 255 bytes in a name. With 250 used, a temporary name made by
    // adding more than five characters to the target's would be refused.
    const std::string name(250, 'v');
    EXPECT_TRUE(SaveInfoFile("CVTSInfo", Path(name.c_str()).c_str(), 2, [](unsigned char* out) { out[1] = 9; }));
    EXPECT_EQ(ReadFileBytes(Path(name.c_str())), (Bytes{0, 9}));
    EXPECT_EQ(FilesInDir(), 1u);
}

TEST_F(InfoFileFrame, SaveIntoAMissingFolderOrOntoAFolderReportsCreateFile)
{
    // The first target lacks its parent folder; the second is itself an existing folder. Both must
    // give the same report.
    for (const std::string& target : {Path("no-such-dir/VIDEO_TS.IFO"), m_Dir}) {
        SCOPED_TRACE(target);
        DebugCapture debug;
        EXPECT_FALSE(SaveInfoFile("CVMGInfo", target.c_str(), 2048, [](unsigned char*) {}));
        EXPECT_EQ(debug.Get(), DebugCapture::Report("Exception raised: CreateFile() in CVMGInfo::SaveToFile."));
    }
}

// The record of a failure keeps what the debug output received: the report of the failure, after
// the report of a load that the save's proof ran and that refused the bytes.
TEST_F(InfoFileFrame, TheRecordOfAFailureKeepsEveryReportOfTheOperation)
{
    const std::string outer = "Exception raised: GetData of VTS_PGCIT would not load again in CVTSInfo::SaveToFile.";
    const std::string inner = "Exception raised: Parse VTS_PGCIT in CVTSInfo::LoadFromFile.";
    // The proof fails in both rounds; only the second also has a nested load that reports first.
    for (const bool reloadReports : {false, true}) {
        SCOPED_TRACE(reloadReports);
        tag_LOAD_FAILURE load{};
        tag_SAVE_FAILURE save{};
        tag_LOAD_FAILURE reload{};
        DebugCapture debug;
        EXPECT_FALSE(CInfoFrame("CVTSInfo", load, save)
                         .Save(
                             Path("VTS_01_0.IFO").c_str(), 2048, [](unsigned char*) { return true; },
                             [&](const unsigned char*, std::size_t) {
                                 if (reloadReports) {
                                     // RunReported catches the nested failure, files it in reload
                                     // and returns false, so control goes on to the raise below,
                                     // which is the one that ends the save.
                                     EXPECT_FALSE(RunReported(
                                         "CVTSInfo", "LoadFromFile",
                                         [] { RaiseFailure("Parse VTS_PGCIT", "CVTSInfo", "LoadFromFile"); }, &reload));
                                 }
                                 RaiseNotReloadable("VTS_PGCIT", nullptr, "CVTSInfo", "SaveToFile");
                             }));
        std::vector<std::string> reports = DebugCapture::Report(outer);
        if (reloadReports) {
            const std::vector<std::string> first = DebugCapture::Report(inner);
            // The nested report goes in front because it was sent first, while the proof was still
            // running.
            reports.insert(reports.begin(), first.begin(), first.end());
        }
        EXPECT_EQ(debug.Get(), reports);
        // The record joins the reports with a line break and leaves out the prefix that the debug
        // output carries.
        EXPECT_EQ(std::string(save.MESSAGE), reloadReports ? inner + "\n" + outer : outer);
        EXPECT_EQ(std::string(reload.MESSAGE), reloadReports ? inner : "");
        EXPECT_EQ(save.OPERATION, tag_LOAD_FAILURE::OPERATION_SAVE);
        // The frame was given a load record too, and a failing save must leave it untouched.
        EXPECT_EQ(load.OPERATION, tag_LOAD_FAILURE::OPERATION_NONE);
        // The proof comes before the target is created, so refused bytes leave no file behind.
        EXPECT_FALSE(fs::exists(Path("VTS_01_0.IFO")));
    }
}

TEST_F(InfoFileFrame, AFailedWriteKeepsThePreviousFileByteForByte)
{
    const Bytes previous = {9, 8, 7, 6, 5, 4};
    WriteFileBytes(Path("VTS_01_0.IFO"), previous);
    FaultyDisk disk = FaultyDisk::FullAfter(3);
    SetSystemCallsForTesting(&disk);
    DebugCapture debug;
    EXPECT_FALSE(SaveInfoFile("CVTSInfo", Path("VTS_01_0.IFO").c_str(), 4096, [](unsigned char* out) { out[0] = 1; }));
    SetSystemCallsForTesting(nullptr);
    EXPECT_EQ(debug.Get(), DebugCapture::Report("Exception raised: WriteFile() in CVTSInfo::SaveToFile."));
    // Writing straight into the target would already have turned its first byte from 9 into 1.
    EXPECT_EQ(ReadFileBytes(Path("VTS_01_0.IFO")), previous);
    // The partly written replacement has to be removed as well, leaving the previous file alone in
    // the folder.
    EXPECT_EQ(FilesInDir(), 1u);
}

#ifdef _WIN32
// Other programs may read a file while it loads, but one that holds it open without sharing it
// keeps it from loading.
TEST_F(InfoFileFrame, AFileOpenElsewhereLoadsOnlyWhenItIsSharedForReading)
{
    struct Case {
        const char* name;
        DWORD access;
        DWORD share;
        bool loads;
    };
    // Windows checks sharing in both directions. In the last case the other program shares
    // reading, yet the load fails because its own open does not share writing with a handle that
    // already has write access.
    const Case cases[] = {
        {"read by another program that shares reading", GENERIC_READ, FILE_SHARE_READ, true},
        {"read by another program that shares nothing", GENERIC_READ, 0, false},
        {"written by another program that shares reading", GENERIC_WRITE, FILE_SHARE_READ, false},
    };
    const Bytes content = {4, 3, 2, 1};
    WriteFileBytes(Path("VTS_01_0.IFO"), content);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const HANDLE other =
            CreateFileA(Path("VTS_01_0.IFO").c_str(), c.access, c.share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(other, INVALID_HANDLE_VALUE);
        DebugCapture debug;
        Bytes seen;
        const bool loaded = LoadInfoFile("CVTSInfo", Path("VTS_01_0.IFO").c_str(),
                                         [&](const unsigned char* data, std::size_t size) { seen.assign(data, data + size); });
        // Closed before the next round, whose open would otherwise be refused: the second case
        // shares nothing, so the third could not open the file.
        CloseHandle(other);
        EXPECT_EQ(loaded, c.loads);
        if (c.loads) {
            EXPECT_EQ(seen, content);
            EXPECT_TRUE(debug.Get().empty());
        } else {
            EXPECT_EQ(debug.Get(), DebugCapture::Report("Exception raised: CreateFile() in CVTSInfo::LoadFromFile."));
        }
    }
}

TEST_F(InfoFileFrame, AReadOnlyFileLoads)
{
    const Bytes content = {7, 7, 0};
    WriteFileBytes(Path("VIDEO_TS.IFO"), content);
    ASSERT_TRUE(SetFileAttributesA(Path("VIDEO_TS.IFO").c_str(), FILE_ATTRIBUTE_READONLY));
    Bytes seen;
    EXPECT_TRUE(LoadInfoFile("CVMGInfo", Path("VIDEO_TS.IFO").c_str(),
                             [&](const unsigned char* data, std::size_t size) { seen.assign(data, data + size); }));
    EXPECT_EQ(seen, content);
    // Windows does not delete a file marked read-only, so the attribute is cleared before the
    // folder is cleaned up.
    ASSERT_TRUE(SetFileAttributesA(Path("VIDEO_TS.IFO").c_str(), FILE_ATTRIBUTE_NORMAL));
}

// What OutputDebugStringA receives while no debugger is attached: it raises the debug-print
// exception, which a vectored handler sees before the system's own handler takes it.
std::vector<std::string>& DebuggerTexts()
{
    // A vectored handler receives no context argument, so what it collects has to live in static
    // storage.
    static std::vector<std::string> texts;
    return texts;
}

LONG WINAPI CollectDebuggerText(EXCEPTION_POINTERS* exception)
{
    const EXCEPTION_RECORD& record = *exception->ExceptionRecord;
    const DWORD DBG_PRINTEXCEPTION_ANSI = 0x40010006;
    // For this exception the first parameter is the text's length and the second its address,
    // hence the check for two parameters before reading index 1.
    if (record.ExceptionCode == DBG_PRINTEXCEPTION_ANSI && record.NumberParameters >= 2)
        DebuggerTexts().push_back(reinterpret_cast<const char*>(record.ExceptionInformation[1]));
    // The search goes on for every exception, so this handler observes and handles nothing.
    return EXCEPTION_CONTINUE_SEARCH;
}

TEST_F(InfoFileFrame, ReportsGoToOutputDebugStringAByDefault)
{
    SetDebugOutput(nullptr);
    // The static list outlives a test, so texts from an earlier run in the same process are
    // dropped.
    DebuggerTexts().clear();
    void* handler = AddVectoredExceptionHandler(1, CollectDebuggerText);
    ASSERT_NE(handler, nullptr);
    // A non-fatal check, so that a failure here still reaches the removal of the handler.
    EXPECT_FALSE(LoadInfoFile("CVTSInfo", Path("missing.IFO").c_str(), [](const unsigned char*, std::size_t) {}));
    RemoveVectoredExceptionHandler(handler);
    EXPECT_EQ(DebuggerTexts(), DebugCapture::Report("Exception raised: CreateFile() in CVTSInfo::LoadFromFile."));
}
#else
TEST_F(InfoFileFrame, AReplacedFileKeepsItsPermissions)
{
    WriteFileBytes(Path("VIDEO_TS.IFO"), Bytes(4, 1));
    // 0640 differs from the 0644 a new file gets under the usual umask of 022, so a replacement
    // with default permissions would be noticed.
    ASSERT_EQ(chmod(Path("VIDEO_TS.IFO").c_str(), 0640), 0);
    EXPECT_TRUE(SaveInfoFile("CVMGInfo", Path("VIDEO_TS.IFO").c_str(), 2, [](unsigned char*) {}));
    struct stat st;
    ASSERT_EQ(stat(Path("VIDEO_TS.IFO").c_str(), &st), 0);
    // The mask drops the file type bits: a regular file's mode of 0100640 becomes 0640.
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST_F(InfoFileFrame, ReportsGoToStandardErrorByDefault)
{
    // Goes back to the default output; a DebugCapture here would divert the very text under test.
    SetDebugOutput(nullptr);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(LoadInfoFile("CVTSInfo", Path("missing.IFO").c_str(), [](const unsigned char*, std::size_t) {}));
    // On the stream the prefix, report and line end run together, so one string is compared in
    // place of separate texts.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "[ZERLIN.DLL]Exception raised: CreateFile() in CVTSInfo::LoadFromFile.\n");
}
#endif

} // namespace
