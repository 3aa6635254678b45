#include <cstring>
#include <functional>

#include "common/byte_reader.h"
#include "common/info_file.h"
#include "zerlin/vmg.h"

namespace ZERLIN {

namespace {
const char OWNER[] = "CVMGInfo";
} // namespace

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
    if (header.VTS_Ns[1] < 1 || header.VTS_Ns[1] > 3)
        return VMG_DVD_VIDEO;
    return std::memcmp(header.PVR_ID, "DVD-VR01", 8) == 0 ? VMG_DVD_VR : VMG_DVD_VIDEO;
}

bool CVMGInfo::LoadFromFile(const char* path, tag_VMG_TYPE type, unsigned char mask)
{
    Clear();
    return LoadInfoFile(OWNER, path, [&](const unsigned char* data, std::size_t size) { ParseFile(data, size, type, mask); });
}

bool CVMGInfo::LoadFromBuffer(const unsigned char* data, std::size_t size, tag_VMG_TYPE type, unsigned char mask)
{
    Clear();
    return LoadInfoBuffer(data, size, [&](const unsigned char* bytes, std::size_t length) { ParseFile(bytes, length, type, mask); });
}

void CVMGInfo::ParseFile(const unsigned char* data, std::size_t size, tag_VMG_TYPE type, unsigned char mask)
{
    if (!m_MAT.Parse(data, size))
        RaiseFailure("Parse MAT", OWNER, "LoadFromFile");
    if (type == VMG_DVD_VR && GetType() != VMG_DVD_VR)
        RaiseFailure("this file is not DVD+VR format", OWNER, "LoadFromFile");
    if (type == VMG_DVD_VIDEO && GetType() != VMG_DVD_VIDEO)
        RaiseFailure("this file is not DVD-VIDEO format", OWNER, "LoadFromFile");

    using Parser = std::function<bool(const unsigned char*, std::size_t)>;
    struct Table {
        unsigned char bit;
        std::uint32_t sector;
        const char* what;
        Parser parse;
    };
    const tag_VMGI_MAT_HEADER& header = m_MAT.GetHeader();
    const Table tables[] = {
        {0x01, header.TT_SRPT_SA, "Parse TT_SRPT", [this](const unsigned char* d, std::size_t s) { return m_TitleSRPTable.Parse(d, s); }},
        {0x02, header.VMGM_PGCI_UT_SA, "Parse VMGM_PGCI_UT", [this](const unsigned char* d, std::size_t s) { return m_MenuPGCIUnitTable.Parse(d, s); }},
        {0x04, header.PTL_MAIT_SA, "Parse PTL_MAIT", [this](const unsigned char* d, std::size_t s) { return m_ParentalMgrTable.Parse(d, s); }},
        {0x08, header.VTS_ATRT_SA, "Parse VTS_ATRT", [this](const unsigned char* d, std::size_t s) { return m_VTSAttrTable.Parse(d, s); }},
        {0x20, header.VMGM_C_ADT_SA, "Parse VMGM_C_ADT", [this](const unsigned char* d, std::size_t s) { return m_MenuCellAddrTable.Parse(d, s); }},
        {0x40, header.VMGM_VOBU_ADMAP_SA, "Parse VMGM_VOBU_ADMAP", [this](const unsigned char* d, std::size_t s) { return m_MenuVOBUAddrMap.Parse(d, s); }},
    };
    for (const Table& table : tables) {
        if ((mask & table.bit) == 0 || table.sector == 0)
            continue;
        const std::uint64_t offset = std::uint64_t(table.sector) * DVD_SECTOR_SIZE;
        if (offset > size)
            RaiseFailure(table.what, OWNER, "LoadFromFile");
        const std::size_t at = static_cast<std::size_t>(offset);
        if (!table.parse(data + at, size - at))
            RaiseFailure(table.what, OWNER, "LoadFromFile");
    }
}

