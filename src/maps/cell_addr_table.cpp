#include <cstring>

#include "common/byte_order.h"
#include "common/byte_reader.h"
#include "maps/table_extent.h"
#include "zerlin/maps.h"

namespace ZERLIN {

namespace {
const std::size_t HEADER_SIZE = sizeof(tag_C_ADT_HEADER);
const std::size_t ENTRY_SIZE = sizeof(tag_CPI);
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
    m_Entries.Reserve(static_cast<int>(count));
    for (std::size_t i = 0; i < count; ++i)
        table.Read(HEADER_SIZE + ENTRY_SIZE * i, m_Entries.Add(), ENTRY_SIZE);
    SwapHLBytes();
    return true;
}

void CCellAddrTable::AutoComplete()
{
    m_Header.C_ADT_EA = static_cast<std::uint32_t>(HEADER_SIZE + ENTRY_SIZE * static_cast<std::size_t>(GetCount()) - 1);
}

std::uint32_t CCellAddrTable::GetDataSize() const { return IsEmpty() ? 0 : SectorRoundedSize(m_Header.C_ADT_EA); }

void CCellAddrTable::GetData(unsigned char* out)
{
    const std::size_t limit = GetDataSize();
    SwapHLBytes();
    WriteWithin(out, limit, 0, &m_Header, HEADER_SIZE);
    for (int i = 0; i < GetCount(); ++i)
        WriteWithin(out, limit, HEADER_SIZE + ENTRY_SIZE * static_cast<std::size_t>(i), m_Entries.Get(i), ENTRY_SIZE);
    SwapHLBytes();
}

void CCellAddrTable::Clear()
{
    std::memset(&m_Header, 0, sizeof m_Header);
    m_Entries.Clear();
}

void CCellAddrTable::SwapHLBytes()
{
    SwapHL16(&m_Header.VOB_Ns);
    SwapHL32(&m_Header.C_ADT_EA);
    for (int i = 0; i < GetCount(); ++i) {
        tag_CPI* entry = m_Entries.Get(i);
        SwapHL16(&entry->VOB_IDN);
        SwapHL32(&entry->C_SA);
        SwapHL32(&entry->C_EA);
    }
}

} // namespace ZERLIN
