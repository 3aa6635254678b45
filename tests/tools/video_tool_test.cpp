// ifotool against the video of a disc: check names where the information files disagree with the
// navigation packs, and rebuild lays the maps out again from them, in a folder and in an image.
#ifdef IFOTOOL_PATH

#include <gtest/gtest.h>

#include <string>

#include "support/disc_image.h"
#include "disc/disc_test_support.h"
#include "support/bytes.h"
#include "support/tool_run.h"
#include "disc/udf_image.h"

namespace {

// Byte 16 of sector 3 of VTS_02_0.IFO of twosets: the first entry of title 1's time map, 0x80000006
// (sector 6 with its discontinuity mark).
const std::size_t TIME_MAP_ENTRY = 3 * 2048 + 16;

class VideoTool : public DiscTest {
protected:
    // The arguments name discs by paths relative to the temporary folder, so expected output can
    // start with plain "twosets/" and hold no machine-specific path.
    ToolRun Tool(const std::string& args) { return RunTool(m_Dir, args, m_Dir); }
    // twosets in <temp>/twosets, its title set 2's first time map entry naming sector 13 in the IFO
    // and the BUP alike, so that only the video tells it is wrong.
    std::string DamagedDisc()
    {
        const std::string root = CopyDisc("twosets");
        for (const char* file : {"/VIDEO_TS/VTS_02_0.IFO", "/VIDEO_TS/VTS_02_0.BUP"}) {
            Bytes bytes = ReadFileBytes(root + file);
            // The entry is stored big-endian, so 0x80000006 ends in 0x06 at offset 3. Writing 13
            // there gives 0x8000000D: the sector changes and the discontinuity mark in the first
            // byte stays. The expectation stops a changed fixture from being damaged at the wrong
            // place unnoticed.
            EXPECT_EQ(bytes[TIME_MAP_ENTRY + 3], 0x06);
            bytes[TIME_MAP_ENTRY + 3] = 13;
            WriteFileBytes(root + file, bytes);
        }
        return root;
    }
};

// Takes one damaged copy through check, dry run, rebuild and a second check; each step relies on
// the state the one before left on disk.
TEST_F(VideoTool, CheckNamesATimeMapEntryTheVideoDoesNotGiveAndRebuildMendsIt)
{
    const std::string root = DamagedDisc();
    // Exit status 1 means the check ran and found something. The whole output is compared, so the
    // equally damaged BUP must not add a line of its own.
    const ToolRun check = Tool("check twosets");
    EXPECT_EQ(check.status, 1);
    EXPECT_EQ(check.out, "twosets/VIDEO_TS/VTS_02_0.IFO: VTS_TMAPT map 1 entry 1 names sector 13, the video gives 6\n");

    // Read before the dry run, so the comparison below shows that a rebuild which lists the change
    // from 13 to 6 still leaves the file alone. The dry run counts maps and entries from 0, where
    // check counts them from 1.
    const Bytes before = ReadFileBytes(root + "/VIDEO_TS/VTS_02_0.IFO");
    const ToolRun dry = Tool("rebuild twosets --dry-run");
    EXPECT_EQ(dry.status, 0) << dry.err;
    EXPECT_NE(dry.out.find("VTS_02_0.IFO: VTS_TMAPT.maps[0].entries[0].vobu_sector: 13 -> 6\n"), std::string::npos) << dry.out;
    EXPECT_NE(dry.out.find("dry run: nothing written"), std::string::npos) << dry.out;
    EXPECT_EQ(ReadFileBytes(root + "/VIDEO_TS/VTS_02_0.IFO"), before);

    const ToolRun rebuild = Tool("rebuild twosets");
    EXPECT_EQ(rebuild.status, 0) << rebuild.err;
    // Compared with the fixture, not with the damaged copy: the whole folder, BUP included, must
    // come back byte for byte.
    const auto original = FolderFiles(DiscFixture("twosets") + "/VIDEO_TS");
    EXPECT_EQ(FolderFiles(root + "/VIDEO_TS"), original);
    const ToolRun again = Tool("check twosets");
    EXPECT_EQ(again.status, 0);
    EXPECT_EQ(again.out, "twosets: no findings\n");
}

TEST_F(VideoTool, RebuildWritesIntoAnImageOnlyWithInPlace)
{
    // Image support is settled when the tool is built, genisoimage is looked up when the test
    // runs. Lacking either skips the test, as neither says anything about rebuild.
    if (!ZERLIN::CUDFImage::IsSupported())
        GTEST_SKIP() << "built without libudfread (libudfread-dev)";
    if (!HaveProgram("genisoimage"))
        GTEST_SKIP() << "genisoimage (Debian's genisoimage) makes the test images";
    // The damage is done before the image is made, so the image carries the wrong sector in both
    // the IFO and the BUP.
    const std::string root = DamagedDisc();
    ASSERT_TRUE(MakeImage(root, Path("twosets.iso")));
    const Bytes image = ReadFileBytes(Path("twosets.iso"));

    // Without --in-place the command ends with status 2, and the image must still equal the bytes
    // read before it.
    const ToolRun refused = Tool("rebuild twosets.iso");
    EXPECT_EQ(refused.status, 2);
    EXPECT_EQ(ReadFileBytes(Path("twosets.iso")), image);

    const ToolRun rebuild = Tool("rebuild twosets.iso --in-place");
    EXPECT_EQ(rebuild.status, 0) << rebuild.err;
    const Bytes after = ReadFileBytes(Path("twosets.iso"));
    // Exactly the damaged byte changes back, in the IFO and in the BUP.
    EXPECT_EQ(ChangedOffsets(image, after).size(), 2u);
    // The count above says how many bytes changed, not to what. A check without findings shows
    // that they now hold the sector the video gives.
    const ToolRun check = Tool("check twosets.iso");
    EXPECT_EQ(check.status, 0) << check.out;
}

} // namespace

