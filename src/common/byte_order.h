// Big-endian fields: the one place where the library converts between disc order and host order.
#ifndef ZERLIN_BYTE_ORDER_H
#define ZERLIN_BYTE_ORDER_H

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace ZERLIN {

inline std::uint16_t LoadBE16(const unsigned char* p) { return static_cast<std::uint16_t>((p[0] << 8) | p[1]); }

inline std::uint32_t LoadBE32(const unsigned char* p)
{
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

inline void StoreBE16(unsigned char* p, std::uint16_t v)
{
    p[0] = static_cast<unsigned char>(v >> 8);
    p[1] = static_cast<unsigned char>(v);
}

inline void StoreBE32(unsigned char* p, std::uint32_t v)
{
    p[0] = static_cast<unsigned char>(v >> 24);
    p[1] = static_cast<unsigned char>(v >> 16);
    p[2] = static_cast<unsigned char>(v >> 8);
    p[3] = static_cast<unsigned char>(v);
}

// Copies count 32-bit numbers from in to out, each turned between disc order and host order (the
// turn is the same both ways, as SwapHL32 is its own inverse): one load and one store per number.
inline void CopySwapped32(unsigned char* out, const void* in, std::size_t count)
{
    const unsigned char* from = static_cast<const unsigned char*>(in);
    for (std::size_t k = 0; k < count; ++k) {
        const std::uint32_t value = LoadBE32(from + 4 * k);
        std::memcpy(out + 4 * k, &value, sizeof value);
    }
}

// The same for count 16-bit numbers.
inline void CopySwapped16(unsigned char* out, const void* in, std::size_t count)
{
    const unsigned char* from = static_cast<const unsigned char*>(in);
    for (std::size_t k = 0; k < count; ++k) {
        const std::uint16_t value = LoadBE16(from + 2 * k);
        std::memcpy(out + 2 * k, &value, sizeof value);
    }
}

// SwapHL16/SwapHL32 turn a field held in disc order into host order and back: read the bytes as
// big-endian and store the number in the machine's own order. On a little-endian host this
// reverses the bytes, on a big-endian host it leaves them; either way it is its own inverse.
// They take the field's address as void* so that members of packed records can be passed.
inline void SwapHL16(void* field)
{
    unsigned char* p = static_cast<unsigned char*>(field);
    const std::uint16_t value = LoadBE16(p);
    std::memcpy(p, &value, sizeof value);
}

inline void SwapHL32(void* field)
{
    unsigned char* p = static_cast<unsigned char*>(field);
    const std::uint32_t value = LoadBE32(p);
    std::memcpy(p, &value, sizeof value);
}

} // namespace ZERLIN

#endif
