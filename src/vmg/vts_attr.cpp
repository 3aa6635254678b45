// CVTSAttrTable: the attributes of every title set, as the video manager keeps them (VTS_ATRT).
#include <cstring>

#include "common/byte_order.h"
#include "common/byte_reader.h"
#include "common/offset_table.h"
#include "common/table_extent.h"
#include "zerlin/vmg.h"

namespace ZERLIN {

namespace {
const std::size_t HEADER_SIZE = sizeof(tag_VTS_ATRT_HEADER);
const std::size_t OFFSET_SIZE = UNIT_OFFSET_SIZE;
const std::size_t ENTRY_SIZE = 776;
static_assert(HEADER_SIZE == OFFSET_TABLE_HEADER_SIZE, "the offsets follow the 8-byte header");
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
    m_Offsets.clear();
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
    if (!in.Ok() || !in.FitsEntries(entries, count, ENTRY_SIZE) || !in.Fits(ea, 1) || !ReadUnitOffsets(in, count, m_Offsets)) {
        Clear();
        return false;
    }
    SwapHLBytes(); // the header: there are no entries yet
    // The entries are made side by side, each copied once and its end address turned to host order
    // as it is made.
    const unsigned char* first = in.Data() + entries;
    m_Nodes.AddRun(static_cast<int>(count), [first](tag_VTS_ATR* slot, std::size_t i) {
        tag_VTS_ATR* entry = new (slot) tag_VTS_ATR;
        std::memcpy(entry, first + ENTRY_SIZE * i, ENTRY_SIZE);
        SwapHL32(&entry->VTS_ATR_EA);
        return entry;
    });
    return true;
}

// The count is one byte: entries beyond the first 255 are counted modulo 256, as the byte holds.
void CVTSAttrTable::AutoComplete()
{
    m_Header.VTS_Ns[1] = static_cast<unsigned char>(GetCount());
    const std::size_t count = m_Header.VTS_Ns[1];
    m_Header.VTS_ATRT_EA = LayOutUnits(m_Offsets, count, [](std::size_t) { return std::uint32_t(ENTRY_SIZE); });
    for (std::size_t i = 0; i < count; ++i)
        m_Nodes.Get(static_cast<int>(i))->VTS_ATR_EA = ENTRY_SIZE - 1;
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
    const int offsets = static_cast<int>(m_Offsets.size());
    WriteUnitOffsets(out, limit, m_Offsets);
    const std::size_t entries = HEADER_SIZE + OFFSET_SIZE * static_cast<std::size_t>(offsets);
    for (int i = 0; i < offsets && i < GetCount(); ++i) {
        unsigned char* entry =
            WriteRecordWithin(out, limit, entries + ENTRY_SIZE * static_cast<std::size_t>(i), m_Nodes.Get(i), ENTRY_SIZE);
        if (entry == nullptr)
            break;
        SwapHL32(entry); // VTS_ATR_EA, the entry's first field
    }
}

void CVTSAttrTable::SwapHLBytes()
{
    SwapHL32(&m_Header.VTS_ATRT_EA);
    for (int i = 0; i < GetCount(); ++i)
        SwapHL32(&m_Nodes.Get(i)->VTS_ATR_EA);
}

} // namespace ZERLIN
