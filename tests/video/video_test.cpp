// The scan of the navigation packs, the check of the information files against it, and the rebuild
// of the address maps, cell sectors, playback times and time maps from it, on dvdauthor's discs.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "disc/disc_test_support.h"
#include "zerlin/disc.h"
#include "zerlin/video.h"

using namespace ZERLIN;

namespace {

const char* const DISCS[] = {"menus", "twosets", "threesets", "uneven"};

// The sets a disc's VOBU maps describe, with the sectors each map names.
std::vector<std::uint32_t> Sectors(const CVOBUAddrMap& map)
{
    std::vector<std::uint32_t> sectors;
    for (int i = 0; i < map.GetCount(); ++i)
        sectors.push_back(*map.GetNode(i));
    return sectors;
}

std::vector<std::uint32_t> Sectors(const tag_VOB_SET_SCAN& set)
{
    std::vector<std::uint32_t> sectors;
    for (const tag_VOBU_SCAN& vobu : set.vobus)
        sectors.push_back(vobu.SECTOR);
    return sectors;
}

// Forgets what the video gave the information files: the maps and address tables go, and every
// cell's sectors and every time of the chains become 0.
void ForgetTheVideo(CDiscInfo& disc)
{
    auto forgetChain = [](CPGCInfo& chain) {
        chain.SetPlayBackTime(tag_PRESENT_TIME{});
        for (int c = 0; c < chain.GetCellTable().GetCount(); ++c) {
            tag_C_INFO& cell = *chain.GetCellTable().GetNode(c);
            cell.C_PBTM = tag_PRESENT_TIME{};
            cell.C_FVOBU_SA = cell.C_FILVU_EA = cell.C_LVOBU_SA = cell.C_LVOBU_EA = 0;
        }
    };
    auto forgetMenus = [&](CMenuPGCIUnitTable& units) {
        for (int u = 0; u < units.GetCount(); ++u)
            for (int p = 0; p < units.GetNode(u)->languageUnit.GetPGCCount(); ++p)
                forgetChain(*units.GetNode(u)->languageUnit.GetPGC(p));
    };
    disc.GetVMG().GetMenuVOBUAddrMap().Clear();
    disc.GetVMG().GetMenuCellAddrTable().Clear();
    forgetMenus(disc.GetVMG().GetMenuPGCIUnitTable());
    for (int n = 1; n <= disc.GetVTSCount(); ++n) {
        CVTSInfo& vts = *disc.GetVTS(n);
        vts.GetMenuVOBUAddrMap().Clear();
        vts.GetMenuCellAddrTable().Clear();
        vts.GetVOBUAddrMap().Clear();
        vts.GetCellAddrTable().Clear();
        for (int m = 0; m < vts.GetTimeMapTable().GetCount(); ++m)
            vts.GetTimeMapTable().GetNode(m)->Clear();
        forgetMenus(vts.GetMenuPGCIUnitTable());
        for (int p = 0; p < vts.GetPGCTable().GetPGCCount(); ++p)
            forgetChain(*vts.GetPGCTable().GetPGC(p));
    }
}

class VideoTest : public DiscTest {};

// A field of a packed record, copied: a check must not bind a reference to it.
template <class T> T Value(T field) { return field; }

} // namespace

