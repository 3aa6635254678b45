// Paths that name something other than a regular file, as an unpacked download can hold them:
// a load must refuse them at once with its ReadFile message, never wait on them.
#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <future>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "support/debug_capture.h"
#include "zerlin/zerlin.h"

namespace {

using namespace ZERLIN;
namespace fs = std::filesystem;

struct Loader {
    const char* owner;
    std::function<bool(const char* path)> load;
};

const Loader kLoaders[] = {
    {"CVTSInfo", [](const char* path) { return CVTSInfo().LoadFromFile(path, 0xFF); }},
    {"CVMGInfo", [](const char* path) { return CVMGInfo().LoadFromFile(path, CVMGInfo::VMG_NONE, 0xFF); }},
    {"CVRMInfo", [](const char* path) { return CVRMInfo().LoadFromFile(path, 0x03); }},
};

class SpecialFiles : public testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/zerlin-special-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_Dir = pattern;
    }
    void TearDown() override { fs::remove_all(m_Dir); }

    std::string m_Dir;
};

TEST_F(SpecialFiles, AreRefusedWithReadFileWithoutWaiting)
{
    const std::string fifo = m_Dir + "/VIDEO_TS.IFO";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    const std::string paths[] = {fifo, "/dev/null", m_Dir};
    for (const Loader& loader : kLoaders) {
        for (const std::string& path : paths) {
            SCOPED_TRACE(std::string(loader.owner) + " on " + path);
            DebugCapture debug;
            std::future<bool> loaded = std::async(std::launch::async, [&] { return loader.load(path.c_str()); });
            if (loaded.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
                // Give the waiting open a writer, so that the test ends and reports the wait.
                const int writer = open(path.c_str(), O_WRONLY | O_NONBLOCK);
                if (writer >= 0)
                    close(writer);
                ADD_FAILURE() << "the load waited on the path";
            }
            EXPECT_FALSE(loaded.get());
            EXPECT_EQ(debug.Get(), DebugCapture::Report(std::string("Exception raised: ReadFile() in ") + loader.owner +
                                                        "::LoadFromFile."));
        }
    }
}

} // namespace
