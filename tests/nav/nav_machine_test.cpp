// The navigation machine on hand-made discs: register arithmetic and compares, the order of the
// combined commands, playback of chains, programs and cells, links and jumps between domains,
// call and resume, stills, buttons and user operations, and the limits that keep a disc from
// hanging its caller.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "nav/nav_disc.h"
#include "zerlin/nav_machine.h"

namespace {

using namespace ZERLIN;
using namespace navtest;

// The match is on a part of the message and runs over the whole event list, so a test can name
// just the stable words of an error and needn't know how many events came before it. Events of
// other kinds don't count, even when their message holds the text.
bool HasError(const std::vector<tag_NAV_EVENT>& events, const std::string& part)
{
    return std::any_of(events.begin(), events.end(), [&](const tag_NAV_EVENT& e) {
        return e.Kind == NAV_EVENT_ERROR && e.Message.find(part) != std::string::npos;
    });
}

// A disc of one title (three cells, chapters at cells 1 and 3) whose first-play chain runs pre.
void OneTitle(NavDisc& d, const std::vector<std::string>& firstPlay, const std::vector<std::string>& titlePost = {"Exit"})
{
    // The first-play chain has no cells, so its commands run at once and have to jump away or end
    // the run themselves.
    ChainSpec fp;
    fp.pre = firstPlay;
    d.FirstPlay(fp);
    const int vts = d.AddVTS();
    ChainSpec t;
    // The lengths are in seconds and add up to 9. The clock and counter tests rely on that sum, so
    // a change here changes their expected values.
    t.cells = std::vector<CellSpec>{{2}, {3}, {4}};
    // Program 1 covers cells 1 and 2, program 2 starts at cell 3. Tests that link to program 2
    // therefore expect cell 3 next.
    t.programs = {1, 3};
    t.post = titlePost;
    // The chain has to be added before the title, because the chapter list below needs the chain
    // number that this call returns.
    const int pgc = d.TitleChain(vts, 1, t);
    // Each chapter is a pair of chain number and program number. Both chapters lie in the same
    // chain, so playing on from cell 2 to cell 3 moves the title from 1/1 to 1/2 without a jump.
    d.Title(vts, 1, {{pgc, 1}, {pgc, 2}});
}

// Register programs run in the first-play chain, then Exit; the registers they leave.
TEST(NavMachine, RegisterInstructionsFollowTheRules)
{
    struct Case {
        const char* name;
        std::vector<std::string> commands;
        std::vector<std::pair<int, int>> expected; // general register, value
    };
    // Values are unsigned 16-bit and clip instead of wrapping: 65000 + 1000 and 300 * 300 = 90000
    // both end at 65535. Registers start at 0, which the zero divisor GPRM3 relies on. The masks
    // work on 14: 14 & 6 = 6, 14 | 1 = 15, 14 ^ 15 = 1. Goto counts commands from 1, so "Goto 3"
    // skips just the set of GPRM1, and the loop with "Goto 2" adds 2 five times. rnd(1) can give
    // nothing but 1.
    const std::vector<Case> cases = {
        {"add saturates at 65535", {"GPRM1 = 65000", "GPRM1 += 1000"}, {{1, 65535}}},
        {"subtract stops at 0", {"GPRM1 = 5", "GPRM1 -= 9"}, {{1, 0}}},
        {"multiply saturates", {"GPRM1 = 300", "GPRM1 *= 300"}, {{1, 65535}}},
        {"divide and remainder", {"GPRM1 = 17", "GPRM2 = 17", "GPRM1 /= 5", "GPRM2 %= 5"}, {{1, 3}, {2, 2}}},
        {"divide by 0 gives 65535", {"GPRM1 = 17", "GPRM2 = 17", "GPRM1 /= GPRM3", "GPRM2 %= GPRM3"}, {{1, 65535}, {2, 65535}}},
        {"swap", {"GPRM3 = 7", "GPRM4 = 9", "GPRM3 <-> GPRM4"}, {{3, 9}, {4, 7}}},
        {"and, or, xor",
         {"GPRM7 = 14", "GPRM8 = 14", "GPRM9 = 14", "GPRM7 &= 6", "GPRM8 |= 1", "GPRM9 ^= 15"},
         {{7, 6}, {8, 15}, {9, 1}}},
        {"system register source", {"GPRM2 = SPRM13 (parental level)"}, {{2, 15}}},
        {"a false compare skips its set",
         {"GPRM1 = 3", "if (GPRM1 != 3) GPRM5 = 9", "if (GPRM1 >= 3) GPRM6 = 4"},
         {{5, 0}, {6, 4}}},
        {"bit compare", {"GPRM1 = 12", "if (GPRM1 & 4) GPRM2 = 1", "if (GPRM1 & 3) GPRM3 = 1"}, {{2, 1}, {3, 0}}},
        {"goto skips and break ends the list",
         {"Goto 3", "GPRM1 = 1", "GPRM2 = 2", "Break", "GPRM3 = 3"},
         {{1, 0}, {2, 2}, {3, 0}}},
        {"a loop counts down", {"GPRM1 = 5", "GPRM2 += 2", "GPRM1 -= 1", "if (GPRM1 > 0) Goto 2"}, {{1, 0}, {2, 10}}},
        {"random in range with the seed", {"GPRM3 = rnd(6)", "GPRM4 = rnd(1)"}, {{4, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NavDisc d;
        ChainSpec fp;
        fp.pre = c.commands;
        // Exit gives every list a defined end. In the Break case it is never reached, yet the run
        // is still expected to stop: a first-play chain whose list ends without a jump has nowhere
        // to go.
        fp.pre.push_back("Exit");
        d.FirstPlay(fp);
        CNavMachine m(d.Disc());
        const NAV_RUN_RESULT result = m.Run();
        EXPECT_EQ(result, NAV_RUN_STOPPED) << Joined(Played(m.GetEvents()));
        // Only the registers named in the case are checked. The value of rnd(6) isn't in the table
        // because it depends on the generator; the block below checks its range and that it
        // repeats.
        for (const auto& e : c.expected)
            EXPECT_EQ(m.GetGPRM(e.first), e.second) << "GPRM" << e.first;
        if (std::string(c.name) == "random in range with the seed") {
            EXPECT_GE(m.GetGPRM(3), 1);
            EXPECT_LE(m.GetGPRM(3), 6);
            // A second machine with the same default settings starts its random sequence from the
            // same seed, so the first draw has to be equal.
            CNavMachine again(d.Disc());
            again.Run();
            EXPECT_EQ(again.GetGPRM(3), m.GetGPRM(3)) << "the same seed gives the same value";
        }
    }
}

// Two results are needed to tell the forms apart: GPRM2 shows whether the set ran, and the played
// cells show whether the link was taken. A check of one alone would confuse type 5 with type 6
// when the compare is false.
TEST(NavMachine, CombinedFormsRunInTheirOwnOrder)
{
    // In a title's cell command the links are legal; the register left says which part ran.
    struct Case {
        const char* name;
        std::string cellCommand;
        int gprm2;
        std::vector<std::string> played;
    };
    // GPRM1 is 1 and GPRM3 0 when the cell command runs; LinkTailPGC skips cell 2.
    const std::vector<std::string> linked = {"title 1/1 pgc 1 cell 1", "stop"};
    // Without the link, playback falls through to cell 2 and the post-command then ends the run.
    const std::vector<std::string> notLinked = {"title 1/1 pgc 1 cell 1", "title 1/1 pgc 1 cell 2", "stop"};
    // In type 5 the compare guards both parts, in type 6 the set alone. In type 4 the set runs
    // unconditionally and first, and the compare reads its result. The last case proves that
    // order: GPRM2 is 0 before the command, so comparing first would give false and cell 2 would
    // play.
    const std::vector<Case> cases = {
        {"type 5 true: set and link", "if (GPRM1 != GPRM3) { GPRM2 = 5; LinkTailPGC }", 5, linked},
        {"type 5 false: neither set nor link", "if (GPRM1 == GPRM3) { GPRM2 = 5; LinkTailPGC }", 0, notLinked},
        {"type 6 true: set and link", "if (GPRM1 != GPRM3) { GPRM2 = 5 }; LinkTailPGC", 5, linked},
        {"type 6 false: link without set", "if (GPRM1 == GPRM3) { GPRM2 = 5 }; LinkTailPGC", 0, linked},
        {"type 4: set, then a true compare", "GPRM2 = 5; if (GPRM2 == 5) LinkTailPGC", 5, linked},
        {"type 4: set, then a false compare", "GPRM2 = 4; if (GPRM2 == 5) LinkTailPGC", 4, notLinked},
        {"type 4: the compare sees the set", "GPRM2 = GPRM1; if (GPRM2 == 1) LinkTailPGC", 1, linked},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NavDisc d;
        d.FirstPlayJumpsTo(1);
        const int vts = d.AddVTS();
        ChainSpec t;
        t.pre = {"GPRM1 = 1"};
        // The third number of a cell picks its cell command, counted from 1, and 0 or nothing
        // means none. Only cell 1 runs the tested command, so a link can't be taken a second time.
        t.cells = std::vector<CellSpec>{{1, 0, 1}, {1}};
        t.cell = {c.cellCommand};
        t.post = {"Exit"};
        d.Title(vts, 1, {{d.TitleChain(vts, 1, t), 1}});
        CNavMachine m(d.Disc());
        EXPECT_EQ(m.Run(), NAV_RUN_STOPPED);
        // The lists are compared as one joined text, so that a failure prints the whole sequence
        // and not just the first difference.
        EXPECT_EQ(Joined(Played(m.GetEvents())), Joined(c.played));
        EXPECT_EQ(m.GetGPRM(2), c.gprm2);
    }
}

TEST(NavMachine, PlaysCellsInOrderAndKeepsTitleAndChapterRegisters)
{
    NavDisc d;
    OneTitle(d, {"JumpTT 1"});
    CNavMachine m(d.Disc());
    EXPECT_EQ(m.Run(), NAV_RUN_STOPPED);
    // The events are moved out of the machine here; registers and clock stay readable after that,
    // also after the stop.
    const std::vector<tag_NAV_EVENT> events = m.TakeEvents();
    EXPECT_EQ(Joined(Played(events)),
              Joined({"title 1/1 pgc 1 cell 1", "title 1/1 pgc 1 cell 2", "title 1/2 pgc 1 cell 3", "stop"}));
    // Registers 4 to 7 hold the title number on the disc, the title number within its title set,
    // the chain number and the chapter. The chapter is 2 because the run ended in cell 3, the
    // first cell of program 2.
    EXPECT_EQ(m.GetSPRM(4), 1);
    EXPECT_EQ(m.GetSPRM(5), 1);
    EXPECT_EQ(m.GetSPRM(6), 1);
    EXPECT_EQ(m.GetSPRM(7), 2);
    // The clock counts milliseconds, so 9 seconds read as 9000.
    EXPECT_EQ(m.GetClock(), 9000u) << "2 + 3 + 4 seconds of cells";
    ASSERT_FALSE(events.empty());
    // The first-play chain plays no cell and so leaves no line in the played list, but its start
    // is still reported, and before anything else.
    EXPECT_EQ(events.front().Kind, NAV_EVENT_CHAIN_START);
    EXPECT_EQ(events.front().Position.Domain, FP_DOM);
}

TEST(NavMachine, JumpsLinksAndMissingTargets)
{
    struct Case {
        const char* name;
        std::vector<std::string> firstPlay;
        std::vector<std::string> titlePost;
        std::vector<std::string> played;
    };
    // In the LinkPGN case the first pass ends with GPRM0 = 1, so program 2 (cell 3) plays again;
    // the second pass makes it 2 and Exit runs. LinkCN works alike but goes back to cell 2, which
    // lies in program 1, so the chapter drops from 2 to 1 and rises again. In the last case the
    // post-commands run out with no jump and no next chain, which is a normal stop and not an
    // error.
    const std::vector<Case> cases = {
        {"chapter 2 of the title", {"JumpSS VMGM PGC 1"}, {"Exit"}, {"vmgm pgc 1 cell 1", "title 1/2 pgc 1 cell 3", "stop"}},
        {"a title that is missing", {"JumpTT 5"}, {"Exit"}, {"error: JumpTT 5: no such title"}},
        {"a chain that is missing", {"JumpSS VMGM PGC 9"}, {"Exit"}, {"error: JumpSS to a menu or chain that is missing"}},
        {"LinkPGN back to program 2 once",
         {"GPRM0 = 0", "JumpTT 1"},
         {"GPRM0 += 1", "if (GPRM0 == 1) LinkPGN 2", "Exit"},
         {"title 1/1 pgc 1 cell 1", "title 1/1 pgc 1 cell 2", "title 1/2 pgc 1 cell 3", "title 1/2 pgc 1 cell 3", "stop"}},
        {"LinkCN to cell 2 once",
         {"JumpTT 1"},
         {"GPRM0 += 1", "if (GPRM0 == 1) LinkCN 2", "Exit"},
         {"title 1/1 pgc 1 cell 1", "title 1/1 pgc 1 cell 2", "title 1/2 pgc 1 cell 3", "title 1/1 pgc 1 cell 2",
          "title 1/2 pgc 1 cell 3", "stop"}},
        {"an illegal command in first play", {"JumpVTS_TT 1"}, {"Exit"}, {"error: illegal command JumpVTS_TT 1: "}},
        {"no next chain after the post-commands",
         {"JumpTT 1"},
         {"GPRM0 = 1"},
         {"title 1/1 pgc 1 cell 1", "title 1/1 pgc 1 cell 2", "title 1/2 pgc 1 cell 3", "stop"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NavDisc d;
        // This has to come first: it adds title set 1, to which the root menu below is attached.
        OneTitle(d, c.firstPlay, c.titlePost);
        ChainSpec menu;
        menu.cells = std::vector<CellSpec>{{1}};
        // JumpVTS_PTT is a title set's instruction: the video manager's menu goes through the title
        // set's root menu.
        menu.post = {"JumpSS VTSM vts 1 title 1 menu root"};
        // The first argument is the menu's kind: 2 answers to "menu title" and 3, below, to "menu
        // root". The menus are on the disc in every case, but only the first case enters them.
        d.VMGMenu(2, menu);
        ChainSpec root;
        // The root menu has no cells, so it passes straight on to chapter 2 and leaves no line of
        // its own in the played list.
        root.pre = {"JumpVTS_PTT title 1 part 2"};
        d.VTSMenu(1, 3, root);
        CNavMachine m(d.Disc());
        // The result is left unchecked because some cases end in a stop and others in an error;
        // the last played line tells which.
        m.Run();
        const std::vector<std::string> played = Played(m.GetEvents());
        // The loop below indexes both lists with the same counter, so a difference in length has
        // to end the test here.
        ASSERT_EQ(played.size(), c.played.size()) << Joined(played);
        // Only the start of each line is compared. That lets a case leave out the reason at the
        // end of a message, as the illegal command does after its colon.
        for (std::size_t i = 0; i < played.size(); ++i)
            EXPECT_EQ(played[i].substr(0, c.played[i].size()), c.played[i]);
    }
}

TEST(NavMachine, ALoopWithoutACellIsReportedNotHung)
{
    struct Case {
        const char* name;
        std::vector<std::string> menuPre;
    };
    // The first case never gets past the start of its chain, the second never leaves its command
    // list. Neither plays a cell, so the count of commands has to run on across chain changes as
    // well as inside one list.
    const std::vector<Case> cases = {
        {"a chain that links to itself", {"LinkPGCN 1"}},
        {"a goto that loops", {"GPRM1 += 1", "Goto 1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NavDisc d;
        ChainSpec fp;
        fp.pre = {"JumpSS VMGM PGC 1"};
        d.FirstPlay(fp);
        ChainSpec menu;
        menu.pre = c.menuPre;
        d.VMGMenu(2, menu);
        CNavMachine m(d.Disc());
        // A small limit keeps the test quick, and its number comes back in the error text, which
        // shows that the limit set here is the one applied.
        m.SetLoopLimit(1000);
        EXPECT_EQ(m.Run(), NAV_RUN_ERROR);
        EXPECT_TRUE(HasError(m.GetEvents(), "runaway command loop: 1000 commands without a cell played"));
    }
}

TEST(NavMachine, AStepLimitBoundsADiscThatPlaysForever)
{
    NavDisc d;
    // The post-command restarts the chain after its last cell. Cells do play in each pass, so the
    // loop limit of the previous test doesn't apply and only the step limit can end the run.
    OneTitle(d, {"JumpTT 1"}, {"LinkTopPGC"});
    CNavMachine m(d.Disc());
    m.SetStepLimit(50);
    EXPECT_EQ(m.Run(), NAV_RUN_STEP_LIMIT);
    // Taking the events empties the machine's list, so the second count below holds only what the
    // second run played. More than 3 lines means that playback got past the three cells of one
    // pass.
    const std::size_t first = Played(m.TakeEvents()).size();
    EXPECT_GT(first, 3u);
    EXPECT_EQ(m.Run(), NAV_RUN_STEP_LIMIT) << "Run() goes on where it stopped";
    EXPECT_GT(Played(m.TakeEvents()).size(), 3u);
}

TEST(NavMachine, CallSSThenRSMResumesAtTheSavedCell)
{
    NavDisc d;
    d.FirstPlayJumpsTo(1);
    const int vts = d.AddVTS();
    ChainSpec t;
    // Cell 2 runs the call once it has played. The resume cell comes from the command and not from
    // the position, so playback continues at cell 3 and cell 2 isn't repeated.
    t.cells = std::vector<CellSpec>{{1}, {1, 0, 1}, {1}};
    t.cell = {"CallSS VMGM menu title (resume cell 3)"};
    t.post = {"Exit"};
    d.Title(vts, 1, {{d.TitleChain(vts, 1, t), 1}});
    ChainSpec menu;
    menu.cells = std::vector<CellSpec>{{1}};
    // Register 4 is copied before RSM, while the machine is still in the menu, so the value shows
    // what the menu sees and not what the resume restores.
    menu.post = {"GPRM1 = SPRM4 (title)", "RSM"};
    d.VMGMenu(2, menu);
    CNavMachine m(d.Disc());
    EXPECT_EQ(m.Run(), NAV_RUN_STOPPED);
    EXPECT_EQ(Joined(Played(m.GetEvents())), Joined({"title 1/1 pgc 1 cell 1", "title 1/1 pgc 1 cell 2", "vmgm pgc 1 cell 1",
                                                     "title 1/1 pgc 1 cell 3", "stop"}));
    // RSM uses the saved position but doesn't clear it: it is still valid, and still names cell 3,
    // after the title has played to its end.
    EXPECT_TRUE(m.GetResume().Valid);
    EXPECT_EQ(m.GetResume().Cell, 3);
    EXPECT_EQ(m.GetGPRM(1), 1) << "the menu still sees the title number of the call";
}

TEST(NavMachine, AngleBlocksPlayTheAngleOfTheSettings)
{
    for (int angle = 1; angle <= 3; ++angle) {
        SCOPED_TRACE(angle);
        NavDisc d;
        d.FirstPlayJumpsTo(1);
        const int vts = d.AddVTS();
        ChainSpec t;
        // The last byte marks the three alternatives of an angle block: its top two bits are 01,
        // 10 and 11 for the first, middle and last cell, and the next two are 01 in all of them.
        // One cell of the block plays and the others are skipped, so angle 2 gives cells 1, 3 and
        // 5.
        t.cells = std::vector<CellSpec>{{1}, {1, 0, 0, 0x50}, {1, 0, 0, 0x90}, {1, 0, 0, 0xD0}, {1}};
        // The whole block lies in program 2, so whichever angle is chosen, playback leaves the
        // block at the start of program 3.
        t.programs = {1, 2, 5};
        t.post = {"Exit"};
        d.Title(vts, 1, {{d.TitleChain(vts, 1, t), 1}});
        tag_NAV_SETTINGS s = DefaultNavSettings();
        s.Angle = static_cast<std::uint8_t>(angle);
        CNavMachine m(d.Disc(), s);
        m.Run();
        EXPECT_EQ(Joined(Played(m.GetEvents())),
                  Joined({"title 1/1 pgc 1 cell 1", "title 1/1 pgc 1 cell " + std::to_string(1 + angle), "title 1/1 pgc 1 cell 5",
                          "stop"}));
    }
}

// A title of two versions in one parental block of chains (chain 1 for adults, identifier 1;
// chain 2 for all ages, identifier 2) and a title of the adult version only (chain 3). In the
// country US levels 1 to 4 allow identifier 2 only, levels 5 to 8 both.
TEST(NavMachine, ParentalBlocksPlayTheChainTheLevelAllows)
{
    struct Case {
        const char* name;
        std::uint16_t country;
        int level;
        std::vector<std::string> firstPlay;
        std::vector<std::string> played;
    };
    // A country code is its two letters with the first in the high byte: 'U' is 0x55 and 'S' is
    // 0x53, which gives 0x5553.
    const std::uint16_t us = ('U' << 8) | 'S', de = ('D' << 8) | 'E';
    // Level 15 means no limit. At level 3 the mask is 0x0002; chain 1 has identifier 0x0001, the
    // two share no bit, and chain 2 of the same block plays instead. Title 2 has no second chain,
    // so there the jump fails and the message names the level. In the temporary case the level
    // falls from 15 to 4 before "Goto 2" reaches the jump, so the new level already governs it.
    const std::vector<Case> cases = {
        {"no limit plays the chapter's chain", us, 15, {"JumpTT 1"}, {"title 1/1 pgc 1 cell 1", "stop"}},
        {"a high level allows it", us, 8, {"JumpTT 1"}, {"title 1/1 pgc 1 cell 1", "stop"}},
        {"a low level takes the other version", us, 3, {"JumpTT 1"}, {"title 1/1 pgc 2 cell 1", "stop"}},
        {"a jump from the title set's menu too",
         us,
         2,
         {"JumpSS VTSM vts 1 title 1 menu root"},
         {"title 1/1 pgc 2 cell 1", "stop"}},
        {"a country without masks limits nothing", de, 3, {"JumpTT 1"}, {"title 1/1 pgc 1 cell 1", "stop"}},
        {"a title with no allowed version is refused",
         us,
         3,
         {"JumpTT 2"},
         {"error: JumpTT 2: no such title (not allowed at parental level 3)"}},
        {"a temporary level counts", us, 15, {"SetTmpPML 4, Goto 2", "JumpTT 1"}, {"title 1/1 pgc 2 cell 1", "stop"}},
        {"the adult-only title at a high level", us, 6, {"JumpTT 2"}, {"title 2/1 pgc 3 cell 1", "stop"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NavDisc d;
        ChainSpec fp;
        fp.pre = c.firstPlay;
        const int vts = d.AddVTS();
        ChainSpec menu;
        // The menu enters the title by its number within the title set, so the choice of version
        // is tested on a second way into the same block.
        menu.pre = {"JumpVTS_TT 1"};
        d.VTSMenu(vts, 3, menu);
        d.FirstPlay(fp);
        ChainSpec t;
        t.cells = std::vector<CellSpec>{{1}};
        t.post = {"Exit"};
        // The three chains are alike but for their identifiers, so the chain number in the played
        // line is what shows the choice. The second argument is the title a chain belongs to,
        // which puts the first two in one block.
        const int adult = d.TitleChain(vts, 1, t);
        const int family = d.TitleChain(vts, 1, t);
        const int only = d.TitleChain(vts, 2, t);
        // The table counts from 0 while chain numbers count from 1, hence the "- 1" in the lines
        // below.
        CPGCInfoTable& chains = d.Disc().GetVTS(vts)->GetPGCTable();
        chains.GetSRP(adult - 1)->PTL_ID_FLD = 0x0001;
        chains.GetSRP(family - 1)->PTL_ID_FLD = 0x0002;
        chains.GetSRP(only - 1)->PTL_ID_FLD = 0x0001;
        // The chapter names the adult chain only. The family chain can be reached just by the
        // parental choice, so seeing chain 2 played proves that the choice was made.
        d.Title(vts, 1, {{adult, 1}});
        d.Title(vts, 2, {{only, 1}});
        CVMGTitleSRPTable& titles = d.Disc().GetVMG().GetTitleSRPTable();
        // A title carries the identifiers of all its versions: 0x03 joins 0x01 and 0x02 for title
        // 1, while title 2 has its single 0x01.
        titles.GetNode(0)->TT_PTL_ID_FLD[1] = 0x03;
        titles.GetNode(1)->TT_PTL_ID_FLD[1] = 0x01;
        // This is the only country entry on the disc, so the cases with the other country find no
        // masks and play the chapter's own chain.
        tag_PTL_MA_INFO* country = d.Disc().GetVMG().GetParentalMgrTable().AddNode();
        country->CTY_CD = us;
        // The index starts at 0 for level 1, so "level < 4" covers levels 1 to 4. Each level gets
        // one mask, that of the single title set.
        for (int level = 0; level < CParentalMgr::LEVEL_COUNT; ++level)
            *country->PTL_MAI.GetLevel(static_cast<CParentalMgr::tag_PARENTAL_LEVEL>(level)).AddVtsNode() =
                level < 4 ? 0x0002 : 0x0003;

        tag_NAV_SETTINGS s = DefaultNavSettings();
        s.Country = c.country;
        s.ParentalLevel = static_cast<std::uint8_t>(c.level);
        CNavMachine m(d.Disc(), s);
        m.Run();
        EXPECT_EQ(Joined(Played(m.GetEvents())), Joined(c.played));
    }
}

// Menus in parental blocks: the video manager's title menu in two versions (chain 1 for adults,
// identifier 1; chain 2 for all ages, identifier 2) and the title set's root menu alike, chosen
// by the video manager's and the title set's masks. In the country US levels 1 to 4 allow
// identifier 2 only (the title set: none), levels 5 to 8 both.
TEST(NavMachine, ParentalBlocksOfMenusPlayTheChainTheLevelAllows)
{
    struct Case {
        const char* name;
        std::uint16_t country;
        int level;
        std::string firstPlay;
        std::vector<std::string> played;
    };
    const std::uint16_t us = ('U' << 8) | 'S', de = ('D' << 8) | 'E';
    // At level 2 the video manager's mask 0x0002 still leaves chain 2, but the title set's mask is
    // 0, so its root menu has no version to play and the jump fails. At level 6 both masks are
    // 0x0003 and the entry chains play. The case by chain number shows that naming a chain
    // directly doesn't get round the choice.
    const std::vector<Case> cases = {
        {"no limit plays the entry chain", us, 15, "JumpSS VMGM menu title", {"vmgm pgc 1 cell 1", "stop"}},
        {"a high level allows it", us, 6, "JumpSS VMGM menu title", {"vmgm pgc 1 cell 1", "stop"}},
        {"a low level takes the other version", us, 2, "JumpSS VMGM menu title", {"vmgm pgc 2 cell 1", "stop"}},
        {"a country without masks limits nothing", de, 2, "JumpSS VMGM menu title", {"vmgm pgc 1 cell 1", "stop"}},
        {"a chain by number too", us, 2, "JumpSS VMGM PGC 1", {"vmgm pgc 2 cell 1", "stop"}},
        {"the title set's masks for its menus", us, 6, "JumpSS VTSM vts 1 title 1 menu root", {"vtsm 1 pgc 1 cell 1", "stop"}},
        {"a menu with no allowed version is refused",
         us,
         2,
         "JumpSS VTSM vts 1 title 1 menu root",
         {"error: JumpSS to a menu or chain that is missing (not allowed at parental level 2)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NavDisc d;
        ChainSpec fp;
        fp.pre = {c.firstPlay};
        d.FirstPlay(fp);
        const int vts = d.AddVTS();
        ChainSpec menu;
        menu.cells = std::vector<CellSpec>{{1}};
        menu.post = {"Exit"};
        d.VMGMenu(2, menu);
        // Kind 0 makes a chain that no menu call names. It is the second version in the block and
        // is reached by the parental choice.
        d.VMGMenu(0, menu);
        d.VTSMenu(vts, 3, menu);
        d.VTSMenu(vts, 0, menu);
        // Both menus get the same identifiers, so any difference between them in the results comes
        // from the masks.
        for (CMenuPGCIUnitTable* table :
             {&d.Disc().GetVMG().GetMenuPGCIUnitTable(), &d.Disc().GetVTS(vts)->GetMenuPGCIUnitTable()}) {
            table->GetNode(0)->languageUnit.GetSRP(0)->PTL_ID_FLD = 0x0001;
            table->GetNode(0)->languageUnit.GetSRP(1)->PTL_ID_FLD = 0x0002;
        }
        tag_PTL_MA_INFO* country = d.Disc().GetVMG().GetParentalMgrTable().AddNode();
        country->CTY_CD = us;
        for (int level = 0; level < CParentalMgr::LEVEL_COUNT; ++level) {
            // The video manager's mask, then the title set's, in disc order.
            const unsigned char masks[4] = {0, static_cast<unsigned char>(level < 4 ? 0x02 : 0x03), 0,
                                            static_cast<unsigned char>(level < 4 ? 0x00 : 0x03)};
            // The four bytes are two 16-bit masks, high byte first. Level 2 gives 0, 2, 0, 0,
            // which is 0x0002 for the video manager and 0x0000 for the title set. The last
            // argument is the number of title sets, and it has to agree with the length: one mask
            // for the manager and one for each set.
            ASSERT_TRUE(country->PTL_MAI.GetLevel(static_cast<CParentalMgr::tag_PARENTAL_LEVEL>(level)).Parse(masks, 4, 1));
        }
        tag_NAV_SETTINGS s = DefaultNavSettings();
        s.Country = c.country;
        s.ParentalLevel = static_cast<std::uint8_t>(c.level);
        CNavMachine m(d.Disc(), s);
        m.Run();
        EXPECT_EQ(Joined(Played(m.GetEvents())), Joined(c.played));
    }
}

TEST(NavMachine, StillsWaitOrAdvanceTheClock)
{
    NavDisc d;
    d.FirstPlayJumpsTo(1);
    const int vts = d.AddVTS();
    ChainSpec t;
    // The second number is the still after the cell in seconds; 255 is a still without end, which
    // only the caller can release.
    t.cells = std::vector<CellSpec>{{1, 3}, {1, 255}};
    t.post = {"Exit"};
    d.Title(vts, 1, {{d.TitleChain(vts, 1, t), 1}});
    CNavMachine m(d.Disc());
    // Before the first run there is no still, and the call has to say so instead of releasing one
    // that comes later.
    EXPECT_FALSE(m.SkipStill()) << "nothing to skip yet";
    EXPECT_EQ(m.Run(), NAV_RUN_STILL);
    // The endless still adds nothing to the clock: 1 + 3 + 1 = 5 seconds.
    EXPECT_EQ(m.GetClock(), 5000u) << "two cells of one second and a still of three";
    std::vector<int> stills;
    // Both stills are reported, also the finite one that the machine passes without returning to
    // its caller.
    for (const tag_NAV_EVENT& e : m.GetEvents()) {
        if (e.Kind == NAV_EVENT_STILL)
            stills.push_back(e.Still);
    }
    EXPECT_EQ(stills, (std::vector<int>{3, 255}));
    // Skipping only releases the still; the next run carries on from there with the post-commands.
    EXPECT_TRUE(m.SkipStill());
    EXPECT_EQ(m.Run(), NAV_RUN_STOPPED);
}

TEST(NavMachine, CounterRegistersCountThePlayedSeconds)
{
    NavDisc d;
    // The two registers start at the same value and differ in mode alone, so the plain one shows
    // that playing time doesn't reach ordinary registers.
    OneTitle(d, {"SetGPRMMD GPRM3 = 10 (counter mode)", "GPRM4 = 10", "JumpTT 1"});
    CNavMachine m(d.Disc());
    m.Run();
    EXPECT_TRUE(m.IsCounter(3));
    EXPECT_FALSE(m.IsCounter(4));
    EXPECT_EQ(m.GetGPRM(3), 19) << "10 and the 9 seconds of the title";
    EXPECT_EQ(m.GetGPRM(4), 10);
}

// A counter set in first play counts on through JumpSS to the title menu (4 seconds) and JumpSS
// from there to the title set's root menu (3 seconds), as it does through CallSS and RSM.
TEST(NavMachine, CounterRegistersCountOnAcrossJumpSS)
{
    NavDisc d;
    ChainSpec fp;
    fp.pre = {"SetGPRMMD GPRM3 = 0 (counter mode)", "JumpSS VMGM menu title"};
    d.FirstPlay(fp);
    ChainSpec title;
    title.cells = std::vector<CellSpec>{{4}};
    // The counter is copied at the end of each menu, so that a loss at either jump shows up by
    // itself: 4 after the title menu, 4 + 3 = 7 after the root menu. Had the second jump cleared
    // it, GPRM5 would be 3.
    title.post = {"GPRM4 = GPRM3", "JumpSS VTSM vts 1 title 1 menu root"};
    d.VMGMenu(2, title);
    const int vts = d.AddVTS();
    ChainSpec root;
    root.cells = std::vector<CellSpec>{{3}};
    root.post = {"GPRM5 = GPRM3", "Exit"};
    d.VTSMenu(vts, 3, root);
    CNavMachine m(d.Disc());
    EXPECT_EQ(m.Run(), NAV_RUN_STOPPED) << Joined(Played(m.GetEvents()));
    EXPECT_EQ(m.GetGPRM(4), 4);
    EXPECT_EQ(m.GetGPRM(5), 7);
    // The mode has to survive the jumps along with the value, or the register would keep its
    // number and stop counting.
    EXPECT_TRUE(m.IsCounter(3));
}

TEST(NavMachine, TheNavigationTimerRunsOutIntoItsChain)
{
    // Title 1 sets a timer of 5 seconds to chain 2 and plays cells of 2 seconds: the timer runs
    // out at the end of the third cell, and chain 2 plays instead of the fourth.
    NavDisc d;
    d.FirstPlayJumpsTo(1);
    const int vts = d.AddVTS();
    ChainSpec t;
    // After two cells 4 of the 5 seconds are gone, so the timer reaches 0 during cell 3. The chain
    // number refers to the chain added second below.
    t.pre = {"SetNVTMR 5, PGC 2"};
    t.cells = std::vector<CellSpec>{{2}, {2}, {2}, {2}};
    t.post = {"Exit"};
    d.Title(vts, 1, {{d.TitleChain(vts, 1, t), 1}});
    ChainSpec timeout;
    timeout.cells = std::vector<CellSpec>{{1}};
    timeout.post = {"GPRM1 = SPRM9 (navigation timer)", "Exit"};
    // Chain 2 is in no chapter list, so the timer is the only way into it. Its played line keeps
    // the title and chapter that were current when the timer ran out.
    d.TitleChain(vts, 1, timeout);
    CNavMachine m(d.Disc());
    EXPECT_EQ(m.Run(), NAV_RUN_STOPPED);
    EXPECT_EQ(Joined(Played(m.GetEvents())), Joined({"title 1/1 pgc 1 cell 1", "title 1/1 pgc 1 cell 2", "title 1/1 pgc 1 cell 3",
                                                     "title 1/1 pgc 2 cell 1", "stop"}));
    EXPECT_EQ(m.GetGPRM(1), 0) << "the timer stops when it runs out";
}

TEST(NavMachine, TheNavigationTimerPausesInMenusAndEndsTheCellItRunsOutIn)
{
    // A timer of 5 seconds set in the title; after cell 1 (2 s) the title calls a menu of 10 s and
    // resumes at cell 2. The timer pauses in the menu: it runs out 1 second into cell 3, not in
    // the menu, and the counter started with the title stops with it, at 2 + 10 + 2 + 1 seconds.
    NavDisc d;
    d.FirstPlayJumpsTo(1);
    const int vts = d.AddVTS();
    ChainSpec t;
    // Timer and counter start together, so their difference at the end is the time for which the
    // timer was held.
    t.pre = {"SetNVTMR 5, PGC 2", "SetGPRMMD GPRM3 = 0 (counter mode)"};
    t.cells = std::vector<CellSpec>{{2, 0, 1}, {2}, {2}, {2}};
    t.cell = {"CallSS VMGM menu title (resume cell 2)"};
    t.post = {"Exit"};
    d.Title(vts, 1, {{d.TitleChain(vts, 1, t), 1}});
    ChainSpec menu;
    // The menu is longer than the whole timer. If the timer ran on here it would end inside the
    // menu, and cells 2 and 3 would never play.
    menu.cells = std::vector<CellSpec>{{10}};
    // Cell 1 has used 2 of the 5 seconds before the call, so the menu reads 3, and reads it after
    // its own 10 seconds have passed.
    menu.post = {"GPRM2 = SPRM9 (navigation timer)", "RSM"};
    d.VMGMenu(2, menu);
    ChainSpec timeout;
    // The timeout chain has no cells and so leaves no line in the played list; the counter copied
    // into GPRM1 is the sign that it ran. A value of 16 would mean that cell 3 had been counted to
    // its end.
    timeout.pre = {"GPRM1 = GPRM3"};
    timeout.post = {"Exit"};
    d.TitleChain(vts, 1, timeout);
    CNavMachine m(d.Disc());
    EXPECT_EQ(m.Run(), NAV_RUN_STOPPED);
    EXPECT_EQ(Joined(Played(m.GetEvents())), Joined({"title 1/1 pgc 1 cell 1", "vmgm pgc 1 cell 1", "title 1/1 pgc 1 cell 2",
                                                     "title 1/1 pgc 1 cell 3", "stop"}));
    EXPECT_EQ(m.GetGPRM(2), 3) << "the menu sees the 3 seconds the title left";
    EXPECT_EQ(m.GetGPRM(1), 15) << "counted up to the second the timer ran out";
}

// A title of a cell of 1 second with a still of 5 and a second cell, then a chain still of 5;
// the timer to chain 2 is set in the pre-commands. A timer that runs out in a finite still ends
// the still at that second: neither the cell command after the still (GPRM1) nor the
// post-commands after the chain's still (GPRM2) run.
TEST(NavMachine, ATimerThatRunsOutInAStillEndsTheStill)
{
    struct Case {
        const char* name;
        int timer;
        std::vector<std::string> played;
        std::uint64_t clock; // at the stop: chain 2 plays 1 second
        int cellCommand, postCommands;
    };
    const std::string cell1 = "title 1/1 pgc 1 cell 1", cell2 = "title 1/1 pgc 1 cell 2", timeout = "title 1/1 pgc 2 cell 1";
    // The title's times are 1 (cell 1), 5 (still), 1 (cell 2) and 5 (chain still). A timer of 3
    // ends 2 seconds into the first still, and with chain 2's second the clock reads 4000. A timer
    // of 6 ends exactly with the still and wins over the cell command due at that moment. A timer
    // of 9 ends 2 seconds into the chain still. A timer of 30 outlasts all 12 seconds.
    const std::vector<Case> cases = {
        {"in the cell's still", 3, {cell1, timeout, "stop"}, 4000, 0, 0},
        {"at the cell's still's last second", 6, {cell1, timeout, "stop"}, 7000, 0, 0},
        {"in the chain's still", 9, {cell1, cell2, timeout, "stop"}, 10000, 1, 0},
        {"after both stills", 30, {cell1, cell2, "stop"}, 12000, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NavDisc d;
        d.FirstPlayJumpsTo(1);
        const int vts = d.AddVTS();
        ChainSpec t;
        t.pre = {"SetNVTMR " + std::to_string(c.timer) + ", PGC 2"};
        // Cell 1 has all three parts: 1 second of play, a still of 5, then cell command 1. The
        // command comes after the still, which is why a timer ending in the still can prevent it.
        t.cells = std::vector<CellSpec>{{1, 5, 1}, {1}};
        t.cell = {"GPRM1 = 1"};
        // The chain's own still lies between its last cell and the post-commands.
        t.still = 5;
        t.post = {"GPRM2 = 1", "Exit"};
        d.Title(vts, 1, {{d.TitleChain(vts, 1, t), 1}});
        ChainSpec after;
        // The timer register is read as the first thing in chain 2, before any time passes there.
        after.pre = {"GPRM3 = SPRM9 (navigation timer)"};
        after.cells = std::vector<CellSpec>{{1}};
        after.post = {"Exit"};
        d.TitleChain(vts, 1, after);
        CNavMachine m(d.Disc());
        EXPECT_EQ(m.Run(), NAV_RUN_STOPPED);
        EXPECT_EQ(Joined(Played(m.GetEvents())), Joined(c.played));
        EXPECT_EQ(m.GetClock(), c.clock);
        EXPECT_EQ(m.GetGPRM(1), c.cellCommand);
        EXPECT_EQ(m.GetGPRM(2), c.postCommands);
        EXPECT_EQ(m.GetGPRM(3), 0) << "the timer is stopped when it has run out";
    }
}

TEST(NavMachine, SystemRegisterInstructions)
{
    struct Case {
        const char* name;
        std::string command;
        int sprm;
        int value;
    };
    // One SetSTN changes three registers, so it appears in three rows; SetNVTMR likewise fills 9
    // and 10. The sub-picture value is the stream number with the display flag in bit 6: 0x40 | 5
    // = 0x45. Button 3 is stored shifted by ten bits, as 3072.
    const std::vector<Case> cases = {
        {"audio stream", "SetSTN audio 2, subpicture 5 on, angle 3", 1, 2},
        {"sub-picture stream with display on", "SetSTN audio 2, subpicture 5 on, angle 3", 2, 0x45},
        {"angle", "SetSTN audio 2, subpicture 5 on, angle 3", 3, 3},
        {"highlighted button in bits 15-10", "SetHL_BTNN 3", 8, 3 << 10},
        {"mixing mode", "SetAMXMD 0x0410", 11, 0x0410},
        {"navigation timer's chain", "SetNVTMR 30, PGC 2", 10, 2},
        {"navigation timer", "SetNVTMR 30, PGC 2", 9, 30},
        {"temporary parental level", "SetTmpPML 4, Goto 2", 13, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NavDisc d;
        ChainSpec fp;
        // Exit is command 2, which is where the "Goto 2" of the parental case lands. The disc has
        // no chain 2, but the timer cases stop before any time passes, so the chain number is
        // stored and never used.
        fp.pre = {c.command, "Exit"};
        d.FirstPlay(fp);
        CNavMachine m(d.Disc());
        m.SetTraceCommands(true);
        EXPECT_EQ(m.Run(), NAV_RUN_STOPPED) << Joined(Played(m.GetEvents()));
        EXPECT_EQ(m.GetSPRM(c.sprm), c.value);
        const std::vector<tag_NAV_EVENT>& events = m.GetEvents();
        EXPECT_TRUE(std::any_of(events.begin(), events.end(),
                                [&](const tag_NAV_EVENT& e) {
                                    // Events number the registers in one row: the 16 general ones
                                    // first, then the system ones, so SPRM13 appears as 29.
                                    return e.Kind == NAV_EVENT_REGISTER && e.Register == 16 + c.sprm && e.New == c.value;
                                }))
            << "a register event for SPRM" << c.sprm;
    }
}

// A video manager menu of three buttons over one cell, and one title.
struct MenuDisc {
    // The machine is given the address of the button table, so this object has to outlive it. The
    // tests declare it before the machine, which destroys the two in the right order.
    NavDisc d;
    CNavButtonTable buttons;

    // The masks are sets of user operations that the chain forbids; 0 forbids nothing. They apply
    // to one chain each, so the menu and the title can be restricted separately.
    explicit MenuDisc(std::uint32_t menuProhibited = 0, std::uint32_t titleProhibited = 0)
    {
        ChainSpec fp;
        fp.pre = {"JumpSS VMGM menu title"};
        d.FirstPlay(fp);
        ChainSpec menu;
        menu.cells = std::vector<CellSpec>{{1}};
        // When a button's command doesn't jump, the menu plays on to its end and starts again from
        // the top.
        menu.post = {"LinkTopPGC"};
        menu.prohibited = menuProhibited;
        const int pgc = d.VMGMenu(2, menu);
        const int vts = d.AddVTS();
        ChainSpec t;
        t.cells = std::vector<CellSpec>{{1}, {1}, {1}};
        // At its end the title calls the menu and would resume at cell 1. The user operation test
        // expects cell 2 after its own call, which tells the two saved positions apart.
        t.post = {"CallSS VMGM menu title (resume cell 1)"};
        t.prohibited = titleProhibited;
        // No programs are listed for this chain, so each cell is a program of its own and chapters
        // 1 to 3 match cells 1 to 3. The literal 1 is the number of the chain just added, the
        // first in its title set.
        d.Title(vts, 1, {{d.TitleChain(vts, 1, t), 1}, {1, 2}, {1, 3}});
        tag_NAV_MENU m;
        // Zero means that no button is selected or activated by force, so the menu really waits
        // for the caller.
        m.ForcedSelect = 0;
        m.ForcedActivate = 0;
        // A button is its number, its command and a flag that makes the command run on selection
        // alone. Button 2 aims at title 5 although the disc has one title, so its fault shows only
        // when it is activated.
        m.Buttons = {{1, Word("JumpTT 1"), false}, {2, Word("JumpTT 5"), false}, {3, Word("GPRM1 = 7"), true}};
        // The key is domain, title set, chain and cell; the title set is 0 because the menu
        // belongs to the video manager.
        buttons.Add(VMGM_DOM, 0, pgc, 1, m);
    }
};

TEST(NavMachine, AMenuWaitsForAButton)
{
    struct Case {
        const char* name;
        int select;   // 0: none
        int activate; // 0: none
        std::vector<std::string> played;
        int gprm1;
    };
    // Button 3 sets GPRM1 without a jump, so the menu's cell plays a second time by way of the
    // post-command.
    const std::vector<Case> cases = {
        {"button 1 plays the title", 0, 1, {"vmgm pgc 1 cell 1", "title 1/1 pgc 1 cell 1", "title 1/2 pgc 1 cell 2"}, 0},
        {"button 2 jumps to a removed title", 0, 2, {"vmgm pgc 1 cell 1", "error: JumpTT 5: no such title"}, 0},
        {"button 3 acts when selected", 3, 0, {"vmgm pgc 1 cell 1", "vmgm pgc 1 cell 1"}, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MenuDisc disc;
        CNavMachine m(disc.d.Disc());
        m.SetButtonSource(&disc.buttons);
        // The title calls the menu back at its end and the menu repeats itself, so a limit bounds
        // every case whatever the button does.
        m.SetStepLimit(12);
        ASSERT_EQ(m.Run(), NAV_RUN_WAIT_BUTTON);
        ASSERT_EQ(m.GetMenu().Buttons.size(), 3u);
        EXPECT_EQ(m.GetEvents().back().Kind, NAV_EVENT_WAIT_BUTTON);
        EXPECT_EQ(m.GetEvents().back().Buttons.size(), 3u);
        // The refusal has to leave the wait as it was, because the same menu is used again right
        // after it.
        EXPECT_FALSE(m.ActivateButton(4)) << "the menu has no button 4";
        if (c.select != 0) {
            EXPECT_TRUE(m.SelectButton(c.select));
        }
        if (c.activate != 0) {
            EXPECT_TRUE(m.ActivateButton(c.activate));
        }
        // One of the two numbers is 0 in each case, so the sum is the button used. Activating a
        // button also makes it the selected one.
        EXPECT_EQ(m.GetSelectedButton(), c.select + c.activate);
        // The cases end in different ways here, by an error among others, so the result isn't
        // compared.
        m.Run();
        std::vector<std::string> played = Played(m.GetEvents());
        // Only the start of the run matters, so later lines are cut off. The minimum keeps a list
        // that is too short from being filled up with empty lines.
        played.resize(std::min(played.size(), c.played.size()));
        EXPECT_EQ(Joined(played), Joined(c.played));
        EXPECT_EQ(m.GetGPRM(1), c.gprm1);
    }
}

TEST(NavMachine, UserOperationsAreRefusedWhereProhibited)
{
    {
        SCOPED_TRACE("buttons prohibited in the menu");
        // The button table is still attached and the menu still waits; the prohibition blocks the
        // caller's choice, not the wait.
        MenuDisc disc(UOP_BUTTON_SELECT_OR_ACTIVATE);
        CNavMachine m(disc.d.Disc());
        m.SetButtonSource(&disc.buttons);
        ASSERT_EQ(m.Run(), NAV_RUN_WAIT_BUTTON);
        EXPECT_FALSE(m.SelectButton(1));
        EXPECT_FALSE(m.ActivateButton(1));
    }
    for (const bool prohibited : {false, true}) {
        SCOPED_TRACE(prohibited ? "title menu call prohibited" : "title menu call allowed");
        // One mask forbids both operations tried below, so the pass with false shows that each of
        // them works when nothing forbids it.
        MenuDisc disc(0, prohibited ? UOP_TITLE_MENU_CALL | UOP_NEXT_PG_SEARCH : 0);
        CNavMachine m(disc.d.Disc());
        m.SetButtonSource(&disc.buttons);
        ASSERT_EQ(m.Run(), NAV_RUN_WAIT_BUTTON);
        // Button 1 holds the jump to the title. The jump is carried out by the run that follows,
        // not in this call.
        ASSERT_TRUE(m.ActivateButton(1));
        m.SetStepLimit(3); // into the title: chain start, first program, first cell
        m.Run();
        ASSERT_EQ(m.GetPosition().Domain, TT_DOM);
        EXPECT_FALSE(m.Resume()) << "resume only from a menu";
        // When allowed, this moves to chapter 2, which is cell 2. When prohibited, the machine
        // stays in cell 1 and the next run just plays on.
        EXPECT_EQ(m.NextChapter(), !prohibited);
        m.SetStepLimit(2); // the next program and its cell
        m.Run();
        // Dropping the events so far leaves only the menu and the resumed cell in the list that is
        // compared at the end.
        m.TakeEvents();
        EXPECT_EQ(m.MenuCall(NAV_CALL_TITLE), !prohibited);
        // With the call refused there is no menu to come back from, so the rest doesn't apply.
        if (prohibited)
            continue;
        // The limit of 2 steps would end the run too early; 10 lets it reach the wait for a
        // button.
        m.SetStepLimit(10);
        EXPECT_EQ(m.Run(), NAV_RUN_WAIT_BUTTON);
        // The call by the user saved the position in the title, so the resume that was refused
        // inside the title is accepted here.
        EXPECT_TRUE(m.Resume());
        m.SetStepLimit(2);
        m.Run();
        EXPECT_EQ(Joined(Played(m.GetEvents())), Joined({"vmgm pgc 1 cell 1", "title 1/2 pgc 1 cell 2"}))
            << "back in the cell the call left";
    }
}

TEST(NavMachine, RandomAndShuffleChainsAreSeeded)
{
    // Each call builds its own disc and machine, so two runs have nothing in common but the mode
    // and the seed passed in.
    auto order = [](unsigned char mode, std::uint32_t seed) {
        NavDisc d;
        d.FirstPlayJumpsTo(1);
        const int vts = d.AddVTS();
        ChainSpec t;
        t.cells = std::vector<CellSpec>{{1}, {1}, {1}, {1}, {1}, {1}};
        t.mode = mode;
        t.post = {"Exit"};
        d.Title(vts, 1, {{d.TitleChain(vts, 1, t), 1}});
        tag_NAV_SETTINGS s = DefaultNavSettings();
        s.Seed = seed;
        CNavMachine m(d.Disc(), s);
        m.Run();
        std::vector<int> cells;
        for (const tag_NAV_EVENT& e : m.GetEvents()) {
            if (e.Kind == NAV_EVENT_CELL_START)
                cells.push_back(e.Position.Cell);
        }
        return cells;
    };
    // Bit 7 of the mode selects shuffle and the low bits hold the number of programs less one: 5
    // gives six, as many as the chain has.
    const std::vector<int> shuffled = order(0x80 | 5, 7);
    std::vector<int> sorted = shuffled;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<int>{1, 2, 3, 4, 5, 6})) << "a shuffle plays every program once";
    EXPECT_EQ(order(0x80 | 5, 7), shuffled) << "the same seed, the same order";
    bool differs = false;
    // Two seeds may give the same order by chance, so up to eight are tried and one difference is
    // enough.
    for (std::uint32_t seed = 8; seed < 16 && !differs; ++seed)
        differs = order(0x80 | 5, seed) != shuffled;
    EXPECT_TRUE(differs) << "another seed, another order";
    const std::vector<int> random = order(3, 7);
    EXPECT_EQ(random.size(), 4u) << "a random chain plays mode + 1 programs";
    // Random play, unlike a shuffle, may repeat a program, so the range of each cell is checked
    // and not its uniqueness.
    for (int cell : random) {
        EXPECT_GE(cell, 1);
        EXPECT_LE(cell, 6);
    }
}

TEST(NavMachine, NextAndGoUpLinksOfAChain)
{
    NavDisc d;
    ChainSpec fp;
    fp.pre = {"JumpSS VMGM PGC 1"};
    d.FirstPlay(fp);
    ChainSpec one;
    one.cells = std::vector<CellSpec>{{1}};
    // Chain 1 has no post-commands, so the next link is what leads on to chain 2 after its cell.
    one.next = 2;
    d.VMGMenu(2, one);
    ChainSpec two;
    two.cells = std::vector<CellSpec>{{1}};
    two.goUp = 3;
    // The first time GPRM1 becomes 1 and the link goes up to chain 3, which sends playback back
    // here. The second time it becomes 2, the compare fails and Exit runs.
    two.post = {"GPRM1 += 1", "if (GPRM1 == 1) LinkGoUpPGC", "Exit"};
    d.VMGMenu(0, two);
    ChainSpec three;
    // Chain 3 has no cells, so it leaves no line: the repeated cell of chain 2 is the proof that
    // both the up link and the previous link were followed.
    three.pre = {"LinkPrevPGC"};
    three.prev = 2;
    d.VMGMenu(0, three);
    CNavMachine m(d.Disc());
    EXPECT_EQ(m.Run(), NAV_RUN_STOPPED);
    EXPECT_EQ(Joined(Played(m.GetEvents())), Joined({"vmgm pgc 1 cell 1", "vmgm pgc 2 cell 1", "vmgm pgc 2 cell 1", "stop"}));
}

} // namespace

namespace {

// Random words, many of them reserved or aimed at targets that do not exist, in every list of the
// menu and title chains: the machine ends each run with a result, within its limits, and reads only what the
// disc holds (the sanitizer build checks the reads).
TEST(NavMachine, RandomWordsEndInAResult)
{
    std::map<NAV_RUN_RESULT, int> results;
    // The fixed start value makes every round repeatable, so the round number in a failure is
    // enough to find it again.
    std::uint32_t seed = 12345;
    // The multiplication wraps at 32 bits, which is defined for unsigned values. The byte is taken
    // from bits 16 to 23 because the lowest bits of such a generator repeat after very few steps.
    auto next = [&seed]() {
        seed = seed * 1103515245u + 12345u;
        return static_cast<unsigned char>(seed >> 16);
    };
    for (int round = 0; round < 2000; ++round) {
        SCOPED_TRACE(round);
        NavDisc d;
        auto words = [&](CPGCInfo& chain) {
            // Each of a chain's three command lists gets three words, so the cell commands 1 to 3
            // used by the cells below all exist.
            for (unsigned char kind = 0; kind < 3; ++kind) {
                for (int i = 0; i < 3; ++i) {
                    // Half raw bytes, half instructions with random targets.
                    static const char* const forms[] = {"GPRM%d += 3",
                                                        "if (GPRM0 != GPRM1) LinkPGCN %d",
                                                        "JumpTT %d",
                                                        "LinkCN %d",
                                                        "JumpVTS_PTT title 1 part %d",
                                                        "CallSS VMGM menu title (resume cell %d)",
                                                        "RSM",
                                                        "LinkTailPGC",
                                                        "JumpSS VTSM vts %d title 1 menu root",
                                                        "Exit",
                                                        "LinkPrevC",
                                                        "JumpVTS_TT %d",
                                                        "SetGPRMMD GPRM%d = 9 (counter mode)"};
                    tag_NV_CMD w{};
                    // One bit decides between the two kinds. Raw bytes alone would seldom form a
                    // legal jump, and the machine would hardly get beyond its first errors.
                    if (next() & 1) {
                        for (unsigned char& b : w.bytes)
                            b = next();
                    } else {
                        // The longest form fits well within 64 characters. The 13 used below has
                        // to match the number of forms, or the index would leave the table. Forms
                        // without a number ignore the extra argument.
                        char text[64];
                        // Targets 1 to 4: titles are 1-99, so a title 0 is no word at all.
                        std::snprintf(text, sizeof text, forms[next() % 13], 1 + next() % 4);
                        w = Word(text);
                    }
                    *chain.GetCmdTable().AddNode(kind) = CDVDCommand(w);
                }
            }
        };
        ChainSpec plain;
        // The first three cells each call a different cell command, and the last two form an angle
        // block, so random links can also land inside a block.
        plain.cells = std::vector<CellSpec>{{1, 0, 1}, {1, 0, 2}, {1, 0, 3, 0x50}, {1, 0, 0, 0xD0}};
        ChainSpec fp;
        fp.pre = {"JumpSS VMGM menu title"};
        d.FirstPlay(fp);
        // The first chain answers to the title menu that first play jumps to; the second is a
        // plain chain that links can reach by number.
        for (int i = 0; i < 2; ++i)
            d.VMGMenu(i == 0 ? 2 : 0, plain);
        const int vts = d.AddVTS();
        d.VTSMenu(vts, 3, plain);
        d.Title(vts, 1, {{d.TitleChain(vts, 1, plain), 1}, {1, 3}});
        // A second chain that belongs to no title gives LinkPGCN 2 a real target in the title set.
        d.TitleChain(vts, 0, plain);
        // The chain descriptions take commands as text, which raw bytes don't have, so the words
        // are written into the finished disc's tables.
        CLanguageUnit& vmgm = d.Disc().GetVMG().GetMenuPGCIUnitTable().GetNode(0)->languageUnit;
        for (int i = 0; i < vmgm.GetPGCCount(); ++i)
            words(*vmgm.GetPGC(i));
        words(*d.Disc().GetVTS(vts)->GetMenuPGCIUnitTable().GetNode(0)->languageUnit.GetPGC(0));
        for (int i = 0; i < 2; ++i)
            words(*d.Disc().GetVTS(vts)->GetPGCTable().GetPGC(i));
        CNavMachine m(d.Disc());
        // The step limit ends discs that keep playing cells, the loop limit those that run
        // commands without one. Tracing is needed as well: the count of commands below is taken
        // from its events.
        m.SetStepLimit(2000);
        m.SetLoopLimit(5000);
        m.SetTraceCommands(true);
        NAV_RUN_RESULT r = m.Run();
        // A still hands control back to the caller, so it is skipped to let the run go on. The
        // bound of 20 keeps a disc that returns to a still again and again from holding up the
        // test.
        for (int k = 0; k < 20 && r == NAV_RUN_STILL; ++k) {
            EXPECT_TRUE(m.SkipStill());
            r = m.Run();
        }
        ++results[r];
        // The reference is taken after the last run, so it shows the events of the whole round,
        // including those after skipped stills.
        const std::vector<tag_NAV_EVENT>& events = m.GetEvents();
        ASSERT_FALSE(events.empty());
        // An error has to be the last event and carry a text, so that a caller can find the reason
        // at the end of the list.
        if (r == NAV_RUN_ERROR) {
            EXPECT_EQ(events.back().Kind, NAV_EVENT_ERROR);
            EXPECT_FALSE(events.back().Message.empty());
        }
        if (r == NAV_RUN_STOPPED) {
            EXPECT_EQ(events.back().Kind, NAV_EVENT_STOP);
        }
        // No more commands between two cells than the loop limit lets run.
        std::uint64_t commands = 0, most = 0;
        // A cell start sets the count to 0, a command adds 1 and other events leave it unchanged.
        // The largest value seen is therefore the longest stretch of commands without a cell.
        for (const tag_NAV_EVENT& e : events) {
            commands = e.Kind == NAV_EVENT_CELL_START ? 0 : commands + (e.Kind == NAV_EVENT_COMMAND);
            most = std::max(most, commands);
        }
        EXPECT_LE(most, 5000u);
    }
    // The words reach every ending: errors (illegal or reserved words, missing targets), stops
    // and endless plays.
    EXPECT_GT(results[NAV_RUN_ERROR], 0);
    // A result that never occurred reads as 0 from the map and fails the check. Without these
    // checks the test could pass while every disc ended in the same way.
    EXPECT_GT(results[NAV_RUN_STOPPED], 0);
}

} // namespace
