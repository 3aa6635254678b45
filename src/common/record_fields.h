// The multi-byte numbers of a record, listed once by offset and width: the one list that turns
// the record between disc order and host order, when it is read and when it is written.
#ifndef ZERLIN_RECORD_FIELDS_H
#define ZERLIN_RECORD_FIELDS_H

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "common/byte_order.h"

namespace ZERLIN {

// One big-endian number of a record, or a run of count like numbers stride bytes apart (the
// language codes of the title audio attributes, the presentation times of a PCI).
struct tag_RECORD_FIELD {
    std::uint16_t offset;
    std::uint8_t width;
    std::uint8_t count;
    std::uint16_t stride;
};

// A field of width bytes at offset; the width is checked where the list is made, so a list cannot
// name a field that is neither 16 nor 32 bits.
template <std::size_t Width>
constexpr tag_RECORD_FIELD NumberField(std::size_t offset, std::size_t count = 1, std::size_t stride = Width)
{
    static_assert(Width == 2 || Width == 4, "a swapped field is 16 or 32 bits");
    return tag_RECORD_FIELD{static_cast<std::uint16_t>(offset), static_cast<std::uint8_t>(Width),
                            static_cast<std::uint8_t>(count), static_cast<std::uint16_t>(stride)};
}

// The field of a record by its name, its width taken from its type.
#define ZERLIN_FIELD(Record, field) ::ZERLIN::NumberField<sizeof(Record::field)>(offsetof(Record, field))

// Turns every listed number of the record at bytes between disc and host order; the same call
// turns it back.
template <std::size_t N> inline void SwapFields(void* record, const tag_RECORD_FIELD (&fields)[N])
{
    unsigned char* bytes = static_cast<unsigned char*>(record);
    for (const tag_RECORD_FIELD& field : fields) {
        for (std::size_t k = 0; k < field.count; ++k) {
            unsigned char* at = bytes + field.offset + field.stride * k;
            if (field.width == 2)
                SwapHL16(at);
            else
                SwapHL32(at);
        }
    }
}

// Copies a record of length bytes from one side to the other, either way, the listed numbers
// turned as they go: one copy and one store for each number, instead of a copy that is read back.
template <std::size_t N>
inline void CopyTurned(void* to, const void* from, std::size_t length, const tag_RECORD_FIELD (&fields)[N])
{
    unsigned char* out = static_cast<unsigned char*>(to);
    const unsigned char* in = static_cast<const unsigned char*>(from);
    std::memcpy(out, in, length);
    for (const tag_RECORD_FIELD& field : fields) {
        for (std::size_t k = 0; k < field.count; ++k) {
            const std::size_t at = field.offset + field.stride * k;
            if (field.width == 2) {
                const std::uint16_t value = LoadBE16(in + at);
                std::memcpy(out + at, &value, sizeof value);
            } else {
                const std::uint32_t value = LoadBE32(in + at);
                std::memcpy(out + at, &value, sizeof value);
            }
        }
    }
}

// True when every listed number lies inside a record of length bytes.
template <std::size_t N> constexpr bool FieldsWithin(std::size_t length, const tag_RECORD_FIELD (&fields)[N])
{
    for (const tag_RECORD_FIELD& field : fields)
        if (field.count == 0 || field.offset + std::size_t{field.stride} * (field.count - 1) + field.width > length)
            return false;
    return true;
}

} // namespace ZERLIN

#endif
