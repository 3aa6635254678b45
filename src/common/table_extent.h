// What the tables that occupy sectors of their own share: their size in whole sectors, the check
// that a stored end address lies inside the loaded bytes, and writes bounded by the stored size.
#ifndef ZERLIN_TABLE_EXTENT_H
#define ZERLIN_TABLE_EXTENT_H

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "common/byte_order.h"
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

// The one rule for writes bounded by a table's stored size: out has room for limit bytes (the
// table's GetDataSize(), which after edits without AutoComplete() can be less than its entries
// fill). Each record goes out whole or not at all, never past limit: copies length bytes to
// out + offset when they end within limit and returns where the copy went, for the caller to
// turn its numbers to disc order; writes nothing and returns null otherwise.
inline unsigned char* WriteRecordWithin(unsigned char* out, std::size_t limit, std::size_t offset, const void* bytes,
                                        std::size_t length)
{
    if (offset > limit || length > limit - offset)
        return nullptr;
    if (length != 0)
        std::memcpy(out + offset, bytes, length);
    return out + offset;
}

// A 32-bit number in disc order, as one record of WriteRecordWithin.
inline bool WriteBE32Within(unsigned char* out, std::size_t limit, std::size_t offset, std::uint32_t value)
{
    unsigned char bytes[4];
    StoreBE32(bytes, value);
    return WriteRecordWithin(out, limit, offset, bytes, sizeof bytes) != nullptr;
}

// The same rule for a run of records of length bytes each from offset on: how many of them end
// within limit, for a caller that copies whole runs at once.
inline std::size_t RecordsWithin(std::size_t limit, std::size_t offset, std::size_t length)
{
    return offset > limit || length == 0 ? 0 : (limit - offset) / length;
}

// True when a nested table of length bytes written at offset ends within limit.
inline bool FitsWithin(std::size_t limit, std::size_t offset, std::size_t length)
{
    return offset <= limit && length <= limit - offset;
}

} // namespace ZERLIN

#endif
