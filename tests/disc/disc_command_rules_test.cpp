// A disc's check against the table of where instructions may stand: each illegal command is one
// finding that names its file, chain, place and number and says why, and the discs dvdauthor
// writes hold none.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "disc/disc_test_support.h"
#include "zerlin/zerlin.h"

namespace {

using namespace ZERLIN;

// Where a case puts its command.
enum CHAIN { FIRST_PLAY, VMG_MENU, VTS_MENU, TITLE };

CPGCInfo& ChainOf(CDiscInfo& disc, CHAIN chain)
{
    switch (chain) {
    case FIRST_PLAY: return disc.GetVMG().GetMAT().GetFirstPlayPGC();
    case VMG_MENU: return *disc.GetVMG().GetMenuPGCIUnitTable().GetNode(0)->languageUnit.GetPGC(0);
    case VTS_MENU: return *disc.GetVTS(1)->GetMenuPGCIUnitTable().GetNode(0)->languageUnit.GetPGC(0);
    case TITLE: break;
    }
    return *disc.GetVTS(1)->GetPGCTable().GetPGC(0);
}

const char* ChainName(CHAIN chain)
{
    static const char* const names[] = {"VIDEO_TS.IFO: first-play PGC", "VIDEO_TS.IFO: menu en PGC 1",
                                        "VTS_01_0.IFO: menu en PGC 1", "VTS_01_0.IFO: title PGC 1"};
    return names[chain];
}

struct Case {
    CHAIN chain;
    unsigned char kind; // PGC_CMD_PRE, PGC_CMD_POST or PGC_CMD_CELL
    const char* text;
    const char* finding; // after "<file>: <chain> <list> command <n>: "; "" for none
};

// Each command is added to the menus disc, which checks clean, at the end of one list of one
// chain; the findings about it are exactly the expected one. The targets exist, so a finding is
// about the place alone.
TEST(DiscCommandRules, EachIllegalCommandIsOneFindingWhereItStands)
{
    const std::vector<Case> cases = {
        {TITLE, PGC_CMD_POST, "JumpTT 2",
         "JumpTT 2: JumpTT is not allowed in a title's chain (only in the first-play chain and video manager menus)"},
        {TITLE, PGC_CMD_PRE, "if (GPRM1 == GPRM2) JumpTT 1",
         "if (GPRM1 == GPRM2) JumpTT 1: JumpTT is not allowed in a title's chain (only in the first-play chain and video "
         "manager menus)"},
        {VTS_MENU, PGC_CMD_POST, "JumpTT 1",
         "JumpTT 1: JumpTT is not allowed in a title set menu (only in the first-play chain and video manager menus)"},
        {VMG_MENU, PGC_CMD_POST, "JumpVTS_TT 1",
         "JumpVTS_TT 1: JumpVTS_TT is not allowed in a video manager menu (only in title set menus and titles)"},
        {FIRST_PLAY, PGC_CMD_PRE, "JumpVTS_PTT title 1 part 2",
         "JumpVTS_PTT title 1 part 2: JumpVTS_PTT is not allowed in the first-play chain (only in title set menus and titles)"},
        {TITLE, PGC_CMD_POST, "JumpSS VMGM menu title",
         "JumpSS VMGM menu title: JumpSS VMGM is not allowed in a title's chain (only in the first-play chain, video manager "
         "menus and title set menus)"},
        {FIRST_PLAY, PGC_CMD_PRE, "JumpSS FP",
         "JumpSS FP: JumpSS FP is not allowed in the first-play chain (only in video manager menus and title set menus)"},
        {VMG_MENU, PGC_CMD_POST, "CallSS VMGM menu title (resume cell 1)",
         "CallSS VMGM menu title (resume cell 1): CallSS VMGM is not allowed in a video manager menu (only in titles)"},
        {TITLE, PGC_CMD_CELL, "RSM",
         "RSM: RSM is not allowed in a title's chain (only in video manager menus and title set menus)"},
        {FIRST_PLAY, PGC_CMD_PRE, "LinkPGCN 1",
         "LinkPGCN 1: LinkPGCN is not allowed in the first-play chain (only in video manager menus, title set menus and "
         "titles)"},
        {VTS_MENU, PGC_CMD_PRE, "LinkPTTN 1", "LinkPTTN 1: LinkPTTN is not allowed in a title set menu (only in titles)"},
        {TITLE, PGC_CMD_CELL, "Goto 1", "Goto 1: Goto is not allowed in a cell command (only in pre-commands and post-commands)"},
        {VMG_MENU, PGC_CMD_PRE, "GPRM1 = 2; LinkPrevC",
         "GPRM1 = 2; LinkPrevC: LinkPrevC is not allowed in a pre-command (only in post-commands, cell commands and buttons)"},
        // The same instructions where they may stand.
        {FIRST_PLAY, PGC_CMD_PRE, "JumpTT 2", ""},
        {VMG_MENU, PGC_CMD_POST, "if (GPRM1 == GPRM2) JumpTT 1", ""},
        {VTS_MENU, PGC_CMD_POST, "JumpVTS_PTT title 1 part 2", ""},
        {TITLE, PGC_CMD_POST, "CallSS VMGM menu title (resume cell 1)", ""},
        {VTS_MENU, PGC_CMD_CELL, "RSM", ""},
        {TITLE, PGC_CMD_PRE, "LinkPTTN 1", ""},
        {VMG_MENU, PGC_CMD_POST, "GPRM1 = 2; LinkPrevC", ""},
        {VTS_MENU, PGC_CMD_POST, "JumpSS VTSM vts 1 title 1 menu root", ""},
    };
    static const char* const LISTS[] = {" pre command ", " post command ", " cell command "};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(ChainName(c.chain)) + LISTS[c.kind] + c.text);
        CDiscInfo disc;
        ASSERT_TRUE(disc.LoadFromFolder(DiscFixture("menus").c_str()));
        tag_NV_CMD word;
        std::string error;
        ASSERT_TRUE(Assemble(c.text, word, &error)) << error;
        CPGCCmdTable& commands = ChainOf(disc, c.chain).GetCmdTable();
        *commands.AddNode(c.kind) = CDVDCommand(word);
        const int count = c.kind == PGC_CMD_PRE    ? commands.GetPreCmdCount()
                          : c.kind == PGC_CMD_POST ? commands.GetPostCmdCount()
                                                   : commands.GetCellCmdCount();
        std::vector<std::string> findings;
        disc.Check(findings);
        const std::vector<std::string> expected = *c.finding
                                                      ? std::vector<std::string>{ChainName(c.chain) + std::string(LISTS[c.kind]) +
                                                                                 std::to_string(count) + ": " + c.finding}
                                                      : std::vector<std::string>{};
        EXPECT_EQ(findings, expected) << Joined(findings);
    }
}

