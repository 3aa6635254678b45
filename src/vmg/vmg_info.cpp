// CVMGInfo: the video manager file VIDEO_TS.IFO, its tables and their description for the frame.
#include <cstddef>
#include <cstring>

#include "common/info_file.h"
#include "zerlin/vmg.h"

namespace ZERLIN {

namespace {

const char* const OWNER = "CVMGInfo";

// The management table and the tables after it, in file order. Mask bit 4 would be the text data
// manager, which the library does not keep.
const tag_FILE_TABLE TABLES[] = {
    {"MAT", "VMGI_MAT", 0, true, nullptr, 0, 0, "VMGI_MAT_EA", offsetof(tag_VMGI_MAT_HEADER, VMGI_MAT_EA), 0},
    {"TT_SRPT", "TT_SRPT", CVMGInfo::LOAD_TT_SRPT, true, "TT_SRPT_SA", offsetof(tag_VMGI_MAT_HEADER, TT_SRPT_SA), 0, "TT_SRPT_EA",
     4, 0},
    {"VMGM_PGCI_UT", "VMGM_PGCI_UT", CVMGInfo::LOAD_PGCI_UT, true, "VMGM_PGCI_UT_SA",
     offsetof(tag_VMGI_MAT_HEADER, VMGM_PGCI_UT_SA), 0, "PGCI_UT_EA", 4, 0},
    {"PTL_MAIT", "PTL_MAIT", CVMGInfo::LOAD_PTL_MAIT, true, "PTL_MAIT_SA", offsetof(tag_VMGI_MAT_HEADER, PTL_MAIT_SA), 0,
     "PTL_MAIT_EA", 4, 0},
    {"VTS_ATRT", "VTS_ATRT", CVMGInfo::LOAD_VTS_ATRT, true, "VTS_ATRT_SA", offsetof(tag_VMGI_MAT_HEADER, VTS_ATRT_SA), 0,
     "VTS_ATRT_EA", 4, 0},
    {"TXTDT_MG", "TXTDT_MG", 0, false, "TXTDT_MG_SA", offsetof(tag_VMGI_MAT_HEADER, TXTDT_MG_SA), 0, nullptr, 0, 0},
    {"VMGM_C_ADT", "VMGM_C_ADT", CVMGInfo::LOAD_MENU_C_ADT, true, "VMGM_C_ADT_SA", offsetof(tag_VMGI_MAT_HEADER, VMGM_C_ADT_SA),
     0, "C_ADT_EA", 4, 0},
    {"VMGM_VOBU_ADMAP", "VMGM_VOBU_ADMAP", CVMGInfo::LOAD_MENU_VOBU_ADMAP, true, "VMGM_VOBU_ADMAP_SA",
     offsetof(tag_VMGI_MAT_HEADER, VMGM_VOBU_ADMAP_SA), 0, "VOBU_ADMAP_EA", 0, 0},
};
// Eight rows, counting the management table at 0 and the text data manager at 5, neither of which
// is in TABLE_COUNT.
const std::size_t ALL_TABLES = sizeof TABLES / sizeof TABLES[0];
const std::size_t TABLE_COUNT = 6; // those the library keeps after the management table
static_assert(TABLE_COUNT <= MAX_FILE_TABLES, "the frame places at most MAX_FILE_TABLES tables");

} // namespace

// The array is static, so the caller must not free it. A row's index here is also the index
// GetStartSector() takes.
const tag_FILE_TABLE* CVMGInfo::GetFileTables(std::size_t& count)
{
    count = ALL_TABLES;
    return TABLES;
}

// The tables of the file as the load, layout and write frame sees them, made once for the object:
// each start sector is read from, and laid out into, its field of the management table.
struct CVMGInfo::FrameView {
    // Row 5, the text data manager, is left out, so positions shift after it: rows 6 and 7 of
    // TABLES become tables[4] and tables[5].
    explicit FrameView(CVMGInfo& info)
        : m_MAT(info.m_MAT), m_TitleSRPTable(info.m_TitleSRPTable), m_MenuPGCIUnitTable(info.m_MenuPGCIUnitTable),
          m_ParentalMgrTable(info.m_ParentalMgrTable), m_VTSAttrTable(info.m_VTSAttrTable),
          m_MenuCellAddrTable(info.m_MenuCellAddrTable),
          m_MenuVOBUAddrMap(info.m_MenuVOBUAddrMap), mat{sizeof(tag_VMGI_MAT_HEADER), m_MAT},
          tables{{TABLES[1], Field(info, 1), m_TitleSRPTable},     {TABLES[2], Field(info, 2), m_MenuPGCIUnitTable},
                 {TABLES[3], Field(info, 3), m_ParentalMgrTable},  {TABLES[4], Field(info, 4), m_VTSAttrTable},
                 {TABLES[6], Field(info, 6), m_MenuCellAddrTable}, {TABLES[7], Field(info, 7), m_MenuVOBUAddrMap}}
    {
    }

