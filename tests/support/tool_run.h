// Runs the built ifotool from the fixture folder tests/data and keeps what it printed.
#ifndef ZERLIN_TEST_TOOL_RUN_H
#define ZERLIN_TEST_TOOL_RUN_H

#ifdef IFOTOOL_PATH

#ifdef _WIN32
#include <algorithm>

#include "common/platform.h" // windows.h
#else
#include <sys/wait.h>
#endif

#include <cstdlib>
#include <string>

#include "support/bytes.h"
#include "support/temp_dir.h"

struct ToolRun {
    int status;
    std::string out;
    std::string err;
};

inline std::string ReadText(const std::string& path)
{
    const Bytes bytes = ReadFileBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

// Runs ifotool with args from the folder cwd; its output goes through files in scratch. args
// quotes paths with single quotes, as a POSIX shell reads them.
inline ToolRun RunTool(const std::string& cwd, const std::string& args, const std::string& scratch)
{
    const std::string out = scratch + "/stdout";
    const std::string err = scratch + "/stderr";
#ifdef _WIN32
    // The same run without a shell: Windows programs take their arguments in double quotes.
    std::string commandLine = "\"" IFOTOOL_PATH "\" " + args;
    std::replace(commandLine.begin(), commandLine.end(), '\'', '"');
    commandLine.push_back('\0');
    SECURITY_ATTRIBUTES inherited = {sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    const auto open = [&](const std::string& path, DWORD access, DWORD disposition) {
        return CreateFileA(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited, disposition,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    };
    ToolRun run{-1, "", ""};
    // ifotool ends with status 0, 1 or 2 and says why it failed. A run that ends otherwise and says
    // nothing never did its work: under a busy wine its loader sometimes fails to start or end a
    // program, and the run is tried again, at most three times in all.
    for (int attempt = 0; attempt < 3; ++attempt) {
        STARTUPINFOA startup = {};
        startup.cb = sizeof(startup);
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = open("NUL", GENERIC_READ, OPEN_EXISTING);
        startup.hStdOutput = open(out, GENERIC_WRITE, CREATE_ALWAYS);
        startup.hStdError = open(err, GENERIC_WRITE, CREATE_ALWAYS);
        PROCESS_INFORMATION process = {};
        const BOOL started =
            CreateProcessA(nullptr, &commandLine[0], nullptr, nullptr, TRUE, 0, nullptr, cwd.c_str(), &startup, &process);
        CloseHandle(startup.hStdInput);
        CloseHandle(startup.hStdOutput);
        CloseHandle(startup.hStdError);
        DWORD status = 0;
        if (started) {
            WaitForSingleObject(process.hProcess, INFINITE);
            GetExitCodeProcess(process.hProcess, &status);
            CloseHandle(process.hThread);
            CloseHandle(process.hProcess);
        }
        run = ToolRun{started ? static_cast<int>(status) : -1, ReadText(out), ReadText(err)};
        const bool ended = run.status >= 0 && run.status <= 2;
        if (ended || !run.out.empty() || !run.err.empty())
            break;
    }
    return run;
#else
    const std::string command =
        "cd '" + cwd + "' && '" IFOTOOL_PATH "' " + args + " > '" + out + "' 2> '" + err + "' < /dev/null";
    const int raw = std::system(command.c_str());
    return ToolRun{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, ReadText(out), ReadText(err)};
#endif
}

class IfoTool : public TempDirTest {
protected:
    // Runs ifotool with args from the fixture folder tests/data, so that file names in its
    // output are the relative names given.
    ToolRun Tool(const std::string& args) { return RunTool(ZERLIN_TEST_DATA_DIR, args, m_Dir); }
};

#endif

#endif
