// Paths that name something other than a regular file, as an unpacked download can hold them:
// a load must refuse them at once with its ReadFile message (CreateFile where the system does not
// open them at all), never wait on them.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <iterator>
#include <string>
#include <vector>

#ifdef _WIN32
#include "common/platform.h" // windows.h
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "support/debug_capture.h"
#include "support/temp_dir.h"
#include "zerlin/zerlin.h"

namespace {

using namespace ZERLIN;

struct Loader {
    const char* owner;
    std::function<bool(const char* path)> load;
};

const Loader kLoaders[] = {
    {"CVTSInfo", [](const char* path) { return CVTSInfo().LoadFromFile(path, 0xFF); }},
    {"CVMGInfo", [](const char* path) { return CVMGInfo().LoadFromFile(path, CVMGInfo::VMG_NONE, 0xFF); }},
    {"CVRMInfo", [](const char* path) { return CVRMInfo().LoadFromFile(path, 0x03); }},
};

struct SpecialPath {
    std::string path;
    const char* what; // in the message: "ReadFile()" or "CreateFile()"
};

using SpecialFiles = TempDirTest;

TEST_F(SpecialFiles, AreRefusedAtOnceWithoutWaiting)
{
#ifdef _WIN32
    // A named pipe whose server never writes (one instance for each load), the null device and a
    // folder.
    const std::string pipe = "\\\\.\\pipe\\zerlin-test-" + std::to_string(GetCurrentProcessId());
    std::vector<HANDLE> servers;
    for (std::size_t i = 0; i < std::size(kLoaders); ++i) {
        servers.push_back(
            CreateNamedPipeA(pipe.c_str(), PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE, PIPE_UNLIMITED_INSTANCES, 0, 0, 0, nullptr));
        ASSERT_NE(servers.back(), INVALID_HANDLE_VALUE);
    }
    const std::vector<SpecialPath> paths = {{pipe, "ReadFile()"}, {"NUL", "ReadFile()"}, {m_Dir, FOLDER_LOAD_FAILURE}};
    // Ends a read that waits on the pipe, so that the test ends and reports the wait.
    const auto release = [&](const std::string&) {
        for (HANDLE server : servers)
            DisconnectNamedPipe(server);
    };
#else
    const std::string fifo = Path("VIDEO_TS.IFO");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    const std::vector<SpecialPath> paths = {{fifo, "ReadFile()"}, {"/dev/null", "ReadFile()"}, {m_Dir, FOLDER_LOAD_FAILURE}};
    // Gives a waiting open a writer, so that the test ends and reports the wait.
    const auto release = [](const std::string& path) {
        const int writer = open(path.c_str(), O_WRONLY | O_NONBLOCK);
        if (writer >= 0)
            close(writer);
    };
#endif
    for (const Loader& loader : kLoaders) {
        for (const SpecialPath& special : paths) {
            SCOPED_TRACE(std::string(loader.owner) + " on " + special.path);
            DebugCapture debug;
            std::future<bool> loaded = std::async(std::launch::async, [&] { return loader.load(special.path.c_str()); });
            if (loaded.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
                release(special.path);
                ADD_FAILURE() << "the load waited on the path";
            }
            EXPECT_FALSE(loaded.get());
            EXPECT_EQ(debug.Get(), DebugCapture::Report(std::string("Exception raised: ") + special.what + " in " + loader.owner +
                                                        "::LoadFromFile."));
        }
    }
#ifdef _WIN32
    for (HANDLE server : servers)
        CloseHandle(server);
#endif
}

} // namespace
