// Button edits written in place into the navigation packs of a copy of the buttons fixture, in a
// folder and in an image: only the bytes of the edit change, in every pack of the highlight, and
// a damaged pack stops the edit before anything is written. Also the checks of button commands.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/bytes.h"
#include "support/debug_capture.h"
#include "support/disc_image.h"
#include "support/temp_dir.h"
#include "zerlin/buttons.h"
#include "zerlin/command_decode.h"
#include "zerlin/disc.h"

namespace {

using namespace ZERLIN;

// Packs are one sector long, so a pack's byte offset in a VOB is its sector number times 2048.
const std::size_t SECTOR = 2048;
// Where dvdauthor's PCI data begins in a pack, and its first button in the PCI.
const std::size_t PCI_AT = 45;
// The highlight begins at 0x60 in the PCI and its button table 46 bytes further on, so button 1
// starts at 45 + 96 + 46 = 187 in the pack.
const std::size_t BUTTON_AT = 0x60 + 46;
// Six position bytes, four neighbour bytes and eight command bytes, so the command starts at byte
// 10 of a button.
const std::size_t BUTTON_SIZE = 18;

// Uses EXPECT because ASSERT cannot be used in a function that returns a value. A text that does
// not assemble fails the test, but the caller still goes on with the word returned here.
tag_NV_CMD Word(const char* text)
{
    tag_NV_CMD word = {};
    std::string error;
    EXPECT_TRUE(Assemble(text, word, &error)) << text << ": " << error;
    return word;
}

// Ends each text with a newline, so a search in the result cannot match across two messages by
// accident.
std::string Joined(const std::vector<std::string>& texts)
{
    std::string all;
    for (const std::string& text : texts)
        all += text + "\n";
    return all;
}

class ButtonEditTest : public TempDirTest {
protected:
    // Works on a copy of the fixture, because the tests write into its VOBs. A failed ASSERT in
    // here keeps the test body from running, so the tests can use m_Menu without checking it
    // again.
    void SetUp() override
    {
        // Has to come first, since m_Dir is the target of the copy below.
        TempDirTest::SetUp();
        CopyDiscFolder(FixturePath("discs/buttons"), m_Dir);
        ASSERT_TRUE(m_Disc.LoadFromFolder(m_Dir.c_str()));
        ASSERT_TRUE(m_Buttons.Load(m_Disc, m_Dir.c_str()));
        // Title set 0, language 1, chain 1, cell 1: the video manager's menu, which has three
        // buttons.
        m_Menu = m_Buttons.Find(BUTTON_DOMAIN_VMGM, 0, 1, 1, 1);
        ASSERT_NE(m_Menu, nullptr);
        // Taken before a test changes anything. It serves as the reference for "nothing was
        // written" and as the content that is put back between cases.
        m_Before = ReadFileBytes(Vob("VIDEO_TS.VOB"));
    }
    std::string Vob(const std::string& name) const { return m_Dir + "/VIDEO_TS/" + name; }
    // The offsets of the VOB at which a pack of the video manager menu's highlight holds the
    // given bytes of a button.
    std::vector<std::size_t> ButtonOffsets(int button, std::size_t from, std::size_t count) const
    {
        // One run of count offsets for each pack, in the order of the sectors. For button 2 from
        // byte 10 the run starts at 45 + 142 + 18 + 10 = 215 in the pack, and with a count of 8 it
        // ends at 222.
        std::vector<std::size_t> offsets;
        for (std::uint32_t sector : m_Menu->sets[0].sectors) {
            for (std::size_t k = from; k < from + count; ++k)
                offsets.push_back(sector * SECTOR + PCI_AT + BUTTON_AT + (button - 1) * BUTTON_SIZE + k);
        }
        return offsets;
    }

