// The Windows side of the platform layer (see platform.h).
#include "common/platform.h"

#ifdef _WIN32

#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <string>

#include "zerlin/common.h"

namespace ZERLIN {

CSystemCalls::~CSystemCalls() = default;
HANDLE CSystemCalls::CreateFileA(const char* path, DWORD access, DWORD share, DWORD disposition, DWORD flags)
{
    return ::CreateFileA(path, access, share, nullptr, disposition, flags, nullptr);
}
DWORD CSystemCalls::GetFileType(HANDLE file) { return ::GetFileType(file); }
BOOL CSystemCalls::GetFileSizeEx(HANDLE file, LARGE_INTEGER* size) { return ::GetFileSizeEx(file, size); }
BOOL CSystemCalls::ReadFile(HANDLE file, void* buffer, DWORD count, DWORD* read)
{
    return ::ReadFile(file, buffer, count, read, nullptr);
}
BOOL CSystemCalls::SetFilePointerEx(HANDLE file, LARGE_INTEGER position)
{
    return ::SetFilePointerEx(file, position, nullptr, FILE_BEGIN);
}
BOOL CSystemCalls::WriteFile(HANDLE file, const void* buffer, DWORD count, DWORD* written)
{
    return ::WriteFile(file, buffer, count, written, nullptr);
}
BOOL CSystemCalls::FlushFileBuffers(HANDLE file) { return ::FlushFileBuffers(file); }
BOOL CSystemCalls::CloseHandle(HANDLE file) { return ::CloseHandle(file); }
DWORD CSystemCalls::GetFileAttributesA(const char* path) { return ::GetFileAttributesA(path); }
BOOL CSystemCalls::MoveFileExA(const char* from, const char* to, DWORD flags) { return ::MoveFileExA(from, to, flags); }
BOOL CSystemCalls::DeleteFileA(const char* path) { return ::DeleteFileA(path); }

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

// Keeps the system's message for code, without its closing period and line end; called at once
// after the failed call, before a clean-up call changes the thread's last error.
void RememberError(DWORD code)
{
    g_LastErrorCode = static_cast<int>(code);
    DWORD length = ::FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, g_LastError,
                                    sizeof g_LastError, nullptr);
    if (length == 0) {
        std::snprintf(g_LastError, sizeof g_LastError, "system error %lu", static_cast<unsigned long>(code));
        return;
    }
    while (length > 0 && (g_LastError[length - 1] == '\r' || g_LastError[length - 1] == '\n' || g_LastError[length - 1] == '.'))
        g_LastError[--length] = '\0';
}

void RememberLastError() { RememberError(::GetLastError()); }

void WriteToDebugger(const char* text) { ::OutputDebugStringA(text); }
void (*g_DebugSink)(const char*) = WriteToDebugger;

// Closes a handle when the operation that opened it ends, on every path.
class CFileHandle {
public:
    explicit CFileHandle(HANDLE handle) : m_Handle(handle) {}
    CFileHandle(const CFileHandle&) = delete;
    CFileHandle& operator=(const CFileHandle&) = delete;
    ~CFileHandle() { Close(); }
    HANDLE Get() const { return m_Handle; }
    bool IsOpen() const { return m_Handle != INVALID_HANDLE_VALUE; }
    bool Close()
    {
        if (m_Handle == INVALID_HANDLE_VALUE)
            return true;
        const HANDLE handle = m_Handle;
        m_Handle = INVALID_HANDLE_VALUE;
        return g_Calls->CloseHandle(handle) != FALSE;
    }

private:
    HANDLE m_Handle;
};

// ReadFile and WriteFile move at most a DWORD of bytes per call and may move fewer.
DWORD ChunkOf(std::size_t size) { return size > MAXDWORD ? MAXDWORD : static_cast<DWORD>(size); }

bool ReadFully(HANDLE file, unsigned char* data, std::size_t size)
{
    while (size > 0) {
        DWORD n = 0;
        if (!g_Calls->ReadFile(file, data, ChunkOf(size), &n) || n == 0)
            return false;
        data += n;
        size -= n;
    }
    return true;
}

