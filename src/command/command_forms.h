// The one table of the navigation command word's fields and forms: which bits of each command type
// hold what. The decoder reads, the encoder writes and the command objects fill the word through
// these fields only.
//
// Bit numbers are those of the 64-bit word: bit 63 is bit 7 of bytes[0] (the first byte on disc),
// bit 0 is bit 0 of bytes[7]. A field is its highest bit and its width.
#ifndef ZERLIN_COMMAND_FORMS_H
#define ZERLIN_COMMAND_FORMS_H

#include <cstdint>

#include "common/byte_order.h"
#include "zerlin/command.h"

namespace ZERLIN {

struct tag_CMD_FIELD {
    int High;  // highest bit, 63 .. 0
    int Width; // 0 for a field the form does not have
};

constexpr int LowBit(tag_CMD_FIELD f) { return f.High - f.Width + 1; }
constexpr bool Exists(tag_CMD_FIELD f) { return f.Width > 0; }
// Fields are narrower than the word, so the shift below stays inside 64 bits.
constexpr std::uint64_t Mask(tag_CMD_FIELD f) { return ((std::uint64_t(1) << f.Width) - 1) << LowBit(f); }
constexpr bool Overlap(tag_CMD_FIELD a, tag_CMD_FIELD b) { return (Mask(a) & Mask(b)) != 0; }
constexpr bool Same(tag_CMD_FIELD a, tag_CMD_FIELD b) { return a.High == b.High && a.Width == b.Width; }
// The index in tag_NV_CMD::bytes of the byte that holds the field's highest bit.
constexpr int FirstByte(tag_CMD_FIELD f) { return (63 - f.High) / 8; }
// The low `width` bits of a field.
constexpr tag_CMD_FIELD LowPart(tag_CMD_FIELD f, int width) { return tag_CMD_FIELD{LowBit(f) + width - 1, width}; }
// The whole bytes a field lies in.
constexpr tag_CMD_FIELD WholeBytes(tag_CMD_FIELD f) { return tag_CMD_FIELD{f.High | 7, (f.High | 7) - (LowBit(f) & ~7) + 1}; }
// The largest value the field holds.
constexpr unsigned Largest(tag_CMD_FIELD f) { return static_cast<unsigned>((std::uint64_t(1) << f.Width) - 1); }

constexpr tag_CMD_FIELD NO_FIELD = {0, 0};

// ---- Fields every type shares, or that one type's instruction owns --------------------------------

constexpr tag_CMD_FIELD CMD_TYPE = {63, 3};
constexpr tag_CMD_FIELD JUMP_BIT = {60, 1};          // type 1: a jump or call, not a link
constexpr tag_CMD_FIELD IMMEDIATE = {60, 1};         // types 2-6: the set or set-system operand is a number
constexpr tag_CMD_FIELD OPERATION = {59, 4};         // types 2-6: the set-system instruction or set operation
constexpr tag_CMD_FIELD COMPARE_IMMEDIATE = {55, 1}; // the right compare operand is a number
constexpr tag_CMD_FIELD COMPARE_OPERATION = {54, 3};
constexpr tag_CMD_FIELD INSTRUCTION = {51, 4}; // types 0 and 1: the special, link or jump code; 2, 3: the link code

// Type 0.
constexpr tag_CMD_FIELD LINE_NUMBER = {7, 8};
constexpr tag_CMD_FIELD PARENTAL_LEVEL = {11, 4};

// Links (type 1, and the link that ends types 2-6).
constexpr tag_CMD_FIELD LINK_SUB_INSTRUCTION = {7, 8};
constexpr tag_CMD_FIELD LINK_BUTTON = {15, 6};
constexpr tag_CMD_FIELD LINK_PGCN_TARGET = {14, 15};
constexpr tag_CMD_FIELD LINK_PTTN_TARGET = {9, 10};
constexpr tag_CMD_FIELD LINK_PGN_TARGET = {6, 7};
constexpr tag_CMD_FIELD LINK_CN_TARGET = {7, 8};

// Jumps and calls (type 1 with the jump bit).
constexpr tag_CMD_FIELD JUMP_TITLE = {22, 7};       // JumpTT, JumpVTS_TT, JumpVTS_PTT
constexpr tag_CMD_FIELD JUMP_PART = {41, 10};       // JumpVTS_PTT
constexpr tag_CMD_FIELD JUMP_DOMAIN = {23, 2};      // JumpSS, CallSS
constexpr tag_CMD_FIELD JUMP_MENU = {19, 4};        // JumpSS, CallSS
constexpr tag_CMD_FIELD JUMP_VTS = {30, 7};         // JumpSS VTSM: the title set
constexpr tag_CMD_FIELD JUMP_VTS_TITLE = {38, 7};   // JumpSS VTSM: the title within it
constexpr tag_CMD_FIELD JUMP_PGCN = {46, 15};       // JumpSS, CallSS VMGM PGC
constexpr tag_CMD_FIELD JUMP_RESUME_CELL = {31, 8}; // CallSS

// An operand that is a number in one field or a general register in another: Value is the field of
// the number (NO_FIELD where the form has no room for one), Register the register byte (a general
// register 0-15 or 0x80 + a system register) or, four bits wide, a general register alone.
struct tag_CMD_OPERAND_FIELDS {
    tag_CMD_FIELD Value;
    tag_CMD_FIELD Register;
};

// Set-system (type 2). SetSTN: each stream has a flag, a number and a register field; the number
// and the register end at the same bit.
struct tag_CMD_STREAM_FIELDS {
    tag_CMD_FIELD Flag;
    tag_CMD_OPERAND_FIELDS Operand;
};
constexpr tag_CMD_STREAM_FIELDS STN_AUDIO = {{39, 1}, {{38, 7}, {35, 4}}};
constexpr tag_CMD_STREAM_FIELDS STN_SUBPICTURE = {{31, 1}, {{29, 6}, {27, 4}}};
constexpr tag_CMD_STREAM_FIELDS STN_ANGLE = {{23, 1}, {{22, 7}, {19, 4}}};
constexpr tag_CMD_FIELD STN_SUBPICTURE_DISPLAY = {30, 1};
constexpr tag_CMD_OPERAND_FIELDS NVTMR_TIMER = {{47, 16}, {39, 8}};
constexpr tag_CMD_FIELD NVTMR_PGCN = {30, 15};
constexpr tag_CMD_OPERAND_FIELDS GPRMMD_VALUE = {{47, 16}, {39, 8}};
constexpr tag_CMD_FIELD GPRMMD_COUNTER_MODE = {23, 1};
constexpr tag_CMD_FIELD GPRMMD_REGISTER = {19, 4};
constexpr tag_CMD_OPERAND_FIELDS AMXMD_MODE = {{31, 16}, {23, 8}};
// The mixing flags of the number: three in each byte of AMXMD_MODE, above its two lowest bits.
constexpr tag_CMD_FIELD AMXMD_MIX_FIRST = {28, 3};
constexpr tag_CMD_FIELD AMXMD_MIX_SECOND = {20, 3};
constexpr tag_CMD_OPERAND_FIELDS HL_BTNN_BUTTON = {{31, 6}, {23, 8}};

// ---- The forms of the comparison and of the set ----------------------------------------------------

// Where one command form puts its comparison: the left register (a register byte, or four bits of a
// general register), the right operand, and whether it has the immediate flag COMPARE_IMMEDIATE.
struct tag_CMD_COMPARE_FORM {
    tag_CMD_FIELD Left;
    tag_CMD_OPERAND_FIELDS Right;
    bool Flag;
};

constexpr tag_CMD_COMPARE_FORM COMPARE_IN_BYTES_3_TO_5 = {{39, 8}, {{31, 16}, {23, 8}}, true};    // types 0, 1 link
constexpr tag_CMD_COMPARE_FORM COMPARE_IN_BYTES_6_AND_7 = {{15, 8}, {NO_FIELD, {7, 8}}, false};   // jumps, type 2
constexpr tag_CMD_COMPARE_FORM COMPARE_BESIDE_A_SET = {{43, 4}, {{15, 16}, {7, 8}}, true};        // type 3
constexpr tag_CMD_COMPARE_FORM COMPARE_AFTER_A_SET = {{51, 4}, {{31, 16}, {23, 8}}, true};        // type 4
constexpr tag_CMD_COMPARE_FORM COMPARE_AFTER_A_VALUE_SET = {{31, 8}, {NO_FIELD, {23, 8}}, false}; // types 5, 6
constexpr tag_CMD_COMPARE_FORM COMPARE_AFTER_A_REGISTER_SET = COMPARE_IN_BYTES_3_TO_5;            // types 5, 6

// Where one command form puts its set: the destination general register and the source.
struct tag_CMD_SET_FORM {
    tag_CMD_FIELD Destination;
    tag_CMD_OPERAND_FIELDS Source;
};

constexpr tag_CMD_SET_FORM SET_OF_TYPE_3 = {{35, 4}, {{31, 16}, {23, 8}}};
constexpr tag_CMD_SET_FORM SET_OF_TYPE_4 = {{51, 4}, {{47, 16}, {39, 8}}};
constexpr tag_CMD_SET_FORM REGISTER_SET_OF_TYPE_5 = {{51, 4}, {NO_FIELD, {47, 8}}}; // types 5, 6
constexpr tag_CMD_SET_FORM VALUE_SET_OF_TYPE_5 = {{51, 4}, {{47, 16}, NO_FIELD}};   // types 5, 6

// ---- What the compiler proves of the table ---------------------------------------------------------

// A register byte is one whole byte; a general register alone is the low four bits of a byte.
constexpr bool IsRegisterField(tag_CMD_FIELD f)
{
    return !Exists(f) || (f.Width == 8 && LowBit(f) % 8 == 0) || (f.Width == 4 && LowBit(f) % 8 == 0);
}
constexpr bool IsRegisterForm(const tag_CMD_COMPARE_FORM& c)
{
    return IsRegisterField(c.Left) && IsRegisterField(c.Right.Register);
}
constexpr bool IsDisjoint(const tag_CMD_COMPARE_FORM& c)
{
    return !Overlap(c.Left, c.Right.Value) && !Overlap(c.Left, c.Right.Register) && !Overlap(c.Left, COMPARE_OPERATION) &&
           !Overlap(c.Right.Value, COMPARE_OPERATION) && !Overlap(c.Left, CMD_TYPE) && !Overlap(c.Right.Value, CMD_TYPE);
}
// A right operand that can be a number or a register holds the register in the number's low byte.
constexpr bool RegisterInLowByte(const tag_CMD_OPERAND_FIELDS& o)
{
    return !Exists(o.Value) || Same(o.Register, LowPart(o.Value, 8));
}

static_assert(IsRegisterForm(COMPARE_IN_BYTES_3_TO_5) && IsRegisterForm(COMPARE_IN_BYTES_6_AND_7) &&
                  IsRegisterForm(COMPARE_BESIDE_A_SET) && IsRegisterForm(COMPARE_AFTER_A_SET) &&
                  IsRegisterForm(COMPARE_AFTER_A_VALUE_SET),
              "compare registers are whole bytes or the low four bits of one");
static_assert(IsDisjoint(COMPARE_IN_BYTES_3_TO_5) && IsDisjoint(COMPARE_IN_BYTES_6_AND_7) && IsDisjoint(COMPARE_BESIDE_A_SET) &&
                  IsDisjoint(COMPARE_AFTER_A_SET) && IsDisjoint(COMPARE_AFTER_A_VALUE_SET),
              "the parts of a comparison have bits of their own");
static_assert(RegisterInLowByte(COMPARE_IN_BYTES_3_TO_5.Right) && RegisterInLowByte(COMPARE_BESIDE_A_SET.Right) &&
                  RegisterInLowByte(COMPARE_AFTER_A_SET.Right) && RegisterInLowByte(SET_OF_TYPE_3.Source) &&
                  RegisterInLowByte(SET_OF_TYPE_4.Source),
              "a 16-bit operand holds a register in its low byte");
// Types 5 and 6 with a register source keep the source in the high byte of the number's place.
static_assert(Same(REGISTER_SET_OF_TYPE_5.Source.Register, tag_CMD_FIELD{VALUE_SET_OF_TYPE_5.Source.Value.High, 8}),
              "a register source of types 5 and 6 is the first byte of a number source");

// The byte numbers the command objects' encoders name in zerlin/command.h.
static_assert(FirstByte(COMPARE_IN_BYTES_3_TO_5.Left) == 3 && FirstByte(COMPARE_IN_BYTES_3_TO_5.Right.Value) == 4,
              "CCompareObj::SetCommand: left in byte 3, right in bytes 4-5");
static_assert(FirstByte(COMPARE_IN_BYTES_6_AND_7.Left) == 6 && FirstByte(COMPARE_IN_BYTES_6_AND_7.Right.Register) == 7,
              "CCompareObj::SetCommandOne: left in byte 6, right in byte 7");
static_assert(FirstByte(COMPARE_BESIDE_A_SET.Left) == 2 && FirstByte(COMPARE_BESIDE_A_SET.Right.Value) == 6,
              "CCompareObj::SetCommandTWO: left in byte 2, right in bytes 6-7");
static_assert(FirstByte(COMPARE_AFTER_A_SET.Left) == 1 && FirstByte(COMPARE_AFTER_A_SET.Right.Value) == 4,
              "CCompareObj::SetCommandThree: left in byte 1, right in bytes 4-5");
static_assert(FirstByte(COMPARE_AFTER_A_VALUE_SET.Left) == 4 && FirstByte(COMPARE_AFTER_A_VALUE_SET.Right.Register) == 5,
              "CCompareObj::SetCommandFour: left in byte 4, right in byte 5");
static_assert(FirstByte(SET_OF_TYPE_3.Destination) == 3 && FirstByte(SET_OF_TYPE_3.Source.Value) == 4,
              "CSetObj::SetCommand: destination in byte 3, source in bytes 4-5");
static_assert(FirstByte(SET_OF_TYPE_4.Destination) == 1 && FirstByte(SET_OF_TYPE_4.Source.Value) == 2,
              "CSetObj::SetCommandOne: destination in byte 1, source in bytes 2-3");
static_assert(FirstByte(REGISTER_SET_OF_TYPE_5.Destination) == 1 && FirstByte(REGISTER_SET_OF_TYPE_5.Source.Register) == 2,
              "CSetObj::SetCommandTWO: destination in byte 1, source register in byte 2");
static_assert(FirstByte(VALUE_SET_OF_TYPE_5.Source.Value) == 2, "CSetObj::SetCommandThree: source in bytes 2-3");
static_assert(FirstByte(LINK_SUB_INSTRUCTION) == 7 && FirstByte(LINK_BUTTON) == 6 && FirstByte(LINK_PGCN_TARGET) == 6,
              "CLinkObj::SetCommandOne: operands in bytes 6-7");
static_assert((Mask(LINK_PGN_TARGET) & ~Mask(LINK_PTTN_TARGET)) == 0 && (Mask(LINK_CN_TARGET) & ~Mask(LINK_PTTN_TARGET)) == 0,
              "CLinkObj writes part-of-title, program and cell numbers in the widest of their fields");
static_assert(Same(WholeBytes(JUMP_TITLE), tag_CMD_FIELD{23, 8}) && Same(WholeBytes(JUMP_PGCN), tag_CMD_FIELD{47, 16}) &&
                  Same(WholeBytes(NVTMR_PGCN), tag_CMD_FIELD{31, 16}),
              "CJumpObj: the title in byte 5, a PGC number in bytes 2-3; CSetSystemObj: the timer's PGC in bytes 4-5");
static_assert(FirstByte(CMD_TYPE) == 0 && LowBit(CMD_TYPE) == 61, "the command type is bits 7-5 of byte 0");

// The fields that two parts of one form share, and those that they must not.
static_assert(Same(SET_OF_TYPE_4.Destination, COMPARE_AFTER_A_SET.Left), "type 4 compares the register it sets");
static_assert(Overlap(COMPARE_IN_BYTES_6_AND_7.Left, LINK_BUTTON) && Overlap(COMPARE_BESIDE_A_SET.Right.Value, LINK_PGCN_TARGET),
              "types 2 and 3 keep their comparison and their link in the same bytes");
static_assert(((Mask(SET_OF_TYPE_4.Source.Value) | Mask(COMPARE_AFTER_A_SET.Right.Value) | Mask(SET_OF_TYPE_4.Destination)) &
               (Mask(LINK_BUTTON) | Mask(LINK_SUB_INSTRUCTION))) == 0,
              "type 4 has room for its set, its comparison and its link");
static_assert(((Mask(VALUE_SET_OF_TYPE_5.Source.Value) | Mask(COMPARE_AFTER_A_VALUE_SET.Left) |
                Mask(COMPARE_AFTER_A_VALUE_SET.Right.Register)) &
               (Mask(LINK_BUTTON) | Mask(LINK_SUB_INSTRUCTION))) == 0 &&
                  ((Mask(REGISTER_SET_OF_TYPE_5.Source.Register) | Mask(COMPARE_AFTER_A_REGISTER_SET.Left) |
                    Mask(COMPARE_AFTER_A_REGISTER_SET.Right.Value)) &
                   (Mask(LINK_BUTTON) | Mask(LINK_SUB_INSTRUCTION))) == 0 &&
                  !Overlap(VALUE_SET_OF_TYPE_5.Source.Value, COMPARE_AFTER_A_VALUE_SET.Left) &&
                  !Overlap(REGISTER_SET_OF_TYPE_5.Source.Register, COMPARE_AFTER_A_REGISTER_SET.Left),
              "types 5 and 6 have room for their set, their comparison and their link in either form");

// ---- Reading and writing fields of a word --------------------------------------------------------------

inline std::uint64_t LoadWord(const tag_NV_CMD& command)
{
    return (std::uint64_t(LoadBE32(command.bytes)) << 32) | LoadBE32(command.bytes + 4);
}

inline void StoreWord(tag_NV_CMD& command, std::uint64_t word)
{
    StoreBE32(command.bytes, static_cast<std::uint32_t>(word >> 32));
    StoreBE32(command.bytes + 4, static_cast<std::uint32_t>(word));
}

inline unsigned FieldOf(std::uint64_t word, tag_CMD_FIELD f) { return static_cast<unsigned>((word & Mask(f)) >> LowBit(f)); }

// Writes the low bits of value into the field and keeps every other bit of the word.
inline void PutField(tag_NV_CMD* command, tag_CMD_FIELD f, std::uint32_t value)
{
    const std::uint64_t word = LoadWord(*command);
    StoreWord(*command, (word & ~Mask(f)) | ((std::uint64_t(value) << LowBit(f)) & Mask(f)));
}

inline void SetCommandType(tag_NV_CMD* command, unsigned type) { PutField(command, CMD_TYPE, type); }

// A register operand written by a command object into a register byte (or a four-bit register
// field): a general register number goes to the low `width` bits and the top bit stays as found;
// a system register sets the top bit and fills the low five bits.
inline void PutGeneralRegister(tag_NV_CMD* command, tag_CMD_FIELD f, int width, std::uint32_t reg)
{
    PutField(command, LowPart(f, width), reg);
}
inline void PutSystemRegister(tag_NV_CMD* command, tag_CMD_FIELD f, std::uint32_t reg)
{
    PutField(command, tag_CMD_FIELD{f.High, 1}, 1);
    PutField(command, LowPart(f, 5), reg);
}

} // namespace ZERLIN

#endif
