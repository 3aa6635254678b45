// The operating-system services of the library: whole-file reading, replacing a file with new
// contents, and the debug output, written once for POSIX systems (platform_posix.cpp) and once for
// Windows (platform_win32.cpp) behind the same functions. Everything reaches the system through
// CSystemCalls, so that tests can put a failing disk, a full disk or a read-only folder in its place.
#ifndef ZERLIN_PLATFORM_H
#define ZERLIN_PLATFORM_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <sys/stat.h>
#include <sys/types.h>
#endif

namespace ZERLIN {

#ifdef _WIN32
// The Win32 calls of a load or a save, with the arguments the library uses; paths are the host's
// char paths, given to the A functions unchanged.
class CSystemCalls {
public:
    virtual ~CSystemCalls();
    virtual HANDLE CreateFileA(const char* path, DWORD access, DWORD share, DWORD disposition, DWORD flags);
    virtual DWORD GetFileType(HANDLE file);
    virtual BOOL GetFileSizeEx(HANDLE file, LARGE_INTEGER* size);
    virtual BOOL ReadFile(HANDLE file, void* buffer, DWORD count, DWORD* read);
    virtual BOOL SetFilePointerEx(HANDLE file, LARGE_INTEGER position);
    virtual BOOL WriteFile(HANDLE file, const void* buffer, DWORD count, DWORD* written);
    virtual BOOL FlushFileBuffers(HANDLE file);
    virtual BOOL CloseHandle(HANDLE file);
    virtual DWORD GetFileAttributesA(const char* path);
    virtual BOOL MoveFileExA(const char* from, const char* to, DWORD flags);
    virtual BOOL DeleteFileA(const char* path);
};
#else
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
    // linkat(AT_FDCWD, from, AT_FDCWD, to, AT_SYMLINK_FOLLOW): gives an unnamed file its name.
    virtual int Link(const char* from, const char* to);
};
#endif

// Replaces the calls the library makes (tests only); null restores the real ones.
void SetSystemCallsForTesting(CSystemCalls* calls);

enum class ReadResult { OK, OPEN_FAILED, READ_FAILED };

// Allocates like std::allocator but leaves new bytes uninitialised, so that sizing a buffer that
// a read fills at once does not first write zeros over the whole file's length.
template <class T> struct CUninitialisedAllocator : std::allocator<T> {
    template <class U> struct rebind {
        using other = CUninitialisedAllocator<U>;
    };
    CUninitialisedAllocator() = default;
    template <class U> CUninitialisedAllocator(const CUninitialisedAllocator<U>&) noexcept {}
    template <class U> void construct(U* p) noexcept { ::new (static_cast<void*>(p)) U; }
    template <class U, class... Args> void construct(U* p, Args&&... args)
    {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};

using FileBytes = std::vector<unsigned char, CUninitialisedAllocator<unsigned char>>;

// A run of consecutive 2048-byte sectors of a disc image that holds consecutive sectors of a file
// stored in it.
struct SImageExtent {
    std::uint32_t lba;     // first sector, counted from the start of the image
    std::uint32_t sectors; // number of sectors
};

// Reads the start of the file at path: first its first head bytes (or all of it when it is
// shorter), then, up to reach(those bytes, their count, the file's size) bytes in all (at most the
// file's size). A file that cannot be opened gives OPEN_FAILED; one that cannot be sized or read
// that far gives READ_FAILED, and so does anything that opens but is not a regular file on a disk
// (a FIFO, a pipe, a device, and on POSIX systems a folder; Windows does not open a folder as a
// file: OPEN_FAILED), and a file for which reach returns more than limit.
ReadResult ReadFileStart(const char* path, std::size_t head,
                         std::uint64_t (*reach)(const unsigned char* data, std::size_t size, std::uint64_t fileSize),
                         std::uint64_t limit, FileBytes& bytes);

enum class WriteResult { OK, CREATE_FAILED, WRITE_FAILED };

// Replaces the file at path with size bytes. The bytes go to a new file in the same folder, which
// takes the place of the old one only when every byte is written and flushed; whatever fails, the
// file that was at path stays as it was and the new file is removed. CREATE_FAILED: the new file
// cannot be created (no such folder, no permission) or path names a folder, and on Windows also
// when the target is read-only or another program holds it open; WRITE_FAILED: writing, flushing
// or the final rename failed.
WriteResult ReplaceWholeFile(const char* path, const unsigned char* data, std::size_t size);

// One file of a save that replaces several files: Write puts the new bytes in a file beside the
// target and flushes them; Commit renames it into place. On Linux the file has no name until
// Commit (O_TMPFILE, then linkat to a temporary name that is renamed at once), where the file
// system allows it, so a process killed while it writes leaves nothing named behind; elsewhere
// it is a named temporary from the start. A file that was written but never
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
    std::string m_Temporary; // empty when there is nothing to remove
    std::string m_Target;
#ifndef _WIN32
    int m_Unnamed = -1;     // the written file while it has no name; -1 for none
    std::string m_LinkFrom; // the path linkat names it by; m_Temporary is then the name it gets
#endif
};

