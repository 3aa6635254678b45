// CVOBUAddrMap: the VOBU address map (VOBU_ADMAP) of a menu or title VOB set.
#include <new>

#include "common/byte_order.h"
#include "common/byte_reader.h"
#include "common/byte_writer.h"
#include "common/record_fields.h"
#include "common/table_extent.h"
#include "zerlin/maps.h"

namespace ZERLIN {

namespace {
const std::size_t HEADER_SIZE = sizeof(tag_VOBU_ADMAP_HEADER);
const std::size_t ENTRY_SIZE = sizeof(std::uint32_t);

constexpr tag_RECORD_FIELD HEADER_FIELDS[] = {ZERLIN_FIELD(tag_VOBU_ADMAP_HEADER, VOBU_ADMAP_EA)};
} // namespace

CVOBUAddrMap::CVOBUAddrMap() { Clear(); }

CVOBUAddrMap::CVOBUAddrMap(const CVOBUAddrMap& other) { Assign(other); }

CVOBUAddrMap& CVOBUAddrMap::operator=(const CVOBUAddrMap& other)
{
    if (this != &other)
        Assign(other);
    return *this;
}

CVOBUAddrMap::~CVOBUAddrMap() = default;

void CVOBUAddrMap::Assign(const CVOBUAddrMap& other)
{
    Clear();
    m_Header = other.m_Header;
    m_Entries = other.m_Entries;
}

bool CVOBUAddrMap::Parse(unsigned char* const data) { return Parse(data, CByteReader::UNBOUNDED); }

// Every entry below the end address is read: a title set of many hours has more than 65535 video
// object units, and cutting the count to 16 bits would lose the rest of its map.
bool CVOBUAddrMap::Parse(const unsigned char* data, std::size_t size)
{
    Clear();
    CByteReader in(data, size);
    in.Read(0, &m_Header, HEADER_SIZE);
    const std::uint32_t ea = in.ReadBE32(0);
    CByteReader map = TableExtent(in, ea);
    // The end address counts the header: below 3 the map would end inside it.
    const std::size_t count = ea >= HEADER_SIZE - 1 ? (ea - (HEADER_SIZE - 1)) / ENTRY_SIZE : 0;
    const CByteEntries addresses = map.Entries(HEADER_SIZE, count, ENTRY_SIZE);
    if (!in.Ok() || !map.Ok() || ea < HEADER_SIZE - 1 || !addresses.Ok()) {
        Clear();
        return false;
    }
    SwapHLBytes(); // the header: there are no entries yet
    // The entries are made side by side without a first value, then filled in host order in one
    // pass.
    std::uint32_t* entries =
        m_Entries.AddRun(static_cast<int>(count), [](std::uint32_t* slot, std::size_t) { return new (slot) std::uint32_t; });
    CopySwapped32(reinterpret_cast<unsigned char*>(entries), addresses.First(), count);
    return true;
}

void CVOBUAddrMap::AutoComplete()
{
    m_Header.VOBU_ADMAP_EA = static_cast<std::uint32_t>(HEADER_SIZE + ENTRY_SIZE * static_cast<std::size_t>(GetCount()) - 1);
}

std::uint32_t CVOBUAddrMap::GetDataSize() const { return IsEmpty() ? 0 : SectorRoundedSizeFromEA(m_Header.VOBU_ADMAP_EA); }

// Every number goes out in disc order as it is written, one pass over each run of entries; the
// entries that the stored end address does not cover are not written.
void CVOBUAddrMap::GetData(unsigned char* out)
{
    CByteWriter writer(out, GetDataSize());
    if (!writer.WriteRecord<HEADER_FIELDS>(0, m_Header))
        return;
    std::size_t room = writer.RecordsThatFit(HEADER_SIZE, ENTRY_SIZE);
    std::size_t at = HEADER_SIZE;
    m_Entries.ForEachRun([&](const std::uint32_t* first, std::size_t count) {
        const std::size_t n = count < room ? count : room;
        if (unsigned char* run = writer.Room(at, ENTRY_SIZE * n))
            CopySwapped32(run, first, n);
        at += ENTRY_SIZE * n;
        room -= n;
    });
}

void CVOBUAddrMap::Clear()
{
    m_Header.VOBU_ADMAP_EA = 0;
    m_Entries.Clear();
}

void CVOBUAddrMap::SwapHLBytes()
{
    SwapFields<HEADER_FIELDS>(&m_Header);
    for (std::uint32_t* entry : m_Entries)
        SwapHL32(entry);
}

} // namespace ZERLIN
