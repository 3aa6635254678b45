// ifotool on DVD-Video images made by genisoimage from the fixture discs: the disc subcommands read
// an image as they read a folder, and the edits write into it only with --in-place, changing only
// bytes of the information files and the operation bytes of the navigation packs.
#ifdef IFOTOOL_PATH

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "disc/prohibited_disc.h"
#include "disc/udf_image.h"
#include "support/bytes.h"
#include "support/disc_image.h"
#include "support/temp_dir.h"
#include "support/tool_run.h"
#include "zerlin/zerlin.h"
#ifdef ZERLIN_HAVE_DVDREAD
#include "interop/dvdread_reader.h"
#endif
#include "interop/dvdnav_player.h"

namespace {

using namespace ZERLIN;
namespace fs = std::filesystem;

struct ImageToolRun {
    int status;
    std::string out;
    std::string err;
};

class ImageTool : public TempDirTest {
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        if (!CUDFImage::IsSupported())
            GTEST_SKIP() << "built without libudfread (libudfread-dev)";
        if (!HaveProgram("genisoimage") || !HaveProgram("isoinfo"))
            GTEST_SKIP() << "genisoimage and isoinfo (Debian's genisoimage) make the test images";
    }
    // Runs ifotool with args from the test's folder; prefix (a POSIX shell's) goes before it.
    ImageToolRun Tool(const std::string& args, const std::string& prefix = "")
    {
#ifdef _WIN32
        EXPECT_EQ(prefix, "");
        const ToolRun run = RunTool(m_Dir, args, m_Dir);
        return ImageToolRun{run.status, run.out, run.err};
#else
        const std::string out = Path("stdout"), err = Path("stderr");
        const std::string command =
            "cd '" + m_Dir + "' && " + prefix + "'" IFOTOOL_PATH "' " + args + " > '" + out + "' 2> '" + err + "' < /dev/null";
        const int raw = std::system(command.c_str());
        const Bytes o = ReadFileBytes(out), e = ReadFileBytes(err);
        return ImageToolRun{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, std::string(o.begin(), o.end()),
                            std::string(e.begin(), e.end())};
#endif
    }
    // An image <disc>.iso of a fixture disc, made to forbid every user operation with prohibit
    // (which also completes it), and a copy of it as <disc>.before.iso.
    std::string ImageOf(const std::string& disc, bool prohibit)
    {
        CopyDiscFolder(FixturePath("discs/" + disc), Path(disc));
        if (prohibit)
            ProhibitEverything(Path(disc));
        const std::string image = Path(disc + ".iso");
        EXPECT_TRUE(MakeImage(Path(disc), image));
        // Removed first: MinGW's copy_file does not overwrite.
        fs::remove(Path(disc + ".before.iso"));
        fs::copy_file(image, Path(disc + ".before.iso"));
        return image;
    }
};

// The byte ranges an edit may change: the IFO and BUP files, and the four operation bytes of each
// navigation pack of the VOB files.
std::vector<std::pair<std::uint64_t, std::uint64_t>> EditableBytes(const std::string& image)
{
    std::vector<std::pair<std::uint64_t, std::uint64_t>> ranges;
    CUDFImage udf;
    EXPECT_TRUE(udf.Open(image.c_str(), false));
    for (const SImageFile& file : udf.GetFiles()) {
        const std::uint64_t start = std::uint64_t{file.FirstSector()} * IMAGE_SECTOR_SIZE;
        const std::string ext = file.name.substr(file.name.size() - 4);
        if (ext != ".VOB") {
            ranges.emplace_back(start, start + file.size);
            continue;
        }
        for (std::uint64_t k = 0; k < file.SectorCount(); ++k)
            ranges.emplace_back(start + k * IMAGE_SECTOR_SIZE + NAV_UOP_OFFSET,
                                start + k * IMAGE_SECTOR_SIZE + NAV_UOP_OFFSET + 4);
    }
    return ranges;
}