bool WriteFully(HANDLE file, const unsigned char* data, std::size_t size)
{
    while (size > 0) {
        DWORD n = 0;
        if (!g_Calls->WriteFile(file, data, ChunkOf(size), &n) || n == 0)
            return false;
        data += n;
        size -= n;
    }
    return true;
}

// A short name in the target's folder that no other save uses (the process and a counter), so
// that a target whose name is as long as the system allows still gets one.
std::string TemporaryNameBeside(const std::string& path)
{
    static std::atomic<unsigned> counter{0};
    const std::size_t separator = path.find_last_of("\\/:");
    const std::string folder = separator == std::string::npos ? std::string() : path.substr(0, separator + 1);
    return folder + "~zerlin-" + std::to_string(::GetCurrentProcessId()) + "-" + std::to_string(counter++) + ".tmp";
}

// The process id of a name TemporaryNameBeside made ("~zerlin-<pid>-<counter>.tmp"); 0 for any
// other name.
DWORD ProcessOfTemporary(const std::string& name)
{
    const std::string prefix = "~zerlin-";
    const std::string suffix = ".tmp";
    if (name.size() <= prefix.size() + suffix.size() || name.compare(0, prefix.size(), prefix) != 0 ||
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
        return 0;
    const std::string middle = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
    const std::size_t dash = middle.find('-');
    if (dash == std::string::npos || dash == 0 || dash + 1 == middle.size() || dash > 9)
        return 0;
    for (std::size_t i = 0; i < middle.size(); ++i) {
        if (i != dash && (middle[i] < '0' || middle[i] > '9'))
            return 0;
    }
    return static_cast<DWORD>(std::stoul(middle.substr(0, dash)));
}

// Whether a process of that id runs: one that cannot be opened for another reason than that
// there is none (access denied) counts as running.
bool ProcessRuns(DWORD process)
{
    const HANDLE handle = ::OpenProcess(SYNCHRONIZE, FALSE, process);
    if (handle == nullptr)
        return ::GetLastError() != ERROR_INVALID_PARAMETER;
    const bool running = ::WaitForSingleObject(handle, 0) == WAIT_TIMEOUT;
    ::CloseHandle(handle);
    return running;
}

} // namespace

void SetSystemCallsForTesting(CSystemCalls* calls) { g_Calls = calls ? calls : &g_RealCalls; }

void SetDebugOutput(void (*sink)(const char* text)) { g_DebugSink = sink ? sink : WriteToDebugger; }

void DebugOutput(const char* text) { g_DebugSink(text); }

const char* LastSystemError() { return g_LastError; }

int LastSystemErrorCode() { return g_LastErrorCode; }

ReadResult ReadFileStart(const char* path, std::size_t head,
                         std::uint64_t (*reach)(const unsigned char* data, std::size_t size, std::uint64_t fileSize),
                         std::uint64_t limit, FileBytes& bytes)
{
    bytes.clear();
    CFileHandle file(g_Calls->CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL));
    if (!file.IsOpen()) {
        RememberLastError();
        return ReadResult::OPEN_FAILED;
    }
    // Only a file on a disk is read: a pipe or a device has no size to read up to.
    if (g_Calls->GetFileType(file.Get()) != FILE_TYPE_DISK) {
        RememberText("not a regular file");
        return ReadResult::READ_FAILED;
    }
    LARGE_INTEGER fileSize;
    if (!g_Calls->GetFileSizeEx(file.Get(), &fileSize) || fileSize.QuadPart < 0) {
        RememberLastError();
        return ReadResult::READ_FAILED;
    }
    const std::uint64_t size = static_cast<std::uint64_t>(fileSize.QuadPart);
    bytes.resize(static_cast<std::size_t>(size < head ? size : head));
    ::SetLastError(ERROR_HANDLE_EOF);
    bool read = ReadFully(file.Get(), bytes.data(), bytes.size());
    std::uint64_t wanted = read ? reach(bytes.data(), bytes.size(), size) : 0;
    wanted = wanted < size ? wanted : size;
    if (read && wanted > limit) {
        RememberError(ERROR_FILE_TOO_LARGE);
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
    if (!read || !file.Close()) {
        RememberLastError();
        bytes.clear();
        return ReadResult::READ_FAILED;
    }
    return ReadResult::OK;
}

