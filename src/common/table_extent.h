// What the tables that occupy sectors of their own share: their size in whole sectors, the check
// that a stored end address lies inside the loaded bytes, and writes bounded by the stored size.
// After edits without AutoComplete() a table's stored end address can be smaller than what its
// entries fill; the buffer the owner allocated is only as large as the stored size, so a write
// never goes past it.
#ifndef ZERLIN_TABLE_EXTENT_H
#define ZERLIN_TABLE_EXTENT_H

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "common/byte_reader.h"
#include "zerlin/common.h"

namespace ZERLIN {

// size bytes rounded up to whole sectors: 0 gives 0, 1 .. 2048 give 2048. Computed in 64 bits and
// kept to 32 bits like every size of an information file.
inline std::uint32_t SectorRoundedSize(std::uint32_t size)
{
    return static_cast<std::uint32_t>((std::uint64_t(size) + DVD_SECTOR_SIZE - 1) / DVD_SECTOR_SIZE * DVD_SECTOR_SIZE);
}

// The whole-sector size of a table whose last byte is at offset ea: EA 0 .. 2047 gives 2048,
// EA 2048 gives 4096.
inline std::uint32_t SectorRoundedSizeFromEA(std::uint32_t ea)
{
    return static_cast<std::uint32_t>((std::uint64_t(ea) + DVD_SECTOR_SIZE) / DVD_SECTOR_SIZE * DVD_SECTOR_SIZE);
}

// The bytes of a table whose last byte is at offset ea: a reader limited to them, or a failed,
// empty reader when that byte lies past the end of in.
inline CByteReader TableExtent(const CByteReader& in, std::uint32_t ea)
{
    if (!in.Fits(ea, 1)) {
        CByteReader none(nullptr, 0);
        none.Fail();
        return none;
    }
    return CByteReader(in.Data(), std::size_t(ea) + 1);
}

// Record by record: copies one record of length bytes to out + offset when it ends within limit
// bytes from out; writes nothing of it and returns false otherwise, so a record is written whole
// or not at all.
inline bool WriteRecordWithin(unsigned char* out, std::size_t limit, std::size_t offset, const void* bytes, std::size_t length)
{
    if (offset > limit || length > limit - offset)
        return false;
    if (length != 0)
        std::memcpy(out + offset, bytes, length);
    return true;
}

// The whole table at once, which also serves a table whose nested objects write themselves:
// write(p) lays out all extent bytes of the table at p. out has room for limit bytes; when extent
// is larger, the table is laid out in a scratch buffer and cut after limit bytes, in the middle of
// a record if need be.
template <class Write>
void WriteCutAtLimit(unsigned char* out, std::size_t limit, std::size_t extent, Write write)
{
    if (extent <= limit) {
        write(out);
        return;
    }
    std::vector<unsigned char> whole(extent, 0);
    write(whole.data());
    if (limit != 0)
        std::memcpy(out, whole.data(), limit);
}

} // namespace ZERLIN

#endif
