// A disk for the image tests that passes every call through and records what an image sees: the
// furthest byte read, and each positioned write and flush in order. It can fail the first write
// that touches a chosen byte, or every open for writing (an image on a read-only medium). Written
// once for the POSIX calls and once for the Win32 ones, with the same records.
#ifndef ZERLIN_TEST_RECORDING_DISK_H
#define ZERLIN_TEST_RECORDING_DISK_H

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#ifndef _WIN32
#include <fcntl.h>
#endif

#include "common/platform.h"

class RecordingDisk : public ZERLIN::CSystemCalls {
public:
    std::int64_t furthestRead = 0;
    std::vector<std::string> events; // "write <offset> <count>" and "flush"
    std::int64_t failWriteAt = -1;
    bool refuseWritableOpen = false;

    int Writes() const
    {
        return static_cast<int>(
            std::count_if(events.begin(), events.end(), [](const std::string& e) { return e.rfind("write ", 0) == 0; }));
    }

#ifdef _WIN32
    HANDLE CreateFileA(const char* path, DWORD access, DWORD share, DWORD disposition, DWORD flags) override
    {
        if (refuseWritableOpen && (access & GENERIC_WRITE) != 0) {
            ::SetLastError(ERROR_WRITE_PROTECT);
            return INVALID_HANDLE_VALUE;
        }
        const HANDLE file = CSystemCalls::CreateFileA(path, access, share, disposition, flags);
        m_Position[file] = 0;
        return file;
    }
    BOOL SetFilePointerEx(HANDLE file, LARGE_INTEGER position) override
    {
        const BOOL moved = CSystemCalls::SetFilePointerEx(file, position);
        if (moved)
            m_Position[file] = position.QuadPart;
        return moved;
    }
    BOOL ReadFile(HANDLE file, void* buffer, DWORD count, DWORD* read) override
    {
        furthestRead = std::max(furthestRead, m_Position[file] + static_cast<std::int64_t>(count));
        const BOOL done = CSystemCalls::ReadFile(file, buffer, count, read);
        if (done)
            m_Position[file] += *read;
        return done;
    }
    BOOL WriteFile(HANDLE file, const void* buffer, DWORD count, DWORD* written) override
    {
        const std::int64_t offset = m_Position[file];
        if (failWriteAt >= offset && failWriteAt < offset + static_cast<std::int64_t>(count)) {
            ::SetLastError(ERROR_IO_DEVICE);
            return FALSE;
        }
        events.push_back("write " + std::to_string(offset) + " " + std::to_string(count));
        const BOOL done = CSystemCalls::WriteFile(file, buffer, count, written);
        if (done)
            m_Position[file] += *written;
        return done;
    }
    BOOL FlushFileBuffers(HANDLE file) override
    {
        events.push_back("flush");
        return CSystemCalls::FlushFileBuffers(file);
    }

private:
    std::map<HANDLE, std::int64_t> m_Position; // where each open file's next read or write goes
#else
    int Open(const char* path, int flags, mode_t mode) override
    {
        if (refuseWritableOpen && (flags & O_ACCMODE) != O_RDONLY) {
            errno = EROFS;
            return -1;
        }
        return CSystemCalls::Open(path, flags, mode);
    }
    ssize_t Pread(int fd, void* buffer, std::size_t count, std::int64_t offset) override
    {
        furthestRead = std::max(furthestRead, offset + static_cast<std::int64_t>(count));
        return CSystemCalls::Pread(fd, buffer, count, offset);
    }
    ssize_t Pwrite(int fd, const void* buffer, std::size_t count, std::int64_t offset) override
    {
        if (failWriteAt >= offset && failWriteAt < offset + static_cast<std::int64_t>(count)) {
            errno = EIO;
            return -1;
        }
        events.push_back("write " + std::to_string(offset) + " " + std::to_string(count));
        return CSystemCalls::Pwrite(fd, buffer, count, offset);
    }
    int Fsync(int fd) override
    {
        events.push_back("flush");
        return CSystemCalls::Fsync(fd);
    }
#endif
};

#endif
