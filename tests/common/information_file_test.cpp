// Any information file through one interface: opened by the kind its identifier gives, loaded,
// completed and written back, and its failures kept as records that say what the debug output
// said.
#include <gtest/gtest.h>

#include <cerrno>
#include <memory>
#include <string>
#include <vector>

#include "support/bytes.h"
#include "support/debug_capture.h"
#include "support/temp_dir.h"
#include "zerlin/information_file.h"
#include "zerlin/vmg.h"
#include "zerlin/vrm.h"
#include "zerlin/vts.h"

namespace {

using namespace ZERLIN;

class InformationFileTest : public TempDirTest {};

// The system's number for a path whose folder is not there.
#ifdef _WIN32
const int MISSING_FOLDER = 3; // ERROR_PATH_NOT_FOUND
#else
const int MISSING_FOLDER = ENOENT;
#endif

// The one report the debug output received, without its prefix and line end.
std::string Reported(const DebugCapture& capture)
{
    const std::vector<std::string>& texts = capture.Get();
    return texts.size() == 3 && texts[0] == "[ZERLIN.DLL]" && texts[2] == "\n" ? texts[1]
                                                                               : "(" + std::to_string(texts.size()) + " texts)";
}

// A DVD+VR manager file as the library writes it.
Bytes VRManagerFile()
{
    CVRMInfo info;
    info.GetMAT().SetID("dvd+vr");
    info.AutoComplete();
    Bytes bytes(info.GetDataSize(), 0);
    info.GetData(bytes.data());
    return bytes;
}

TEST_F(InformationFileTest, EveryKindOpensAsItsIdentifierSaysAndWritesItselfBack)
{
    WriteFileBytes(Path("VR_MANGR.IFO"), VRManagerFile());
    struct Case {
        std::string path;
        tag_INFO_FILE_KIND kind;
    };
    const std::vector<Case> cases = {
        {FixturePath("simple/VIDEO_TS/VIDEO_TS.IFO"), INFO_FILE_VMG},
        {FixturePath("menus/VIDEO_TS/VIDEO_TS.IFO"), INFO_FILE_VMG},
        {FixturePath("simple/VIDEO_TS/VTS_01_0.IFO"), INFO_FILE_VTS},
        {FixturePath("twosets/VIDEO_TS/VTS_02_0.IFO"), INFO_FILE_VTS},
        {Path("VR_MANGR.IFO"), INFO_FILE_VRM},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const Bytes bytes = ReadFileBytes(c.path);
        EXPECT_EQ(IdentifyInformationFile(bytes.data(), bytes.size()), c.kind);
        tag_LOAD_FAILURE failure{};
        failure.CAUSE = tag_LOAD_FAILURE::CAUSE_OTHER;
        const std::unique_ptr<CInformationFile> file = OpenInformationFile(c.path.c_str(), failure);
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(failure.CAUSE, tag_LOAD_FAILURE::CAUSE_NONE);
        EXPECT_EQ(file->GetKind(), c.kind);
        EXPECT_FALSE(file->GetTableExtents(bytes.data(), bytes.size()).empty());
        // Completed and laid out again through the interface, each file is the file it was read from.
        file->AutoComplete();
        Bytes again(file->GetDataSize(), 0);
        file->GetData(again.data());
        EXPECT_EQ(again, bytes);
        const std::string copy = Path("copy");
        ASSERT_TRUE(file->SaveToFile(copy.c_str()));
        EXPECT_EQ(ReadFileBytes(copy), bytes);
        EXPECT_TRUE(file->LoadFromBuffer(again.data(), again.size(), 0xFF));
    }
}

TEST_F(InformationFileTest, AFileOfNoKindOrNoneAtAllOpensNothingAndSaysWhy)
{
    Bytes vr = VRManagerFile();
    vr.push_back(0); // a DVD+VR manager file has exactly 32768 bytes
    WriteFileBytes(Path("long_vr.ifo"), vr);
    WriteFileBytes(Path("text.ifo"), Bytes{'D', 'V', 'D', 'V', 'I', 'D', 'E', 'O', '-', 'V', 'O', 'B', '\n'});
    const Bytes head(ReadFileBytes(Path("text.ifo")));
    EXPECT_EQ(IdentifyInformationFile(head.data(), head.size()), INFO_FILE_NONE);
    for (const char* name : {"long_vr.ifo", "text.ifo"}) {
        SCOPED_TRACE(name);
        const std::string path = Path(name);
        tag_LOAD_FAILURE failure{};
        EXPECT_EQ(OpenInformationFile(path.c_str(), failure), nullptr);
        EXPECT_EQ(failure.CAUSE, tag_LOAD_FAILURE::CAUSE_IDENTIFIER);
        EXPECT_EQ(failure.OPERATION, tag_LOAD_FAILURE::OPERATION_LOAD);
        EXPECT_EQ(std::string(failure.PATH), path);
    }

    const std::string missing = Path("missing.ifo");
    DebugCapture capture;
    tag_LOAD_FAILURE failure{};
    EXPECT_EQ(OpenInformationFile(missing.c_str(), failure), nullptr);
    EXPECT_EQ(failure.CAUSE, tag_LOAD_FAILURE::CAUSE_OPEN);
    EXPECT_EQ(failure.OPERATION, tag_LOAD_FAILURE::OPERATION_LOAD);
    EXPECT_EQ(failure.ERROR_CODE, ENOENT); // ERROR_FILE_NOT_FOUND on Windows has the same number
    EXPECT_NE(failure.REASON[0], '\0');
    EXPECT_EQ(std::string(failure.PATH), missing);
    EXPECT_EQ(std::string(failure.MESSAGE), Reported(capture));
    EXPECT_EQ(std::string(failure.MESSAGE), "Exception raised: CreateFile() in CVTSInfo::LoadFromFile.");
}

// The record of a failed load or save says what failed and carries the report the debug output
// received, word for word, for each kind of file.
TEST_F(InformationFileTest, FailuresKeepTheirOperationSystemErrorAndReport)
{
    CVMGInfo vmg;
    CVTSInfo vts;
    CVRMInfo vrm;
    struct Case {
        CInformationFile* file;
        std::string path;
        const char* owner;
        std::size_t cut; // bytes of the file that end inside a table
    };
    const std::vector<Case> cases = {
        {&vmg, FixturePath("menus/VIDEO_TS/VIDEO_TS.IFO"), "CVMGInfo", 3 * 2048 + 5},
        {&vts, FixturePath("menus/VIDEO_TS/VTS_01_0.IFO"), "CVTSInfo", 3 * 2048 + 5},
        {&vrm, Path("VR_MANGR.IFO"), "CVRMInfo", 4000},
    };
    WriteFileBytes(Path("VR_MANGR.IFO"), VRManagerFile());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.owner);
        ASSERT_TRUE(c.file->LoadFromFile(c.path.c_str(), 0xFF));
        EXPECT_EQ(c.file->GetLoadFailure().OPERATION, tag_LOAD_FAILURE::OPERATION_NONE);

