#include <cstdint>

#include "common/info_file.h"
#include "zerlin/vts.h"

namespace ZERLIN {

namespace {

const char* const OWNER = "CVTSInfo";

// Where one of the eight tables after the management table stands: its load mask bit, the text of
// its parse failure, and its start sector field in the management table.
struct TableSlot {
    unsigned char bit;
    const char* failure;
    std::uint32_t tag_VTSI_MAT_HEADER::*sector;
    void (CVTSI_MAT::*setSector)(std::uint32_t);
};

const TableSlot SLOTS[] = {
    {CVTSInfo::LOAD_PTT_SRPT, "Parse PTT_SRPT", &tag_VTSI_MAT_HEADER::VTS_PTT_SRPT_SA, &CVTSI_MAT::SetVTS_PTT_SRPT_SA},
    {CVTSInfo::LOAD_PGCIT, "Parse VTS_PGCIT", &tag_VTSI_MAT_HEADER::VTS_PGCIT_SA, &CVTSI_MAT::SetVTS_PGCIT_SA},
    {CVTSInfo::LOAD_PGCI_UT, "Parse VTSM_PGCI_UT", &tag_VTSI_MAT_HEADER::VTSM_PGCI_UT_SA, &CVTSI_MAT::SetVTSM_PGCI_UT_SA},
    {CVTSInfo::LOAD_TMAPT, "Parse VTS_TMAPT", &tag_VTSI_MAT_HEADER::VTS_TMAPT_SA, &CVTSI_MAT::SetVTS_TMAPT_SA},
    {CVTSInfo::LOAD_MENU_C_ADT, "Parse VTSM_C_ADT", &tag_VTSI_MAT_HEADER::VTSM_C_ADT_SA, &CVTSI_MAT::SetVTSM_C_ADT_SA},
    {CVTSInfo::LOAD_MENU_VOBU_ADMAP, "Parse VTSM_VOBU_ADMAP", &tag_VTSI_MAT_HEADER::VTSM_VOBU_ADMAP_SA,
     &CVTSI_MAT::SetVTSM_VOBU_ADMAP_SA},
    {CVTSInfo::LOAD_C_ADT, "Parse VTS_C_ADT", &tag_VTSI_MAT_HEADER::VTS_C_ADT_SA, &CVTSI_MAT::SetVTS_C_ADT_SA},
    {CVTSInfo::LOAD_VOBU_ADMAP, "Parse VTS_VOBU_ADMAP", &tag_VTSI_MAT_HEADER::VTS_VOBU_ADMAP_SA,
     &CVTSI_MAT::SetVTS_VOBU_ADMAP_SA},
};

} // namespace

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

template <class Visit>
void CVTSInfo::ForEachTable(Visit visit)
{
    visit(SLOTS[0], m_TitleSRPTable);
    visit(SLOTS[1], m_PGCTable);
    visit(SLOTS[2], m_MenuPGCIUnitTable);
    visit(SLOTS[3], m_TimeMapTable);
    visit(SLOTS[4], m_MenuCellAddrTable);
    visit(SLOTS[5], m_MenuVOBUAddrMap);
    visit(SLOTS[6], m_CellAddrTable);
    visit(SLOTS[7], m_VOBUAddrMap);
}

bool CVTSInfo::LoadFromFile(const char* path, unsigned char mask)
{
    Clear();
    return LoadInfoFile(OWNER, path, [&](const unsigned char* data, std::size_t size) { ParseTables(data, size, mask); });
}

bool CVTSInfo::LoadFromBuffer(const unsigned char* data, std::size_t size, unsigned char mask)
{
    Clear();
    return LoadInfoBuffer(data, size, [&](const unsigned char* bytes, std::size_t length) { ParseTables(bytes, length, mask); });
}

void CVTSInfo::ParseTables(const unsigned char* data, std::size_t size, unsigned char mask)
{
    if (!m_MAT.Parse(data, size))
        RaiseFailure("Parse MAT", OWNER, "LoadFromFile");
    ForEachTable([&](const TableSlot& slot, auto& table) {
        const std::uint64_t offset = std::uint64_t(m_MAT.GetHeader().*slot.sector) * DVD_SECTOR_SIZE;
        if ((mask & slot.bit) == 0 || offset == 0)
            return;
        // A start sector at or past the end of the file leaves the table no bytes at all.
        if (offset >= size || !table.Parse(data + offset, size - static_cast<std::size_t>(offset)))
            RaiseFailure(slot.failure, OWNER, "LoadFromFile");
    });
}

bool CVTSInfo::SaveToFile(const char* path)
{
    const std::uint32_t size = GetDataSize();
    return SaveInfoFile(OWNER, path, size, [&](unsigned char* out) {
        // Stale start sectors would leave a table out of the file: nothing is written then.
        if (!WriteTables(out, size))
            RaiseFailure("WriteFile()", OWNER, "SaveToFile");
    });
}

void CVTSInfo::AutoComplete()
{
    m_MAT.AutoComplete();
    ForEachTable([](const TableSlot&, auto& table) { table.AutoComplete(); });
    std::uint32_t next = 1;
    ForEachTable([&](const TableSlot& slot, auto& table) {
        if (table.IsEmpty()) {
            (m_MAT.*slot.setSector)(0);
        } else {
            (m_MAT.*slot.setSector)(next);
            next += table.GetDataSize() / DVD_SECTOR_SIZE;
        }
    });
    m_MAT.SetVTSI_EA(next - 1);
}

std::uint32_t CVTSInfo::GetDataSize() const
{
    return m_MAT.GetDataSize() + m_TitleSRPTable.GetDataSize() + m_PGCTable.GetDataSize() + m_MenuPGCIUnitTable.GetDataSize()
        + m_TimeMapTable.GetDataSize() + m_MenuCellAddrTable.GetDataSize() + m_MenuVOBUAddrMap.GetDataSize()
        + m_CellAddrTable.GetDataSize() + m_VOBUAddrMap.GetDataSize();
}

void CVTSInfo::GetData(unsigned char* out) { WriteTables(out, GetDataSize()); }

// Each table with entries needs sectors of its own: past the management table, inside the buffer
// and clear of every other table. One that would end past the buffer is left out; one that
// overlaps another is written and overwritten in part. Either way the layout is not the file the
// tables describe, and the result is false.
bool CVTSInfo::WriteTables(unsigned char* out, std::uint32_t size)
{
    struct Extent {
        std::uint64_t begin;
        std::uint64_t end;
    };
    Extent placed[sizeof SLOTS / sizeof SLOTS[0]];
    std::size_t count = 0;
    bool complete = size >= m_MAT.GetDataSize();
    ForEachTable([&](const TableSlot& slot, auto& table) {
        if (table.IsEmpty())
            return;
        const std::uint64_t begin = std::uint64_t(m_MAT.GetHeader().*slot.sector) * DVD_SECTOR_SIZE;
        const std::uint64_t end = begin + table.GetDataSize();
        if (begin < m_MAT.GetDataSize() || end > size) {
            complete = false;
            return;
        }
        placed[count++] = Extent{begin, end};
        table.GetData(out + begin);
    });
    for (std::size_t i = 0; i < count; ++i) {
        for (std::size_t j = 0; j < i; ++j) {
            if (placed[i].begin < placed[j].end && placed[j].begin < placed[i].end)
                complete = false;
        }
    }
    if (size >= m_MAT.GetDataSize())
        m_MAT.GetData(out);
    return complete;
}

unsigned char* CVTSInfo::AllocData() { return new unsigned char[GetDataSize()](); }

void CVTSInfo::FreeData(unsigned char* data) { delete[] data; }

} // namespace ZERLIN
