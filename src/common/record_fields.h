// The multi-byte numbers of a record, listed once by offset and width: the one list that turns
// the record between disc order and host order, when it is read and when it is written.
#ifndef ZERLIN_RECORD_FIELDS_H
#define ZERLIN_RECORD_FIELDS_H

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>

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

// True when every listed number lies inside a record of length bytes.
template <std::size_t N> constexpr bool FieldsWithin(std::size_t length, const tag_RECORD_FIELD (&fields)[N])
{
    for (const tag_RECORD_FIELD& field : fields)
        if (field.count == 0 || field.offset + std::size_t{field.stride} * (field.count - 1) + field.width > length)
            return false;
    return true;
}

// The turns below are forced inline: each list's turn is a few loads and stores where it is used,
// and an out-of-line copy of it would lie apart from the code that loads run (cmake/load-path.ld).
namespace detail {

// One listed field turned from in to out (which may be the same bytes): each number is loaded
// before it is stored.
template <std::size_t Offset, std::size_t Width, std::size_t Count, std::size_t Stride>
[[gnu::always_inline]] inline void TurnField(unsigned char* out, const unsigned char* in)
{
    for (std::size_t k = 0; k < Count; ++k) {
        const std::size_t at = Offset + Stride * k;
        if constexpr (Width == 2) {
            const std::uint16_t value = LoadBE16(in + at);
            std::memcpy(out + at, &value, sizeof value);
        } else {
            const std::uint32_t value = LoadBE32(in + at);
            std::memcpy(out + at, &value, sizeof value);
        }
    }
}

// Every field of the list, each with its offset, width and count known where the list is used,
// so that a record's turn is a run of loads and stores rather than a walk over the list.
template <const auto& Fields, std::size_t... I>
[[gnu::always_inline]] inline void TurnFields(unsigned char* out, const unsigned char* in, std::index_sequence<I...>)
{
    (TurnField<Fields[I].offset, Fields[I].width, Fields[I].count, Fields[I].stride>(out, in), ...);
}

template <const auto& Fields> constexpr std::size_t FieldCount = std::extent_v<std::remove_reference_t<decltype(Fields)>>;

} // namespace detail

// Turns every number listed in Fields of the record at record between disc and host order; the
// same call turns it back.
template <const auto& Fields> [[gnu::always_inline]] inline void SwapFields(void* record)
{
    unsigned char* bytes = static_cast<unsigned char*>(record);
    detail::TurnFields<Fields>(bytes, bytes, std::make_index_sequence<detail::FieldCount<Fields>>());
}

namespace detail {

// The end of a listed field: one past the last byte of its last number.
constexpr std::size_t FieldEnd(const tag_RECORD_FIELD& field)
{
    return field.offset + std::size_t{field.stride} * (field.count - 1) + field.width;
}

// Where the bytes before field i begin: the end of the field before it, or the record's start.
template <const auto& Fields> constexpr std::size_t GapStart(std::size_t i) { return i == 0 ? 0 : FieldEnd(Fields[i - 1]); }

template <std::size_t From, std::size_t To>
[[gnu::always_inline]] inline void CopyBytes(unsigned char* out, const unsigned char* in)
{
    if constexpr (To > From)
        std::memcpy(out + From, in + From, To - From);
}

// One listed field turned from in to out, with the bytes between its numbers copied as stored.
template <std::size_t Offset, std::size_t Width, std::size_t Count, std::size_t Stride>
[[gnu::always_inline]] inline void CopyTurnField(unsigned char* out, const unsigned char* in)
{
    for (std::size_t k = 0; k < Count; ++k) {
        TurnField<Offset, Width, 1, Width>(out + Stride * k, in + Stride * k);
        if (k + 1 < Count)
            CopyBytes<Offset + Width, Offset + Stride>(out + Stride * k, in + Stride * k);
    }
}

// Every byte of the record copied once: the bytes before each field as stored, the field turned,
// and the bytes after the last field as stored.
template <const auto& Fields, std::size_t Length, std::size_t... I>
[[gnu::always_inline]] inline void CopyTurnedFields(unsigned char* out, const unsigned char* in, std::index_sequence<I...>)
{
    ((CopyBytes<GapStart<Fields>(I), Fields[I].offset>(out, in),
      CopyTurnField<Fields[I].offset, Fields[I].width, Fields[I].count, Fields[I].stride>(out, in)),
     ...);
    CopyBytes<GapStart<Fields>(FieldCount<Fields>), Length>(out, in);
}

// True when the fields follow each other in the order of their offsets, none inside another.
template <std::size_t N> constexpr bool FieldsInOrder(const tag_RECORD_FIELD (&fields)[N])
{
    for (std::size_t i = 0; i < N; ++i)
        if (fields[i].count == 0 || fields[i].stride < fields[i].width || (i > 0 && fields[i].offset < FieldEnd(fields[i - 1])))
            return false;
    return true;
}

} // namespace detail

// Copies a record of Length bytes from one side to the other, either way, the numbers listed in
// Fields turned as they go: every byte is read once and written once, as a copy that is then read
// back to be turned would not.
template <const auto& Fields, std::size_t Length> [[gnu::always_inline]] inline void CopyTurned(void* to, const void* from)
{
    static_assert(detail::FieldsInOrder(Fields) && FieldsWithin(Length, Fields), "the fields lie in order inside the record");
    detail::CopyTurnedFields<Fields, Length>(static_cast<unsigned char*>(to), static_cast<const unsigned char*>(from),
                                             std::make_index_sequence<detail::FieldCount<Fields>>());
}

} // namespace ZERLIN

#endif
