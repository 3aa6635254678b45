// Small helpers for building and comparing disc images in tests.
#ifndef ZERLIN_TEST_BYTES_H
#define ZERLIN_TEST_BYTES_H

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

using Bytes = std::vector<unsigned char>;

inline void PutBE16(Bytes& b, std::size_t at, std::uint16_t v)
{
    b[at] = static_cast<unsigned char>(v >> 8);
    b[at + 1] = static_cast<unsigned char>(v);
}

inline void PutBE32(Bytes& b, std::size_t at, std::uint32_t v)
{
    PutBE16(b, at, static_cast<std::uint16_t>(v >> 16));
    PutBE16(b, at + 2, static_cast<std::uint16_t>(v));
}

// size bytes drawn from a generator seeded with seed: the same bytes for the same seed.
inline Bytes RandomBytes(std::size_t size, unsigned seed)
{
    std::mt19937 random(seed);
    Bytes bytes(size);
    for (unsigned char& b : bytes)
        b = static_cast<unsigned char>(random());
    return bytes;
}

// A text field of width bytes: the text, cut at width, zero-filled after it.
inline Bytes PaddedText(const std::string& text, std::size_t width)
{
    Bytes b(text.begin(), text.end());
    b.resize(width, 0);
    return b;
}

// Bytes that stand at an offset of an image.
struct Change {
    std::size_t at;
    Bytes bytes;
};

// Copies each change over image at its offset.
inline void ApplyChanges(Bytes& image, const std::vector<Change>& changes)
{
    for (const Change& change : changes)
        std::copy(change.bytes.begin(), change.bytes.end(), image.begin() + static_cast<std::ptrdiff_t>(change.at));
}

// The offsets at which two images differ, as cmp -l lists them; bytes past the end of the shorter
// one count as differing.
inline std::vector<std::size_t> ChangedOffsets(const Bytes& a, const Bytes& b)
{
    std::vector<std::size_t> offsets;
    for (std::size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
        if (i >= a.size() || i >= b.size() || a[i] != b[i])
            offsets.push_back(i);
    }
    return offsets;
}

inline Bytes ReadFileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteFileBytes(const std::string& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline std::string FixturePath(const std::string& relative) { return std::string(ZERLIN_TEST_DATA_DIR) + "/" + relative; }

#endif
