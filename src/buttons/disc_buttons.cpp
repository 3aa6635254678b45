// The buttons of a whole disc: read from the navigation pack of each VOBU that a cell plays,
// grouped into the distinct highlights of each cell, and edited in place in those packs.
#include "zerlin/buttons.h"

#include <algorithm>
#include <map>
#include <utility>

#include "buttons/disc_buttons_state.h"
#include "buttons/vob_set.h"
#include "common/exception.h"
#include "common/info_file.h"
#include "disc/disc_source.h"
#include "zerlin/common.h"
#include "zerlin/disc.h"

namespace ZERLIN {

namespace {

// Reports the text through CBaseException and gives back false, so a step of the load can refuse
// and return in one statement.
bool Refuse(const std::string& text)
{
    CBaseException(text.c_str()).Report();
    return false;
}

// The name of a cell in findings: "VIDEO_TS menus language unit 1 chain 2 cell 1".
std::string CellName(const tag_CELL_BUTTONS& cell)
{
    std::string name = SetName(cell.vts);
    if (cell.domain == BUTTON_DOMAIN_TITLE)
        name += " title chain " + std::to_string(cell.pgc);
    else
        name += " menu language unit " + std::to_string(cell.language) + " chain " + std::to_string(cell.pgc);
    return name + " cell " + std::to_string(cell.cell);
}

// The navigation packs of one video object set, each read once however many cells play it.
class CSetReader {
public:
    // Both arguments are kept by reference, so they must outlive the reader.
    CSetReader(CVOBSet& files, std::vector<std::string>& findings) : m_Files(files), m_Findings(findings) {}

