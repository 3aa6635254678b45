// CDiscInfo on disc images made by genisoimage from the whole-disc fixtures: an image loads as its
// folder does, an edit saved into the image changes only bytes of the information files, and
// libdvdread, lsdvd and isoinfo read the patched image; a save that cannot fit or cannot write
// leaves the image as it was, or at least one whole copy of each file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "common/platform.h"
#include "disc/nav_pack.h"
#include "disc/udf_image.h"
#include "disc/prohibited_disc.h"
#include "support/bytes.h"
#include "support/debug_capture.h"
#include "support/disc_image.h"
#include "support/recording_disk.h"
#include "support/temp_dir.h"
#include "support/written.h"
#include "zerlin/zerlin.h"
#ifdef ZERLIN_HAVE_DVDREAD
#include "interop/dvdread_reader.h"
#endif
#include "interop/dvdnav_player.h"

namespace {

using namespace ZERLIN;
namespace fs = std::filesystem;

const std::vector<std::string> DISCS = {"menus", "twosets", "stale"};

class DiscImageTest : public TempDirTest {
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        if (!CUDFImage::IsSupported())
            GTEST_SKIP() << "built without libudfread (libudfread-dev)";
        if (!HaveProgram("genisoimage") || !HaveProgram("isoinfo"))
            GTEST_SKIP() << "genisoimage and isoinfo (Debian's genisoimage) make the test images";
    }
    void TearDown() override
    {
        SetSystemCallsForTesting(nullptr);
        TempDirTest::TearDown();
    }

    // An image of a whole-disc fixture; its folder stays at Path(disc).
    std::string ImageOf(const std::string& disc)
    {
        CopyDiscFolder(FixturePath("discs/" + disc), Path(disc));
        const std::string image = Path(disc + ".iso");
        EXPECT_TRUE(MakeImage(Path(disc), image));
        return image;
    }

    // The byte ranges of the image that hold its IFO and BUP files.
    static std::vector<std::pair<std::uint64_t, std::uint64_t>> InfoFileBytes(const std::string& image)
    {
        std::vector<std::pair<std::uint64_t, std::uint64_t>> ranges;
        for (const IsoEntry& entry : IsoListing(image)) {
            const std::string ext = entry.name.substr(entry.name.size() - 4);
            if (ext == ".IFO" || ext == ".BUP")
                ranges.emplace_back(entry.extent * IMAGE_SECTOR_SIZE, entry.extent * IMAGE_SECTOR_SIZE + entry.size);
        }
        return ranges;
    }
};

// Every information file of a disc as it would be saved.
std::vector<Bytes> InfoFiles(CDiscInfo& disc)
{
    std::vector<Bytes> files{WrittenIntoAllocData(disc.GetVMG())};
    for (int n = 1; n <= disc.GetVTSCount(); ++n)
        files.push_back(WrittenIntoAllocData(*disc.GetVTS(n)));
    return files;
}