    // The header belongs to info, which is not const: the layout writes the sectors it gives.
    static unsigned char* Header(CVMGInfo& info)
    {
        return const_cast<unsigned char*>(reinterpret_cast<const unsigned char*>(&info.m_MAT.GetHeader()));
    }
    // Gives the address of a table's start sector inside the live header; for row 1 that is
    // TT_SRPT_SA. Row 0 has no such field and must not be passed.
    static unsigned char* Field(CVMGInfo& info, std::size_t i) { return Header(info) + TABLES[i].SECTOR_OFFSET; }

    // These adapters must be declared before mat and tables. Members are initialised in
    // declaration order, and the two below are built from them.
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

CVMGInfo::CVMGInfo() : m_Frame(new FrameView(*this)) { Clear(); }

// The copy builds its own view, because a view points into the header of the object it was made
// for. Assign() therefore never copies m_Frame.
CVMGInfo::CVMGInfo(const CVMGInfo& other) : CInformationFile(other), m_Frame(new FrameView(*this)) { Assign(other); }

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
    // The header is overwritten in place, so the field addresses held by m_Frame stay valid.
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

// Empties the tables but leaves m_LoadFailure, m_SaveFailure and the view as they are.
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

// Tells the kind from the parsed header alone. A matching identifier with no region bits, 2 title
// sets and a provider beginning "DVD-VR01" gives VMG_DVD_VR; the same header with 4 title sets, or
// with a region mask set, gives VMG_DVD_VIDEO.
CVMGInfo::tag_VMG_TYPE CVMGInfo::GetType() const
{
    const tag_VMGI_MAT_HEADER& header = m_MAT.GetHeader();
    if (std::memcmp(header.VMG_ID, "DVDVIDEO-VMG", sizeof header.VMG_ID) != 0)
        return VMG_NONE;
    if (header.VMG_CAT[1] != 0)
        return VMG_DVD_VIDEO;
    if (m_MAT.GetVTSCount() < 1 || m_MAT.GetVTSCount() > 3)
        return VMG_DVD_VIDEO;
    // Only the first 8 bytes count, so whatever follows them in the provider field does not
    // matter.
    return std::memcmp(header.PVR_ID, "DVD-VR01", 8) == 0 ? VMG_DVD_VR : VMG_DVD_VIDEO;
}

bool CVMGInfo::LoadFromFile(const char* path, tag_VMG_TYPE type, unsigned char mask)
{
    const FrameView& view = *m_Frame;
    CInfoFrame frame(OWNER, m_LoadFailure);
    return frame.Load(path, view.mat, view.tables, TABLE_COUNT,
                      [&](const unsigned char* data, std::size_t size) { ParseFile(frame, data, size, type, mask); });
}

bool CVMGInfo::LoadFromBuffer(const unsigned char* data, std::size_t size, tag_VMG_TYPE type, unsigned char mask)
{
    const FrameView& view = *m_Frame;
    CInfoFrame frame(OWNER, m_LoadFailure);
    return frame.Load(data, size, view.mat, view.tables, TABLE_COUNT,
                      [&](const unsigned char* bytes, std::size_t length) { ParseFile(frame, bytes, length, type, mask); });
}

// VMG_NONE matches neither kind check in ParseFile(), so a file of either kind is accepted.
bool CVMGInfo::LoadFromFile(const char* path, unsigned char mask) { return LoadFromFile(path, VMG_NONE, mask); }

bool CVMGInfo::LoadFromBuffer(const unsigned char* data, std::size_t size, unsigned char mask)
{
    return LoadFromBuffer(data, size, VMG_NONE, mask);
}

// The management table must come first: GetType() reads its header, and the start sectors of the
// other tables are fields of it. The kind is checked before those tables are parsed.
void CVMGInfo::ParseFile(CInfoFrame& frame, const unsigned char* data, std::size_t size, tag_VMG_TYPE type, unsigned char mask)
{
    const FrameView& view = *m_Frame;
    frame.ParseManagementTable(view.mat, data, size);
    if (type == VMG_DVD_VR && GetType() != VMG_DVD_VR)
        frame.RaiseKind("this file is not DVD+VR format");
    if (type == VMG_DVD_VIDEO && GetType() != VMG_DVD_VIDEO)
        frame.RaiseKind("this file is not DVD-VIDEO format");
    // The mask is matched against the LOAD_ bits in the rows of TABLES.
    frame.ParseTables(view.tables, TABLE_COUNT, data, size, mask);
}

void CVMGInfo::AutoComplete()
{
    // Comes first because the size of the management table, first-play chain included, decides the
    // first sector free for the others.
    m_MAT.AutoComplete();
    // Each table that has entries takes the sectors after the one before it; an empty one none.
    const std::uint32_t next = LayOutTables(m_Frame->tables, TABLE_COUNT, m_MAT.GetDataSize() / DVD_SECTOR_SIZE);
    // The library keeps no text data manager: a saved file has none.
    m_MAT.SetTXTDT_MG_SA(0);
    // next is the sector after the last one used, counted from 0. With a management table of one
    // sector and only a title table of one sector, the title table gets sector 1, next is 2 and
    // VMGI_EA becomes 1.
    m_MAT.SetVMGI_EA(next - 1);
}

// Sums the management table and the six kept tables. The title and attribute tables take their
// size from stored end addresses, so call AutoComplete() after a change and before asking for the
// size.
std::uint32_t CVMGInfo::GetDataSize() const
{
    return m_MAT.GetDataSize() + m_TitleSRPTable.GetDataSize() + m_MenuPGCIUnitTable.GetDataSize() +
           m_ParentalMgrTable.GetDataSize() + m_VTSAttrTable.GetDataSize() + m_MenuCellAddrTable.GetDataSize() +
           m_MenuVOBUAddrMap.GetDataSize();
}

// The trailing parentheses zero the buffer, so padding that no table writes is 0. The caller owns
// it and returns it through FreeData(), which matches new[] with delete[].
unsigned char* CVMGInfo::AllocData() { return new unsigned char[GetDataSize()](); }

void CVMGInfo::FreeData(unsigned char* data) { delete[] data; }

// Drops the result; call WriteTables() to learn whether the writing succeeded. The buffer must
// hold GetDataSize() bytes.
void CVMGInfo::GetData(unsigned char* out) { WriteTables(out); }

bool CVMGInfo::WriteTables(unsigned char* out)
{
    const FrameView& view = *m_Frame;
    // The ZERLIN:: prefix is needed because this member hides the free function of the same name.
    return ZERLIN::WriteTables(out, GetDataSize(), view.mat, view.tables, TABLE_COUNT);
}

// Nothing here calls AutoComplete(), so the caller runs it first if the tables have changed. The
// lambda hands the bytes to ProveData(), which checks them against this object's tables.
bool CVMGInfo::SaveToFile(const char* path)
{
    const FrameView& view = *m_Frame;
    return CInfoFrame(OWNER, m_LoadFailure, m_SaveFailure)
        .Save(path, GetDataSize(), view.mat, view.tables, TABLE_COUNT,
              [&](const unsigned char* data, std::size_t size) { ProveData(data, size, nullptr, OWNER, "SaveToFile"); });
}

// Every table is loaded again, whatever the mask of the load that filled this object: a saved
// file is read whole by whoever opens it next.
void CVMGInfo::ProveData(const unsigned char* data, std::size_t size, const char* file, const char* owner, const char* operation)
{
    const FrameView& view = *m_Frame;
    ProveLayout<CVMGInfo>(data, size, view.mat, view.tables, TABLE_COUNT, file, owner, operation);
}

std::vector<tag_TABLE_EXTENT> CVMGInfo::GetTableExtents(const unsigned char* data, std::size_t size) const
{
    // All eight rows are passed, so the text data manager is described too, although the object
    // has no table for it.
    return TableExtents(TABLES, ALL_TABLES, reinterpret_cast<const unsigned char*>(&m_MAT.GetHeader()), m_Frame->mat,
                        m_Frame->tables, TABLE_COUNT, data, size);
}

// The index follows GetFileTables(): 1 is the title table, and 8 or more gives 0. The value comes
// from the header, so it is the loaded sector until AutoComplete() lays the file out anew.
std::uint32_t CVMGInfo::GetStartSector(std::size_t table) const
{
    return table < ALL_TABLES ? StartSector(TABLES[table], reinterpret_cast<const unsigned char*>(&m_MAT.GetHeader())) : 0;
}

} // namespace ZERLIN
