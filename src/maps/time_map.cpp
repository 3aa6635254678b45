#include <cstddef>
#include <cstring>
#include <new>

#include "common/byte_order.h"
#include "common/byte_reader.h"
#include "common/table_extent.h"
#include "zerlin/maps.h"

namespace ZERLIN {

namespace {
const std::size_t MAP_HEADER_SIZE = sizeof(tag_VTS_TMAP_HEADER);
const std::size_t ENTRY_SIZE = sizeof(tag_MAP_EN);
const std::size_t TABLE_HEADER_SIZE = sizeof(tag_VTS_TMAPT_HEADER);
const std::size_t OFFSET_SIZE = sizeof(std::uint32_t);
} // namespace

// ---------------------------------------------------------------------------------------------
// CVTSTimeMap

CVTSTimeMap::CVTSTimeMap() { Clear(); }

CVTSTimeMap::CVTSTimeMap(const CVTSTimeMap& other) { Assign(other); }

CVTSTimeMap& CVTSTimeMap::operator=(const CVTSTimeMap& other)
{
    if (this != &other)
        Assign(other);
    return *this;
}

CVTSTimeMap::~CVTSTimeMap() = default;

void CVTSTimeMap::Assign(const CVTSTimeMap& other)
{
    Clear();
    m_Header = other.m_Header;
    m_Entries = other.m_Entries;
}

bool CVTSTimeMap::Parse(unsigned char* const data) { return Parse(data, CByteReader::UNBOUNDED); }

bool CVTSTimeMap::Parse(const unsigned char* data, std::size_t size)
{
    Clear();
    CByteReader in(data, size);
    in.Read(0, &m_Header, MAP_HEADER_SIZE);
    const std::size_t count = in.ReadBE16(2);
    if (!in.Ok() || !in.FitsEntries(MAP_HEADER_SIZE, count, ENTRY_SIZE)) {
        Clear();
        return false;
    }
    SwapHLBytes();  // the header: there are no entries yet
    // The entries are made side by side without a first value, then filled in host order in one
    // pass.
    tag_MAP_EN* entries = m_Entries.AddRun(static_cast<int>(count), [](tag_MAP_EN* slot, std::size_t) { return new (slot) tag_MAP_EN; });
    CopySwapped32(reinterpret_cast<unsigned char*>(entries), in.Data() + MAP_HEADER_SIZE, count);
    return true;
}

void CVTSTimeMap::AutoComplete()
{
    m_Header.MAP_EN_Ns = static_cast<std::uint16_t>(GetCount());
    if (m_Header.MAP_EN_Ns == 0)
        m_Header.TMU = 0;
}

std::uint32_t CVTSTimeMap::GetDataSize() const
{
    return static_cast<std::uint32_t>(MAP_HEADER_SIZE + ENTRY_SIZE * static_cast<std::size_t>(GetCount()));
}

// Every number goes out in disc order as it is written, one pass over each run of entries.
void CVTSTimeMap::GetData(unsigned char* out)
{
    std::memcpy(out, &m_Header, MAP_HEADER_SIZE);
    StoreBE16(out + offsetof(tag_VTS_TMAP_HEADER, MAP_EN_Ns), m_Header.MAP_EN_Ns);
    unsigned char* next = out + MAP_HEADER_SIZE;
    m_Entries.ForEachRun([&next](const tag_MAP_EN* first, std::size_t count) {
        CopySwapped32(next, first, count);
        next += ENTRY_SIZE * count;
    });
}

void CVTSTimeMap::Clear()
{
    std::memset(&m_Header, 0, sizeof m_Header);
    m_Entries.Clear();
}

void CVTSTimeMap::SwapHLBytes()
{
    SwapHL16(&m_Header.MAP_EN_Ns);
    for (tag_MAP_EN* entry : m_Entries)
        SwapHL32(&entry->VALUE);
}

// ---------------------------------------------------------------------------------------------
// CVTSTimeMapTable

CVTSTimeMapTable::CVTSTimeMapTable() { Clear(); }

CVTSTimeMapTable::CVTSTimeMapTable(const CVTSTimeMapTable& other) { Assign(other); }

CVTSTimeMapTable& CVTSTimeMapTable::operator=(const CVTSTimeMapTable& other)
{
    if (this != &other)
        Assign(other);
    return *this;
}

CVTSTimeMapTable::~CVTSTimeMapTable() = default;

void CVTSTimeMapTable::Assign(const CVTSTimeMapTable& other)
{
    Clear();
    m_Header = other.m_Header;
    m_Offsets = other.m_Offsets;
    m_Maps = other.m_Maps;
}

bool CVTSTimeMapTable::Parse(unsigned char* const data) { return Parse(data, CByteReader::UNBOUNDED); }

// The maps must lie inside the table, between its first byte and VTS_TMAPT_EA.
bool CVTSTimeMapTable::Parse(const unsigned char* data, std::size_t size)
{
    Clear();
    CByteReader in(data, size);
    in.Read(0, &m_Header, TABLE_HEADER_SIZE);
    const std::size_t count = in.ReadBE16(0);
    CByteReader table = TableExtent(in, in.ReadBE32(4));
    if (!in.Ok() || !table.Ok() || !table.FitsEntries(TABLE_HEADER_SIZE, count, OFFSET_SIZE)) {
        Clear();
        return false;
    }
    m_Offsets.Reserve(static_cast<int>(count));
    for (std::size_t i = 0; i < count; ++i)
        table.Read(TABLE_HEADER_SIZE + OFFSET_SIZE * i, m_Offsets.Add(), OFFSET_SIZE);
    SwapHLBytes();

    m_Maps.Reserve(static_cast<int>(count));
    // Maps at shared offsets are parsed once each: together they must fit the table's bytes, or a
    // few hundred offsets on one map would make a small table parse into many times its size.
    std::size_t claimed = 0;
    for (int i = 0; i < GetOffsetCount(); ++i) {
        const std::uint32_t offset = *m_Offsets.Get(i);
        CVTSTimeMap* map = m_Maps.Add();
        if (!table.Fits(offset, 0) || !map->Parse(table.Data() + offset, table.Size() - offset) ||
            (claimed += map->GetDataSize()) > table.Size()) {
            Clear();
            return false;
        }
    }
    return true;
}

void CVTSTimeMapTable::AutoComplete()
{
    m_Offsets.Clear();
    m_Header.VTS_TMAP_Ns = static_cast<std::uint16_t>(GetCount());
    std::uint32_t offset = static_cast<std::uint32_t>(TABLE_HEADER_SIZE + OFFSET_SIZE * m_Header.VTS_TMAP_Ns);
    m_Offsets.Reserve(GetCount());
    for (int i = 0; i < GetCount(); ++i) {
        *m_Offsets.Add() = offset;
        CVTSTimeMap* map = m_Maps.Get(i);
        map->AutoComplete();
        offset += map->GetDataSize();
    }
    m_Header.VTS_TMAPT_EA = offset - 1;
}

std::uint32_t CVTSTimeMapTable::GetDataSize() const { return IsEmpty() ? 0 : SectorRoundedSizeFromEA(m_Header.VTS_TMAPT_EA); }

void CVTSTimeMapTable::GetData(unsigned char* out)
{
    const std::size_t limit = GetDataSize();
    SwapHLBytes();
    WriteRecordWithin(out, limit, 0, &m_Header, TABLE_HEADER_SIZE);
    for (int i = 0; i < GetOffsetCount(); ++i)
        WriteRecordWithin(out, limit, TABLE_HEADER_SIZE + OFFSET_SIZE * static_cast<std::size_t>(i), m_Offsets.Get(i), OFFSET_SIZE);
    SwapHLBytes();
    for (int i = 0; i < GetCount() && i < GetOffsetCount(); ++i) {
        const std::size_t offset = *m_Offsets.Get(i);
        CVTSTimeMap* map = m_Maps.Get(i);
        if (offset <= limit && map->GetDataSize() <= limit - offset)
            map->GetData(out + offset);
    }
}

void CVTSTimeMapTable::Clear()
{
    std::memset(&m_Header, 0, sizeof m_Header);
    m_Offsets.Clear();
    m_Maps.Clear();
}

void CVTSTimeMapTable::SwapHLBytes()
{
    SwapHL16(&m_Header.VTS_TMAP_Ns);
    SwapHL32(&m_Header.VTS_TMAPT_EA);
    for (int i = 0; i < GetOffsetCount(); ++i)
        SwapHL32(m_Offsets.Get(i));
}

} // namespace ZERLIN
