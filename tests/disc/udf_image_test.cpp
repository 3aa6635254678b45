// Disc images made by genisoimage from the fixture discs: the files of VIDEO_TS are found with the
// sizes and extents isoinfo lists, read back whole, and patched in place only inside their own
// sectors; bad images are refused without a read past their end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "common/platform.h"
#include "disc/udf_image.h"
#include "support/bytes.h"
#include "support/disc_image.h"
#include "support/recording_disk.h"
#include "support/temp_dir.h"

namespace {

using namespace ZERLIN;
namespace fs = std::filesystem;

class UDFImageTest : public TempDirTest {
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        if (!CUDFImage::IsSupported())
            GTEST_SKIP() << "built without libudfread (libudfread-dev)";
        if (!HaveProgram("genisoimage") || !HaveProgram("isoinfo"))
            GTEST_SKIP() << "genisoimage and isoinfo (Debian's genisoimage) make the test images";
    }
    void TearDown() override
    {
        SetSystemCallsForTesting(nullptr);
        TempDirTest::TearDown();
    }

    // An image of a fixture disc, with a BUP beside every IFO; the folder stays at Path(fixture).
    std::string ImageOf(const std::string& fixture)
    {
        CopyDiscFolder(FixturePath(fixture), Path(fixture));
        const std::string image = Path(fixture + ".iso");
        EXPECT_TRUE(MakeImage(Path(fixture), image));
        return image;
    }
};

const std::vector<std::string> FIXTURES = {"discs/menus", "discs/twosets", "discs/stale"};

TEST_F(UDFImageTest, ListsEveryFileWithTheSizeAndExtentIsoinfoListsAndReadsItBack)
{
    for (const std::string& fixture : FIXTURES) {
        SCOPED_TRACE(fixture);
        const std::string image = ImageOf(fixture);
        CUDFImage udf;
        ASSERT_TRUE(udf.Open(image.c_str(), false)) << udf.GetError();
        EXPECT_EQ(udf.GetSectorCount() * IMAGE_SECTOR_SIZE, fs::file_size(image));

        const std::vector<IsoEntry> listed = IsoListing(image);
        ASSERT_FALSE(listed.empty());
        ASSERT_EQ(udf.GetFiles().size(), listed.size());
        for (const IsoEntry& entry : listed) {
            SCOPED_TRACE(entry.name);
            const SImageFile* file = udf.FindFile(entry.name);
            ASSERT_NE(file, nullptr);
            EXPECT_EQ(file->size, entry.size);
            EXPECT_EQ(file->FirstSector(), entry.extent);
            FileBytes bytes;
            ASSERT_TRUE(udf.ReadFile(*file, bytes)) << udf.GetError();
            EXPECT_EQ(Bytes(bytes.begin(), bytes.end()), ReadFileBytes(Path(fixture + "/VIDEO_TS/" + entry.name)));
        }
        EXPECT_NE(udf.FindFile("video_ts.ifo"), nullptr);
        EXPECT_EQ(udf.FindFile("VTS_09_0.IFO"), nullptr);
    }
}

