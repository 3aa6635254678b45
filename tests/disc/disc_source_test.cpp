// The names of a disc's files and where a folder holds them, in whatever case it spells them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/temp_dir.h"
#include "zerlin/disc.h"

namespace {

using namespace ZERLIN;
namespace fs = std::filesystem;

TEST(DiscNames, InformationFilesAreNamedByTheirTitleSet)
{
    struct Case {
        int vts;
        bool backup;
        const char* name;
    };
    const std::vector<Case> cases = {
        {0, false, "VIDEO_TS.IFO"}, {0, true, "VIDEO_TS.BUP"},   {1, false, "VTS_01_0.IFO"},
        {12, true, "VTS_12_0.BUP"}, {99, false, "VTS_99_0.IFO"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(InfoFileName(c.vts, c.backup), c.name);
    }
    EXPECT_EQ(UpperCase("Vts_01_0.ifo"), "VTS_01_0.IFO");
}

class DiscFiles : public TempDirTest {
protected:
    void Touch(const std::string& path) { std::ofstream(path) << "x"; }
};

// A folder that holds a VIDEO_TS folder in any case, or is one itself: its files are found by
// their upper-case names and given back as the folder spells them.
TEST_F(DiscFiles, AFileIsFoundInAnyCaseInTheVIDEO_TSFolderOrInTheFolderItself)
{
    fs::create_directories(Path("lower/video_ts"));
    Touch(Path("lower/video_ts/vts_01_0.ifo"));
    Touch(Path("lower/VIDEO_TS.IFO")); // beside the VIDEO_TS folder, not in it
    fs::create_directories(Path("flat"));
    Touch(Path("flat/Video_TS.Ifo"));
    Touch(Path("flat/video_ts")); // a file, not a folder
    struct Case {
        std::string folder;
        const char* name;
        std::string found;
    };
    const std::vector<Case> cases = {
        {Path("lower"), "VTS_01_0.IFO", Path("lower/video_ts/vts_01_0.ifo")},
        {Path("lower"), "VIDEO_TS.IFO", ""},
        {Path("lower/video_ts"), "VTS_01_0.IFO", Path("lower/video_ts/vts_01_0.ifo")},
        {Path("flat"), "VIDEO_TS.IFO", Path("flat/Video_TS.Ifo")},
        {Path("flat"), "VIDEO_TS.BUP", ""},
        {Path("missing"), "VIDEO_TS.IFO", ""},
    };
    EXPECT_EQ(VideoTSFolder(Path("lower")), Path("lower/video_ts"));
    EXPECT_EQ(VideoTSFolder(Path("flat")), Path("flat"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder + " " + c.name);
        EXPECT_EQ(FindDiscFile(c.folder, c.name), c.found);
    }
}

} // namespace