// An information file padded past its end address loads as if it ended there, so check names each
// padded file and the bytes past its end, in a folder and in an image alike, also when IFO and BUP
// are padded alike and agree.
TEST_F(ImageTool, CheckNamesAnInformationFilePaddedPastItsEndAddress)
{
    struct Case {
        const char* name;
        std::vector<std::string> padded;
    };
    const std::vector<Case> cases = {
        {"IFO and BUP alike", {"VTS_01_0.IFO", "VTS_01_0.BUP"}},
        {"the video manager's IFO alone", {"VIDEO_TS.IFO"}},
    };
    const std::uint64_t padding = 3 * IMAGE_SECTOR_SIZE + 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(Path("padded"));
        fs::remove(Path("padded.iso"));
        CopyDiscFolder(FixturePath("discs/menus"), Path("padded"));
        std::vector<std::string> expected;
        for (const std::string& name : c.padded) {
            const std::string path = Path("padded/VIDEO_TS/" + name);
            const std::uint64_t size = fs::file_size(path);
            fs::resize_file(path, size + padding);
            const std::string field = name == "VIDEO_TS.IFO" ? "VMGI_EA " : "VTSI_EA ";
            expected.push_back("/VIDEO_TS/" + name + ": " + std::to_string(padding) + " bytes past its end address (" + field +
                               std::to_string(size / IMAGE_SECTOR_SIZE - 1) + ": the file ends at byte " + std::to_string(size) +
                               " of " + std::to_string(size + padding) + "), never read\n");
        }
        ASSERT_TRUE(MakeImage(Path("padded"), Path("padded.iso"), false));
        for (const std::string disc : {"padded", "padded.iso"}) {
            SCOPED_TRACE(disc);
            const ImageToolRun check = Tool("check " + disc);
            EXPECT_EQ(check.status, 1) << check.err;
            for (const std::string& line : expected)
                EXPECT_NE(check.out.find(disc + line), std::string::npos) << check.out;
            std::size_t found = 0;
            for (std::size_t at = 0; (at = check.out.find("past its end address", at)) != std::string::npos; ++at)
                ++found;
            EXPECT_EQ(found, c.padded.size()) << check.out;
        }
    }
}

TEST_F(ImageTool, InfoAndCheckReadAnImageAsTheyReadItsFolder)
{
    for (const std::string disc : {"menus", "twosets", "stale"}) {
        SCOPED_TRACE(disc);
        CopyDiscFolder(FixturePath("discs/" + disc), Path(disc));
        ASSERT_TRUE(MakeImage(Path(disc), Path(disc + ".iso")));
        for (const std::string command : {"info", "check"}) {
            SCOPED_TRACE(command);
            const ImageToolRun folder = Tool(command + " " + disc);
            const ImageToolRun image = Tool(command + " " + disc + ".iso");
            EXPECT_EQ(image.status, folder.status) << image.err;
            // The same lines, with the image's name where the folder's stood.
            std::string expected = folder.out;
            for (std::size_t at = 0; (at = expected.find(disc, at)) != std::string::npos; at += disc.size() + 4) {
                if (expected.compare(at, disc.size() + 4, disc + ".iso") != 0)
                    expected.replace(at, disc.size(), disc + ".iso");
            }
            EXPECT_EQ(image.out, expected);
        }
    }
}

struct ImageEdit {
    std::string disc;
    std::string args;  // the subcommand, then what follows the image's name
    bool changesPacks; // the navigation packs change too
};

