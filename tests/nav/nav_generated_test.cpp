// The navigation machine against libdvdnav on generated discs: the buttons fixture with more
// chains and cells, and random register programs (arithmetic, compares, conditional gotos, links
// and jumps among the disc's chains) in every command list, played with random button presses.
// Every disagreement must come from one of libdvdnav's known faults, found in the commands the
// machine ran before the two parted; ZERLIN_NAV_PROGRAMS sets how many discs are generated,
// ZERLIN_NAV_LIST prints the verdict of each program that does not simply agree.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "nav/nav_disc.h"
#include "nav/nav_oracle.h"
#include "support/bytes.h"
#include "support/temp_dir.h"
#include "zerlin/buttons.h"
#include "zerlin/command_decode.h"
#include "zerlin/disc.h"

namespace {

using namespace ZERLIN;
using namespace navtest;

#ifdef ZERLIN_HAVE_DVDNAV

// Writes random command programs. faults: whether the forms libdvdnav decodes wrongly may appear.
class CProgramWriter {
public:
    CProgramWriter(std::uint32_t seed, bool faults) : m_Random(seed), m_Faults(faults) {}

    int Pick(int n) { return static_cast<int>(m_Random() % static_cast<unsigned>(n)); }

    std::string Reg() { return "GPRM" + std::to_string(Pick(4)); }
    std::string Value() { return std::to_string(Pick(4) == 0 ? 200 + Pick(400) : Pick(12)); }
    std::string Operand() { return Pick(2) ? Reg() : Value(); }
    // Jumps and set-system instructions compare two registers only.
    std::string CompareRegisters() { return "if (" + Reg() + " " + (Pick(2) ? "==" : "!=") + " " + Reg() + ") "; }
    std::string Compare()
    {
        static const char* const ops[] = {"==", "!=", ">=", ">", "<=", "<", "&"};
        return "if (" + Reg() + " " + ops[Pick(7)] + " " + Operand() + ") ";
    }
    std::string Set()
    {
        static const char* const ops[] = {"=", "+=", "-=", "*=", "/=", "%=", "&=", "|=", "^="};
        const int op = Pick(9);
        std::string source = Operand();
        // A product past 65535 is one of libdvdnav's faults: without faults the factors stay small.
        if (op == 3 && !m_Faults)
            source = std::to_string(Pick(3));
        if (Pick(8) == 0) {
            // The title and chapter registers; with faults also those SetNVTMR and SetAMXMD set.
            static const int readable[] = {4, 5, 6, 7, 10, 11};
            const int r = readable[Pick(m_Faults ? 6 : 4)];
            return Reg() + " = SPRM" + std::to_string(r) + " (" + SystemRegisterName(static_cast<unsigned>(r)) + ")";
        }
        return Reg() + " " + ops[op] + " " + source;
    }

    // One command of a list of a domain: chains is the number of chains of the domain.
    std::string Command(NAV_DOMAIN domain, CMD_PLACE place, int line, int lines, int chains)
    {
        // First play may not link, and has no chain to link to.
        const int kind = domain == FP_DOM ? Pick(5) : Pick(m_Faults ? 12 : 10);
        switch (kind) {
        case 0:
        case 1:
        case 2: return Set();
        case 3: return Compare() + Set();
        case 4: return line < lines ? Compare() + "Goto " + std::to_string(line + 1 + Pick(lines - line)) : Set();
        case 5: return Compare() + "LinkPGCN " + std::to_string(1 + Pick(chains));
        case 6: return CompareRegisters() + Jump(domain);
        case 7: return place == PLACE_PRE ? Set() : Compare() + CellLink();
        case 8: return Pick(3) == 0 ? "Break" : Compare() + "Break";
        case 9: return Pick(2) ? Reg() + " = " + Value() + "; LinkPGCN " + std::to_string(1 + Pick(chains)) : Set();
        case 10: // types 5 and 6, which libdvdnav reads as type 4
            return Pick(2) ? "if (" + Reg() + " == " + Reg() + ") { " + Reg() + " = " + Value() + "; LinkTailPGC }"
                           : "if (" + Reg() + " != " + Reg() + ") { " + Reg() + " = " + Reg() + " }; LinkTailPGC";
        default: // SetAMXMD and SetNVTMR, then a read of what they set
            return Pick(2) ? "SetAMXMD " + Value() : "SetNVTMR 30, PGC " + std::to_string(Pick(2) ? 2 : 258);
        }
    }

