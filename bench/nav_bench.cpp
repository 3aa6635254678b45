// Benchmarks of the navigation machine over discs built in memory.
#include "nav_bench.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "zerlin/command_decode.h"
#include "zerlin/disc.h"
#include "zerlin/nav_machine.h"
#include "zerlin/nav_reach.h"

namespace zerlin_bench {

namespace {

using namespace ZERLIN;

void Add(CPGCInfo& chain, unsigned char kind, const char* text)
{
    tag_NV_CMD word{};
    Assemble(text, word, nullptr);
    *chain.GetCmdTable().AddNode(kind) = CDVDCommand(word);
}

void OneCell(CPGCInfo& chain, unsigned char still)
{
    tag_C_INFO* cell = chain.GetCellTable().AddNode();
    *cell = tag_C_INFO{};
    cell->C_CAT[2] = still;
    SetPresentTime(cell->C_PBTM, FPS_25, 60000);
    *chain.GetProgramMap().AddNode() = 1;
}

// First play counts GPRM0 up to 60000 with arithmetic and a compare on each round: 240,001
// commands, then Exit.
std::unique_ptr<CDiscInfo> CountingDisc()
{
    std::unique_ptr<CDiscInfo> disc(new CDiscInfo);
    CPGCInfo& fp = disc->GetVMG().GetMAT().GetFirstPlayPGC();
    Add(fp, PGC_CMD_PRE, "GPRM0 += 1");
    Add(fp, PGC_CMD_PRE, "GPRM1 ^= GPRM0");
    Add(fp, PGC_CMD_PRE, "GPRM2 = GPRM0");
    Add(fp, PGC_CMD_PRE, "if (GPRM0 < 60000) Goto 1");
    Add(fp, PGC_CMD_PRE, "Exit");
    return disc;
}

// Three title menu pages of 33 titles and 3 page buttons each, 99 titles in 3 title sets.
std::unique_ptr<CDiscInfo> NinetyNineTitles(CNavButtonTable& buttons)
{
    std::unique_ptr<CDiscInfo> disc(new CDiscInfo);
    Add(disc->GetVMG().GetMAT().GetFirstPlayPGC(), PGC_CMD_PRE, "JumpSS VMGM menu title");
    CMenuPGCIUnitTable& menus = disc->GetVMG().GetMenuPGCIUnitTable();
    tag_MENU_LU_INFO* lu = menus.AddNode();
    lu->LANG_CD = ('e' << 8) | 'n';
    for (int page = 0; page < 3; ++page) {
        CLanguageUnit& unit = lu->languageUnit;
        OneCell(*unit.AddPGC(), 255);
        tag_MENU_PGC_CAT* srp = unit.AddSRP();
        *srp = tag_MENU_PGC_CAT{};
        srp->PGC_CAT[0] = page == 0 ? (PGC_CAT_ENTRY | 2) : 0;
        unit.SetPGCIndexOfSRP(page, page);
        tag_NAV_MENU menu{};
        for (int b = 1; b <= 36; ++b) {
            const std::string text = b <= 33 ? "JumpTT " + std::to_string(page * 33 + b) : "LinkPGCN " + std::to_string(b - 33);
            tag_NV_CMD word{};
            Assemble(text.c_str(), word, nullptr);
            menu.Buttons.push_back({b, word, false});
        }
        buttons.Add(VMGM_DOM, 0, page + 1, 1, menu);
    }
    for (int set = 1; set <= 3; ++set) {
        CVTSInfo* vts = disc->AddVTS();
        for (int t = 1; t <= 33; ++t) {
            CPGCInfo& chain = *vts->GetPGCTable().AddPGC();
            OneCell(chain, 0);
            Add(chain, PGC_CMD_POST, "CallSS VMGM menu title (resume cell 1)");
            tag_VTS_PGC_CAT* srp = vts->GetPGCTable().AddSRP();
            *srp = tag_VTS_PGC_CAT{};
            srp->PGC_CAT[0] = static_cast<unsigned char>(PGC_CAT_ENTRY | t);
            vts->GetPGCTable().SetPGCIndexOfSRP(t - 1, t - 1);
            tag_PTT_SRP* ptt = vts->GetTitleSRPTable().AddNode()->AddNode();
            ptt->PGCN = static_cast<std::uint16_t>(t);
            ptt->RESERVED = 0;
            ptt->PGN = 1;
            tag_TT_SRP* title = disc->GetVMG().GetTitleSRPTable().AddNode();
            *title = tag_TT_SRP{};
            title->PTT_Ns = 1;
            title->VTSN = static_cast<unsigned char>(set);
            title->VTS_TTN = static_cast<unsigned char>(t);
        }
    }
    return disc;
}

} // namespace

void RegisterNavigation()
{
    benchmark::RegisterBenchmark("navigation/commands", [](benchmark::State& state) {
        const std::unique_ptr<CDiscInfo> disc = CountingDisc();
        CNavMachine machine(*disc);
        machine.SetLoopLimit(1000000);
        std::uint64_t commands = 0;
        for (auto _ : state) {
            machine.Start();
            machine.Run();
            commands += machine.GetCommandCount();
        }
        state.SetItemsProcessed(static_cast<std::int64_t>(commands));
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("navigation/reach_99_titles_36_buttons", [](benchmark::State& state) {
        CNavButtonTable buttons;
        const std::unique_ptr<CDiscInfo> disc = NinetyNineTitles(buttons);
        tag_NAV_REACH_OPTIONS options;
        options.Buttons = &buttons;
        for (auto _ : state) {
            tag_NAV_REACH reach;
            ReachDisc(*disc, options, reach);
            benchmark::DoNotOptimize(reach.States);
        }
    })->Unit(benchmark::kMillisecond);
}

} // namespace zerlin_bench
