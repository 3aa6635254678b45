// The reach search on hand-made discs: titles and chains no path reaches, a menu that tests a
// register only another menu sets or that nothing sets, dead ends, the bound on states, and a
// large disc of 99 titles behind menus of 36 buttons.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "nav/nav_disc.h"
#include "zerlin/nav_reach.h"

namespace {

using namespace ZERLIN;
using namespace navtest;

// Keeps the order of the chains, so a comparison of the joined names checks the order of the list
// as well as its content.
std::vector<std::string> Names(const std::vector<tag_NAV_CHAIN_ID>& chains)
{
    std::vector<std::string> names;
    for (const tag_NAV_CHAIN_ID& c : chains)
        names.push_back(NavChainName(c));
    return names;
}

// A title menu (vmgm pgc 1) with the buttons given, a second menu chain (vmgm pgc 2) running
// secondPre, and titles 1 and 2, each a chain of one cell that calls the title menu at its end.
struct ReachDiscSpec {
    // Command text of the title menu's buttons; entry 0 becomes button 1.
    std::vector<std::string> buttons;
    // Build appends a jump to the title menu after these, so commands that fall through lead back
    // there instead of running off the end of the chain.
    std::vector<std::string> secondPre;
};

// Keeps the disc and its button table together. The search options hold a pointer to the table, so
// a Built has to outlive the searches that use it.
struct Built {
    NavDisc d;
    CNavButtonTable table;
};

// The order of the calls fixes the chain numbers that the specs rely on: the title menu is added
// first and becomes vmgm pgc 1, the second chain becomes pgc 2, the target of "LinkPGCN 2".
void Build(Built& b, const ReachDiscSpec& shape)
{
    ChainSpec fp;
    fp.pre = {"JumpSS VMGM menu title"};
    b.d.FirstPlay(fp);
    ChainSpec menu;
    menu.cells = std::vector<CellSpec>{{1, 255}};
    const int pgc = b.d.VMGMenu(2, menu);
    ChainSpec second;
    second.pre = shape.secondPre;
    second.pre.push_back("JumpSS VMGM menu title");
    // Added with 0 where the title menu has 2, so no menu call leads to this chain; a path has to
    // link to it.
    b.d.VMGMenu(0, second);
    const int vts = b.d.AddVTS();
    for (int t = 1; t <= 2; ++t) {
        ChainSpec title;
        title.cells = std::vector<CellSpec>{{1}};
        title.post = {"CallSS VMGM menu title (resume cell 1)"};
        // TitleChain runs first and returns the chain number, which the title's single part then
        // names together with program 1.
        b.d.Title(vts, t, {{b.d.TitleChain(vts, t, title), 1}});
    }
    tag_NAV_MENU m{};
    for (std::size_t i = 0; i < shape.buttons.size(); ++i)
        m.Buttons.push_back({static_cast<int>(i + 1), Word(shape.buttons[i]), false});
    // The buttons are filed under the chain number that VMGMenu returned, which ties them to the
    // title menu and not to the second chain.
    b.table.Add(VMGM_DOM, 0, pgc, 1, m);
}

// Each case builds the same disc with other commands and compares the four lists of findings. A
// dead end is a finding and not a failure: ReachDisc still returns true and goes on with the other
// buttons.
TEST(NavReach, FindsWhatNoPathReaches)
{
    struct Case {
        const char* name;
        ReachDiscSpec shape;
        std::vector<int> notReached;
        std::vector<std::string> chainsNotReached;
        std::vector<std::string> deadEnds;
        std::vector<std::string> unset;
    };
    // In the second case button 1 sets GPRM1 to 1, so the test against GPRM3 = 1 holds and title 2
    // plays, while button 2 arrives with GPRM1 unset and falls back to the title menu. Registers
    // therefore have to be carried along each path. In the third case GPRM2 never becomes 1, so
    // JumpTT 2 is passed over and title 1 plays; GPRM3 is tested too but is not reported, since
    // the chain sets it. In the last case vmgm pgc 2 counts as reached although it never plays a
    // cell.
    const std::vector<Case> cases = {
        {"a title no menu reaches", {{"JumpTT 1"}, {}}, {2}, {"vmgm pgc 2", "title-set 1 pgc 2"}, {}, {}},
        {"a register only another menu sets",
         {{"GPRM1 = 1; LinkPGCN 2", "LinkPGCN 2"}, {"GPRM3 = 1", "if (GPRM1 == GPRM3) JumpTT 2"}},
         {1},
         {"title-set 1 pgc 1"},
         {},
         {}},
        {"a register nothing sets",
         {{"LinkPGCN 2"}, {"GPRM3 = 1", "if (GPRM2 == GPRM3) JumpTT 2", "JumpTT 1"}},
         {2},
         {"title-set 1 pgc 2"},
         {},
         {"vmgm pgc 2 tests GPRM2, which no command sets"}},
        {"a button that jumps to a removed title",
         {{"JumpTT 1", "JumpTT 5", "JumpTT 2"}, {}},
         {},
         {"vmgm pgc 2"},
         {"vmgm pgc 1: JumpTT 5: no such title"},
         {}},
        {"a loop that never plays a cell",
         {{"LinkPGCN 2", "JumpTT 1", "JumpTT 2"}, {"GPRM3 += 1", "Goto 1"}},
         {},
         {},
         {"vmgm pgc 2: runaway command loop: 100000 commands without a cell played"},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Built b;
        Build(b, c.shape);
        tag_NAV_REACH_OPTIONS options;
        options.Buttons = &b.table;
        tag_NAV_REACH r;
        ASSERT_TRUE(ReachDisc(b.d.Disc(), options, r));
        EXPECT_EQ(r.TitlesNotReached, c.notReached);
        // Build makes two titles, and each has to be in one of the two lists.
        EXPECT_EQ(r.TitlesReached.size() + r.TitlesNotReached.size(), 2u);
        EXPECT_EQ(Joined(Names(r.ChainsNotReached)), Joined(c.chainsNotReached));
        EXPECT_EQ(Joined(r.DeadEnds), Joined(c.deadEnds));
        EXPECT_EQ(Joined(r.UnsetRegisters), Joined(c.unset));
        EXPECT_FALSE(r.StateBoundHit);
        // More than the starting state has to be counted, or the empty lists above would prove
        // little.
        EXPECT_GT(r.States, 1u);
    }
}

// A title plays with no menu waiting anywhere: the chapter menu (which resumes) and the audio
// menu (the only way to title 2) are reached only by the menu keys pressed while the title plays.
TEST(NavReach, MenuKeysAreTriedInsideATitle)
{
    struct Case {
        const char* name;
        bool menuCalls;
        // Given to the chains of both titles, not just the first.
        std::uint32_t titleProhibits;
        std::vector<int> titlesReached;
        std::vector<std::string> chainsNotReached;
    };
    // Playback starts in title 1, whose own end is Exit. With every key tried, the audio menu
    // leads on to title 2; without menu calls, both menus and title 2 stay unreached. Forbidding
    // the chapter menu costs only that menu, because the audio key still works.
    const std::vector<Case> cases = {
        {"every key", true, 0, {1, 2}, {}},
        {"no menu calls", false, 0, {1}, {"vtsm 1 pgc 1", "vtsm 1 pgc 2", "title-set 1 pgc 2"}},
        {"the titles forbid the chapter menu", true, UOP_CHAPTER_MENU_CALL, {1, 2}, {"vtsm 1 pgc 1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NavDisc d;
        d.FirstPlayJumpsTo(1);
        const int vts = d.AddVTS();
        ChainSpec chapters;
        chapters.cells = std::vector<CellSpec>{{1}};
        chapters.post = {"RSM"};
        // Added before the audio menu, so the chapter menu is vtsm 1 pgc 1 and the audio menu pgc
        // 2, the names the cases expect.
        d.VTSMenu(vts, 7, chapters);
        ChainSpec audio;
        audio.cells = std::vector<CellSpec>{{1}};
        audio.post = {"JumpVTS_TT 2"};
        d.VTSMenu(vts, 5, audio);
        ChainSpec t;
        t.cells = std::vector<CellSpec>{{1}, {1}};
        t.post = {"Exit"};
        t.prohibited = c.titleProhibits;
        d.Title(vts, 1, {{d.TitleChain(vts, 1, t), 1}});
        ChainSpec second;
        second.cells = std::vector<CellSpec>{{1}};
        second.post = {"Exit"};
        // Needed for the third case: the audio menu leads to title 2, and if the key were allowed
        // there the chapter menu would be reached after all.
        second.prohibited = c.titleProhibits;
        d.Title(vts, 2, {{d.TitleChain(vts, 2, second), 1}});
        tag_NAV_REACH_OPTIONS options;
        options.MenuCalls = c.menuCalls;
        tag_NAV_REACH r;
        ASSERT_TRUE(ReachDisc(d.Disc(), options, r));
        EXPECT_EQ(r.TitlesReached, c.titlesReached);
        EXPECT_EQ(Joined(Names(r.ChainsNotReached)), Joined(c.chainsNotReached));
        // Ending with Exit is a regular end of playback, so neither title may be listed as a dead
        // end.
        EXPECT_TRUE(r.DeadEnds.empty()) << Joined(r.DeadEnds);
        EXPECT_FALSE(r.StateBoundHit);
    }
}

TEST(NavReach, AStateBoundIsReportedWhenHit)
{
    // Every press of button 1 counts up: the states never repeat.
    Built b;
    // Linking back to the same menu returns to the same place with GPRM0 one higher, so the
    // register value alone makes each state new.
    Build(b, {{"GPRM0 += 1; LinkPGCN 1", "JumpTT 1"}, {}});
    tag_NAV_REACH_OPTIONS options;
    options.Buttons = &b.table;
    options.MaxStates = 50;
    tag_NAV_REACH r;
    ASSERT_TRUE(ReachDisc(b.d.Disc(), options, r));
    EXPECT_TRUE(r.StateBoundHit);
    // The count stops exactly at the bound, and the search still returns true with what it found
    // until then.
    EXPECT_EQ(r.States, 50u);
    // A register has 16 bits, so the counter alone gives 65536 states and would fit under this
    // bound; it is the states added by menu calls that push the search past it.
    options.MaxStates = 100000;
    ASSERT_TRUE(ReachDisc(b.d.Disc(), options, r));
    EXPECT_TRUE(r.StateBoundHit) << "65536 counts, and the menu calls of each";
}

// Without a first-play chain or a title menu there is no first state. This is the case where
// ReachDisc returns false, with the reason as the single entry of DeadEnds.
TEST(NavReach, ADiscWithNowhereToStartFails)
{
    NavDisc d;
    tag_NAV_REACH r;
    EXPECT_FALSE(ReachDisc(d.Disc(), tag_NAV_REACH_OPTIONS(), r));
    ASSERT_EQ(r.DeadEnds.size(), 1u);
    EXPECT_EQ(r.DeadEnds[0], "the disc has neither a first-play chain nor a title menu");
}

// 99 titles in 3 title sets behind a title menu of 36 buttons per page and three pages, each
// title calling the menu back at its end.
TEST(NavReach, NinetyNineTitlesBehindMenusOf36Buttons)
{
    NavDisc d;
    CNavButtonTable table;
    ChainSpec fp;
    fp.pre = {"JumpSS VMGM menu title"};
    d.FirstPlay(fp);
    for (int page = 0; page < 3; ++page) {
        ChainSpec menu;
        menu.cells = std::vector<CellSpec>{{1, 255}};
        // Only the first page is the title menu that first play and the titles call. The other two
        // have no menu entry and are reached through the page buttons.
        const int pgc = d.VMGMenu(page == 0 ? 2 : 0, menu);
        tag_NAV_MENU m{};
        // Buttons 1 to 33 play the titles of this page by disc-wide number: button 1 of page 1
        // plays title 34, button 33 of page 2 title 99.
        for (int b = 1; b <= 33; ++b)
            m.Buttons.push_back({b, Word("JumpTT " + std::to_string(page * 33 + b)), false});
        // The last three buttons link to chains 1 to 3, for instance button 35 to chain 2. Each
        // page also links to itself, which must not make the search run on.
        for (int b = 34; b <= 36; ++b)
            m.Buttons.push_back({b, Word("LinkPGCN " + std::to_string(b - 33)), false});
        table.Add(VMGM_DOM, 0, pgc, 1, m);
    }
    for (int set = 0; set < 3; ++set) {
        const int vts = d.AddVTS();
        for (int t = 1; t <= 33; ++t) {
            ChainSpec title;
            title.cells = std::vector<CellSpec>{{60}, {60}};
            title.post = {"CallSS VMGM menu title (resume cell 1)"};
            // Titles are numbered 1 to 33 within each set here. The second part names its chain by
            // t, which holds because each set gets one chain per title, added in title order.
            d.Title(vts, t, {{d.TitleChain(vts, t, title), 1}, {t, 2}});
        }
    }
    tag_NAV_REACH_OPTIONS options;
    options.Buttons = &table;
    tag_NAV_REACH r;
    // The time is printed and not checked, so a slow machine does not fail the test; the steady
    // clock keeps changes of the system time out of it.
    const auto began = std::chrono::steady_clock::now();
    ASSERT_TRUE(ReachDisc(d.Disc(), options, r));
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - began).count();
    EXPECT_EQ(r.TitlesReached.size(), 99u);
    EXPECT_TRUE(r.TitlesNotReached.empty());
    EXPECT_TRUE(r.ChainsNotReached.empty()) << Joined(Names(r.ChainsNotReached));
    EXPECT_FALSE(r.StateBoundHit);
    std::printf("reach of 99 titles: %zu states in %lld ms\n", r.States, static_cast<long long>(took));
}

} // namespace

namespace {

// Edges are listed from the commands as written, without running them: the conditional JumpTT 2 of
// the first-play chain is an edge although no register has a value here.
TEST(NavEdges, CommandsAndChainLinksNameTheirTargets)
{
    NavDisc d;
    ChainSpec fp;
    fp.pre = {"if (GPRM0 == GPRM1) JumpTT 2", "JumpSS VMGM menu title"};
    d.FirstPlay(fp);
    ChainSpec menu;
    menu.cells = std::vector<CellSpec>{{1}};
    menu.post = {"LinkPGCN 2", "JumpTT 7"}; // title 7 does not exist: no edge
    // Leads to the same chain as LinkPGCN 2 above. Both edges are expected, since they differ in
    // label.
    menu.next = 2;
    d.VMGMenu(2, menu);
    ChainSpec second;
    second.pre = {"JumpSS VTSM vts 1 title 1 menu root"};
    d.VMGMenu(0, second);
    const int vts = d.AddVTS();
    ChainSpec root;
    // Part 2 of title 1 lies in the same chain as part 1, so the edge ends at title-set 1 pgc 1;
    // the program within the chain does not show in it.
    root.pre = {"JumpVTS_PTT title 1 part 2"};
    d.VTSMenu(vts, 3, root);
    for (int t = 1; t <= 2; ++t) {
        ChainSpec title;
        title.cells = std::vector<CellSpec>{{1}, {1}};
        d.Title(vts, t, {{d.TitleChain(vts, t, title), 1}, {t, 2}});
    }
    std::vector<std::string> edges;
    for (const tag_NAV_EDGE& e : ListNavEdges(d.Disc(), nullptr))
        edges.push_back(NavChainName(e.From) + " -> " + NavChainName(e.To) + ": " + e.Label);
    EXPECT_EQ(Joined(edges),
              Joined({"first-play -> title-set 1 pgc 2: if (GPRM0 == GPRM1) JumpTT 2",
                      "first-play -> vmgm pgc 1: JumpSS VMGM menu title", "vmgm pgc 1 -> vmgm pgc 2: LinkPGCN 2",
                      "vmgm pgc 1 -> vmgm pgc 2: next", "vmgm pgc 2 -> vtsm 1 pgc 1: JumpSS VTSM vts 1 title 1 menu root",
                      "vtsm 1 pgc 1 -> title-set 1 pgc 1: JumpVTS_PTT title 1 part 2"}));
    // Chains without edges of their own, such as the two title chains, are still listed.
    EXPECT_EQ(Joined(Names(ListNavChains(d.Disc()))),
              Joined({"first-play", "vmgm pgc 1", "vmgm pgc 2", "vtsm 1 pgc 1", "title-set 1 pgc 1", "title-set 1 pgc 2"}));
}

// The menu keys of title chains as edges: the title menu of the video manager and the root and
// chapter menus of the chain's title set, each where the disc has the menu and the chain does not
// prohibit its key; menus of the set without an entry (chain 3) are not called by a key.
TEST(NavReach, MenuKeysAreEdgesFromEachTitleChain)
{
    struct Case {
        const char* name;
        std::uint32_t prohibited; // of title chain 1
        bool titleMenu;           // the video manager has a title menu
        std::vector<std::string> edges;
    };
    // The prohibitions apply to chain 1 alone, so in the second case chain 1 keeps just the root
    // key while chain 2 keeps all three.
    const std::vector<Case> cases = {
        {"every key",
         0,
         true,
         {"title-set 1 pgc 1 -> vmgm pgc 1: key: title menu", "title-set 1 pgc 1 -> vtsm 1 pgc 1: key: root menu",
          "title-set 1 pgc 1 -> vtsm 1 pgc 2: key: chapter menu", "title-set 1 pgc 2 -> vmgm pgc 1: key: title menu",
          "title-set 1 pgc 2 -> vtsm 1 pgc 1: key: root menu", "title-set 1 pgc 2 -> vtsm 1 pgc 2: key: chapter menu"}},
        {"keys the chain prohibits",
         UOP_TITLE_MENU_CALL | UOP_CHAPTER_MENU_CALL,
         true,
         {"title-set 1 pgc 1 -> vtsm 1 pgc 1: key: root menu", "title-set 1 pgc 2 -> vmgm pgc 1: key: title menu",
          "title-set 1 pgc 2 -> vtsm 1 pgc 1: key: root menu", "title-set 1 pgc 2 -> vtsm 1 pgc 2: key: chapter menu"}},
        {"no title menu",
         0,
         false,
         {"title-set 1 pgc 1 -> vtsm 1 pgc 1: key: root menu", "title-set 1 pgc 1 -> vtsm 1 pgc 2: key: chapter menu",
          "title-set 1 pgc 2 -> vtsm 1 pgc 1: key: root menu", "title-set 1 pgc 2 -> vtsm 1 pgc 2: key: chapter menu"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NavDisc d;
        d.FirstPlayJumpsTo(1);
        ChainSpec menu;
        menu.cells = std::vector<CellSpec>{{1}};
        // Without a title menu the chain still exists as vmgm pgc 1, but has no entry for the key
        // to call.
        d.VMGMenu(c.titleMenu ? 2 : 0, menu);
        const int vts = d.AddVTS();
        d.VTSMenu(vts, 3, menu);
        d.VTSMenu(vts, 7, menu);
        // Becomes vtsm 1 pgc 3, which must not turn up as the target of an edge.
        d.VTSMenu(vts, 0, menu);
        ChainSpec first;
        first.cells = std::vector<CellSpec>{{1}};
        first.prohibited = c.prohibited;
        ChainSpec second;
        second.cells = std::vector<CellSpec>{{1}};
        d.Title(vts, 1, {{d.TitleChain(vts, 1, first), 1}});
        d.Title(vts, 2, {{d.TitleChain(vts, 2, second), 1}});
        std::vector<std::string> edges;
        for (const tag_NAV_EDGE& e : ListNavMenuKeyEdges(d.Disc()))
            edges.push_back(NavChainName(e.From) + " -> " + NavChainName(e.To) + ": " + e.Label);
        EXPECT_EQ(Joined(edges), Joined(c.edges));
    }
}

} // namespace
