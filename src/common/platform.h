// The operating-system services of the library: whole-file reading, replacing a file with new
// contents, and the debug output. Everything reaches the system through CSystemCalls, so that tests
// can put a failing disk, a full disk or a read-only folder in its place.
#ifndef ZERLIN_PLATFORM_H
#define ZERLIN_PLATFORM_H

#include <cstddef>
#include <cstdint>
#include <sys/stat.h>
#include <sys/types.h>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

namespace ZERLIN {

class CSystemCalls {
public:
    virtual ~CSystemCalls();
    virtual int Open(const char* path, int flags, mode_t mode);
    virtual int Fstat(int fd, struct stat* st);
    virtual int Stat(const char* path, struct stat* st);
    virtual ssize_t Read(int fd, void* buffer, std::size_t count);
    virtual ssize_t Write(int fd, const void* buffer, std::size_t count);
    // Positioned forms for disc images: offsets are 64-bit, so images past 4 GiB work.
    virtual ssize_t Pread(int fd, void* buffer, std::size_t count, std::int64_t offset);
    virtual ssize_t Pwrite(int fd, const void* buffer, std::size_t count, std::int64_t offset);
    virtual int Fchmod(int fd, mode_t mode);
    virtual int Fsync(int fd);
    virtual int Close(int fd);
    virtual int Rename(const char* from, const char* to);
    virtual int Unlink(const char* path);
};

// Replaces the calls the library makes (tests only); null restores the real ones.
void SetSystemCallsForTesting(CSystemCalls* calls);

enum class ReadResult { OK, OPEN_FAILED, READ_FAILED };

// Allocates like std::allocator but leaves new bytes uninitialised, so that sizing a buffer that
// a read fills at once does not first write zeros over the whole file's length.
template <class T>
struct CUninitialisedAllocator : std::allocator<T> {
    template <class U>
    struct rebind {
        using other = CUninitialisedAllocator<U>;
    };
    CUninitialisedAllocator() = default;
    template <class U>
    CUninitialisedAllocator(const CUninitialisedAllocator<U>&) noexcept {}
    template <class U>
    void construct(U* p) noexcept
    {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... Args>
    void construct(U* p, Args&&... args)
    {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};

using FileBytes = std::vector<unsigned char, CUninitialisedAllocator<unsigned char>>;

// Closes a descriptor when the operation or object that opened it ends, on every path.
class CFileDescriptor {
public:
    explicit CFileDescriptor(int fd = -1) : m_Fd(fd) {}
    CFileDescriptor(const CFileDescriptor&) = delete;
    CFileDescriptor& operator=(const CFileDescriptor&) = delete;
    ~CFileDescriptor() { Close(); }
    int Get() const { return m_Fd; }
    bool IsOpen() const { return m_Fd >= 0; }
    // Closes the descriptor held so far and takes fd in its place.
    void Reset(int fd)
    {
        Close();
        m_Fd = fd;
    }
    bool Close();

private:
    int m_Fd;
};

// A run of consecutive 2048-byte sectors of a disc image that holds consecutive sectors of a file
// stored in it.
struct SImageExtent {
    std::uint32_t lba;     // first sector, counted from the start of the image
    std::uint32_t sectors; // number of sectors
};

// Reads or writes exactly size bytes at byte offset of a file made of extents of the image open as
// fd; false when they reach past the last extent or the image cannot give or take them.
bool ReadInExtents(int fd, const std::vector<SImageExtent>& extents, std::uint64_t offset, unsigned char* out,
                   std::size_t size);
bool WriteInExtents(int fd, const std::vector<SImageExtent>& extents, std::uint64_t offset,
                    const unsigned char* data, std::size_t size);

// open(2), fstat(2) and fsync(2) through the replaceable calls.
int OpenFile(const char* path, int flags);
int StatOpenFile(int fd, struct stat* st);
bool FlushFile(int fd);

// Reads or writes exactly size bytes at a 64-bit offset of an open file; false on an error or
// when the file ends first.
bool ReadFullyAt(int fd, unsigned char* data, std::size_t size, std::int64_t offset);
bool WriteFullyAt(int fd, const unsigned char* data, std::size_t size, std::int64_t offset);

// Opens path for reading and reads the whole file into bytes. A file that cannot be opened gives
// OPEN_FAILED; one that cannot be sized or read to its last byte gives READ_FAILED.
ReadResult ReadWholeFile(const char* path, FileBytes& bytes);

enum class WriteResult { OK, CREATE_FAILED, WRITE_FAILED };

// Replaces the file at path with size bytes. The bytes go to a new file in the same folder, which
// takes the place of the old one only when every byte is written and flushed; whatever fails, the
// file that was at path stays as it was and the new file is removed. CREATE_FAILED: the new file
// cannot be created (no such folder, no permission) or path names a folder; WRITE_FAILED: writing,
// flushing or the final rename failed.
WriteResult ReplaceWholeFile(const char* path, const unsigned char* data, std::size_t size);

// One file of a save that replaces several files: Write puts the new bytes in a file beside the
// target and flushes them; Commit renames it into place. A file that was written but never
// committed is removed when the object goes, so a save that fails before its first Commit leaves
// every target as it was.
class CPendingFile {
public:
    CPendingFile() = default;
    CPendingFile(const CPendingFile&) = delete;
    CPendingFile& operator=(const CPendingFile&) = delete;
    CPendingFile(CPendingFile&& other) noexcept;
    CPendingFile& operator=(CPendingFile&&) = delete;
    ~CPendingFile();

    // CREATE_FAILED and WRITE_FAILED as ReplaceWholeFile gives them; nothing is left behind.
    WriteResult Write(const char* path, const unsigned char* data, std::size_t size);
    // Moves the written file onto its target; false, and the new file removed, when it cannot.
    bool Commit();

private:
    std::string m_Temporary;  // empty when there is nothing to remove
    std::string m_Target;
};

// The names of the entries of a folder ("." and ".." left out); false when it cannot be listed.
bool ListFolder(const char* path, std::vector<std::string>& names);

// Whether path names a folder.
bool IsFolder(const char* path);

// Creates the folder path; false when it cannot.
bool MakeFolder(const char* path);

enum class SizeResult { OK, MISSING, UNREADABLE };

// The size of the regular file at path, which must be openable for reading. MISSING when there
// is no such file (nor a link to one); UNREADABLE when it is there but not a readable regular file.
SizeResult SizeOfFile(const char* path, unsigned long long& size);

// A file that already exists, opened to read and change bytes where they lie, for the video object
// files whose other bytes must stay exactly as they are. Only regular files open; the file is
// closed when the object ends.
class CFileInPlace {
public:
    CFileInPlace() = default;
    CFileInPlace(const CFileInPlace&) = delete;
    CFileInPlace& operator=(const CFileInPlace&) = delete;
    ~CFileInPlace();

    // Opens path for reading, and for writing as well when writable is true; false when the file
    // does not exist, is not a regular file or may not be opened so.
    bool Open(const char* path, bool writable);
    // Opens a file stored in the disc image at path, in the sectors extents give and size bytes
    // long: offsets are then counted from the first byte of that file, and nothing outside its
    // sectors is read or written.
    bool OpenInImage(const char* path, const std::vector<SImageExtent>& extents, std::uint64_t size, bool writable);
    bool IsOpen() const { return m_Fd >= 0; }
    // The size in bytes when the file was opened.
    std::uint64_t Size() const { return m_Size; }
    // Reads or writes exactly size bytes at offset; false when the file cannot give or take them.
    bool ReadAt(std::uint64_t offset, unsigned char* out, std::size_t size);
    bool WriteAt(std::uint64_t offset, const unsigned char* data, std::size_t size);
    // Flushes what was written to the disk and closes the file; false when either fails.
    bool Close();

private:
    int m_Fd = -1;
    std::uint64_t m_Size = 0;
    std::vector<SImageExtent> m_Extents; // empty for a file of its own
};

// Writes one text to the debug output (SetDebugOutput in common.h chooses where).
void DebugOutput(const char* text);

} // namespace ZERLIN

#endif