    CDiscInfo m_Disc;
    CDiscButtons m_Buttons;
    // Points into m_Buttons, so it shows edits made through that object, and m_Buttons must not be
    // loaded again while it is in use.
    const tag_CELL_BUTTONS* m_Menu = nullptr;
    Bytes m_Before;
};

TEST_F(ButtonEditTest, ANewCommandChangesOnlyItsBytesInEveryPackOfTheHighlight)
{
    // With a single pack the test could not tell an edit of every pack from an edit of the first
    // one.
    ASSERT_GE(m_Menu->sets[0].sectors.size(), 2u);
    tag_BUTTON_EDIT edit;
    edit.setCommand = true;
    // JumpTT 1 becomes a compare-and-link, which shares none of its bytes but the last two.
    edit.command = Word("if (GPRM3 == 7) LinkPGCN 1");
    // Copied by value before the edit, because the edit also changes the object m_Menu points
    // into.
    const tag_NV_CMD old = m_Menu->sets[0].pci.GetButton(2)->BTN_CMD;
    int changed = 0;
    // Set 1, button 2, and false for a real write instead of a dry run. Sets and buttons are both
    // numbered from 1.
    ASSERT_TRUE(m_Buttons.EditButton(m_Disc, m_Dir.c_str(), *m_Menu, 1, 2, edit, false, changed));
    std::vector<std::size_t> expected;
    for (std::size_t offset : ButtonOffsets(2, 10, 8)) {
        // Turns the file offset back into an index into the command: 215 - 45 - 142 - 18 - 10 = 0
        // for the first byte, 7 for the last.
        const std::size_t k = (offset % SECTOR) - PCI_AT - BUTTON_AT - BUTTON_SIZE - 10;
        // A command byte that has the same value before and after does not show up in a comparison
        // of the files, so it is not expected either.
        if (old.bytes[k] != edit.command.bytes[k])
            expected.push_back(offset);
    }
    ASSERT_FALSE(expected.empty());
    // The count covers the bytes that differ, summed over all packs, not the eight command bytes
    // times the packs.
    EXPECT_EQ(changed, static_cast<int>(expected.size()));
    // Compared with the fixture itself, so a stray write anywhere else in the VOB would show up as
    // an extra offset.
    std::vector<std::uint64_t> differing =
        DifferingOffsets(Vob("VIDEO_TS.VOB"), FixturePath("discs/buttons/VIDEO_TS/VIDEO_TS.VOB"));
    EXPECT_EQ(std::vector<std::size_t>(differing.begin(), differing.end()), expected);
    // The other files are as they were, and a new load reads the new command.
    for (const char* other : {"VTS_01_0.VOB", "VTS_01_1.VOB", "VIDEO_TS.IFO"})
        EXPECT_TRUE(DifferingOffsets(Vob(other), FixturePath(std::string("discs/buttons/VIDEO_TS/") + other)).empty()) << other;
    // A separate object that reads the files again, so the checks below do not rest on what
    // m_Buttons holds in memory.
    CDiscButtons again;
    ASSERT_TRUE(again.Load(m_Disc, m_Dir.c_str()));
    const tag_CELL_BUTTONS* menu = again.Find(BUTTON_DOMAIN_VMGM, 0, 1, 1, 1);
    ASSERT_NE(menu, nullptr);
    // Still one set: after the edit all packs of the cell hold the same highlight, as they did
    // before.
    ASSERT_EQ(menu->sets.size(), 1u);
    EXPECT_EQ(Disassemble(menu->sets[0].pci.GetButton(2)->BTN_CMD), "if (GPRM3 == 7) LinkPGCN 1");
    // The button before the edited one keeps its command.
    EXPECT_EQ(Disassemble(menu->sets[0].pci.GetButton(1)->BTN_CMD), "JumpTT 1");
    // The edited object reads the new command too.
    EXPECT_EQ(Disassemble(m_Menu->sets[0].pci.GetButton(2)->BTN_CMD), "if (GPRM3 == 7) LinkPGCN 1");
}

// Each case edits one field of button 1 or of the highlight's general information, then checks the
// changed offsets, the count and all four fields after a new load.
TEST_F(ButtonEditTest, NeighboursAutoActionAndForcedButtonsChangeOnlyTheirBytes)
{
    struct Case {
        const char* name;
        tag_BUTTON_EDIT edit;
        std::size_t from;  // first byte of the button that changes
        std::size_t count; // bytes of the button that may change
        std::size_t hl_gi; // or a byte of HL_GI (offset in the PCI), 0 for none
    };
    // An edit made with {} asks for no change: its unset fields are negative, which the checks at
    // the end of the loop use to tell which field a case has set.
    std::vector<Case> cases(4);
    // The neighbour bytes follow the six position bytes and are indexed by direction.
    cases[0] = {"down neighbour", {}, 6 + BUTTON_DOWN, 1, 0};
    cases[0].edit.neighbour[BUTTON_DOWN] = 3;
    // Auto action sits in the top two bits of byte 3, which also holds the upper bits of the
    // vertical start, so one byte changes although the position stays the same.
    cases[1] = {"auto action", {}, 3, 1, 0};
    cases[1].edit.autoAction = 1;
    // The forced buttons belong to the whole highlight, not to a button, so no button byte is
    // expected. The byte lies at 45 + 96 + 20 = 161 in the pack.
    cases[2] = {"forced select", {}, 0, 0, 0x60 + 20};
    cases[2].edit.forcedSelect = 3;
    cases[3] = {"forced activate", {}, 0, 0, 0x60 + 21};
    cases[3].edit.forcedActivate = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Puts the original VOB back before the load, so that the edit of one case is not counted
        // in the next.
        WriteFileBytes(Vob("VIDEO_TS.VOB"), m_Before);
        CDiscButtons buttons;
        ASSERT_TRUE(buttons.Load(m_Disc, m_Dir.c_str()));
        const tag_CELL_BUTTONS* menu = buttons.Find(BUTTON_DOMAIN_VMGM, 0, 1, 1, 1);
        int changed = 0;
        ASSERT_TRUE(buttons.EditButton(m_Disc, m_Dir.c_str(), *menu, 1, 1, c.edit, false, changed));
        // Empty when the count is 0, as in the two forced button cases.
        std::vector<std::size_t> expected = ButtonOffsets(1, c.from, c.count);
        if (c.hl_gi) {
            for (std::uint32_t sector : menu->sets[0].sectors)
                expected.push_back(sector * SECTOR + PCI_AT + c.hl_gi);
        }
        // The lists are compared element by element, so the expected offsets have to be in
        // ascending order.
        std::sort(expected.begin(), expected.end());
        const std::vector<std::uint64_t> differing =
            DifferingOffsets(Vob("VIDEO_TS.VOB"), FixturePath("discs/buttons/VIDEO_TS/VIDEO_TS.VOB"));
        EXPECT_EQ(std::vector<std::size_t>(differing.begin(), differing.end()), expected);
        // Every case changes one byte in each pack, so the count equals the number of sectors in
        // the set.
        EXPECT_EQ(changed, static_cast<int>(expected.size()));
        CDiscButtons again;
        ASSERT_TRUE(again.Load(m_Disc, m_Dir.c_str()));
        const CPCIInfo& pci = again.Find(BUTTON_DOMAIN_VMGM, 0, 1, 1, 1)->sets.at(0).pci;
        // Each check expects the new value only in the case that set the field, and the fixture's
        // value (2 here, 0 for the other three) in the rest. An edit that spills into another
        // field therefore fails.
        EXPECT_EQ(GetButtonNeighbour(*pci.GetButton(1), BUTTON_DOWN), c.edit.neighbour[BUTTON_DOWN] >= 0 ? 3 : 2);
        EXPECT_EQ(GetButtonPosition(*pci.GetButton(1)).autoAction, c.edit.autoAction >= 0 ? 1 : 0);
        EXPECT_EQ(pci.GetHL_GI().FOSL_BTNN, c.edit.forcedSelect >= 0 ? 3 : 0);
        EXPECT_EQ(pci.GetHL_GI().FOAC_BTNN, c.edit.forcedActivate >= 0 ? 2 : 0);
    }
}