        // A save into a folder that is not there.
        const std::string target = Path("no/such/folder/FILE.IFO");
        {
            DebugCapture capture;
            EXPECT_FALSE(c.file->SaveToFile(target.c_str()));
            const tag_SAVE_FAILURE& failure = c.file->GetSaveFailure();
            EXPECT_EQ(failure.OPERATION, tag_LOAD_FAILURE::OPERATION_SAVE);
            EXPECT_EQ(failure.CAUSE, tag_LOAD_FAILURE::CAUSE_CREATE);
            EXPECT_EQ(failure.ERROR_CODE, MISSING_FOLDER);
            EXPECT_NE(failure.REASON[0], '\0');
            EXPECT_EQ(std::string(failure.PATH), target);
            EXPECT_EQ(std::string(failure.MESSAGE), Reported(capture));
            EXPECT_EQ(std::string(failure.MESSAGE),
                      std::string("Exception raised: CreateFile() in ") + c.owner + "::SaveToFile.");
            // The load's record is not the save's.
            EXPECT_EQ(c.file->GetLoadFailure().CAUSE, tag_LOAD_FAILURE::CAUSE_NONE);
        }

        // A load of the file cut inside a table: no system call failed.
        const Bytes whole = ReadFileBytes(c.path);
        DebugCapture capture;
        EXPECT_FALSE(c.file->LoadFromBuffer(whole.data(), c.cut, 0xFF));
        const tag_LOAD_FAILURE& failure = c.file->GetLoadFailure();
        EXPECT_EQ(failure.OPERATION, tag_LOAD_FAILURE::OPERATION_LOAD);
        EXPECT_EQ(failure.ERROR_CODE, 0);
        EXPECT_EQ(std::string(failure.MESSAGE), Reported(capture));
        EXPECT_EQ(std::string(failure.MESSAGE),
                  std::string("Exception raised: Parse ") + failure.TABLE + " in " + c.owner + "::LoadFromFile.");
    }
}

// A save whose bytes would load as another file fails in its proof; its record keeps the report.
TEST_F(InformationFileTest, AProofThatFailsIsKeptAsTheDebugOutputSaidIt)
{
    CVMGInfo vmg;
    ASSERT_TRUE(vmg.LoadFromFile(FixturePath("menus/VIDEO_TS/VIDEO_TS.IFO").c_str(), CVMGInfo::LOAD_ALL));
    // Parental masks beyond the table's count of title sets load again as levels without masks.
    CParentalMgrTable& table = vmg.GetParentalMgrTable();
    table.Clear();
    tag_PTL_MA_INFO* country = table.AddNode();
    country->CTY_CD = 0x7573;
    for (int v = 0; v < CParentalMgr::LEVEL_COUNT; ++v)
        *country->PTL_MAI.GetLevel(static_cast<CParentalMgr::tag_PARENTAL_LEVEL>(v)).AddVtsNode() = 0xFFFF;
    table.SetVTSCount(0);
    vmg.AutoComplete();
    DebugCapture capture;
    EXPECT_FALSE(vmg.SaveToFile(Path("VIDEO_TS.IFO").c_str()));
    const tag_SAVE_FAILURE& failure = vmg.GetSaveFailure();
    EXPECT_EQ(failure.OPERATION, tag_LOAD_FAILURE::OPERATION_SAVE);
    EXPECT_EQ(failure.CAUSE, tag_LOAD_FAILURE::CAUSE_LAYOUT);
    EXPECT_EQ(failure.ERROR_CODE, 0);
    EXPECT_EQ(std::string(failure.MESSAGE), Reported(capture));
    EXPECT_EQ(std::string(failure.MESSAGE),
              "Exception raised: GetData of PTL_MAIT would not load again in CVMGInfo::SaveToFile.");
}

} // namespace
