// The POSIX side of the platform layer (see platform.h).
#include "common/platform.h"

#ifndef _WIN32

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <limits>
#include <signal.h>
#include <sys/file.h>
#include <string>
#include <unistd.h>

static_assert(sizeof(off_t) >= 8, "image offsets need a 64-bit off_t");

#include "zerlin/common.h"

namespace ZERLIN {

CSystemCalls::~CSystemCalls() = default;
int CSystemCalls::Open(const char* path, int flags, mode_t mode) { return ::open(path, flags | O_CLOEXEC, mode); }
int CSystemCalls::Fstat(int fd, struct stat* st) { return ::fstat(fd, st); }
int CSystemCalls::Stat(const char* path, struct stat* st) { return ::stat(path, st); }
ssize_t CSystemCalls::Read(int fd, void* buffer, std::size_t count) { return ::read(fd, buffer, count); }
ssize_t CSystemCalls::Write(int fd, const void* buffer, std::size_t count) { return ::write(fd, buffer, count); }
ssize_t CSystemCalls::Pread(int fd, void* buffer, std::size_t count, std::int64_t offset)
{
    return ::pread(fd, buffer, count, static_cast<off_t>(offset));
}
ssize_t CSystemCalls::Pwrite(int fd, const void* buffer, std::size_t count, std::int64_t offset)
{
    return ::pwrite(fd, buffer, count, static_cast<off_t>(offset));
}
int CSystemCalls::Fchmod(int fd, mode_t mode) { return ::fchmod(fd, mode); }
int CSystemCalls::Fsync(int fd) { return ::fsync(fd); }
int CSystemCalls::Close(int fd) { return ::close(fd); }
int CSystemCalls::Rename(const char* from, const char* to) { return ::rename(from, to); }
int CSystemCalls::Unlink(const char* path) { return ::unlink(path); }
int CSystemCalls::Link(const char* from, const char* to) { return ::linkat(AT_FDCWD, from, AT_FDCWD, to, AT_SYMLINK_FOLLOW); }

namespace {

CSystemCalls g_RealCalls;
CSystemCalls* g_Calls = &g_RealCalls;

thread_local char g_LastError[160];
thread_local int g_LastErrorCode = 0;

void RememberText(const char* text)
{
    std::strncpy(g_LastError, text, sizeof g_LastError - 1);
    g_LastError[sizeof g_LastError - 1] = '\0';
    g_LastErrorCode = 0;
}

// Keeps errno's words; called at once after the failed call, before a clean-up call changes errno.
void RememberError(int code)
{
    RememberText(std::strerror(code));
    g_LastErrorCode = code;
}

// The words for a file that opened but is no regular file.
void RememberNotRegular(const struct stat& st)
{
    S_ISDIR(st.st_mode) ? RememberError(EISDIR) : RememberText("not a regular file");
}

void WriteToStandardError(const char* text) { std::fputs(text, stderr); }
void (*g_DebugSink)(const char*) = WriteToStandardError;

// Closes a descriptor when the operation that opened it ends, on every path.
class CFileDescriptor {
public:
    explicit CFileDescriptor(int fd) : m_Fd(fd) {}
    CFileDescriptor(const CFileDescriptor&) = delete;
    CFileDescriptor& operator=(const CFileDescriptor&) = delete;
    ~CFileDescriptor() { Close(); }
    int Get() const { return m_Fd; }
    bool IsOpen() const { return m_Fd >= 0; }
    // Gives the descriptor up to the caller, who closes it.
    int Release()
    {
        const int fd = m_Fd;
        m_Fd = -1;
        return fd;
    }
    bool Close()
    {
        if (m_Fd < 0)
            return true;
        const int fd = m_Fd;
        m_Fd = -1;
        return g_Calls->Close(fd) == 0;
    }

private:
    int m_Fd;
};

// Repeats transfer(at, left, done), one read or write of at most left bytes at at with done bytes
// moved before, until all size bytes from bytes on are moved: a call that a signal interrupted is
// made again, one that fails or moves nothing ends the transfer with false.
template <class Byte, class Transfer> bool TransferFully(Byte* bytes, std::size_t size, Transfer transfer)
{
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = transfer(bytes + done, size - done, done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool ReadFully(int fd, unsigned char* data, std::size_t size)
{
    return TransferFully(data, size,
                         [fd](unsigned char* at, std::size_t left, std::size_t) { return g_Calls->Read(fd, at, left); });
}

bool WriteFully(int fd, const unsigned char* data, std::size_t size)
{
    return TransferFully(data, size,
                         [fd](const unsigned char* at, std::size_t left, std::size_t) { return g_Calls->Write(fd, at, left); });
}

// A short hidden name in the target's folder that no other save uses (the process and a counter),
// so that a target whose name is as long as the system allows still gets one.
std::string TemporaryNameBeside(const std::string& path)
{
    static std::atomic<unsigned> counter{0};
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    return folder + ".zerlin-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
}

// The process id of a name TemporaryNameBeside made (".zerlin-<pid>-<counter>"); 0 for any other
// name.
pid_t ProcessOfTemporary(const std::string& name)
{
    const std::string prefix = ".zerlin-";
    if (name.compare(0, prefix.size(), prefix) != 0)
        return 0;
    const std::size_t dash = name.find('-', prefix.size());
    if (dash == std::string::npos || dash == prefix.size() || dash + 1 == name.size() || dash - prefix.size() > 9)
        return 0;
    for (std::size_t i = prefix.size(); i < name.size(); ++i) {
        if (i != dash && (name[i] < '0' || name[i] > '9'))
            return 0;
    }
    return static_cast<pid_t>(std::stol(name.substr(prefix.size(), dash - prefix.size())));
}

// A target that is a symbolic link is replaced where the link points, so that the link stays.
std::string FileToReplace(const char* path)
{
    struct stat link;
    if (::lstat(path, &link) != 0 || !S_ISLNK(link.st_mode))
        return path;
    char* resolved = ::realpath(path, nullptr);
    if (resolved == nullptr)
        return path;
    const std::string target(resolved);
    std::free(resolved);
    return target;
}

} // namespace

void SetSystemCallsForTesting(CSystemCalls* calls) { g_Calls = calls ? calls : &g_RealCalls; }

void SetDebugOutput(void (*sink)(const char* text)) { g_DebugSink = sink ? sink : WriteToStandardError; }

void DebugOutput(const char* text) { g_DebugSink(text); }

const char* LastSystemError() { return g_LastError; }

int LastSystemErrorCode() { return g_LastErrorCode; }

bool IsDeadTemporary(const std::string& name)
{
    const pid_t process = ProcessOfTemporary(name);
    // kill with signal 0 only asks whether the process is there; EPERM means it is, under another
    // user.
    return process > 0 && process != ::getpid() && ::kill(process, 0) != 0 && errno == ESRCH;
}

bool FlushFolder(const char* folder)
{
    CFileDescriptor file(g_Calls->Open(folder, O_RDONLY | O_DIRECTORY, 0));
    if (!file.IsOpen())
        return false;
    const bool flushed = g_Calls->Fsync(file.Get()) == 0;
    return file.Close() && flushed;
}

CAdvisoryLock::Result CAdvisoryLock::TryLock(const char* path)
{
    Release();
    const int fd = g_Calls->Open(path, O_RDONLY | O_NONBLOCK, 0);
    if (fd < 0)
        return Result::OPEN_FAILED;
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR)
            continue;
        const Result result = errno == EWOULDBLOCK ? Result::BUSY : Result::OPEN_FAILED;
        g_Calls->Close(fd);
        return result;
    }
    m_Fd = fd;
    return Result::OK;
}

void CAdvisoryLock::Release()
{
    if (m_Fd < 0)
        return;
    // Closing the only descriptor of the open file releases its lock.
    g_Calls->Close(m_Fd);
    m_Fd = -1;
}

bool CAdvisoryLock::IsHeld() const { return m_Fd >= 0; }

bool ListFolder(const char* path, std::vector<std::string>& names)
{
    names.clear();
    // Closed however the loop ends: a name that runs out of memory must not leak the folder.
    const std::unique_ptr<DIR, int (*)(DIR*)> folder(::opendir(path), &::closedir);
    if (!folder)
        return false;
    while (const dirent* entry = ::readdir(folder.get())) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
    return true;
}

bool IsFolder(const char* path)
{
    struct stat st;
    if (g_Calls->Stat(path, &st) != 0) {
        RememberError(errno);
        return false;
    }
    if (!S_ISDIR(st.st_mode)) {
        RememberError(ENOTDIR);
        return false;
    }
    return true;
}

bool MakeFolder(const char* path)
{
    if (::mkdir(path, 0777) == 0)
        return true;
    RememberError(errno);
    return false;
}

bool RemoveFolder(const char* path) { return ::rmdir(path) == 0; }

bool RenameFile(const char* from, const char* to) { return g_Calls->Rename(from, to) == 0; }

bool RemoveFile(const char* path) { return g_Calls->Unlink(path) == 0; }

SizeResult SizeOfFile(const char* path, unsigned long long& size)
{
    size = 0;
    struct stat link;
    if (::lstat(path, &link) != 0) {
        RememberError(errno);
        return SizeResult::MISSING;
    }
    CFileDescriptor file(g_Calls->Open(path, O_RDONLY | O_NONBLOCK, 0));
    if (!file.IsOpen()) {
        RememberError(errno);
        return SizeResult::UNREADABLE;
    }
    struct stat st;
    if (g_Calls->Fstat(file.Get(), &st) != 0) {
        RememberError(errno);
        return SizeResult::UNREADABLE;
    }
    if (!S_ISREG(st.st_mode) || st.st_size < 0) {
        RememberNotRegular(st);
        return SizeResult::UNREADABLE;
    }
    size = static_cast<unsigned long long>(st.st_size);
    return SizeResult::OK;
}

SizeResult SizeOfListedFile(const char* path, unsigned long long& size)
{
    size = 0;
    struct stat st;
    if (g_Calls->Stat(path, &st) != 0) {
        const int code = errno;
        RememberError(code);
        // A link to nothing is there, as the listing said, but gives no file to size.
        struct stat link;
        return code == ENOENT && ::lstat(path, &link) != 0 ? SizeResult::MISSING : SizeResult::UNREADABLE;
    }
    if (!S_ISREG(st.st_mode) || st.st_size < 0) {
        RememberNotRegular(st);
        return SizeResult::UNREADABLE;
    }
    size = static_cast<unsigned long long>(st.st_size);
    return SizeResult::OK;
}

ReadResult ReadFileStart(const char* path, std::size_t head,
                         std::uint64_t (*reach)(const unsigned char* data, std::size_t size, std::uint64_t fileSize),
                         std::uint64_t limit, FileBytes& bytes)
{
    bytes.clear();
    // Without O_NONBLOCK, opening a FIFO waits for a writer forever; only regular files are read.
    CFileDescriptor file(g_Calls->Open(path, O_RDONLY | O_NONBLOCK, 0));
    if (!file.IsOpen()) {
        RememberError(errno);
        return ReadResult::OPEN_FAILED;
    }
    struct stat st;
    if (g_Calls->Fstat(file.Get(), &st) != 0) {
        RememberError(errno);
        return ReadResult::READ_FAILED;
    }
    if (!S_ISREG(st.st_mode) || st.st_size < 0) {
        RememberNotRegular(st);
        return ReadResult::READ_FAILED;
    }
    const std::uint64_t size = static_cast<std::uint64_t>(st.st_size);
    bytes.resize(static_cast<std::size_t>(std::min<std::uint64_t>(size, head)));
    errno = 0;
    bool read = ReadFully(file.Get(), bytes.data(), bytes.size());
    const std::uint64_t wanted = read ? std::min<std::uint64_t>(reach(bytes.data(), bytes.size(), size), size) : 0;
    if (read && wanted > limit) {
        RememberError(EFBIG);
        bytes.clear();
        return ReadResult::READ_FAILED;
    }
    if (read && wanted > bytes.size()) {
        const std::size_t done = bytes.size();
        bytes.resize(static_cast<std::size_t>(wanted));
        read = ReadFully(file.Get(), bytes.data() + done, bytes.size() - done);
    } else if (read) {
        bytes.resize(static_cast<std::size_t>(wanted));
    }
    if (!read) {
        // A file that ends before its size gives no errno: the read that moved nothing was no error.
        RememberError(errno != 0 ? errno : EIO);
        bytes.clear();
        return ReadResult::READ_FAILED;
    }
    if (!file.Close()) {
        RememberError(errno);
        bytes.clear();
        return ReadResult::READ_FAILED;
    }
    return ReadResult::OK;
}

CPendingFile::CPendingFile(CPendingFile&& other) noexcept
    : m_Temporary(std::move(other.m_Temporary)), m_Target(std::move(other.m_Target)), m_Unnamed(other.m_Unnamed),
      m_LinkFrom(std::move(other.m_LinkFrom))
{
    other.m_Temporary.clear();
    other.m_Unnamed = -1;
}

CPendingFile::~CPendingFile()
{
    // An unnamed file goes with its descriptor; its temporary name was never given.
    if (m_Unnamed >= 0)
        g_Calls->Close(m_Unnamed);
    else if (!m_Temporary.empty())
        g_Calls->Unlink(m_Temporary.c_str());
}

namespace {

// The path by which linkat names the unnamed file fd.
std::string ProcessFilePath(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

// A file without a name in the folder of path, open for writing, where the system and the file
// system give one and /proc lets linkat name it later; -1 where they do not (a named temporary
// stands in), and -2, errno set, when the folder refuses a new file as it would refuse any.
int OpenUnnamedBeside(const std::string& path)
{
#ifdef O_TMPFILE
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
    const int fd = g_Calls->Open(folder.c_str(), O_TMPFILE | O_WRONLY, 0666);
    // A file system without unnamed files says EOPNOTSUPP; a kernel that predates them, EISDIR
    // or EINVAL.
    if (fd < 0)
        return errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL ? -1 : -2;
    struct stat st;
    if (g_Calls->Stat(ProcessFilePath(fd).c_str(), &st) != 0) {
        g_Calls->Close(fd);
        return -1;
    }
    return fd;
#else
    (void)path;
    return -1;
#endif
}

} // namespace

WriteResult CPendingFile::Write(const char* link, const unsigned char* data, std::size_t size)
{
    std::string replaced = FileToReplace(link);
    const char* path = replaced.c_str();
    struct stat target;
    const bool targetExists = g_Calls->Stat(path, &target) == 0;
    if (targetExists && S_ISDIR(target.st_mode)) {
        RememberError(EISDIR);
        return WriteResult::CREATE_FAILED;
    }

    const int unnamed = OpenUnnamedBeside(path);
    if (unnamed == -2) {
        RememberError(errno);
        return WriteResult::CREATE_FAILED;
    }
    std::string temporary = unnamed >= 0 ? std::string() : TemporaryNameBeside(path);
    CFileDescriptor file(unnamed >= 0 ? unnamed : g_Calls->Open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666));
    if (!file.IsOpen()) {
        RememberError(errno);
        return WriteResult::CREATE_FAILED;
    }

