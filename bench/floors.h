// The floors every measurement is compared with: what touching the same bytes costs when nothing
// is parsed, allocated or laid out.
#ifndef ZERLIN_BENCH_FLOORS_H
#define ZERLIN_BENCH_FLOORS_H

#include <cstddef>
#include <string>
#include <vector>

namespace zerlin_bench {

// Copies size bytes from in to out, each 32-bit big-endian word turned into host order (a tail of
// fewer than four bytes is copied as it is): the least that reading a table image into host order
// can cost.
void CopySwapped(const unsigned char* in, unsigned char* out, std::size_t size);

// The floor of loading a file: open, size, read the whole file into file, close, then CopySwapped
// into copy. Both buffers are kept by the caller between calls. False when anything fails.
bool ReadAndCopySwapped(const std::string& path, std::vector<unsigned char>& file, std::vector<unsigned char>& copy);

// The floor of saving a file safely: create a new file beside path, write size bytes, flush them
// to the disk, close, and rename it over path. False when anything fails.
bool WriteAndReplace(const std::string& path, const unsigned char* data, std::size_t size);

} // namespace zerlin_bench

#endif
