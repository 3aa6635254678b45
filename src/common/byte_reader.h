// The bounded reader every table parses through: it knows where the loaded bytes end, and a read
// that would pass that end copies nothing, marks the reader failed and leaves the caller to check
// once, at the end of its parse. Counts, offsets and end addresses come from the file, so every
// position is checked against the bytes that were read before it is touched.
#ifndef ZERLIN_BYTE_READER_H
#define ZERLIN_BYTE_READER_H

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "common/byte_order.h"

namespace ZERLIN {

class CByteReader {
public:
    // The size that the public one-argument Parse(data) works with: the caller vouches that the
    // table lies inside its buffer, as the management table of a loaded file says.
    static constexpr std::size_t UNBOUNDED = static_cast<std::size_t>(PTRDIFF_MAX);

    CByteReader(const unsigned char* data, std::size_t size) : m_Data(data), m_Size(data ? size : 0) {}

    std::size_t Size() const { return m_Size; }
    bool Ok() const { return m_Ok; }
    void Fail() { m_Ok = false; }

    // True when the length bytes at offset lie inside the buffer.
    bool Fits(std::size_t offset, std::size_t length) const { return offset <= m_Size && length <= m_Size - offset; }

    // True when count entries of entrySize bytes each, starting at offset, lie inside the buffer.
    // Checked before entries are allocated, so a count in a hostile file cannot make a parse
    // allocate more than the file holds.
    bool FitsEntries(std::size_t offset, std::size_t count, std::size_t entrySize) const
    {
        return offset <= m_Size && (entrySize == 0 || count <= (m_Size - offset) / entrySize);
    }

    // Copies length bytes at offset into out. Bytes past the end are not read: out is zero-filled
    // and the reader fails.
    bool Read(std::size_t offset, void* out, std::size_t length)
    {
        if (!Fits(offset, length)) {
            std::memset(out, 0, length);
            m_Ok = false;
            return false;
        }
        if (length != 0)
            std::memcpy(out, m_Data + offset, length);
        return true;
    }

    std::uint16_t ReadBE16(std::size_t offset)
    {
        unsigned char b[2];
        Read(offset, b, sizeof b);
        return LoadBE16(b);
    }

    std::uint32_t ReadBE32(std::size_t offset)
    {
        unsigned char b[4];
        Read(offset, b, sizeof b);
        return LoadBE32(b);
    }

    // The bytes from offset to the end, for a nested table; a failed, empty reader when offset is
    // past the end. The nested reader inherits the failure of this one.
    CByteReader From(std::size_t offset) const
    {
        if (offset > m_Size) {
            CByteReader none(nullptr, 0);
            none.m_Ok = false;
            return none;
        }
        CByteReader rest(m_Data + offset, m_Size - offset);
        rest.m_Ok = m_Ok;
        return rest;
    }

    // The first byte of the buffer, for handing a nested table to its bounded Parse.
    const unsigned char* Data() const { return m_Data; }

private:
    const unsigned char* m_Data;
    std::size_t m_Size;
    bool m_Ok = true;
};

} // namespace ZERLIN

#endif
