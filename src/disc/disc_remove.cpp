// Removing titles, title sets and menus from a disc, renumbering what names what comes after them,
// and saving the disc with its files renamed.
#include "zerlin/disc_remove.h"

#include <algorithm>
#include <string>
#include <vector>

#include "common/exception.h"
#include "common/info_file.h"
#include "zerlin/buttons.h"
#include "common/platform.h"
#include "disc/disc_jumps.h"
#include "disc/disc_source.h"
#include "zerlin/command_decode.h"
#include "zerlin/command_rules.h"
#include "zerlin/disc.h"

namespace ZERLIN {

namespace {

// The folder inside VIDEO_TS that a save writes the new information files into first.
const char STAGE[] = ".zerlin-remove";
// Bits 6-0 of a title chain's category: the number of its title within the title set.
const unsigned char PGC_CAT_TITLE = 0x7F;

bool Refuse(const std::string& text)
{
    CBaseException(text.c_str()).Report();
    return false;
}

// Where a command stands, for the legality of what replaces it and for the list of changes.
struct SPlace {
    NAV_DOMAIN domain;
    int vts; // 0 in the video manager
    std::string where;
};

// Calls visit(place, command) for each command of every chain of the disc.
template <class Visit> void ForEachCommand(CDiscInfo& disc, Visit visit)
{
    auto chain = [&](CPGCInfo& pgc, NAV_DOMAIN domain, int vts, const std::string& where) {
        CPGCCmdTable& table = pgc.GetCmdTable();
        const struct {
            unsigned char kind;
            int count;
            const char* name;
        } kinds[] = {{PGC_CMD_PRE, table.GetPreCmdCount(), "pre"},
                     {PGC_CMD_POST, table.GetPostCmdCount(), "post"},
                     {PGC_CMD_CELL, table.GetCellCmdCount(), "cell"}};
        for (const auto& kind : kinds)
            for (int i = 0; i < kind.count; ++i)
                visit(SPlace{domain, vts, where + " " + kind.name + " command " + std::to_string(i + 1)},
                      *table.GetNode(kind.kind, i));
    };
    auto menus = [&](CMenuPGCIUnitTable& units, NAV_DOMAIN domain, int vts, const std::string& file) {
        for (int u = 0; u < units.GetCount(); ++u) {
            CLanguageUnit& unit = units.GetNode(u)->languageUnit;
            for (int p = 0; p < unit.GetPGCCount(); ++p)
                chain(*unit.GetPGC(p), domain, vts, file + ": " + MenuChainName(units.GetNode(u)->LANG_CD, p + 1));
        }
    };
    chain(disc.GetVMG().GetMAT().GetFirstPlayPGC(), FP_DOM, 0, InfoFileName(0, false) + ": " + FIRST_PLAY_CHAIN_NAME);
    menus(disc.GetVMG().GetMenuPGCIUnitTable(), VMGM_DOM, 0, InfoFileName(0, false));
    for (int n = 1; n <= disc.GetVTSCount(); ++n) {
        CVTSInfo& vts = *disc.GetVTS(n);
        const std::string file = InfoFileName(n, false);
        menus(vts.GetMenuPGCIUnitTable(), VTSM_DOM, n, file);
        for (int p = 0; p < vts.GetPGCTable().GetPGCCount(); ++p)
            chain(*vts.GetPGCTable().GetPGC(p), TT_DOM, n, file + ": " + TitleChainName(p + 1));
    }
}

// What a removal does to the numbers the disc's commands and tables name, in the numbering before
// it: each map gives a number's new value, 0 when its target is gone. Numbers a map does not cover
// (targets the disc never had) stay as they are.
struct SRenumber {
    std::vector<int> title;                 // [TTN] of TT_SRPT
    std::vector<int> set;                   // [VTSN]
    std::vector<std::vector<int>> setTitle; // [VTSN][VTS_TTN]
    std::vector<std::vector<int>> pgc;      // [VTSN][PGCN] of the titles' chains
    std::vector<bool> menusGone;            // [VTSN]