bool IsDeadTemporary(const std::string& name)
{
    const DWORD process = ProcessOfTemporary(name);
    return process != 0 && process != ::GetCurrentProcessId() && !ProcessRuns(process);
}

// Each move into the folder is made with MOVEFILE_WRITE_THROUGH, which returns only once the move
// is on the disk: there is nothing left to flush.
bool FlushFolder(const char*) { return true; }

namespace {

// Far past the end of any file: a lock there keeps no read or write of the file out.
const DWORD LOCKED_BYTE_HIGH = 0x7FFFFFFF;

OVERLAPPED LockedByte()
{
    OVERLAPPED at{};
    at.Offset = 0;
    at.OffsetHigh = LOCKED_BYTE_HIGH;
    return at;
}

} // namespace

CAdvisoryLock::Result CAdvisoryLock::TryLock(const char* path)
{
    Release();
    const DWORD attributes = ::GetFileAttributesA(path);
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        // A folder takes no byte-range lock, and a handle that denies others a kind of access to
        // it keeps them from its files too. Every holder takes a mutex named after the folder's
        // full path instead; the system releases it when its holder ends, however it ends.
        char full[MAX_PATH];
        const DWORD length = ::GetFullPathNameA(path, sizeof full, full, nullptr);
        if (length == 0 || length >= sizeof full)
            return Result::OPEN_FAILED;
        // The path's letters in one case, '/' read as '\\', hashed: a mutex's name holds no
        // backslash after its namespace.
        std::uint64_t hash = 1469598103934665603ull;
        for (const char* c = full; *c != '\0'; ++c) {
            const char folded = *c == '/' ? '\\' : static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
            hash = (hash ^ static_cast<unsigned char>(folded)) * 1099511628211ull;
        }
        char name[64];
        std::snprintf(name, sizeof name, "Local\\zerlin-disc-%016llx", static_cast<unsigned long long>(hash));
        const HANDLE mutex = ::CreateMutexA(nullptr, FALSE, name);
        if (mutex == nullptr)
            return Result::OPEN_FAILED;
        const DWORD waited = ::WaitForSingleObject(mutex, 0);
        if (waited != WAIT_OBJECT_0 && waited != WAIT_ABANDONED) {
            ::CloseHandle(mutex);
            return waited == WAIT_TIMEOUT ? Result::BUSY : Result::OPEN_FAILED;
        }
        m_File = mutex;
        m_Folder = true;
        return Result::OK;
    }
    // Every other opener of the file keeps full access to it.
    const HANDLE file = ::CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                      OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return Result::OPEN_FAILED;
    OVERLAPPED at = LockedByte();
    if (::LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at) == FALSE) {
        const DWORD error = ::GetLastError();
        ::CloseHandle(file);
        return error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING ? Result::BUSY : Result::OPEN_FAILED;
    }
    m_File = file;
    m_Folder = false;
    return Result::OK;
}

void CAdvisoryLock::Release()
{
    if (m_File == INVALID_HANDLE_VALUE)
        return;
    if (m_Folder) {
        ::ReleaseMutex(m_File);
    } else {
        OVERLAPPED at = LockedByte();
        ::UnlockFileEx(m_File, 0, 1, 0, &at);
    }
    ::CloseHandle(m_File);
    m_File = INVALID_HANDLE_VALUE;
}

bool CAdvisoryLock::IsHeld() const { return m_File != INVALID_HANDLE_VALUE; }

bool ListFolder(const char* path, std::vector<std::string>& names)
{
    names.clear();
    WIN32_FIND_DATAA entry;
    const HANDLE first = ::FindFirstFileA((std::string(path) + "\\*").c_str(), &entry);
    if (first == INVALID_HANDLE_VALUE)
        return false;
    // Closed however the loop ends: a name that runs out of memory must not leak the search.
    const std::unique_ptr<void, BOOL(WINAPI*)(HANDLE)> search(first, &::FindClose);
    do {
        const std::string name = entry.cFileName;
        if (name != "." && name != "..")
            names.push_back(name);
    } while (::FindNextFileA(search.get(), &entry));
    return ::GetLastError() == ERROR_NO_MORE_FILES;
}

