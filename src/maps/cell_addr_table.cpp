// CCellAddrTable: the cell address table (C_ADT) of a menu or title VOB set.
#include <cstddef>
#include <cstring>
#include <new>

#include "common/byte_order.h"
#include "common/byte_reader.h"
#include "common/table_extent.h"
#include "zerlin/maps.h"

namespace ZERLIN {

namespace {
const std::size_t HEADER_SIZE = sizeof(tag_C_ADT_HEADER);
const std::size_t ENTRY_SIZE = sizeof(tag_CPI);

// The numeric fields of the header, in memory or in its written copy.
void SwapHeader(void* header)
{
    unsigned char* bytes = static_cast<unsigned char*>(header);
    SwapHL16(bytes + offsetof(tag_C_ADT_HEADER, VOB_Ns));
    SwapHL32(bytes + offsetof(tag_C_ADT_HEADER, C_ADT_EA));
}

// count records copied between memory and disc, either way, their numbers turned as they go.
static_assert(offsetof(tag_CPI, VOB_IDN) == 0 && offsetof(tag_CPI, C_SA) == 4 && offsetof(tag_CPI, C_EA) == 8,
              "a record is its video object number, two bytes as stored, and two sectors");
void CopyEntries(unsigned char* to, const unsigned char* from, std::size_t count)
{
    for (std::size_t k = 0; k < count; ++k, to += ENTRY_SIZE, from += ENTRY_SIZE) {
        CopySwapped16(to, from, 1);
        std::memcpy(to + 2, from + 2, 2);
        CopySwapped32(to + 4, from + 4, 2);
    }
}
} // namespace

CCellAddrTable::CCellAddrTable() { Clear(); }

CCellAddrTable::CCellAddrTable(const CCellAddrTable& other) { Assign(other); }

CCellAddrTable& CCellAddrTable::operator=(const CCellAddrTable& other)
{
    if (this != &other)
        Assign(other);
    return *this;
}

CCellAddrTable::~CCellAddrTable() = default;

void CCellAddrTable::Assign(const CCellAddrTable& other)
{
    Clear();
    m_Header = other.m_Header;
    m_Entries = other.m_Entries;
}

bool CCellAddrTable::Parse(unsigned char* const data) { return Parse(data, CByteReader::UNBOUNDED); }

bool CCellAddrTable::Parse(const unsigned char* data, std::size_t size)
{
    Clear();
    CByteReader in(data, size);
    in.Read(0, &m_Header, HEADER_SIZE);
    const std::uint32_t ea = in.ReadBE32(4);
    CByteReader table = TableExtent(in, ea);
    // The end address counts the header: below 7 the table would end inside it.
    const std::size_t count = ea >= HEADER_SIZE - 1 ? (ea - (HEADER_SIZE - 1)) / ENTRY_SIZE : 0;
    if (!in.Ok() || !table.Ok() || ea < HEADER_SIZE - 1 || !table.FitsEntries(HEADER_SIZE, count, ENTRY_SIZE)) {
        Clear();
        return false;
    }
    SwapHeader(&m_Header); // there are no entries yet
    // The records are made side by side without a first value, then filled in host order in one
    // pass.
    tag_CPI* entries = m_Entries.AddRun(static_cast<int>(count), [](tag_CPI* slot, std::size_t) { return new (slot) tag_CPI; });
    CopyEntries(reinterpret_cast<unsigned char*>(entries), table.Data() + HEADER_SIZE, count);
    return true;
}

void CCellAddrTable::AutoComplete()
{
    m_Header.C_ADT_EA = static_cast<std::uint32_t>(HEADER_SIZE + ENTRY_SIZE * static_cast<std::size_t>(GetCount()) - 1);
}

std::uint32_t CCellAddrTable::GetDataSize() const { return IsEmpty() ? 0 : SectorRoundedSizeFromEA(m_Header.C_ADT_EA); }

// Each run of records is copied and turned to disc order in one pass; the records
// that the stored end address does not cover are not written.
void CCellAddrTable::GetData(unsigned char* out)
{
    const std::size_t limit = GetDataSize();
    unsigned char* header = WriteRecordWithin(out, limit, 0, &m_Header, HEADER_SIZE);
    if (header == nullptr)
        return;
    SwapHeader(header);
    std::size_t room = RecordsWithin(limit, HEADER_SIZE, ENTRY_SIZE);
    unsigned char* next = out + HEADER_SIZE;
    m_Entries.ForEachRun([&](const tag_CPI* first, std::size_t count) {
        const std::size_t n = count < room ? count : room;
        CopyEntries(next, reinterpret_cast<const unsigned char*>(first), n);
        next += ENTRY_SIZE * n;
        room -= n;
    });
}

void CCellAddrTable::Clear()
{
    std::memset(&m_Header, 0, sizeof m_Header);
    m_Entries.Clear();
}

} // namespace ZERLIN
