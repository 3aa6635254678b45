// A disk that fails one call of a save in a chosen way, put in place of the system's calls with
// SetSystemCallsForTesting. It can also cut writes short or, on POSIX systems, interrupt them.
// Reads, and the calls of other files, pass through unchanged.
#ifndef ZERLIN_TEST_FAULTY_DISK_H
#define ZERLIN_TEST_FAULTY_DISK_H

#include <algorithm>
#include <cstddef>

#include "common/platform.h"

#ifndef _WIN32
#include <cerrno>
#include <fcntl.h>

// Whether an open of these flags makes a new file: a named one, or on Linux an unnamed one that
// is given its name when the save commits it.
inline bool IsCreate(int flags)
{
#ifdef O_TMPFILE
    if ((flags & O_TMPFILE) == O_TMPFILE)
        return true;
#endif
    return (flags & O_CREAT) != 0;
}
#endif

// The calls of a save, in the order it makes them.
enum class Call {
    NONE,
    CREATE,    // creating the new file beside the target
    KEEP_MODE, // giving it the target's permissions (POSIX only)
    WRITE,
    FLUSH,
    CLOSE,   // closing the new file
    REPLACE, // moving it over the target
};

class FaultyDisk : public ZERLIN::CSystemCalls {
public:
    Call failing = Call::NONE;
    int error = 0;                 // errno on POSIX systems, the GetLastError() code on Windows
    std::size_t writableBytes = 0; // WRITE: bytes that reach the disk before the failure
    std::size_t chunk = 0;         // when not 0, no write call takes more than this
    int interruptions = 0;         // POSIX: write calls that fail with EINTR before any byte goes
    bool writesReturnZero = false; // WRITE: once writableBytes are out, a write moves 0 bytes

    // A disk with room bytes left: every write after them fails as on a full disk.
    static FaultyDisk FullAfter(std::size_t room)
    {
        FaultyDisk disk;
        disk.failing = Call::WRITE;
        disk.writableBytes = room;
#ifdef _WIN32
        disk.error = ERROR_DISK_FULL;
#else
        disk.error = ENOSPC;
#endif
        return disk;
    }

    bool Fired() const { return m_Fired; }
    int WriteCalls() const { return m_WriteCalls; }

#ifdef _WIN32
    HANDLE CreateFileA(const char* path, DWORD access, DWORD share, DWORD disposition, DWORD flags) override
    {
        if (disposition == CREATE_NEW && failing == Call::CREATE) {
            Fail();
            return INVALID_HANDLE_VALUE;
        }
        const HANDLE file = CSystemCalls::CreateFileA(path, access, share, disposition, flags);
        if (disposition == CREATE_NEW)
            m_NewFile = file;
        return file;
    }
    BOOL WriteFile(HANDLE file, const void* buffer, DWORD count, DWORD* written) override
    {
        ++m_WriteCalls;
        const std::size_t allowed = Allowed(count);
        if (allowed == 0 && m_Stopped) {
            *written = 0;
            return writesReturnZero ? TRUE : Fail();
        }
        const BOOL ok = CSystemCalls::WriteFile(file, buffer, static_cast<DWORD>(allowed), written);
        if (ok)
            m_Written += *written;
        return ok;
    }
    BOOL FlushFileBuffers(HANDLE file) override { return failing == Call::FLUSH ? Fail() : CSystemCalls::FlushFileBuffers(file); }
    BOOL CloseHandle(HANDLE file) override
    {
        const BOOL closed = CSystemCalls::CloseHandle(file); // the handle is gone even when the close fails
        return failing == Call::CLOSE && file == m_NewFile ? Fail() : closed;
    }
    BOOL MoveFileExA(const char* from, const char* to, DWORD flags) override
    {
        return failing == Call::REPLACE ? Fail() : CSystemCalls::MoveFileExA(from, to, flags);
    }
#else
    int Open(const char* path, int flags, mode_t mode) override
    {
        if (failing == Call::CREATE && IsCreate(flags))
            return Fail();
        return CSystemCalls::Open(path, flags, mode);
    }
    ssize_t Write(int fd, const void* buffer, std::size_t count) override
    {
        ++m_WriteCalls;
        if (interruptions > 0) {
            --interruptions;
            errno = EINTR;
            return -1;
        }
        const std::size_t allowed = Allowed(count);
        if (allowed == 0 && m_Stopped)
            return writesReturnZero ? 0 : Fail();
        const ssize_t n = CSystemCalls::Write(fd, buffer, allowed);
        if (n > 0)
            m_Written += static_cast<std::size_t>(n);
        return n;
    }
    int Fchmod(int fd, mode_t mode) override { return failing == Call::KEEP_MODE ? Fail() : CSystemCalls::Fchmod(fd, mode); }
    int Fsync(int fd) override { return failing == Call::FLUSH ? Fail() : CSystemCalls::Fsync(fd); }
    int Close(int fd) override
    {
        const int closed = CSystemCalls::Close(fd); // the descriptor is gone even when close reports an error
        return failing == Call::CLOSE ? Fail() : closed;
    }
    int Rename(const char* from, const char* to) override
    {
        return failing == Call::REPLACE ? Fail() : CSystemCalls::Rename(from, to);
    }
#endif

private:
    // How many of count bytes the next write may move; sets m_Stopped when a WRITE fault is due.
    std::size_t Allowed(std::size_t count)
    {
        if (chunk != 0)
            count = std::min(count, chunk);
        if (failing != Call::WRITE)
            return count;
        if (m_Written >= writableBytes) {
            m_Stopped = true;
            m_Fired = true;
            return 0;
        }
        return std::min(count, writableBytes - m_Written);
    }
    // Fails the current call as the system would, with error.
    int Fail()
    {
        m_Fired = true;
#ifdef _WIN32
        ::SetLastError(static_cast<DWORD>(error));
        return FALSE;
#else
        errno = error;
        return -1;
#endif
    }

    bool m_Fired = false;
    bool m_Stopped = false;
    int m_WriteCalls = 0;
    std::size_t m_Written = 0;
#ifdef _WIN32
    HANDLE m_NewFile = INVALID_HANDLE_VALUE;
#endif
};

#endif
