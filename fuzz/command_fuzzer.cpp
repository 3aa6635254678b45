// The command disassembler: every 8 bytes of the input are one command word. Each text must be
// printable, the same on every call, and a word shown raw must show its own eight bytes.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "fuzz_support.h"

using namespace ZERLIN;
using zerlin_fuzz::Fail;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    zerlin_fuzz::Silence();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    for (std::size_t at = 0; at + 8 <= size; at += 8) {
        // A word of its own on the heap, so that a read past its eighth byte is caught.
        std::unique_ptr<tag_NV_CMD> word(new tag_NV_CMD);
        std::memcpy(word->bytes, data + at, 8);
        const std::string text = Disassemble(*word);
        if (text.empty())
            Fail("a command disassembles to no text");
        for (const char c : text) {
            if (!std::isprint(static_cast<unsigned char>(c)))
                Fail("a command disassembles to a text with unprintable characters");
        }
        if (Disassemble(*word) != text)
            Fail("a command disassembles differently on a second call");
        if (text.compare(0, 4, "raw ") == 0) {
            if (text.size() != 4 + 8 * 3 - 1)
                Fail("a raw command text is not eight hexadecimal bytes");
            for (int i = 0; i < 8; ++i) {
                const std::string hex = text.substr(4 + 3 * i, 2);
                if (std::strtoul(hex.c_str(), nullptr, 16) != word->bytes[i] || !std::isxdigit(static_cast<unsigned char>(hex[0])) ||
                    !std::isxdigit(static_cast<unsigned char>(hex[1])))
                    Fail("a raw command text does not show the word's bytes");
            }
        }
    }
    return 0;
}
