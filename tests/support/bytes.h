// Small helpers for building and comparing disc images in tests.
#ifndef ZERLIN_TEST_BYTES_H
#define ZERLIN_TEST_BYTES_H

#include <cstdint>
#include <fstream>
#include <iterator>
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