#endif

#ifdef IFOTOOL_PATH
namespace {

class RemoveTool : public DiscTest {
protected:
    ToolRun Tool(const std::string& args) { return RunTool(m_Dir, args, m_Dir); }
};

// The same command runs with and without --dry-run on one copy, so the first run must leave the
// folder as it was for the second to work on.
TEST_F(RemoveTool, ADryRunListsTheRemovalAndWritesNothingThenTheRemovalWrites)
{
    const std::string root = CopyDisc("threesets");
    const auto before = FolderFiles(root + "/VIDEO_TS");
    const ToolRun dry = Tool("remove threesets --title-set 2 --dry-run");
    EXPECT_EQ(dry.status, 0) << dry.err;
    // The order of the lines is part of the expectation. Title 2 goes with its title set, so the
    // jump to it becomes NOP; title 3 moves up to 2 and the jump to it follows; VTS_03 is renamed
    // to close the gap.
    EXPECT_EQ(dry.out,
              "VTS_02: title set removed (VTS_02 files deleted)\n"
              "VIDEO_TS.IFO: menu en PGC 1 post command 6: JumpTT 2 -> NOP (its target is removed)\n"
              "VIDEO_TS.IFO: menu en PGC 1 post command 9: JumpTT 3 -> JumpTT 2\n"
              "VIDEO_TS.IFO: TT_SRPT title 2 removed\n"
              "VTS_03: becomes VTS_02 (VTS_03 files renamed)\n"
              "dry run: nothing written\n");
    EXPECT_EQ(FolderFiles(root + "/VIDEO_TS"), before);

    const ToolRun removed = Tool("remove threesets --title-set 2");
    EXPECT_EQ(removed.status, 0) << removed.err;
    // The gap is closed by renaming, so the highest set number disappears, not number 2.
    EXPECT_EQ(FolderFiles(root + "/VIDEO_TS").count("VTS_03_0.IFO"), 0u);
    const ToolRun check = Tool("check threesets");
    EXPECT_EQ(check.status, 0) << check.out;
    EXPECT_EQ(check.out, "threesets: no findings\n");
}

TEST_F(RemoveTool, UsageErrorsAndMissingTargetsWriteNothing)
{
    const std::string root = CopyDisc("twosets");
    // Taken once for all cases: as each must leave the folder unchanged, the cases can share one
    // copy in any order.
    const auto before = FolderFiles(root + "/VIDEO_TS");
    struct Case {
        const char* args;
        int status;
        const char* says;
    };
    // Status 2 is for a command line that cannot be understood, status 1 for a well-formed request
    // that this disc cannot meet.
    const Case cases[] = {
        {"remove twosets", 2, "remove takes one disc folder and what to remove"},
        {"remove twosets --title", 2, "--title takes a number"},
        {"remove twosets --title 1 --menus 1", 2, "remove takes one of --title, --title-set and --menus"},
        {"remove twosets --title-set 5", 1, "the disc has no title set 5"},
        {"remove twosets --menus 1", 1, "VTS_01 has no menus"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const ToolRun run = Tool(c.args);
        EXPECT_EQ(run.status, c.status);
        // The message is searched for inside the error output, so other text around it does not
        // matter.
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
        EXPECT_EQ(FolderFiles(root + "/VIDEO_TS"), before);
    }
}

} // namespace
#endif
