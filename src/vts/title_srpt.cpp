#include <cstddef>
#include <cstring>

#include "common/byte_order.h"
#include "common/byte_reader.h"
#include "common/table_extent.h"
#include "zerlin/vts.h"

namespace ZERLIN {

namespace {
const std::size_t ENTRY_SIZE = sizeof(tag_PTT_SRP);
const std::size_t HEADER_SIZE = sizeof(tag_VTS_PTT_SRPT_HEADER);
const std::size_t OFFSET_SIZE = sizeof(std::uint32_t);

// The numeric fields of the table header, in the table or in its written copy.
void SwapHeader(tag_VTS_PTT_SRPT_HEADER& header)
{
    SwapHL16(&header.VTS_TTU_Ns);
    SwapHL32(&header.VTS_PTT_SRPT_EA);
}
} // namespace

// ---------------------------------------------------------------------------------------------
// CTitleUnit

CTitleUnit::CTitleUnit() { Clear(); }

CTitleUnit::CTitleUnit(const CTitleUnit& other) { Assign(other); }

CTitleUnit& CTitleUnit::operator=(const CTitleUnit& other)
{
    if (this != &other)
        Assign(other);
    return *this;
}

CTitleUnit::~CTitleUnit() = default;

void CTitleUnit::Assign(const CTitleUnit& other)
{
    Clear();
    m_Entries = other.m_Entries;
}

bool CTitleUnit::Parse(unsigned char* const data, int count) { return Parse(data, CByteReader::UNBOUNDED, count); }

bool CTitleUnit::Parse(const unsigned char* data, std::size_t size, int count)
{
    Clear();
    if (count <= 0)
        return true;
    CByteReader in(data, size);
    if (!in.FitsEntries(0, static_cast<std::size_t>(count), ENTRY_SIZE))
        return false;
    // The pointers lie back to back as they do in memory: one read of the whole run.
    in.Read(0, m_Entries.AddRun(count), ENTRY_SIZE * static_cast<std::size_t>(count));
    SwapHLBytes();
    return true;
}

std::uint32_t CTitleUnit::GetDataSize() const { return static_cast<std::uint32_t>(ENTRY_SIZE * static_cast<std::size_t>(GetCount())); }

// Each pointer is copied and turned to disc order where it is written.
void CTitleUnit::GetData(unsigned char* out)
{
    for (const tag_PTT_SRP* entry : m_Entries) {
        std::memcpy(out, entry, ENTRY_SIZE);
        SwapHL16(out + offsetof(tag_PTT_SRP, PGCN));
        out += ENTRY_SIZE;
    }
}

void CTitleUnit::Clear() { m_Entries.Clear(); }

void CTitleUnit::SwapHLBytes()
{
    for (tag_PTT_SRP* entry : m_Entries)
        SwapHL16(&entry->PGCN);
}

// ---------------------------------------------------------------------------------------------
// CVTSTitleSRPTable

CVTSTitleSRPTable::CVTSTitleSRPTable() { Clear(); }

CVTSTitleSRPTable::CVTSTitleSRPTable(const CVTSTitleSRPTable& other) { Assign(other); }

CVTSTitleSRPTable& CVTSTitleSRPTable::operator=(const CVTSTitleSRPTable& other)
{
    if (this != &other)
        Assign(other);
    return *this;
}

CVTSTitleSRPTable::~CVTSTitleSRPTable() = default;

void CVTSTitleSRPTable::Assign(const CVTSTitleSRPTable& other)
{
    Clear();
    m_Header = other.m_Header;
    m_Offsets = other.m_Offsets;
    m_Units = other.m_Units;
}

bool CVTSTitleSRPTable::Parse(unsigned char* const data) { return Parse(data, CByteReader::UNBOUNDED); }

// A unit's records lie between its offset and the next one, inside the table: offsets that go
// backwards or past VTS_PTT_SRPT_EA + 1 would make a unit reach outside it.
bool CVTSTitleSRPTable::Parse(const unsigned char* data, std::size_t size)
{
    Clear();
    CByteReader in(data, size);
    in.Read(0, &m_Header, HEADER_SIZE);
    const std::size_t count = in.ReadBE16(0);
    CByteReader table = TableExtent(in, in.ReadBE32(4));
    if (!in.Ok() || !table.Ok() || !table.FitsEntries(HEADER_SIZE, count, OFFSET_SIZE)) {
        Clear();
        return false;
    }
    m_Offsets.Reserve(static_cast<int>(count));
    for (std::size_t i = 0; i < count; ++i)
        table.Read(HEADER_SIZE + OFFSET_SIZE * i, m_Offsets.Add(), OFFSET_SIZE);
    SwapHLBytes();

    m_Units.Reserve(static_cast<int>(count));
    for (int i = 0; i < GetOffsetCount(); ++i) {
        const std::size_t begin = *m_Offsets.Get(i);
        const std::size_t end = i + 1 < GetOffsetCount() ? *m_Offsets.Get(i + 1) : table.Size();
        if (begin > end || !table.Fits(begin, end - begin)
            || !m_Units.Add()->Parse(table.Data() + begin, end - begin, static_cast<int>((end - begin) / ENTRY_SIZE))) {
            Clear();
            return false;
        }
    }
    return true;
}

void CVTSTitleSRPTable::AutoComplete()
{
    m_Offsets.Clear();
    m_Header.VTS_TTU_Ns = static_cast<std::uint16_t>(GetCount());
    std::uint32_t offset = static_cast<std::uint32_t>(HEADER_SIZE + OFFSET_SIZE * m_Header.VTS_TTU_Ns);
    m_Offsets.Reserve(GetCount());
    for (int i = 0; i < GetCount(); ++i) {
        *m_Offsets.Add() = offset;
        offset += m_Units.Get(i)->GetDataSize();
    }
    m_Header.VTS_PTT_SRPT_EA = offset - 1;
}

std::uint32_t CVTSTitleSRPTable::GetDataSize() const { return IsEmpty() ? 0 : SectorRoundedSizeFromEA(m_Header.VTS_PTT_SRPT_EA); }

void CVTSTitleSRPTable::GetData(unsigned char* out)
{
    const std::size_t limit = GetDataSize();
    tag_VTS_PTT_SRPT_HEADER header = m_Header;
    SwapHeader(header);
    WriteRecordWithin(out, limit, 0, &header, HEADER_SIZE);
    for (int i = 0; i < GetOffsetCount(); ++i)
        WriteBE32Within(out, limit, HEADER_SIZE + OFFSET_SIZE * static_cast<std::size_t>(i), *m_Offsets.Get(i));
    for (int i = 0; i < GetCount() && i < GetOffsetCount(); ++i) {
        const std::size_t offset = *m_Offsets.Get(i);
        CTitleUnit* unit = m_Units.Get(i);
        if (FitsWithin(limit, offset, unit->GetDataSize()))
            unit->GetData(out + offset);
    }
}

void CVTSTitleSRPTable::Clear()
{
    std::memset(&m_Header, 0, sizeof m_Header);
    m_Offsets.Clear();
    m_Units.Clear();
}

void CVTSTitleSRPTable::SwapHLBytes()
{
    SwapHeader(m_Header);
    for (int i = 0; i < GetOffsetCount(); ++i)
        SwapHL32(m_Offsets.Get(i));
}

} // namespace ZERLIN
