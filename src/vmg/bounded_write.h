// Writing a table into the room its stored size gives it. After edits without AutoComplete() a
// table's stored end address can be smaller than what its entries fill; the buffer the owner
// allocated is only as large as the stored size, so the write is cut there.
#ifndef ZERLIN_BOUNDED_WRITE_H
#define ZERLIN_BOUNDED_WRITE_H

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace ZERLIN {

// write(p) lays out extent bytes at p; out has room for limit bytes.
template <class Write>
void WriteWithin(unsigned char* out, std::size_t limit, std::size_t extent, Write write)
{
    if (extent <= limit) {
        write(out);
        return;
    }
    std::vector<unsigned char> whole(extent, 0);
    write(whole.data());
    if (limit != 0)
        std::memcpy(out, whole.data(), limit);
}

// Form-1 size of a table from its stored end address: EA + 1 rounded up to whole sectors.
inline std::uint32_t SectorsFromEA(std::uint32_t ea) { return (ea + 2048) / 2048 * 2048; }

} // namespace ZERLIN

#endif