// The left neighbour of button 1 goes from 3 to 2, which would change one byte per pack.
TEST_F(ButtonEditTest, ADryRunCountsTheBytesAndWritesNothing)
{
    tag_BUTTON_EDIT edit;
    edit.neighbour[BUTTON_LEFT] = 2;
    int changed = 0;
    // The true asks for a dry run: the edit succeeds and is counted, but it is not carried out.
    ASSERT_TRUE(m_Buttons.EditButton(m_Disc, m_Dir.c_str(), *m_Menu, 1, 1, edit, true, changed));
    EXPECT_EQ(changed, static_cast<int>(m_Menu->sets[0].sectors.size()));
    EXPECT_EQ(ReadFileBytes(Vob("VIDEO_TS.VOB")), m_Before);
    // The object in memory keeps the old neighbour as well, not just the file.
    EXPECT_EQ(GetButtonNeighbour(*m_Menu->sets[0].pci.GetButton(1), BUTTON_LEFT), 3);
}

// The target of an edit and its new values are both checked against the highlight, which has one
// set of three buttons.
TEST_F(ButtonEditTest, EditsOutsideTheHighlightAreRefused)
{
    struct Case {
        const char* name;
        int set;
        int button;
        tag_BUTTON_EDIT edit;
        const char* message;
    };
    std::vector<Case> cases(5);
    cases[0] = {"button 4 of 3", 1, 4, {}, "button 4, but the highlight has 3 buttons"};
    cases[1] = {"button 0", 1, 0, {}, "button 0, but the highlight has 3 buttons"};
    cases[2] = {"set 2 of 1", 2, 1, {}, "the cell has no highlight set 2"};
    // Here the target is valid and the new value is not: a neighbour must name a button of the
    // highlight, so 4 of 3 is refused with the same message as a bad target.
    cases[3] = {"right neighbour 4 of 3", 1, 1, {}, "button 4, but the highlight has 3 buttons"};
    cases[3].edit.neighbour[BUTTON_RIGHT] = 4;
    // The field has two bits and could store 2, but the edit refuses that value.
    cases[4] = {"auto action 2", 1, 1, {}, "auto action 2"};
    cases[4].edit.autoAction = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DebugCapture capture;
        // Starts at -1 so that the check for 0 below proves that a refused edit sets the count
        // itself.
        int changed = -1;
        EXPECT_FALSE(m_Buttons.EditButton(m_Disc, m_Dir.c_str(), *m_Menu, c.set, c.button, c.edit, false, changed));
        EXPECT_NE(Joined(capture.Get()).find(c.message), std::string::npos) << Joined(capture.Get());
        EXPECT_EQ(changed, 0);
        EXPECT_EQ(ReadFileBytes(Vob("VIDEO_TS.VOB")), m_Before);
    }
}

