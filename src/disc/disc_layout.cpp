// Where the files of a disc lie, and the cross-file fields of the information files that follow.
#include "disc/disc_layout.h"

#include <algorithm>
#include <cstring>

namespace ZERLIN {

namespace {

const std::uint64_t LAST_SECTOR = 0xFFFFFFFFull;

CSector Known(std::uint64_t value) { return CSector{value <= LAST_SECTOR, static_cast<std::uint32_t>(value)}; }
const CSector UNKNOWN = {false, 0};

CSector VOBSectors(const CDiscInfo& disc, int vts, int number)
{
    if (disc.GetVOBState(vts, number) == CDiscInfo::VOB_UNREADABLE)
        return UNKNOWN;
    return Known(disc.GetVOBSectors(vts, number));
}

// The sectors of a video manager or title set: its IFO, VOB files and BUP, or the room the disc
// already gives it (end address + 1) when that is more.
CSector Extent(std::uint32_t infoSectors, CSector vobSectors, std::uint32_t recordedEnd)
{
    if (!vobSectors.known)
        return UNKNOWN;
    const std::uint64_t needed = 2 * std::uint64_t(infoSectors) + vobSectors.value;
    return Known(std::max(needed, std::uint64_t(recordedEnd) + 1));
}

CSector Sum(CSector a, CSector b) { return a.known && b.known ? Known(std::uint64_t(a.value) + b.value) : UNKNOWN; }

CSector EndAddress(CSector extent) { return extent.known && extent.value > 0 ? Known(extent.value - 1) : UNKNOWN; }

} // namespace

CDiscLayout LayOutDisc(const CDiscInfo& disc)
{
    CDiscLayout layout;
    const CVMGInfo& vmg = disc.GetVMG();
    const std::uint32_t vmgInfo = vmg.GetDataSize() / DVD_SECTOR_SIZE;
    layout.menuVOBSectors = VOBSectors(disc, 0, 0);
    layout.VMGM_VOBS_SA = Known(disc.GetVOBState(0, 0) == CDiscInfo::VOB_ABSENT ? 0 : vmgInfo);
    const CSector vmgExtent = Extent(vmgInfo, layout.menuVOBSectors, vmg.GetMAT().GetHeader().VMG_EA);
    layout.VMG_EA = EndAddress(vmgExtent);

    CSector next = vmgExtent;
    for (int n = 1; n <= disc.GetVTSCount(); ++n) {
        const CVTSInfo& vts = *disc.GetVTS(n);
        const std::uint32_t info = vts.GetDataSize() / DVD_SECTOR_SIZE;
        CSetLayout set;
        set.VTS_SA = next;
        set.menuVOBSectors = VOBSectors(disc, n, 0);
        set.titleVOBSectors = Known(0);
        for (int number = 1; number < CDiscInfo::VOB_FILES_PER_SET; ++number)
            set.titleVOBSectors = Sum(set.titleVOBSectors, VOBSectors(disc, n, number));
        set.VTSM_VOBS_SA = Known(disc.GetVOBState(n, 0) == CDiscInfo::VOB_ABSENT ? 0 : info);
        set.VTSTT_VOBS_SA = Sum(Known(info), set.menuVOBSectors);
        const CSector extent = Extent(info, Sum(set.menuVOBSectors, set.titleVOBSectors), vts.GetMAT().GetHeader().VTS_EA);
        set.VTS_EA = EndAddress(extent);
        next = Sum(next, extent);
        layout.sets.push_back(set);
    }
    return layout;
}

tag_VTS_ATR_DETAIL SetAttributes(const CVTSInfo& vts)
{
    // The management table holds some language codes in host order; its written form is the one
    // VTS_ATRT copies.
    CVTSI_MAT mat = vts.GetMAT();
    unsigned char bytes[sizeof(tag_VTSI_MAT_HEADER)];
    mat.GetData(bytes);
    tag_VTS_ATR_DETAIL detail;
    std::memcpy(detail.VTS_CAT, bytes + offsetof(tag_VTSI_MAT_HEADER, VTS_CAT), sizeof detail.VTS_CAT);
    std::memcpy(detail.ATR_BLOCK, bytes + 0x100, sizeof detail.ATR_BLOCK);
    return detail;
}

// ---- Completing -----------------------------------------------------------------------------

void CDiscInfo::AutoComplete()
{
    CVMGI_MAT& mat = m_VMG.GetMAT();
    const int count = GetVTSCount();
    mat.SetVTSCount(static_cast<unsigned char>(count));

    CVTSAttrTable& attributes = m_VMG.GetVTSAttrTable();
    while (attributes.GetCount() > count)
        attributes.DeleteNode(attributes.GetCount() - 1);
    while (attributes.GetCount() < count)
        attributes.AddNode();
    for (int n = 1; n <= count; ++n)
        *attributes.GetNode(n - 1) = SetAttributes(*GetVTS(n));

    CVMGTitleSRPTable& titles = m_VMG.GetTitleSRPTable();
    for (int i = 0; i < titles.GetCount(); ++i) {
        tag_TT_SRP& title = *titles.GetNode(i);
        const CVTSInfo* vts = GetVTS(title.VTSN);
        const CTitleUnit* unit = vts ? vts->GetTitleSRPTable().GetNode(title.VTS_TTN - 1) : nullptr;
        if (unit != nullptr)
            title.PTT_Ns = static_cast<std::uint16_t>(unit->GetCount());
    }

    m_VMG.AutoComplete();
    for (auto& vts : m_VTS)
        vts->AutoComplete();

    // The start sectors and end addresses follow from the sizes the files now have.
    const CDiscLayout layout = LayOutDisc(*this);
    if (layout.VMG_EA.known)
        mat.SetVMG_EA(layout.VMG_EA.value);
    mat.SetVMGM_VOBS_SA(layout.VMGM_VOBS_SA.value);
    for (int n = 1; n <= count; ++n) {
        const CSetLayout& set = layout.sets[static_cast<std::size_t>(n - 1)];
        CVTSI_MAT& vtsi = GetVTS(n)->GetMAT();
        if (set.VTS_EA.known)
            vtsi.SetVTS_EA(set.VTS_EA.value);
        vtsi.SetVTSM_VOBS_SA(set.VTSM_VOBS_SA.value);
        if (set.VTSTT_VOBS_SA.known)
            vtsi.SetVTSTT_VOBS_SA(set.VTSTT_VOBS_SA.value);
    }
    for (int i = 0; i < titles.GetCount(); ++i) {
        tag_TT_SRP& title = *titles.GetNode(i);
        if (title.VTSN >= 1 && title.VTSN <= count && layout.sets[title.VTSN - 1u].VTS_SA.known)
            title.VTS_SA = layout.sets[title.VTSN - 1u].VTS_SA.value;
    }
}

} // namespace ZERLIN
