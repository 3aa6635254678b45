// A save writes only bytes that load again as the file it saves: the loader refuses the layouts a
// save would write as another file, and a save refuses a model whose bytes would not load again
// as that model, writing nothing, in a file, a folder and an image.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "support/bytes.h"
#include "support/debug_capture.h"
#include "support/disc_image.h"
#include "support/temp_dir.h"
#include "zerlin/zerlin.h"

namespace {

using namespace ZERLIN;

std::uint32_t BE32(const Bytes& b, std::size_t at)
{
    return std::uint32_t(b[at]) << 24 | std::uint32_t(b[at + 1]) << 16 | std::uint32_t(b[at + 2]) << 8 | b[at + 3];
}
std::uint16_t BE16(const Bytes& b, std::size_t at) { return static_cast<std::uint16_t>(b[at] << 8 | b[at + 1]); }

// Moves the chains of the search table (a PGCIT or a menu language unit) at byte table of file 16
// bytes further, leaving 16 zero bytes behind the search pointers: every offset and the end
// address follow, so the table parses, but its chains no longer lie side by side behind the
// pointers as a save writes them. Returns the bytes the table grew by.
std::size_t GapBeforeChains(Bytes& file, std::size_t table)
{
    const std::size_t gap = 16;
    const std::size_t count = BE16(file, table);
    const std::uint32_t ea = BE32(file, table + 4);
    const std::size_t first = table + 8 + 8 * count;
    const std::size_t end = table + ea + 1;
    EXPECT_LE(end + gap, file.size());
    std::copy_backward(file.begin() + first, file.begin() + end, file.begin() + end + gap);
    std::fill(file.begin() + first, file.begin() + first + gap, 0);
    PutBE32(file, table + 4, ea + gap);
    for (std::size_t i = 0; i < count; ++i)
        PutBE32(file, table + 8 + 8 * i + 4, BE32(file, table + 8 + 8 * i + 4) + gap);
    return gap;
}

// The same inside the first language unit of the menu PGCI unit table at sector sectorField names.
void GapInFirstLanguageUnit(Bytes& file, std::size_t sectorField)
{
    const std::size_t table = std::size_t(BE32(file, sectorField)) * 2048;
    const std::size_t unit = table + BE32(file, table + 8 + 4);
    ASSERT_EQ(BE16(file, table), 1) << "the fixture's table has one language unit";
    const std::size_t gap = GapBeforeChains(file, unit);
    PutBE32(file, table + 4, BE32(file, table + 4) + static_cast<std::uint32_t>(gap));
}

struct Refused {
    const char* name;
    const char* fixture;
    std::function<void(Bytes&)> damage;
    const char* message;
};

TEST(SaveProof, ALoadRefusesWhatASaveWouldWriteAsAnotherFile)
{
    const std::vector<Refused> cases = {
        {"VTS_ATRT without entries while VTS_Ns is 1", "simple/VIDEO_TS/VIDEO_TS.IFO",
         [](Bytes& b) { PutBE16(b, std::size_t(BE32(b, 0x0D0)) * 2048, 0); },
         "Exception raised: Parse VTS_ATRT in CVMGInfo::LoadFromFile."},
        {"TT_SRPT without titles", "simple/VIDEO_TS/VIDEO_TS.IFO",
         [](Bytes& b) { PutBE16(b, std::size_t(BE32(b, 0x0C4)) * 2048, 0); },
         "Exception raised: Parse TT_SRPT in CVMGInfo::LoadFromFile."},
        {"VMGM_PGCI_UT whose language unit has a gap before its chains", "menus/VIDEO_TS/VIDEO_TS.IFO",
         [](Bytes& b) { GapInFirstLanguageUnit(b, 0x0C8); }, "Exception raised: Parse VMGM_PGCI_UT in CVMGInfo::LoadFromFile."},
        {"VTSM_PGCI_UT whose language unit has a gap before its chains", "menus/VIDEO_TS/VTS_01_0.IFO",
         [](Bytes& b) { GapInFirstLanguageUnit(b, 0x0D0); }, "Exception raised: Parse VTSM_PGCI_UT in CVTSInfo::LoadFromFile."},
        {"VTS_PGCIT with a gap before its chains", "menus/VIDEO_TS/VTS_01_0.IFO",
         [](Bytes& b) { GapBeforeChains(b, std::size_t(BE32(b, 0x0CC)) * 2048); },
         "Exception raised: Parse VTS_PGCIT in CVTSInfo::LoadFromFile."},
        {"first-play chain at another byte than 1024", "menus/VIDEO_TS/VIDEO_TS.IFO",
         [](Bytes& b) {
             const std::uint32_t ea = BE32(b, 0x080);
             std::copy_backward(b.begin() + 0x400, b.begin() + ea + 1, b.begin() + ea + 1 + 16);
             std::fill(b.begin() + 0x400, b.begin() + 0x410, 0);
             PutBE32(b, 0x080, ea + 16);
             PutBE32(b, 0x084, 0x410);
         },
         "Exception raised: Parse MAT in CVMGInfo::LoadFromFile."},
    };
    for (const Refused& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes file = ReadFileBytes(FixturePath(c.fixture));
        c.damage(file);
        DebugCapture debug;
        const bool titleSet = std::string(c.fixture).find("VTS_") != std::string::npos;
        if (titleSet) {
            CVTSInfo info;
            EXPECT_FALSE(info.LoadFromBuffer(file.data(), file.size(), CVTSInfo::LOAD_ALL));
        } else {
            CVMGInfo info;
            EXPECT_FALSE(info.LoadFromBuffer(file.data(), file.size(), CVMGInfo::VMG_NONE, 0xFF));
        }
        EXPECT_EQ(debug.Get(), DebugCapture::Report(c.message));
    }
}

// The undamaged fixtures load, and each saves as the bytes it was read from.
TEST(SaveProof, EveryFixtureLoadsAndLaysOutAsItWasRead)
{
    for (const char* fixture : {"simple/VIDEO_TS/VIDEO_TS.IFO", "menus/VIDEO_TS/VIDEO_TS.IFO", "twosets/VIDEO_TS/VIDEO_TS.IFO",
                                "simple/VIDEO_TS/VTS_01_0.IFO", "menus/VIDEO_TS/VTS_01_0.IFO", "twosets/VIDEO_TS/VTS_01_0.IFO",
                                "twosets/VIDEO_TS/VTS_02_0.IFO"}) {
        SCOPED_TRACE(fixture);
        const Bytes file = ReadFileBytes(FixturePath(fixture));
        Bytes out;
        if (std::string(fixture).find("VTS_") != std::string::npos) {
            CVTSInfo info;
            ASSERT_TRUE(info.LoadFromBuffer(file.data(), file.size(), CVTSInfo::LOAD_ALL));
            out.assign(info.GetDataSize(), 0);
            info.GetData(out.data());
        } else {
            CVMGInfo info;
            ASSERT_TRUE(info.LoadFromBuffer(file.data(), file.size(), CVMGInfo::VMG_NONE, 0xFF));
            out.assign(info.GetDataSize(), 0);
            info.GetData(out.data());
        }
        EXPECT_TRUE(out == file);
    }
}

// Parental levels with one mask per level while the table's VTS_Ns says none: the bytes of the
// model load again as levels without masks, so the model is not what they hold.
void MasksBeyondVTSCount(CVMGInfo& vmg)
{
    CParentalMgrTable& table = vmg.GetParentalMgrTable();
    table.Clear();
    tag_PTL_MA_INFO* country = table.AddNode();
    country->CTY_CD = 0x7573;
    for (int v = 0; v < CParentalMgr::LEVEL_COUNT; ++v)
        *country->PTL_MAI.GetLevel(static_cast<CParentalMgr::tag_PARENTAL_LEVEL>(v)).AddVtsNode() = 0xFFFF;
    table.SetVTSCount(0);
    vmg.AutoComplete();
}

class SaveProofFiles : public TempDirTest {};

TEST_F(SaveProofFiles, ASaveThatWouldNotLoadAgainWritesNothing)
{
    const Bytes before = ReadFileBytes(FixturePath("menus/VIDEO_TS/VIDEO_TS.IFO"));
    WriteFileBytes(Path("VIDEO_TS.IFO"), before);
    CVMGInfo vmg;
    ASSERT_TRUE(vmg.LoadFromFile(Path("VIDEO_TS.IFO").c_str(), CVMGInfo::VMG_NONE, 0xFF));
    MasksBeyondVTSCount(vmg);
    DebugCapture debug;
    EXPECT_FALSE(vmg.SaveToFile(Path("VIDEO_TS.IFO").c_str()));
    EXPECT_EQ(debug.Get(),
              DebugCapture::Report("Exception raised: GetData of PTL_MAIT would not load again in CVMGInfo::SaveToFile."));
    EXPECT_TRUE(ReadFileBytes(Path("VIDEO_TS.IFO")) == before);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_Dir), std::filesystem::directory_iterator()), 1)
        << "no other file beside it";
}