// One pack of the menu damaged after the buttons were read stops the edit, naming its sector;
// the same pack damaged before the buttons are read is a finding naming it.
TEST_F(ButtonEditTest, ADamagedPackIsReportedBySectorAndNothingIsWritten)
{
    // The last pack is damaged on purpose. An edit that wrote each pack as soon as it had checked
    // it would already have changed the earlier ones.
    const std::uint32_t last = m_Menu->sets[0].sectors.back();
    const std::size_t pack = last * SECTOR;
    // Start of the highlight in this pack, 45 + 96 = 141 bytes into it. The cases count from here:
    // the button count is at 17 and button 1 starts at 46.
    const std::size_t hli = pack + PCI_AT + 0x60;
    struct Case {
        const char* name;
        std::vector<Change> changes;
        const char* reason;
    };
    // The first two cases break the packet around the PCI; a length of 0x0040 is 64 bytes, less
    // than the 36 * 18 = 648 of the button table alone. The last two leave the packet intact but
    // make the highlight inconsistent.
    const std::vector<Case> cases = {
        {"wrong stream id", {{pack + 0x29, {0xBE}}}, "not a navigation pack, no private stream 2"},
        {"short packet", {{pack + 0x2A, {0x00, 0x40}}}, "not a navigation pack, short PCI packet"},
        {"button count 40", {{hli + 17, {40}}}, "40 buttons"},
        {"neighbour 37", {{hli + 46 + 6 + BUTTON_UP, {37}}}, "up neighbour 37 of 3 buttons"},
    };
    const std::string where = "VIDEO_TS.VOB sector " + std::to_string(last);
    // A valid edit that touches neither the button count nor a neighbour, so a refusal can only
    // come from the damage.
    tag_BUTTON_EDIT edit;
    edit.setCommand = true;
    edit.command = Word("JumpTT 2");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes damaged = m_Before;
        ApplyChanges(damaged, c.changes);
        // Written after m_Buttons was loaded, so m_Menu still lists the damaged sector and the
        // edit meets the damage when it reads the pack.
        WriteFileBytes(Vob("VIDEO_TS.VOB"), damaged);
        {
            // The inner block ends this capture before the second one is made further down.
            DebugCapture capture;
            int changed = 0;
            EXPECT_FALSE(m_Buttons.EditButton(m_Disc, m_Dir.c_str(), *m_Menu, 1, 1, edit, false, changed));
            EXPECT_NE(Joined(capture.Get()).find(where + ": "), std::string::npos) << Joined(capture.Get());
            // Compared with the damaged bytes, not with m_Before: the good packs before the bad
            // one must be untouched too.
            EXPECT_EQ(ReadFileBytes(Vob("VIDEO_TS.VOB")), damaged);
        }
        CDiscButtons buttons;
        // Damage inside a pack does not fail the load. It is recorded as a finding, and the other
        // packs of the cell are still read.
        ASSERT_TRUE(buttons.Load(m_Disc, m_Dir.c_str()));
        const std::string findings = Joined(buttons.GetFindings());
        EXPECT_NE(findings.find(where + ": "), std::string::npos) << findings;
        EXPECT_NE(findings.find(c.reason), std::string::npos) << findings;
        // The damaged pack is left out of its cell's highlight.
        const tag_CELL_BUTTONS* menu = buttons.Find(BUTTON_DOMAIN_VMGM, 0, 1, 1, 1);
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(std::count(menu->sets[0].sectors.begin(), menu->sets[0].sectors.end(), last), 0);
        // Check reports the damaged sector as well, in a list separate from the findings of the
        // load.
        std::vector<std::string> checked;
        buttons.Check(m_Disc, checked);
        EXPECT_NE(Joined(checked).find(where), std::string::npos);
        // An edit of the cell as this load read it is refused too: it would miss the damaged pack.
        EXPECT_EQ(menu->damaged, std::vector<std::uint32_t>{last});
        DebugCapture capture;
        int changed = 0;
        // The menu of this load no longer lists the bad sector, so the refusal comes from its
        // damaged list and has a message of its own.
        EXPECT_FALSE(buttons.EditButton(m_Disc, m_Dir.c_str(), *menu, 1, 1, edit, false, changed));
        EXPECT_NE(Joined(capture.Get()).find("damaged navigation pack at sector " + std::to_string(last)), std::string::npos)
            << Joined(capture.Get());
        EXPECT_EQ(ReadFileBytes(Vob("VIDEO_TS.VOB")), damaged);
    }
}

