// What the tables that occupy sectors of their own share: their size from the stored end address,
// the check that the end address lies inside the loaded bytes, and writes bounded by that size.
#ifndef ZERLIN_TABLE_EXTENT_H
#define ZERLIN_TABLE_EXTENT_H

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "common/byte_reader.h"
#include "zerlin/common.h"

namespace ZERLIN {

// EA + 1 rounded up to whole sectors: EA 0 .. 2047 gives 2048, EA 2048 gives 4096. Kept to 32 bits
// like every size of an information file.
inline std::uint32_t SectorRoundedSize(std::uint32_t ea)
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

// Copies length bytes to out + offset when they end within limit bytes from out; writes nothing
// and returns false otherwise.
inline bool WriteWithin(unsigned char* out, std::size_t limit, std::size_t offset, const void* bytes, std::size_t length)
{
    if (offset > limit || length > limit - offset)
        return false;
    if (length != 0)
        std::memcpy(out + offset, bytes, length);
    return true;
}

} // namespace ZERLIN

#endif