std::map<std::string, Bytes> FolderFiles(const std::string& folder)
{
    std::map<std::string, Bytes> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        files[entry.path().filename().string()] = ReadFileBytes(entry.path().string());
    return files;
}

TEST_F(SaveProofFiles, ADiscThatWouldNotLoadAgainIsNotWrittenToAFolderOrAnImage)
{
    CopyDiscFolder(FixturePath("discs/menus"), Path("disc"));
    const auto folderBefore = FolderFiles(Path("disc/VIDEO_TS"));
    CDiscInfo disc;
    ASSERT_TRUE(disc.LoadFromFolder(Path("disc").c_str()));
    MasksBeyondVTSCount(disc.GetVMG());
    {
        DebugCapture debug;
        EXPECT_FALSE(disc.SaveToFolder(Path("disc").c_str()));
        EXPECT_EQ(debug.Get(), DebugCapture::Report("Exception raised: GetData of PTL_MAIT of VIDEO_TS.IFO would not load again "
                                                    "in CDiscInfo::SaveToFolder."));
    }
    EXPECT_TRUE(FolderFiles(Path("disc/VIDEO_TS")) == folderBefore);

    if (!HaveProgram("genisoimage"))
        GTEST_SKIP() << "genisoimage is not installed: the image half is not run";
    ASSERT_TRUE(MakeImage(Path("disc"), Path("disc.iso")));
    const Bytes imageBefore = ReadFileBytes(Path("disc.iso"));
    CDiscInfo fromImage;
    if (!fromImage.LoadFromImage(Path("disc.iso").c_str()))
        GTEST_SKIP() << "this build reads no images (no libudfread)";
    MasksBeyondVTSCount(fromImage.GetVMG());
    DebugCapture debug;
    EXPECT_FALSE(fromImage.SaveToImage());
    EXPECT_EQ(debug.Get(), DebugCapture::Report("Exception raised: GetData of PTL_MAIT of VIDEO_TS.IFO would not load again "
                                                "in CDiscInfo::SaveToImage."));
    EXPECT_TRUE(ReadFileBytes(Path("disc.iso")) == imageBefore);
}

} // namespace