TEST_F(DiscImageTest, AnImageLoadsAsItsFolderAndRecordsWhereEachFileLies)
{
    for (const std::string& name : DISCS) {
        SCOPED_TRACE(name);
        const std::string image = ImageOf(name);
        CDiscInfo fromFolder, fromImage;
        ASSERT_TRUE(fromFolder.LoadFromFolder(Path(name).c_str()));
        ASSERT_TRUE(fromImage.LoadFromImage(image.c_str()));
        EXPECT_EQ(fromImage.GetImagePath(), image);
        EXPECT_TRUE(fromFolder.GetImagePath().empty());
        ASSERT_EQ(fromImage.GetVTSCount(), fromFolder.GetVTSCount());
        EXPECT_EQ(InfoFiles(fromImage), InfoFiles(fromFolder));
        for (int vts = 0; vts <= fromImage.GetVTSCount(); ++vts) {
            for (int number = 0; number < CDiscInfo::VOB_FILES_PER_SET; ++number) {
                EXPECT_EQ(fromImage.GetVOBState(vts, number), fromFolder.GetVOBState(vts, number));
                EXPECT_EQ(fromImage.GetVOBSectors(vts, number), fromFolder.GetVOBSectors(vts, number));
            }
        }
        std::vector<std::string> folderFindings, imageFindings;
        fromFolder.Check(folderFindings);
        fromImage.Check(imageFindings);
        EXPECT_EQ(imageFindings, folderFindings);

        const std::vector<IsoEntry> listed = IsoListing(image);
        ASSERT_FALSE(listed.empty());
        for (const IsoEntry& entry : listed) {
            SCOPED_TRACE(entry.name);
            std::uint64_t size = 0;
            std::uint32_t sector = 0;
            ASSERT_TRUE(fromImage.GetImageFile(entry.name.c_str(), size, sector));
            EXPECT_EQ(size, entry.size);
            EXPECT_EQ(sector, entry.extent);
        }
        std::uint64_t size = 0;
        std::uint32_t sector = 0;
        EXPECT_FALSE(fromImage.GetImageFile("VTS_09_1.VOB", size, sector));
        EXPECT_FALSE(fromFolder.GetImageFile("VIDEO_TS.IFO", size, sector));
    }
}

