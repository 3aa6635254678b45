// The command disassembler and assembler: every 8 bytes of the input are one command word. Each
// text must be printable, the same on every call, a word shown raw must show its own eight bytes,
// and the text must assemble back into the same word. The whole input, read as text, must
// assemble or be refused with a column, leaving the no-operation command.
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

namespace {

void CheckWord(const std::uint8_t* bytes)
{
    // A word of its own on the heap, so that a read past its eighth byte is caught.
    std::unique_ptr<tag_NV_CMD> word(new tag_NV_CMD);
    std::memcpy(word->bytes, bytes, 8);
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
    tag_NV_CMD back;
    std::string error;
    if (!Assemble(text.c_str(), back, &error))
        Fail("the text of a command does not assemble");
    if (std::memcmp(back.bytes, word->bytes, 8) != 0)
        Fail("the text of a command assembles into another word");
}

void CheckText(const std::uint8_t* data, std::size_t size)
{
    // The input as text on the heap, ending where the input ends, so that a read beyond it is caught.
    std::unique_ptr<char[]> text(new char[size + 1]);
    std::memcpy(text.get(), data, size);
    text[size] = '\0';
    tag_NV_CMD word;
    std::string error;
    if (!Assemble(text.get(), word, &error)) {
        if (error.compare(0, 7, "column ") != 0)
            Fail("an assembler error names no column");
        for (unsigned char byte : word.bytes) {
            if (byte != 0)
                Fail("a refused text leaves a word that is not the no-operation command");
        }
    } else if (!error.empty()) {
        Fail("an assembled text reports an error");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    for (std::size_t at = 0; at + 8 <= size; at += 8)
        CheckWord(data + at);
    CheckText(data, size);
    return 0;
}
