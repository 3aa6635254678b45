// What the tables that find their units through a list of offsets share (PTT_SRPT, VTS_TMAPT and
// VTS_ATRT): an 8-byte header, then one 32-bit offset per unit, counted from the table's first
// byte, then the units. The offsets are derived data: read by Parse, rebuilt by AutoComplete()
// and written by GetData, so they live in a plain vector.
#ifndef ZERLIN_OFFSET_TABLE_H
#define ZERLIN_OFFSET_TABLE_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "common/byte_order.h"
#include "common/byte_reader.h"
#include "common/byte_writer.h"
#include "common/record_fields.h"
#include "common/table_extent.h"

namespace ZERLIN {

const std::size_t OFFSET_TABLE_HEADER_SIZE = 8;
const std::size_t UNIT_OFFSET_SIZE = 4;

// Reads count offsets from byte 8 of table into offsets (host order). False, offsets empty, when
// the list does not fit in table.
inline bool ReadUnitOffsets(const CByteReader& table, std::size_t count, std::vector<std::uint32_t>& offsets)
{
    offsets.clear();
    const CByteEntries list = table.Entries(OFFSET_TABLE_HEADER_SIZE, count, UNIT_OFFSET_SIZE);
    if (!list.Ok())
        return false;
    offsets.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        offsets.push_back(LoadBE32(list.Entry(i)));
    return true;
}

// The offsets of count units placed back to back after the header and the list, unit i taking
// sizeOf(i) bytes; returns the table's end address (the offset of its last byte).
template <class SizeOf> std::uint32_t LayOutUnits(std::vector<std::uint32_t>& offsets, std::size_t count, SizeOf sizeOf)
{
    offsets.clear();
    offsets.reserve(count);
    std::uint32_t offset = static_cast<std::uint32_t>(OFFSET_TABLE_HEADER_SIZE + UNIT_OFFSET_SIZE * count);
    for (std::size_t i = 0; i < count; ++i) {
        offsets.push_back(offset);
        offset += sizeOf(i);
    }
    return offset - 1;
}

// Writes the offsets in disc order from byte 8, each one whole.
inline void WriteUnitOffsets(CByteWriter& out, const std::vector<std::uint32_t>& offsets)
{
    for (std::size_t i = 0; i < offsets.size(); ++i)
        out.WriteBE32(OFFSET_TABLE_HEADER_SIZE + UNIT_OFFSET_SIZE * i, offsets[i]);
}

// The header of PTT_SRPT and of VTS_TMAPT: the number of units (16 bits) at byte 0, two reserved
// bytes, the end address (32 bits) at byte 4.
constexpr tag_RECORD_FIELD COUNTED_HEADER_FIELDS[] = {NumberField<2>(0), NumberField<4>(4)};
static_assert(FieldsWithin(OFFSET_TABLE_HEADER_SIZE, COUNTED_HEADER_FIELDS), "the two numbers lie inside the header");

// Parse of PTT_SRPT and VTS_TMAPT: reads the header (into host order) and the offsets from the
// size bytes at data, and gives the table's bytes up to its end address. False when the header,
// the end address or the offset list lie past size.
template <class Header>
bool ReadCountedOffsetTable(const unsigned char* data, std::size_t size, Header& header, std::vector<std::uint32_t>& offsets,
                            CByteReader& table)
{
    static_assert(sizeof(Header) == OFFSET_TABLE_HEADER_SIZE, "an 8-byte header before the offsets");
    CByteReader in(data, size);
    in.ReadRecord<COUNTED_HEADER_FIELDS>(0, header);
    const std::size_t count = in.ReadBE16(0);
    table = TableExtent(in, in.ReadBE32(4));
    return in.Ok() && table.Ok() && ReadUnitOffsets(table, count, offsets);
}

// GetData of PTT_SRPT and VTS_TMAPT into limit bytes (the table's GetDataSize()): a copy of the
// header in disc order, the offsets, then unit i at offset i. A unit without an offset (added since
// the last AutoComplete()) or one that would end past limit is not written.
template <class Header, class Units>
void WriteCountedOffsetTable(unsigned char* out, std::size_t limit, const Header& header,
                             const std::vector<std::uint32_t>& offsets, const Units& units)
{
    static_assert(sizeof(Header) == OFFSET_TABLE_HEADER_SIZE, "an 8-byte header before the offsets");
    CByteWriter writer(out, limit);
    writer.WriteRecord<COUNTED_HEADER_FIELDS>(0, header);
    WriteUnitOffsets(writer, offsets);
    for (int i = 0; i < units.GetCount() && static_cast<std::size_t>(i) < offsets.size(); ++i) {
        auto* unit = units.Get(i);
        if (unsigned char* room = writer.Room(offsets[static_cast<std::size_t>(i)], unit->GetDataSize()))
            unit->GetData(room);
    }
}

} // namespace ZERLIN

#endif