TEST(NavPackDSI, ReadsTheFieldsOfAPackAndRefusesDamagedOnes)
{
    const Bytes vob = ReadFileBytes(DiscFixture("menus") + "/VIDEO_TS/VTS_01_1.VOB");
    ASSERT_GE(vob.size(), 2u * DVD_SECTOR_SIZE);
    // The first pack of the title video, as its bytes say: the VOBU ends 5 sectors after it and
    // starts cell 1 of video object 1 at 0 frames of 25 a second.
    Bytes pack(vob.begin(), vob.begin() + DVD_SECTOR_SIZE);
    tag_DSI dsi;
    std::uint32_t start = 0, end = 0;
    ASSERT_EQ(ParseNavPackDSI(pack.data(), dsi, &start, &end), nullptr);
    EXPECT_EQ(Value(dsi.DSI_GI.NV_PCK_LBN), 0u);
    EXPECT_EQ(Value(dsi.DSI_GI.VOBU_EA), 5u);
    EXPECT_EQ(Value(dsi.DSI_GI.VOBU_VOB_IDN), 1);
    EXPECT_EQ(Value(dsi.DSI_GI.VOBU_C_IDN), 1);
    EXPECT_EQ(Value(dsi.DSI_GI.C_ELTM.FRAME), 0x40);
    // The unit is its cell's only one: dvdauthor marks "no next VOBU" (0x3FFFFFFF) and "no video
    // further on" (bit 31 beside it) in the search information, whose last field ends the layout.
    EXPECT_EQ(Value(dsi.VOBU_SRI.NXT_VIDEO), 0xBFFFFFFFu);
    EXPECT_EQ(Value(dsi.VOBU_SRI.NXT_VOBU), 0x3FFFFFFFu);
    EXPECT_EQ(Value(dsi.VOBU_SRI.PRV_VIDEO), 0xBFFFFFFFu);
    EXPECT_EQ(start, 48600u);
    EXPECT_EQ(end, 102600u);

    struct Case {
        const char* name;
        std::size_t offset;
        unsigned char value;
        const char* reason;
    };
    const Case cases[] = {
        {"pack start code", 3, 0xBB, "no pack header"},
        {"DSI stream id", 0x403, 0xBD, "no DSI packet"},
        {"DSI substream", 0x406, 0x00, "no DSI substream"},
        {"DSI length short of the defined fields", 0x404, 0x00, "no DSI substream"},
        {"DSI length past the sector", 0x404, 0x04, "no DSI substream"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes damaged = pack;
        damaged[c.offset] = c.value;
        const char* reason = ParseNavPackDSI(damaged.data(), dsi, nullptr, nullptr);
        ASSERT_NE(reason, nullptr);
        EXPECT_STREQ(reason, c.reason);
    }
}

TEST_F(VideoTest, AScanFindsTheVOBUsOfTheMapsReadingOneSectorEach)
{
    for (const char* name : DISCS) {
        SCOPED_TRACE(name);
        CDiscInfo disc;
        ASSERT_TRUE(disc.LoadFromFolder(DiscFixture(name).c_str()));
        CVideoScan scan;
        ASSERT_TRUE(scan.Scan(disc, DiscFixture(name).c_str()));
        EXPECT_TRUE(scan.GetFindings().empty()) << Joined(scan.GetFindings());
        std::uint64_t vobus = 0;
        for (const tag_VOB_SET_SCAN& set : scan.GetSets()) {
            SCOPED_TRACE(set.name);
            vobus += set.vobus.size();
            const CVOBUAddrMap& map = set.vts == 0 ? disc.GetVMG().GetMenuVOBUAddrMap()
                                      : set.menus  ? disc.GetVTS(set.vts)->GetMenuVOBUAddrMap()
                                                   : disc.GetVTS(set.vts)->GetVOBUAddrMap();
            EXPECT_EQ(Sectors(set), Sectors(map));
        }
        EXPECT_GT(vobus, 0u);
        EXPECT_EQ(scan.GetSectorsRead(), vobus);
        std::vector<std::string> findings;
        EXPECT_TRUE(CheckAgainstVideo(disc, scan, findings)) << Joined(findings);
    }
}

TEST_F(VideoTest, ARebuildFromTheVideoGivesDvdauthorsFilesBack)
{
    for (const char* name : DISCS) {
        SCOPED_TRACE(name);
        const std::string root = CopyDisc(name);
        CDiscInfo disc;
        ASSERT_TRUE(disc.LoadFromFolder(root.c_str()));
        ForgetTheVideo(disc);
        disc.AutoComplete();
        ASSERT_TRUE(disc.SaveToFolder(root.c_str()));

        CDiscInfo forgotten;
        ASSERT_TRUE(forgotten.LoadFromFolder(root.c_str()));
        CVideoScan scan;
        ASSERT_TRUE(scan.Scan(forgotten, root.c_str()));
        std::vector<std::string> findings;
        EXPECT_FALSE(CheckAgainstVideo(forgotten, scan, findings));
        findings.clear();
        RebuildFromVideo(forgotten, scan, findings);
        EXPECT_TRUE(findings.empty()) << Joined(findings);
        ASSERT_TRUE(forgotten.SaveToFolder(root.c_str()));

        const auto original = FolderFiles(DiscFixture(name) + "/VIDEO_TS");
        const auto rebuilt = FolderFiles(root + "/VIDEO_TS");
        for (const auto& file : original) {
            SCOPED_TRACE(file.first);
            ASSERT_EQ(rebuilt.count(file.first), 1u);
            EXPECT_EQ(ChangedOffsets(file.second, rebuilt.at(file.first)), std::vector<std::size_t>{});
        }
    }
}

TEST_F(VideoTest, ADamagedPackIsReportedBySectorAndTheMapsThatNameItDisagree)
{
    const std::string root = CopyDisc("twosets");
    const std::string vob = root + "/VIDEO_TS/VTS_01_1.VOB";
    Bytes bytes = ReadFileBytes(vob);
    bytes[6 * DVD_SECTOR_SIZE + 0x406] = 0x05; // the DSI substream of the VOBU at sector 6
    WriteFileBytes(vob, bytes);

    CDiscInfo disc;
    ASSERT_TRUE(disc.LoadFromFolder(root.c_str()));
    CVideoScan scan;
    ASSERT_TRUE(scan.Scan(disc, root.c_str()));
    ASSERT_EQ(scan.GetFindings().size(), 1u) << Joined(scan.GetFindings());
    EXPECT_NE(scan.GetFindings()[0].find("VTS_01_1.VOB sector 6 (VTS_01 titles sector 6): not a navigation pack"),
              std::string::npos)
        << scan.GetFindings()[0];
    EXPECT_NE(scan.GetFindings()[0].find("no DSI substream"), std::string::npos) << scan.GetFindings()[0];
    // The walk found the pack after the damaged one and went on from there.
    const tag_VOB_SET_SCAN* titles = scan.FindSet(1, false);
    ASSERT_NE(titles, nullptr);
    EXPECT_EQ(Sectors(*titles), (std::vector<std::uint32_t>{0, 13, 21}));

    std::vector<std::string> findings;
    EXPECT_FALSE(CheckAgainstVideo(disc, scan, findings));
    EXPECT_NE(
        Joined(findings).find("VTS_01_0.IFO: VTS_VOBU_ADMAP holds 4 entries, VTS_01 titles has 3 VOBUs; entry 2 names sector 6"),
        std::string::npos)
        << Joined(findings);
}

TEST_F(VideoTest, AVOBCutAtAVOBUIsDescribedAgainByARebuild)
{
    const std::string root = CopyDisc("twosets");
    // Title set 2's video loses its last VOBU (sectors 21-26), the end of its second cell.
    std::filesystem::resize_file(root + "/VIDEO_TS/VTS_02_1.VOB", 21 * DVD_SECTOR_SIZE);

    CDiscInfo disc;
    ASSERT_TRUE(disc.LoadFromFolder(root.c_str()));
    CVideoScan scan;
    ASSERT_TRUE(scan.Scan(disc, root.c_str()));
    std::vector<std::string> findings;
    EXPECT_FALSE(CheckAgainstVideo(disc, scan, findings));
    EXPECT_NE(Joined(findings).find("VTS_02_0.IFO: title PGC 1 cell 2: C_LVOBU_SA is 21, the video gives 13"), std::string::npos)
        << Joined(findings);

    findings.clear();
    RebuildFromVideo(disc, scan, findings);
    EXPECT_TRUE(findings.empty()) << Joined(findings);
    const tag_C_INFO& cell = *disc.GetVTS(2)->GetPGCTable().GetPGC(0)->GetCellTable().GetNode(1);
    EXPECT_EQ(cell.C_LVOBU_SA, 13u);
    EXPECT_EQ(cell.C_LVOBU_EA, 20u);
    EXPECT_EQ(cell.C_PBTM.SECOND, 0x00);
    EXPECT_EQ(cell.C_PBTM.FRAME, 0x40 | 0x15); // 0.6 s: 15 frames of 25 a second
    EXPECT_EQ(disc.GetVTS(2)->GetPGCTable().GetPGC(0)->GetHeader().PGC_PB_TM.SECOND, 0x01);
    EXPECT_EQ(disc.GetVTS(2)->GetPGCTable().GetPGC(0)->GetHeader().PGC_PB_TM.FRAME, 0x40 | 0x20);
    // One whole second of video is left, so the time map keeps one entry.
    EXPECT_EQ(disc.GetVTS(2)->GetTimeMapTable().GetNode(0)->GetCount(), 1);

    findings.clear();
    EXPECT_TRUE(CheckAgainstVideo(disc, scan, findings)) << Joined(findings);
    std::vector<std::string> discFindings;
    EXPECT_TRUE(disc.Check(discFindings)) << Joined(discFindings);
}
