// Whole generated discs: a video manager and its title sets, saved as a folder with VOB files of
// the sizes the information files give them.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "generate.h"
#include "generate_parts.h"

namespace zerlin_bench {

using namespace parts;

namespace {

// A VOB file of sectors sectors that holds no data: the load only sizes it.
bool SparseFile(const std::string& path, std::uint32_t sectors)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const bool sized = ::ftruncate(fd, static_cast<off_t>(sectors) * 2048) == 0;
    return ::close(fd) == 0 && sized;
}

} // namespace

long GenerateDisc(const DiscShape& s, const std::string& folder)
{
    namespace fs = std::filesystem;
    const std::string videoTS = folder + "/VIDEO_TS";
    fs::remove_all(folder);
    fs::create_directories(videoTS);
    CDiscInfo disc;
    long entries = 0;
    const Generated manager = GenerateManager({s.sets, 1, 1, 4, 8});
    if (!disc.GetVMG().LoadFromBuffer(manager.bytes.data(), manager.bytes.size(), CVMGInfo::VMG_NONE, 0xFF))
        return 0;
    entries += manager.entries;
    // Title t is title t / sets + 1 of title set t % sets + 1; the manager made the first of each.
    CVMGTitleSRPTable& titles = disc.GetVMG().GetTitleSRPTable();
    for (int t = s.sets; t < s.titles; ++t) {
        tag_TT_SRP* title = titles.AddNode();
        *title = *titles.GetNode(t % s.sets);
        title->VTS_TTN = static_cast<unsigned char>(t / s.sets + 1);
        ++entries;
    }
    for (int n = 1; n <= s.sets; ++n) {
        const int own = s.titles / s.sets + (n <= s.titles % s.sets ? 1 : 0);
        const Generated set = GenerateTitleSet({own, 32, 16, 1, 4, 8, s.vobus, s.tmapEntries});
        CVTSInfo* vts = disc.AddVTS();
        if (vts == nullptr || !vts->LoadFromBuffer(set.bytes.data(), set.bytes.size(), CVTSInfo::LOAD_ALL))
            return 0;
        entries += set.entries;
        // The video the information file describes: its menu and title sectors.
        const tag_VTSI_MAT_HEADER& mat = vts->GetMAT().GetHeader();
        const std::uint32_t info = mat.VTSI_EA + 1;
        const std::uint32_t menu = mat.VTSTT_VOBS_SA - mat.VTSM_VOBS_SA;
        const std::uint32_t title = mat.VTS_EA + 1 - info - mat.VTSTT_VOBS_SA;
        char name[32];
        std::snprintf(name, sizeof name, "/VTS_%02d_0.VOB", n);
        if (menu > 0 && !SparseFile(videoTS + name, menu))
            return 0;
        std::snprintf(name, sizeof name, "/VTS_%02d_1.VOB", n);
        if (!SparseFile(videoTS + name, title))
            return 0;
        disc.SetVOBFile(n, 0, menu > 0 ? CDiscInfo::VOB_PRESENT : CDiscInfo::VOB_ABSENT, menu);
        disc.SetVOBFile(n, 1, CDiscInfo::VOB_PRESENT, title);
    }
    const tag_VMGI_MAT_HEADER& vmgMat = disc.GetVMG().GetMAT().GetHeader();
    const std::uint32_t menu = vmgMat.VMG_EA + 1 - 2 * (vmgMat.VMGI_EA + 1);
    if (menu > 0 && !SparseFile(videoTS + "/VIDEO_TS.VOB", menu))
        return 0;
    disc.SetVOBFile(0, 0, menu > 0 ? CDiscInfo::VOB_PRESENT : CDiscInfo::VOB_ABSENT, menu);
    disc.AutoComplete();
    return disc.SaveToFolder(folder.c_str()) ? entries : 0;
}

} // namespace zerlin_bench