TEST_F(ImageTool, EditsWriteIntoTheImageOnlyWithInPlaceAndOnlyTheirBytes)
{
    std::vector<ImageEdit> edits;
    for (const std::string disc : {"menus", "twosets"}) {
        edits.push_back({disc, "region --allow 1,2,4", false});
        edits.push_back({disc, "puops --remove --nav-packs", true});
        edits.push_back({disc, "first-play --title 2", false});
        edits.push_back({disc, "streams --title 1 --audio 0", false});
    }
    edits.push_back({"stale", "sync", false});
    {
        for (const ImageEdit& edit : edits) {
            const std::string& disc = edit.disc;
            SCOPED_TRACE(disc + ": " + edit.args);
            // Left as it is, the stale disc is the one sync has something to repair on.
            const std::string image = ImageOf(disc, disc != "stale");
            const std::string verb = edit.args.substr(0, edit.args.find(' '));
            const std::string rest = edit.args.substr(verb.size());
            const std::string before = Path(disc + ".before.iso");

            const ImageToolRun refused = Tool(verb + " " + disc + ".iso" + rest);
            EXPECT_EQ(refused.status, 2);
            EXPECT_EQ(refused.err, "ifotool: " + disc + ".iso: a disc image is changed in place only with --in-place\n");
            EXPECT_TRUE(DifferingOffsets(before, image).empty());

            const ImageToolRun dry = Tool(verb + " " + disc + ".iso" + rest + " --dry-run");
            EXPECT_EQ(dry.status, 0) << dry.err;
            EXPECT_TRUE(DifferingOffsets(before, image).empty());

            const ImageToolRun run = Tool(verb + " " + disc + ".iso" + rest + " --in-place");
            ASSERT_EQ(run.status, 0) << run.out << run.err;
            const std::vector<std::uint64_t> changed = DifferingOffsets(before, image);
            EXPECT_FALSE(changed.empty());
            const auto editable = EditableBytes(before);
            bool packChanged = false;
            for (std::uint64_t at : changed) {
                const auto range = std::find_if(editable.begin(), editable.end(),
                                                [at](const auto& r) { return at >= r.first && at < r.second; });
                EXPECT_NE(range, editable.end()) << "byte " << at;
                packChanged = packChanged || (range != editable.end() && range->second - range->first == 4);
            }
            EXPECT_EQ(packChanged, edit.changesPacks);
            EXPECT_EQ(IsoListing(image), IsoListing(before));
            const ImageToolRun check = Tool("check " + disc + ".iso");
            EXPECT_EQ(check.out.find("BUP"), std::string::npos) << check.out;
#ifdef ZERLIN_HAVE_DVDREAD
            DvdRead dvd(image);
            ASSERT_TRUE(dvd.IsOpen());
            for (int n = 0; n <= 1; ++n)
                EXPECT_NE(dvd.Open(n), nullptr) << n;
            EXPECT_TRUE(dvd.Log().empty()) << dvd.LogText();
#endif
        }
    }
}

// An image of uneven whose title set IFOs are swapped, its BUPs right: libdvdnav fails on it;
// sync --in-place writes each IFO from the BUP that agrees with the disc, into the IFO's own
// sectors; every BUP of the image stays byte for byte, and libdvdnav plays the image.
TEST_F(ImageTool, SyncInPlaceOfAnImageWithSwappedIFOsWritesTheBackupsThatAgreeOverThem)
{
    const std::string fixture = FixturePath("discs/uneven");
    CopyDiscFolder(fixture, Path("swapped"));
    const std::string image = Path("swapped.iso");
    ASSERT_TRUE(MakeImage(Path("swapped"), image));
    {
        // genisoimage lays the image out from the IFOs, so the swap is made in the image: each
        // IFO (both are 12288 bytes) into the other's sectors.
        CUDFImage udf;
        ASSERT_TRUE(udf.Open(image.c_str(), false));
        const SImageFile* one = udf.FindFile("VTS_01_0.IFO");
        const SImageFile* two = udf.FindFile("VTS_02_0.IFO");
        ASSERT_TRUE(one && two && one->size == two->size);
        std::fstream out(image, std::ios::in | std::ios::out | std::ios::binary);
        for (const auto& [file, from] : {std::make_pair(one, "VTS_02_0.IFO"), std::make_pair(two, "VTS_01_0.IFO")}) {
            const Bytes bytes = ReadFileBytes(fixture + "/VIDEO_TS/" + from);
            out.seekp(static_cast<std::streamoff>(std::uint64_t{file->FirstSector()} * IMAGE_SECTOR_SIZE));
            out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        }
        ASSERT_TRUE(out.good());
    }
    fs::copy_file(image, Path("swapped.before.iso"));
#ifdef ZERLIN_HAVE_DVDNAV
    EXPECT_NE(PlayWithDvdNav(image, 20000, 100).failure, "") << "the swapped image is no fault to libdvdnav";
#endif

    const ImageToolRun dry = Tool("sync swapped.iso --dry-run");
    EXPECT_EQ(dry.status, 0) << dry.err;
    EXPECT_EQ(dry.out,
              "VTS_01_0.IFO: written anew, 61 bytes change\nVTS_02_0.IFO: written anew, 61 bytes change\n"
              "dry run: nothing written\n");
    EXPECT_NE(dry.err.find("Loaded VTS_01_0.BUP in place of VTS_01_0.IFO, which differs from it and disagrees with the disc: "
                           "title PGC 1 cell 3 ends at sector 40, past the 27 sectors of the title VOB files"),
              std::string::npos)
        << dry.err;
    EXPECT_TRUE(DifferingOffsets(Path("swapped.before.iso"), image).empty());

    const ImageToolRun run = Tool("sync swapped.iso --in-place");
    ASSERT_EQ(run.status, 0) << run.err;
    // Only bytes of the two title set IFOs change.
    CUDFImage udf;
    ASSERT_TRUE(udf.Open(Path("swapped.before.iso").c_str(), false));
    for (std::uint64_t at : DifferingOffsets(Path("swapped.before.iso"), image)) {
        bool inIFO = false;
        for (const char* name : {"VTS_01_0.IFO", "VTS_02_0.IFO"}) {
            const SImageFile* file = udf.FindFile(name);
            ASSERT_NE(file, nullptr);
            const std::uint64_t start = std::uint64_t{file->FirstSector()} * IMAGE_SECTOR_SIZE;
            inIFO = inIFO || (at >= start && at < start + file->size);
        }
        EXPECT_TRUE(inIFO) << "byte " << at;
    }
    CDiscInfo disc;
    ASSERT_TRUE(disc.LoadFromImage(image.c_str()));
    for (const char* name : {"VIDEO_TS.IFO", "VIDEO_TS.BUP", "VTS_01_0.IFO", "VTS_01_0.BUP", "VTS_02_0.IFO", "VTS_02_0.BUP"}) {
        SCOPED_TRACE(name);
        std::vector<unsigned char> bytes;
        ASSERT_TRUE(disc.ReadImageFile(name, bytes));
        const Bytes good = ReadFileBytes(fixture + "/VIDEO_TS/" + name);
        EXPECT_TRUE(Bytes(bytes.begin(), bytes.end()) == good);
    }
    const ImageToolRun check = Tool("check swapped.iso");
    EXPECT_EQ(check.status, 0) << check.out;
#ifdef ZERLIN_HAVE_DVDNAV
    const DvdNavPlayback played = PlayWithDvdNav(image, 20000, 100);
    EXPECT_EQ(played.failure, "");
    EXPECT_GT(played.titleOneBlocks, 0) << "title 1 never played";
#endif
}

