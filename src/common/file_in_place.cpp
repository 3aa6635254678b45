// The parts of CFileInPlace that are the same on every system: the bounds of a read or a write,
// and the map from a file stored in a disc image to the image's sectors. Each system's platform
// file gives the opening, the positioned reads and writes, the flush and the close.
#include <algorithm>

#include "common/platform.h"
#include "zerlin/common.h"

namespace ZERLIN {

namespace {

// Where byte offset of a file made of extents lies in its image, and how many bytes from there on
// lie in the same extent; false when the offset is past the last extent.
bool LocateInExtents(const std::vector<SImageExtent>& extents, std::uint64_t offset, std::uint64_t& at, std::uint64_t& run)
{
    std::uint64_t start = 0;
    for (const SImageExtent& extent : extents) {
        const std::uint64_t length = static_cast<std::uint64_t>(extent.sectors) * DVD_SECTOR_SIZE;
        if (offset < start + length) {
            at = static_cast<std::uint64_t>(extent.lba) * DVD_SECTOR_SIZE + (offset - start);
            run = start + length - offset;
            return true;
        }
        start += length;
    }
    return false;
}

// Moves size bytes from byte offset of a file made of extents, one stretch of bytes that lie side
// by side in the image at a time: transfer(at, done, chunk) moves chunk bytes at image position at,
// done bytes having been moved before them. False when a byte lies past the last extent or a
// transfer fails.
template <class Transfer>
bool TransferInExtents(const std::vector<SImageExtent>& extents, std::uint64_t offset, std::size_t size, Transfer transfer)
{
    std::size_t done = 0;
    while (done < size) {
        std::uint64_t at = 0;
        std::uint64_t run = 0;
        if (!LocateInExtents(extents, offset + done, at, run))
            return false;
        const std::size_t chunk = static_cast<std::size_t>(std::min<std::uint64_t>(run, size - done));
        if (!transfer(at, done, chunk))
            return false;
        done += chunk;
    }
    return true;
}

} // namespace

bool CFileInPlace::OpenInImage(const char* path, const std::vector<SImageExtent>& extents, std::uint64_t size, bool writable)
{
    if (Open(path, writable) != ReadResult::OK)
        return false;
    std::uint64_t sectors = 0;
    for (const SImageExtent& extent : extents) {
        // Every sector must lie inside the image.
        if (static_cast<std::uint64_t>(extent.lba) + extent.sectors > m_Size / DVD_SECTOR_SIZE) {
            Close();
            return false;
        }
        sectors += extent.sectors;
    }
    if (size > sectors * DVD_SECTOR_SIZE) {
        Close();
        return false;
    }
    m_Extents = extents;
    m_Size = size;
    return true;
}

bool CFileInPlace::OpenWithin(CFileInPlace& image, const std::vector<SImageExtent>& extents, std::uint64_t size)
{
    Close();
    if (!image.IsOpen() || image.m_Within != nullptr)
        return false;
    std::uint64_t sectors = 0;
    for (const SImageExtent& extent : extents) {
        if (static_cast<std::uint64_t>(extent.lba) + extent.sectors > image.m_Size / DVD_SECTOR_SIZE)
            return false;
        sectors += extent.sectors;
    }
    if (size > sectors * DVD_SECTOR_SIZE)
        return false;
    m_Within = &image;
    m_Writable = image.m_Writable;
    m_Extents = extents;
    m_Size = size;
    return true;
}

bool CFileInPlace::ReadAt(std::uint64_t offset, unsigned char* out, std::size_t size)
{
    if (!IsOpen() || offset > m_Size || size > m_Size - offset)
        return false;
    if (m_Within != nullptr)
        return m_Within->ReadInExtents(m_Extents, offset, out, size);
    if (m_Extents.empty())
        return ReadFullyAt(offset, out, size);
    return ReadInExtents(m_Extents, offset, out, size);
}

bool CFileInPlace::WriteAt(std::uint64_t offset, const unsigned char* data, std::size_t size)
{
    if (!IsOpen() || offset > m_Size || size > m_Size - offset)
        return false;
    if (m_Within != nullptr)
        return m_Writable && m_Within->WriteInExtents(m_Extents, offset, data, size);
    if (m_Extents.empty())
        return WriteFullyAt(offset, data, size);
    return WriteInExtents(m_Extents, offset, data, size);
}

bool CFileInPlace::ReadInExtents(const std::vector<SImageExtent>& extents, std::uint64_t offset, unsigned char* out,
                                 std::size_t size)
{
    return TransferInExtents(extents, offset, size, [this, out](std::uint64_t at, std::size_t done, std::size_t chunk) {
        return ReadFullyAt(at, out + done, chunk);
    });
}

bool CFileInPlace::WriteInExtents(const std::vector<SImageExtent>& extents, std::uint64_t offset, const unsigned char* data,
                                  std::size_t size)
{
    return TransferInExtents(extents, offset, size, [this, data](std::uint64_t at, std::size_t done, std::size_t chunk) {
        return WriteFullyAt(at, data + done, chunk);
    });
}

} // namespace ZERLIN