// Removes from folder the temporary files that saves left behind when their process ended
// before it could (a kill, a power loss): a temporary carries the id of the process that made it,
// and only one whose process no longer runs is removed. The names removed are added to removed.
// A process id that another process has taken since keeps its temporary until that one ends too.
void RemoveDeadTemporaries(const char* folder, std::vector<std::string>& removed);
// The same for a folder whose entries names already holds (as ListFolder gives them): the folder
// is not listed again, and the names removed leave names too.
void RemoveDeadTemporaries(const char* folder, std::vector<std::string>& names, std::vector<std::string>& removed);
// Whether name is a temporary file of a save (as TemporaryNameBeside names them) whose process no
// longer runs.
bool IsDeadTemporary(const std::string& name);

// Flushes the entries of folder to the disk, so that files just renamed into it stay there after
// a power loss; false when the system refuses.
bool FlushFolder(const char* folder);

// An exclusive advisory lock on a file or a folder (flock on POSIX systems; on Windows LockFileEx
// on a byte far past the end of a file, which reads and writes of the file never touch, and an
// open of a folder that the next holder's open conflicts with), released by Release, by the
// object's end or by the end of the process.
class CAdvisoryLock {
public:
    enum class Result { OK, BUSY, OPEN_FAILED };
    CAdvisoryLock() = default;
    CAdvisoryLock(const CAdvisoryLock&) = delete;
    CAdvisoryLock& operator=(const CAdvisoryLock&) = delete;
    ~CAdvisoryLock() { Release(); }

    // Takes the lock on path without waiting: BUSY while another holder has it.
    Result TryLock(const char* path);
    void Release();
    bool IsHeld() const;

private:
#ifdef _WIN32
    HANDLE m_File = INVALID_HANDLE_VALUE; // the locked image, or the mutex a folder's holder owns
    bool m_Folder = false;
#else
    int m_Fd = -1;
#endif
};

// The names of the entries of a folder ("." and ".." left out); false when it cannot be listed.
bool ListFolder(const char* path, std::vector<std::string>& names);

// Whether path names a folder.
bool IsFolder(const char* path);

// Creates the folder path; false when it cannot.
bool MakeFolder(const char* path);
// Removes the empty folder path; false when it cannot.
bool RemoveFolder(const char* path);
// Gives the file at from the name to, replacing a file of that name; false when it cannot.
bool RenameFile(const char* from, const char* to);
// Removes the file at path; false when it cannot.
bool RemoveFile(const char* path);

enum class SizeResult { OK, MISSING, UNREADABLE };

// The size of the regular file at path, which must be openable for reading. MISSING when there
// is no such file (nor a link to one); UNREADABLE when it is there but not a readable regular file.
SizeResult SizeOfFile(const char* path, unsigned long long& size);

// The size of a file that a listing of its folder has just shown, asked with one call (stat, or
// GetFileAttributesExA on Windows) instead of an open: MISSING when it has gone since; UNREADABLE
// when it is no regular file (a folder, a device, a link to nothing).
SizeResult SizeOfListedFile(const char* path, unsigned long long& size);

