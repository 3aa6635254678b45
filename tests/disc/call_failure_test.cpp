// The failure records of the calls that read or change a whole disc beyond its information files:
// the buttons, the navigation pack edit, the video scan, the lock, the removal and the everyday
// edits. Each names what failed, the file or folder it was given and keeps the reports.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "disc/disc_test_support.h"
#include "support/debug_capture.h"
#include "zerlin/nav_pack.h"
#include "zerlin/zerlin.h"

using namespace ZERLIN;

namespace {

// Provokes failures in the calls that read or change a disc and checks the record each one leaves
// behind. The first test walks the table from FailingCalls: for each row it copies and loads a
// disc, lets the row's run function damage or misuse it, then compares the record with the row's
// operation, path and text. The second test makes one object fail and then succeed, to show that a
// success wipes the earlier record. Rows share no state, since each works on its own disc object
// and folder.
class CallFailureTest : public DiscTest {
protected:
    // A copy of the buttons fixture, loaded; with cut, every VOB file cut to its first sector.
    std::string Loaded(CDiscInfo& disc, bool cut)
    {
        const std::string root = CopyDisc("buttons");
        // The cut comes before the load, so the disc records the shortened sizes. With 2048 bytes,
        // one DVD sector, only sector 0 is left, and an address map that names sector 7 points
        // past the end.
        if (cut) {
            for (const auto& entry : std::filesystem::directory_iterator(root + "/VIDEO_TS"))
                if (entry.path().extension() == ".VOB")
                    std::filesystem::resize_file(entry.path(), 2048);
        }
        // The load succeeds even with cut VOB files; the calls under test are the ones that must
        // notice. EXPECT is used because ASSERT cannot return from a function that gives back a
        // value.
        EXPECT_TRUE(disc.LoadFromFolder(root.c_str()));
        return root;
    }
};

// What one call is to leave in its record: run gives the call's result and its record.
struct CallCase {
    const char* name;
    // The record is copied out because the object that holds it is often a local of the function
    // and is gone when run returns.
    std::function<bool(CDiscInfo& disc, const std::string& folder, tag_LOAD_FAILURE& record)> run;
    bool cut; // the VOB files cut short
    tag_LOAD_FAILURE::tag_OPERATION operation;
    // Null and "" differ: "" expects PATH to equal the folder, "/none/disc.iso" expects the folder
    // with that text added, and null expects an empty PATH, for edits that are given no folder.
    const char* path;   // what PATH holds after the folder ("" for the folder itself), or null for ""
    const char* report; // a part of MESSAGE
};

// Row order does not matter. A row sets cut only when its failure comes from VOB files shorter
// than the address map says.
std::vector<CallCase> FailingCalls()
{
    const char* folderItself = "";
    return {
        {"CDiscButtons::Load",
         [](CDiscInfo& disc, const std::string& folder, tag_LOAD_FAILURE& record) {
             CDiscButtons buttons;
             const bool done = buttons.Load(disc, folder.c_str());
             record = buttons.GetLastFailure();
             return done;
         },
         true, tag_LOAD_FAILURE::OPERATION_SCAN, folderItself,
         "VIDEO_TS.VOB sector 6: the VOBU address map names sector 7, but its VOB files hold 1 sectors"},
        {"CDiscButtons::EditButton",
         [](CDiscInfo& disc, const std::string& folder, tag_LOAD_FAILURE& record) {
             CDiscButtons buttons;
             // The edit takes a cell from a successful load, so this row leaves the VOB files
             // whole.
             EXPECT_TRUE(buttons.Load(disc, folder.c_str()));
             EXPECT_FALSE(buttons.GetCells().empty());
             tag_BUTTON_EDIT edit;
             edit.autoAction = 1;
             int changed = 0;
             // A DVD highlight holds at most 36 buttons, so button 40 is out of range whatever the
             // fixture contains.
             const bool done = buttons.EditButton(disc, folder.c_str(), buttons.GetCells().front(), 1, 40, edit, true, changed);
             record = buttons.GetLastFailure();
             return done;
         },
         false, tag_LOAD_FAILURE::OPERATION_EDIT, folderItself, "button 40, but the highlight has"},
        {"CNavPackEdit::Plan",
         [](CDiscInfo& disc, const std::string& folder, tag_LOAD_FAILURE& record) {
             CNavPackEdit packs;
             const bool done = packs.Plan(disc, folder.c_str(), 0xFFFFFFFF, false);
             record = packs.GetLastFailure();
             return done;
         },
         true, tag_LOAD_FAILURE::OPERATION_SCAN, folderItself,
         "VIDEO_TS.VOB: the VOBU address map of VIDEO_TS menus names sector 7"},
        {"CVideoScan::Scan",
         [](CDiscInfo& disc, const std::string& folder, tag_LOAD_FAILURE& record) {
             // The file goes after the disc was loaded, so the disc still counts it as present.
             // Removed earlier, it would have been recorded as absent.
             std::filesystem::remove(folder + "/VIDEO_TS/VIDEO_TS.VOB");
             CVideoScan scan;
             const bool done = scan.Scan(disc, folder.c_str());
             record = scan.GetLastFailure();
             return done;
         },
         false, tag_LOAD_FAILURE::OPERATION_SCAN, folderItself, "VIDEO_TS.VOB"},
        {"CDiscLock::Lock",
         [](CDiscInfo&, const std::string& folder, tag_LOAD_FAILURE& record) {
             CDiscLock lock;
             // The folder "none" does not exist, so the open itself fails. PATH must then hold the
             // whole file path, not just the disc's folder.
             const bool done = lock.Lock((folder + "/none/disc.iso").c_str(), 0);
             record = lock.GetLastFailure();
             return done;
         },
         false, tag_LOAD_FAILURE::OPERATION_LOCK, "/none/disc.iso", "CreateFile() in CDiscLock::Lock"},
        {"CDiscRemoval::RemoveTitle",
         [](CDiscInfo& disc, const std::string&, tag_LOAD_FAILURE& record) {
             CDiscRemoval removal(disc);
             const bool done = removal.RemoveTitle(50);
             record = removal.GetLastFailure();
             return done;
         },
         false, tag_LOAD_FAILURE::OPERATION_EDIT, nullptr, "CDiscRemoval::RemoveTitle: the disc has no title 50"},
        {"CDiscRemoval::RenumberButtons",
         [](CDiscInfo& disc, const std::string& folder, tag_LOAD_FAILURE& record) {
             CDiscRemoval removal(disc);
             // Removing the title succeeds despite the cut VOB files; the failure appears only
             // when RenumberButtons follows the address map to sector 7.
             EXPECT_TRUE(removal.RemoveTitle(1));
             const bool done = removal.RenumberButtons(folder.c_str());
             record = removal.GetLastFailure();
             return done;
         },
         true, tag_LOAD_FAILURE::OPERATION_EDIT, folderItself, "the VOBU address map names sector 7"},
        {"CDiscRemoval::SaveToFolder",
         [](CDiscInfo& disc, const std::string& folder, tag_LOAD_FAILURE& record) {
             // Stands in for the remains of an interrupted removal, which SaveToFolder must refuse
             // to build on.
             std::filesystem::create_directory(folder + "/VIDEO_TS/.zerlin-remove");
             CDiscRemoval removal(disc);
             EXPECT_TRUE(removal.RemoveTitle(1));
             const bool done = removal.SaveToFolder(folder.c_str());
             record = removal.GetLastFailure();
             return done;
         },
         false, tag_LOAD_FAILURE::OPERATION_SAVE, folderItself, "a removal that did not finish left this folder"},
        {"CDiscInfo::SetFirstPlay",
         [](CDiscInfo& disc, const std::string&, tag_LOAD_FAILURE& record) {
             const bool done = disc.SetFirstPlay(CDiscInfo::FIRST_PLAY_TITLE, 99);
             // Edits made on the disc itself keep their record in the disc, so it is read through
             // GetEditFailure.
             record = disc.GetEditFailure();
             return done;
         },
         false, tag_LOAD_FAILURE::OPERATION_EDIT, nullptr, "SetFirstPlay: the disc has no title 99"},
        {"CDiscInfo::SetDefaultStreams",
         [](CDiscInfo& disc, const std::string&, tag_LOAD_FAILURE& record) {
             const bool done = disc.SetDefaultStreams(77, 1, -1);
             record = disc.GetEditFailure();
             return done;
         },
         false, tag_LOAD_FAILURE::OPERATION_EDIT, nullptr, "SetDefaultStreams: "},
    };
}

} // namespace

