// A test fixture with a folder of its own, removed with everything in it after the test.
#ifndef ZERLIN_TEST_TEMP_DIR_H
#define ZERLIN_TEST_TEMP_DIR_H

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <system_error>

// Creates a new, empty folder named prefix and a random suffix in the system's temporary folder
// and returns its path, or "" when none could be made.
inline std::string MakeTempDir(const std::string& prefix)
{
    std::error_code error;
    const std::filesystem::path base = std::filesystem::temp_directory_path(error);
    if (error)
        return "";
    std::random_device seed;
    std::mt19937 random(seed());
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::filesystem::path dir = base / (prefix + std::to_string(random()));
        if (std::filesystem::create_directory(dir, error))
            return dir.string();
    }
    return "";
}

class TempDirTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_Dir = MakeTempDir("zerlin-test-");
        ASSERT_FALSE(m_Dir.empty());
    }
    void TearDown() override { std::filesystem::remove_all(m_Dir); }
    // The path of name inside the folder.
    std::string Path(const std::string& name) const { return m_Dir + "/" + name; }

    std::string m_Dir;
};

#endif
