// A test fixture with a folder of its own, removed with everything in it after the test.
#ifndef ZERLIN_TEST_TEMP_DIR_H
#define ZERLIN_TEST_TEMP_DIR_H

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

class TempDirTest : public testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/zerlin-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_Dir = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(m_Dir); }
    // The path of name inside the folder.
    std::string Path(const std::string& name) const { return m_Dir + "/" + name; }

    std::string m_Dir;
};

#endif
