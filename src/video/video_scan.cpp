// The scan of a disc's video object sets: one navigation pack read per VOBU, from the first sector
// of each set through each pack's VOBU_EA.
#include <string>
#include <utility>

#include "buttons/vob_set.h"
#include "common/exception.h"
#include "common/info_file.h"
#include "disc/disc_source.h"
#include "zerlin/disc.h"
#include "zerlin/video.h"

namespace ZERLIN {

struct CVideoScan::CState {
    std::vector<tag_VOB_SET_SCAN> sets;
    std::vector<std::string> findings;
    std::uint64_t sectorsRead = 0;
};

namespace {

// Bit 15 of VOBU_SML_CAT: the VOBU lies in an interleaved unit.
const std::uint16_t SML_CAT_INTERLEAVED = 0x8000;

bool Refuse(const std::string& text)
{
    CBaseException(text.c_str()).Report();
    return false;
}

// Walks the packs of one opened set, appending what it finds; false when a sector cannot be read.
bool WalkSet(CVOBSet& files, tag_VOB_SET_SCAN& set, std::vector<std::string>& findings, std::uint64_t& read)
{
    const std::uint32_t total = files.GetSectorCount();
    set.sectors = total;
    unsigned char sector[DVD_SECTOR_SIZE];
    // Set while the walk looks for the next pack after a damaged one, so that one finding names
    // the stretch rather than one per sector.
    bool searching = false;
    for (std::uint32_t at = 0; at < total;) {
        if (!files.ReadSector(at, sector))
            return Refuse(files.Where(at) + ": cannot be read");
        ++read;
        tag_DSI dsi;
        tag_VOBU_SCAN vobu{};
        const char* reason = ParseNavPackDSI(sector, dsi, &vobu.S_PTM, &vobu.E_PTM);
        const std::string where = files.Where(at) + " (" + set.name + " sector " + std::to_string(at) + ")";
        if (reason == nullptr && dsi.DSI_GI.VOBU_EA >= total - at)
            reason = "its VOBU_EA reaches past the end of the set";
        if (reason == nullptr && dsi.DSI_GI.NV_PCK_LBN != at)
            findings.push_back(where + ": NV_PCK_LBN says " + std::to_string(dsi.DSI_GI.NV_PCK_LBN));
        if (reason != nullptr) {
            if (!searching)
                findings.push_back(where + ": not a navigation pack, " + reason + "; looking for the next one");
            searching = true;
            ++at;
            continue;
        }
        searching = false;
        vobu.SECTOR = at;
        vobu.LAST = at + dsi.DSI_GI.VOBU_EA;
        vobu.VOB_IDN = dsi.DSI_GI.VOBU_VOB_IDN;
        vobu.C_IDN = dsi.DSI_GI.VOBU_C_IDN;
        vobu.INTERLEAVED = (dsi.SML_PBI.VOBU_SML_CAT & SML_CAT_INTERLEAVED) != 0 ? 1 : 0;
        vobu.ILVU_EA = vobu.INTERLEAVED ? dsi.SML_PBI.ILVU_EA : 0;
        set.vobus.push_back(vobu);
        if (vobu.LAST == UINT32_MAX)
            break;
        at = vobu.LAST + 1;
    }
    return true;
}

} // namespace

CVideoScan::CVideoScan() : m_State(new CState) {}

CVideoScan::~CVideoScan() = default;

void CVideoScan::Clear() { m_State.reset(new CState); }

const std::vector<tag_VOB_SET_SCAN>& CVideoScan::GetSets() const { return m_State->sets; }

const std::vector<std::string>& CVideoScan::GetFindings() const { return m_State->findings; }

std::uint64_t CVideoScan::GetSectorsRead() const { return m_State->sectorsRead; }

const tag_VOB_SET_SCAN* CVideoScan::FindSet(int vts, bool menus) const
{
    for (const tag_VOB_SET_SCAN& set : m_State->sets)
        if (set.vts == vts && set.menus == menus)
            return &set;
    return nullptr;
}

bool CVideoScan::Scan(const CDiscInfo& disc, const char* folder)
{
    return RunRecorded("CVideoScan", "Scan", tag_LOAD_FAILURE::OPERATION_SCAN, folder, m_Failure, [&]() -> bool {
        Clear();
        auto scanSet = [&](int vts, bool menus) {
            if (disc.GetVOBState(vts, menus ? 0 : 1) == CDiscInfo::VOB_ABSENT)
                return true;
            CVOBSet files;
            std::string error;
            if (!files.Open(disc, folder, vts, !menus, false, error))
                return Refuse(error);
            tag_VOB_SET_SCAN set;
            set.vts = vts;
            set.menus = menus;
            set.name = SetName(vts) + (menus ? " menus" : " titles");
            set.sectors = 0;
            if (!WalkSet(files, set, m_State->findings, m_State->sectorsRead))
                return false;
            m_State->sets.push_back(std::move(set));
            return true;
        };
        bool scanned = scanSet(0, true);
        for (int n = 1; scanned && n <= disc.GetVTSCount(); ++n)
            scanned = scanSet(n, true) && scanSet(n, false);
        if (!scanned)
            Clear();
        return scanned;
    });
}

} // namespace ZERLIN