// A title set menu reaches the menus of its own title set only; players keep their title set
// across the jump (libdvdnav asserts on one to another set). The second set is a copy of the
// first, which no title reaches: that finding is the only other one.
TEST(DiscCommandRules, ATitleSetMenuDoesNotJumpToTheMenusOfAnotherSet)
{
    CDiscInfo disc;
    ASSERT_TRUE(disc.LoadFromFolder(DiscFixture("menus").c_str()));
    *disc.AddVTS() = *disc.GetVTS(1);
    tag_NV_CMD word;
    ASSERT_TRUE(Assemble("JumpSS VTSM vts 2 title 1 menu root", word, nullptr));
    *ChainOf(disc, VTS_MENU).GetCmdTable().AddNode(PGC_CMD_POST) = CDVDCommand(word);
    std::vector<std::string> findings;
    disc.Check(findings);
    std::vector<std::string> about;
    for (const std::string& finding : findings) {
        if (finding.rfind("VTS_01_0.IFO: menu", 0) == 0)
            about.push_back(finding);
    }
    EXPECT_EQ(about, std::vector<std::string>{"VTS_01_0.IFO: menu en PGC 1 post command 2: JumpSS VTSM vts 2, "
                                              "but a menu of VTS_01 reaches only the menus of its own title set"})
        << Joined(findings);
}

// Every command of every chain of the discs dvdauthor made stands where it may, and the check
// of each disc names none; the fixtures hold enough commands of every domain for this to mean
// something.
TEST(DiscCommandRules, DvdauthorDiscsHoldNoIllegalCommand)
{
    int checked[4] = {0, 0, 0, 0};
    const auto chain = [&](const CPGCInfo& pgc, NAV_DOMAIN domain) {
        static const CMD_PLACE PLACES[] = {PLACE_PRE, PLACE_POST, PLACE_CELL};
        const CPGCCmdTable& table = pgc.GetCmdTable();
        const int counts[] = {table.GetPreCmdCount(), table.GetPostCmdCount(), table.GetCellCmdCount()};
        for (unsigned char kind = PGC_CMD_PRE; kind <= PGC_CMD_CELL; ++kind) {
            for (int i = 0; i < counts[kind]; ++i) {
                std::string reason;
                const tag_NV_CMD& word = table.GetNode(kind, i)->GetCommand();
                EXPECT_TRUE(IsCommandAllowed(domain, PLACES[kind], word, &reason)) << Disassemble(word) << ": " << reason;
                ++checked[domain];
            }
        }
    };
    const auto menus = [&](const CMenuPGCIUnitTable& table, NAV_DOMAIN domain) {
        for (int u = 0; u < table.GetCount(); ++u) {
            const CLanguageUnit& unit = table.GetNode(u)->languageUnit;
            for (int p = 0; p < unit.GetPGCCount(); ++p)
                chain(*unit.GetPGC(p), domain);
        }
    };
    for (const char* fixture : {"discs/menus", "discs/twosets", "discs/stale", "menus", "simple", "twosets"}) {
        SCOPED_TRACE(fixture);
        CDiscInfo disc;
        ASSERT_TRUE(disc.LoadFromFolder(FixturePath(fixture).c_str()));
        chain(disc.GetVMG().GetMAT().GetFirstPlayPGC(), FP_DOM);
        menus(disc.GetVMG().GetMenuPGCIUnitTable(), VMGM_DOM);
        for (int n = 1; n <= disc.GetVTSCount(); ++n) {
            menus(disc.GetVTS(n)->GetMenuPGCIUnitTable(), VTSM_DOM);
            const CPGCInfoTable& titles = disc.GetVTS(n)->GetPGCTable();
            for (int p = 0; p < titles.GetPGCCount(); ++p)
                chain(*titles.GetPGC(p), TT_DOM);
        }
        std::vector<std::string> findings;
        disc.Check(findings);
        for (const std::string& finding : findings)
            EXPECT_EQ(finding.find(" is not allowed in "), std::string::npos) << finding;
    }
    for (int d = 0; d < 4; ++d) {
        SCOPED_TRACE(d);
        EXPECT_GE(checked[d], 4);
    }
}

} // namespace
