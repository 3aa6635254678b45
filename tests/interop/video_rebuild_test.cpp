// A title set whose VOB file was cut by whole VOBUs, rebuilt from its video: libdvdread reads the
// rebuilt files without a complaint, libdvdnav plays the disc to its end, and lsdvd gives the title
// its new length. The same disc without the rebuild keeps the old maps, which name sectors the VOB
// no longer holds.
#include <gtest/gtest.h>

#include "interop/dvdread_reader.h"

#ifdef ZERLIN_HAVE_DVDREAD

#include <cstdlib>
#include <filesystem>
#include <string>

#include "disc/disc_test_support.h"
#include "interop/dvdnav_player.h"
#include "zerlin/zerlin.h"

namespace {

using namespace ZERLIN;

class VideoRebuildTest : public DiscTest {
protected:
    // twosets with the last VOBU (sectors 21-26) of title set 2's video cut off.
    std::string CutDisc()
    {
        const std::string root = CopyDisc("twosets");
        std::filesystem::resize_file(root + "/VIDEO_TS/VTS_02_1.VOB", 21 * DVD_SECTOR_SIZE);
        return root;
    }
};

TEST_F(VideoRebuildTest, ACutVOBRebuiltFromItsVideoReadsAndPlaysToItsEnd)
{
    const std::string root = CutDisc();
    CDiscInfo disc;
    ASSERT_TRUE(disc.LoadFromFolder(root.c_str()));
    std::vector<std::string> findings;
    EXPECT_FALSE(disc.Check(findings)) << "the cut is not seen without the video";
    CVideoScan scan;
    ASSERT_TRUE(scan.Scan(disc, root.c_str()));
    findings.clear();
    RebuildFromVideo(disc, scan, findings);
    EXPECT_TRUE(findings.empty()) << Joined(findings);
    ASSERT_TRUE(disc.SaveToFolder(root.c_str()));

    CDiscInfo rebuilt;
    ASSERT_TRUE(rebuilt.LoadFromFolder(root.c_str()));
    findings.clear();
    EXPECT_TRUE(rebuilt.Check(findings)) << Joined(findings);

    DvdRead reader(root);
    ASSERT_TRUE(reader.IsOpen());
    for (int n = 0; n <= 2; ++n)
        EXPECT_NE(reader.Open(n), nullptr) << n;
    EXPECT_TRUE(reader.Log().empty()) << reader.LogText();
#ifdef ZERLIN_HAVE_DVDNAV
    const DvdNavPlayback played = PlayWithDvdNav(root, 200000);
    EXPECT_EQ(played.failure, "");
    EXPECT_GT(played.blocks, 0);
#endif
}

TEST_F(VideoRebuildTest, LsdvdGivesTheCutTitleItsNewLength)
{
    if (std::system("command -v lsdvd > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "lsdvd not found: install lsdvd to compare title lengths with it";
    const std::string root = CutDisc();
    CDiscInfo disc;
    ASSERT_TRUE(disc.LoadFromFolder(root.c_str()));
    CVideoScan scan;
    ASSERT_TRUE(scan.Scan(disc, root.c_str()));
    std::vector<std::string> findings;
    RebuildFromVideo(disc, scan, findings);
    ASSERT_TRUE(disc.SaveToFolder(root.c_str()));

    const std::string listing = Path("lsdvd.txt");
    ASSERT_EQ(std::system(("lsdvd '" + root + "' > '" + listing + "' 2> /dev/null").c_str()), 0);
    const Bytes bytes = ReadFileBytes(listing);
    const std::string text(bytes.begin(), bytes.end());
    EXPECT_NE(text.find("Title: 01, Length: 00:00:02.000"), std::string::npos) << text;
    // Title 2 lost its last 0.2 s VOBU's worth of cell: 1.2 s and 0.6 s of cells remain.
    EXPECT_NE(text.find("Title: 02, Length: 00:00:01.800"), std::string::npos) << text;
}

} // namespace

#endif
