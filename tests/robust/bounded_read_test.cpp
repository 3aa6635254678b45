// An information file is read only as far as its management table says it reaches, and not at all
// when that is past the ceiling no real disc comes near: padding costs neither memory nor time.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "allocation_counter.h"
#include "support/bytes.h"
#include "support/debug_capture.h"
#include "support/disc_image.h"
#include "support/temp_dir.h"
#include "zerlin/zerlin.h"

namespace {

using namespace ZERLIN;
namespace fs = std::filesystem;

const std::uintmax_t GIB = std::uintmax_t(1) << 30;

class BoundedRead : public TempDirTest {};

TEST_F(BoundedRead, PaddingPastTheLastSectorIsNotRead)
{
    struct Case {
        const char* name;
        const char* fixture;
        std::uintmax_t paddedTo;
    };
    const std::vector<Case> cases = {
        {"a title set padded to 1 GiB", "menus/VIDEO_TS/VTS_01_0.IFO", GIB},
        {"a video manager padded to 4 GiB - 2 KiB", "menus/VIDEO_TS/VIDEO_TS.IFO", 4 * GIB - 2048},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes original = ReadFileBytes(FixturePath(c.fixture));
        const std::string path = Path("padded.IFO");
        WriteFileBytes(path, original);
        fs::resize_file(path, c.paddedTo); // sparse: the padding takes no room
        Bytes laidOut;
        std::size_t allocated = 0;
        if (std::string(c.fixture).find("VTS_") != std::string::npos) {
            CVTSInfo info;
            {
                AllocationCount count;
                ASSERT_TRUE(info.LoadFromFile(path.c_str(), CVTSInfo::LOAD_ALL));
                allocated = count.Bytes();
            }
            laidOut.assign(info.GetDataSize(), 0);
            info.GetData(laidOut.data());
        } else {
            CVMGInfo info;
            {
                AllocationCount count;
                ASSERT_TRUE(info.LoadFromFile(path.c_str(), CVMGInfo::VMG_NONE, 0xFF));
                allocated = count.Bytes();
            }
            laidOut.assign(info.GetDataSize(), 0);
            info.GetData(laidOut.data());
        }
        EXPECT_LE(allocated, AllocationAllowance(original.size()));
        EXPECT_TRUE(laidOut == original);
    }
}

TEST_F(BoundedRead, ADiscWithPaddedFilesLoadsAsItsFixture)
{
    CopyDiscFolder(FixturePath("discs/twosets"), Path("disc"));
    for (const char* name : {"VTS_01_0.IFO", "VTS_01_0.BUP"})
        fs::resize_file(Path(std::string("disc/VIDEO_TS/") + name), GIB);
    CDiscInfo disc;
    {
        AllocationCount count;
        ASSERT_TRUE(disc.LoadFromFolder(Path("disc").c_str()));
        EXPECT_LE(count.Bytes(), std::size_t(4) << 20);
    }
    Bytes laidOut(disc.GetVTS(1)->GetDataSize(), 0);
    disc.GetVTS(1)->GetData(laidOut.data());
    EXPECT_TRUE(laidOut == ReadFileBytes(FixturePath("discs/twosets/VIDEO_TS/VTS_01_0.IFO")));
}

// A file that claims more than the ceiling, and is that long, is refused before it is read.
TEST_F(BoundedRead, AFileThatClaimsMoreThanTheCeilingIsRefused)
{
    Bytes file = ReadFileBytes(FixturePath("menus/VIDEO_TS/VTS_01_0.IFO"));
    const std::uint32_t lastSector = (65u << 20) / 2048 - 1;
    PutBE32(file, 0x01C, lastSector);
    const std::string path = Path("claims.IFO");
    WriteFileBytes(path, file);
    fs::resize_file(path, (std::uintmax_t(lastSector) + 1) * 2048);
    CVTSInfo info;
    DebugCapture debug;
    AllocationCount count;
    EXPECT_FALSE(info.LoadFromFile(path.c_str(), CVTSInfo::LOAD_ALL));
    EXPECT_LE(count.Bytes(), std::size_t(64) << 10);
    EXPECT_EQ(debug.Get(), DebugCapture::Report("Exception raised: ReadFile() in CVTSInfo::LoadFromFile."));
    EXPECT_EQ(info.GetLoadFailure().CAUSE, tag_LOAD_FAILURE::CAUSE_READ);
}

// A load from memory sees the file as a load from a path does: a title set whose VTSI_EA ends
// before its last table is refused by both, naming that table.
TEST_F(BoundedRead, ALoadFromMemoryStopsWhereALoadFromAPathStops)
{
    Bytes file = ReadFileBytes(FixturePath("menus/VIDEO_TS/VTS_01_0.IFO"));
    PutBE32(file, 0x01C, static_cast<std::uint32_t>(file.size() / 2048 - 2));
    const std::string path = Path("short.IFO");
    WriteFileBytes(path, file);
    std::vector<std::vector<std::string>> reports;
    for (int fromPath = 0; fromPath < 2; ++fromPath) {
        CVTSInfo info;
        DebugCapture debug;
        EXPECT_FALSE(fromPath ? info.LoadFromFile(path.c_str(), CVTSInfo::LOAD_ALL)
                              : info.LoadFromBuffer(file.data(), file.size(), CVTSInfo::LOAD_ALL));
        reports.push_back(debug.Get());
    }
    EXPECT_EQ(reports[0], reports[1]);
    EXPECT_EQ(reports[1], DebugCapture::Report("Exception raised: Parse VTS_VOBU_ADMAP in CVTSInfo::LoadFromFile."));
}

} // namespace
