// Bit fields of a navigation command word. Bit 7 is the most significant bit of a byte; every
// writer changes only the bits it names and masks the value to the field's width.
#ifndef ZERLIN_COMMAND_BITS_H
#define ZERLIN_COMMAND_BITS_H

#include <cstdint>

#include "common/byte_order.h"
#include "zerlin/command.h"

namespace ZERLIN {

// Writes the low `width` bits of value into bits low .. low + width - 1 of byte.
inline void SetBits(unsigned char& byte, int low, int width, std::uint32_t value)
{
    const unsigned mask = ((1u << width) - 1u) << low;
    byte = static_cast<unsigned char>((byte & ~mask) | ((value << low) & mask));
}

// A register operand byte. A general register number goes to bits 4-0 (set instructions) or 3-0
// (comparisons) and leaves bit 7 as found; a system register sets bit 7 and fills bits 4-0.
inline void SetGeneralRegister(unsigned char& byte, int width, std::uint32_t reg) { SetBits(byte, 0, width, reg); }
inline void SetSystemRegister(unsigned char& byte, std::uint32_t reg)
{
    SetBits(byte, 7, 1, 1);
    SetBits(byte, 0, 5, reg);
}

// A 16-bit immediate value in two consecutive bytes, high byte first.
inline void SetValue(unsigned char* bytes, std::uint32_t value) { StoreBE16(bytes, static_cast<std::uint16_t>(value)); }

// Command type in bits 7-5 of byte 0.
inline void SetCommandType(tag_NV_CMD* command, unsigned type) { SetBits(command->bytes[0], 5, 3, type); }

} // namespace ZERLIN

#endif
