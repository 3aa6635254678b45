// The bounded writer that mirrors CByteReader: it knows where the output buffer ends, and a write
// that would pass that end stores nothing and marks the writer failed, for the caller to check once.
#ifndef ZERLIN_BYTE_WRITER_H
#define ZERLIN_BYTE_WRITER_H

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "common/byte_order.h"

namespace ZERLIN {

class CByteWriter {
public:
    CByteWriter(unsigned char* data, std::size_t size) : m_Data(data), m_Size(data ? size : 0) {}

    bool Ok() const { return m_Ok; }
    bool Fits(std::size_t offset, std::size_t length) const { return offset <= m_Size && length <= m_Size - offset; }

    bool Write(std::size_t offset, const void* in, std::size_t length)
    {
        if (!Fits(offset, length)) {
            m_Ok = false;
            return false;
        }
        if (length != 0)
            std::memcpy(m_Data + offset, in, length);
        return true;
    }

    void WriteBE16(std::size_t offset, std::uint16_t value)
    {
        unsigned char b[2];
        StoreBE16(b, value);
        Write(offset, b, sizeof b);
    }

    void WriteBE32(std::size_t offset, std::uint32_t value)
    {
        unsigned char b[4];
        StoreBE32(b, value);
        Write(offset, b, sizeof b);
    }

private:
    unsigned char* m_Data;
    std::size_t m_Size;
    bool m_Ok = true;
};

} // namespace ZERLIN

#endif