struct ImageCommand {
    std::string file;  // the IFO inside menus.iso
    std::string chain; // the options that name the chain and the list
    std::string text;
    int vts; // 0 for the video manager
    unsigned char kind;
    int pgc;     // index in the title PGC table; -1 for the first-play PGC, -2 for menu en PGC 1
    int command; // index in the list
};

TEST_F(ImageTool, SetCommandWritesIntoAnImageOnlyWithInPlaceAndOnlyItsInformationFiles)
{
    const std::vector<ImageCommand> cases = {
        {"VTS_01_0.IFO", "--pgc 2 --post 1", "if (GPRM3 == 7) LinkPGCN 1", 1, PGC_CMD_POST, 1, 0},
        {"vts_01_0.ifo", "--menu en 1 --post 1", "SetHL_BTNN 3", 1, PGC_CMD_POST, -2, 0},
        {"VIDEO_TS.IFO", "--first-play --pre 1", "JumpTT 2", 0, PGC_CMD_PRE, -1, 0},
    };
    for (const ImageCommand& c : cases) {
        SCOPED_TRACE(c.file + " " + c.chain);
        const std::string image = ImageOf("menus", false);
        const std::string before = Path("menus.before.iso");
        const std::string args = "set-command menus.iso/VIDEO_TS/" + c.file + " " + c.chain + " '" + c.text + "'";

        const ImageToolRun refused = Tool(args);
        EXPECT_EQ(refused.status, 2);
        EXPECT_EQ(refused.err, "ifotool: menus.iso: a disc image is changed in place only with --in-place\n");
        EXPECT_TRUE(DifferingOffsets(before, image).empty());

        const ImageToolRun run = Tool(args + " --in-place");
        ASSERT_EQ(run.status, 0) << run.out << run.err;
        const std::string last = run.out.substr(run.out.rfind('\n', run.out.size() - 2) + 1);
        EXPECT_EQ(last.substr(0, ("menus.iso/VIDEO_TS/" + c.file + ": ").size()), "menus.iso/VIDEO_TS/" + c.file + ": ");
        EXPECT_NE(last.find(" -> " + c.text + "\n"), std::string::npos) << run.out;

        // Only bytes of the information files changed, and the files keep their sizes and extents.
        const std::vector<std::uint64_t> changed = DifferingOffsets(before, image);
        EXPECT_FALSE(changed.empty());
        const auto editable = EditableBytes(before);
        for (std::uint64_t at : changed) {
            const auto range =
                std::find_if(editable.begin(), editable.end(), [at](const auto& r) { return at >= r.first && at < r.second; });
            EXPECT_TRUE(range != editable.end() && range->second - range->first != 4) << "byte " << at;
        }
        EXPECT_EQ(IsoListing(image), IsoListing(before));

        // The image reads back with the command, from the IFO and from its backup alike.
        CDiscInfo disc;
        ASSERT_TRUE(disc.LoadFromImage(image.c_str()));
        CPGCInfo* pgc = nullptr;
        if (c.vts == 0)
            pgc = &disc.GetVMG().GetMAT().GetFirstPlayPGC();
        else if (c.pgc == -2)
            pgc = disc.GetVTS(c.vts)->GetMenuPGCIUnitTable().GetNode(0)->languageUnit.GetPGC(0);
        else
            pgc = disc.GetVTS(c.vts)->GetPGCTable().GetPGC(c.pgc);
        ASSERT_NE(pgc, nullptr);
        const CDVDCommand* command = pgc->GetCmdTable().GetNode(c.kind, c.command);
        ASSERT_NE(command, nullptr);
        tag_NV_CMD expected;
        ASSERT_TRUE(Assemble(c.text.c_str(), expected, nullptr));
        EXPECT_EQ(Bytes(command->GetCommand().bytes, command->GetCommand().bytes + 8), Bytes(expected.bytes, expected.bytes + 8));
        const std::string ifo = c.vts == 0 ? "VIDEO_TS" : "VTS_01_0";
        std::vector<unsigned char> ifoBytes, bupBytes;
        ASSERT_TRUE(disc.ReadImageFile((ifo + ".IFO").c_str(), ifoBytes));
        ASSERT_TRUE(disc.ReadImageFile((ifo + ".BUP").c_str(), bupBytes));
        EXPECT_EQ(ifoBytes, bupBytes);
        const ImageToolRun check = Tool("check menus.iso");
        EXPECT_EQ(check.out.find("BUP"), std::string::npos) << check.out;
#ifdef ZERLIN_HAVE_DVDREAD
        DvdRead dvd(image);
        ASSERT_TRUE(dvd.IsOpen());
        for (int n = 0; n <= 1; ++n)
            EXPECT_NE(dvd.Open(n), nullptr) << n;
        EXPECT_TRUE(dvd.Log().empty()) << dvd.LogText();
#endif
    }
}

