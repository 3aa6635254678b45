// The scan of a disc's video object sets: one navigation pack read per VOBU, from the first sector
// of each set through each pack's VOBU_EA.
#include <memory>
#include <string>
#include <utility>

#include "common/exception.h"
#include "common/platform.h"
#include "disc/disc_source.h"
#include "disc/udf_image.h"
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

std::string BaseName(const std::string& path)
{
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The files of one video object set, read as one run of sectors.
struct SSetFile {
    std::string name;
    std::unique_ptr<CFileInPlace> handle{new CFileInPlace};
    std::uint64_t firstSector = 0; // of the set
    std::uint64_t sectors = 0;
};

// Walks the packs of one set whose files are open, appending what it finds.
void WalkSet(std::vector<SSetFile>& files, tag_VOB_SET_SCAN& set, std::vector<std::string>& findings, std::uint64_t& read,
             bool& failed)
{
    std::uint64_t total = 0;
    for (const SSetFile& file : files)
        total += file.sectors;
    set.sectors = static_cast<std::uint32_t>(total);
    unsigned char sector[DVD_SECTOR_SIZE];
    std::size_t current = 0;
    // Where a damaged stretch began, so that one finding names it rather than one per sector.
    bool searching = false;
    for (std::uint64_t at = 0; at < total;) {
        while (at >= files[current].firstSector + files[current].sectors)
            ++current;
        SSetFile& file = files[current];
        const std::uint64_t local = at - file.firstSector;
        if (!file.handle->ReadAt(local * DVD_SECTOR_SIZE, sector, sizeof sector)) {
            failed = !Refuse(file.name + ": cannot read sector " + std::to_string(local));
            return;
        }
        ++read;
        tag_DSI dsi;
        tag_VOBU_SCAN vobu{};
        const char* reason = ParseNavPackDSI(sector, dsi, &vobu.S_PTM, &vobu.E_PTM);
        const std::string where =
            file.name + ": sector " + std::to_string(local) + " (" + set.name + " sector " + std::to_string(at) + ")";
        if (reason == nullptr && at + dsi.DSI_GI.VOBU_EA >= total)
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
        vobu.SECTOR = static_cast<std::uint32_t>(at);
        vobu.LAST = static_cast<std::uint32_t>(at + dsi.DSI_GI.VOBU_EA);
        vobu.VOB_IDN = dsi.DSI_GI.VOBU_VOB_IDN;
        vobu.C_IDN = dsi.DSI_GI.VOBU_C_IDN;
        vobu.INTERLEAVED = (dsi.SML_PBI.VOBU_SML_CAT & SML_CAT_INTERLEAVED) != 0 ? 1 : 0;
        vobu.ILVU_EA = vobu.INTERLEAVED ? dsi.SML_PBI.ILVU_EA : 0;
        set.vobus.push_back(vobu);
        at = std::uint64_t(vobu.LAST) + 1;
    }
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

namespace {

std::string NameOfSet(int vts, bool menus) { return SetName(vts) + (menus ? " menus" : " titles"); }

// Opens the files and walks them; files hold the names, and for each either a path or extents.
bool ScanOpened(std::vector<SSetFile>& files, int vts, bool menus, std::vector<tag_VOB_SET_SCAN>& sets,
                std::vector<std::string>& findings, std::uint64_t& read)
{
    tag_VOB_SET_SCAN set;
    set.vts = vts;
    set.menus = menus;
    set.name = NameOfSet(vts, menus);
    set.sectors = 0;
    std::uint64_t first = 0;
    for (SSetFile& file : files) {
        // A partial sector at the end of a file holds no VOBU.
        file.firstSector = first;
        file.sectors = file.handle->Size() / DVD_SECTOR_SIZE;
        first += file.sectors;
    }
    if (first > UINT32_MAX)
        return Refuse(set.name + ": the set holds more sectors than its maps can name");
    bool failed = false;
    WalkSet(files, set, findings, read, failed);
    if (failed)
        return false;
    sets.push_back(std::move(set));
    return true;
}

} // namespace

bool CVideoScan::ScanFiles(int vts, bool menus, const std::vector<std::string>& paths)
{
    std::vector<SSetFile> files(paths.size());
    for (std::size_t i = 0; i < paths.size(); ++i) {
        files[i].name = BaseName(paths[i]);
        if (files[i].handle->Open(paths[i].c_str(), false) != ReadResult::OK)
            return Refuse(files[i].name + ": cannot open the video objects of " + NameOfSet(vts, menus));
    }
    return ScanOpened(files, vts, menus, m_State->sets, m_State->findings, m_State->sectorsRead);
}

bool CVideoScan::Scan(const CDiscInfo& disc, const char* folder)
{
    Clear();
    const std::string& imagePath = disc.GetImagePath();
    const CFolderSource source(VideoTSFolder(folder ? folder : ""));
    CUDFImage image;
    if (!imagePath.empty() && !image.Open(imagePath.c_str(), false))
        return Refuse(imagePath + ": " + image.GetError());
    auto scanSet = [&](int vts, bool menus) {
        const int first = menus ? 0 : 1;
        const int last = menus ? 0 : CDiscInfo::VOB_FILES_PER_SET - 1;
        std::vector<SSetFile> files;
        for (int number = first; number <= last && disc.GetVOBState(vts, number) != CDiscInfo::VOB_ABSENT; ++number) {
            SSetFile file;
            file.name = VOBFileName(vts, number);
            bool opened = false;
            if (imagePath.empty()) {
                opened = file.handle->Open(source.PathOf(file.name).c_str(), false) == ReadResult::OK;
            } else if (const SImageFile* stored = image.FindFile(file.name)) {
                std::uint64_t size = 0;
                std::uint32_t sector = 0;
                if (!disc.GetImageFile(file.name.c_str(), size, sector) || size != stored->size ||
                    sector != stored->FirstSector())
                    return Refuse(imagePath + ": the image changed since it was loaded");
                opened = file.handle->OpenInImage(imagePath.c_str(), stored->extents, stored->size, false);
            }
            if (!opened)
                return Refuse(file.name + ": cannot open the video objects of " + NameOfSet(vts, menus));
            files.push_back(std::move(file));
        }
        if (files.empty())
            return true;
        return ScanOpened(files, vts, menus, m_State->sets, m_State->findings, m_State->sectorsRead);
    };
    bool scanned = scanSet(0, true);
    for (int n = 1; scanned && n <= disc.GetVTSCount(); ++n)
        scanned = scanSet(n, true) && scanSet(n, false);
    if (!scanned)
        Clear();
    return scanned;
}

} // namespace ZERLIN