    explicit SRenumber(const CDiscInfo& disc)
    {
        const int titles = disc.GetVMG().GetTitleSRPTable().GetCount();
        const int sets = disc.GetVTSCount();
        title = Identity(titles);
        set = Identity(sets);
        setTitle.resize(static_cast<std::size_t>(sets) + 1);
        pgc.resize(static_cast<std::size_t>(sets) + 1);
        menusGone.assign(static_cast<std::size_t>(sets) + 1, false);
        for (int n = 1; n <= sets; ++n) {
            setTitle[static_cast<std::size_t>(n)] = Identity(disc.GetVTS(n)->GetTitleSRPTable().GetCount());
            pgc[static_cast<std::size_t>(n)] = Identity(disc.GetVTS(n)->GetPGCTable().GetSRPCount());
        }
    }

    static std::vector<int> Identity(int count)
    {
        std::vector<int> map(static_cast<std::size_t>(count) + 1);
        for (int i = 0; i <= count; ++i)
            map[static_cast<std::size_t>(i)] = i;
        return map;
    }

    // Removes the numbers for which gone is true: they map to 0, the numbers after them close up.
    template <class Gone> static void Remove(std::vector<int>& map, Gone gone)
    {
        int next = 1;
        for (std::size_t i = 1; i < map.size(); ++i)
            map[i] = gone(static_cast<int>(i)) ? 0 : next++;
    }

