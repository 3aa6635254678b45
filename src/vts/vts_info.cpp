// CVTSInfo: a title set file VTS_nn_0.IFO, its tables and their description for the frame.
#include <cstdint>

#include "common/info_file.h"
#include "zerlin/vts.h"

namespace ZERLIN {

namespace {

const char* const OWNER = "CVTSInfo";

// The eight tables after the management table, in file order.
const FileTableDescription TABLES[] = {
    {"PTT_SRPT", CVTSInfo::LOAD_PTT_SRPT, "VTS_PTT_SRPT_SA", "VTS_PTT_SRPT_EA", 4, 0},
    {"VTS_PGCIT", CVTSInfo::LOAD_PGCIT, "VTS_PGCIT_SA", "PGCIT_EA", 4, 0},
    {"VTSM_PGCI_UT", CVTSInfo::LOAD_PGCI_UT, "VTSM_PGCI_UT_SA", "PGCI_UT_EA", 4, 0},
    {"VTS_TMAPT", CVTSInfo::LOAD_TMAPT, "VTS_TMAPT_SA", "VTS_TMAPT_EA", 4, 0},
    {"VTSM_C_ADT", CVTSInfo::LOAD_MENU_C_ADT, "VTSM_C_ADT_SA", "C_ADT_EA", 4, 0},
    {"VTSM_VOBU_ADMAP", CVTSInfo::LOAD_MENU_VOBU_ADMAP, "VTSM_VOBU_ADMAP_SA", "VOBU_ADMAP_EA", 0, 0},
    {"VTS_C_ADT", CVTSInfo::LOAD_C_ADT, "VTS_C_ADT_SA", "C_ADT_EA", 4, 0},
    {"VTS_VOBU_ADMAP", CVTSInfo::LOAD_VOBU_ADMAP, "VTS_VOBU_ADMAP_SA", "VOBU_ADMAP_EA", 0, 0},
};
const std::size_t TABLE_COUNT = sizeof TABLES / sizeof TABLES[0];
static_assert(TABLE_COUNT <= MAX_FILE_TABLES, "the frame places at most MAX_FILE_TABLES tables");

// The start sector field of each of them, in the same order.
struct SectorField {
    std::uint32_t tag_VTSI_MAT_HEADER::*field;
    void (CVTSI_MAT::*set)(std::uint32_t);
};
const SectorField SECTORS[TABLE_COUNT] = {
    {&tag_VTSI_MAT_HEADER::VTS_PTT_SRPT_SA, &CVTSI_MAT::SetVTS_PTT_SRPT_SA},
    {&tag_VTSI_MAT_HEADER::VTS_PGCIT_SA, &CVTSI_MAT::SetVTS_PGCIT_SA},
    {&tag_VTSI_MAT_HEADER::VTSM_PGCI_UT_SA, &CVTSI_MAT::SetVTSM_PGCI_UT_SA},
    {&tag_VTSI_MAT_HEADER::VTS_TMAPT_SA, &CVTSI_MAT::SetVTS_TMAPT_SA},
    {&tag_VTSI_MAT_HEADER::VTSM_C_ADT_SA, &CVTSI_MAT::SetVTSM_C_ADT_SA},
    {&tag_VTSI_MAT_HEADER::VTSM_VOBU_ADMAP_SA, &CVTSI_MAT::SetVTSM_VOBU_ADMAP_SA},
    {&tag_VTSI_MAT_HEADER::VTS_C_ADT_SA, &CVTSI_MAT::SetVTS_C_ADT_SA},
    {&tag_VTSI_MAT_HEADER::VTS_VOBU_ADMAP_SA, &CVTSI_MAT::SetVTS_VOBU_ADMAP_SA},
};

} // namespace

// The tables of the file as the load, layout and write frame sees them, with the start sectors
// that the management table holds when the view is made.
struct CVTSInfo::FrameView {
    explicit FrameView(CVTSInfo& info)
        : m_MAT(info.m_MAT), m_TitleSRPTable(info.m_TitleSRPTable), m_PGCTable(info.m_PGCTable),
          m_MenuPGCIUnitTable(info.m_MenuPGCIUnitTable), m_TimeMapTable(info.m_TimeMapTable),
          m_MenuCellAddrTable(info.m_MenuCellAddrTable), m_MenuVOBUAddrMap(info.m_MenuVOBUAddrMap),
          m_CellAddrTable(info.m_CellAddrTable), m_VOBUAddrMap(info.m_VOBUAddrMap), mat{sizeof(tag_VTSI_MAT_HEADER), m_MAT},
          tables{{TABLES[0], Sector(info, 0), m_TitleSRPTable},     {TABLES[1], Sector(info, 1), m_PGCTable},
                 {TABLES[2], Sector(info, 2), m_MenuPGCIUnitTable}, {TABLES[3], Sector(info, 3), m_TimeMapTable},
                 {TABLES[4], Sector(info, 4), m_MenuCellAddrTable}, {TABLES[5], Sector(info, 5), m_MenuVOBUAddrMap},
                 {TABLES[6], Sector(info, 6), m_CellAddrTable},     {TABLES[7], Sector(info, 7), m_VOBUAddrMap}}
    {
    }

    static std::uint32_t Sector(const CVTSInfo& info, std::size_t i) { return info.m_MAT.GetHeader().*SECTORS[i].field; }

