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
#include "common/table_extent.h"

namespace ZERLIN {

const std::size_t OFFSET_TABLE_HEADER_SIZE = 8;
const std::size_t UNIT_OFFSET_SIZE = 4;

// Reads count offsets from byte 8 of table into offsets (host order). False, offsets empty, when
// the list does not fit in table.
inline bool ReadUnitOffsets(const CByteReader& table, std::size_t count, std::vector<std::uint32_t>& offsets)
{
    offsets.clear();
    if (!table.FitsEntries(OFFSET_TABLE_HEADER_SIZE, count, UNIT_OFFSET_SIZE))
        return false;
    offsets.reserve(count);
    const unsigned char* first = table.Data() + OFFSET_TABLE_HEADER_SIZE;
    for (std::size_t i = 0; i < count; ++i)
        offsets.push_back(LoadBE32(first + UNIT_OFFSET_SIZE * i));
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

// Writes the offsets in disc order from byte 8 of out, each one whole and within limit bytes.
inline void WriteUnitOffsets(unsigned char* out, std::size_t limit, const std::vector<std::uint32_t>& offsets)
{
    for (std::size_t i = 0; i < offsets.size(); ++i)
        WriteBE32Within(out, limit, OFFSET_TABLE_HEADER_SIZE + UNIT_OFFSET_SIZE * i, offsets[i]);
}

// The header of PTT_SRPT and of VTS_TMAPT: the number of units (16 bits) at byte 0, two reserved
// bytes, the end address (32 bits) at byte 4. Turns the two numbers between disc and host order,
// in the table or in its written copy.
inline void SwapCountedHeader(void* header)
{
    unsigned char* bytes = static_cast<unsigned char*>(header);
    SwapHL16(bytes);
    SwapHL32(bytes + 4);
}

// Parse of PTT_SRPT and VTS_TMAPT: reads the header (into host order) and the offsets from the
// size bytes at data, and gives the table's bytes up to its end address. False when the header,
// the end address or the offset list lie past size.
template <class Header>
bool ReadCountedOffsetTable(const unsigned char* data, std::size_t size, Header& header, std::vector<std::uint32_t>& offsets,
                            CByteReader& table)
{
    static_assert(sizeof(Header) == OFFSET_TABLE_HEADER_SIZE, "an 8-byte header before the offsets");
    CByteReader in(data, size);
    in.Read(0, &header, sizeof header);
    const std::size_t count = in.ReadBE16(0);
    table = TableExtent(in, in.ReadBE32(4));
    if (!in.Ok() || !table.Ok() || !ReadUnitOffsets(table, count, offsets))
        return false;
    SwapCountedHeader(&header);
    return true;
}

// GetData of PTT_SRPT and VTS_TMAPT into limit bytes (the table's GetDataSize()): a copy of the
// header in disc order, the offsets, then unit i at offset i. A unit without an offset (added since
// the last AutoComplete()) or one that would end past limit is not written.
template <class Header, class Units>
void WriteCountedOffsetTable(unsigned char* out, std::size_t limit, const Header& header,
                             const std::vector<std::uint32_t>& offsets, const Units& units)
{
    static_assert(sizeof(Header) == OFFSET_TABLE_HEADER_SIZE, "an 8-byte header before the offsets");
    if (unsigned char* copy = WriteRecordWithin(out, limit, 0, &header, sizeof header))
        SwapCountedHeader(copy);
    WriteUnitOffsets(out, limit, offsets);
    for (int i = 0; i < units.GetCount() && static_cast<std::size_t>(i) < offsets.size(); ++i) {
        const std::size_t offset = offsets[static_cast<std::size_t>(i)];
        auto* unit = units.Get(i);
        if (FitsWithin(limit, offset, unit->GetDataSize()))
            unit->GetData(out + offset);
    }
}

} // namespace ZERLIN

#endif