TEST_F(ButtonEditTest, TheEditOfAnImageChangesTheSameBytesAsInTheFolder)
{
    if (!HaveProgram("genisoimage"))
        GTEST_SKIP() << "genisoimage is not installed";
    CopyDiscFolder(FixturePath("discs/buttons"), Path("disc"));
    const std::string image = Path("buttons.iso");
    ASSERT_TRUE(MakeImage(Path("disc"), image));
    const std::string pristine = Path("pristine.iso");
    // Kept as the reference before the edit, which writes into the image in place.
    std::filesystem::copy_file(image, pristine);
    CDiscInfo disc;
    if (!disc.LoadFromImage(image.c_str()))
        GTEST_SKIP() << "this build reads no images";
    CDiscButtons buttons;
    // A null folder makes the load and the later edit work on the image that the disc was loaded
    // from.
    ASSERT_TRUE(buttons.Load(disc, nullptr));
    EXPECT_EQ(buttons.GetCells().size(), m_Buttons.GetCells().size());
    // The menu of title set 1, whose button 1 holds JumpVTS_TT 2 in the fixture. Its VOB does not
    // begin at the start of the image, so its offset there matters.
    const tag_CELL_BUTTONS* menu = buttons.Find(BUTTON_DOMAIN_VTSM, 1, 1, 1, 1);
    ASSERT_NE(menu, nullptr);
    tag_BUTTON_EDIT edit;
    edit.setCommand = true;
    edit.command = Word("JumpVTS_TT 1");
    int changed = 0;
    ASSERT_TRUE(buttons.EditButton(disc, nullptr, *menu, 1, 1, edit, false, changed));
    std::uint64_t size = 0;
    std::uint32_t first = 0;
    // Gives the image sector at which the VOB starts, needed to turn image offsets into offsets in
    // the VOB.
    ASSERT_TRUE(disc.GetImageFile("VTS_01_0.VOB", size, first));
    const std::vector<std::uint64_t> differing = DifferingOffsets(image, pristine);
    ASSERT_EQ(differing.size(), static_cast<std::size_t>(changed));
    // Without a change the loop below would check nothing and still pass.
    ASSERT_GT(changed, 0);
    for (std::uint64_t offset : differing) {
        // The cast keeps the product in 64 bits even where std::size_t has 32. An offset before
        // the VOB would wrap to a huge number, whose sector is not in the list, and so fail the
        // check below.
        const std::uint64_t inVob = offset - std::uint64_t(first) * SECTOR;
        const std::size_t inSector = inVob % SECTOR;
        EXPECT_EQ(std::count(menu->sets[0].sectors.begin(), menu->sets[0].sectors.end(), inVob / SECTOR), 1);
        // Only the command of button 1 may change: bytes 45 + 142 + 10 = 197 up to, but not
        // including, 205 of a pack.
        EXPECT_GE(inSector, PCI_AT + BUTTON_AT + 10);
        EXPECT_LT(inSector, PCI_AT + BUTTON_AT + 18);
    }
    CDiscButtons again;
    ASSERT_TRUE(again.Load(disc, nullptr));
    EXPECT_EQ(Disassemble(again.Find(BUTTON_DOMAIN_VTSM, 1, 1, 1, 1)->sets[0].pci.GetButton(1)->BTN_CMD), "JumpVTS_TT 1");
}

