// The reach search: every path through a disc's navigation over the user's choices, states
// de-duplicated by the machine's state key, and what the paths never reach.
#include "zerlin/nav_reach.h"

#include <algorithm>
#include <deque>
#include <set>
#include <unordered_set>
#include <utility>

#include "nav/menu_language.h"
#include "zerlin/buttons.h"
#include "zerlin/command_decode.h"
#include "zerlin/disc.h"
#include "zerlin/user_operations.h"

namespace ZERLIN {

namespace {

// The general registers a command sets, and those its comparison reads.
void Registers(const tag_NV_CMD& word, std::set<int>& written, std::set<int>& tested)
{
    tag_CMD_DESCRIPTION d{};
    if (!DecodeCommand(word, d))
        return;
    if (d.Condition.Op != CCompareObj::CMP_NONE) {
        // The mask keeps a register number within 0 to 15, so a raw value of 18 would count as
        // register 2. Operands of other kinds, such as constants, are not general registers and
        // are passed over.
        if (d.Condition.Left.Kind == CCommandOBJ::PARAM_GPRM)
            tested.insert(d.Condition.Left.Value & 15);
        if (d.Condition.Right.Kind == CCommandOBJ::PARAM_GPRM)
            tested.insert(d.Condition.Right.Value & 15);
    }
    if (d.Set.Op != CSetObj::SET_NONE) {
        written.insert(d.Set.Destination & 15);
        // A swap also stores into its source, so both registers count as written. With destination
        // 3 and source register 7, both 3 and 7 go into the set.
        if (d.Set.Op == CSetObj::SET_SWP && d.Set.Source.Kind == CCommandOBJ::PARAM_GPRM)
            written.insert(d.Set.Source.Value & 15);
    }
    // This option belongs to the system group but still stores into a general register, which the
    // Set part above does not cover.
    if (d.Group == CMD_SET_SYSTEM && d.SetSystem.Option == CSetSystemObj::SETSYS_GPRMMD)
        written.insert(d.SetSystem.Register & 15);
}

// Adds up the registers of the pre, post and cell commands of one chain. The order of counts must
// match the kind index that GetNode takes: 0 pre, 1 post, 2 cell.
void ChainRegisters(const CPGCInfo& chain, std::set<int>& written, std::set<int>& tested)
{
    const CPGCCmdTable& table = chain.GetCmdTable();
    const int counts[3] = {table.GetPreCmdCount(), table.GetPostCmdCount(), table.GetCellCmdCount()};
    for (unsigned char kind = 0; kind < 3; ++kind) {
        for (int i = 0; i < counts[kind]; ++i)
            Registers(table.GetNode(kind, i)->GetCommand(), written, tested);
    }
}

// Chain points into the disc information and is not owned, so a list of these must not outlive the
// CDiscInfo it came from.
struct tag_CHAIN {
    tag_NAV_CHAIN_ID Id;
    const CPGCInfo* Chain;
};

// Every chain a player can start with these settings: the menus of the language unit it takes.
std::vector<tag_CHAIN> AllChains(const CDiscInfo& disc, std::uint16_t language)
{
    std::vector<tag_CHAIN> all;
    const CPGCInfo& fp = disc.GetVMG().GetMAT().GetFirstPlayPGC();
    if (!fp.IsEmpty())
        all.push_back({{FP_DOM, 0, 0}, &fp});
    auto menus = [&](const CMenuPGCIUnitTable& table, NAV_DOMAIN domain, int vts) {
        // A negative index means the table offers no language unit to take, so these menus add no
        // chains.
        const int lu = MenuLanguageUnit(table, language);
        if (lu < 0)
            return;
        const CLanguageUnit& unit = table.GetNode(lu)->languageUnit;
        for (int s = 0; s < unit.GetSRPCount(); ++s) {
            int index = -1;
            unit.GetSRP(s, &index);
            const CPGCInfo* chain = unit.GetPGC(index);
            // Chain numbers count from 1 while search pointers count from 0, so pointer 0 becomes
            // PGC 1. The number follows the pointer's place, not the index it yields, and a
            // pointer without a chain leaves a gap in the numbering.
            if (chain != nullptr)
                all.push_back({{domain, vts, s + 1}, chain});
        }
    };
    menus(disc.GetVMG().GetMenuPGCIUnitTable(), VMGM_DOM, 0);
    for (int v = 1; v <= disc.GetVTSCount(); ++v) {
        const CVTSInfo* vts = disc.GetVTS(v);
        menus(vts->GetMenuPGCIUnitTable(), VTSM_DOM, v);
        const CPGCInfoTable& titles = vts->GetPGCTable();
        for (int s = 0; s < titles.GetSRPCount(); ++s) {
            int index = -1;
            titles.GetSRP(s, &index);
            const CPGCInfo* chain = titles.GetPGC(index);
            if (chain != nullptr)
                all.push_back({{TT_DOM, v, s + 1}, chain});
        }
    }
    return all;
}

// Brings a machine position to the same form as the ids of AllChains, so that the two compare
// equal. Fields without meaning in a domain become 0: a VMGM position with VTS 3 and PGC 2 gives
// {VMGM_DOM, 0, 2}, and first play is {FP_DOM, 0, 0} whatever its PGC.
tag_NAV_CHAIN_ID ChainOf(const tag_NAV_POSITION& p)
{
    return tag_NAV_CHAIN_ID{p.Domain, p.Domain == VTSM_DOM || p.Domain == TT_DOM ? p.VTS : 0, p.Domain == FP_DOM ? 0 : p.PGC};
}

// The chain of a menu entry (menu type) in the menus of domain.
int MenuEntry(const CDiscInfo& disc, NAV_DOMAIN domain, int vts, int menu, std::uint16_t language)
{
    const CVTSInfo* set = domain == VTSM_DOM ? disc.GetVTS(vts) : nullptr;
    const CMenuPGCIUnitTable* table = domain == VMGM_DOM ? &disc.GetVMG().GetMenuPGCIUnitTable()
                                      : set != nullptr   ? &set->GetMenuPGCIUnitTable()
                                                         : nullptr;
    // A domain without menus, a missing title set and a table without a usable language unit all
    // end up as -1 here, and so as the result 0.
    const int lu = table != nullptr ? MenuLanguageUnit(*table, language) : -1;
    if (lu < 0)
        return 0;
    const CLanguageUnit& unit = table->GetNode(lu)->languageUnit;
    for (int s = 0; s < unit.GetSRPCount(); ++s) {
        // Both the entry flag and the type bits must agree, and the first match wins. The result
        // counts from 1, which leaves 0 free to mean that no such menu exists.
        const unsigned char category = unit.GetSRP(s)->PGC_CAT[0];
        if ((category & PGC_CAT_ENTRY) && (category & PGC_CAT_MENU_TYPE) == menu)
            return s + 1;
    }
    return 0;
}

// The title chain where part of title vtsTitle of title set vts begins, or 0.
int PartChain(const CDiscInfo& disc, int vts, int vtsTitle, int part)
{
    // Title and part numbers count from 1 and the tables from 0. A number below 1 or a failed
    // look-up leaves a null pointer, which passes down the chain of tests and ends as 0.
    const CVTSInfo* set = disc.GetVTS(vts);
    const CTitleUnit* unit = set != nullptr && vtsTitle >= 1 ? set->GetTitleSRPTable().GetNode(vtsTitle - 1) : nullptr;
    const tag_PTT_SRP* ptt = unit != nullptr && part >= 1 ? unit->GetNode(part - 1) : nullptr;
    return ptt != nullptr ? ptt->PGCN : 0;
}

// The chain a command of chain from leads to, when it names one; Domain FP_DOM with PGC -1 for none.
tag_NAV_CHAIN_ID Destination(const CDiscInfo& disc, const tag_NAV_CHAIN_ID& from, const CPGCInfo& chain,
                             const tag_CMD_DESCRIPTION& d, std::uint16_t language)
{
    // PGC -1 belongs to no chain that AllChains lists, so ListNavEdges drops it by its test for
    // existing chains. A PGC of 0 in a menu or title domain drops out the same way, which is why
    // failed look-ups below need no check.
    const tag_NAV_CHAIN_ID none{FP_DOM, 0, -1};
    if (d.Group == CMD_JUMP) {
        const tag_CMD_JUMP& j = d.Jump;
        switch (j.Option) {
        case CJumpObj::JUMP_TT: {
            // The number here counts titles over the whole disc. The table turns it into a title
            // set and a title number within that set, and the jump leads to the first part.
            const tag_TT_SRP* title = j.Number >= 1 ? disc.GetVMG().GetTitleSRPTable().GetNode(j.Number - 1) : nullptr;
            return title != nullptr ? tag_NAV_CHAIN_ID{TT_DOM, title->VTSN, PartChain(disc, title->VTSN, title->VTS_TTN, 1)}
                                    : none;
        }
        case CJumpObj::JUMP_VTS_TT: return {TT_DOM, from.VTS, PartChain(disc, from.VTS, j.Number, 1)};
        case CJumpObj::JUMP_VTS_PTT: return {TT_DOM, from.VTS, PartChain(disc, from.VTS, j.Number, j.SubNumber)};
        case CJumpObj::JUMP_SS:
        case CJumpObj::JUMP_CALLSS:
            switch (j.Domain) {
            case CJumpObj::DOMAIN_FP: return {FP_DOM, 0, 0};
            case CJumpObj::DOMAIN_VMGM: return {VMGM_DOM, 0, MenuEntry(disc, VMGM_DOM, 0, j.Menu, language)};
            case CJumpObj::DOMAIN_VMGM_PGC: return {VMGM_DOM, 0, j.SubNumber};
            case CJumpObj::DOMAIN_VTSM: {
                // Only JUMP_SS with a nonzero number picks another title set. From set 2, JUMP_SS
                // with Number 3 leads to the menus of set 3, while Number 0 or a JUMP_CALLSS stays
                // with set 2.
                const int vts = j.Option == CJumpObj::JUMP_SS && j.Number != 0 ? j.Number : from.VTS;
                return {VTSM_DOM, vts, MenuEntry(disc, VTSM_DOM, vts, j.Menu, language)};
            }
            }
            return none;
        default: return none;
        }
    }
    // Commands of every group but CMD_JUMP come here, since a link is looked for whatever else the
    // command does. A link stays in the domain and title set of its chain; only the PGC changes.
    const tag_CMD_LINK& l = d.Link;
    const tag_PGC_GI& h = chain.GetHeader();
    if (l.Option == CLinkObj::LINK_PGCN)
        return {from.Domain, from.VTS, l.Target};
    if (l.Option == CLinkObj::LINK_SUBINS) {
        switch (l.SubIns) {
        case CLinkObj::LinkNextPGC: return {from.Domain, from.VTS, h.NEXT_PGCN};
        case CLinkObj::LinkPrevPGC: return {from.Domain, from.VTS, h.PREV_PGCN};
        case CLinkObj::LinkGoUpPGC: return {from.Domain, from.VTS, h.GOUP_PGCN};
        default: return none;
        }
    }
    return none;
}

} // namespace

// The order is first play, the VMGM menus, then for each title set its menus followed by its title
// chains.
std::vector<tag_NAV_CHAIN_ID> ListNavChains(const CDiscInfo& disc, std::uint16_t menuLanguage)
{
    std::vector<tag_NAV_CHAIN_ID> ids;
    for (const tag_CHAIN& c : AllChains(disc, menuLanguage))
        ids.push_back(c.Id);
    return ids;
}

// Reads the edges from the stored commands without running the machine. Conditions are not
// evaluated, so a conditional jump yields its edge even if its test could never hold.
std::vector<tag_NAV_EDGE> ListNavEdges(const CDiscInfo& disc, const CDiscButtons* buttons, std::uint16_t menuLanguage)
{
    const std::vector<tag_CHAIN> all = AllChains(disc, menuLanguage);
    std::vector<tag_NAV_EDGE> edges;
    auto add = [&](const tag_NAV_CHAIN_ID& from, const tag_NAV_CHAIN_ID& to, const std::string& label) {
        const bool exists = std::any_of(all.begin(), all.end(), [&](const tag_CHAIN& c) { return c.Id == to; });
        // The label is part of the comparison: two different commands that join the same two
        // chains keep two edges, while the same command repeated in a chain gives one.
        const bool known = std::any_of(edges.begin(), edges.end(),
                                       [&](const tag_NAV_EDGE& e) { return e.From == from && e.To == to && e.Label == label; });
        if (exists && !known)
            edges.push_back(tag_NAV_EDGE{from, to, label});
    };
    auto command = [&](const tag_CHAIN& c, const tag_NV_CMD& word, const std::string& prefix) {
        tag_CMD_DESCRIPTION d{};
        if (DecodeCommand(word, d))
            add(c.Id, Destination(disc, c.Id, *c.Chain, d, menuLanguage), prefix + FormatCommand(d));
    };
    for (const tag_CHAIN& c : all) {
        const CPGCCmdTable& table = c.Chain->GetCmdTable();
        const int counts[3] = {table.GetPreCmdCount(), table.GetPostCmdCount(), table.GetCellCmdCount()};
        for (unsigned char kind = 0; kind < 3; ++kind) {
            for (int i = 0; i < counts[kind]; ++i)
                command(c, table.GetNode(kind, i)->GetCommand(), "");
        }
        const tag_PGC_GI& h = c.Chain->GetHeader();
        // The header's next chain is an edge of its own, as no command has to name it. First play
        // is left out because its only id has PGC 0.
        if (c.Id.Domain != FP_DOM && h.NEXT_PGCN != 0)
            add(c.Id, {c.Id.Domain, c.Id.VTS, h.NEXT_PGCN}, "next");
    }
    // Without button data the result still holds the edges from commands and from next chains.
    if (buttons == nullptr)
        return edges;
    for (const tag_CELL_BUTTONS& cell : buttons->GetCells()) {
        const NAV_DOMAIN domain = cell.domain == BUTTON_DOMAIN_VMGM   ? VMGM_DOM
                                  : cell.domain == BUTTON_DOMAIN_VTSM ? VTSM_DOM
                                                                      : TT_DOM;
        if (domain != TT_DOM) {
            const CVTSInfo* set = domain == VTSM_DOM ? disc.GetVTS(cell.vts) : nullptr;
            const CMenuPGCIUnitTable* table = domain == VMGM_DOM ? &disc.GetVMG().GetMenuPGCIUnitTable()
                                              : set != nullptr   ? &set->GetMenuPGCIUnitTable()
                                                                 : nullptr;
            // MenuLanguageUnit counts from 0 and cell.language from 1, so unit 0 matches language
            // 1. Cells of other language units are skipped, since their PGC numbers would
            // otherwise be taken for chains of the chosen unit.
            if (table == nullptr || MenuLanguageUnit(*table, menuLanguage) + 1 != cell.language)
                continue;
        }
        const tag_NAV_CHAIN_ID id{domain, domain == VMGM_DOM ? 0 : cell.vts, cell.pgc};
        const auto chain = std::find_if(all.begin(), all.end(), [&](const tag_CHAIN& c) { return c.Id == id; });
        if (chain == all.end())
            continue;
        // A button is often repeated over several highlight sets of a cell; with the same number
        // and command text it has the same label, and add keeps it once.
        for (const tag_HIGHLIGHT_SET& set : cell.sets) {
            for (int b = 1; b <= set.pci.GetButtonCount(); ++b) {
                const tag_BTNIT* button = set.pci.GetButton(b);
                if (button != nullptr)
                    command(*chain, button->BTN_CMD, "button " + std::to_string(b) + ": ");
            }
        }
    }
    return edges;
}

// Lists what the menu keys can do from title chains, going by the chain's own user operation
// control. A key gives an edge only where the target menu exists and its operation bit is not set
// among the prohibited ones.
std::vector<tag_NAV_EDGE> ListNavMenuKeyEdges(const CDiscInfo& disc, std::uint16_t menuLanguage)
{
    struct tag_KEY {
        NAV_MENU_CALL Call;
        std::uint32_t Operation;
        const char* Label;
    };
    // Call serves twice: it tells the keys apart and is also passed to MenuEntry as the menu type,
    // so its values must equal the type bits of a chain's category.
    static const tag_KEY keys[] = {
        {NAV_CALL_TITLE, UOP_TITLE_MENU_CALL, "key: title menu"},
        {NAV_CALL_ROOT, UOP_ROOT_MENU_CALL, "key: root menu"},
        {NAV_CALL_SUBPICTURE, UOP_SUBPIC_MENU_CALL, "key: sub-picture menu"},
        {NAV_CALL_AUDIO, UOP_AUDIO_MENU_CALL, "key: audio menu"},
        {NAV_CALL_ANGLE, UOP_ANGLE_MENU_CALL, "key: angle menu"},
        {NAV_CALL_CHAPTER, UOP_CHAPTER_MENU_CALL, "key: chapter menu"},
    };
    std::vector<tag_NAV_EDGE> edges;
    for (const tag_CHAIN& c : AllChains(disc, menuLanguage)) {
        if (c.Id.Domain != TT_DOM)
            continue;
        const std::uint32_t prohibited = GetUserOperations(c.Chain->GetHeader().PGC_UOP_CTL);
        for (const tag_KEY& key : keys) {
            // The title menu lies in the VMGM, which belongs to no title set; the other menus are
            // looked up in the title set of the chain being played.
            const NAV_DOMAIN domain = key.Call == NAV_CALL_TITLE ? VMGM_DOM : VTSM_DOM;
            const int vts = domain == VTSM_DOM ? c.Id.VTS : 0;
            const int menu = MenuEntry(disc, domain, vts, key.Call, menuLanguage);
            if (menu != 0 && (prohibited & key.Operation) == 0)
                edges.push_back(tag_NAV_EDGE{c.Id, {domain, vts, menu}, key.Label});
        }
    }
    return edges;
}

std::string NavChainName(const tag_NAV_CHAIN_ID& c)
{
    switch (c.Domain) {
    case FP_DOM: return "first-play";
    case VMGM_DOM: return "vmgm pgc " + std::to_string(c.PGC);
    case VTSM_DOM: return "vtsm " + std::to_string(c.VTS) + " pgc " + std::to_string(c.PGC);
    case TT_DOM: return "title-set " + std::to_string(c.VTS) + " pgc " + std::to_string(c.PGC);
    }
    return "?";
}

// Searches breadth first: a machine is taken from the queue, run to its next choice, and copied
// once for each choice open to it. Returns false only if the disc fails before its first command,
// with the message in DeadEnds; a search cut short by a limit still returns true.
bool ReachDisc(const CDiscInfo& disc, const tag_NAV_REACH_OPTIONS& options, tag_NAV_REACH& out)
{
    out = tag_NAV_REACH{};
    const std::vector<tag_CHAIN> all = AllChains(disc, options.Settings.MenuLanguage);
    std::set<int> titles;
    std::set<std::string> deadEnds;
    std::set<int> written;
    std::vector<std::pair<tag_NAV_CHAIN_ID, std::set<int>>> menuTests;
    for (const tag_CHAIN& c : all) {
        std::set<int> reads;
        // Written registers are pooled over all chains, titles included, while tests are kept per
        // chain and only for menus.
        ChainRegisters(*c.Chain, written, reads);
        if (c.Id.Domain == VMGM_DOM || c.Id.Domain == VTSM_DOM)
            menuTests.push_back({c.Id, reads});
    }

    CNavMachine start(disc, options.Settings);
    start.SetButtonSource(options.Buttons);
    start.SetStepLimit(options.StepLimit);
    // This trial run shows whether the disc can start at all. A sole event with no command run
    // means an immediate failure; an error after some commands is left to the search, which
    // records it as a dead end.
    if (start.Run() == NAV_RUN_ERROR && start.GetEvents().size() == 1 && start.GetCommandCount() == 0) {
        out.DeadEnds.push_back(start.GetEvents().front().Message);
        return false;
    }
    start.Start();
    // The starting state counts as seen, so a path that leads back to it is not queued again.
    std::unordered_set<std::string> seen{start.GetStateKey()};
    std::deque<CNavMachine> queue{start};
    auto offer = [&](CNavMachine& next) {
        if (out.StateBoundHit)
            return;
        // The bound is tested before the look-up. With MaxStates at 1000 and 1000 keys held, the
        // next offer sets the flag even if its state is already known. States queued by then are
        // still run.
        if (seen.size() >= options.MaxStates) {
            out.StateBoundHit = true;
            return;
        }
        if (seen.insert(next.GetStateKey()).second)
            queue.push_back(next);
    };
    // The keys of a remote that call a menu; each is tried while a menu waits and at every cell a
    // title plays, where the call saves the cell to resume.
    const NAV_MENU_CALL calls[] = {NAV_CALL_TITLE, NAV_CALL_ROOT,       NAV_CALL_CHAPTER,
                                   NAV_CALL_AUDIO, NAV_CALL_SUBPICTURE, NAV_CALL_ANGLE};
    auto callMenus = [&](const CNavMachine& m) {
        for (const NAV_MENU_CALL call : calls) {
            // Each call works on its own copy, so one key's effect does not reach the next key or
            // the path being run.
            CNavMachine next(m);
            if (next.MenuCall(call))
                offer(next);
        }
    };
    // Moves what the machine reported into the results and returns whether a title cell began,
    // which runToChoice uses to decide when to try the menu keys.
    auto record = [&](CNavMachine& m) {
        bool titleCell = false;
        for (const tag_NAV_EVENT& e : m.TakeEvents()) {
            const tag_NAV_CHAIN_ID id = ChainOf(e.Position);
            if (e.Kind == NAV_EVENT_CHAIN_START) {
                if (std::find(out.ChainsReached.begin(), out.ChainsReached.end(), id) == out.ChainsReached.end())
                    out.ChainsReached.push_back(id);
                if (e.Position.Domain == TT_DOM && e.Position.Title > 0)
                    titles.insert(e.Position.Title);
            } else if (e.Kind == NAV_EVENT_CELL_START) {
                titleCell = titleCell || e.Position.Domain == TT_DOM;
            } else if (e.Kind == NAV_EVENT_ERROR) {
                deadEnds.insert(NavChainName(id) + ": " + e.Message);
            } else if (e.Kind == NAV_EVENT_WAIT_BUTTON) {
                std::set<int> reads;
                // Button commands become known only as menus are reached, so written is complete
                // only after the search. That is why the unset registers are worked out at the
                // end.
                for (const tag_NAV_BUTTON& b : e.Buttons)
                    Registers(b.Command, written, reads);
                if (id.Domain == VMGM_DOM || id.Domain == VTSM_DOM)
                    menuTests.push_back({id, reads});
            }
        }
        return titleCell;
    };
    // Runs m to its next choice one step at a time, so that the menu calls can leave every title
    // cell; the step limit of the options still bounds the run.
    auto runToChoice = [&](CNavMachine& m) {
        m.SetStepLimit(1);
        for (std::uint64_t steps = 0; steps < options.StepLimit; ++steps) {
            const NAV_RUN_RESULT result = m.Run();
            // The domain is tested again because the step that started a title cell may also have
            // ended outside the titles. record stands first so that events are collected even when
            // menu calls are off.
            if (record(m) && options.MenuCalls && m.GetPosition().Domain == TT_DOM)
                callMenus(m);
            if (result != NAV_RUN_STEP_LIMIT)
                return result;
        }
        return NAV_RUN_STEP_LIMIT;
    };
    while (!queue.empty()) {
        CNavMachine m = queue.front();
        queue.pop_front();
        NAV_RUN_RESULT result = runToChoice(m);
        // A still is no choice, so the path goes on past it until it reaches a button menu, ends
        // or runs out of steps.
        while (result == NAV_RUN_STILL) {
            m.SkipStill();
            result = runToChoice(m);
        }
        if (result == NAV_RUN_STEP_LIMIT)
            out.EndlessPaths = true;
        // Only a waiting menu branches. Any other result ends this path, whose events have been
        // recorded already.
        if (result != NAV_RUN_WAIT_BUTTON)
            continue;
        for (const tag_NAV_BUTTON& b : m.GetMenu().Buttons) {
            CNavMachine next(m);
            if (next.ActivateButton(b.Number))
                offer(next);
        }
        if (options.MenuCalls) {
            callMenus(m);
            // Resuming is one more choice at a menu, tried on a copy like the buttons and kept
            // only if the machine accepts it.
            CNavMachine next(m);
            if (next.Resume())
                offer(next);
        }
    }
    // Counts distinct state keys, the starting one included, not the number of runs.
    out.States = seen.size();

    const int titleCount = disc.GetVMG().GetTitleSRPTable().GetCount();
    for (int t = 1; t <= titleCount; ++t)
        (titles.count(t) != 0 ? out.TitlesReached : out.TitlesNotReached).push_back(t);
    // These lists mean not reached within the limits: if StateBoundHit or EndlessPaths is set, a
    // longer search might still get to some of them.
    for (const tag_CHAIN& c : all) {
        if (std::find(out.ChainsReached.begin(), out.ChainsReached.end(), c.Id) == out.ChainsReached.end())
            out.ChainsNotReached.push_back(c.Id);
    }
    out.DeadEnds.assign(deadEnds.begin(), deadEnds.end());
    // A set, because one menu can appear in menuTests several times, once for its chain commands
    // and again for each wait. A finding reads like "vtsm 1 pgc 2 tests GPRM5, which no command
    // sets".
    std::set<std::string> unset;
    for (const auto& menu : menuTests) {
        for (int r : menu.second) {
            if (written.count(r) == 0)
                unset.insert(NavChainName(menu.first) + " tests GPRM" + std::to_string(r) + ", which no command sets");
        }
    }
    out.UnsetRegisters.assign(unset.begin(), unset.end());
    return true;
}

} // namespace ZERLIN
