// Helpers shared by the command tests: words as hex text, and set-system operand lists.
#ifndef ZERLIN_TEST_COMMAND_WORDS_H
#define ZERLIN_TEST_COMMAND_WORDS_H

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "zerlin/command.h"
#include "zerlin/command_decode.h"

// "30 08 00 02 01 C0 00 00": bytes 0 to 7.
inline std::string Hex(const unsigned char* bytes)
{
    std::string text;
    // Room for a space, two hex digits and the terminating zero, the longest piece the loop
    // prints.
    char cell[4];
    for (int k = 0; k < 8; ++k) {
        // Only byte 0 goes without the leading space, so the text is 23 characters long with no
        // blank at either end.
        std::snprintf(cell, sizeof cell, k ? " %02X" : "%02X", bytes[k]);
        text += cell;
    }
    return text;
}
inline std::string Hex(const ZERLIN::tag_NV_CMD& word) { return Hex(word.bytes); }

// The word that the text of `word` assembles to, or the assembler's error.
inline std::string AssembledFromItsText(const ZERLIN::tag_NV_CMD& word)
{
    ZERLIN::tag_NV_CMD back;
    std::string error;
    // Returning the assembler's message in place of hex text makes a caller's comparison with the
    // expected bytes fail and show the reason.
    if (!ZERLIN::Assemble(ZERLIN::Disassemble(word).c_str(), back, &error))
        return error;
    return Hex(back);
}

inline ZERLIN::tag_NV_CMD Filled(unsigned char value)
{
    ZERLIN::tag_NV_CMD word;
    std::memset(word.bytes, value, sizeof word.bytes);
    return word;
}

using ZERLIN::CSetSystemObj;

// The arguments follow the order of the STN fields, because the braces below assign by position.
inline CSetSystemObj::PARAMLIST Stn(std::uint32_t immediate, std::uint8_t audioOn, std::uint8_t audio, std::uint8_t subpOn,
                                    std::uint8_t subpDisplay, std::uint8_t subp, std::uint8_t angleOn, std::uint8_t angle)
{
    CSetSystemObj::PARAMLIST p;
    p.STN = {immediate, audioOn, audio, subpOn, subpDisplay, subp, angleOn, angle};
    return p;
}

inline CSetSystemObj::PARAMLIST Nvtmr(std::uint32_t immediate, std::uint16_t timer, std::uint16_t pgcn)
{
    CSetSystemObj::PARAMLIST p;
    p.NVTMR = {immediate, timer, pgcn};
    return p;
}

inline CSetSystemObj::PARAMLIST Gprmmd(std::uint32_t immediate, std::uint16_t value, std::int32_t counterMode, std::uint8_t reg)
{
    CSetSystemObj::PARAMLIST p;
    p.GPRMMD = {immediate, value, counterMode, reg};
    return p;
}

// Taking the array by reference keeps its length of six in the type, so sizeof mix below is the
// size of the whole array; a plain array parameter would decay to a pointer and give the pointer's
// size.
inline CSetSystemObj::PARAMLIST Amxmd(std::uint32_t immediate, const std::uint8_t (&mix)[6], std::uint8_t reg)
{
    CSetSystemObj::PARAMLIST p;
    p.AMXMD.Immediate = immediate;
    std::memcpy(p.AMXMD.Mix, mix, sizeof mix);
    p.AMXMD.Register = reg;
    return p;
}

inline CSetSystemObj::PARAMLIST HlBtnn(std::uint32_t immediate, std::uint8_t button)
{
    CSetSystemObj::PARAMLIST p;
    p.HL_BTNN = {immediate, button};
    return p;
}

#endif