bool IsFolder(const char* path)
{
    const DWORD attributes = g_Calls->GetFileAttributesA(path);
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        RememberLastError();
        return false;
    }
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        RememberError(ERROR_DIRECTORY);
        return false;
    }
    return true;
}

bool MakeFolder(const char* path)
{
    if (::CreateDirectoryA(path, nullptr) != FALSE)
        return true;
    RememberLastError();
    return false;
}

bool RemoveFolder(const char* path) { return ::RemoveDirectoryA(path) != FALSE; }

bool RenameFile(const char* from, const char* to)
{
    return g_Calls->MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != FALSE;
}

bool RemoveFile(const char* path) { return g_Calls->DeleteFileA(path) != FALSE; }

SizeResult SizeOfFile(const char* path, unsigned long long& size)
{
    size = 0;
    if (g_Calls->GetFileAttributesA(path) == INVALID_FILE_ATTRIBUTES) {
        RememberLastError();
        return SizeResult::MISSING;
    }
    CFileHandle file(g_Calls->CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL));
    LARGE_INTEGER length;
    if (!file.IsOpen() || g_Calls->GetFileType(file.Get()) != FILE_TYPE_DISK || !g_Calls->GetFileSizeEx(file.Get(), &length) ||
        length.QuadPart < 0) {
        RememberLastError();
        return SizeResult::UNREADABLE;
    }
    size = static_cast<unsigned long long>(length.QuadPart);
    return SizeResult::OK;
}

SizeResult SizeOfListedFile(const char* path, unsigned long long& size)
{
    size = 0;
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!::GetFileAttributesExA(path, GetFileExInfoStandard, &data)) {
        const DWORD code = ::GetLastError();
        RememberLastError();
        return code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND ? SizeResult::MISSING : SizeResult::UNREADABLE;
    }
    if ((data.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) != 0) {
        RememberError(ERROR_ACCESS_DENIED);
        return SizeResult::UNREADABLE;
    }
    size = (static_cast<unsigned long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    return SizeResult::OK;
}

CPendingFile::CPendingFile(CPendingFile&& other) noexcept
    : m_Temporary(std::move(other.m_Temporary)), m_Target(std::move(other.m_Target))
{
    other.m_Temporary.clear();
}

CPendingFile::~CPendingFile()
{
    if (!m_Temporary.empty())
        g_Calls->DeleteFileA(m_Temporary.c_str());
}