    std::string CellLink()
    {
        static const char* const links[] = {"LinkTopC",   "LinkNextC",   "LinkPrevC", "LinkTopPG",
                                            "LinkNextPG", "LinkTailPGC", "LinkTopPGC"};
        return links[Pick(7)];
    }

    std::string Jump(NAV_DOMAIN domain)
    {
        switch (domain) {
        case FP_DOM:
        case VMGM_DOM: {
            const int k = Pick(4);
            return k == 0   ? "JumpTT " + std::to_string(1 + Pick(2))
                   : k == 1 ? "JumpSS VTSM vts 1 title 1 menu root"
                   : k == 2 ? "JumpSS VMGM PGC " + std::to_string(1 + Pick(3))
                            : "Exit";
        }
        case VTSM_DOM: {
            const int k = Pick(4);
            return k == 0   ? "JumpVTS_TT " + std::to_string(1 + Pick(2))
                   : k == 1 ? "JumpVTS_PTT title 1 part " + std::to_string(1 + Pick(3))
                   : k == 2 ? "JumpSS VMGM menu title"
                            : "JumpSS VTSM vts 1 title 1 menu root";
        }
        case TT_DOM: {
            const int k = Pick(4);
            return k == 0   ? "CallSS VMGM menu title (resume cell " + std::to_string(1 + Pick(3)) + ")"
                   : k == 1 ? "CallSS VTSM menu root (resume cell 1)"
                   : k == 2 ? "JumpVTS_PTT title 1 part " + std::to_string(1 + Pick(3))
                            : "LinkPTTN " + std::to_string(1 + Pick(3));
        }
        }
        return "Exit";
    }

    // Replaces the command lists of chain.
    void Program(CPGCInfo& chain, NAV_DOMAIN domain, int chains)
    {
        CPGCCmdTable& table = chain.GetCmdTable();
        table.Clear();
        for (unsigned char kind = 0; kind < 3; ++kind) {
            const CMD_PLACE place = static_cast<CMD_PLACE>(kind);
            const int lines = kind == PGC_CMD_CELL ? 1 + Pick(2) : Pick(6);
            for (int line = 1; line <= lines; ++line)
                *table.AddNode(kind) = CDVDCommand(Word(Command(domain, place, line, lines, chains)));
        }
        for (int c = 0; c < chain.GetCellTable().GetCount(); ++c)
            chain.GetCellTable().GetNode(c)->C_CAT[3] = static_cast<unsigned char>(Pick(3));
    }