    // A replaced file keeps its permissions; a new one gets those of the process's umask.
    errno = 0;
    bool written = !targetExists || g_Calls->Fchmod(file.Get(), target.st_mode & 07777) == 0;
    written = written && WriteFully(file.Get(), data, size);
    written = written && g_Calls->Fsync(file.Get()) == 0;
    if (!written)
        RememberError(errno != 0 ? errno : EIO);
    if (unnamed >= 0) {
        // Kept open, unnamed, until Commit names it; closing it removes it.
        if (!written)
            return WriteResult::WRITE_FAILED;
        // Every name is made now: a commit allocates nothing, so memory that runs out cannot stop
        // a save between two of its moves.
        std::string linkFrom = ProcessFilePath(file.Get());
        std::string name = TemporaryNameBeside(replaced);
        m_Unnamed = file.Release();
        m_LinkFrom = std::move(linkFrom);
        m_Temporary = std::move(name);
        m_Target = std::move(replaced);
        return WriteResult::OK;
    }
    if (!file.Close() && written) {
        RememberError(errno);
        written = false;
    }
    if (!written) {
        g_Calls->Unlink(temporary.c_str());
        return WriteResult::WRITE_FAILED;
    }
    // Moved, not copied: a copy could run out of memory and leave the new file owned by no one.
    m_Temporary = std::move(temporary);
    m_Target = std::move(replaced);
    return WriteResult::OK;
}

bool CPendingFile::Commit()
{
    if (m_Unnamed >= 0) {
        // linkat cannot replace a file: the new one is named beside the target and renamed onto
        // it at once, so a name of its own lives only between the two calls.
        const bool named = g_Calls->Link(m_LinkFrom.c_str(), m_Temporary.c_str()) == 0;
        if (!named)
            RememberError(errno);
        const bool closed = g_Calls->Close(m_Unnamed) == 0;
        m_Unnamed = -1;
        if (!named) {
            m_Temporary.clear();
            return false;
        }
        if (!closed) {
            RememberError(errno);
            g_Calls->Unlink(m_Temporary.c_str());
            m_Temporary.clear();
            return false;
        }
    }
    if (m_Temporary.empty())
        return false;
    const bool moved = g_Calls->Rename(m_Temporary.c_str(), m_Target.c_str()) == 0;
    if (!moved) {
        RememberError(errno);
        g_Calls->Unlink(m_Temporary.c_str());
    }
    m_Temporary.clear();
    return moved;
}

WriteResult ReplaceWholeFile(const char* path, const unsigned char* data, std::size_t size)
{
    CPendingFile file;
    const WriteResult written = file.Write(path, data, size);
    if (written != WriteResult::OK)
        return written;
    const std::string replaced = FileToReplace(path);
    const std::size_t slash = replaced.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string(".") : replaced.substr(0, slash + 1);
    // The rename is an entry of the folder: until the folder is flushed, a power loss can undo it.
    return file.Commit() && FlushFolder(folder.c_str()) ? WriteResult::OK : WriteResult::WRITE_FAILED;
}

CFileInPlace::~CFileInPlace()
{
    if (m_Fd >= 0)
        g_Calls->Close(m_Fd);
}

bool CFileInPlace::IsOpen() const { return m_Fd >= 0 || m_Within != nullptr; }

ReadResult CFileInPlace::Open(const char* path, bool writable)
{
    Close();
    // O_NONBLOCK: a FIFO must not hang the open; it is refused below.
    const int fd = g_Calls->Open(path, (writable ? O_RDWR : O_RDONLY) | O_NONBLOCK, 0);
    if (fd < 0) {
        RememberError(errno);
        return ReadResult::OPEN_FAILED;
    }
    struct stat st;
    const bool statted = g_Calls->Fstat(fd, &st) == 0;
    if (!statted)
        RememberError(errno);
    if (!statted || !S_ISREG(st.st_mode) || st.st_size < 0) {
        if (statted)
            RememberNotRegular(st);
        g_Calls->Close(fd);
        return ReadResult::READ_FAILED;
    }
    m_Fd = fd;
    m_Writable = writable;
    m_Size = static_cast<std::uint64_t>(st.st_size);
    return ReadResult::OK;
}

bool CFileInPlace::CurrentSize(std::uint64_t& size)
{
    struct stat st;
    if (m_Fd < 0 || g_Calls->Fstat(m_Fd, &st) != 0 || st.st_size < 0)
        return false;
    size = static_cast<std::uint64_t>(st.st_size);
    return true;
}

bool CFileInPlace::IsFileAt(const char* path)
{
    struct stat held, named;
    return m_Fd >= 0 && g_Calls->Fstat(m_Fd, &held) == 0 && g_Calls->Stat(path, &named) == 0 && held.st_dev == named.st_dev &&
           held.st_ino == named.st_ino;
}

bool CFileInPlace::ReadFullyAt(std::uint64_t position, unsigned char* out, std::size_t size)
{
    if (m_Fd < 0 || position > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max()))
        return false;
    return TransferFully(out, size, [this, position](unsigned char* at, std::size_t left, std::size_t done) {
        return g_Calls->Pread(m_Fd, at, left, static_cast<off_t>(position + done));
    });
}

