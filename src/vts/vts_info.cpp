// CVTSInfo: a title set file VTS_nn_0.IFO, its tables and their description for the frame.
#include <cstddef>
#include <cstdint>

#include "common/info_file.h"
#include "zerlin/vts.h"

namespace ZERLIN {

namespace {

const char* const OWNER = "CVTSInfo";

// The management table and the eight tables after it, in file order.
const tag_FILE_TABLE TABLES[] = {
    {"MAT", "VTSI_MAT", 0, true, nullptr, 0, 0, "VTSI_MAT_EA", offsetof(tag_VTSI_MAT_HEADER, VTSI_MAT_EA), 0},
    {"PTT_SRPT", "VTS_PTT_SRPT", CVTSInfo::LOAD_PTT_SRPT, true, "VTS_PTT_SRPT_SA", offsetof(tag_VTSI_MAT_HEADER, VTS_PTT_SRPT_SA),
     0, "VTS_PTT_SRPT_EA", 4, 0},
    {"VTS_PGCIT", "VTS_PGCIT", CVTSInfo::LOAD_PGCIT, true, "VTS_PGCIT_SA", offsetof(tag_VTSI_MAT_HEADER, VTS_PGCIT_SA), 0,
     "PGCIT_EA", 4, 0},
    {"VTSM_PGCI_UT", "VTSM_PGCI_UT", CVTSInfo::LOAD_PGCI_UT, true, "VTSM_PGCI_UT_SA",
     offsetof(tag_VTSI_MAT_HEADER, VTSM_PGCI_UT_SA), 0, "PGCI_UT_EA", 4, 0},
    {"VTS_TMAPT", "VTS_TMAPT", CVTSInfo::LOAD_TMAPT, true, "VTS_TMAPT_SA", offsetof(tag_VTSI_MAT_HEADER, VTS_TMAPT_SA), 0,
     "VTS_TMAPT_EA", 4, 0},
    {"VTSM_C_ADT", "VTSM_C_ADT", CVTSInfo::LOAD_MENU_C_ADT, true, "VTSM_C_ADT_SA", offsetof(tag_VTSI_MAT_HEADER, VTSM_C_ADT_SA),
     0, "C_ADT_EA", 4, 0},
    {"VTSM_VOBU_ADMAP", "VTSM_VOBU_ADMAP", CVTSInfo::LOAD_MENU_VOBU_ADMAP, true, "VTSM_VOBU_ADMAP_SA",
     offsetof(tag_VTSI_MAT_HEADER, VTSM_VOBU_ADMAP_SA), 0, "VOBU_ADMAP_EA", 0, 0},
    {"VTS_C_ADT", "VTS_C_ADT", CVTSInfo::LOAD_C_ADT, true, "VTS_C_ADT_SA", offsetof(tag_VTSI_MAT_HEADER, VTS_C_ADT_SA), 0,
     "C_ADT_EA", 4, 0},
    {"VTS_VOBU_ADMAP", "VTS_VOBU_ADMAP", CVTSInfo::LOAD_VOBU_ADMAP, true, "VTS_VOBU_ADMAP_SA",
     offsetof(tag_VTSI_MAT_HEADER, VTS_VOBU_ADMAP_SA), 0, "VOBU_ADMAP_EA", 0, 0},
};
const std::size_t ALL_TABLES = sizeof TABLES / sizeof TABLES[0];
const std::size_t TABLE_COUNT = ALL_TABLES - 1;
static_assert(TABLE_COUNT <= MAX_FILE_TABLES, "the frame places at most MAX_FILE_TABLES tables");

} // namespace

const tag_FILE_TABLE* CVTSInfo::GetFileTables(std::size_t& count)
{
    count = ALL_TABLES;
    return TABLES;
}

// The tables of the file as the load, layout and write frame sees them, made once for the object:
// each start sector is read from, and laid out into, its field of the management table.
struct CVTSInfo::FrameView {
    explicit FrameView(CVTSInfo& info)
        : m_MAT(info.m_MAT), m_TitleSRPTable(info.m_TitleSRPTable), m_PGCTable(info.m_PGCTable),
          m_MenuPGCIUnitTable(info.m_MenuPGCIUnitTable), m_TimeMapTable(info.m_TimeMapTable),
          m_MenuCellAddrTable(info.m_MenuCellAddrTable), m_MenuVOBUAddrMap(info.m_MenuVOBUAddrMap),
          m_CellAddrTable(info.m_CellAddrTable), m_VOBUAddrMap(info.m_VOBUAddrMap), mat{sizeof(tag_VTSI_MAT_HEADER), m_MAT},
          tables{{TABLES[1], Field(info, 1), m_TitleSRPTable},     {TABLES[2], Field(info, 2), m_PGCTable},
                 {TABLES[3], Field(info, 3), m_MenuPGCIUnitTable}, {TABLES[4], Field(info, 4), m_TimeMapTable},
                 {TABLES[5], Field(info, 5), m_MenuCellAddrTable}, {TABLES[6], Field(info, 6), m_MenuVOBUAddrMap},
                 {TABLES[7], Field(info, 7), m_CellAddrTable},     {TABLES[8], Field(info, 8), m_VOBUAddrMap}}
    {
    }

