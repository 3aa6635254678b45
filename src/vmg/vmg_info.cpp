// CVMGInfo: the video manager file VIDEO_TS.IFO, its tables and their description for the frame.
#include <cstring>

#include "common/info_file.h"
#include "zerlin/vmg.h"

namespace ZERLIN {

namespace {

const char* const OWNER = "CVMGInfo";

// The six tables after the management table, in file order; mask bit 4 would be the text data
// manager, which the library does not keep.
const FileTableDescription TABLES[] = {
    {"TT_SRPT", 0x01, "TT_SRPT_SA", "TT_SRPT_EA", 4, 0},
    {"VMGM_PGCI_UT", 0x02, "VMGM_PGCI_UT_SA", "PGCI_UT_EA", 4, 0},
    {"PTL_MAIT", 0x04, "PTL_MAIT_SA", "PTL_MAIT_EA", 4, 0},
    {"VTS_ATRT", 0x08, "VTS_ATRT_SA", "VTS_ATRT_EA", 4, 0},
    {"VMGM_C_ADT", 0x20, "VMGM_C_ADT_SA", "C_ADT_EA", 4, 0},
    {"VMGM_VOBU_ADMAP", 0x40, "VMGM_VOBU_ADMAP_SA", "VOBU_ADMAP_EA", 0, 0},
};
const std::size_t TABLE_COUNT = sizeof TABLES / sizeof TABLES[0];
static_assert(TABLE_COUNT <= MAX_FILE_TABLES, "the frame places at most MAX_FILE_TABLES tables");

// The start sector field of each of them, in the same order.
struct SectorField {
    std::uint32_t tag_VMGI_MAT_HEADER::*field;
    void (CVMGI_MAT::*set)(std::uint32_t);
};
const SectorField SECTORS[TABLE_COUNT] = {
    {&tag_VMGI_MAT_HEADER::TT_SRPT_SA, &CVMGI_MAT::SetTT_SRPT_SA},
    {&tag_VMGI_MAT_HEADER::VMGM_PGCI_UT_SA, &CVMGI_MAT::SetVMGM_PGCI_UT_SA},
    {&tag_VMGI_MAT_HEADER::PTL_MAIT_SA, &CVMGI_MAT::SetPTL_MAIT_SA},
    {&tag_VMGI_MAT_HEADER::VTS_ATRT_SA, &CVMGI_MAT::SetVTS_ATRT_SA},
    {&tag_VMGI_MAT_HEADER::VMGM_C_ADT_SA, &CVMGI_MAT::SetVMGM_C_ADT_SA},
    {&tag_VMGI_MAT_HEADER::VMGM_VOBU_ADMAP_SA, &CVMGI_MAT::SetVMGM_VOBU_ADMAP_SA},
};

} // namespace

// The tables of the file as the load, layout and write frame sees them, with the start sectors
// that the management table holds when the view is made.
struct CVMGInfo::FrameView {
    explicit FrameView(CVMGInfo& info)
        : m_MAT(info.m_MAT), m_TitleSRPTable(info.m_TitleSRPTable), m_MenuPGCIUnitTable(info.m_MenuPGCIUnitTable),
          m_ParentalMgrTable(info.m_ParentalMgrTable), m_VTSAttrTable(info.m_VTSAttrTable),
          m_MenuCellAddrTable(info.m_MenuCellAddrTable),
          m_MenuVOBUAddrMap(info.m_MenuVOBUAddrMap), mat{sizeof(tag_VMGI_MAT_HEADER), m_MAT},
          tables{{TABLES[0], Sector(info, 0), m_TitleSRPTable},     {TABLES[1], Sector(info, 1), m_MenuPGCIUnitTable},
                 {TABLES[2], Sector(info, 2), m_ParentalMgrTable},  {TABLES[3], Sector(info, 3), m_VTSAttrTable},
                 {TABLES[4], Sector(info, 4), m_MenuCellAddrTable}, {TABLES[5], Sector(info, 5), m_MenuVOBUAddrMap}}
    {
    }

    static std::uint32_t Sector(const CVMGInfo& info, std::size_t i) { return info.m_MAT.GetHeader().*SECTORS[i].field; }