TEST_F(DiscImageTest, BadImagesFailWithTheirMessageAndLeaveTheDiscEmpty)
{
    const std::string good = ImageOf("twosets");
    fs::copy_file(good, Path("cut.iso"));
    fs::resize_file(Path("cut.iso"), 320 * IMAGE_SECTOR_SIZE); // before VTS_01_0.BUP
    struct Case {
        std::string path;
        std::string message;
    };
    const std::vector<Case> cases = {
        {Path("none.iso"), "Exception raised: CreateFile() in CDiscInfo::LoadFromImage."},
        {FixturePath("discs/twosets/VIDEO_TS/VIDEO_TS.IFO"),
         "Exception raised: no UDF file system in the image in CDiscInfo::LoadFromImage."},
        {Path("cut.iso"),
         "Exception raised: VTS_01_0.BUP has sectors past the end of the image or not recorded in it "
         "in CDiscInfo::LoadFromImage."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        CDiscInfo disc;
        ASSERT_TRUE(disc.LoadFromImage(good.c_str()));
        DebugCapture capture;
        EXPECT_FALSE(disc.LoadFromImage(c.path.c_str()));
        EXPECT_EQ(capture.Get(), DebugCapture::Report(c.message));
        EXPECT_EQ(disc.GetVTSCount(), 0);
        EXPECT_TRUE(disc.GetImagePath().empty());
        EXPECT_FALSE(disc.SaveToImage());
    }
}

// A build without libudfread says so, whatever the path.
TEST(DiscImageWithoutUdfread, LoadFromImageFailsWithAClearMessage)
{
    if (CUDFImage::IsSupported())
        GTEST_SKIP() << "this build reads images (configure with -DZERLIN_WITH_UDFREAD=OFF to run this test)";
    CDiscInfo disc;
    DebugCapture capture;
    EXPECT_FALSE(disc.LoadFromImage(FixturePath("discs/menus/VIDEO_TS/VIDEO_TS.IFO").c_str()));
    EXPECT_EQ(capture.Get(), DebugCapture::Report("Exception raised: no image support (built without libudfread) in "
                                                  "CDiscInfo::LoadFromImage."));
    EXPECT_EQ(disc.GetVTSCount(), 0);
}

// An edit of the kind users make on a disc, and what libdvdread must then read.
struct Edit {
    std::string name;
    std::function<void(CDiscInfo&)> apply;
    int firstTitle; // the title libdvdnav plays first after the edit; 0: the one it played before
#ifdef ZERLIN_HAVE_DVDREAD
    std::function<void(DvdRead&)> expect;
#endif
};

std::vector<Edit> Edits()
{
    const tag_PGC_UOP_CTL noSkipping = [] {
        tag_PGC_UOP_CTL control{};
        control.bytes[2] = 0x03; // bit 8 (forward scan) and bit 9 (backward scan)
        return control;
    }();
    return {
        {"play in regions 1 and 2 only", [](CDiscInfo& disc) { disc.GetVMG().GetMAT().SetRegion(tag_REGION{0xFC}); }, 0,
#ifdef ZERLIN_HAVE_DVDREAD
         [](DvdRead& dvd) {
             ifo_handle_t* vmg = dvd.Open(0);
             ASSERT_NE(vmg, nullptr);
             EXPECT_EQ(vmg->vmgi_mat->vmg_category >> 16 & 0xFF, 0xFCu);
         }
#endif
        },
        {"first play jumps to title 2",
         [](CDiscInfo& disc) {
             *disc.GetVMG().GetMAT().GetFirstPlayPGC().GetCmdTable().GetNode(PGC_CMD_PRE, 0) =
                 CDVDCommand(tag_NV_CMD{{0x30, 0x02, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00}});
         },
         2,
#ifdef ZERLIN_HAVE_DVDREAD
         [](DvdRead& dvd) {
             ifo_handle_t* vmg = dvd.Open(0);
             ASSERT_NE(vmg, nullptr);
             ASSERT_NE(vmg->first_play_pgc, nullptr);
             // libdvdread's pgc_t is packed: its pointers are read into locals, never bound by reference.
             const pgc_command_tbl_t* commands = vmg->first_play_pgc->command_tbl;
             ASSERT_NE(commands, nullptr);
             const unsigned char* word = commands->pre_cmds[0].bytes;
             EXPECT_EQ(Bytes(word, word + 8), (Bytes{0x30, 0x02, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00}));
         }
#endif
        },
        {"no scanning in the first title's chain",
         [noSkipping](CDiscInfo& disc) { disc.GetVTS(1)->GetPGCTable().GetPGC(0)->SetUserOPCtrl(noSkipping); }, 0,
#ifdef ZERLIN_HAVE_DVDREAD
         [](DvdRead& dvd) {
             ifo_handle_t* vts = dvd.Open(1);
             ASSERT_NE(vts, nullptr);
             const user_ops_t ops = vts->vts_pgcit->pgci_srp[0].pgc->prohibited_ops;
             EXPECT_TRUE(ops.forward_scan);
             EXPECT_TRUE(ops.backward_scan);
             EXPECT_FALSE(ops.title_play);
         }
#endif
        },
    };
}

TEST_F(DiscImageTest, EditsSavedIntoTheImageChangeOnlyItsInformationFilesAndReadersSeeThem)
{
    for (const std::string& name : DISCS) {
        for (const Edit& edit : Edits()) {
            SCOPED_TRACE(name + ": " + edit.name);
            const std::string image = ImageOf(name);
            const std::string before = Path(name + ".before.iso");
            fs::remove(before);
            fs::copy_file(image, before);
            const std::vector<IsoEntry> listedBefore = IsoListing(image);
#ifdef ZERLIN_HAVE_DVDNAV
            const DvdNavPlayback original = PlayWithDvdNav(image, 4000, 0, true);
#endif

            CDiscInfo disc;
            ASSERT_TRUE(disc.LoadFromImage(image.c_str()));
            edit.apply(disc);
            disc.AutoComplete();
            const std::vector<Bytes> saved = InfoFiles(disc);
            ASSERT_TRUE(disc.SaveToImage());

            // cmp -l: every changed byte lies in an information file, and something changed.
            const std::vector<std::uint64_t> changed = DifferingOffsets(before, image);
            EXPECT_FALSE(changed.empty());
            const auto ranges = InfoFileBytes(image);
            for (std::uint64_t at : changed) {
                const bool inside =
                    std::any_of(ranges.begin(), ranges.end(), [at](const auto& r) { return at >= r.first && at < r.second; });
                EXPECT_TRUE(inside) << "byte " << at << " outside the information files";
            }
            EXPECT_EQ(IsoListing(image), listedBefore);

            CDiscInfo reread;
            ASSERT_TRUE(reread.LoadFromImage(image.c_str()));
            EXPECT_EQ(InfoFiles(reread), saved);
            std::vector<std::string> findings;
            reread.Check(findings);
            for (const std::string& finding : findings)
                EXPECT_EQ(finding.find("backup"), std::string::npos) << finding;

            EXPECT_EQ(RunOnHost("lsdvd -x '" + HostPath(image) + "' >/dev/null 2>&1").status, 0);
#ifdef ZERLIN_HAVE_DVDREAD
            DvdRead dvd(image);
            ASSERT_TRUE(dvd.IsOpen());
            edit.expect(dvd);
            for (int n = 0; n <= reread.GetVTSCount(); ++n)
                EXPECT_NE(dvd.Open(n), nullptr) << n;
            EXPECT_TRUE(dvd.Log().empty()) << dvd.LogText();
#endif
#ifdef ZERLIN_HAVE_DVDNAV
            const DvdNavPlayback played = PlayWithDvdNav(image, 4000, 0, true);
            EXPECT_EQ(played.failure, "");
            // Opening logs that no decryption library is there; nothing else may come.
            EXPECT_EQ(played.logged, original.logged);
            EXPECT_EQ(played.titlePlayed, edit.firstTitle != 0 ? edit.firstTitle : original.titlePlayed);
            EXPECT_EQ(original.failure, "");
            EXPECT_GT(original.titlePlayed, 0);
#endif
        }
    }
}

TEST_F(DiscImageTest, AFileThatWouldGrowFailsTheSaveAndTheImageStaysAsItWas)
{
    const std::string image = ImageOf("menus");
    fs::copy_file(image, Path("before.iso"));
    CDiscInfo disc;
    ASSERT_TRUE(disc.LoadFromImage(image.c_str()));
    // 300 post commands (2400 bytes) take the title set file past its sectors.
    CPGCCmdTable& commands = disc.GetVTS(1)->GetPGCTable().GetPGC(0)->GetCmdTable();
    for (int i = 0; i < 300; ++i)
        commands.AddNode(PGC_CMD_POST)->NOP();
    disc.AutoComplete();
    const std::uint32_t sectors = disc.GetVTS(1)->GetDataSize() / IMAGE_SECTOR_SIZE;
    std::uint64_t size = 0;
    std::uint32_t sector = 0;
    ASSERT_TRUE(disc.GetImageFile("VTS_01_0.IFO", size, sector));
    ASSERT_GT(sectors, size / IMAGE_SECTOR_SIZE);

    DebugCapture capture;
    EXPECT_FALSE(disc.SaveToImage());
    EXPECT_EQ(capture.Get(),
              DebugCapture::Report("Exception raised: VTS_01_0.BUP needs " + std::to_string(sectors - size / IMAGE_SECTOR_SIZE) +
                                   " more sector(s) than it occupies in the image in "
                                   "CDiscInfo::SaveToImage."));
    EXPECT_TRUE(DifferingOffsets(Path("before.iso"), image).empty());
}

TEST_F(DiscImageTest, NavigationPacksInsideTheImageLoseTheirOperationsAndNothingElseOfTheVideoChanges)
{
    for (const std::string& name : DISCS) {
        SCOPED_TRACE(name);
        CopyDiscFolder(FixturePath("discs/" + name), Path(name));
        ProhibitEverything(Path(name));
        const std::string image = Path(name + ".iso");
        ASSERT_TRUE(MakeImage(Path(name), image));
        fs::copy_file(image, Path(name + ".before.iso"));

        CDiscInfo disc;
        ASSERT_TRUE(disc.LoadFromImage(image.c_str()));
        DebugCapture capture;
        ASSERT_TRUE(disc.RemoveUserOperations(UOP_ALL, image.c_str()));
        EXPECT_TRUE(capture.Get().empty());
        disc.AutoComplete();
        ASSERT_TRUE(disc.SaveToImage());

        // Where the operation bytes of each navigation pack lie in the image, and what they hold now.
        CUDFImage udf;
        ASSERT_TRUE(udf.Open(image.c_str(), false));
        const std::vector<std::pair<std::uint64_t, std::uint64_t>> infoFiles = InfoFileBytes(image);
        std::vector<std::pair<std::uint64_t, std::uint64_t>> allowed = infoFiles;
        int packs = 0;
        for (const SImageFile& file : udf.GetFiles()) {
            if (file.name.size() < 4 || file.name.substr(file.name.size() - 4) != ".VOB")
                continue;
            Bytes sector(IMAGE_SECTOR_SIZE);
            for (std::uint64_t k = 0; k < file.SectorCount(); ++k) {
                ASSERT_TRUE(udf.ReadSectors(file, k, 1, sector.data()));
                std::size_t uop = 0;
                if (FindNavPackUOP(sector.data(), uop) != nullptr)
                    continue;
                ++packs;
                EXPECT_EQ(Bytes(sector.begin() + uop, sector.begin() + uop + 4), Bytes(4, 0)) << file.name << " " << k;
                const std::uint64_t at = (std::uint64_t{file.FirstSector()} + k) * IMAGE_SECTOR_SIZE + uop;
                allowed.emplace_back(at, at + 4);
            }
        }
        EXPECT_GT(packs, 0);
        // cmp -l: only the information files and the operation bytes of the packs changed.
        const std::vector<std::uint64_t> changed = DifferingOffsets(Path(name + ".before.iso"), image);
        std::size_t inPacks = 0;
        for (std::uint64_t at : changed) {
            const bool inside =
                std::any_of(allowed.begin(), allowed.end(), [at](const auto& r) { return at >= r.first && at < r.second; });
            EXPECT_TRUE(inside) << "byte " << at;
            inPacks +=
                std::none_of(infoFiles.begin(), infoFiles.end(), [at](const auto& r) { return at >= r.first && at < r.second; });
        }
        EXPECT_GT(inPacks, 0u);
        EXPECT_EQ(IsoListing(image), IsoListing(Path(name + ".before.iso")));
#ifdef ZERLIN_HAVE_DVDNAV
        const DvdNavPlayback played = PlayWithDvdNav(image, 4000, 0, true);
        EXPECT_EQ(played.failure, "");
        EXPECT_GT(played.titlePlayed, 0);
#endif
    }
}

TEST_F(DiscImageTest, AReadOnlyImageFailsTheSaveBeforeAnythingIsWritten)
{
    const std::string image = ImageOf("twosets");
    fs::copy_file(image, Path("before.iso"));
    CDiscInfo disc;
    ASSERT_TRUE(disc.LoadFromImage(image.c_str()));
    disc.GetVMG().GetMAT().SetRegion(tag_REGION{0xFE});
    RecordingDisk disk;
    disk.refuseWritableOpen = true;
    SetSystemCallsForTesting(&disk);
    DebugCapture capture;
    EXPECT_FALSE(disc.SaveToImage());
    SetSystemCallsForTesting(nullptr);
    EXPECT_EQ(capture.Get(), DebugCapture::Report("Exception raised: CreateFile() for writing (the image is missing "
                                                  "or read-only) in CDiscInfo::SaveToImage."));
    EXPECT_EQ(disk.Writes(), 0);
    EXPECT_TRUE(DifferingOffsets(Path("before.iso"), image).empty());
}

TEST_F(DiscImageTest, AnImageRebuiltSinceTheLoadIsNotWritten)
{
    const std::string image = ImageOf("twosets");
    CDiscInfo disc;
    ASSERT_TRUE(disc.LoadFromImage(image.c_str()));
    // The same disc with the menus disc's files beside it: every file has moved.
    fs::copy_file(FixturePath("discs/menus/VIDEO_TS/VIDEO_TS.VOB"), Path("twosets/VIDEO_TS/VIDEO_TS.VOB"));
    std::error_code removal;
    fs::remove(image, removal);
#ifdef _WIN32
    // The disc holds the image open without sharing its deletion: no other file can take its name
    // while the disc may write into it.
    EXPECT_TRUE(removal);
    return;
#endif
    ASSERT_FALSE(removal) << removal.message();
    ASSERT_TRUE(MakeImage(Path("twosets"), image, false));
    fs::copy_file(image, Path("before.iso"));
    DebugCapture capture;
    EXPECT_FALSE(disc.SaveToImage());
    EXPECT_EQ(capture.Get(),
              DebugCapture::Report("Exception raised: the image changed since it was loaded in CDiscInfo::SaveToImage."));
    EXPECT_TRUE(DifferingOffsets(Path("before.iso"), image).empty());
}

// Counts the opens of one file, the image, that the library makes.
class CountingOpens : public CSystemCalls {
public:
    explicit CountingOpens(const std::string& path) : m_Path(path) {}
    int opens = 0;
    int writableOpens = 0;
#ifdef _WIN32
    HANDLE CreateFileA(const char* path, DWORD access, DWORD share, DWORD disposition, DWORD flags) override
    {
        Count(path, (access & GENERIC_WRITE) != 0);
        return CSystemCalls::CreateFileA(path, access, share, disposition, flags);
    }
#else
    int Open(const char* path, int flags, mode_t mode) override
    {
        Count(path, (flags & O_ACCMODE) != O_RDONLY);
        return CSystemCalls::Open(path, flags, mode);
    }
#endif

private:
    void Count(const char* path, bool writable)
    {
        if (path == m_Path) {
            ++opens;
            writableOpens += writable;
        }
    }
    std::string m_Path;
};

// A disc loaded from an image keeps the handle it listed the image through: reading its files, the
// navigation packs of its VOB files, patching them and saving open nothing more, for an image
// loaded for writing; one loaded for reading opens it once more, for writing, at the first write.
TEST_F(DiscImageTest, ACommandOpensTheImageOnceAndReadsAndWritesThroughThatHandle)
{
    struct Case {
        const char* name;
        CDiscInfo::tag_IMAGE_ACCESS access;
        bool edit; // patch the navigation packs and save
        int opens;
        int writableOpens;
    };
    const std::vector<Case> cases = {
        {"read: load, files, buttons", CDiscInfo::IMAGE_READ, false, 1, 0},
        {"write: load, files, buttons, patch, save", CDiscInfo::IMAGE_WRITE, true, 1, 1},
        {"read, then patch and save", CDiscInfo::IMAGE_READ, true, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CopyDiscFolder(FixturePath("discs/menus"), Path("menus"));
        ProhibitEverything(Path("menus"));
        const std::string image = Path("menus.iso");
        ASSERT_TRUE(MakeImage(Path("menus"), image));
        CountingOpens counting(image);
        SetSystemCallsForTesting(&counting);
        CDiscInfo disc;
        ASSERT_TRUE(disc.LoadFromImage(image.c_str(), c.access));
        std::vector<unsigned char> bytes;
        EXPECT_TRUE(disc.ReadImageFile("VTS_01_0.BUP", bytes));
        EXPECT_EQ(Bytes(bytes.begin(), bytes.end()), ReadFileBytes(Path("menus/VIDEO_TS/VTS_01_0.BUP")));
        CDiscButtons buttons;
        EXPECT_TRUE(buttons.Load(disc, image.c_str()));
        if (c.edit) {
            EXPECT_TRUE(disc.RemoveUserOperations(UOP_ALL, image.c_str()));
            disc.AutoComplete();
            EXPECT_TRUE(disc.SaveToImage());
        }
        SetSystemCallsForTesting(nullptr);
        EXPECT_EQ(counting.opens, c.opens);
        EXPECT_EQ(counting.writableOpens, c.writableOpens);
        if (c.edit) {
            // What went through the held handle is in the image.
            CDiscInfo reread;
            ASSERT_TRUE(reread.LoadFromImage(image.c_str()));
            const tag_PGC_UOP_CTL control = reread.GetVTS(1)->GetPGCTable().GetPGC(0)->GetHeader().PGC_UOP_CTL;
            EXPECT_EQ(Bytes(control.bytes, control.bytes + 4), Bytes(4, 0));
        }
        // A disc holds its image open, and Windows removes no file that is held so.
        disc.Clear();
        fs::remove_all(Path("menus"));
        fs::remove(image);
    }
}

TEST_F(DiscImageTest, AFailureBetweenTheBackupAndTheFileLeavesAnImageLibdvdreadReads)
{
    for (const std::string file : {"VIDEO_TS.IFO", "VTS_01_0.IFO"}) {
        SCOPED_TRACE(file);
        const std::string image = ImageOf("menus");
        CDiscInfo disc;
        ASSERT_TRUE(disc.LoadFromImage(image.c_str()));
        disc.GetVMG().GetMAT().SetRegion(tag_REGION{0xFC});
        disc.GetVTS(1)->GetPGCTable().GetPGC(0)->SetUserOPCtrl(tag_PGC_UOP_CTL{{0, 0, 0x03, 0}});
        std::uint64_t size = 0;
        std::uint32_t sector = 0;
        ASSERT_TRUE(disc.GetImageFile(file.c_str(), size, sector));

        RecordingDisk disk;
        disk.failWriteAt = static_cast<std::int64_t>(sector) * IMAGE_SECTOR_SIZE;
        SetSystemCallsForTesting(&disk);
        DebugCapture capture;
        EXPECT_FALSE(disc.SaveToImage());
        SetSystemCallsForTesting(nullptr);
        EXPECT_EQ(capture.Get(),
                  DebugCapture::Report(std::string("Exception raised: WriteFile() (") + file + ") in CDiscInfo::SaveToImage."));

        CDiscInfo reread;
        ASSERT_TRUE(reread.LoadFromImage(image.c_str()));
        std::vector<std::string> findings;
        reread.Check(findings);
        // The failed file and its backup now differ: the check says so.
        EXPECT_NE(std::find_if(findings.begin(), findings.end(), [&](const std::string& f) { return f.rfind(file, 0) == 0; }),
                  findings.end());
#ifdef ZERLIN_HAVE_DVDREAD
        DvdRead dvd(image);
        ASSERT_TRUE(dvd.IsOpen());
        for (int n = 0; n <= reread.GetVTSCount(); ++n)
            EXPECT_NE(dvd.Open(n), nullptr) << n;
        EXPECT_TRUE(dvd.Log().empty()) << dvd.LogText();
#endif
        // A disc holds its image open, and Windows removes no file that is held so.
        disc.Clear();
        reread.Clear();
        fs::remove_all(Path("menus"));
        fs::remove(image);
    }
}

TEST_F(DiscImageTest, ABrokenFileInTheImageLoadsFromItsBackupAndTheSaveWritesBothAgain)
{
    const std::string image = ImageOf("twosets");
    CUDFImage udf;
    ASSERT_TRUE(udf.Open(image.c_str(), true));
    const SImageFile* ifo = udf.FindFile("VTS_02_0.IFO");
    const Bytes zeros(IMAGE_SECTOR_SIZE, 0);
    ASSERT_TRUE(udf.WriteBytes(*ifo, 0, zeros.data(), zeros.size()));

    CDiscInfo disc;
    DebugCapture capture;
    ASSERT_TRUE(disc.LoadFromImage(image.c_str()));
    EXPECT_NE(std::find(capture.Get().begin(), capture.Get().end(),
                        "Loaded VTS_02_0.BUP in place of VTS_02_0.IFO in CDiscInfo::LoadFromImage."),
              capture.Get().end());
    ASSERT_TRUE(disc.SaveToImage());
    const Bytes backup = ReadFileBytes(Path("twosets/VIDEO_TS/VTS_02_0.BUP"));
    FileBytes bytes;
    ASSERT_TRUE(udf.ReadFile(*ifo, bytes));
    EXPECT_EQ(Bytes(bytes.begin(), bytes.end()), backup);
    ASSERT_TRUE(udf.ReadFile(*udf.FindFile("VTS_02_0.BUP"), bytes));
    EXPECT_EQ(Bytes(bytes.begin(), bytes.end()), backup);
}

} // namespace
