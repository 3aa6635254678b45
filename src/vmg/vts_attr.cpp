// CVTSAttrTable: the attributes of every title set, as the video manager keeps them (VTS_ATRT).
#include <cstring>

#include "common/byte_order.h"
#include "common/byte_reader.h"
#include "common/byte_writer.h"
#include "common/record_fields.h"
#include "common/offset_table.h"
#include "common/table_extent.h"
#include "zerlin/vmg.h"

namespace ZERLIN {

namespace {
const std::size_t HEADER_SIZE = sizeof(tag_VTS_ATRT_HEADER);
const std::size_t OFFSET_SIZE = UNIT_OFFSET_SIZE;
const std::size_t ENTRY_SIZE = 776;
static_assert(HEADER_SIZE == OFFSET_TABLE_HEADER_SIZE, "the offsets follow the 8-byte header");

// The end address of the table and of one entry (VTS_ATR_EA, its first field): the only numbers
// of either record.
constexpr tag_RECORD_FIELD HEADER_FIELDS[] = {ZERLIN_FIELD(tag_VTS_ATRT_HEADER, VTS_ATRT_EA)};
constexpr tag_RECORD_FIELD ENTRY_FIELDS[] = {NumberField<4>(0)};
static_assert(FieldsWithin(ENTRY_SIZE, ENTRY_FIELDS), "the end address lies inside the entry");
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
    const CByteEntries records = in.Entries(entries, count, ENTRY_SIZE);
    if (!in.Ok() || !records.Ok() || !in.Fits(ea, 1) || !ReadUnitOffsets(in, count, m_Offsets)) {
        Clear();
        return false;
    }
    SwapHLBytes(); // the header: there are no entries yet
    // The entries are made side by side, each copied once and its end address turned to host order
    // as it is made.
    m_Nodes.AddRun(static_cast<int>(count), [&records](tag_VTS_ATR* slot, std::size_t i) {
        tag_VTS_ATR* entry = new (slot) tag_VTS_ATR;
        CopyTurned<ENTRY_FIELDS, ENTRY_SIZE>(entry, records.Entry(i));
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
    CByteWriter writer(out, GetDataSize());
    if (!writer.WriteRecord<HEADER_FIELDS>(0, m_Header))
        return;
    const int offsets = static_cast<int>(m_Offsets.size());
    WriteUnitOffsets(writer, m_Offsets);
    const std::size_t entries = HEADER_SIZE + OFFSET_SIZE * static_cast<std::size_t>(offsets);
    for (int i = 0; i < offsets && i < GetCount(); ++i)
        if (!writer.WriteRecord<ENTRY_FIELDS>(entries + ENTRY_SIZE * static_cast<std::size_t>(i), *m_Nodes.Get(i)))
            break;
}

void CVTSAttrTable::SwapHLBytes()
{
    static_assert(offsetof(tag_VTS_ATR, VTS_ATR_EA) == 0 && sizeof(tag_VTS_ATR) == ENTRY_SIZE, "the entry's one number");
    SwapFields<HEADER_FIELDS>(&m_Header);
    for (int i = 0; i < GetCount(); ++i)
        SwapFields<ENTRY_FIELDS>(m_Nodes.Get(i));
}

} // namespace ZERLIN