    CFrameMATOf<CVMGI_MAT> m_MAT;
    CFrameTableOf<CVMGTitleSRPTable> m_TitleSRPTable;
    CFrameTableOf<CMenuPGCIUnitTable> m_MenuPGCIUnitTable;
    CFrameTableOf<CParentalMgrTable> m_ParentalMgrTable;
    CFrameTableOf<CVTSAttrTable> m_VTSAttrTable;
    CFrameTableOf<CCellAddrTable> m_MenuCellAddrTable;
    CFrameTableOf<CVOBUAddrMap> m_MenuVOBUAddrMap;
    ManagementTable mat;
    FileTable tables[TABLE_COUNT];
};

CVMGInfo::CVMGInfo() { Clear(); }

CVMGInfo::CVMGInfo(const CVMGInfo& other) { Assign(other); }

CVMGInfo& CVMGInfo::operator=(const CVMGInfo& other)
{
    if (this != &other)
        Assign(other);
    return *this;
}

CVMGInfo::~CVMGInfo() = default;

void CVMGInfo::Assign(const CVMGInfo& other)
{
    Clear();
    m_MAT = other.m_MAT;
    m_TitleSRPTable = other.m_TitleSRPTable;
    m_MenuPGCIUnitTable = other.m_MenuPGCIUnitTable;
    m_ParentalMgrTable = other.m_ParentalMgrTable;
    m_VTSAttrTable = other.m_VTSAttrTable;
    m_MenuCellAddrTable = other.m_MenuCellAddrTable;
    m_MenuVOBUAddrMap = other.m_MenuVOBUAddrMap;
    m_LoadFailure = other.m_LoadFailure;
    m_SaveFailure = other.m_SaveFailure;
}

void CVMGInfo::Clear()
{
    m_MAT.Clear();
    m_TitleSRPTable.Clear();
    m_MenuPGCIUnitTable.Clear();
    m_ParentalMgrTable.Clear();
    m_VTSAttrTable.Clear();
    m_MenuCellAddrTable.Clear();
    m_MenuVOBUAddrMap.Clear();
}

CVMGInfo::tag_VMG_TYPE CVMGInfo::GetType() const
{
    const tag_VMGI_MAT_HEADER& header = m_MAT.GetHeader();
    if (std::memcmp(header.VMG_ID, "DVDVIDEO-VMG", sizeof header.VMG_ID) != 0)
        return VMG_NONE;
    if (header.VMG_CAT[1] != 0)
        return VMG_DVD_VIDEO;
    if (m_MAT.GetVTSCount() < 1 || m_MAT.GetVTSCount() > 3)
        return VMG_DVD_VIDEO;
    return std::memcmp(header.PVR_ID, "DVD-VR01", 8) == 0 ? VMG_DVD_VR : VMG_DVD_VIDEO;
}

bool CVMGInfo::LoadFromFile(const char* path, tag_VMG_TYPE type, unsigned char mask)
{
    const FrameView view(*this);
    CInfoFrame frame(OWNER, m_LoadFailure);
    return frame.Load(path, view.mat, view.tables, TABLE_COUNT,
                      [&](const unsigned char* data, std::size_t size) { ParseFile(frame, data, size, type, mask); });
}

bool CVMGInfo::LoadFromBuffer(const unsigned char* data, std::size_t size, tag_VMG_TYPE type, unsigned char mask)
{
    const FrameView view(*this);
    CInfoFrame frame(OWNER, m_LoadFailure);
    return frame.Load(data, size, view.mat, view.tables, TABLE_COUNT,
                      [&](const unsigned char* bytes, std::size_t length) { ParseFile(frame, bytes, length, type, mask); });
}

void CVMGInfo::ParseFile(CInfoFrame& frame, const unsigned char* data, std::size_t size, tag_VMG_TYPE type, unsigned char mask)
{
    frame.ParseManagementTable(FrameView(*this).mat, data, size);
    if (type == VMG_DVD_VR && GetType() != VMG_DVD_VR)
        frame.RaiseKind("this file is not DVD+VR format");
    if (type == VMG_DVD_VIDEO && GetType() != VMG_DVD_VIDEO)
        frame.RaiseKind("this file is not DVD-VIDEO format");
    const FrameView view(*this);
    frame.ParseTables(view.tables, TABLE_COUNT, data, size, mask);
}

void CVMGInfo::AutoComplete()
{
    m_MAT.AutoComplete();
    // Each table that has entries takes the sectors after the one before it; an empty one none.
    std::uint32_t sectors[TABLE_COUNT];
    const std::uint32_t next = LayOutTables(FrameView(*this).tables, TABLE_COUNT, m_MAT.GetDataSize() / DVD_SECTOR_SIZE, sectors);
    for (std::size_t i = 0; i < TABLE_COUNT; ++i)
        (m_MAT.*SECTORS[i].set)(sectors[i]);
    // The library keeps no text data manager: a saved file has none.
    m_MAT.SetTXTDT_MG_SA(0);
    m_MAT.SetVMGI_EA(next - 1);
}

std::uint32_t CVMGInfo::GetDataSize() const
{
    return m_MAT.GetDataSize() + m_TitleSRPTable.GetDataSize() + m_MenuPGCIUnitTable.GetDataSize() +
           m_ParentalMgrTable.GetDataSize() + m_VTSAttrTable.GetDataSize() + m_MenuCellAddrTable.GetDataSize() +
           m_MenuVOBUAddrMap.GetDataSize();
}

unsigned char* CVMGInfo::AllocData() { return new unsigned char[GetDataSize()](); }

void CVMGInfo::FreeData(unsigned char* data) { delete[] data; }

void CVMGInfo::GetData(unsigned char* out) { WriteTables(out); }

bool CVMGInfo::WriteTables(unsigned char* out)
{
    const FrameView view(*this);
    return ZERLIN::WriteTables(out, GetDataSize(), view.mat, view.tables, TABLE_COUNT);
}

bool CVMGInfo::SaveToFile(const char* path)
{
    const FrameView view(*this);
    return CInfoFrame(OWNER, m_LoadFailure, m_SaveFailure)
        .Save(path, GetDataSize(), view.mat, view.tables, TABLE_COUNT,
              [&](const unsigned char* data, std::size_t size) { ProveData(data, size, nullptr, OWNER, "SaveToFile"); });
}

// Every table is loaded again, whatever the mask of the load that filled this object: a saved
// file is read whole by whoever opens it next.
void CVMGInfo::ProveData(const unsigned char* data, std::size_t size, const char* file, const char* owner, const char* operation)
{
    const FrameView view(*this);
    ProveLayout<CVMGInfo>(
        data, size, view.mat, view.tables, TABLE_COUNT,
        [](CVMGInfo& again, const unsigned char* d, std::size_t n) { return again.LoadFromBuffer(d, n, VMG_NONE, 0xFF); }, file,
        owner, operation);
}

} // namespace ZERLIN
