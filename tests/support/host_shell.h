// Commands for the POSIX shell of the machine the tests run on: the tools that make and read disc
// images (genisoimage, isoinfo, lsdvd) are programs of that machine. A Windows test program runs
// under wine there, and wine starts a program of the machine itself when one is named; such a
// program gets neither a process handle nor the Windows program's pipes, so its output and its
// status come back through files, the status file written last.
#ifndef ZERLIN_TEST_HOST_SHELL_H
#define ZERLIN_TEST_HOST_SHELL_H

#include <cstdio>
#include <cstdlib>
#include <string>

#ifdef _WIN32
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "common/platform.h" // windows.h
#include "support/bytes.h"
#include "support/temp_dir.h"
#else
#include <sys/wait.h>
#endif

struct HostRun {
    int status; // the shell's exit status; -1 when the command could not be run
    std::string out;
};

#ifdef _WIN32

// wine's own conversions between its paths and those of the machine; null outside wine.
using WineToUnix = char*(CDECL*)(LPCWSTR);
using WineToDos = WCHAR*(CDECL*)(LPCSTR);
template <class Function> Function WineFunction(const char* name)
{
    // Through the generic function pointer type, which any function pointer converts to and from.
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(::GetProcAddress(::GetModuleHandleA("kernel32"), name)));
}

inline std::wstring Widened(const std::string& text)
{
    const int n = ::MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, nullptr, 0);
    std::wstring wide(n > 0 ? static_cast<std::size_t>(n) : 1, L'\0');
    ::MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, &wide[0], n);
    wide.resize(wide.size() - 1);
    return wide;
}

// The machine's own name for the file at a Windows path; "" outside wine.
inline std::string HostPath(const std::string& path)
{
    const auto toUnix = WineFunction<WineToUnix>("wine_get_unix_file_name");
    char* converted = toUnix != nullptr ? toUnix(Widened(path).c_str()) : nullptr;
    if (converted == nullptr)
        return "";
    const std::string result = converted;
    ::HeapFree(::GetProcessHeap(), 0, converted);
    return result;
}

inline HostRun RunOnHost(const std::string& command)
{
    namespace fs = std::filesystem;
    const auto toDos = WineFunction<WineToDos>("wine_get_dos_file_name");
    const std::string scratch = MakeTempDir("zerlin-host-");
    const std::string folder = scratch.empty() ? "" : HostPath(scratch);
    WCHAR* shell = toDos != nullptr ? toDos("/bin/sh") : nullptr;
    std::error_code error;
    if (folder.empty() || shell == nullptr) {
        if (shell != nullptr)
            ::HeapFree(::GetProcessHeap(), 0, shell);
        fs::remove_all(scratch, error);
        return HostRun{-1, ""};
    }
    {
        std::ofstream script(scratch + "/run.sh", std::ios::binary);
        script << "PATH=/usr/local/bin:/usr/bin:/bin:$PATH\n"
               << "( " << command << "\n) > '" << folder << "/out' < /dev/null\n"
               << "echo $? > '" << folder << "/status.new' && mv '" << folder << "/status.new' '" << folder << "/status'\n";
    }
    std::wstring commandLine = L"sh \"" + Widened(folder) + L"/run.sh\"";
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process = {};
    const BOOL started =
        ::CreateProcessW(shell, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process);
    ::HeapFree(::GetProcessHeap(), 0, shell);
    if (process.hThread != nullptr)
        ::CloseHandle(process.hThread);
    if (process.hProcess != nullptr)
        ::CloseHandle(process.hProcess);
    HostRun run{-1, ""};
    // Image making reads gigabytes of sparse files in one test: minutes at most.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(10);
    while (started && !fs::exists(scratch + "/status", error) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (started && fs::exists(scratch + "/status", error)) {
        const Bytes status = ReadFileBytes(scratch + "/status");
        const Bytes out = ReadFileBytes(scratch + "/out");
        run.status = std::atoi(std::string(status.begin(), status.end()).c_str());
        run.out.assign(out.begin(), out.end());
    }
    fs::remove_all(scratch, error);
    return run;
}

#else

inline std::string HostPath(const std::string& path) { return path; }

inline HostRun RunOnHost(const std::string& command)
{
    HostRun run{-1, ""};
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return run;
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        run.out.append(buffer, n);
    const int raw = pclose(pipe);
    run.status = raw != -1 && WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return run;
}

#endif

// True when the machine's shell finds the program.
inline bool HaveProgram(const std::string& name) { return RunOnHost("command -v " + name + " >/dev/null 2>&1").status == 0; }

#endif
