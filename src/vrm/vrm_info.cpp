// CVRMInfo: the DVD+VR manager file, its tables and their description for the frame.
#include "common/info_file.h"
#include "zerlin/vrm.h"

namespace ZERLIN {

namespace {

const char* const OWNER = "CVRMInfo";

// The two structures after the management table, at fixed positions: the chapter table from byte
// 2048 (sector 1), the recording table from byte 6144 (sector 3). Each is read whole or refused.
const FileTableDescription TABLES[] = {
    {"ChapterTable", 0x01, nullptr, nullptr, 0, 4096},
    {"RecordingTable", 0x02, nullptr, nullptr, 0, 25088},
};
const std::size_t TABLE_COUNT = sizeof TABLES / sizeof TABLES[0];
const std::uint32_t CHAPTER_TABLE_SECTOR = 1;
const std::uint32_t RECORDING_TABLE_SECTOR = 3;

} // namespace

// The structures of the file as the load and write frame sees them.
struct CVRMInfo::FrameView {
    explicit FrameView(CVRMInfo& info)
        : m_MAT(info.m_MAT), m_ChapterTable(info.m_ChapterTable),
          m_RecInfoTable(info.m_RecInfoTable), mat{sizeof(tag_VRMI_MAT_HEADER), m_MAT},
          tables{{TABLES[0], CHAPTER_TABLE_SECTOR, m_ChapterTable}, {TABLES[1], RECORDING_TABLE_SECTOR, m_RecInfoTable}}
    {
    }

    CFrameMATOf<CVRMI_MAT> m_MAT;
    CFrameTableOf<CVRMChapterTable> m_ChapterTable;
    CFrameTableOf<CVRMRecInfoTable> m_RecInfoTable;
    ManagementTable mat;
    FileTable tables[TABLE_COUNT];
};

CVRMInfo::CVRMInfo() { Clear(); }

CVRMInfo::CVRMInfo(const CVRMInfo& other) { Assign(other); }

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
    const FrameView view(*this);
    CInfoFrame frame(OWNER, m_LoadFailure);
    return frame.Load(path, view.mat, view.tables, TABLE_COUNT,
                      [&](const unsigned char* data, std::size_t size) { ParseFile(frame, data, size, mask); });
}

bool CVRMInfo::LoadFromBuffer(const unsigned char* data, std::size_t size, unsigned char mask)
{
    const FrameView view(*this);
    CInfoFrame frame(OWNER, m_LoadFailure);
    return frame.Load(data, size, view.mat, view.tables, TABLE_COUNT,
                      [&](const unsigned char* bytes, std::size_t length) { ParseFile(frame, bytes, length, mask); });
}

// The positions are fixed, not taken from the management table; a file too short for a selected
// structure is refused with that structure's message.
void CVRMInfo::ParseFile(CInfoFrame& frame, const unsigned char* data, std::size_t size, unsigned char mask)
{
    const FrameView view(*this);
    frame.ParseManagementTable(view.mat, data, size);
    frame.ParseTables(view.tables, TABLE_COUNT, data, size, mask);
}

bool CVRMInfo::SaveToFile(const char* path)
{
    const FrameView view(*this);
    return CInfoFrame(OWNER, m_LoadFailure, m_SaveFailure)
        .Save(path, GetDataSize(), view.mat, view.tables, TABLE_COUNT,
              [&](const unsigned char* data, std::size_t size) { ProveData(data, size, nullptr, OWNER, "SaveToFile"); });
}

// Every table is loaded again, whatever the mask of the load that filled this object: a saved
// file is read whole by whoever opens it next.
void CVRMInfo::ProveData(const unsigned char* data, std::size_t size, const char* file, const char* owner, const char* operation)
{
    const FrameView view(*this);
    ProveLayout<CVRMInfo>(
        data, size, view.mat, view.tables, TABLE_COUNT,
        [](CVRMInfo& again, const unsigned char* d, std::size_t n) { return again.LoadFromBuffer(d, n, 0xFF); }, file, owner,
        operation);
}

void CVRMInfo::AutoComplete()
{
    m_MAT.AutoComplete();
    m_ChapterTable.AutoComplete();
    m_RecInfoTable.AutoComplete();
}

void CVRMInfo::GetData(unsigned char* out)
{
    const FrameView view(*this);
    WriteTables(out, GetDataSize(), view.mat, view.tables, TABLE_COUNT);
}

unsigned char* CVRMInfo::AllocData() { return new unsigned char[GetDataSize()](); }

void CVRMInfo::FreeData(unsigned char* data) { delete[] data; }

} // namespace ZERLIN