TEST_F(UDFImageTest, RefusesWhatIsNoReadableDiscImageWithoutReadingPastItsEnd)
{
    const std::string good = ImageOf("discs/menus");
    CUDFImage probe;
    ASSERT_TRUE(probe.Open(good.c_str(), false));
    const std::uint32_t firstFileSector = probe.FindFile("VIDEO_TS.IFO")->FirstSector();

    // An image of a folder without VIDEO_TS.
    fs::create_directories(Path("other/AUDIO_TS"));
    fs::copy_file(FixturePath("discs/menus/VIDEO_TS/VIDEO_TS.IFO"), Path("other/AUDIO_TS/VIDEO_TS.IFO"));
    ASSERT_TRUE(MakeImage(Path("other"), Path("other.iso"), false));

    auto truncated = [&](const std::string& name, std::uint64_t sectors) {
        fs::copy_file(good, Path(name));
        fs::resize_file(Path(name), sectors * IMAGE_SECTOR_SIZE);
        return Path(name);
    };
    struct Case {
        std::string name;
        std::string path;
        std::string error;
    };
    const std::vector<Case> cases = {
        {"missing file", Path("none.iso"), "CreateFile()"},
        {"an information file", FixturePath("discs/menus/VIDEO_TS/VTS_01_0.IFO"), "no UDF file system in the image"},
        {"empty file", truncated("empty.iso", 0), "no UDF file system in the image"},
        {"cut before the volume anchor", truncated("anchorless.iso", 200), "no UDF file system in the image"},
        {"no VIDEO_TS", Path("other.iso"), "no VIDEO_TS folder in the image"},
        // The file entries are there, the sectors they point to are not.
        {"cut inside the files", truncated("cut.iso", firstFileSector + 1),
         " has sectors past the end of the image or not recorded in it"},
#ifdef _WIN32
        {"a folder", m_Dir, "CreateFile()"}, // Windows opens no folder as a file
#else
        {"a folder", m_Dir, "ReadFile()"},
#endif
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingDisk disk;
        SetSystemCallsForTesting(&disk);
        CUDFImage udf;
        EXPECT_FALSE(udf.Open(c.path.c_str(), false));
        SetSystemCallsForTesting(nullptr);
        EXPECT_NE(udf.GetError().find(c.error), std::string::npos) << udf.GetError();
        std::error_code ignored;
        const std::uintmax_t size = fs::is_regular_file(c.path) ? fs::file_size(c.path, ignored) : 0;
        EXPECT_LE(static_cast<std::uintmax_t>(disk.furthestRead), size);
        EXPECT_TRUE(udf.GetFiles().empty());
    }
}

// The new bytes of VTS_01_0.IFO: the file as it is with a changed byte in every sector.
Bytes Edited(Bytes bytes)
{
    for (std::size_t at = 100; at < bytes.size(); at += IMAGE_SECTOR_SIZE)
        bytes[at] ^= 0x5A;
    return bytes;
}

TEST_F(UDFImageTest, WritesTheBackupFirstAndFlushedThenTheFileOnlyInsideTheirSectors)
{
    for (const std::string& fixture : FIXTURES) {
        SCOPED_TRACE(fixture);
        const std::string image = ImageOf(fixture);
        fs::copy_file(image, Path(fixture + ".before.iso"));
        const std::vector<IsoEntry> listedBefore = IsoListing(image);

        CUDFImage udf;
        ASSERT_TRUE(udf.Open(image.c_str(), true)) << udf.GetError();
        const SImageFile* ifo = udf.FindFile("VTS_01_0.IFO");
        const SImageFile* bup = udf.FindFile("VTS_01_0.BUP");
        ASSERT_TRUE(ifo && bup);
        const Bytes edited = Edited(ReadFileBytes(FixturePath(fixture + "/VIDEO_TS/VTS_01_0.IFO")));

        RecordingDisk disk;
        SetSystemCallsForTesting(&disk);
        ASSERT_TRUE(udf.WriteInfoFiles({{bup, edited.data(), edited.size()}, {ifo, edited.data(), edited.size()}}))
            << udf.GetError();
        SetSystemCallsForTesting(nullptr);
        const std::string size = std::to_string(edited.size());
        EXPECT_EQ(disk.events, (std::vector<std::string>{
                                   "write " + std::to_string(std::uint64_t{bup->FirstSector()} * 2048) + " " + size, "flush",
                                   "write " + std::to_string(std::uint64_t{ifo->FirstSector()} * 2048) + " " + size, "flush"}));

        // The image changed exactly where each file's new bytes differ from its old ones.
        std::vector<std::uint64_t> expected;
        for (const SImageFile* file : {ifo, bup}) {
            const Bytes old = ReadFileBytes(Path(fixture + "/VIDEO_TS/" + file->name));
            ASSERT_EQ(old.size(), edited.size());
            for (std::size_t i = 0; i < old.size(); ++i) {
                if (old[i] != edited[i])
                    expected.push_back(std::uint64_t{file->FirstSector()} * IMAGE_SECTOR_SIZE + i);
            }
        }
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(DifferingOffsets(Path(fixture + ".before.iso"), image), expected);
        EXPECT_EQ(IsoListing(image), listedBefore);

        CUDFImage reread;
        ASSERT_TRUE(reread.Open(image.c_str(), false));
        for (const char* name : {"VTS_01_0.IFO", "VTS_01_0.BUP"}) {
            FileBytes bytes;
            ASSERT_TRUE(reread.ReadFile(*reread.FindFile(name), bytes));
            EXPECT_EQ(Bytes(bytes.begin(), bytes.end()), edited) << name;
        }
    }
}

