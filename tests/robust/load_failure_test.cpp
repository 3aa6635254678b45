// A failed load keeps, beside its message, why the file was refused: the table, its start sector,
// the bytes it claims and the bytes the file holds from its start, and the field at fault. The
// files are the fixtures cut short or with one field changed.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "support/bytes.h"
#include "support/debug_capture.h"
#include "support/temp_dir.h"
#include "support/written.h"
#include "zerlin/zerlin.h"

namespace {

using namespace ZERLIN;

// These tests feed damaged copies of known files to CVTSInfo, CVMGInfo and CVRMInfo and check the
// tag_LOAD_FAILURE that each load leaves behind. Small helpers cut a copy or overwrite one
// big-endian field, and one load helper per class returns the result together with the failure. A
// table of cases drives the first test, which also compares the captured debug text. The other two
// tests keep the info object itself, to see what a second load does to the failure and what a bad
// path reports.
struct Loaded {
    bool result;
    tag_LOAD_FAILURE failure;
};

// The failure is returned after info is destroyed, so the strings in it must not depend on the
// object that did the load.
Loaded LoadTitleSet(const Bytes& file)
{
    CVTSInfo info;
    const bool result = info.LoadFromBuffer(file.data(), file.size(), CVTSInfo::LOAD_ALL);
    return {result, info.GetLoadFailure()};
}

Loaded LoadVideoManager(const Bytes& file, CVMGInfo::tag_VMG_TYPE type)
{
    CVMGInfo info;
    const bool result = info.LoadFromBuffer(file.data(), file.size(), type, 0xFF);
    return {result, info.GetLoadFailure()};
}

Loaded LoadVRManager(const Bytes& file)
{
    CVRMInfo info;
    const bool result = info.LoadFromBuffer(file.data(), file.size(), 0x03);
    return {result, info.GetLoadFailure()};
}

// Each byte is widened before its shift, because a byte of 0x80 or more shifted by 24 as a plain
// int would reach the sign bit. The bytes 00 00 01 63 give 355. The caller must make sure that at
// + 3 is inside the buffer.
std::uint32_t LoadBE32Of(const Bytes& b, std::size_t at)
{
    return (std::uint32_t(b[at]) << 24) | (std::uint32_t(b[at + 1]) << 16) | (std::uint32_t(b[at + 2]) << 8) | b[at + 3];
}

// Taking the file by value leaves the caller's bytes whole, so one fixture can serve many cases.
Bytes Cut(Bytes file, std::size_t size)
{
    file.resize(size);
    return file;
}

Bytes WithBE32(Bytes file, std::size_t at, std::uint32_t value)
{
    PutBE32(file, at, value);
    return file;
}

Bytes WithBE16(Bytes file, std::size_t at, std::uint16_t value)
{
    PutBE16(file, at, value);
    return file;
}

// A VR manager file of two chapters, as the library writes it.
Bytes VRManagerFile()
{
    CVRMInfo info;
    info.GetChapterTable().AddNode()->CHP_NUMBER = 1;
    info.GetChapterTable().AddNode()->CHP_NUMBER = 2;
    info.AutoComplete();
    return WrittenIntoAllocData(info);
}

// The load is stored as a function and not run while the table is built, so that its debug output
// falls inside the capture of its own case.
struct Case {
    const char* name;
    std::function<Loaded()> load;
    // Only the middle of the report: the loop adds "Exception raised: " before it and
    // "::LoadFromFile." after it.
    const char* message;
    tag_LOAD_FAILURE::tag_CAUSE cause;
    const char* table;
    // Empty when no single field is at fault.
    const char* field;
    std::uint32_t sector;
    // An end address names the last byte, so the claim is one more: 355 gives 356.
    std::uint64_t claimed;
    // Counted from the start of the table to the end of the file, and 0 when the table would start
    // past that end.
    std::uint64_t held;
};

TEST(LoadFailure, EachRefusedFileSaysWhichTableAndWhatAboutIt)
{
    // simple/VTS_01_0.IFO, 12288 bytes: PTT_SRPT at sector 1, VTS_PGCIT at 2 (end address 355),
    // VTS_TMAPT at 3, VTS_C_ADT at 4, VTS_VOBU_ADMAP at 5.
    const Bytes vts = ReadFileBytes(FixturePath("simple/VIDEO_TS/VTS_01_0.IFO"));
    // simple/VIDEO_TS.IFO, 6144 bytes: TT_SRPT at sector 1, VTS_ATRT at 2.
    const Bytes vmg = ReadFileBytes(FixturePath("simple/VIDEO_TS/VIDEO_TS.IFO"));
    const Bytes vrm = VRManagerFile();
    // VTS_ATRT starts at byte 4096 and its end address is 4 bytes in. Its case expects this value
    // plus one.
    const std::uint32_t vtsAtrtEA = LoadBE32Of(vmg, 4096 + 4);
    // The sizes and the end address are checked first because the expected numbers below are
    // worked out from them.
    ASSERT_EQ(vts.size(), 12288u);
    ASSERT_EQ(LoadBE32Of(vts, 2 * 2048 + 4), 355u);
    ASSERT_EQ(vmg.size(), 6144u);

    using F = tag_LOAD_FAILURE;
    // The lambdas hold references to vts, vmg and vrm, which must outlive the table. Sectors are
    // 2048 bytes: a cut at 5 * 2048 + 2 leaves 2 bytes of the table at sector 5, too few to read
    // its end address, so the claim is just the 4-byte header. A start sector of 40 means byte
    // 81920, past the 12288 in the file, hence CAUSE_START with nothing claimed or held. With
    // 0xFFFF chains the end address still fits the file, so the cause is the contents and not the
    // length.
    const std::vector<Case> cases = {
        {"title set shorter than its management table", [&] { return LoadTitleSet(Cut(vts, 1000)); }, "Parse MAT in CVTSInfo",
         F::CAUSE_TRUNCATED, "MAT", "", 0, 2048, 1000},
        {"title set cut inside VTS_PGCIT", [&] { return LoadTitleSet(Cut(vts, 2 * 2048 + 200)); }, "Parse VTS_PGCIT in CVTSInfo",
         F::CAUSE_TRUNCATED, "VTS_PGCIT", "PGCIT_EA", 2, 356, 200},
        {"VTS_PGCIT claims more than the file", [&] { return LoadTitleSet(WithBE32(vts, 2 * 2048 + 4, 0x10000)); },
         "Parse VTS_PGCIT in CVTSInfo", F::CAUSE_TRUNCATED, "VTS_PGCIT", "PGCIT_EA", 2, 0x10001, 12288 - 4096},
        {"VTS_TMAPT_SA past the end of the file", [&] { return LoadTitleSet(WithBE32(vts, 0xD4, 40)); },
         "Parse VTS_TMAPT in CVTSInfo", F::CAUSE_START, "VTS_TMAPT", "VTS_TMAPT_SA", 40, 0, 0},
        {"title set cut inside the header of VTS_VOBU_ADMAP", [&] { return LoadTitleSet(Cut(vts, 5 * 2048 + 2)); },
         "Parse VTS_VOBU_ADMAP in CVTSInfo", F::CAUSE_TRUNCATED, "VTS_VOBU_ADMAP", "VOBU_ADMAP_EA", 5, 4, 2},
        {"VTS_PGCIT lists more chains than its bytes hold", [&] { return LoadTitleSet(WithBE16(vts, 2 * 2048, 0xFFFF)); },
         "Parse VTS_PGCIT in CVTSInfo", F::CAUSE_CONTENTS, "VTS_PGCIT", "", 2, 356, 12288 - 4096},
        {"TT_SRPT claims more than the file",
         [&] { return LoadVideoManager(WithBE32(vmg, 2048 + 4, 5000), CVMGInfo::VMG_DVD_VIDEO); }, "Parse TT_SRPT in CVMGInfo",
         F::CAUSE_TRUNCATED, "TT_SRPT", "TT_SRPT_EA", 1, 5001, 4096},
        {"video manager cut inside the header of TT_SRPT",
         [&] { return LoadVideoManager(Cut(vmg, 2048 + 3), CVMGInfo::VMG_DVD_VIDEO); }, "Parse TT_SRPT in CVMGInfo",
         F::CAUSE_TRUNCATED, "TT_SRPT", "TT_SRPT_EA", 1, 8, 3},
        {"video manager cut inside VTS_ATRT", [&] { return LoadVideoManager(Cut(vmg, 4096 + 100), CVMGInfo::VMG_NONE); },
         "Parse VTS_ATRT in CVMGInfo", F::CAUSE_TRUNCATED, "VTS_ATRT", "VTS_ATRT_EA", 2, std::uint64_t(vtsAtrtEA) + 1, 100},
        {"a DVD-Video manager asked for as DVD+VR", [&] { return LoadVideoManager(vmg, CVMGInfo::VMG_DVD_VR); },
         "this file is not DVD+VR format in CVMGInfo", F::CAUSE_KIND, "", "", 0, 0, 0},
        {"video manager shorter than its management table", [&] { return LoadVideoManager(Cut(vmg, 700), CVMGInfo::VMG_NONE); },
         "Parse MAT in CVMGInfo", F::CAUSE_TRUNCATED, "MAT", "", 0, 1024, 700},
        {"VR manager cut inside the chapter table", [&] { return LoadVRManager(Cut(vrm, 2048 + 10)); },
         "Parse ChapterTable in CVRMInfo", F::CAUSE_TRUNCATED, "ChapterTable", "", 1, 4096, 10},
        {"VR manager that ends before the recording table", [&] { return LoadVRManager(Cut(vrm, 6144)); },
         "Parse RecordingTable in CVRMInfo", F::CAUSE_START, "RecordingTable", "", 3, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Must exist before the load runs. A new one per case keeps the reports apart.
        DebugCapture debug;
        const Loaded loaded = c.load();
        EXPECT_FALSE(loaded.result);
        // The text names LoadFromFile even though these loads come from a buffer.
        EXPECT_EQ(debug.Get(), DebugCapture::Report(std::string("Exception raised: ") + c.message + "::LoadFromFile."));
        const tag_LOAD_FAILURE& f = loaded.failure;
        EXPECT_EQ(f.CAUSE, c.cause);
        EXPECT_STREQ(f.TABLE, c.table);
        EXPECT_STREQ(f.FIELD, c.field);
        EXPECT_EQ(f.SECTOR, c.sector);
        EXPECT_EQ(f.CLAIMED, c.claimed);
        EXPECT_EQ(f.HELD, c.held);
    }
}

TEST(LoadFailure, ALoadThatSucceedsClearsTheReasonOfTheOneBefore)
{
    const Bytes vts = ReadFileBytes(FixturePath("simple/VIDEO_TS/VTS_01_0.IFO"));
    CVTSInfo info;
    // 3000 bytes reach into sector 1 but end before byte 4096, where VTS_PGCIT starts, so that
    // table is refused for its start.
    EXPECT_FALSE(info.LoadFromBuffer(vts.data(), 3000, CVTSInfo::LOAD_ALL));
    EXPECT_EQ(info.GetLoadFailure().CAUSE, tag_LOAD_FAILURE::CAUSE_START);
    EXPECT_STREQ(info.GetLoadFailure().TABLE, "VTS_PGCIT");
    EXPECT_EQ(info.GetLoadFailure().FILE_SIZE, 3000u);
    // The same object is loaded again, since a new one would have no earlier failure to clear.
    EXPECT_TRUE(info.LoadFromBuffer(vts.data(), vts.size(), CVTSInfo::LOAD_ALL));
    EXPECT_EQ(info.GetLoadFailure().CAUSE, tag_LOAD_FAILURE::CAUSE_NONE);
    EXPECT_STREQ(info.GetLoadFailure().TABLE, "");
    // The file size is filled in on success too, while the cause and the table are reset.
    EXPECT_EQ(info.GetLoadFailure().FILE_SIZE, vts.size());
}

class LoadFailureFiles : public TempDirTest {};

TEST_F(LoadFailureFiles, AFileThatCannotBeOpenedOrReadSaysSo)
{
    CVTSInfo vts;
    EXPECT_FALSE(vts.LoadFromFile(Path("missing.IFO").c_str(), CVTSInfo::LOAD_ALL));
    EXPECT_EQ(vts.GetLoadFailure().CAUSE, tag_LOAD_FAILURE::CAUSE_OPEN);
    CVMGInfo vmg;
    // The path is the test's own folder, which exists but has no bytes to read as a file.
    EXPECT_FALSE(vmg.LoadFromFile(m_Dir.c_str(), CVMGInfo::VMG_NONE, 0xFF));
#ifdef _WIN32
    // Windows does not open a folder as a file at all.
    EXPECT_EQ(vmg.GetLoadFailure().CAUSE, tag_LOAD_FAILURE::CAUSE_OPEN);
#else
    // Here a folder can be opened for reading, so the refusal comes only at the read.
    EXPECT_EQ(vmg.GetLoadFailure().CAUSE, tag_LOAD_FAILURE::CAUSE_READ);
#endif
}

} // namespace