    std::vector<int> Presses()
    {
        std::vector<int> presses;
        for (int i = 0; i < 6; ++i)
            presses.push_back(1 + Pick(3));
        return presses;
    }

private:
    std::mt19937 m_Random;
    bool m_Faults;
};

// A chain of three copies of the one cell of chain, each a program; a chain without cells stays so.
void ThreeCells(CPGCInfo& chain)
{
    if (chain.GetCellTable().GetCount() == 0)
        return;
    const tag_C_INFO cell = *chain.GetCellTable().GetNode(0);
    while (chain.GetCellTable().GetCount() < 3) {
        *chain.GetCellTable().AddNode() = cell;
        *chain.GetProgramMap().AddNode() = static_cast<unsigned char>(chain.GetCellTable().GetCount());
    }
}

// The buttons fixture grown: video manager menu chains 1-3, title set menu chains 1-2, title chains
// 1-3 (chain 3 in no title), three cells each, title 1 with three chapters.
void Grow(CDiscInfo& disc)
{
    CLanguageUnit& vmgm = disc.GetVMG().GetMenuPGCIUnitTable().GetNode(0)->languageUnit;
    for (int i = 0; i < 2; ++i) {
        *vmgm.AddPGC() = *vmgm.GetPGC(0);
        tag_MENU_PGC_CAT* srp = vmgm.AddSRP();
        *srp = *vmgm.GetSRP(0);
        srp->PGC_CAT[0] = 0;
        vmgm.SetPGCIndexOfSRP(vmgm.GetSRPCount() - 1, vmgm.GetPGCCount() - 1);
    }
    CVTSInfo& vts = *disc.GetVTS(1);
    CPGCInfoTable& titles = vts.GetPGCTable();
    *titles.AddPGC() = *titles.GetPGC(0);
    tag_VTS_PGC_CAT* srp = titles.AddSRP();
    *srp = *titles.GetSRP(0);
    srp->PGC_CAT[0] = 0;
    titles.SetPGCIndexOfSRP(titles.GetSRPCount() - 1, titles.GetPGCCount() - 1);
    for (int i = 0; i < titles.GetPGCCount(); ++i)
        ThreeCells(*titles.GetPGC(i));
    CLanguageUnit& vtsm = vts.GetMenuPGCIUnitTable().GetNode(0)->languageUnit;
    for (int i = 0; i < vmgm.GetPGCCount(); ++i)
        ThreeCells(*vmgm.GetPGC(i));
    for (int i = 0; i < vtsm.GetPGCCount(); ++i)
        ThreeCells(*vtsm.GetPGC(i));
    CTitleUnit& title1 = *vts.GetTitleSRPTable().GetNode(0);
    for (int part = 2; part <= 3; ++part) {
        tag_PTT_SRP* ptt = title1.AddNode();
        *ptt = *title1.GetNode(0);
        ptt->PGN = static_cast<unsigned char>(part);
    }
}

// The chapter libdvdnav gives SPRM 7 when program pg of title chain pgc of title set vts starts
// (getset.c set_PGN, from vmget.c vm_get_current_title_part): the first chapter of any title of
// the set that begins at that program, or whose program lies strictly between its start and the
// next chapter's; 0 when the search finds none, as set_PGN stores the part it started with. So a
// chain no chapter names, or a program after the start of a title's last chapter (other than the
// chapter's own first program), reads chapter 0, where a player keeps the chapter it is in.
int LibdvdnavChapter(const CDiscInfo& disc, int vts, int pgc, int pg)
{
    const CVTSInfo* set = disc.GetVTS(vts);
    if (set == nullptr)
        return 0;
    const CVTSTitleSRPTable& titles = set->GetTitleSRPTable();
    for (int t = 0; t < titles.GetCount(); ++t) {
        const CTitleUnit& unit = *titles.GetNode(t);
        for (int part = 0; part < unit.GetCount(); ++part) {
            const tag_PTT_SRP* ptt = unit.GetNode(part);
            if (ptt->PGCN != pgc)
                continue;
            if (ptt->PGN == pg)
                return part + 1;
            if (part > 0 && ptt->PGN > pg && unit.GetNode(part - 1)->PGN < pg)
                return part;
        }
    }
    return 0;
}

// The known libdvdnav fault that the commands the machine ran (trace, up to the cell where the
// two parted) can trigger, or "" for none. Beside the decoder's faults, two faults of libdvdnav's
// title registers are followed by keeping SPRM 4, 5 and 7 as libdvdnav keeps them along the
// machine's trace; a fault counts only where a command reads a register whose two values differ,
// or LinkPTTN runs while the two name different titles:
// - vm.c process_command, for LinkPGCN, LinkNextPGC, LinkPrevPGC and LinkGoUpPGC, and
//   play.c play_PGC_post, for the chain's next link, enter the chain with getset.c set_PGCN, which
//   sets SPRM 6 only: SPRM 4 and 5 keep the old title's numbers when the chain belongs to another
//   title (its category names the title; libdvdnav's own note at JumpSS to a title set menu says
//   the three registers must change together), and LinkPTTN (vm.c process_command, through
//   set_VTS_PTT with the kept SPRM 5) then looks for the chapter in the old title.
// - getset.c set_PGN stores the chapter of LibdvdnavChapter() in SPRM 7 at every cell, 0 when
//   its search fails.
std::string KnownFault(const CDiscInfo& disc, const std::vector<tag_NAV_EVENT>& trace, std::size_t partedAtCell)
{
    std::uint16_t gprm[16] = {};
    // SPRM 4, 5 and 7 in the machine and in libdvdnav, and what CallSS saved of libdvdnav's.
    std::uint16_t machine[3] = {1, 1, 1};
    std::uint16_t nav[3] = {1, 1, 1};
    std::uint16_t navResume[3] = {1, 1, 1};
    const auto slot = [](int sprm) { return sprm == 4 ? 0 : sprm == 5 ? 1 : sprm == 7 ? 2 : -1; };
    // SPRM 4 and 5 follow the machine's only after a jump, a call or LinkPTTN, which set them in
    // libdvdnav too (till the chain starts); RSM restores what CallSS saved.
    bool copyTitle = false;
    std::int64_t timerLeft = 0; // milliseconds
    std::size_t cells = 0;
    for (const tag_NAV_EVENT& e : trace) {
        if (e.Kind == NAV_EVENT_CELL_START && ++cells > partedAtCell + 1)
            break;
        if (e.Kind == NAV_EVENT_CHAIN_START || e.Kind == NAV_EVENT_CELL_START)
            copyTitle = false;
        // libdvdnav keeps no navigation timer: decoder.c eval_system_set stores SetNVTMR's SPRM 9
        // and 10, and nothing else reads them, so the timer never runs out. The machine's runs out
        // in a title's cell or still (it pauses elsewhere).
        if (e.Kind == NAV_EVENT_REGISTER && e.Register == 16 + 9)
            timerLeft = std::int64_t{e.New} * 1000;
        if (e.Position.Domain == TT_DOM && timerLeft > 0 &&
            ((e.Kind == NAV_EVENT_CELL_START && timerLeft <= std::int64_t{e.Time}) ||
             (e.Kind == NAV_EVENT_STILL && e.Still != 255 && timerLeft <= std::int64_t{e.Still} * 1000)))
            return "no navigation timer";
        if (e.Position.Domain == TT_DOM && e.Kind == NAV_EVENT_CELL_START)
            timerLeft -= e.Time;
        if (e.Position.Domain == TT_DOM && e.Kind == NAV_EVENT_STILL && e.Still != 255)
            timerLeft -= std::int64_t{e.Still} * 1000;
        if (e.Kind == NAV_EVENT_CELL_START && e.Position.Domain == TT_DOM)
            nav[2] = static_cast<std::uint16_t>(LibdvdnavChapter(disc, e.Position.VTS, e.Position.PGC, e.Position.Program));
        if (e.Kind == NAV_EVENT_REGISTER && e.Register < 16)
            gprm[e.Register] = e.New;
        if (e.Kind == NAV_EVENT_REGISTER && slot(e.Register - 16) >= 0) {
            const int r = slot(e.Register - 16);
            machine[r] = e.New;
            // SPRM 7 is set alike where a chapter is entered; set_PGN's value at the cell is above.
            if (copyTitle || r == 2)
                nav[r] = e.New;
        }
        if (e.Kind != NAV_EVENT_COMMAND)
            continue;
        tag_CMD_DESCRIPTION d{};
        DecodeCommand(e.Command, d);
        for (const tag_CMD_OPERAND* o : {&d.Set.Source, &d.Condition.Left, &d.Condition.Right}) {
            const int r = o->Kind == CCommandOBJ::PARAM_SPRM ? slot(o->Value) : -1;
            if (r >= 0 && machine[r] != nav[r])
                return r == 2 ? "SPRM 7 is 0 in a program no chapter search finds"
                              : "a link to another title's chain keeps SPRM 4 and 5";
        }
        if (d.Link.Option == CLinkObj::LINK_PTTN && machine[1] != nav[1])
            return "a link to another title's chain keeps SPRM 4 and 5";
        copyTitle = d.Group == CMD_JUMP || d.Link.Option == CLinkObj::LINK_PTTN;
        if (d.Link.Option == CLinkObj::LINK_SUBINS && d.Link.SubIns == CLinkObj::LinkRSM)
            std::copy(navResume, navResume + 3, nav);
        if (d.Group == CMD_JUMP && d.Jump.Option == CJumpObj::JUMP_CALLSS)
            std::copy(nav, nav + 3, navResume);
        if (d.Group == CMD_COMPARE_SET_LINK || d.Group == CMD_COMPARE_SET_THEN_LINK)
            return "types 5 and 6 read as type 4";
        if (d.Group == CMD_SET_SYSTEM && d.SetSystem.Option == CSetSystemObj::SETSYS_AMXMD)
            return "no SetAMXMD";
        if (d.Group == CMD_SET_SYSTEM && d.SetSystem.Option == CSetSystemObj::SETSYS_NVTMR && d.SetSystem.PGCN > 255)
            return "SetNVTMR chain from byte 5";
        if (d.Group == CMD_SET_SYSTEM && d.SetSystem.Option == CSetSystemObj::SETSYS_GPRMMD &&
            d.Condition.Op != CCompareObj::CMP_NONE)
            return "SetGPRMMD mode on a failed condition";
        if ((d.Group == CMD_SET || d.Group == CMD_SET_COMPARE_LINK) && d.Set.Op == CSetObj::SET_MUL) {
            const std::uint32_t b =
                d.Set.Source.Kind == CCommandOBJ::PARAM_GPRM ? gprm[d.Set.Source.Value & 15] : d.Set.Source.Value;
            if (std::uint32_t(gprm[d.Set.Destination & 15]) * b > 0xFFFF)
                return "*= overflows before it saturates";
        }
    }
    return "";
}

// A message without its numbers, to count messages of one kind together.
std::string Kind(const std::string& message)
{
    std::string kind;
    for (char c : message) {
        if (c < '0' || c > '9')
            kind += c;
    }
    return kind;
}

struct Verdict {
    std::string category; // "agree", "agree: <how>", or "fault: <which>", or "unexplained"
    std::string details;
};

// Compares the two playbacks: equal cells; or, where the machine ends on an error, a libdvdnav
// playback that begins with the machine's cells (libdvdnav stops, aborts, hangs or runs on).
Verdict Judge(const CDiscInfo& disc, const Playback& machine, const Playback& nav, const std::vector<tag_NAV_EVENT>& trace)
{
    std::size_t same = 0;
    while (same < machine.cells.size() && same < nav.cells.size() && machine.cells[same] == nav.cells[same])
        ++same;
    const bool machineEndsBadly =
        machine.ending == Ending::Error || machine.ending == Ending::Illegal || machine.ending == Ending::Loop;
    if (same == machine.cells.size() && same == nav.cells.size() && machine.ending == nav.ending)
        return {"agree", ""};
    // libdvdnav reports a disc that stops before its first cell as a faulty one.
    if (machine.cells.empty() && nav.cells.empty() && machine.ending == Ending::Stopped && nav.ending == Ending::Error &&
        nav.message == "Encrypted or faulty DVD")
        return {"agree: a stop before any cell (libdvdnav: a faulty disc)", ""};
    if (same == machine.cells.size() && machineEndsBadly) {
        if (machine.ending == Ending::Loop && nav.ending == Ending::TimedOut && same == nav.cells.size())
            return {"agree: a command loop (libdvdnav hangs)", ""};
        if (machine.ending == Ending::Illegal)
            return {std::string("agree: an illegal command (libdvdnav ") + EndingName(nav.ending) + ")", ""};
        if (machine.ending == Ending::Error)
            return {std::string("agree: a missing target (libdvdnav ") + EndingName(nav.ending) + "): " + Kind(machine.message),
                    ""};
    }
    const std::string fault = KnownFault(disc, trace, same);
    const std::string details = "machine (" + std::string(EndingName(machine.ending)) + " " + machine.message + "):\n" +
                                Describe(machine.cells) + "libdvdnav (" + EndingName(nav.ending) + " " + nav.message + "):\n" +
                                Describe(nav.cells);
    if (!fault.empty())
        return {"fault: " + fault, details};
    return {"unexplained", details};
}

int ProgramCount()
{
    const char* text = std::getenv("ZERLIN_NAV_PROGRAMS");
    return text != nullptr ? std::atoi(text) : 150;
}

class NavGenerated : public TempDirTest {};

TEST_F(NavGenerated, RandomProgramsPlayAsLibdvdnavPlaysThemButForItsKnownFaults)
{
    const std::string fixture = FixturePath("discs/buttons/VIDEO_TS");
    const std::string root = Path("disc");
    std::filesystem::create_directories(root + "/VIDEO_TS");
    for (const auto& entry : std::filesystem::directory_iterator(fixture)) {
        if (entry.path().extension() == ".VOB")
            std::filesystem::copy(entry.path(), root + "/VIDEO_TS/" + entry.path().filename().string());
    }
    CDiscInfo base;
    ASSERT_TRUE(base.LoadFromFolder(fixture.c_str()));
    Grow(base);

    std::map<std::string, int> verdicts;
    std::vector<std::string> unexplained;
    // ZERLIN_NAV_ONLY=n plays program n alone and leaves its disc in ZERLIN_NAV_KEEP, to look into.
    const char* only = std::getenv("ZERLIN_NAV_ONLY");
    const char* keep = std::getenv("ZERLIN_NAV_KEEP");
    const int programs = only != nullptr ? std::atoi(only) : ProgramCount();
    // ZERLIN_NAV_FIRST=n starts at program n, so that shards of a long run can go side by side.
    const char* first = std::getenv("ZERLIN_NAV_FIRST");
    const int start = only != nullptr ? std::atoi(only) - 1 : first != nullptr ? std::atoi(first) - 1 : 0;
    for (int n = start; n < programs; ++n) {
        const bool faults = n % 2 == 1;
        CProgramWriter writer(static_cast<std::uint32_t>(n + 1), faults);
        CDiscInfo disc(base);
        writer.Program(disc.GetVMG().GetMAT().GetFirstPlayPGC(), FP_DOM, 0);
        CLanguageUnit& vmgm = disc.GetVMG().GetMenuPGCIUnitTable().GetNode(0)->languageUnit;
        for (int i = 0; i < vmgm.GetPGCCount(); ++i)
            writer.Program(*vmgm.GetPGC(i), VMGM_DOM, vmgm.GetPGCCount());
        CLanguageUnit& vtsm = disc.GetVTS(1)->GetMenuPGCIUnitTable().GetNode(0)->languageUnit;
        for (int i = 0; i < vtsm.GetPGCCount(); ++i)
            writer.Program(*vtsm.GetPGC(i), VTSM_DOM, vtsm.GetPGCCount());
        CPGCInfoTable& titles = disc.GetVTS(1)->GetPGCTable();
        for (int i = 0; i < titles.GetPGCCount(); ++i)
            writer.Program(*titles.GetPGC(i), TT_DOM, titles.GetPGCCount());
        // First play may not link; it ends on a jump of its own.
        *disc.GetVMG().GetMAT().GetFirstPlayPGC().GetCmdTable().AddNode(PGC_CMD_PRE) =
            CDVDCommand(Word(writer.Pick(2) ? "JumpSS VMGM menu title" : "JumpTT 1"));
        disc.AutoComplete();
        ASSERT_TRUE(disc.SaveToFolder(root.c_str()));
        CDiscInfo saved;
        ASSERT_TRUE(saved.LoadFromFolder(root.c_str()));
        CDiscButtons buttons;
        ASSERT_TRUE(buttons.Load(saved, root.c_str()));
        CNavDiscButtons source(buttons);
        const std::vector<int> presses = writer.Presses();
        std::vector<tag_NAV_EVENT> trace;
        const Playback machine = PlayWithMachine(saved, &source, presses, 24, &trace);
        const Playback nav = PlayWithDvdNavChild(root, presses, 24, 400);
        const Verdict v = Judge(saved, machine, nav, trace);
        if (only != nullptr) {
            for (int p : presses)
                std::printf("press %d\n", p);
            if (keep != nullptr)
                std::filesystem::copy(root, keep, std::filesystem::copy_options::recursive);
            std::printf("%s\n%s", v.category.c_str(), v.details.c_str());
            return;
        }
        ++verdicts[v.category];
        if (std::getenv("ZERLIN_NAV_LIST") != nullptr && v.category != "agree")
            std::printf("program %d: %s\n", n + 1, v.category.c_str());
        // Programs without the fault forms must not need a decoder fault to explain them.
        static const char* const decoderFaults[] = {
            "fault: types 5 and 6 read as type 4", "fault: no SetAMXMD", "fault: SetNVTMR chain from byte 5",
            "fault: SetGPRMMD mode on a failed condition", "fault: *= overflows before it saturates"};
        const bool decoderFault =
            std::find(std::begin(decoderFaults), std::end(decoderFaults), v.category) != std::end(decoderFaults);
        if (v.category == "unexplained" || (!faults && decoderFault))
            unexplained.push_back("program " + std::to_string(n + 1) + " (" + v.category + "):\n" + v.details);
    }
    std::string summary;
    for (const auto& v : verdicts)
        summary += "  " + std::to_string(v.second) + " " + v.first + "\n";
    std::printf("programs %d to %d:\n%s", start + 1, programs, summary.c_str());
    std::string all;
    for (const std::string& u : unexplained)
        all += u.substr(0, u.find('\n')) + "\n";
    EXPECT_TRUE(unexplained.empty()) << unexplained.size() << " unexplained of " << programs - start << ":\n"
                                     << all << (unexplained.empty() ? std::string() : unexplained.front());
    EXPECT_GT(verdicts["agree"], (programs - start) / 4) << summary;
}

#endif

} // namespace