void CVMGInfo::AutoComplete()
{
    m_MAT.AutoComplete();
    m_TitleSRPTable.AutoComplete();
    m_MenuPGCIUnitTable.AutoComplete();
    m_ParentalMgrTable.AutoComplete();
    m_VTSAttrTable.AutoComplete();
    m_MenuCellAddrTable.AutoComplete();
    m_MenuVOBUAddrMap.AutoComplete();

    // Each table that has entries takes the sectors after the one before it; an empty one none.
    std::uint32_t next = m_MAT.GetDataSize() / DVD_SECTOR_SIZE;
    auto place = [&next](bool empty, std::uint32_t size) {
        if (empty)
            return std::uint32_t(0);
        const std::uint32_t sector = next;
        next += size / DVD_SECTOR_SIZE;
        return sector;
    };
    m_MAT.SetTT_SRPT_SA(place(m_TitleSRPTable.IsEmpty(), m_TitleSRPTable.GetDataSize()));
    m_MAT.SetVMGM_PGCI_UT_SA(place(m_MenuPGCIUnitTable.IsEmpty(), m_MenuPGCIUnitTable.GetDataSize()));
    m_MAT.SetPTL_MAIT_SA(place(m_ParentalMgrTable.IsEmpty(), m_ParentalMgrTable.GetDataSize()));
    m_MAT.SetVTS_ATRT_SA(place(m_VTSAttrTable.IsEmpty(), m_VTSAttrTable.GetDataSize()));
    // The library keeps no text data manager: a saved file has none.
    m_MAT.SetTXTDT_MG_SA(0);
    m_MAT.SetVMGM_C_ADT_SA(place(m_MenuCellAddrTable.IsEmpty(), m_MenuCellAddrTable.GetDataSize()));
    m_MAT.SetVMGM_VOBU_ADMAP_SA(place(m_MenuVOBUAddrMap.IsEmpty(), m_MenuVOBUAddrMap.GetDataSize()));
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
    const std::uint64_t size = GetDataSize();
    const std::uint64_t first = m_MAT.GetDataSize();
    const tag_VMGI_MAT_HEADER& header = m_MAT.GetHeader();
    bool complete = true;
    // A table is written only between the management table and the end of the buffer.
    auto write = [&](bool empty, std::uint32_t sector, std::uint32_t tableSize, const std::function<void(unsigned char*)>& getData) {
        if (empty)
            return;
        const std::uint64_t offset = std::uint64_t(sector) * DVD_SECTOR_SIZE;
        if (offset < first || offset + tableSize > size) {
            complete = false;
            return;
        }
        getData(out + offset);
    };
    write(m_TitleSRPTable.IsEmpty(), header.TT_SRPT_SA, m_TitleSRPTable.GetDataSize(),
          [this](unsigned char* at) { m_TitleSRPTable.GetData(at); });
    write(m_MenuPGCIUnitTable.IsEmpty(), header.VMGM_PGCI_UT_SA, m_MenuPGCIUnitTable.GetDataSize(),
          [this](unsigned char* at) { m_MenuPGCIUnitTable.GetData(at); });
    write(m_ParentalMgrTable.IsEmpty(), header.PTL_MAIT_SA, m_ParentalMgrTable.GetDataSize(),
          [this](unsigned char* at) { m_ParentalMgrTable.GetData(at); });
    write(m_VTSAttrTable.IsEmpty(), header.VTS_ATRT_SA, m_VTSAttrTable.GetDataSize(),
          [this](unsigned char* at) { m_VTSAttrTable.GetData(at); });
    write(m_MenuCellAddrTable.IsEmpty(), header.VMGM_C_ADT_SA, m_MenuCellAddrTable.GetDataSize(),
          [this](unsigned char* at) { m_MenuCellAddrTable.GetData(at); });
    write(m_MenuVOBUAddrMap.IsEmpty(), header.VMGM_VOBU_ADMAP_SA, m_MenuVOBUAddrMap.GetDataSize(),
          [this](unsigned char* at) { m_MenuVOBUAddrMap.GetData(at); });
    m_MAT.GetData(out);
    return complete;
}

bool CVMGInfo::SaveToFile(const char* path)
{
    return SaveInfoFile(OWNER, path, GetDataSize(), [this](unsigned char* out) {
        if (!WriteTables(out))
            RaiseFailure("WriteFile()", OWNER, "SaveToFile");
    });
}

} // namespace ZERLIN