    // The PCI of the pack at sector; null (and a finding, once) when it is damaged.
    const CPCIInfo* Pack(std::uint32_t sector, bool& readFailed)
    {
        // A sector met before is answered from m_Packs, so its findings are not listed a second
        // time.
        auto found = m_Packs.find(sector);
        if (found != m_Packs.end())
            return found->second.first ? &found->second.second : nullptr;
        // The entry is made before the read with its flag false, and the flag can turn true only
        // after the last check, so an early return leaves the pack marked unusable. Elements of a
        // map stay where they are when others are added, which is why Load can hold a returned
        // pointer in previous across later calls.
        auto& entry = m_Packs[sector];
        unsigned char bytes[DVD_SECTOR_SIZE];
        if (!m_Files.ReadSector(sector, bytes)) {
            // A failed read is kept apart from a damaged pack: Load gives up on the first but goes
            // on past the second.
            readFailed = true;
            return nullptr;
        }
        if (const char* reason = entry.second.ParseSector(bytes)) {
            m_Findings.push_back(m_Files.Where(sector) + ": not a navigation pack, " + reason);
            return nullptr;
        }
        // Each error becomes a finding, and a single one makes the pack unusable. A pack with
        // highlight status 0 has none and so counts as usable.
        const std::vector<std::string> errors = entry.second.FindHighlightErrors();
        for (const std::string& error : errors)
            m_Findings.push_back(m_Files.Where(sector) + ": highlight unusable, " + error);
        entry.first = errors.empty();
        return entry.first ? &entry.second : nullptr;
    }

private:
    CVOBSet& m_Files;
    std::vector<std::string>& m_Findings;
    std::map<std::uint32_t, std::pair<bool, CPCIInfo>> m_Packs;
};

} // namespace

// Sets are numbered from 1, in the order in which the packs of the cell first show them. With two
// sets, 2 gives sets[1], while 0 and 3 give null.
const tag_HIGHLIGHT_SET* tag_CELL_BUTTONS::GetSet(int number) const
{
    return number >= 1 && number <= static_cast<int>(sets.size()) ? &sets[number - 1] : nullptr;
}

// A state exists from the start, so the getters and Find can use m_State before a load and see
// empty lists.
CDiscButtons::CDiscButtons() : m_State(new CState) {}

CDiscButtons::~CDiscButtons() = default;

const std::vector<tag_CELL_BUTTONS>& CDiscButtons::GetCells() const { return m_State->cells; }

const std::vector<std::string>& CDiscButtons::GetFindings() const { return m_State->findings; }

// All five values must match: language is 0 for a title cell, vts is 0 for the VMGM menus, and
// chains and cells count from 1. Null also comes back for a cell whose packs hold no usable
// highlight, because Load does not store it.
const tag_CELL_BUTTONS* CDiscButtons::Find(tag_BUTTON_DOMAIN domain, int vts, int language, int pgc, int cell) const
{
    for (const tag_CELL_BUTTONS& entry : m_State->cells) {
        if (entry.domain == domain && entry.vts == vts && entry.language == language && entry.pgc == pgc && entry.cell == cell)
            return &entry;
    }
    return nullptr;
}

bool CDiscButtons::Load(const CDiscInfo& disc, const char* folder)
{
    return RunRecorded("CDiscButtons", "Load", tag_LOAD_FAILURE::OPERATION_SCAN, folder, m_Failure, [&]() -> bool {
        // The earlier results go first, so references and pointers got from GetCells, GetFindings
        // or Find do not survive another load.
        m_State.reset(new CState);
        CState& state = *m_State;
        // One video object set: its map, and the chains that play it with their language unit.
        auto loadSet = [&](tag_BUTTON_DOMAIN domain, int vts, const CVOBUAddrMap& map,
                           const std::vector<std::pair<int, const CPGCInfo*>>& chains) {
            // A set without its VOB files (a disc of information files only) has no buttons to read;
            // the disc's own check reports the missing video.
            const int firstFile = domain == BUTTON_DOMAIN_TITLE ? 1 : 0;
            if (map.IsEmpty() || chains.empty() || disc.GetVOBState(vts, firstFile) == CDiscInfo::VOB_ABSENT)
                return true;
            CVOBSet files;
            std::string error;
            if (!files.Open(disc, folder, vts, domain == BUTTON_DOMAIN_TITLE, false, error))
                return Refuse(error);
            std::vector<std::uint32_t> vobus;
            for (int i = 0; i < map.GetCount(); ++i) {
                const std::uint32_t sector = *map.GetNode(i);
                // Sectors count from 0: in a set of 1000 sectors, 999 passes and 1000 refuses the
                // whole load.
                if (sector >= files.GetSectorCount())
                    return Refuse(files.Where(sector) + ": the VOBU address map names sector " + std::to_string(sector) +
                                  ", but its VOB files hold " + std::to_string(files.GetSectorCount()) + " sectors");
                vobus.push_back(sector);
            }
            // The search for the first VOBU of a cell needs ascending order, and so does the walk
            // that stops at the first sector past the cell.
            std::sort(vobus.begin(), vobus.end());
            CSetReader reader(files, state.findings);
            int lastUnit = -1;
            int number = 0;
            for (const auto& chain : chains) {
                // Chains are numbered anew in each language unit: units 1, 1, 2 give chains 1, 2,
                // 1. This needs the chains of a unit to stand together. Title chains all carry
                // unit 0 and count straight through.
                number = chain.first == lastUnit ? number + 1 : 1;
                lastUnit = chain.first;
                const CPGCCellTable& cellTable = chain.second->GetCellTable();
                for (int c = 0; c < cellTable.GetCount(); ++c) {
                    const tag_C_INFO& info = *cellTable.GetNode(c);
                    tag_CELL_BUTTONS cell;
                    cell.domain = domain;
                    cell.vts = vts;
                    cell.language = chain.first;
                    cell.pgc = number;
                    cell.cell = c + 1;
                    // Null at the start of each cell, so a pack is not compared with one from the
                    // cell listed before it.
                    const CPCIInfo* previous = nullptr;
                    // Takes the VOBUs that start from C_FVOBU_SA to C_LVOBU_SA, both included.
                    // With VOBUs at 0, 200, 450 and 700, a cell from 200 to 450 gets the middle
                    // two.
                    auto first = std::lower_bound(vobus.begin(), vobus.end(), info.C_FVOBU_SA);
                    for (auto it = first; it != vobus.end() && *it <= info.C_LVOBU_SA; ++it) {
                        bool readFailed = false;
                        const CPCIInfo* pci = reader.Pack(*it, readFailed);
                        if (readFailed)
                            return Refuse(files.Where(*it) + ": cannot read");
                        if (pci == nullptr)
                            cell.damaged.push_back(*it);
                        // After a damaged pack previous is null, and after one without a highlight
                        // its status is 0; either way the next pack has nothing to be compared
                        // with.
                        if (pci == nullptr || pci->GetHighlightStatus() == 0) {
                            previous = pci;
                            continue;
                        }
                        const int status = pci->GetHighlightStatus();
                        // Status 2 claims the highlight of the pack before with its commands,
                        // status 3 claims it with the commands left out of the comparison. A
                        // difference is only recorded; the pack is still grouped below by its real
                        // content.
                        if (previous && previous->GetHighlightStatus() != 0 && status >= 2 &&
                            !pci->SameHighlight(*previous, status == 2))
                            state.mismatches.push_back(files.Where(*it) + " (" + CellName(cell) + "): highlight status " +
                                                       std::to_string(status) + " says it is the last pack's, but it differs");
                        previous = pci;
                        // The search covers all sets of the cell, not just the latest, so a
                        // highlight that returns joins its first set: packs showing A, B, A give
                        // two sets, the first with two sectors.
                        auto same = std::find_if(cell.sets.begin(), cell.sets.end(),
                                                 [&](const tag_HIGHLIGHT_SET& set) { return set.pci.SameHighlight(*pci); });
                        if (same == cell.sets.end()) {
                            cell.sets.push_back(tag_HIGHLIGHT_SET());
                            cell.sets.back().pci = *pci;
                            cell.sets.back().where = files.Where(*it);
                            // Adding an element can move the vector's storage, so the iterator is
                            // taken afresh.
                            same = cell.sets.end() - 1;
                        }
                        same->sectors.push_back(*it);
                    }
                    if (!cell.sets.empty())
                        state.cells.push_back(std::move(cell));
                }
            }
            return true;
        };
        auto menuChains = [](const CMenuPGCIUnitTable& menus) {
            std::vector<std::pair<int, const CPGCInfo*>> chains;
            // Units are numbered from 1, which keeps them apart from the 0 that title chains
            // carry.
            for (int u = 0; u < menus.GetCount(); ++u) {
                const CLanguageUnit& unit = menus.GetNode(u)->languageUnit;
                for (int p = 0; p < unit.GetPGCCount(); ++p)
                    chains.emplace_back(u + 1, unit.GetPGC(p));
            }
            return chains;
        };
        bool loaded =
            loadSet(BUTTON_DOMAIN_VMGM, 0, disc.GetVMG().GetMenuVOBUAddrMap(), menuChains(disc.GetVMG().GetMenuPGCIUnitTable()));
        for (int n = 1; loaded && n <= disc.GetVTSCount(); ++n) {
            const CVTSInfo& vts = *disc.GetVTS(n);
            std::vector<std::pair<int, const CPGCInfo*>> titles;
            for (int p = 0; p < vts.GetPGCTable().GetPGCCount(); ++p)
                titles.emplace_back(0, vts.GetPGCTable().GetPGC(p));
            loaded = loadSet(BUTTON_DOMAIN_VTSM, n, vts.GetMenuVOBUAddrMap(), menuChains(vts.GetMenuPGCIUnitTable())) &&
                     loadSet(BUTTON_DOMAIN_TITLE, n, vts.GetVOBUAddrMap(), titles);
        }
        // A load that fails partway leaves no cells or findings behind.
        if (!loaded)
            m_State.reset(new CState);
        return loaded;
    });
}

} // namespace ZERLIN