// An illegal command is refused inside an image as in a folder, and with --force written all the
// same: the disc's refusal of the finding it leaves gives way to --force too.
TEST_F(ImageTool, SetCommandWritesAnIllegalCommandIntoAnImageOnlyWithForce)
{
    const std::string image = ImageOf("twosets", false);
    const std::string before = Path("twosets.before.iso");
    const std::string args = "set-command twosets.iso/VIDEO_TS/VTS_01_0.IFO --pgc 1 --post 1 'JumpTT 2' --in-place";
    const ImageToolRun refused = Tool(args);
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("refused: JumpTT 2: JumpTT is not allowed in a title's chain"), std::string::npos) << refused.err;
    EXPECT_TRUE(DifferingOffsets(before, image).empty());

    const ImageToolRun forced = Tool(args + " --force");
    EXPECT_EQ(forced.status, 0) << forced.err;
    EXPECT_NE(forced.err.find("written all the same (--force)"), std::string::npos) << forced.err;
    CDiscInfo disc;
    ASSERT_TRUE(disc.LoadFromImage(image.c_str()));
    EXPECT_EQ(Disassemble(disc.GetVTS(1)->GetPGCTable().GetPGC(0)->GetCmdTable().GetNode(PGC_CMD_POST, 0)->GetCommand()),
              "JumpTT 2");
}

