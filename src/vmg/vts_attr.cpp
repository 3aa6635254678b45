#include <cstring>

#include "common/byte_order.h"
#include "common/byte_reader.h"
#include "common/table_extent.h"
#include "zerlin/vmg.h"

namespace ZERLIN {

namespace {
const std::size_t HEADER_SIZE = sizeof(tag_VTS_ATRT_HEADER);
const std::size_t OFFSET_SIZE = 4;
const std::size_t ENTRY_SIZE = 776;
} // namespace

CVTSAttrTable::CVTSAttrTable() { Clear(); }

CVTSAttrTable::CVTSAttrTable(const CVTSAttrTable& other) { Assign(other); }

CVTSAttrTable& CVTSAttrTable::operator=(const CVTSAttrTable& other)
{
    if (this != &other)
        Assign(other);
    return *this;
}

CVTSAttrTable::~CVTSAttrTable() = default;

void CVTSAttrTable::Assign(const CVTSAttrTable& other)
{
    Clear();
    m_Header = other.m_Header;
    m_Nodes = other.m_Nodes;
    m_Offsets = other.m_Offsets;
}

void CVTSAttrTable::Clear()
{
    std::memset(&m_Header, 0, sizeof m_Header);
    m_Offsets.Clear();
    m_Nodes.Clear();
}

bool CVTSAttrTable::Parse(unsigned char* const data) { return Parse(data, CByteReader::UNBOUNDED); }

// The entries are read one after the other behind the offsets; the stored offsets are kept but
// not followed.
bool CVTSAttrTable::Parse(const unsigned char* data, std::size_t size)
{
    Clear();
    CByteReader in(data, size);
    in.Read(0, &m_Header, HEADER_SIZE);
    const std::size_t count = m_Header.VTS_Ns[1];
    const std::size_t entries = HEADER_SIZE + OFFSET_SIZE * count;
    const std::uint32_t ea = in.ReadBE32(4);
    if (!in.Ok() || !in.FitsEntries(entries, count, ENTRY_SIZE) || !in.Fits(ea, 1)) {
        Clear();
        return false;
    }
    m_Offsets.Reserve(static_cast<int>(count));
    m_Nodes.Reserve(static_cast<int>(count));
    for (std::size_t i = 0; i < count; ++i) {
        in.Read(HEADER_SIZE + OFFSET_SIZE * i, m_Offsets.Add(), OFFSET_SIZE);
        in.Read(entries + ENTRY_SIZE * i, m_Nodes.Add(), ENTRY_SIZE);
    }
    SwapHLBytes();
    return true;
}

// The count is one byte: entries beyond the first 255 are counted modulo 256, as the byte holds.
void CVTSAttrTable::AutoComplete()
{
    m_Offsets.Clear();
    m_Header.VTS_Ns[1] = static_cast<unsigned char>(GetCount());
    const std::uint32_t count = m_Header.VTS_Ns[1];
    m_Header.VTS_ATRT_EA = (OFFSET_SIZE + ENTRY_SIZE) * count + HEADER_SIZE - 1;
    m_Offsets.Reserve(static_cast<int>(count));
    for (std::uint32_t i = 0; i < count; ++i) {
        *m_Offsets.Add() = static_cast<std::uint32_t>(HEADER_SIZE + OFFSET_SIZE * count + ENTRY_SIZE * i);
        m_Nodes.Get(static_cast<int>(i))->VTS_ATR_EA = ENTRY_SIZE - 1;
    }
}

std::uint32_t CVTSAttrTable::GetDataSize() const { return IsEmpty() ? 0 : SectorRoundedSizeFromEA(m_Header.VTS_ATRT_EA); }

// One entry per stored offset; an offset whose entry was deleted since the last AutoComplete()
// gets none. Each record is copied and the copy turned to disc order.
void CVTSAttrTable::GetData(unsigned char* out)
{
    const std::size_t limit = GetDataSize();
    unsigned char* header = WriteRecordWithin(out, limit, 0, &m_Header, HEADER_SIZE);
    if (header == nullptr)
        return;
    SwapHL32(header + offsetof(tag_VTS_ATRT_HEADER, VTS_ATRT_EA));
    const int offsets = m_Offsets.GetCount();
    for (int i = 0; i < offsets; ++i)
        WriteBE32Within(out, limit, HEADER_SIZE + OFFSET_SIZE * static_cast<std::size_t>(i), *m_Offsets.Get(i));
    const std::size_t entries = HEADER_SIZE + OFFSET_SIZE * static_cast<std::size_t>(offsets);
    for (int i = 0; i < offsets && i < GetCount(); ++i) {
        unsigned char* entry = WriteRecordWithin(out, limit, entries + ENTRY_SIZE * static_cast<std::size_t>(i), m_Nodes.Get(i), ENTRY_SIZE);
        if (entry == nullptr)
            break;
        SwapHL32(entry);  // VTS_ATR_EA, the entry's first field
    }
}

void CVTSAttrTable::SwapHLBytes()
{
    SwapHL32(&m_Header.VTS_ATRT_EA);
    for (int i = 0; i < m_Offsets.GetCount(); ++i)
        SwapHL32(m_Offsets.Get(i));
    for (int i = 0; i < GetCount(); ++i)
        SwapHL32(&m_Nodes.Get(i)->VTS_ATR_EA);
}

} // namespace ZERLIN