// An edit accepts a command that cannot work where it stands; it is Check that judges it against
// the domain and the counts of titles, chains, cells and buttons.
TEST_F(ButtonEditTest, CheckReadsButtonCommandsAsChainCommands)
{
    std::vector<std::string> clean;
    // The unchanged fixture gives no findings, so the single finding expected in each case comes
    // from its edit.
    m_Buttons.Check(m_Disc, clean);
    EXPECT_TRUE(clean.empty()) << Joined(clean);
    struct Case {
        tag_BUTTON_DOMAIN domain;
        int vts, language, pgc;
        const char* command;
        const char* finding;
    };
    // Most cases use a number beyond what the fixture has, such as title 9 of 2. JumpVTS_TT in the
    // manager's menu and JumpTT in a title are reported for the command itself, although title 1
    // exists.
    const std::vector<Case> cases = {
        {BUTTON_DOMAIN_VMGM, 0, 1, 1, "JumpTT 9", "JumpTT 9, but the disc has 2 titles"},
        {BUTTON_DOMAIN_VMGM, 0, 1, 1, "JumpVTS_TT 1", "JumpVTS_TT"},
        {BUTTON_DOMAIN_VMGM, 0, 1, 1, "LinkPGCN 5", "LinkPGCN 5, but there are 1 chains"},
        {BUTTON_DOMAIN_VMGM, 0, 1, 1, "LinkCN 3", "LinkCN 3, but there are 1 cells"},
        {BUTTON_DOMAIN_VMGM, 0, 1, 1, "SetHL_BTNN 9", "SetHL_BTNN button 9, but there are 3 buttons"},
        {BUTTON_DOMAIN_VMGM, 0, 1, 1, "LinkNoLink (button 7)", "link to button 7, but there are 3 buttons"},
        {BUTTON_DOMAIN_VTSM, 1, 1, 1, "JumpSS VTSM vts 4 title 1 menu root", "but the disc has 1 title set"},
        {BUTTON_DOMAIN_TITLE, 1, 0, 2, "JumpTT 1", "JumpTT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        WriteFileBytes(Vob("VIDEO_TS.VOB"), m_Before);
        // The last two cases edit VOBs of the title set, which the line above does not put back,
        // so the whole fixture is copied again.
        CopyDiscFolder(FixturePath("discs/buttons"), m_Dir);
        CDiscButtons buttons;
        ASSERT_TRUE(buttons.Load(m_Disc, m_Dir.c_str()));
        tag_BUTTON_EDIT edit;
        edit.setCommand = true;
        edit.command = Word(c.command);
        int changed = 0;
        // Button 2 exists in every cell used here. Find must not return null, as its result is
        // dereferenced at once.
        ASSERT_TRUE(buttons.EditButton(m_Disc, m_Dir.c_str(), *buttons.Find(c.domain, c.vts, c.language, c.pgc, 1), 1, 2, edit,
                                       false, changed));
        std::vector<std::string> findings;
        buttons.Check(m_Disc, findings);
        // One finding, although the command stands in every pack of the highlight.
        ASSERT_EQ(findings.size(), 1u) << Joined(findings);
        EXPECT_NE(findings[0].find(c.finding), std::string::npos) << findings[0];
        EXPECT_NE(findings[0].find("button 2"), std::string::npos) << findings[0];
    }
}

TEST_F(ButtonEditTest, APackThatSaysItRepeatsTheLastHighlightButDiffersIsFound)
{
    ASSERT_GE(m_Menu->sets[0].sectors.size(), 2u);
    // The second pack, because a status that refers to an earlier highlight needs a pack before it
    // to be compared with.
    const std::uint32_t second = m_Menu->sets[0].sectors[1];
    Bytes changed = m_Before;
    // The status ends at byte 1 of the highlight, and byte 46 + 6 is the up neighbour of button 1.
    // That goes from 2 to 1, still a valid button, so the difference between the packs is the only
    // thing to find.
    const std::size_t hli = second * SECTOR + PCI_AT + 0x60;
    // Status 3 (the same but for the commands) with a different neighbour.
    ApplyChanges(changed, {{hli + 1, {0x03}}, {hli + 46 + 6, {0x01}}});
    WriteFileBytes(Vob("VIDEO_TS.VOB"), changed);
    CDiscButtons buttons;
    ASSERT_TRUE(buttons.Load(m_Disc, m_Dir.c_str()));
    // The changed pack no longer matches the first one and gets a set of its own.
    EXPECT_EQ(buttons.Find(BUTTON_DOMAIN_VMGM, 0, 1, 1, 1)->sets.size(), 2u);
    std::vector<std::string> findings;
    buttons.Check(m_Disc, findings);
    ASSERT_EQ(findings.size(), 1u) << Joined(findings);
    EXPECT_NE(findings[0].find("VIDEO_TS.VOB sector " + std::to_string(second)), std::string::npos) << findings[0];
    EXPECT_NE(findings[0].find("highlight status 3"), std::string::npos) << findings[0];
    // The same with only a command changed is what status 3 allows.
    changed = m_Before;
    // Byte 5 of the command is the title of JumpTT, so button 1 now jumps to title 2. The disc has
    // that title, so the command gives no finding either.
    ApplyChanges(changed, {{hli + 1, {0x03}}, {hli + 46 + 10 + 5, {0x02}}});
    WriteFileBytes(Vob("VIDEO_TS.VOB"), changed);
    CDiscButtons again;
    ASSERT_TRUE(again.Load(m_Disc, m_Dir.c_str()));
    findings.clear();
    again.Check(m_Disc, findings);
    EXPECT_TRUE(findings.empty()) << Joined(findings);
}

} // namespace