    // The header belongs to info, which is not const: the layout writes the sectors it gives.
    static unsigned char* Field(CVTSInfo& info, std::size_t i)
    {
        return const_cast<unsigned char*>(reinterpret_cast<const unsigned char*>(&info.m_MAT.GetHeader())) +
               TABLES[i].SECTOR_OFFSET;
    }

    // The adapters have to stay declared above mat and tables: members are initialised in the
    // order of declaration, and those two are built from the adapters.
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

CVTSInfo::CVTSInfo() : m_Frame(new FrameView(*this)) { Clear(); }

CVTSInfo::CVTSInfo(const CVTSInfo& other) : CInformationFile(other), m_Frame(new FrameView(*this)) { Assign(other); }

CVTSInfo& CVTSInfo::operator=(const CVTSInfo& other)
{
    // Assign clears its target first, so assigning an object to itself would erase the tables
    // before they were copied.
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

// Empties all nine tables but leaves m_LoadFailure as it is; Assign copies that one separately.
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
    const FrameView& view = *m_Frame;
    CInfoFrame frame(OWNER, m_LoadFailure);
    return frame.Load(path, view.mat, view.tables, TABLE_COUNT,
                      [&](const unsigned char* data, std::size_t size) { ParseFile(frame, data, size, mask); });
}

bool CVTSInfo::LoadFromBuffer(const unsigned char* data, std::size_t size, unsigned char mask)
{
    const FrameView& view = *m_Frame;
    CInfoFrame frame(OWNER, m_LoadFailure);
    return frame.Load(data, size, view.mat, view.tables, TABLE_COUNT,
                      [&](const unsigned char* bytes, std::size_t length) { ParseFile(frame, bytes, length, mask); });
}

void CVTSInfo::ParseFile(CInfoFrame& frame, const unsigned char* data, std::size_t size, unsigned char mask)
{
    const FrameView& view = *m_Frame;
    frame.ParseManagementTable(view.mat, data, size);
    frame.ParseTables(view.tables, TABLE_COUNT, data, size, mask);
}

bool CVTSInfo::SaveToFile(const char* path)
{
    const FrameView& view = *m_Frame;
    return CInfoFrame(OWNER, m_LoadFailure, m_SaveFailure)
        .Save(path, GetDataSize(), view.mat, view.tables, TABLE_COUNT,
              [&](const unsigned char* data, std::size_t size) { ProveData(data, size, nullptr, OWNER, "SaveToFile"); });
}

// Every table is loaded again, whatever the mask of the load that filled this object: a saved
// file is read whole by whoever opens it next.
void CVTSInfo::ProveData(const unsigned char* data, std::size_t size, const char* file, const char* owner, const char* operation)
{
    const FrameView& view = *m_Frame;
    ProveLayout<CVTSInfo>(data, size, view.mat, view.tables, TABLE_COUNT, file, owner, operation);
}

void CVTSInfo::AutoComplete()
{
    m_MAT.AutoComplete();
    const std::uint32_t next = LayOutTables(m_Frame->tables, TABLE_COUNT, 1);
    m_MAT.SetVTSI_EA(next - 1);
}

std::uint32_t CVTSInfo::GetDataSize() const
{
    // AllocData reserves this many bytes and GetData and SaveToFile pass the same total on, so a
    // table added to the view has to be added to this sum too.
    return m_MAT.GetDataSize() + m_TitleSRPTable.GetDataSize() + m_PGCTable.GetDataSize() + m_MenuPGCIUnitTable.GetDataSize() +
           m_TimeMapTable.GetDataSize() + m_MenuCellAddrTable.GetDataSize() + m_MenuVOBUAddrMap.GetDataSize() +
           m_CellAddrTable.GetDataSize() + m_VOBUAddrMap.GetDataSize();
}

// The buffer must hold GetDataSize() bytes, as one from AllocData does while the tables stay
// unchanged.
void CVTSInfo::GetData(unsigned char* out) { WriteTables(out, GetDataSize()); }

bool CVTSInfo::WriteTables(unsigned char* out, std::uint32_t size)
{
    const FrameView& view = *m_Frame;
    return ZERLIN::WriteTables(out, size, view.mat, view.tables, TABLE_COUNT);
}

// The trailing parentheses zero the buffer, so bytes that no table writes go out as 0. The caller
// owns it and returns it through FreeData, which matches the new[] used here.
unsigned char* CVTSInfo::AllocData() { return new unsigned char[GetDataSize()](); }

void CVTSInfo::FreeData(unsigned char* data) { delete[] data; }

std::vector<tag_TABLE_EXTENT> CVTSInfo::GetTableExtents(const unsigned char* data, std::size_t size) const
{
    return TableExtents(TABLES, ALL_TABLES, reinterpret_cast<const unsigned char*>(&m_MAT.GetHeader()), m_Frame->mat,
                        m_Frame->tables, TABLE_COUNT, data, size);
}

std::uint32_t CVTSInfo::GetStartSector(std::size_t table) const
{
    return table < ALL_TABLES ? StartSector(TABLES[table], reinterpret_cast<const unsigned char*>(&m_MAT.GetHeader())) : 0;
}

} // namespace ZERLIN