TEST_F(UDFImageTest, AFileThatChangesItsSectorCountFailsBeforeAnythingIsWritten)
{
    const std::string image = ImageOf("discs/menus");
    fs::copy_file(image, Path("before.iso"));
    const Bytes original = ReadFileBytes(FixturePath("discs/menus/VIDEO_TS/VTS_01_0.IFO"));
    Bytes grown = original;
    grown.resize(original.size() + 2 * IMAGE_SECTOR_SIZE, 0);
    const Bytes shrunk(original.begin(), original.end() - IMAGE_SECTOR_SIZE);
    const Bytes odd(original.begin(), original.end() - 1);

    struct Case {
        std::string name;
        const Bytes* bytes;
        std::string error;
    };
    const std::vector<Case> cases = {
        {"grown by two sectors", &grown, "VTS_01_0.BUP needs 2 more sector(s) than it occupies in the image"},
        {"shrunk by a sector", &shrunk,
         "VTS_01_0.BUP needs 1 sector(s) fewer than it occupies in the image; files in an image keep their size"},
        {"a byte short", &odd, "VTS_01_0.BUP is 18432 bytes in the image and would become 18431"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CUDFImage udf;
        ASSERT_TRUE(udf.Open(image.c_str(), true));
        // The good VIDEO_TS pair comes first: it must not be written either.
        const Bytes vmg = ReadFileBytes(FixturePath("discs/menus/VIDEO_TS/VIDEO_TS.IFO"));
        RecordingDisk disk;
        SetSystemCallsForTesting(&disk);
        EXPECT_FALSE(udf.WriteInfoFiles({{udf.FindFile("VIDEO_TS.BUP"), vmg.data(), vmg.size()},
                                         {udf.FindFile("VIDEO_TS.IFO"), vmg.data(), vmg.size()},
                                         {udf.FindFile("VTS_01_0.BUP"), c.bytes->data(), c.bytes->size()},
                                         {udf.FindFile("VTS_01_0.IFO"), c.bytes->data(), c.bytes->size()}}));
        SetSystemCallsForTesting(nullptr);
        EXPECT_EQ(udf.GetError(), c.error);
        EXPECT_TRUE(disk.events.empty());
        EXPECT_TRUE(DifferingOffsets(Path("before.iso"), image).empty());
    }
}

TEST_F(UDFImageTest, AnImageThatCannotBeWrittenIsNotOpenedForPatching)
{
    const std::string image = ImageOf("discs/twosets");
    RecordingDisk disk;
    disk.refuseWritableOpen = true;
    SetSystemCallsForTesting(&disk);
    CUDFImage udf;
    EXPECT_FALSE(udf.Open(image.c_str(), true));
    EXPECT_EQ(udf.GetError(), "CreateFile() for writing (the image is missing or read-only)");
    EXPECT_TRUE(udf.Open(image.c_str(), false)) << udf.GetError();
    EXPECT_TRUE(disk.events.empty());
}

TEST_F(UDFImageTest, AFailedWriteOfTheFileLeavesItsOldBytesAndTheNewBackup)
{
    const std::string image = ImageOf("discs/twosets");
    CUDFImage udf;
    ASSERT_TRUE(udf.Open(image.c_str(), true));
    const SImageFile* ifo = udf.FindFile("VTS_02_0.IFO");
    const SImageFile* bup = udf.FindFile("VTS_02_0.BUP");
    const Bytes original = ReadFileBytes(FixturePath("discs/twosets/VIDEO_TS/VTS_02_0.IFO"));
    const Bytes edited = Edited(original);

    RecordingDisk disk;
    disk.failWriteAt = static_cast<std::int64_t>(ifo->FirstSector()) * IMAGE_SECTOR_SIZE;
    SetSystemCallsForTesting(&disk);
    EXPECT_FALSE(udf.WriteInfoFiles({{bup, edited.data(), edited.size()}, {ifo, edited.data(), edited.size()}}));
    SetSystemCallsForTesting(nullptr);
    EXPECT_EQ(udf.GetError(), "WriteFile() (VTS_02_0.IFO)");
    EXPECT_EQ(disk.events.back(), "flush"); // the backup was flushed before the file was touched

    FileBytes bytes;
    ASSERT_TRUE(udf.ReadFile(*bup, bytes));
    EXPECT_EQ(Bytes(bytes.begin(), bytes.end()), edited);
    ASSERT_TRUE(udf.ReadFile(*ifo, bytes));
    EXPECT_EQ(Bytes(bytes.begin(), bytes.end()), original);
}

// A title set VOB of 3 GB and one of 2 GB put the second title set's files past 4 GiB: reads and
// writes there reach the right bytes. The VOBs are sparse and so is the image.
TEST_F(UDFImageTest, FilesPast2GiBAndImagesPast4GiB)
{
    const std::string folder = Path("large");
    CopyDiscFolder(FixturePath("discs/twosets"), folder);
    const std::string vob1 = folder + "/VIDEO_TS/VTS_01_1.VOB";
    const std::string vob2 = folder + "/VIDEO_TS/VTS_01_2.VOB";
    {
        std::ofstream(vob1, std::ios::binary).close();
        std::ofstream(vob2, std::ios::binary).close();
    }
    fs::resize_file(vob1, 3000000512ull);
    fs::resize_file(vob2, 2000001024ull);
    // A marked last sector, to be found at its place past 4 GiB.
    const Bytes mark = RandomBytes(IMAGE_SECTOR_SIZE, 21);
    {
        std::fstream out(vob2, std::ios::binary | std::ios::in | std::ios::out);
        out.seekp(static_cast<std::streamoff>(2000001024ull - IMAGE_SECTOR_SIZE));
        out.write(reinterpret_cast<const char*>(mark.data()), static_cast<std::streamsize>(mark.size()));
    }
    const std::string image = Path("large.iso");
    // genisoimage -dvd-video checks the VOBs against the IFOs; these are not real video.
    ASSERT_TRUE(MakeImage(folder, image, false));
    ASSERT_GT(fs::file_size(image), 5000000000ull);

    CUDFImage udf;
    ASSERT_TRUE(udf.Open(image.c_str(), true)) << udf.GetError();
    const std::vector<IsoEntry> listed = IsoListing(image);
    ASSERT_EQ(udf.GetFiles().size(), listed.size());
    for (const IsoEntry& entry : listed) {
        SCOPED_TRACE(entry.name);
        const SImageFile* file = udf.FindFile(entry.name);
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(file->size, entry.size);
        EXPECT_EQ(file->FirstSector(), entry.extent);
    }
    const SImageFile* vob = udf.FindFile("VTS_01_2.VOB");
    Bytes last(IMAGE_SECTOR_SIZE);
    ASSERT_TRUE(udf.ReadSectors(*vob, vob->SectorCount() - 1, 1, last.data())) << udf.GetError();
    EXPECT_EQ(last, mark);
    EXPECT_FALSE(udf.ReadSectors(*vob, vob->SectorCount() - 1, 2, last.data()));

    const SImageFile* ifo = udf.FindFile("VTS_02_0.IFO");
    const SImageFile* bup = udf.FindFile("VTS_02_0.BUP");
    ASSERT_GT(std::uint64_t{ifo->FirstSector()} * IMAGE_SECTOR_SIZE, 0xFFFFFFFFull);
    const Bytes edited = Edited(ReadFileBytes(FixturePath("discs/twosets/VIDEO_TS/VTS_02_0.IFO")));
    ASSERT_TRUE(udf.WriteInfoFiles({{bup, edited.data(), edited.size()}, {ifo, edited.data(), edited.size()}})) << udf.GetError();

    // Read back beside the library, at the offset isoinfo gives.
    std::ifstream in(image, std::ios::binary);
    for (const IsoEntry& entry : listed) {
        if (entry.name != "VTS_02_0.IFO" && entry.name != "VTS_02_0.BUP")
            continue;
        Bytes back(edited.size());
        in.seekg(static_cast<std::streamoff>(entry.extent * IMAGE_SECTOR_SIZE));
        in.read(reinterpret_cast<char*>(back.data()), static_cast<std::streamsize>(back.size()));
        EXPECT_EQ(back, edited) << entry.name;
    }
}

// The UDF file entries (tag 261) of an image whose information length is size, in image order.
std::vector<std::size_t> FileEntriesOfSize(const Bytes& image, std::uint64_t size)
{
    std::vector<std::size_t> found;
    for (std::size_t at = 0; at + IMAGE_SECTOR_SIZE <= image.size(); at += IMAGE_SECTOR_SIZE) {
        std::uint64_t length = 0;
        for (int k = 7; k >= 0; --k)
            length = length << 8 | image[at + 56 + static_cast<std::size_t>(k)];
        if ((image[at] | image[at + 1] << 8) == 261 && length == size)
            found.push_back(at);
    }
    return found;
}

std::uint32_t LE32(const Bytes& b, std::size_t at)
{
    return std::uint32_t(b[at]) | std::uint32_t(b[at + 1]) << 8 | std::uint32_t(b[at + 2]) << 16 | std::uint32_t(b[at + 3]) << 24;
}

void PutLE32(Bytes& b, std::size_t at, std::uint32_t v)
{
    for (int k = 0; k < 4; ++k)
        b[at + static_cast<std::size_t>(k)] = static_cast<unsigned char>(v >> (8 * k));
}

// The descriptor CRC (CRC-ITU-T over the bytes after the 16-byte tag) and the tag checksum of the
// descriptor at at, after its bytes were changed.
void Reseal(Bytes& image, std::size_t at)
{
    const std::size_t crcLength = image[at + 10] | image[at + 11] << 8;
    std::uint16_t crc = 0;
    for (std::size_t i = 0; i < crcLength; ++i) {
        crc ^= static_cast<std::uint16_t>(image[at + 16 + i] << 8);
        for (int bit = 0; bit < 8; ++bit)
            crc = static_cast<std::uint16_t>(crc & 0x8000 ? (crc << 1) ^ 0x1021 : crc << 1);
    }
    image[at + 8] = static_cast<unsigned char>(crc);
    image[at + 9] = static_cast<unsigned char>(crc >> 8);
    unsigned sum = 0;
    for (std::size_t i = 0; i < 16; ++i)
        sum += i == 4 ? 0 : image[at + i];
    image[at + 4] = static_cast<unsigned char>(sum);
}

// The first allocation descriptor of the file entry at at: short ones (8 bytes) hold the position
// at byte 4, long ones (16 bytes) too.
std::size_t FirstAllocationDescriptor(const Bytes& image, std::size_t at) { return at + 176 + LE32(image, at + 168); }

// The file identifier descriptor (tag 257) that names name, by its identifier's bytes.
std::size_t FileIdentifierOf(const Bytes& image, const std::string& name)
{
    for (std::size_t at = 0; at + 64 <= image.size(); at += 4) {
        if ((image[at] | image[at + 1] << 8) != 257)
            continue;
        const std::size_t id = at + 38 + (image[at + 36] | image[at + 37] << 8);
        const std::size_t length = image[at + 19];
        if (length == name.size() + 1 && id + length <= image.size() &&
            std::equal(name.begin(), name.end(), image.begin() + static_cast<std::ptrdiff_t>(id) + 1))
            return at;
    }
    return 0;
}

// File entries that claim more than their image holds, or sectors of another file, are refused
// when the image is opened, before any sector of them is looked up; a directory record that
// claims a file entry of a gigabyte is refused before libudfread allocates for it.
TEST_F(UDFImageTest, FileEntriesThatClaimTooMuchOrShareSectorsAreRefused)
{
    const std::string image = ImageOf("discs/menus");
    const Bytes original = ReadFileBytes(image);
    const std::uint64_t vobSize = fs::file_size(Path("discs/menus/VIDEO_TS/VTS_01_1.VOB"));
    const std::uint64_t ifoSize = fs::file_size(Path("discs/menus/VIDEO_TS/VTS_01_0.IFO"));
    ASSERT_EQ(FileEntriesOfSize(original, vobSize).size(), 1u) << "one file of the VOB's size";
    ASSERT_EQ(FileEntriesOfSize(original, ifoSize).size(), 2u) << "the IFO and its BUP";
    struct Case {
        const char* name;
        std::function<void(Bytes&)> damage;
        std::string refusal;
    };
    const std::vector<Case> cases = {
        {"a VOB that claims 122 million sectors",
         [&](Bytes& b) {
             const std::size_t entry = FileEntriesOfSize(b, vobSize)[0];
             const std::uint64_t claimed = std::uint64_t(122000000) * IMAGE_SECTOR_SIZE;
             for (int k = 0; k < 8; ++k)
                 b[entry + 56 + static_cast<std::size_t>(k)] = static_cast<unsigned char>(claimed >> (8 * k));
             Reseal(b, entry);
         },
         "VTS_01_1.VOB claims 249856000000 bytes, more than the image holds"},
        {"a backup whose sectors are those of its IFO",
         [&](Bytes& b) {
             const std::vector<std::size_t> entries = FileEntriesOfSize(b, ifoSize);
             PutLE32(b, FirstAllocationDescriptor(b, entries[1]) + 4, LE32(b, FirstAllocationDescriptor(b, entries[0]) + 4));
             Reseal(b, entries[1]);
         },
         "share sectors of the image"},
        {"the IFO's directory record claims a file entry of 1 GiB",
         [&](Bytes& b) {
             const std::size_t fid = FileIdentifierOf(b, "VTS_01_0.IFO");
             ASSERT_NE(fid, 0u);
             PutLE32(b, fid + 20, 0x3FFFF800);
             Reseal(b, fid);
         },
         "a directory record of the image claims a file entry of 1073739776 bytes"},
        {"the VIDEO_TS folder's directory record claims one of 64 KiB and a sector",
         [&](Bytes& b) {
             const std::size_t fid = FileIdentifierOf(b, "VIDEO_TS");
             ASSERT_NE(fid, 0u);
             PutLE32(b, fid + 20, 16 * IMAGE_SECTOR_SIZE + IMAGE_SECTOR_SIZE);
             Reseal(b, fid);
         },
         "claims a file entry of 34816 bytes; file entries take 32768 at most"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes damaged = original;
        c.damage(damaged);
        WriteFileBytes(image, damaged);
        CUDFImage udf;
        EXPECT_FALSE(udf.Open(image.c_str(), false));
        EXPECT_NE(udf.GetError().find(c.refusal), std::string::npos) << udf.GetError();
    }
}

// A file whose entry lists its sectors in several runs, out of order, is read run after run as its
// allocation descriptors give them: here the VOB's second half first, then its first half.
TEST_F(UDFImageTest, AFileInSeveralRunsIsReadInTheOrderItsDescriptorsGive)
{
    const std::string image = ImageOf("discs/menus");
    Bytes bytes = ReadFileBytes(image);
    const Bytes vob = ReadFileBytes(Path("discs/menus/VIDEO_TS/VTS_01_1.VOB"));
    const std::vector<std::size_t> entries = FileEntriesOfSize(bytes, vob.size());
    ASSERT_EQ(entries.size(), 1u);
    const std::size_t entry = entries[0];
    const std::uint32_t sectors = static_cast<std::uint32_t>((vob.size() + IMAGE_SECTOR_SIZE - 1) / IMAGE_SECTOR_SIZE);
    ASSERT_GE(sectors, 4u);
    const std::uint32_t half = sectors / 2;
    // Short descriptors take 8 bytes, long ones 16; the position is at byte 4 of either.
    const std::size_t step = (bytes[entry + 34] & 7) == 0 ? 8 : 16;
    const std::size_t first = FirstAllocationDescriptor(bytes, entry);
    ASSERT_EQ(LE32(bytes, entry + 172), step) << "one descriptor";
    const std::uint32_t position = LE32(bytes, first + 4);
    std::copy(bytes.begin() + static_cast<std::ptrdiff_t>(first), bytes.begin() + static_cast<std::ptrdiff_t>(first + step),
              bytes.begin() + static_cast<std::ptrdiff_t>(first + step));
    PutLE32(bytes, first, (sectors - half) * IMAGE_SECTOR_SIZE);
    PutLE32(bytes, first + 4, position + half);
    PutLE32(bytes, first + step, half * IMAGE_SECTOR_SIZE);
    PutLE32(bytes, entry + 172, static_cast<std::uint32_t>(2 * step));
    const unsigned crcLength = (bytes[entry + 10] | bytes[entry + 11] << 8) + static_cast<unsigned>(step);
    bytes[entry + 10] = static_cast<unsigned char>(crcLength);
    bytes[entry + 11] = static_cast<unsigned char>(crcLength >> 8);
    Reseal(bytes, entry);
    WriteFileBytes(image, bytes);

    CUDFImage udf;
    ASSERT_TRUE(udf.Open(image.c_str(), false)) << udf.GetError();
    const SImageFile* file = udf.FindFile("VTS_01_1.VOB");
    ASSERT_NE(file, nullptr);
    std::uint64_t start = 0;
    for (const IsoEntry& listed : IsoListing(image))
        start = listed.name == "VTS_01_1.VOB" ? listed.extent : start;
    ASSERT_EQ(file->extents.size(), 2u);
    EXPECT_EQ(file->extents[0].lba, start + half);
    EXPECT_EQ(file->extents[0].sectors, sectors - half);
    EXPECT_EQ(file->extents[1].lba, start);
    EXPECT_EQ(file->extents[1].sectors, half);
    Bytes read(std::size_t(sectors) * IMAGE_SECTOR_SIZE);
    ASSERT_TRUE(udf.ReadSectors(*file, 0, sectors, read.data())) << udf.GetError();
    Bytes padded = vob;
    padded.resize(read.size(), 0);
    Bytes expected(padded.begin() + std::ptrdiff_t(half) * IMAGE_SECTOR_SIZE, padded.end());
    expected.insert(expected.end(), padded.begin(), padded.begin() + std::ptrdiff_t(half) * IMAGE_SECTOR_SIZE);
    EXPECT_EQ(read, expected);
}

// Counts the positioned reads the library makes.
class CountingReads : public CSystemCalls {
public:
    int reads = 0;
#ifdef _WIN32
    BOOL ReadFile(HANDLE file, void* buffer, DWORD count, DWORD* read) override
    {
        ++reads;
        return CSystemCalls::ReadFile(file, buffer, count, read);
    }
#else
    ssize_t Pread(int fd, void* buffer, std::size_t count, std::int64_t offset) override
    {
        ++reads;
        return CSystemCalls::Pread(fd, buffer, count, offset);
    }
#endif
};

// A save or a read of the files after the load reopens the image through the listing the load
// read: it reads again only the sectors the listing came from, fewer reads than listing it, and
// refuses an image whose listing sectors or size changed since, whatever else changed.
TEST_F(UDFImageTest, AReopenReadsOnlyTheListingsSectorsAndRefusesAnImageChangedSince)
{
    const std::string image = ImageOf("discs/menus");
    const Bytes original = ReadFileBytes(image);
    const std::uint64_t vobSize = fs::file_size(Path("discs/menus/VIDEO_TS/VTS_01_1.VOB"));
    const Bytes ifo = ReadFileBytes(Path("discs/menus/VIDEO_TS/VTS_01_0.IFO"));
    struct Case {
        const char* name;
        std::function<void(Bytes&, const CUDFImage&)> change;
        bool same;
    };
    const std::vector<Case> cases = {
        {"nothing", [](Bytes&, const CUDFImage&) {}, true},
        {"a byte of an IFO",
         [](Bytes& b, const CUDFImage& udf) {
             b[std::size_t(udf.FindFile("VTS_01_0.IFO")->FirstSector()) * IMAGE_SECTOR_SIZE + 200] ^= 1;
         },
         true},
        {"the size a VOB's file entry records",
         [&](Bytes& b, const CUDFImage&) {
             const std::size_t entry = FileEntriesOfSize(b, vobSize)[0];
             b[entry + 57] ^= 1;
             Reseal(b, entry);
         },
         false},
        {"a sector appended", [](Bytes& b, const CUDFImage&) { b.resize(b.size() + IMAGE_SECTOR_SIZE); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFileBytes(image, original);
        CUDFImage udf;
        CountingReads counting;
        SetSystemCallsForTesting(&counting);
        ASSERT_TRUE(udf.Open(image.c_str(), false)) << udf.GetError();
        const int listing = counting.reads;
        udf.Release();
        Bytes changed = original;
        c.change(changed, udf);
        WriteFileBytes(image, changed);
        counting.reads = 0;
        EXPECT_EQ(udf.Reopen(true), c.same) << udf.GetError();
        SetSystemCallsForTesting(nullptr);
        if (!c.same) {
            EXPECT_EQ(udf.GetError(), "the image changed since it was loaded");
            EXPECT_EQ(udf.GetCause(), tag_LOAD_FAILURE::CAUSE_WRITE);
            continue;
        }
        EXPECT_GT(counting.reads, 0);
        EXPECT_LT(counting.reads, listing);
        FileBytes read;
        ASSERT_TRUE(udf.ReadFile(*udf.FindFile("VTS_01_0.IFO"), read)) << udf.GetError();
        EXPECT_EQ(Bytes(read.begin(), read.end()) == ifo, std::string(c.name) == "nothing");
    }
}

} // namespace
