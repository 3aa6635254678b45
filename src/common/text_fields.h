// Fixed-width text fields: a shorter text is followed by zero bytes, a text that fills the field
// has no terminator.
#ifndef ZERLIN_TEXT_FIELDS_H
#define ZERLIN_TEXT_FIELDS_H

#include <cstddef>
#include <cstring>

namespace ZERLIN {

// Copies at most width characters of text into field, zero-filling the rest; returns how many
// characters were copied. At most width bytes of text are read, so a text need not be terminated
// when it fills the field; a null text clears the field.
inline std::size_t SetTextField(unsigned char* field, std::size_t width, const char* text)
{
    std::size_t length = 0;
    while (text && length < width && text[length] != '\0')
        ++length;
    if (length != 0)
        std::memcpy(field, text, length);
    std::memset(field + length, 0, width - length);
    return length;
}

// An identifier field (VTS_ID, VMG_ID, ...): the text upper-cased, the caller's text unchanged.
// Identifiers are ASCII: only a to z change, whatever the host's locale says of other bytes.
inline void SetIdentifierField(unsigned char* field, std::size_t width, const char* text)
{
    const std::size_t length = SetTextField(field, width, text);
    for (std::size_t i = 0; i < length; ++i) {
        if (field[i] >= 'a' && field[i] <= 'z')
            field[i] = static_cast<unsigned char>(field[i] - 'a' + 'A');
    }
}

} // namespace ZERLIN

#endif