bool CFileInPlace::WriteFullyAt(std::uint64_t position, const unsigned char* data, std::size_t size)
{
    if (m_Fd < 0 || position > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max()))
        return false;
    return TransferFully(data, size, [this, position](const unsigned char* at, std::size_t left, std::size_t done) {
        return g_Calls->Pwrite(m_Fd, at, left, static_cast<off_t>(position + done));
    });
}

bool CFileInPlace::Flush()
{
    if (m_Within != nullptr)
        return m_Within->Flush();
    return m_Fd >= 0 && g_Calls->Fsync(m_Fd) == 0;
}

bool CFileInPlace::Close()
{
    if (m_Within != nullptr) {
        // What was written through the image's handle is flushed; the handle stays its own.
        const bool flushed = !m_Writable || m_Within->Flush();
        m_Within = nullptr;
        m_Writable = false;
        m_Size = 0;
        m_Extents.clear();
        return flushed;
    }
    if (m_Fd < 0)
        return true;
    const int fd = m_Fd;
    const bool writable = m_Writable;
    m_Fd = -1;
    m_Writable = false;
    m_Size = 0;
    m_Extents.clear();
    // A file opened only for reading has nothing of this process's to flush.
    const bool flushed = !writable || g_Calls->Fsync(fd) == 0;
    return g_Calls->Close(fd) == 0 && flushed;
}

} // namespace ZERLIN

#endif