WriteResult CPendingFile::Write(const char* path, const unsigned char* data, std::size_t size)
{
    // An existing target must be a file that could be rewritten in place: not a folder, not
    // read-only, and open to this process for writing with no sharing, so that a file another
    // program holds open is refused too. All of this is decided before anything is written.
    const DWORD attributes = g_Calls->GetFileAttributesA(path);
    if (attributes != INVALID_FILE_ATTRIBUTES) {
        if ((attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) != 0) {
            RememberError((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? ERROR_DIRECTORY : ERROR_ACCESS_DENIED);
            return WriteResult::CREATE_FAILED;
        }
        CFileHandle target(g_Calls->CreateFileA(path, GENERIC_WRITE, 0, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL));
        if (!target.IsOpen()) {
            RememberLastError();
            return WriteResult::CREATE_FAILED;
        }
    }

    std::string target = path;
    std::string temporary = TemporaryNameBeside(path);
    CFileHandle file(g_Calls->CreateFileA(temporary.c_str(), GENERIC_WRITE, 0, CREATE_NEW, FILE_ATTRIBUTE_NORMAL));
    if (!file.IsOpen()) {
        RememberLastError();
        return WriteResult::CREATE_FAILED;
    }

    bool written = WriteFully(file.Get(), data, size);
    written = written && g_Calls->FlushFileBuffers(file.Get()) != FALSE;
    written = file.Close() && written;
    if (!written) {
        RememberLastError();
        g_Calls->DeleteFileA(temporary.c_str());
        return WriteResult::WRITE_FAILED;
    }
    // Moved, not copied: a copy could run out of memory and leave the new file owned by no one.
    m_Temporary = std::move(temporary);
    m_Target = std::move(target);
    return WriteResult::OK;
}

bool CPendingFile::Commit()
{
    if (m_Temporary.empty())
        return false;
    const bool moved =
        g_Calls->MoveFileExA(m_Temporary.c_str(), m_Target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != FALSE;
    if (!moved) {
        RememberLastError();
        g_Calls->DeleteFileA(m_Temporary.c_str());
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
    return file.Commit() ? WriteResult::OK : WriteResult::WRITE_FAILED;
}

CFileInPlace::~CFileInPlace()
{
    if (m_File != INVALID_HANDLE_VALUE)
        g_Calls->CloseHandle(m_File);
}

bool CFileInPlace::IsOpen() const { return m_File != INVALID_HANDLE_VALUE || m_Within != nullptr; }

ReadResult CFileInPlace::Open(const char* path, bool writable)
{
    Close();
    const DWORD access = writable ? GENERIC_READ | GENERIC_WRITE : GENERIC_READ;
    // Shared for writing as well: one disc image holds every VOB file, and a patch of their
    // navigation packs opens the image once for each of them, for writing, beside the reader that
    // lists the image. Like a POSIX open, this takes no lock on the file.
    const HANDLE file =
        g_Calls->CreateFileA(path, access, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL);
    if (file == INVALID_HANDLE_VALUE) {
        RememberLastError();
        return ReadResult::OPEN_FAILED;
    }
    LARGE_INTEGER size;
    if (g_Calls->GetFileType(file) != FILE_TYPE_DISK || !g_Calls->GetFileSizeEx(file, &size) || size.QuadPart < 0) {
        RememberText("not a regular file");
        g_Calls->CloseHandle(file);
        return ReadResult::READ_FAILED;
    }
    m_File = file;
    m_Writable = writable;
    m_Size = static_cast<std::uint64_t>(size.QuadPart);
    return ReadResult::OK;
}

bool CFileInPlace::CurrentSize(std::uint64_t& size)
{
    LARGE_INTEGER now;
    if (m_File == INVALID_HANDLE_VALUE || !g_Calls->GetFileSizeEx(m_File, &now) || now.QuadPart < 0)
        return false;
    size = static_cast<std::uint64_t>(now.QuadPart);
    return true;
}

// The handle is opened without FILE_SHARE_DELETE: while it is open, the file can be neither
// removed nor renamed, nor can another file be moved onto its name.
bool CFileInPlace::IsFileAt(const char*) { return m_File != INVALID_HANDLE_VALUE; }

namespace {

// Moves the file pointer of file to position, counted from the start of the file.
bool MoveTo(HANDLE file, std::uint64_t position)
{
    if (position > static_cast<std::uint64_t>(std::numeric_limits<LONGLONG>::max()))
        return false;
    LARGE_INTEGER at;
    at.QuadPart = static_cast<LONGLONG>(position);
    return g_Calls->SetFilePointerEx(file, at) != FALSE;
}

} // namespace

bool CFileInPlace::ReadFullyAt(std::uint64_t position, unsigned char* out, std::size_t size)
{
    return m_File != INVALID_HANDLE_VALUE && MoveTo(m_File, position) && ReadFully(m_File, out, size);
}

bool CFileInPlace::WriteFullyAt(std::uint64_t position, const unsigned char* data, std::size_t size)
{
    return m_File != INVALID_HANDLE_VALUE && MoveTo(m_File, position) && WriteFully(m_File, data, size);
}

// A handle opened only for reading cannot be flushed, and has nothing to flush.
bool CFileInPlace::Flush()
{
    if (m_Within != nullptr)
        return m_Within->Flush();
    return m_File != INVALID_HANDLE_VALUE && (!m_Writable || g_Calls->FlushFileBuffers(m_File) != FALSE);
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
    if (m_File == INVALID_HANDLE_VALUE)
        return true;
    const bool flushed = Flush();
    const HANDLE file = m_File;
    m_File = INVALID_HANDLE_VALUE;
    m_Writable = false;
    m_Size = 0;
    m_Extents.clear();
    return g_Calls->CloseHandle(file) != FALSE && flushed;
}

} // namespace ZERLIN

#endif
