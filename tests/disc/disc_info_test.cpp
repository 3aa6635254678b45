// CDiscInfo: a VIDEO_TS folder loaded, completed and saved as one object.
#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "common/platform.h"
#include "disc/disc_test_support.h"
#include "support/debug_capture.h"
#include "support/faulty_disk.h"
#include "zerlin/zerlin.h"

namespace {

using namespace ZERLIN;
namespace fs = std::filesystem;

// Holds a fixture folder's name and the number of title sets it is expected to contain. The count
// is written by hand, so the loader is compared with a fixed figure and not with its own result.
struct FixtureDisc {
    const char* name;
    int sets;
};
// The two fixtures cover the smallest case, one title set, and the case where a second set has to
// be found and placed after the first.
const FixtureDisc DISCS[] = {{"menus", 1}, {"twosets", 2}};

TEST(DiscInfo, LoadsEveryFileOfAFixtureAndRecordsTheVOBSizes)
{
    for (const FixtureDisc& fixture : DISCS) {
        SCOPED_TRACE(fixture.name);
        const std::string folder = DiscFixture(fixture.name) + "/VIDEO_TS";
        CDiscInfo disc;
        ASSERT_TRUE(disc.LoadFromFolder(DiscFixture(fixture.name).c_str()));
        ASSERT_EQ(disc.GetVTSCount(), fixture.sets);
        // Title sets count from 1, so index 0 and the index just past the last set must both give
        // a null pointer. For "twosets" those are 0 and 3.
        EXPECT_EQ(disc.GetVTS(0), nullptr);
        EXPECT_EQ(disc.GetVTS(fixture.sets + 1), nullptr);
        // The size held in memory must equal the byte count on disk, which shows that the
        // information file was taken in to its end.
        EXPECT_EQ(disc.GetVMG().GetDataSize(), fs::file_size(folder + "/VIDEO_TS.IFO"));
        for (int n = 1; n <= fixture.sets; ++n) {
            char name[32];
            std::snprintf(name, sizeof name, "/VTS_%02d_0.IFO", n);
            // This is an ASSERT because the next line dereferences the pointer; an EXPECT would go
            // on and crash on a null title set.
            ASSERT_NE(disc.GetVTS(n), nullptr);
            EXPECT_EQ(disc.GetVTS(n)->GetDataSize(), fs::file_size(folder + name));
        }
        // Every VOB file of the folder, and no other, with its size in sectors.
        for (int vts = 0; vts <= fixture.sets; ++vts) {
            // Set 0 stands for the video manager in the VOB queries, which is why the outer loop
            // begins at 0 while the title set loop above begins at 1.
            for (int number = 0; number < CDiscInfo::VOB_FILES_PER_SET; ++number) {
                char name[32];
                // The video manager has a single VOB name without a number, so for set 0 the same
                // name is built on each pass of the inner loop.
                if (vts == 0)
                    std::snprintf(name, sizeof name, "VIDEO_TS.VOB");
                else
                    std::snprintf(name, sizeof name, "VTS_%02d_%d.VOB", vts, number);
                SCOPED_TRACE(name);
                const fs::path vob = fs::path(folder) / name;
                // This test has to come before the look at the disk. For set 0 the name is
                // VIDEO_TS.VOB whatever the number, so fs::exists would find it for number 3 as
                // well, although only number 0 can be present.
                if (vts == 0 && number > 0) {
                    EXPECT_EQ(disc.GetVOBState(vts, number), CDiscInfo::VOB_ABSENT);
                } else if (fs::exists(vob)) {
                    EXPECT_EQ(disc.GetVOBState(vts, number), CDiscInfo::VOB_PRESENT);
                    // A sector is 2048 bytes, so a VOB of 55296 bytes counts as 27 sectors. The
                    // division is in whole numbers and drops a remainder.
                    EXPECT_EQ(disc.GetVOBSectors(vts, number), fs::file_size(vob) / 2048);
                } else {
                    EXPECT_EQ(disc.GetVOBState(vts, number), CDiscInfo::VOB_ABSENT);
                    // An absent file reports 0 sectors, so a caller needs the state as well to
                    // tell why a size is 0.
                    EXPECT_EQ(disc.GetVOBSectors(vts, number), 0u);
                }
            }
        }
        std::vector<std::string> findings;
        // Check returns true when it adds nothing to the findings. The joined text is printed on
        // failure to show which rule spoke up. Later tests lean on this: an edited fixture yields
        // the findings of the edit and no others.
        EXPECT_TRUE(disc.Check(findings)) << Joined(findings);
    }
}

TEST(DiscInfo, TheVIDEO_TSFolderItselfLoadsToo)
{
    CDiscInfo disc;
    // The path ends in VIDEO_TS here, where the other tests pass its parent. The loader must
    // accept both without looking for a VIDEO_TS inside VIDEO_TS.
    ASSERT_TRUE(disc.LoadFromFolder((DiscFixture("twosets") + "/VIDEO_TS").c_str()));
    EXPECT_EQ(disc.GetVTSCount(), 2);
    // The second set's first title VOB is asked for, so the VOB scan must have used the right
    // folder too, not just the information files.
    EXPECT_EQ(disc.GetVOBState(2, 1), CDiscInfo::VOB_PRESENT);
}

// Groups the tests that write, copy or damage files. Those that only read a fixture and edit it in
// memory use plain TEST.
class DiscFolderTest : public DiscTest {};

// Completing a disc that dvdauthor made changes nothing: every tie the library computes is the
// one dvdauthor wrote, and the saved IFO and BUP files are the files that were there.
TEST_F(DiscFolderTest, AutoCompleteAndSaveOfAFixtureRewriteItsFilesUnchanged)
{
    for (const FixtureDisc& fixture : DISCS) {
        SCOPED_TRACE(fixture.name);
        CDiscInfo disc;
        ASSERT_TRUE(disc.LoadFromFolder(DiscFixture(fixture.name).c_str()));
        disc.AutoComplete();
        const std::string out = Path(std::string("out-") + fixture.name);
        // Only the output root is made here. The files are then read from VIDEO_TS below it, so
        // SaveToFolder has to create that subfolder itself.
        fs::create_directories(out);
        ASSERT_TRUE(disc.SaveToFolder(out.c_str()));
        std::map<std::string, Bytes> written = FolderFiles(out + "/VIDEO_TS");
        std::map<std::string, Bytes> original = FolderFiles(DiscFixture(fixture.name) + "/VIDEO_TS");
        // Saving to another folder writes IFO and BUP files only.
        for (auto it = original.begin(); it != original.end();)
            it = it->first.find(".VOB") != std::string::npos ? original.erase(it) : std::next(it);
        // The counts are compared before the lookups because operator[] below adds an empty entry
        // for a name it does not find. With equal counts and each original name matched, no extra
        // file can have been written.
        ASSERT_EQ(written.size(), original.size());
        for (const auto& [name, bytes] : original) {
            SCOPED_TRACE(name);
            EXPECT_TRUE(written[name] == bytes);
        }
    }
}

TEST_F(DiscFolderTest, LowerCaseNamesLoadAndKeepTheirNamesWhenSaved)
{
    const std::string root = Path("lower");
    // The folder's own name is in lower case too, so on a case-sensitive file system both the
    // folder and the files must be found regardless of case.
    fs::create_directories(root + "/video_ts");
    for (const auto& entry : fs::directory_iterator(DiscFixture("menus") + "/VIDEO_TS")) {
        std::string name = entry.path().filename().string();
        // The cast to unsigned char is needed because tolower is undefined for negative values,
        // which a plain char may hold.
        for (char& c : name)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        fs::copy_file(entry.path(), root + "/video_ts/" + name);
    }
    CDiscInfo disc;
    ASSERT_TRUE(disc.LoadFromFolder(root.c_str()));
    EXPECT_EQ(disc.GetVTSCount(), 1);
    EXPECT_EQ(disc.GetVOBState(1, 0), CDiscInfo::VOB_PRESENT);
    // Changes one byte of the title set, so the checks below can tell a file that was rewritten
    // from one that was left alone.
    disc.GetVTS(1)->GetMAT().SetVersion(0x11);
    ASSERT_TRUE(disc.SaveToFolder(root.c_str()));
    const std::map<std::string, Bytes> files = FolderFiles(root + "/video_ts");
    // Seven is the count before the save: IFO, BUP and VOB of the video manager, the same three of
    // the title set, and one title VOB. Had the save used upper-case names, a case-sensitive file
    // system would show new files beside the old ones and the count would rise.
    EXPECT_EQ(files.size(), 7u);
    EXPECT_EQ(files.count("VTS_01_0.IFO"), 0u);
    ASSERT_EQ(files.count("vts_01_0.ifo"), 1u);
    // The version is stored at byte 0x21 of the information file, so the value set above must
    // appear there in the saved file.
    EXPECT_EQ(files.at("vts_01_0.ifo")[0x21], 0x11);
    EXPECT_TRUE(files.at("vts_01_0.bup") == files.at("vts_01_0.ifo"));
}

// An information file that does not load is replaced by its backup, and saying so is the only
// trace of it until the next save writes both files again.
TEST_F(DiscFolderTest, AnIFOThatDoesNotLoadIsReplacedByItsBackup)
{
    // The damage function receives the full path of the information file in a fresh copy of the
    // disc; the backup stays intact.
    struct Case {
        const char* name;
        const char* file;
        std::function<void(const std::string&)> damage;
    };
    // The cases cover different ways for a load to fail: no file, a wrong first byte, a file of
    // 3000 bytes that stops inside its second sector, and a path that exists but is no regular
    // file.
    const std::vector<Case> cases = {
        {"missing video manager", "VIDEO_TS.IFO", [](const std::string& path) { fs::remove(path); }},
        {"video manager without its identifier", "VIDEO_TS.IFO",
         [](const std::string& path) {
             Bytes bytes = ReadFileBytes(path);
             bytes[0] = 'X';
             WriteFileBytes(path, bytes);
         }},
        {"title set cut short", "VTS_02_0.IFO",
         [](const std::string& path) {
             Bytes bytes = ReadFileBytes(path);
             bytes.resize(3000);
             WriteFileBytes(path, bytes);
         }},
        {"title set that is a folder", "VTS_01_0.IFO",
         [](const std::string& path) {
             fs::remove(path);
             fs::create_directory(path);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string root = CopyDisc("twosets");
        const std::string file = root + "/VIDEO_TS/" + c.file;
        std::string backup = file;
        // Swaps the three letters of the extension, so VTS_02_0.IFO gives VTS_02_0.BUP.
        backup.replace(backup.size() - 3, 3, "BUP");
        // Read before the damage and taken from the backup, since that is the content the disc
        // object is expected to hold and write back.
        const Bytes good = ReadFileBytes(backup);
        c.damage(file);

        CDiscInfo disc;
        {
            DebugCapture debug;
            ASSERT_TRUE(disc.LoadFromFolder(root.c_str()));
            // The note is built in steps: the extension is replaced while the file name still ends
            // the string, and the rest is added after that. For the first case it reads "Loaded
            // VIDEO_TS.BUP in place of VIDEO_TS.IFO in CDiscInfo::LoadFromFolder."
            std::string note = std::string("Loaded ") + c.file;
            note.replace(note.size() - 3, 3, "BUP");
            note += std::string(" in place of ") + c.file + " in CDiscInfo::LoadFromFolder.";
            // A report is captured as three strings: the tag, the text and a line break. The text
            // of the last report is therefore second from the end. The size is asserted first
            // because subtracting 2 from a smaller unsigned size would wrap round.
            ASSERT_GE(debug.Get().size(), 3u);
            EXPECT_EQ(debug.Get()[debug.Get().size() - 2], note);
        }
        EXPECT_EQ(disc.GetVTSCount(), 2);
        std::vector<std::string> findings;
        // The load succeeded, yet Check must still fail with one finding that names the IFO, so a
        // caller can learn of the replacement after the load is over.
        EXPECT_FALSE(disc.Check(findings));
        ASSERT_EQ(findings.size(), 1u) << Joined(findings);
        EXPECT_NE(findings[0].find(std::string(c.file) + ": could not be loaded"), std::string::npos) << findings[0];

        // In the folder case a directory still holds the IFO's name, and a file cannot be moved
        // over a directory. It is empty, so fs::remove can delete it.
        if (fs::is_directory(file))
            fs::remove(file);
        ASSERT_TRUE(disc.SaveToFolder(root.c_str()));
        // No AutoComplete was called, so the save must give back the backup's bytes for both
        // files, the damaged one included.
        EXPECT_TRUE(ReadFileBytes(file) == good);
        EXPECT_TRUE(ReadFileBytes(backup) == good);
        fs::remove_all(root);
    }
}

// The bytes a save writes for information file vts of the disc as it is held.
Bytes HeldBytes(CDiscInfo& disc, int vts)
{
    Bytes bytes;
    if (vts == 0) {
        bytes.assign(disc.GetVMG().GetDataSize(), 0);
        disc.GetVMG().GetData(bytes.data());
    } else {
        bytes.assign(disc.GetVTS(vts)->GetDataSize(), 0);
        disc.GetVTS(vts)->GetData(bytes.data());
    }
    return bytes;
}

// Where an IFO and its BUP both load and differ, the disc holds the copy that agrees with the
// rest of it; an edited IFO that still agrees is held as players read it, and a pair of which
// neither agrees stays a finding a save cannot repair.
TEST_F(DiscFolderTest, OfAnIFOAndABackupThatDifferTheCopyThatAgreesWithTheDiscIsHeld)
{
    const std::string fixture = DiscFixture("twosets") + "/VIDEO_TS/";
    using State = CDiscInfo::tag_BACKUP_STATE;
    struct Case {
        const char* name;
        const char* disc;
        std::function<void(const std::string& folder)> damage;
        std::vector<State> states;    // [0] the video manager, [n] title set n
        std::vector<bool> fromBackup; // the copy held is the BUP
        std::string note;             // part of the note of the first pair that is not BACKUP_SAME
        std::string remaining;        // part of what CheckUnrepaired finds after AutoComplete;
                                      // empty: nothing, and the disc is saved
    };
    const std::vector<Case> cases = {
        {"title set IFOs swapped",
         "twosets",
         [](const std::string& folder) {
             fs::rename(folder + "VTS_01_0.IFO", folder + "swap");
             fs::rename(folder + "VTS_02_0.IFO", folder + "VTS_01_0.IFO");
             fs::rename(folder + "swap", folder + "VTS_02_0.IFO");
         },
         {CDiscInfo::BACKUP_SAME, CDiscInfo::BACKUP_CHOSEN, CDiscInfo::BACKUP_CHOSEN},
         {false, true, true},
         "VTS_V_ATR is 0x5E18, VTS_ATRT entry 1 has 0x5318",
         ""},
        {"title set IFOs swapped in a folder without VOB files",
         "twosets",
         [](const std::string& folder) {
             for (const char* vob : {"VTS_01_1.VOB", "VTS_02_1.VOB"})
                 fs::remove(folder + vob);
             fs::rename(folder + "VTS_01_0.IFO", folder + "swap");
             fs::rename(folder + "VTS_02_0.IFO", folder + "VTS_01_0.IFO");
             fs::rename(folder + "swap", folder + "VTS_02_0.IFO");
         },
         {CDiscInfo::BACKUP_SAME, CDiscInfo::BACKUP_CHOSEN, CDiscInfo::BACKUP_CHOSEN},
         {false, true, true},
         "VTS_V_ATR is 0x5E18, VTS_ATRT entry 1 has 0x5318",
         "VTS_01_0.IFO: title PGC 1 cell 1 ends at sector 12, past the 0 sectors of the title VOB files"},
        {"video manager naming a title its set does not have",
         "twosets",
         [](const std::string& folder) {
             CVMGInfo vmg;
             ASSERT_TRUE(vmg.LoadFromFile((folder + "VIDEO_TS.IFO").c_str(), CVMGInfo::VMG_NONE, 0xFF));
             vmg.GetTitleSRPTable().GetNode(1)->VTS_TTN = 5;
             ASSERT_TRUE(vmg.SaveToFile((folder + "VIDEO_TS.IFO").c_str()));
         },
         {CDiscInfo::BACKUP_CHOSEN, CDiscInfo::BACKUP_SAME, CDiscInfo::BACKUP_SAME},
         {true, false, false},
         "VTS_02_0.IFO: title 2 of TT_SRPT is its title 5, but it has 1 title",
         ""},
        {"IFOs edited by hand, still of their sets",
         "stale",
         [](const std::string&) {},
         {CDiscInfo::BACKUP_SAME, CDiscInfo::BACKUP_DIFFERS, CDiscInfo::BACKUP_DIFFERS},
         {false, false, false},
         "",
         ""},
        {"both copies of the other set",
         "twosets",
         [&fixture](const std::string& folder) {
             // The IFO is VTS_02's with its first audio stream relabelled (bytes 0x206-0x207), so
             // that it differs from the BUP, VTS_02's as it is.
             Bytes other = ReadFileBytes(fixture + "VTS_02_0.IFO");
             WriteFileBytes(folder + "VTS_01_0.BUP", other);
             other[0x206] = 'i';
             other[0x207] = 't';
             WriteFileBytes(folder + "VTS_01_0.IFO", other);
         },
         {CDiscInfo::BACKUP_SAME, CDiscInfo::BACKUP_UNRESOLVED, CDiscInfo::BACKUP_SAME},
         {false, false, false},
         "VTS_01_0.IFO: VTS_V_ATR is 0x5E18, VTS_ATRT entry 1 has 0x5318; VTS_01_0.BUP: VTS_V_ATR is 0x5E18",
         "VTS_01_0.IFO: differs from VTS_01_0.BUP, and neither agrees with the disc"},
        {"the other set's IFO beside a backup cut short",
         "twosets",
         [&fixture](const std::string& folder) {
             WriteFileBytes(folder + "VTS_01_0.IFO", ReadFileBytes(fixture + "VTS_02_0.IFO"));
             Bytes cut = ReadFileBytes(folder + "VTS_01_0.BUP");
             cut.resize(3000);
             WriteFileBytes(folder + "VTS_01_0.BUP", cut);
         },
         {CDiscInfo::BACKUP_SAME, CDiscInfo::BACKUP_UNRESOLVED, CDiscInfo::BACKUP_SAME},
         {false, false, false},
         "VTS_01_0.IFO: VTS_V_ATR is 0x5E18, VTS_ATRT entry 1 has 0x5318; VTS_01_0.BUP: does not load",
         "VTS_01_0.IFO: differs from VTS_01_0.BUP, and neither agrees with the disc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string root = CopyDisc(c.disc);
        const std::string folder = root + "/VIDEO_TS/";
        c.damage(folder);
        const std::map<std::string, Bytes> before = FolderFiles(folder);

        CDiscInfo disc;
        {
            DebugCapture debug;
            ASSERT_TRUE(disc.LoadFromFolder(root.c_str()));
        }
        ASSERT_EQ(disc.GetVTSCount(), 2);
        bool noted = false;
        for (int vts = 0; vts <= 2; ++vts) {
            SCOPED_TRACE(vts);
            EXPECT_EQ(disc.GetBackupState(vts), c.states[static_cast<std::size_t>(vts)]);
            const std::string base = vts == 0 ? "VIDEO_TS" : "VTS_0" + std::to_string(vts) + "_0";
            const std::string held = base + (c.fromBackup[static_cast<std::size_t>(vts)] ? ".BUP" : ".IFO");
            EXPECT_TRUE(HeldBytes(disc, vts) == before.at(held)) << "the disc does not hold " << held;
            const std::string note = disc.GetBackupNote(vts);
            if (c.states[static_cast<std::size_t>(vts)] == CDiscInfo::BACKUP_SAME ||
                c.states[static_cast<std::size_t>(vts)] == CDiscInfo::BACKUP_DIFFERS) {
                EXPECT_EQ(note, "");
            } else if (!noted) {
                EXPECT_NE(note.find(c.note), std::string::npos) << note;
                noted = true;
            }
        }

        disc.AutoComplete();
        std::vector<std::string> remaining;
        EXPECT_EQ(disc.CheckUnrepaired(remaining), c.remaining.empty()) << Joined(remaining);
        if (!c.remaining.empty()) {
            EXPECT_NE(Joined(remaining).find(c.remaining), std::string::npos) << Joined(remaining);
        } else {
            // Saved, the disc is every IFO it held with its backup; a backup that was held is
            // kept byte for byte.
            ASSERT_TRUE(disc.SaveToFolder(root.c_str()));
            const std::map<std::string, Bytes> after = FolderFiles(folder);
            for (int vts = 0; vts <= 2; ++vts) {
                if (!c.fromBackup[static_cast<std::size_t>(vts)])
                    continue;
                const std::string base = vts == 0 ? "VIDEO_TS" : "VTS_0" + std::to_string(vts) + "_0";
                SCOPED_TRACE(base);
                EXPECT_TRUE(after.at(base + ".BUP") == before.at(base + ".BUP"));
                EXPECT_TRUE(after.at(base + ".IFO") == before.at(base + ".BUP"));
            }
        }
        fs::remove_all(root);
    }
}

TEST_F(DiscFolderTest, AFileMissingWithItsBackupFailsTheLoadNamingIt)
{
    struct Case {
        const char* base;
        std::vector<std::string> report;
    };
    // Each list is the whole debug output in order: the failed IFO, then the failed BUP, then the
    // disc's own report, which names the IFO. The backup is thus tried before the load gives up.
    const std::vector<Case> cases = {
        {"VIDEO_TS",
         {"[ZERLIN.DLL]", "Exception raised: CreateFile() in CVMGInfo::LoadFromFile.", "\n", "[ZERLIN.DLL]",
          "Exception raised: CreateFile() in CVMGInfo::LoadFromFile.", "\n", "[ZERLIN.DLL]",
          "Exception raised: Load VIDEO_TS.IFO in CDiscInfo::LoadFromFolder.", "\n"}},
        {"VTS_02_0",
         {"[ZERLIN.DLL]", "Exception raised: CreateFile() in CVTSInfo::LoadFromFile.", "\n", "[ZERLIN.DLL]",
          "Exception raised: CreateFile() in CVTSInfo::LoadFromFile.", "\n", "[ZERLIN.DLL]",
          "Exception raised: Load VTS_02_0.IFO in CDiscInfo::LoadFromFolder.", "\n"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.base);
        const std::string root = CopyDisc("twosets");
        fs::remove(root + "/VIDEO_TS/" + c.base + ".IFO");
        fs::remove(root + "/VIDEO_TS/" + c.base + ".BUP");
        CDiscInfo disc;
        DebugCapture debug;
        EXPECT_FALSE(disc.LoadFromFolder(root.c_str()));
        EXPECT_EQ(debug.Get(), c.report);
        // A failed load leaves no title sets behind. This matters most in the VTS_02 case, where
        // the files of VTS_01 are intact and could have been kept.
        EXPECT_EQ(disc.GetVTSCount(), 0);
        fs::remove_all(root);
    }
}

// VTS_Ns is 16 bits: a high byte is not dropped, and a count past 99 title sets fails the load.
TEST_F(DiscFolderTest, VTS_NsIsReadWithBothBytes)
{
    struct Case {
        std::uint16_t count;
        const char* failure; // null: the load succeeds
    };
    const std::vector<Case> cases = {
        {0x0002, nullptr},
        {0x0102, "Exception raised: VTS_Ns is 258, more than the 99 title sets a disc can have in CDiscInfo::LoadFromFolder."},
        {100, "Exception raised: VTS_Ns is 100, more than the 99 title sets a disc can have in CDiscInfo::LoadFromFolder."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        const std::string root = CopyDisc("twosets");
        for (const char* name : {"/VIDEO_TS/VIDEO_TS.IFO", "/VIDEO_TS/VIDEO_TS.BUP"}) {
            Bytes file = ReadFileBytes(root + name);
            PutBE16(file, 0x03E, c.count);
            WriteFileBytes(root + name, file);
        }
        CDiscInfo disc;
        DebugCapture debug;
        EXPECT_EQ(disc.LoadFromFolder(root.c_str()), c.failure == nullptr);
        if (c.failure == nullptr) {
            EXPECT_EQ(disc.GetVTSCount(), 2);
            EXPECT_EQ(disc.GetVMG().GetMAT().GetVTSCount(), c.count);
        } else {
            EXPECT_EQ(debug.Get(), DebugCapture::Report(c.failure));
            EXPECT_EQ(disc.GetVTSCount(), 0);
        }
        fs::remove_all(root);
    }
}

TEST_F(DiscFolderTest, AVOBFileThatCannotBeReadHasAnUnknownSizeAndLeavesItsFieldsAsTheyAre)
{
    const std::string root = CopyDisc("twosets");
    // A folder in place of the title VOB of VTS_01: there, but no file to size.
    fs::remove(root + "/VIDEO_TS/VTS_01_1.VOB");
    // The load below must still succeed: a VOB that cannot be sized is recorded as unreadable,
    // which is a state apart from absent, and does not count as a failed load.
    fs::create_directory(root + "/VIDEO_TS/VTS_01_1.VOB");
    CDiscInfo disc;
    ASSERT_TRUE(disc.LoadFromFolder(root.c_str()));
    EXPECT_EQ(disc.GetVOBState(1, 1), CDiscInfo::VOB_UNREADABLE);
    EXPECT_EQ(disc.GetVOBSectors(1, 1), 0u);
    std::vector<std::string> findings;
    EXPECT_FALSE(disc.Check(findings));
    ASSERT_EQ(findings.size(), 1u) << Joined(findings);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test;
    // the rest of the message is left open.
    EXPECT_EQ(findings[0].rfind("VTS_01_1.VOB: size unknown", 0), 0u) << findings[0];

    // Without the VOB's size neither VTS_01's end nor VTS_02's start can move: a grown VTS_01
    // leaves both as they were.
    const std::uint32_t end = disc.GetVTS(1)->GetMAT().GetHeader().VTS_EA;
    // Nodes count from 0, so node 1 is title 2, the title that lies in VTS_02.
    const std::uint32_t start = disc.GetVMG().GetTitleSRPTable().GetNode(1)->VTS_SA;
    // Adds a title with one chapter that points at program chain 1, which makes the title table of
    // VTS_01 longer.
    disc.GetVTS(1)->GetTitleSRPTable().AddNode()->AddNode()->PGCN = 1;
    disc.AutoComplete();
    EXPECT_EQ(disc.GetVTS(1)->GetMAT().GetHeader().VTS_EA, end);
    EXPECT_EQ(disc.GetVMG().GetTitleSRPTable().GetNode(1)->VTS_SA, start);
}

// A disk that fails one chosen create, write or rename of the save's files.
class FailingCall : public CSystemCalls {
public:
    enum Kind { OPEN, WRITE, RENAME } kind = OPEN;
    int after = 0; // calls of that kind that pass first
#ifdef _WIN32
    HANDLE CreateFileA(const char* path, DWORD access, DWORD share, DWORD disposition, DWORD flags) override
    {
        if (kind == OPEN && disposition == CREATE_NEW && Due()) {
            Fail();
            return INVALID_HANDLE_VALUE;
        }
        return CSystemCalls::CreateFileA(path, access, share, disposition, flags);
    }
    BOOL WriteFile(HANDLE file, const void* buffer, DWORD count, DWORD* written) override
    {
        if (kind == WRITE && Due())
            return Fail();
        return CSystemCalls::WriteFile(file, buffer, count, written);
    }
    BOOL MoveFileExA(const char* from, const char* to, DWORD flags) override
    {
        if (kind == RENAME && Due())
            return Fail();
        return CSystemCalls::MoveFileExA(from, to, flags);
    }
#else
    int Open(const char* path, int flags, mode_t mode) override
    {
        if (kind == OPEN && IsCreate(flags) && Due())
            return Fail();
        return CSystemCalls::Open(path, flags, mode);
    }
    ssize_t Write(int fd, const void* buffer, std::size_t count) override
    {
        if (kind == WRITE && Due())
            return Fail();
        return CSystemCalls::Write(fd, buffer, count);
    }
    int Rename(const char* from, const char* to) override
    {
        if (kind == RENAME && Due())
            return Fail();
        return CSystemCalls::Rename(from, to);
    }
#endif

private:
    // The old count is compared and then raised, so exactly one call fails. With after = 3 the
    // calls seen as 0, 1 and 2 pass, the one seen as 3 fails, and later ones pass again. Any
    // clean-up that follows the failure therefore works normally.
    bool Due() { return m_Seen++ == after; }
    // Sets the error code a real device failure would leave and returns the platform's failure
    // value: FALSE on Windows, -1 elsewhere. CreateFileA needs INVALID_HANDLE_VALUE instead, so it
    // calls this for the error code alone.
    static int Fail()
    {
#ifdef _WIN32
        ::SetLastError(ERROR_IO_DEVICE);
        return FALSE;
#else
        errno = EIO;
        return -1;
#endif
    }
    int m_Seen = 0;
};

TEST_F(DiscFolderTest, ASaveThatFailsBeforeItsFirstMoveLeavesEveryFileAsItWas)
{
    struct Case {
        const char* name;
        FailingCall::Kind kind;
        int after;
        const char* message;
    };
    // The numbers follow the save order: IFO then BUP of the video manager, then of each title
    // set. With two sets, index 5 is the sixth and last file, VTS_02_0.BUP. Write index 3 hits the
    // fourth file, VTS_01_0.BUP, which holds because each file before it takes a single write. All
    // four cases stop before a file has been moved into place.
    const std::vector<Case> cases = {
        {"first file not creatable", FailingCall::OPEN, 0,
         "Exception raised: CreateFile() of VIDEO_TS.IFO in CDiscInfo::SaveToFolder."},
        {"last file not creatable", FailingCall::OPEN, 5,
         "Exception raised: CreateFile() of VTS_02_0.BUP in CDiscInfo::SaveToFolder."},
        {"disk full in the fourth file", FailingCall::WRITE, 3,
         "Exception raised: WriteFile() of VTS_01_0.BUP in CDiscInfo::SaveToFolder."},
        {"first move refused", FailingCall::RENAME, 0,
         "Exception raised: MoveFile() of VIDEO_TS.IFO in CDiscInfo::SaveToFolder."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string root = CopyDisc("twosets");
        const std::map<std::string, Bytes> before = FolderFiles(root + "/VIDEO_TS");
        CDiscInfo disc;
        ASSERT_TRUE(disc.LoadFromFolder(root.c_str()));
        // The first and last files of the save get new content. Without a change, a file replaced
        // too early would have the same bytes as before and the comparison below would not notice.
        disc.GetVMG().GetMAT().SetVersion(0x77);
        disc.GetVTS(2)->GetMAT().SetVersion(0x77);
        FailingCall calls;
        calls.kind = c.kind;
        calls.after = c.after;
        // Installed after the load, so the counter sees only the save's calls.
        SetSystemCallsForTesting(&calls);
        bool saved = true;
        {
            DebugCapture debug;
            saved = disc.SaveToFolder(root.c_str());
            // The entire capture must be this one report: the failure is announced once, under the
            // name of the final file and not of a temporary one.
            EXPECT_EQ(debug.Get(), DebugCapture::Report(c.message));
        }
        // The library holds a pointer to a local object, so it must be reset before that object
        // goes out of scope. The checks in between are EXPECTs, which do not return early and skip
        // this line.
        SetSystemCallsForTesting(nullptr);
        EXPECT_FALSE(saved);
        // The same files with the same bytes, and no temporary file left beside them.
        EXPECT_TRUE(FolderFiles(root + "/VIDEO_TS") == before);
        fs::remove_all(root);
    }
}

// Once files have moved into place a failure cannot take them back: the files moved before it
// are the new ones, the rest are as they were, and no file is partly written or left behind.
TEST_F(DiscFolderTest, AMoveThatFailsAfterOthersLeavesWholeFilesOnly)
{
    const std::string root = CopyDisc("twosets");
    const std::map<std::string, Bytes> before = FolderFiles(root + "/VIDEO_TS");
    CDiscInfo disc;
    ASSERT_TRUE(disc.LoadFromFolder(root.c_str()));
    disc.GetVMG().GetMAT().SetVersion(0x77);
    // VTS_01 is changed as well, so its IFO still having the old bytes shows that the refused move
    // left it alone, and not that old and new were equal.
    disc.GetVTS(1)->GetMAT().SetVersion(0x77);
    FailingCall calls;
    calls.kind = FailingCall::RENAME;
    calls.after = 2; // VIDEO_TS.IFO and VIDEO_TS.BUP move; VTS_01_0.IFO does not
    SetSystemCallsForTesting(&calls);
    bool saved = true;
    {
        DebugCapture debug;
        saved = disc.SaveToFolder(root.c_str());
        EXPECT_EQ(debug.Get(), DebugCapture::Report("Exception raised: MoveFile() of VTS_01_0.IFO in CDiscInfo::SaveToFolder."));
    }
    SetSystemCallsForTesting(nullptr);
    EXPECT_FALSE(saved);
    const std::map<std::string, Bytes> after = FolderFiles(root + "/VIDEO_TS");
    ASSERT_EQ(after.size(), before.size());
    for (const auto& [name, bytes] : after) {
        SCOPED_TRACE(name);
        const bool moved = name == "VIDEO_TS.IFO" || name == "VIDEO_TS.BUP";
        // Works in both directions: a moved file must differ from its old bytes and an unmoved one
        // must equal them. A leftover under an unknown name makes at() throw, which also fails the
        // test.
        EXPECT_EQ(bytes == before.at(name), !moved);
        if (moved) {
            EXPECT_EQ(bytes[0x21], 0x77);
        }
    }
}

TEST_F(DiscFolderTest, SavingIntoAFolderThatIsNotThereFails)
{
    CDiscInfo disc;
    ASSERT_TRUE(disc.LoadFromFolder(DiscFixture("menus").c_str()));
    DebugCapture debug;
    EXPECT_FALSE(disc.SaveToFolder(Path("no/such/folder").c_str()));
    // This message names no file, unlike those for a file that cannot be created, because the
    // folder itself is missing and the save stops before it reaches the first file.
    EXPECT_EQ(debug.Get(), DebugCapture::Report("Exception raised: CreateFile() in CDiscInfo::SaveToFolder."));
}

TEST_F(DiscFolderTest, ASaveWithoutAutoCompleteThatCannotLayTheTablesOutWritesNothing)
{
    const std::string root = CopyDisc("menus");
    const std::map<std::string, Bytes> before = FolderFiles(root + "/VIDEO_TS");
    CDiscInfo disc;
    ASSERT_TRUE(disc.LoadFromFolder(root.c_str()));
    // A table placed past the end of the file the stored sizes give.
    disc.GetVTS(1)->GetMAT().SetVTS_C_ADT_SA(500);
    DebugCapture debug;
    EXPECT_FALSE(disc.SaveToFolder(root.c_str()));
    // The failure is reported as a write of VTS_01_0.IFO although it comes from the layout. The
    // video manager's files come earlier in the save order, so the comparison below also shows
    // that they were not moved into place first.
    EXPECT_EQ(debug.Get(), DebugCapture::Report("Exception raised: WriteFile() of VTS_01_0.IFO in CDiscInfo::SaveToFolder."));
    EXPECT_TRUE(FolderFiles(root + "/VIDEO_TS") == before);
}

} // namespace

namespace {

using namespace ZERLIN;

// A jump that leaves its file for a title, title set or menu the disc does not have is named with
// the file, the chain and the command, whatever condition guards it; the words are checked
// against the disassembler first. A reserved word (a stray bit, a menu code the domain does not
// have) names no target, however much of it looks like a jump. Each jump goes where it may stand:
// JumpTT and JumpSS into the first-play chain, the jumps within a title set and CallSS into a
// title's chain.
TEST(DiscInfo, JumpsToTitlesSetsAndMenusTheDiscDoesNotHaveAreFound)
{
    struct Case {
        const char* disc;
        bool firstPlay; // the first-play chain, or else title PGC 1 of VTS_01
        tag_NV_CMD word;
        const char* text;    // as the disassembler reads the word
        const char* finding; // "" when the target exists
    };
    const std::vector<Case> cases = {
        {"menus", true, {{0x30, 0x02, 0, 0, 0, 0x02, 0, 0}}, "JumpTT 2", ""},
        {"menus", true, {{0x30, 0x02, 0, 0, 0, 0x05, 0, 0}}, "JumpTT 5", "JumpTT 5, but the disc has 2 titles"},
        {"menus", false, {{0x30, 0x03, 0, 0, 0, 0x03, 0, 0}}, "JumpVTS_TT 3", "JumpVTS_TT 3, but the title set has 2 titles"},
        {"menus", false, {{0x30, 0x05, 0, 0x03, 0, 0x01, 0, 0}}, "JumpVTS_PTT title 1 part 3", ""},
        {"menus",
         false,
         {{0x30, 0x05, 0, 0x09, 0, 0x01, 0, 0}},
         "JumpVTS_PTT title 1 part 9",
         "JumpVTS_PTT title 1 part 9, but the title has 3 chapters"},
        {"twosets",
         true,
         {{0x30, 0x06, 0, 0x01, 0x02, 0x83, 0, 0}},
         "JumpSS VTSM vts 2 title 1 menu root",
         "JumpSS VTSM menu root, but VTS_02 has no such menu"},
        {"twosets",
         true,
         {{0x30, 0x06, 0, 0x01, 0x04, 0x83, 0, 0}},
         "JumpSS VTSM vts 4 title 1 menu root",
         "JumpSS VTSM vts 4, but the disc has 2 title sets"},
        {"menus", false, {{0x30, 0x08, 0, 0, 0x01, 0x83, 0, 0}}, "CallSS VTSM menu root (resume cell 1)", ""},
        {"twosets",
         false,
         {{0x30, 0x08, 0, 0, 0x01, 0x83, 0, 0}},
         "CallSS VTSM menu root (resume cell 1)",
         "CallSS VTSM menu root, but VTS_01 has no such menu"},
        {"twosets",
         true,
         {{0x30, 0x06, 0, 0, 0, 0x42, 0, 0}},
         "JumpSS VMGM menu title",
         "JumpSS VMGM menu title, but the video manager has no such menu"},
        {"menus",
         true,
         {{0x30, 0x06, 0, 0x05, 0, 0xC0, 0, 0}},
         "JumpSS VMGM PGC 5",
         "JumpSS VMGM PGC 5, but the video manager menus have 1 chain"},
        {"menus",
         true,
         {{0x30, 0x22, 0, 0, 0, 0x05, 0x01, 0x02}},
         "if (GPRM1 == GPRM2) JumpTT 5",
         "JumpTT 5, but the disc has 2 titles"},
        {"menus", true, {{0x30, 0x02, 0, 0, 0, 0x05, 0, 0x01}}, "raw 30 02 00 00 00 05 00 01", ""},
        {"twosets", true, {{0x30, 0x06, 0, 0, 0, 0x43, 0, 0}}, "raw 30 06 00 00 00 43 00 00", ""},
        {"menus", true, {{0x30, 0x06, 0, 0x01, 0x01, 0x89, 0, 0}}, "raw 30 06 00 01 01 89 00 00", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ASSERT_EQ(Disassemble(c.word), c.text);
        CDiscInfo disc;
        ASSERT_TRUE(disc.LoadFromFolder(DiscFixture(c.disc).c_str()));
        CPGCCmdTable& commands = c.firstPlay ? disc.GetVMG().GetMAT().GetFirstPlayPGC().GetCmdTable()
                                             : disc.GetVTS(1)->GetPGCTable().GetPGC(0)->GetCmdTable();
        *commands.AddNode(PGC_CMD_POST) = CDVDCommand(c.word);
        const std::string where = std::string(c.firstPlay ? "VIDEO_TS.IFO: first-play PGC" : "VTS_01_0.IFO: title PGC 1") +
                                  " post command " + std::to_string(commands.GetPostCmdCount());
        std::vector<std::string> findings;
        const bool clean = disc.Check(findings);
        if (*c.finding == '\0') {
            EXPECT_TRUE(clean) << Joined(findings);
        } else {
            EXPECT_EQ(findings, std::vector<std::string>{where + ": " + c.finding});
        }
    }
}

TEST(DiscInfo, TitlesAndTitleSetsThatDoNotMeetAreFound)
{
    CDiscInfo disc;
    ASSERT_TRUE(disc.LoadFromFolder(DiscFixture("twosets").c_str()));
    CVMGTitleSRPTable& titles = disc.GetVMG().GetTitleSRPTable();
    // One edit leads to two findings: title 2 points at a missing set, and VTS_02 is left without
    // a title.
    titles.GetNode(1)->VTSN = 3; // title 2 in a set the disc does not have; VTS_02 unreached
    *titles.AddNode() = *titles.GetNode(0);
    // The new entry is a copy of title 1 and so still points at VTS_01 and its true start. Only
    // the title number within the set is wrong.
    titles.GetNode(2)->VTS_TTN = 2; // title 3 as a second title of VTS_01, which has one
    // Changed after the copy was made. Done earlier, title 3 would have taken over sector 40 as
    // well and the list below would no longer fit.
    titles.GetNode(0)->VTS_SA = 40; // title 1 starting where VTS_01 does not
    std::vector<std::string> findings;
    EXPECT_FALSE(disc.Check(findings));
    // The order is part of the check: titles in table order first, then the title sets that no
    // title reaches.
    const std::vector<std::string> expected = {
        "VIDEO_TS.IFO: title 1: VTS_SA is 40, the file sizes give 32",
        "VIDEO_TS.IFO: title 2 is in title set 3, which the disc does not have",
        "VIDEO_TS.IFO: title 3 is title 2 of VTS_01, which has 1 title",
        "VTS_02_0.IFO: no title of TT_SRPT is in this title set",
    };
    EXPECT_EQ(findings, expected) << Joined(findings);
}

// Sizes and sectors that the files do not give: a grown information file under its menu video,
// a title video set that moved, a cell past its VOB files, a video manager end address too small.
TEST(DiscInfo, StartSectorsAndCellsTheFileSizesDoNotGiveAreFound)
{
    struct Case {
        const char* name;
        std::function<void(CDiscInfo&)> edit;
        std::vector<std::string> findings;
    };
    const std::vector<Case> cases = {
        {"menu video inside the grown video manager file",
         [](CDiscInfo& disc) { disc.GetVMG().GetMAT().SetVMGI_EA(6); },
         {"VIDEO_TS.IFO: the menu video starts inside the information file (VMGM_VOBS_SA 6, VMGI_EA 6)"}},
        {"menu video inside the title set file",
         [](CDiscInfo& disc) { disc.GetVTS(1)->GetMAT().SetVTSI_EA(9); },
         {"VTS_01_0.IFO: the menu video starts inside the information file (VTSM_VOBS_SA 9, VTSI_EA 9)"}},
        {"menu and title video inside the grown title set file",
         [](CDiscInfo& disc) { disc.GetVTS(1)->GetMAT().SetVTSI_EA(23); },
         {"VTS_01_0.IFO: the menu video starts inside the information file (VTSM_VOBS_SA 9, VTSI_EA 23)",
          "VTS_01_0.IFO: the title video starts inside the information file (VTSTT_VOBS_SA 23, VTSI_EA 23)"}},
        {"title video where the menu VOB says it cannot be",
         [](CDiscInfo& disc) { disc.GetVTS(1)->GetMAT().SetVTSTT_VOBS_SA(20); },
         {"VTS_01_0.IFO: VTSTT_VOBS_SA is 20, the file sizes give 23"}},
        // Its files take 26 sectors, so the title set follows at sector 26, not 32.
        {"video manager ending inside its own files",
         [](CDiscInfo& disc) { disc.GetVMG().GetMAT().SetVMG_EA(20); },
         {"VIDEO_TS.IFO: VMG_EA is 20, the file sizes give 25", "VIDEO_TS.IFO: title 1: VTS_SA is 32, the file sizes give 26",
          "VIDEO_TS.IFO: title 2: VTS_SA is 32, the file sizes give 26"}},
        {"title cell past the title VOB",
         [](CDiscInfo& disc) { disc.GetVTS(1)->GetPGCTable().GetPGC(1)->GetCellTable().GetNode(1)->C_LVOBU_EA = 27; },
         {"VTS_01_0.IFO: title PGC 2 cell 2 ends at sector 27, past the 27 sectors of the title VOB files"}},
        {"menu cell past the menu VOB",
         [](CDiscInfo& disc) {
             disc.GetVMG().GetMenuPGCIUnitTable().GetNode(0)->languageUnit.GetPGC(0)->GetCellTable().GetNode(0)->C_LVOBU_EA = 14;
         },
         {"VIDEO_TS.IFO: menu en PGC 1 cell 1 ends at sector 14, past the 14 sectors of VIDEO_TS.VOB"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CDiscInfo disc;
        ASSERT_TRUE(disc.LoadFromFolder(DiscFixture("menus").c_str()));
        c.edit(disc);
        std::vector<std::string> findings;
        EXPECT_FALSE(disc.Check(findings));
        EXPECT_EQ(findings, c.findings) << Joined(findings);
    }
}

#ifndef _WIN32
// The largest single read of any file whose name ends in .BUP, and how many of its bytes were read.
class BackupReads : public CSystemCalls {
public:
    std::size_t largest = 0;
    std::uint64_t total = 0;
    int Open(const char* path, int flags, mode_t mode) override
    {
        const int fd = CSystemCalls::Open(path, flags, mode);
        const std::string name = path;
        m_Backup[fd] = name.size() > 4 && name.compare(name.size() - 4, 4, ".BUP") == 0;
        return fd;
    }
    ssize_t Read(int fd, void* buffer, std::size_t count) override { return Count(fd, CSystemCalls::Read(fd, buffer, count)); }
    ssize_t Pread(int fd, void* buffer, std::size_t count, std::int64_t offset) override
    {
        return Count(fd, CSystemCalls::Pread(fd, buffer, count, offset));
    }

private:
    ssize_t Count(int fd, ssize_t got)
    {
        if (got > 0 && m_Backup[fd]) {
            largest = std::max(largest, static_cast<std::size_t>(got));
            total += static_cast<std::uint64_t>(got);
        }
        return got;
    }
    std::map<int, bool> m_Backup;
};

// A BUP beside an IFO that loaded is compared with it a stretch at a time, to its last byte,
// never read into a second whole-file buffer; one that differs is still read and weighed.
TEST_F(DiscFolderTest, ABackupIsComparedWithItsIFOWithoutASecondWholeFileBuffer)
{
    const std::size_t padded = std::size_t(1) << 20;
    struct Case {
        const char* name;
        std::size_t changed; // the byte of the BUP that differs; padded for none
    };
    const std::vector<Case> cases = {
        {"the same bytes", padded},
        {"the last byte differs", padded - 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string root = CopyDisc("twosets");
        // Both copies claim and hold 1 MiB: VTSI_LAST_SECTOR names the last of 512 sectors.
        Bytes file = ReadFileBytes(root + "/VIDEO_TS/VTS_01_0.IFO");
        file.resize(padded, 0);
        PutBE32(file, 0x1C, padded / 2048 - 1);
        WriteFileBytes(root + "/VIDEO_TS/VTS_01_0.IFO", file);
        if (c.changed < padded)
            file[c.changed] = 1;
        WriteFileBytes(root + "/VIDEO_TS/VTS_01_0.BUP", file);
        CDiscInfo disc;
        BackupReads reads;
        SetSystemCallsForTesting(&reads);
        DebugCapture debug;
        const bool loaded = disc.LoadFromFolder(root.c_str());
        SetSystemCallsForTesting(nullptr);
        ASSERT_TRUE(loaded);
        // A BUP that differs was read and weighed: it is no missing one.
        EXPECT_EQ(disc.GetBackupState(1) == CDiscInfo::BACKUP_SAME, c.changed == padded);
        EXPECT_NE(disc.GetBackupState(1), CDiscInfo::BACKUP_MISSING);
        if (c.changed == padded) {
            EXPECT_LE(reads.largest, 16u * 2048u);
            EXPECT_GE(reads.total, padded);
        }
        fs::remove_all(root);
    }
}

// The paths a load opens and the paths it asks the size of, each with its count.
class PathCalls : public CSystemCalls {
public:
    std::map<std::string, int> opened, statted;
    int Open(const char* path, int flags, mode_t mode) override
    {
        ++opened[fs::path(path).filename().string()];
        return CSystemCalls::Open(path, flags, mode);
    }
    int Stat(const char* path, struct stat* st) override
    {
        ++statted[fs::path(path).filename().string()];
        return CSystemCalls::Stat(path, st);
    }
};

// A load opens each information file once (the BUP beside an IFO that loaded only to compare
// it) and sizes each VOB file the folder's listing holds with one stat, opening none; a VOB
// number the listing does not hold costs no call at all.
TEST_F(DiscFolderTest, ALoadOpensTheInformationFilesOnlyAndSizesTheListedVOBFilesWithOneStatEach)
{
    struct Case {
        const char* name;
        std::vector<std::string> removed; // VOB files taken from the fixture first
    };
    const std::vector<Case> cases = {
        {"every VOB file there", {}},
        {"a menu VOB and a title VOB missing", {"VTS_01_0.VOB", "VTS_02_1.VOB"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string root = CopyDisc("twosets");
        for (const std::string& name : c.removed)
            fs::remove(root + "/VIDEO_TS/" + name);
        std::map<std::string, int> vobs;
        for (const auto& entry : fs::directory_iterator(root + "/VIDEO_TS"))
            if (entry.path().extension() == ".VOB")
                vobs[entry.path().filename().string()] = 1;
        CDiscInfo disc;
        PathCalls calls;
        SetSystemCallsForTesting(&calls);
        const bool loaded = disc.LoadFromFolder(root.c_str());
        SetSystemCallsForTesting(nullptr);
        ASSERT_TRUE(loaded);
        const std::map<std::string, int> infoFiles = {{"VIDEO_TS.IFO", 1}, {"VIDEO_TS.BUP", 1}, {"VTS_01_0.IFO", 1},
                                                      {"VTS_01_0.BUP", 1}, {"VTS_02_0.IFO", 1}, {"VTS_02_0.BUP", 1}};
        EXPECT_EQ(calls.opened, infoFiles);
        std::map<std::string, int> vobStats;
        for (const auto& [name, count] : calls.statted)
            if (fs::path(name).extension() == ".VOB")
                vobStats[name] = count;
        EXPECT_EQ(vobStats, vobs);
        for (const std::string& name : c.removed) {
            const int vts = std::stoi(name.substr(4, 2)), number = name[7] - '0';
            EXPECT_EQ(disc.GetVOBState(vts, number), CDiscInfo::VOB_ABSENT) << name;
        }
        EXPECT_EQ(disc.GetVOBState(1, 1), CDiscInfo::VOB_PRESENT);
        EXPECT_EQ(disc.GetVOBSectors(1, 1), fs::file_size(root + "/VIDEO_TS/VTS_01_1.VOB") / 2048);
        fs::remove_all(root);
    }
}

// A VOB file the listing shows that gives no regular file to size is unreadable, as before
// sizes came from the listing: a link to nothing, a link to a folder.
TEST_F(DiscFolderTest, AListedVOBThatIsNoRegularFileIsUnreadable)
{
    struct Case {
        const char* name;
        std::function<void(const std::string& vob)> make;
    };
    const std::vector<Case> cases = {
        {"a link to nothing", [](const std::string& vob) { fs::create_symlink("nowhere.VOB", vob); }},
        {"a link to a folder", [](const std::string& vob) { fs::create_directory_symlink(".", vob); }},
        {"a link to a file", [](const std::string& vob) { fs::create_symlink("VTS_01_0.IFO", vob); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string root = CopyDisc("twosets");
        const std::string vob = root + "/VIDEO_TS/VTS_01_1.VOB";
        fs::remove(vob);
        c.make(vob);
        CDiscInfo disc;
        ASSERT_TRUE(disc.LoadFromFolder(root.c_str()));
        const bool file = fs::is_regular_file(vob);
        EXPECT_EQ(disc.GetVOBState(1, 1), file ? CDiscInfo::VOB_PRESENT : CDiscInfo::VOB_UNREADABLE);
        EXPECT_EQ(disc.GetVOBSectors(1, 1), file ? fs::file_size(vob) / 2048 : 0u);
        fs::remove_all(root);
    }
}

// Every file as the disc would write it, with the state of its backup and VOB files.
std::vector<std::string> DiscState(CDiscInfo& disc)
{
    std::vector<std::string> state;
    auto bytes = [](auto& info) {
        std::vector<unsigned char> out(info.GetDataSize(), 0);
        info.GetData(out.data());
        return std::string(out.begin(), out.end());
    };
    state.push_back(bytes(disc.GetVMG()));
    for (int n = 1; n <= disc.GetVTSCount(); ++n)
        state.push_back(bytes(*disc.GetVTS(n)));
    for (int n = 0; n <= disc.GetVTSCount(); ++n) {
        std::string line = std::to_string(disc.GetBackupState(n)) + " " + disc.GetBackupNote(n);
        for (int number = 0; number < CDiscInfo::VOB_FILES_PER_SET; ++number)
            line += " " + std::to_string(disc.GetVOBState(n, number)) + ":" + std::to_string(disc.GetVOBSectors(n, number));
        state.push_back(line);
    }
    return state;
}

// A disc loaded again parses into the title sets of its last load: whatever it held before, each
// load gives what a load into a new disc gives, also where a BUP stands in for its IFO and where
// fewer or more title sets follow; and a title set added after Clear() starts empty.
TEST_F(DiscFolderTest, ADiscLoadedAgainHoldsWhatANewDiscLoads)
{
    const std::string three = CopyDisc("threesets");
    const std::string two = CopyDisc("twosets");
    const std::string broken = Path("broken");
    fs::create_directories(broken);
    fs::copy(DiscFixture("twosets") + "/VIDEO_TS", broken + "/VIDEO_TS");
    // VTS_02's IFO loses its identifier: its BUP is held in its place.
    Bytes ifo = ReadFileBytes(broken + "/VIDEO_TS/VTS_02_0.IFO");
    ifo[0] = 'X';
    WriteFileBytes(broken + "/VIDEO_TS/VTS_02_0.IFO", ifo);

    CDiscInfo reused;
    DebugCapture debug;
    for (const std::string& root : {three, two, broken, three, broken, two}) {
        SCOPED_TRACE(root);
        CDiscInfo fresh;
        ASSERT_TRUE(fresh.LoadFromFolder(root.c_str()));
        ASSERT_TRUE(reused.LoadFromFolder(root.c_str()));
        EXPECT_EQ(DiscState(reused), DiscState(fresh));
    }
    EXPECT_EQ(reused.GetBackupState(2), CDiscInfo::BACKUP_SAME);
    ASSERT_TRUE(reused.LoadFromFolder(broken.c_str()));
    EXPECT_EQ(reused.GetBackupState(2), CDiscInfo::BACKUP_LOADED);

    reused.Clear();
    EXPECT_EQ(reused.GetVTSCount(), 0);
    CVTSInfo* added = reused.AddVTS();
    ASSERT_NE(added, nullptr);
    CVTSInfo empty;
    EXPECT_EQ(added->GetDataSize(), empty.GetDataSize());
    EXPECT_EQ(added->GetPGCTable().GetPGCCount(), 0);
}
#endif

} // namespace