TEST_F(ImageTool, SetCommandOnAnImageNamesWhatItCannotFind)
{
    ImageOf("menus", false);
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"menus.iso/VIDEO_TS/VTS_07_0.IFO --pgc 1 --pre 1 'LinkPGCN 1' --in-place",
         "ifotool: menus.iso/VIDEO_TS/VTS_07_0.IFO: the disc has no such information file\n"},
        {"menus.iso/VIDEO_TS/VTS_01_0.IFO --pgc 9 --post 1 'LinkPGCN 1' --in-place",
         "ifotool: menus.iso/VIDEO_TS/VTS_01_0.IFO: there is no title PGC 9 (the file has 2)\n"},
        {"menus.iso/VIDEO_TS/VIDEO_TS.IFO --pgc 1 --pre 1 'LinkPGCN 1' --in-place",
         "ifotool: menus.iso/VIDEO_TS/VIDEO_TS.IFO: only a title set has title PGCs\n"},
    };
    for (const auto& [args, message] : cases) {
        SCOPED_TRACE(args);
        const ImageToolRun run = Tool("set-command " + args);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, message);
        EXPECT_TRUE(DifferingOffsets(Path("menus.before.iso"), Path("menus.iso")).empty());
    }
}

// dump, info and check take an information file inside an image as check names it, and read it as
// they read the same file in a folder.
TEST_F(ImageTool, DumpInfoAndCheckReadAnInformationFileInsideAnImage)
{
    ImageOf("menus", false);
    for (const std::string name : {"VIDEO_TS.IFO", "VTS_01_0.IFO"}) {
        SCOPED_TRACE(name);
        const std::string inImage = "menus.iso/VIDEO_TS/" + name;
        const ImageToolRun json = Tool("dump --json " + inImage);
        ASSERT_EQ(json.status, 0) << json.err;
        nlohmann::json fromImage = nlohmann::json::parse(json.out);
        nlohmann::json fromFolder = nlohmann::json::parse(Tool("dump --json menus/VIDEO_TS/" + name).out);
        EXPECT_EQ(fromImage["file"], inImage);
        fromImage.erase("file");
        fromFolder.erase("file");
        EXPECT_EQ(fromImage, fromFolder);
        const ImageToolRun text = Tool("dump " + inImage);
        EXPECT_EQ(text.status, 0) << text.err;
        EXPECT_EQ(text.out.rfind("file: " + inImage + "\n", 0), 0u) << text.out;
        const ImageToolRun info = Tool("info " + inImage + " menus/VIDEO_TS/" + name);
        EXPECT_EQ(info.status, 0) << info.err;
        EXPECT_EQ(info.out.rfind(inImage + ": ", 0), 0u) << info.out;
        EXPECT_EQ(Tool("check " + inImage).out, inImage + ": no findings\n");
    }
    for (const char* command : {"dump", "info", "check"}) {
        SCOPED_TRACE(command);
        const ImageToolRun missing = Tool(std::string(command) + " menus.iso/VIDEO_TS/VTS_07_0.IFO");
        EXPECT_EQ(missing.status, 1);
        EXPECT_EQ(missing.err, "ifotool: menus.iso/VIDEO_TS/VTS_07_0.IFO: the disc has no such information file\n");
    }
}

TEST_F(ImageTool, AnImageThatCannotBeWrittenFailsBeforeAnythingIsWritten)
{
#ifdef _WIN32
    // Another program holds the image open and shares it only for reading: no one may write it.
    const std::string image = ImageOf("twosets", true);
    const HANDLE holder =
        CreateFileA(image.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    const std::string prefix;
#else
    if (geteuid() != 0 || !HaveProgram("runuser"))
        GTEST_SKIP() << "runs ifotool as nobody, which needs root and runuser";
    const std::string image = ImageOf("twosets", true);
    ASSERT_EQ(chmod(m_Dir.c_str(), 0755), 0);
    ASSERT_EQ(chmod(image.c_str(), 0444), 0);
    const std::string prefix = "runuser -u nobody -- ";
#endif
    for (const std::string args :
         {"region twosets.iso --allow 1,2 --in-place", "puops twosets.iso --remove --nav-packs --in-place"}) {
        SCOPED_TRACE(args);
        const ImageToolRun run = Tool(args, prefix);
        EXPECT_EQ(run.status, 1) << run.out << run.err;
        EXPECT_NE(run.err.find("twosets.iso"), std::string::npos) << run.err;
        EXPECT_TRUE(DifferingOffsets(Path("twosets.before.iso"), image).empty());
    }
#ifdef _WIN32
    CloseHandle(holder);
#endif
}

} // namespace

#endif
