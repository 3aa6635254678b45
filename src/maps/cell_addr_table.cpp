// CCellAddrTable: the cell address table (C_ADT) of a menu or title VOB set.
#include <cstddef>
#include <cstring>
#include <new>

#include "common/byte_order.h"
#include "common/byte_reader.h"
#include "common/byte_writer.h"
#include "common/record_fields.h"
#include "common/table_extent.h"
#include "zerlin/maps.h"

namespace ZERLIN {

namespace {
const std::size_t HEADER_SIZE = sizeof(tag_C_ADT_HEADER);
const std::size_t ENTRY_SIZE = sizeof(tag_CPI);

// The numeric fields of the header and of one record.
constexpr tag_RECORD_FIELD HEADER_FIELDS[] = {
    ZERLIN_FIELD(tag_C_ADT_HEADER, VOB_Ns),
    ZERLIN_FIELD(tag_C_ADT_HEADER, C_ADT_EA),
};

constexpr tag_RECORD_FIELD ENTRY_FIELDS[] = {
    ZERLIN_FIELD(tag_CPI, VOB_IDN),
    ZERLIN_FIELD(tag_CPI, C_SA),
    ZERLIN_FIELD(tag_CPI, C_EA),
};

// count records copied between memory and disc, either way, their numbers turned as they go.
void CopyEntries(unsigned char* to, const unsigned char* from, std::size_t count)
{
    for (std::size_t k = 0; k < count; ++k)
        CopyTurned<ENTRY_FIELDS, ENTRY_SIZE>(to + ENTRY_SIZE * k, from + ENTRY_SIZE * k);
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
    const CByteEntries records = table.Entries(HEADER_SIZE, count, ENTRY_SIZE);
    if (!in.Ok() || !table.Ok() || ea < HEADER_SIZE - 1 || !records.Ok()) {
        Clear();
        return false;
    }
    SwapFields<HEADER_FIELDS>(&m_Header); // there are no entries yet
    // The records are made side by side without a first value, then filled in host order in one
    // pass.
    tag_CPI* entries = m_Entries.AddRun(static_cast<int>(count), [](tag_CPI* slot, std::size_t) { return new (slot) tag_CPI; });
    CopyEntries(reinterpret_cast<unsigned char*>(entries), records.First(), count);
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
    CByteWriter writer(out, GetDataSize());
    if (!writer.WriteRecord<HEADER_FIELDS>(0, m_Header))
        return;
    std::size_t room = writer.RecordsThatFit(HEADER_SIZE, ENTRY_SIZE);
    std::size_t at = HEADER_SIZE;
    m_Entries.ForEachRun([&](const tag_CPI* first, std::size_t count) {
        const std::size_t n = count < room ? count : room;
        if (unsigned char* run = writer.Room(at, ENTRY_SIZE * n))
            CopyEntries(run, reinterpret_cast<const unsigned char*>(first), n);
        at += ENTRY_SIZE * n;
        room -= n;
    });
}

void CCellAddrTable::Clear()
{
    std::memset(&m_Header, 0, sizeof m_Header);
    m_Entries.Clear();
}

} // namespace ZERLIN