    static int Map(const std::vector<int>& map, int number)
    {
        return number >= 1 && static_cast<std::size_t>(number) < map.size() ? map[static_cast<std::size_t>(number)] : number;
    }
};

// The link of a compound command, made no link.
void DropLink(tag_CMD_DESCRIPTION& description)
{
    if (description.Group == CMD_SET_SYSTEM || description.Group == CMD_SET) {
        description.Link = tag_CMD_LINK{};
        return;
    }
    description.Link = tag_CMD_LINK{CLinkObj::LINK_SUBINS, CLinkObj::LinkNoLink, 0, 0};
}

// Renumbers one command; returns false when it names nothing that changes. A command whose target
// is gone becomes the no-operation command, or loses its link when the rest of it stays useful.
bool RenumberCommand(const SRenumber& r, const SPlace& place, CDVDCommand& command, std::vector<std::string>& changes)
{
    tag_CMD_DESCRIPTION d;
    if (!DecodeCommand(command.GetCommand(), d))
        return false;
    const std::string before = FormatCommand(d);
    bool changed = false, gone = false, whole = false;
    auto remap = [&](const std::vector<int>& map, auto& field) {
        const int now = SRenumber::Map(map, field);
        if (now == static_cast<int>(field))
            return;
        changed = true;
        if (now == 0)
            gone = true;
        else
            field = static_cast<std::remove_reference_t<decltype(field)>>(now);
    };
    const std::size_t vts = static_cast<std::size_t>(place.vts);
    if (d.Group == CMD_JUMP) {
        whole = true;
        switch (d.Jump.Option) {
        case CJumpObj::JUMP_TT: remap(r.title, d.Jump.Number); break;
        case CJumpObj::JUMP_VTS_TT:
        case CJumpObj::JUMP_VTS_PTT:
            if (vts >= 1 && vts < r.setTitle.size())
                remap(r.setTitle[vts], d.Jump.Number);
            break;
        case CJumpObj::JUMP_SS:
            if (d.Jump.Domain == CJumpObj::DOMAIN_VTSM) {
                const int target = d.Jump.Number;
                if (target >= 1 && static_cast<std::size_t>(target) < r.menusGone.size() &&
                    r.menusGone[static_cast<std::size_t>(target)]) {
                    changed = gone = true;
                    break;
                }
                remap(r.set, d.Jump.Number);
                if (gone || target < 1 || static_cast<std::size_t>(target) >= r.setTitle.size())
                    break;
                // The title only gives the menu its context: one that is gone gives way to the
                // set's first title, so that the menu is still reached.
                const std::vector<int>& titles = r.setTitle[static_cast<std::size_t>(target)];
                const int title = SRenumber::Map(titles, d.Jump.SubNumber);
                if (title != d.Jump.SubNumber) {
                    changed = true;
                    d.Jump.SubNumber = static_cast<std::uint16_t>(title != 0 ? title : 1);
                }
            }
            break;
        case CJumpObj::JUMP_CALLSS:
            if (d.Jump.Domain == CJumpObj::DOMAIN_VTSM && vts >= 1 && vts < r.menusGone.size() && r.menusGone[vts])
                changed = gone = true;
            break;
        default: break;
        }
    }
    if (place.domain == TT_DOM && vts < r.pgc.size()) {
        if (d.Link.Option == CLinkObj::LINK_PGCN) {
            const bool wasGone = gone;
            remap(r.pgc[vts], d.Link.Target);
            whole = whole || d.Group == CMD_LINK ||
                    (gone && !wasGone && d.Group != CMD_SET_SYSTEM && d.Group != CMD_SET && d.Group < CMD_SET_COMPARE_LINK);
        }
        if (d.Group == CMD_SET_SYSTEM && d.SetSystem.Option == CSetSystemObj::SETSYS_NVTMR) {
            const bool wasGone = gone;
            remap(r.pgc[vts], d.SetSystem.PGCN);
            whole = whole || (gone && !wasGone);
        }
    }
    if (!changed)
        return false;
    tag_NV_CMD word{};
    if (gone && !whole)
        DropLink(d);
    if ((gone && whole) || !EncodeCommand(d, word, nullptr))
        word = tag_NV_CMD{};
    if (std::equal(word.bytes, word.bytes + 8, command.GetCommand().bytes))
        return false;
    command = CDVDCommand(word);
    changes.push_back(place.where + ": " + before + " -> " + Disassemble(word) + (gone ? " (its target is removed)" : ""));
    return true;
}

void RenumberCommands(CDiscInfo& disc, const SRenumber& r, int skippedVts, std::vector<std::string>& changes)
{
    ForEachCommand(disc, [&](const SPlace& place, CDVDCommand& command) {
        if (place.vts == 0 || place.vts != skippedVts)
            RenumberCommand(r, place, command, changes);
    });
}

// The next, previous and go-up links of a title set's title chains and its part-of-title pointers,
// renumbered by the set's map of chains; a link to a chain that is gone becomes 0.
void RenumberChainLinks(CVTSInfo& vts, const std::vector<int>& pgc)
{
    CPGCInfoTable& chains = vts.GetPGCTable();
    for (int p = 0; p < chains.GetPGCCount(); ++p) {
        CPGCInfo& chain = *chains.GetPGC(p);
        const std::uint16_t next = static_cast<std::uint16_t>(SRenumber::Map(pgc, chain.GetHeader().NEXT_PGCN));
        const std::uint16_t prev = static_cast<std::uint16_t>(SRenumber::Map(pgc, chain.GetHeader().PREV_PGCN));
        const std::uint16_t up = static_cast<std::uint16_t>(SRenumber::Map(pgc, chain.GetHeader().GOUP_PGCN));
        chain.SetNVCtrl(&next, &prev, &up, nullptr, nullptr);
    }
    CVTSTitleSRPTable& titles = vts.GetTitleSRPTable();
    for (int t = 0; t < titles.GetCount(); ++t)
        for (int e = 0; e < titles.GetNode(t)->GetCount(); ++e) {
            tag_PTT_SRP& pointer = *titles.GetNode(t)->GetNode(e);
            pointer.PGCN = static_cast<std::uint16_t>(SRenumber::Map(pgc, pointer.PGCN));
        }
}

// Deletes the title chains of title setTitle from a title set: their search pointers, the chains
// no other search pointer names and their time maps; the titles after it move down one number.
void DeleteTitleChains(CVTSInfo& vts, int setTitle)
{
    CPGCInfoTable& chains = vts.GetPGCTable();
    CVTSTimeMapTable& maps = vts.GetTimeMapTable();
    for (int s = chains.GetSRPCount() - 1; s >= 0; --s) {
        tag_VTS_PGC_CAT& pointer = *chains.GetSRP(s);
        const int title = pointer.PGC_CAT[0] & PGC_CAT_TITLE;
        if (title == setTitle) {
            chains.DeleteSRP(s);
            if (s < maps.GetCount())
                maps.DeleteNode(s);
        } else if (title > setTitle) {
            pointer.PGC_CAT[0] = static_cast<unsigned char>((pointer.PGC_CAT[0] & ~PGC_CAT_TITLE) | (title - 1));
        }
    }
    // Chains that no search pointer names any more go; the pointers after them follow them down.
    for (int p = chains.GetPGCCount() - 1; p >= 0; --p) {
        bool named = false;
        for (int s = 0; s < chains.GetSRPCount() && !named; ++s) {
            int index = -1;
            chains.GetSRP(s, &index);
            named = index == p;
        }
        if (named)
            continue;
        chains.DeletePGC(p);
        for (int s = 0; s < chains.GetSRPCount(); ++s) {
            int index = -1;
            chains.GetSRP(s, &index);
            if (index > p)
                chains.SetPGCIndexOfSRP(s, index - 1);
        }
    }
}

// One removal's renumbering, kept for the buttons, which are renumbered after the last one.
struct SStep {
    SRenumber renumber;
    int removedSet; // the title set the step removed (0 for none), numbered as before it
};

// A button's new command, planned by RenumberButtons.
struct SButtonEdit {
    tag_CELL_BUTTONS cell;
    int set;
    int button;
    tag_NV_CMD command;
};

} // namespace

struct CDiscRemoval::CState {
    explicit CState(CDiscInfo& d) : disc(d), loaded(d)
    {
        for (int n = 1; n <= d.GetVTSCount(); ++n)
            original.push_back(n);
        originalCount = d.GetVTSCount();
    }
    CDiscInfo& disc;
    const CDiscInfo loaded; // the disc as it was loaded, where its buttons are
    std::vector<SStep> steps;
    CDiscButtons buttons;
    std::vector<SButtonEdit> buttonEdits;
    std::vector<int> original;     // [current set - 1]: the number the set had when loaded
    int originalCount;             // title sets when loaded
    std::vector<int> removedSets;  // numbers when loaded
    std::vector<int> removedMenus; // numbers when loaded
    std::vector<std::string> changes;
};

CDiscRemoval::CDiscRemoval(CDiscInfo& disc) : m_State(new CState(disc)) {}

CDiscRemoval::~CDiscRemoval() = default;

const std::vector<std::string>& CDiscRemoval::GetChanges() const { return m_State->changes; }

bool CDiscRemoval::RemoveTitleSet(int vts)
{
    return RunRecorded("CDiscRemoval", "RemoveTitleSet", tag_LOAD_FAILURE::OPERATION_EDIT, nullptr, m_Failure, [&]() -> bool {
        CDiscInfo& disc = m_State->disc;
        if (vts < 1 || vts > disc.GetVTSCount())
            return Refuse("CDiscRemoval::RemoveTitleSet: the disc has no title set " + std::to_string(vts));
        CVMGTitleSRPTable& titles = disc.GetVMG().GetTitleSRPTable();
        SRenumber r(disc);
        SRenumber::Remove(r.title, [&](int t) { return titles.GetNode(t - 1)->VTSN == vts; });
        SRenumber::Remove(r.set, [&](int n) { return n == vts; });
        std::vector<std::string>& changes = m_State->changes;
        const int loaded = m_State->original[static_cast<std::size_t>(vts - 1)];
        changes.push_back(SetName(vts) + ": title set removed (" + SetName(loaded) + " files deleted)");
        RenumberCommands(disc, r, vts, changes);
        m_State->steps.push_back(SStep{r, vts});

        for (int t = titles.GetCount(); t >= 1; --t) {
            tag_TT_SRP& title = *titles.GetNode(t - 1);
            if (title.VTSN == vts) {
                changes.push_back(InfoFileName(0, false) + ": TT_SRPT title " + std::to_string(t) + " removed");
                titles.DeleteNode(t - 1);
            } else if (title.VTSN > vts) {
                --title.VTSN;
            }
        }
        CParentalMgrTable& parental = disc.GetVMG().GetParentalMgrTable();
        for (int c = 0; c < parental.GetCount(); ++c)
            for (int level = 0; level < CParentalMgr::LEVEL_COUNT; ++level)
                parental.GetNode(c)
                    ->PTL_MAI.GetLevel(static_cast<CParentalMgr::tag_PARENTAL_LEVEL>(level))
                    .DeleteVtsNode(vts - 1);
        if (parental.GetCount() > 0)
            parental.SetVTSCount(static_cast<unsigned char>(disc.GetVTSCount() - 1));
        for (int n = vts + 1; n <= disc.GetVTSCount(); ++n)
            changes.push_back(SetName(n) + ": becomes " + SetName(n - 1) + " (" +
                              SetName(m_State->original[static_cast<std::size_t>(n - 1)]) + " files renamed)");
        disc.RemoveVTS(vts);
        m_State->removedSets.push_back(loaded);
        m_State->original.erase(m_State->original.begin() + (vts - 1));
        return true;
    });
}

bool CDiscRemoval::RemoveTitle(int title)
{
    return RunRecorded("CDiscRemoval", "RemoveTitle", tag_LOAD_FAILURE::OPERATION_EDIT, nullptr, m_Failure, [&]() -> bool {
        CDiscInfo& disc = m_State->disc;
        CVMGTitleSRPTable& titles = disc.GetVMG().GetTitleSRPTable();
        if (title < 1 || title > titles.GetCount())
            return Refuse("CDiscRemoval::RemoveTitle: the disc has no title " + std::to_string(title));
        const int vts = titles.GetNode(title - 1)->VTSN;
        const int setTitle = titles.GetNode(title - 1)->VTS_TTN;
        CVTSInfo* set = disc.GetVTS(vts);
        if (set == nullptr || setTitle < 1 || setTitle > set->GetTitleSRPTable().GetCount())
            return Refuse("CDiscRemoval::RemoveTitle: title " + std::to_string(title) + " names title " +
                          std::to_string(setTitle) + " of " + SetName(vts) + ", which the disc does not have");
        int titlesOfSet = 0;
        for (int t = 0; t < titles.GetCount(); ++t)
            titlesOfSet += titles.GetNode(t)->VTSN == vts ? 1 : 0;
        if (titlesOfSet == 1) {
            m_State->changes.push_back(InfoFileName(0, false) + ": title " + std::to_string(title) + " is the only title of " +
                                       SetName(vts) + ", which goes with it");
            return RemoveTitleSet(vts);
        }

        SRenumber r(disc);
        SRenumber::Remove(r.title, [&](int t) { return t == title; });
        std::vector<int>& local = r.setTitle[static_cast<std::size_t>(vts)];
        SRenumber::Remove(local, [&](int t) { return t == setTitle; });
        CPGCInfoTable& chains = set->GetPGCTable();
        SRenumber::Remove(r.pgc[static_cast<std::size_t>(vts)],
                          [&](int p) { return (chains.GetSRP(p - 1)->PGC_CAT[0] & PGC_CAT_TITLE) == setTitle; });
        std::vector<std::string>& changes = m_State->changes;
        changes.push_back(InfoFileName(0, false) + ": TT_SRPT title " + std::to_string(title) + " (" + SetName(vts) + " title " +
                          std::to_string(setTitle) + ") removed");
        // The title's own chains go first, so that only the commands that stay are renumbered.
        titles.DeleteNode(title - 1);
        for (int t = 0; t < titles.GetCount(); ++t) {
            tag_TT_SRP& entry = *titles.GetNode(t);
            if (entry.VTSN == vts && entry.VTS_TTN > setTitle)
                --entry.VTS_TTN;
        }
        set->GetTitleSRPTable().DeleteNode(setTitle - 1);
        DeleteTitleChains(*set, setTitle);
        RenumberCommands(disc, r, 0, changes);
        m_State->steps.push_back(SStep{r, 0});
        RenumberChainLinks(*set, r.pgc[static_cast<std::size_t>(vts)]);
        return true;
    });
}

bool CDiscRemoval::RemoveMenus(int vts)
{
    return RunRecorded("CDiscRemoval", "RemoveMenus", tag_LOAD_FAILURE::OPERATION_EDIT, nullptr, m_Failure, [&]() -> bool {
        CDiscInfo& disc = m_State->disc;
        CVTSInfo* set = disc.GetVTS(vts);
        if (set == nullptr)
            return Refuse("CDiscRemoval::RemoveMenus: the disc has no title set " + std::to_string(vts));
        if (set->GetMenuPGCIUnitTable().IsEmpty() && disc.GetVOBState(vts, 0) == CDiscInfo::VOB_ABSENT)
            return Refuse("CDiscRemoval::RemoveMenus: " + SetName(vts) + " has no menus");
        SRenumber r(disc);
        r.menusGone[static_cast<std::size_t>(vts)] = true;
        std::vector<std::string>& changes = m_State->changes;
        changes.push_back(SetName(vts) + ": menus removed (" +
                          VOBFileName(m_State->original[static_cast<std::size_t>(vts - 1)], 0) + " deleted)");
        RenumberCommands(disc, r, 0, changes);
        m_State->steps.push_back(SStep{r, 0});
        set->GetMenuPGCIUnitTable().Clear();
        set->GetMenuCellAddrTable().Clear();
        set->GetMenuVOBUAddrMap().Clear();
        disc.SetVOBFile(vts, 0, CDiscInfo::VOB_ABSENT, 0);
        m_State->removedMenus.push_back(m_State->original[static_cast<std::size_t>(vts - 1)]);
        return true;
    });
}

bool CDiscRemoval::RenumberButtons(const char* folder)
{
    return RunRecorded("CDiscRemoval", "RenumberButtons", tag_LOAD_FAILURE::OPERATION_EDIT, folder, m_Failure, [&]() -> bool {
        CState& state = *m_State;
        state.buttonEdits.clear();
        if (!state.buttons.Load(state.loaded, folder))
            return false;
        for (const tag_CELL_BUTTONS& cell : state.buttons.GetCells()) {
            const NAV_DOMAIN domain = cell.domain == BUTTON_DOMAIN_VMGM   ? VMGM_DOM
                                      : cell.domain == BUTTON_DOMAIN_VTSM ? VTSM_DOM
                                                                          : TT_DOM;
            for (std::size_t s = 0; s < cell.sets.size(); ++s) {
                const CPCIInfo& pci = cell.sets[s].pci;
                for (int b = 1; b <= pci.GetButtonCount(); ++b) {
                    const tag_NV_CMD& before = pci.GetButton(b)->BTN_CMD;
                    CDVDCommand command(before);
                    // The button's title set as each removal numbers it: its menus or its whole set
                    // may go, and its video with them.
                    int vts = cell.vts;
                    bool kept = true;
                    bool gone = false;
                    for (const SStep& step : state.steps) {
                        const std::size_t at = static_cast<std::size_t>(vts);
                        if (vts != 0 && (vts == step.removedSet || (domain == VTSM_DOM && at < step.renumber.menusGone.size() &&
                                                                    step.renumber.menusGone[at]))) {
                            kept = false;
                            break;
                        }
                        std::vector<std::string> said;
                        RenumberCommand(step.renumber, SPlace{domain, vts, ""}, command, said);
                        gone = gone || (!said.empty() && said.back().find("(its target is removed)") != std::string::npos);
                        vts = SRenumber::Map(step.renumber.set, vts);
                    }
                    if (!kept || std::equal(before.bytes, before.bytes + 8, command.GetCommand().bytes))
                        continue;
                    state.buttonEdits.push_back(SButtonEdit{cell, static_cast<int>(s) + 1, b, command.GetCommand()});
                    state.changes.push_back(cell.sets[s].where + " (" + SetName(cell.vts) + " highlight " +
                                            std::to_string(s + 1) + " of cell " + std::to_string(cell.cell) + ") button " +
                                            std::to_string(b) + ": " + Disassemble(before) + " -> " +
                                            Disassemble(command.GetCommand()) + (gone ? " (its target is removed)" : ""));
                }
            }
        }
        return true;
    });
}

bool CDiscRemoval::SaveToFolder(const char* path)
{
    return RunRecorded("CDiscRemoval", "SaveToFolder", tag_LOAD_FAILURE::OPERATION_SAVE, path, m_Failure, [&]() -> bool {
        CDiscInfo& disc = m_State->disc;
        const std::string folder = VideoTSFolder(path ? path : "");
        const std::string stage = folder + "/" + STAGE;
        if (IsFolder(stage.c_str()))
            return Refuse(stage + ": a removal that did not finish left this folder; its files are the new information files");
        disc.AutoComplete();
        if (!MakeFolder(stage.c_str()))
            return Refuse(stage + ": cannot make the folder for the new information files");
        const std::string staged = stage + "/VIDEO_TS";
        auto removeStage = [&] {
            std::vector<std::string> names;
            ListFolder(staged.c_str(), names);
            for (const std::string& name : names)
                RemoveFile((staged + "/" + name).c_str());
            RemoveFolder(staged.c_str());
            RemoveFolder(stage.c_str());
        };
        if (!disc.SaveToFolder(stage.c_str())) {
            removeStage();
            return Refuse(folder + ": the new information files cannot be written; nothing changed");
        }

        // The buttons first, in the VOB files as they were loaded: each edit checks every pack of
        // its highlight before it writes the command bytes.
        for (const SButtonEdit& planned : m_State->buttonEdits) {
            tag_BUTTON_EDIT edit;
            edit.setCommand = true;
            edit.command = planned.command;
            int changed = 0;
            // An edit checks the packs against the highlight as last read, and the edit before may
            // have changed the same packs: read them again first.
            CDiscButtons& buttons = m_State->buttons;
            const tag_CELL_BUTTONS* cell = nullptr;
            if (buttons.Load(m_State->loaded, path))
                cell = buttons.Find(planned.cell.domain, planned.cell.vts, planned.cell.language, planned.cell.pgc,
                                    planned.cell.cell);
            if (cell == nullptr ||
                !buttons.EditButton(m_State->loaded, path, *cell, planned.set, planned.button, edit, false, changed)) {
                removeStage();
                return Refuse(
                    folder +
                    ": a button's command cannot be written; the buttons written before it keep their new commands, the "
                    "information files are as they were");
            }
        }

        // Every file operation, planned from the names the folder has now.
        const CFolderSource files(folder);
        auto exists = [&](const std::string& name) {
            unsigned long long size = 0;
            return SizeOfFile(files.PathOf(name).c_str(), size) != SizeResult::MISSING;
        };
        std::vector<std::string> deletions;
        std::vector<std::pair<std::string, std::string>> renames;
        for (int loaded : m_State->removedSets)
            for (int number = 0; number < CDiscInfo::VOB_FILES_PER_SET; ++number)
                if (exists(VOBFileName(loaded, number)))
                    deletions.push_back(files.PathOf(VOBFileName(loaded, number)));
        for (int loaded : m_State->removedMenus)
            if (std::find(m_State->removedSets.begin(), m_State->removedSets.end(), loaded) == m_State->removedSets.end() &&
                exists(VOBFileName(loaded, 0)))
                deletions.push_back(files.PathOf(VOBFileName(loaded, 0)));
        // Each remaining title set's VOB files take its new number; those of lower numbers are gone or
        // moved already, so no rename replaces a file that is still wanted.
        for (std::size_t k = 0; k < m_State->original.size(); ++k) {
            const int now = static_cast<int>(k) + 1, loaded = m_State->original[k];
            const bool menusGone =
                std::find(m_State->removedMenus.begin(), m_State->removedMenus.end(), loaded) != m_State->removedMenus.end();
            for (int number = menusGone ? 1 : 0; now != loaded && number < CDiscInfo::VOB_FILES_PER_SET; ++number)
                if (exists(VOBFileName(loaded, number)))
                    renames.emplace_back(files.PathOf(VOBFileName(loaded, number)), folder + "/" + VOBFileName(now, number));
        }
        for (int n = disc.GetVTSCount() + 1; n <= m_State->originalCount; ++n)
            for (bool backup : {false, true})
                if (exists(InfoFileName(n, backup)))
                    deletions.push_back(files.PathOf(InfoFileName(n, backup)));

        for (const std::string& file : deletions)
            if (!RemoveFile(file.c_str()))
                return Refuse(file + ": cannot be deleted; the new information files wait in " + staged);
        for (const auto& rename : renames)
            if (!RenameFile(rename.first.c_str(), rename.second.c_str()))
                return Refuse(rename.first + ": cannot be renamed " + rename.second + "; the new information files wait in " +
                              staged);
        for (int n = 0; n <= disc.GetVTSCount(); ++n)
            for (bool backup : {false, true}) {
                const std::string name = InfoFileName(n, backup);
                const std::string target = exists(name) ? files.PathOf(name) : folder + "/" + name;
                if (!RenameFile((staged + "/" + name).c_str(), target.c_str()))
                    return Refuse(staged + "/" + name + ": cannot be moved to " + target);
            }
        removeStage();
        return true;
    });
}

} // namespace ZERLIN
