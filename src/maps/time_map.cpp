// CVTSTimeMap and its table (VTS_TMAPT): the time maps of a title set's chains.
#include <cstddef>
#include <cstring>
#include <new>

#include "common/byte_order.h"
#include "common/byte_reader.h"
#include "common/byte_writer.h"
#include "common/record_fields.h"
#include "common/offset_table.h"
#include "common/table_extent.h"
#include "zerlin/maps.h"

namespace ZERLIN {

namespace {
const std::size_t MAP_HEADER_SIZE = sizeof(tag_VTS_TMAP_HEADER);
const std::size_t ENTRY_SIZE = sizeof(tag_MAP_EN);
const std::size_t TABLE_HEADER_SIZE = sizeof(tag_VTS_TMAPT_HEADER);
static_assert(TABLE_HEADER_SIZE == OFFSET_TABLE_HEADER_SIZE, "the offsets follow the 8-byte header");

constexpr tag_RECORD_FIELD MAP_HEADER_FIELDS[] = {ZERLIN_FIELD(tag_VTS_TMAP_HEADER, MAP_EN_Ns)};
// An entry is one number, so runs of entries are turned as runs of numbers.
constexpr tag_RECORD_FIELD ENTRY_FIELDS[] = {ZERLIN_FIELD(tag_MAP_EN, VALUE)};
static_assert(sizeof(tag_MAP_EN) == sizeof(std::uint32_t), "an entry is one 32-bit number");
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
    const CByteEntries records = in.Entries(MAP_HEADER_SIZE, count, ENTRY_SIZE);
    if (!in.Ok() || !records.Ok()) {
        Clear();
        return false;
    }
    SwapHLBytes(); // the header: there are no entries yet
    // The entries are made side by side without a first value, then filled in host order in one
    // pass.
    tag_MAP_EN* entries =
        m_Entries.AddRun(static_cast<int>(count), [](tag_MAP_EN* slot, std::size_t) { return new (slot) tag_MAP_EN; });
    CopySwapped32(reinterpret_cast<unsigned char*>(entries), records.First(), count);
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
    CByteWriter writer(out, GetDataSize());
    writer.WriteRecord<MAP_HEADER_FIELDS>(0, m_Header);
    std::size_t at = MAP_HEADER_SIZE;
    m_Entries.ForEachRun([&writer, &at](const tag_MAP_EN* first, std::size_t count) {
        if (unsigned char* run = writer.Room(at, ENTRY_SIZE * count))
            CopySwapped32(run, first, count);
        at += ENTRY_SIZE * count;
    });
}

void CVTSTimeMap::Clear()
{
    std::memset(&m_Header, 0, sizeof m_Header);
    m_Entries.Clear();
}

void CVTSTimeMap::SwapHLBytes()
{
    SwapFields<MAP_HEADER_FIELDS>(&m_Header);
    for (tag_MAP_EN* entry : m_Entries)
        SwapFields<ENTRY_FIELDS>(entry);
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
    // The header and the offsets are read anew; the maps already held are parsed again where they
    // are, so that they keep their memory.
    CByteReader table(nullptr, 0);
    if (!ReadCountedOffsetTable(data, size, m_Header, m_Offsets, table)) {
        Clear();
        return false;
    }
    m_Maps.Resize(GetOffsetCount());
    // Maps at shared offsets are parsed once each: together they must fit the table's bytes, or a
    // few hundred offsets on one map would make a small table parse into many times its size.
    std::size_t claimed = 0;
    for (std::size_t i = 0; i < m_Offsets.size(); ++i) {
        const std::uint32_t offset = m_Offsets[i];
        CVTSTimeMap* map = m_Maps.Get(static_cast<int>(i));
        const CByteReader bytes = table.From(offset);
        if (!bytes.Ok() || !map->Parse(bytes.Data(), bytes.Size()) || (claimed += map->GetDataSize()) > table.Size()) {
            Clear();
            return false;
        }
    }
    return true;
}

void CVTSTimeMapTable::AutoComplete()
{
    m_Header.VTS_TMAP_Ns = static_cast<std::uint16_t>(GetCount());
    for (CVTSTimeMap* map : m_Maps)
        map->AutoComplete();
    m_Header.VTS_TMAPT_EA = LayOutUnits(m_Offsets, m_Header.VTS_TMAP_Ns,
                                        [this](std::size_t i) { return m_Maps.Get(static_cast<int>(i))->GetDataSize(); });
}

std::uint32_t CVTSTimeMapTable::GetDataSize() const { return IsEmpty() ? 0 : SectorRoundedSizeFromEA(m_Header.VTS_TMAPT_EA); }

void CVTSTimeMapTable::GetData(unsigned char* out) { WriteCountedOffsetTable(out, GetDataSize(), m_Header, m_Offsets, m_Maps); }

void CVTSTimeMapTable::Clear()
{
    std::memset(&m_Header, 0, sizeof m_Header);
    m_Offsets.clear();
    m_Maps.Clear();
}

} // namespace ZERLIN