    CFrameMATOf<CVTSI_MAT> m_MAT;
    CFrameTableOf<CVTSTitleSRPTable> m_TitleSRPTable;
    CFrameTableOf<CPGCInfoTable> m_PGCTable;
    CFrameTableOf<CMenuPGCIUnitTable> m_MenuPGCIUnitTable;
    CFrameTableOf<CVTSTimeMapTable> m_TimeMapTable;
    CFrameTableOf<CCellAddrTable> m_MenuCellAddrTable;
    CFrameTableOf<CVOBUAddrMap> m_MenuVOBUAddrMap;
    CFrameTableOf<CCellAddrTable> m_CellAddrTable;
    CFrameTableOf<CVOBUAddrMap> m_VOBUAddrMap;
    ManagementTable mat;
    FileTable tables[TABLE_COUNT];
};

CVTSInfo::CVTSInfo() { Clear(); }

CVTSInfo::CVTSInfo(const CVTSInfo& other) { Assign(other); }

CVTSInfo& CVTSInfo::operator=(const CVTSInfo& other)
{
    if (this != &other)
        Assign(other);
    return *this;
}

CVTSInfo::~CVTSInfo() = default;

void CVTSInfo::Assign(const CVTSInfo& other)
{
    Clear();
    m_MAT = other.m_MAT;
    m_TitleSRPTable = other.m_TitleSRPTable;
    m_PGCTable = other.m_PGCTable;
    m_MenuPGCIUnitTable = other.m_MenuPGCIUnitTable;
    m_TimeMapTable = other.m_TimeMapTable;
    m_MenuCellAddrTable = other.m_MenuCellAddrTable;
    m_MenuVOBUAddrMap = other.m_MenuVOBUAddrMap;
    m_CellAddrTable = other.m_CellAddrTable;
    m_VOBUAddrMap = other.m_VOBUAddrMap;
    m_LoadFailure = other.m_LoadFailure;
    m_SaveFailure = other.m_SaveFailure;
}

void CVTSInfo::Clear()
{
    m_MAT.Clear();
    m_TitleSRPTable.Clear();
    m_PGCTable.Clear();
    m_MenuPGCIUnitTable.Clear();
    m_TimeMapTable.Clear();
    m_MenuCellAddrTable.Clear();
    m_MenuVOBUAddrMap.Clear();
    m_CellAddrTable.Clear();
    m_VOBUAddrMap.Clear();
}

bool CVTSInfo::LoadFromFile(const char* path, unsigned char mask)
{
    const FrameView view(*this);
    CInfoFrame frame(OWNER, m_LoadFailure);
    return frame.Load(path, view.mat, view.tables, TABLE_COUNT,
                      [&](const unsigned char* data, std::size_t size) { ParseFile(frame, data, size, mask); });
}

bool CVTSInfo::LoadFromBuffer(const unsigned char* data, std::size_t size, unsigned char mask)
{
    const FrameView view(*this);
    CInfoFrame frame(OWNER, m_LoadFailure);
    return frame.Load(data, size, view.mat, view.tables, TABLE_COUNT,
                      [&](const unsigned char* bytes, std::size_t length) { ParseFile(frame, bytes, length, mask); });
}

void CVTSInfo::ParseFile(CInfoFrame& frame, const unsigned char* data, std::size_t size, unsigned char mask)
{
    frame.ParseManagementTable(FrameView(*this).mat, data, size);
    const FrameView view(*this);
    frame.ParseTables(view.tables, TABLE_COUNT, data, size, mask);
}

bool CVTSInfo::SaveToFile(const char* path)
{
    const FrameView view(*this);
    return CInfoFrame(OWNER, m_LoadFailure, m_SaveFailure)
        .Save(path, GetDataSize(), view.mat, view.tables, TABLE_COUNT,
              [&](const unsigned char* data, std::size_t size) { ProveData(data, size, nullptr, OWNER, "SaveToFile"); });
}

// Every table is loaded again, whatever the mask of the load that filled this object: a saved
// file is read whole by whoever opens it next.
void CVTSInfo::ProveData(const unsigned char* data, std::size_t size, const char* file, const char* owner, const char* operation)
{
    const FrameView view(*this);
    ProveLayout<CVTSInfo>(
        data, size, view.mat, view.tables, TABLE_COUNT,
        [](CVTSInfo& again, const unsigned char* d, std::size_t n) { return again.LoadFromBuffer(d, n, LOAD_ALL); }, file, owner,
        operation);
}

void CVTSInfo::AutoComplete()
{
    m_MAT.AutoComplete();
    std::uint32_t sectors[TABLE_COUNT];
    const std::uint32_t next = LayOutTables(FrameView(*this).tables, TABLE_COUNT, 1, sectors);
    for (std::size_t i = 0; i < TABLE_COUNT; ++i)
        (m_MAT.*SECTORS[i].set)(sectors[i]);
    m_MAT.SetVTSI_EA(next - 1);
}

std::uint32_t CVTSInfo::GetDataSize() const
{
    return m_MAT.GetDataSize() + m_TitleSRPTable.GetDataSize() + m_PGCTable.GetDataSize() + m_MenuPGCIUnitTable.GetDataSize() +
           m_TimeMapTable.GetDataSize() + m_MenuCellAddrTable.GetDataSize() + m_MenuVOBUAddrMap.GetDataSize() +
           m_CellAddrTable.GetDataSize() + m_VOBUAddrMap.GetDataSize();
}

void CVTSInfo::GetData(unsigned char* out) { WriteTables(out, GetDataSize()); }

bool CVTSInfo::WriteTables(unsigned char* out, std::uint32_t size)
{
    const FrameView view(*this);
    return ZERLIN::WriteTables(out, size, view.mat, view.tables, TABLE_COUNT);
}

unsigned char* CVTSInfo::AllocData() { return new unsigned char[GetDataSize()](); }

void CVTSInfo::FreeData(unsigned char* data) { delete[] data; }

} // namespace ZERLIN
