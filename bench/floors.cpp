// The floors of the benchmarks: what reading, copying and writing the same bytes costs with no parsing.
#include "floors.h"

#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/byte_order.h"

namespace zerlin_bench {

// Gives three baselines that parse nothing: a plain byte swap, a file read followed by that swap,
// and a file write that ends in a rename. ReadAndCopySwapped reaches CopySwapped once the whole
// file is in memory and closed. The two file functions keep the outcome in ok, so a failed step
// skips the work after it but still closes the descriptor.
void CopySwapped(const unsigned char* in, unsigned char* out, std::size_t size)
{
    std::size_t i = 0;
    for (; i + 4 <= size; i += 4) {
        const std::uint32_t word = ZERLIN::LoadBE32(in + i);
        std::memcpy(out + i, &word, sizeof word);
    }
    // With size 10 the loop swaps the words at 0 and 4, and this copies bytes 8 and 9; when size
    // is a multiple of four it copies nothing.
    std::memcpy(out + i, in + i, size - i);
}

bool ReadAndCopySwapped(const std::string& path, std::vector<unsigned char>& file, std::vector<unsigned char>& copy)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st;
    bool ok = ::fstat(fd, &st) == 0;
    if (ok) {
        const std::size_t size = static_cast<std::size_t>(st.st_size);
        file.resize(size);
        std::size_t done = 0;
        while (ok && done < size) {
            const ssize_t n = ::read(fd, file.data() + done, size - done);
            // read may return fewer bytes than asked, so the loop goes on from done. A return of 0
            // means the file ended before the size fstat gave, and counts as a failure.
            ok = n > 0;
            if (ok)
                done += static_cast<std::size_t>(n);
        }
    }
    // close stands first so that it runs even when ok is already false.
    ok = ::close(fd) == 0 && ok;
    if (ok) {
        copy.resize(file.size());
        CopySwapped(file.data(), copy.data(), file.size());
    }
    return ok;
}

bool WriteAndReplace(const std::string& path, const unsigned char* data, std::size_t size)
{
    // The temporary file sits in the folder of path because rename cannot cross file systems.
    const std::string temporary = path + ".floor";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    bool ok = true;
    std::size_t done = 0;
    while (ok && done < size) {
        const ssize_t n = ::write(fd, data + done, size - done);
        ok = n > 0;
        if (ok)
            done += static_cast<std::size_t>(n);
    }
    // The data is flushed before the rename, so path does not take the new name's content while
    // that is still unwritten.
    ok = ok && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::rename(temporary.c_str(), path.c_str()) == 0;
    if (!ok)
        ::unlink(temporary.c_str());
    return ok;
}

} // namespace zerlin_bench