// A file that already exists, opened to read and change bytes where they lie, for the video object
// files whose other bytes must stay exactly as they are, and for disc images and the files stored
// in them. Only regular files open; every position is 64-bit, so images past 4 GiB work; the file
// is closed when the object ends.
class CFileInPlace {
public:
    CFileInPlace() = default;
    CFileInPlace(const CFileInPlace&) = delete;
    CFileInPlace& operator=(const CFileInPlace&) = delete;
    ~CFileInPlace();

    // Opens path for reading, and for writing as well when writable is true. OPEN_FAILED when the
    // file does not exist or may not be opened so; READ_FAILED when it opens but is not a regular
    // file on a disk or has no size.
    ReadResult Open(const char* path, bool writable);
    // Opens a file stored in the disc image at path, in the sectors extents give and size bytes
    // long: offsets are then counted from the first byte of that file, and nothing outside its
    // sectors is read or written. False when the image does not open or the sectors do not lie
    // inside it.
    bool OpenInImage(const char* path, const std::vector<SImageExtent>& extents, std::uint64_t size, bool writable);
    // Opens a file stored in image, a whole image opened with Open, without opening the image
    // again: reads and writes go through image's handle, which must stay open while this one is
    // (writable as image was opened), and Close flushes it but leaves it open. False when the
    // sectors do not lie inside the image.
    bool OpenWithin(CFileInPlace& image, const std::vector<SImageExtent>& extents, std::uint64_t size);
    bool IsOpen() const;
    bool IsWritable() const { return m_Writable; }
    // The size in bytes the file has now, which another process may have changed since it was
    // opened; false when the system cannot say. Not for a file opened within an image.
    bool CurrentSize(std::uint64_t& size);
    // Whether path still names the file this object has open: false when the file was removed or
    // another file took its name since (a disc image rebuilt beside a process that holds the old
    // one), or when path cannot be looked at.
    bool IsFileAt(const char* path);
    // The size in bytes when the file was opened (of the stored file, for one opened in an image).
    std::uint64_t Size() const { return m_Size; }
    // Reads or writes exactly size bytes at offset; false when the file cannot give or take them.
    bool ReadAt(std::uint64_t offset, unsigned char* out, std::size_t size);
    bool WriteAt(std::uint64_t offset, const unsigned char* data, std::size_t size);
    // For a whole image opened with Open: reads or writes exactly size bytes at byte offset of a
    // file stored in the image in extents; false when they reach past the last extent or the image
    // cannot give or take them.
    bool ReadInExtents(const std::vector<SImageExtent>& extents, std::uint64_t offset, unsigned char* out, std::size_t size);
    bool WriteInExtents(const std::vector<SImageExtent>& extents, std::uint64_t offset, const unsigned char* data,
                        std::size_t size);
    // Flushes what was written so far to the disk.
    bool Flush();
    // Flushes what was written to the disk and closes the file; false when either fails.
    bool Close();

private:
    // Reads or writes exactly size bytes at a position of the file on the disk; false on an error
    // or when the file ends first.
    bool ReadFullyAt(std::uint64_t position, unsigned char* out, std::size_t size);
    bool WriteFullyAt(std::uint64_t position, const unsigned char* data, std::size_t size);

#ifdef _WIN32
    HANDLE m_File = INVALID_HANDLE_VALUE;
#else
    int m_Fd = -1;
#endif
    bool m_Writable = false;
    std::uint64_t m_Size = 0;
    std::vector<SImageExtent> m_Extents; // empty for a file of its own
    CFileInPlace* m_Within = nullptr;    // the image a file opened with OpenWithin is read through
};

// The system's words for why the last call of this layer that failed on this thread failed: the
// text of errno on POSIX systems, of GetLastError() on Windows ("No such file or directory",
// "Access is denied"), or the layer's own words where the call succeeded but the file will not
// do ("not a regular file"). Kept in a buffer of the thread, not on the heap, so that a failure
// while memory runs out still has its words. "" before the first failure.
const char* LastSystemError();
// The system's number for the same failure (errno, GetLastError()); 0 when the words are the
// platform layer's own.
int LastSystemErrorCode();

// Writes one text to the debug output: OutputDebugStringA on Windows, standard error elsewhere,
// unless SetDebugOutput in common.h chose another sink.
void DebugOutput(const char* text);

} // namespace ZERLIN

#endif
