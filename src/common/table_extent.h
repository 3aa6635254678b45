// What the tables that occupy sectors of their own share: their size in whole sectors and the check
// that a stored end address lies inside the loaded bytes.
#ifndef ZERLIN_TABLE_EXTENT_H
#define ZERLIN_TABLE_EXTENT_H

#include <cstddef>
#include <cstdint>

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
    return in.Fits(ea, 1) ? in.Range(0, std::size_t(ea) + 1) : CByteReader::Failed();
}

} // namespace ZERLIN

#endif
