// A file stored in a disc image, reached through its extents: reads and writes land in the image's
// sectors the extents name, in file order, and nothing outside them is read or changed. Built on
// every platform, so the Windows positioned reads and writes are proven too, without libudfread.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "common/platform.h"
#include "support/bytes.h"
#include "support/temp_dir.h"

namespace {

using namespace ZERLIN;

constexpr std::size_t SECTOR = 2048;

class FileInPlaceTest : public TempDirTest {
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        m_Image = RandomBytes(6 * SECTOR, 21);
        WriteFileBytes(Path("disc.iso"), m_Image);
    }
    // Sectors 4 and 5 of the image, then sector 1: a file stored out of order, 5000 bytes long.
    const std::vector<SImageExtent> m_Extents = {{4, 2}, {1, 1}};
    const std::uint64_t m_FileSize = 5000;
    Bytes m_Image;

    // Where byte offset of the file lies in the image.
    std::size_t InImage(std::size_t offset) const
    {
        return offset < 2 * SECTOR ? 4 * SECTOR + offset : 1 * SECTOR + (offset - 2 * SECTOR);
    }
};

TEST_F(FileInPlaceTest, ReadsAFileStoredInExtentsInFileOrderAcrossTheirSeams)
{
    CFileInPlace file;
    ASSERT_TRUE(file.OpenInImage(Path("disc.iso").c_str(), m_Extents, m_FileSize, false));
    EXPECT_EQ(file.Size(), m_FileSize);

    Bytes whole(m_FileSize);
    ASSERT_TRUE(file.ReadAt(0, whole.data(), whole.size()));
    for (std::size_t i = 0; i < whole.size(); ++i) {
        if (whole[i] != m_Image[InImage(i)]) {
            ADD_FAILURE() << "byte " << i << " of the file is not byte " << InImage(i) << " of the image";
            break;
        }
    }
    // Past the file's size, even inside its last sector, nothing is read.
    unsigned char byte = 0;
    EXPECT_FALSE(file.ReadAt(m_FileSize, &byte, 1));
    EXPECT_FALSE(file.ReadAt(m_FileSize - 1, whole.data(), 2));
    EXPECT_TRUE(file.Close());
}

TEST_F(FileInPlaceTest, WritesOnlyTheBytesOfTheFileInTheSectorsItsExtentsName)
{
    CFileInPlace file;
    ASSERT_TRUE(file.OpenInImage(Path("disc.iso").c_str(), m_Extents, m_FileSize, true));
    // Eight bytes across the seam of the two extents, and the file's last byte.
    const Bytes patch = {1, 2, 3, 4, 5, 6, 7, 8};
    ASSERT_TRUE(file.WriteAt(2 * SECTOR - 4, patch.data(), patch.size()));
    const unsigned char last = 0xEE;
    ASSERT_TRUE(file.WriteAt(m_FileSize - 1, &last, 1));
    EXPECT_FALSE(file.WriteAt(m_FileSize, &last, 1));
    ASSERT_TRUE(file.Close());

    Bytes expected = m_Image;
    for (std::size_t i = 0; i < patch.size(); ++i)
        expected[InImage(2 * SECTOR - 4 + i)] = patch[i];
    expected[InImage(m_FileSize - 1)] = last;
    EXPECT_EQ(ChangedOffsets(expected, ReadFileBytes(Path("disc.iso"))), std::vector<std::size_t>{});
}

TEST_F(FileInPlaceTest, RefusesExtentsOrASizeTheImageCannotHold)
{
    struct Case {
        std::string name;
        std::vector<SImageExtent> extents;
        std::uint64_t size;
    };
    const std::vector<Case> cases = {
        {"an extent past the last sector", {{5, 2}}, SECTOR},
        {"an extent starting past the image", {{6, 1}}, 1},
        {"a size beyond the extents' sectors", {{0, 1}}, SECTOR + 1},
        {"a sector count that wraps the lba", {{1, 0xFFFFFFFFu}}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CFileInPlace file;
        EXPECT_FALSE(file.OpenInImage(Path("disc.iso").c_str(), c.extents, c.size, false));
        EXPECT_FALSE(file.IsOpen());
    }
    CFileInPlace missing;
    EXPECT_FALSE(missing.OpenInImage(Path("none.iso").c_str(), m_Extents, m_FileSize, false));
}

} // namespace