TEST_F(CallFailureTest, AFailedCallNamesItsOperationItsFileAndItsReports)
{
    for (const CallCase& c : FailingCalls()) {
        SCOPED_TRACE(c.name);
        CDiscInfo disc;
        const std::string folder = Loaded(disc, c.cut);
        // Starts zeroed, so a run that never filled it would fail the MESSAGE check instead of
        // comparing leftover bytes.
        tag_LOAD_FAILURE record{};
        DebugCapture quiet;
        EXPECT_FALSE(c.run(disc, folder, record));
        EXPECT_EQ(record.OPERATION, c.operation);
        EXPECT_EQ(record.CAUSE, tag_LOAD_FAILURE::CAUSE_REFUSED);
        // For the lock row this gives the folder followed by "/none/disc.iso"; for RemoveTitle it
        // gives an empty string.
        EXPECT_EQ(std::string(record.PATH), c.path == nullptr ? std::string() : folder + c.path);
        EXPECT_NE(std::string(record.MESSAGE).find(c.report), std::string::npos) << record.MESSAGE;
        std::filesystem::remove_all(folder);
    }
}

TEST_F(CallFailureTest, ASucceededCallLeavesAnEmptyRecordAfterAFailedOne)
{
    CDiscInfo disc;
    const std::string folder = Loaded(disc, false);
    const tag_LOAD_FAILURE empty{};
    DebugCapture quiet;
    // Compares the whole structure, so a success has to clear every byte, including text after a
    // terminator, not just the first character of MESSAGE.
    auto isEmpty = [&](const tag_LOAD_FAILURE& record) { return std::memcmp(&record, &empty, sizeof empty) == 0; };

    CDiscButtons buttons;
    // The failure must come first: an object that had never failed would have an empty record
    // anyway.
    EXPECT_FALSE(buttons.Load(disc, (folder + "/none").c_str()));
    EXPECT_FALSE(isEmpty(buttons.GetLastFailure()));
    EXPECT_TRUE(buttons.Load(disc, folder.c_str()));
    EXPECT_TRUE(isEmpty(buttons.GetLastFailure()));

    CNavPackEdit packs;
    EXPECT_FALSE(packs.Plan(disc, (folder + "/none").c_str(), 0xFFFFFFFF, false));
    EXPECT_FALSE(isEmpty(packs.GetLastFailure()));
    EXPECT_TRUE(packs.Plan(disc, folder.c_str(), 0xFFFFFFFF, false));
    EXPECT_TRUE(isEmpty(packs.GetLastFailure()));
    // Apply takes no arguments and works from the plan just made, so it has to follow the Plan
    // that succeeded.
    EXPECT_TRUE(packs.Apply());
    EXPECT_TRUE(isEmpty(packs.GetLastFailure()));

    CVideoScan scan;
    EXPECT_FALSE(scan.Scan(disc, (folder + "/none").c_str()));
    EXPECT_FALSE(isEmpty(scan.GetLastFailure()));
    EXPECT_TRUE(scan.Scan(disc, folder.c_str()));
    EXPECT_TRUE(isEmpty(scan.GetLastFailure()));

    CDiscLock lock;
    EXPECT_FALSE(lock.Lock((folder + "/none/disc.iso").c_str(), 0));
    EXPECT_FALSE(isEmpty(lock.GetLastFailure()));
    EXPECT_TRUE(lock.Lock(folder.c_str(), 0));
    EXPECT_TRUE(isEmpty(lock.GetLastFailure()));
    lock.Unlock();

    EXPECT_FALSE(disc.SetFirstPlay(CDiscInfo::FIRST_PLAY_TITLE, 99));
    EXPECT_FALSE(isEmpty(disc.GetEditFailure()));
    EXPECT_TRUE(disc.SetFirstPlay(CDiscInfo::FIRST_PLAY_TITLE, 1));
    EXPECT_TRUE(isEmpty(disc.GetEditFailure()));

    // Kept last because it removes title 1, the title that SetFirstPlay selects above.
    CDiscRemoval removal(disc);
    EXPECT_FALSE(removal.RemoveTitle(50));
    EXPECT_FALSE(isEmpty(removal.GetLastFailure()));
    EXPECT_TRUE(removal.RemoveTitle(1));
    EXPECT_TRUE(isEmpty(removal.GetLastFailure()));
}
