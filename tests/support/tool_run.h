// Runs the built ifotool from the fixture folder tests/data and keeps what it printed.
#ifndef ZERLIN_TEST_TOOL_RUN_H
#define ZERLIN_TEST_TOOL_RUN_H

#ifdef IFOTOOL_PATH

#include <sys/wait.h>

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

// Runs ifotool with args from the folder cwd; its output goes through files in scratch.
inline ToolRun RunTool(const std::string& cwd, const std::string& args, const std::string& scratch)
{
    const std::string out = scratch + "/stdout";
    const std::string err = scratch + "/stderr";
    const std::string command =
        "cd '" + cwd + "' && '" IFOTOOL_PATH "' " + args + " > '" + out + "' 2> '" + err + "' < /dev/null";
    const int raw = std::system(command.c_str());
    return ToolRun{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, ReadText(out), ReadText(err)};
}

class IfoTool : public TempDirTest {
protected:
    // Runs ifotool with args from the fixture folder tests/data, so that file names in its
    // output are the relative names given.
    ToolRun Tool(const std::string& args) { return RunTool(ZERLIN_TEST_DATA_DIR, args, m_Dir); }
};

#endif

#endif
