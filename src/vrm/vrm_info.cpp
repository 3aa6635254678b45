// CVRMInfo: the DVD+VR manager file, its tables and their description for the frame.
#include "common/info_file.h"
#include "zerlin/vrm.h"

namespace ZERLIN {

namespace {

const char* const OWNER = "CVRMInfo";

// The management table and the two structures after it, at fixed positions: the chapter table
// from byte 2048 (sector 1), the recording table from byte 6144 (sector 3). Each is read whole
// or refused.
const tag_FILE_TABLE TABLES[] = {
    {"MAT", "VRMI_MAT", 0, true, nullptr, 0, 0, nullptr, 0, sizeof(tag_VRMI_MAT_HEADER)},
    {"ChapterTable", "chapter table", 0x01, true, nullptr, 0, 1, nullptr, 0, 4096},
    {"RecordingTable", "recording table", 0x02, true, nullptr, 0, 3, nullptr, 0, 25088},
};
const std::size_t ALL_TABLES = sizeof TABLES / sizeof TABLES[0];
const std::size_t TABLE_COUNT = ALL_TABLES - 1;

} // namespace

const tag_FILE_TABLE* CVRMInfo::GetFileTables(std::size_t& count)
{
    count = ALL_TABLES;
    return TABLES;
}

// The structures of the file as the load and write frame sees them, made once for the object.
struct CVRMInfo::FrameView {
    explicit FrameView(CVRMInfo& info)
        : m_MAT(info.m_MAT), m_ChapterTable(info.m_ChapterTable),
          m_RecInfoTable(info.m_RecInfoTable), mat{sizeof(tag_VRMI_MAT_HEADER), m_MAT}, tables{
                                                                                            {TABLES[1], nullptr, m_ChapterTable},
                                                                                            {TABLES[2], nullptr, m_RecInfoTable}}
    {
    }

    CFrameMATOf<CVRMI_MAT> m_MAT;
    CFrameTableOf<CVRMChapterTable> m_ChapterTable;
    CFrameTableOf<CVRMRecInfoTable> m_RecInfoTable;
    ManagementTable mat;
    FileTable tables[TABLE_COUNT];
};

CVRMInfo::CVRMInfo() : m_Frame(new FrameView(*this)) { Clear(); }

CVRMInfo::CVRMInfo(const CVRMInfo& other) : CInformationFile(other), m_Frame(new FrameView(*this)) { Assign(other); }

CVRMInfo& CVRMInfo::operator=(const CVRMInfo& other)
{
    if (this != &other)
        Assign(other);
    return *this;
}

CVRMInfo::~CVRMInfo() = default;

void CVRMInfo::Assign(const CVRMInfo& other)
{
    Clear();
    m_MAT = other.m_MAT;
    m_ChapterTable = other.m_ChapterTable;
    m_RecInfoTable = other.m_RecInfoTable;
    m_LoadFailure = other.m_LoadFailure;
    m_SaveFailure = other.m_SaveFailure;
}

void CVRMInfo::Clear()
{
    m_MAT.Clear();
    m_ChapterTable.Clear();
    m_RecInfoTable.Clear();
}

bool CVRMInfo::LoadFromFile(const char* path, unsigned char mask)
{
    const FrameView& view = *m_Frame;
    CInfoFrame frame(OWNER, m_LoadFailure);
    return frame.Load(path, view.mat, view.tables, TABLE_COUNT,
                      [&](const unsigned char* data, std::size_t size) { ParseFile(frame, data, size, mask); });
}

bool CVRMInfo::LoadFromBuffer(const unsigned char* data, std::size_t size, unsigned char mask)
{
    const FrameView& view = *m_Frame;
    CInfoFrame frame(OWNER, m_LoadFailure);
    return frame.Load(data, size, view.mat, view.tables, TABLE_COUNT,
                      [&](const unsigned char* bytes, std::size_t length) { ParseFile(frame, bytes, length, mask); });
}

// The positions are fixed, not taken from the management table; a file too short for a selected
// structure is refused with that structure's message.
void CVRMInfo::ParseFile(CInfoFrame& frame, const unsigned char* data, std::size_t size, unsigned char mask)
{
    const FrameView& view = *m_Frame;
    frame.ParseManagementTable(view.mat, data, size);
    frame.ParseTables(view.tables, TABLE_COUNT, data, size, mask);
}

bool CVRMInfo::SaveToFile(const char* path)
{
    const FrameView& view = *m_Frame;
    return CInfoFrame(OWNER, m_LoadFailure, m_SaveFailure)
        .Save(path, GetDataSize(), view.mat, view.tables, TABLE_COUNT,
              [&](const unsigned char* data, std::size_t size) { ProveData(data, size, nullptr, OWNER, "SaveToFile"); });
}

// Every table is loaded again, whatever the mask of the load that filled this object: a saved
// file is read whole by whoever opens it next.
void CVRMInfo::ProveData(const unsigned char* data, std::size_t size, const char* file, const char* owner, const char* operation)
{
    const FrameView& view = *m_Frame;
    ProveLayout<CVRMInfo>(data, size, view.mat, view.tables, TABLE_COUNT, file, owner, operation);
}

void CVRMInfo::AutoComplete()
{
    m_MAT.AutoComplete();
    m_ChapterTable.AutoComplete();
    m_RecInfoTable.AutoComplete();
}

void CVRMInfo::GetData(unsigned char* out)
{
    const FrameView& view = *m_Frame;
    WriteTables(out, GetDataSize(), view.mat, view.tables, TABLE_COUNT);
}

unsigned char* CVRMInfo::AllocData() { return new unsigned char[GetDataSize()](); }

void CVRMInfo::FreeData(unsigned char* data) { delete[] data; }

std::vector<tag_TABLE_EXTENT> CVRMInfo::GetTableExtents(const unsigned char* data, std::size_t size) const
{
    return TableExtents(TABLES, ALL_TABLES, reinterpret_cast<const unsigned char*>(&m_MAT.GetHeader()), m_Frame->mat,
                        m_Frame->tables, TABLE_COUNT, data, size);
}

std::uint32_t CVRMInfo::GetStartSector(std::size_t table) const
{
    return table < ALL_TABLES ? StartSector(TABLES[table], reinterpret_cast<const unsigned char*>(&m_MAT.GetHeader())) : 0;
}

} // namespace ZERLIN
