// Whole-disc fixtures copied into a folder of the test's own, so that a test can edit, break and
// save a disc without touching tests/data.
#ifndef ZERLIN_TEST_DISC_SUPPORT_H
#define ZERLIN_TEST_DISC_SUPPORT_H

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/bytes.h"
#include "support/temp_dir.h"

// The folder that holds the VIDEO_TS folder of a fixture in tests/data/discs.
inline std::string DiscFixture(const std::string& disc) { return FixturePath("discs/" + disc); }

// Every file of a folder by name, with its bytes.
inline std::map<std::string, Bytes> FolderFiles(const std::string& folder)
{
    std::map<std::string, Bytes> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        files[entry.path().filename().string()] = ReadFileBytes(entry.path().string());
    return files;
}

// Findings one to a line, indented, for the message of a failed expectation.
inline std::string Joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += "  " + line + "\n";
    return text;
}

class DiscTest : public TempDirTest {
protected:
    // Copies the fixture disc into <temp>/<disc>/VIDEO_TS and returns <temp>/<disc>.
    std::string CopyDisc(const std::string& disc)
    {
        const std::string root = Path(disc);
        std::filesystem::create_directories(root);
        std::filesystem::copy(DiscFixture(disc) + "/VIDEO_TS", root + "/VIDEO_TS");
        return root;
    }
};

#endif
