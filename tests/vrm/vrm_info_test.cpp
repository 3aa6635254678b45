// Tests of the VR manager file as a whole.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/byte_order.h"
#include "support/bytes.h"
#include "support/debug_capture.h"
#include "support/temp_dir.h"
#include "support/written.h"
#include "zerlin/vrm.h"

namespace {

using namespace ZERLIN;

// The management table takes the first 2048 bytes, the chapter area the 4096 bytes from 2048 to
// 6143, and the recordings of 512 bytes each start at 6144. The file size does not depend on how
// much of this is filled.
const std::size_t FILE_SIZE = 32768;
const std::size_t CHAPTERS = 2048;
const std::size_t RECORDINGS = 6144;

// Copying the memory into Bytes lets gtest compare it with == and print the differing bytes. The
// caller must pass a size that the object behind p really has.
Bytes Raw(const void* p, std::size_t size)
{
    const unsigned char* b = static_cast<const unsigned char*>(p);
    return Bytes(b, b + size);
}

// The same management table, chapters and recordings, byte for byte.
void ExpectSameObjects(const CVRMInfo& a, const CVRMInfo& b)
{
    EXPECT_EQ(Raw(&a.GetMAT().GetHeader(), 2048), Raw(&b.GetMAT().GetHeader(), 2048));
    EXPECT_EQ(Raw(&a.GetChapterTable().GetHeader(), 32), Raw(&b.GetChapterTable().GetHeader(), 32));
    // The loop below uses the count of a to index both tables, so a mismatch has to stop here.
    // ASSERT_EQ leaves only this helper, and the calling test goes on with its next statement.
    ASSERT_EQ(a.GetChapterTable().GetCount(), b.GetChapterTable().GetCount());
    for (int i = 0; i < a.GetChapterTable().GetCount(); ++i)
        EXPECT_EQ(Raw(a.GetChapterTable().GetNode(i), 16), Raw(b.GetChapterTable().GetNode(i), 16)) << "chapter " << i;
    ASSERT_EQ(a.GetRecInfoTable().GetCount(), b.GetRecInfoTable().GetCount());
    for (int i = 0; i < a.GetRecInfoTable().GetCount(); ++i)
        EXPECT_EQ(Raw(&a.GetRecInfoTable().GetNode(i)->GetRecord(), 512), Raw(&b.GetRecInfoTable().GetNode(i)->GetRecord(), 512))
            << "recording " << i;
}

// A disc as a recorder would describe it: names, dates, key frames, two chapters, three recordings.
void BuildDisc(CVRMInfo& info)
{
    // The function only adds to the tables and does not clear them, so it needs an object without
    // chapters and recordings. Otherwise the counts of 2 and 3 that the tests expect would not
    // hold.
    CVRMI_MAT& mat = info.GetMAT();
    mat.SetID("dvd+vr");
    mat.SetVersion(0x01);
    mat.SetDiscStatus(1);
    mat.SetLastChangeDate(2005, 7, 4);
    mat.SetLastChangeTime(18, 30, 5);
    mat.SetDiscKeyFrame(3, 0x00012345);
    const tag_VRM_NAME_FORMAT discFormat = {0x00, 8, 0x00, 0};
    mat.SetNameFormat(discFormat);
    mat.SetDiscName("Holidays");
    mat.SetAlterDiscName("");
    mat.SetManufacturerID("Recorder Works");
    mat.SetPlayerModelID("RW-100");
    mat.SetFirmwareID("1.02");
    mat.SetMenuLayoutID(0x0102);
    mat.SetFullTitleCount(3);
    mat.SetDiscPBSeqCount(3);
    for (int i = 0; i < 3; ++i)
        mat.SetDiscPBSeqEntry(i, static_cast<unsigned char>(i + 1));

    CVRMChapterTable& chapters = info.GetChapterTable();
    for (std::uint32_t i = 0; i < 2; ++i) {
        tag_VRCHPI* chapter = chapters.AddNode();
        chapter->CHP_DATA_0[0] = static_cast<unsigned char>(0x10 + i);
        // The numbers are 0x00020000 and 0x00020100. Together with the marks in the first and last
        // byte they make the two chapters differ at both ends and in the middle.
        chapter->CHP_NUMBER = 0x00020000 + 0x100 * i;
        chapter->CHP_DATA_8[7] = static_cast<unsigned char>(0x20 + i);
    }

    const char* names[] = {"Beach", "Mountains", "Harbour at night"};
    for (int i = 0; i < 3; ++i) {
        CVRMRecording* recording = info.GetRecInfoTable().AddNode();
        recording->SetStatus(CVRMRecording::REC_VALID);
        recording->SetMode(true, i == 1, CVRMRecording::PL_MATCH_1);
        recording->SetBitrate(CVRMRecording::VRM_QUALITY_2);
        recording->SetSource(static_cast<CVRMRecording::tag_VRM_SOURCE>(i + 1));
        recording->SetContentCat(1, static_cast<unsigned char>(i));
        recording->SetVOBInfo(true);
        recording->SetRecDate(2005, 7, 1 + i);
        recording->SetRecTime(10 + i, 15, 0);
        recording->SetPlayBackTime(FPS_25, 600000u * static_cast<std::uint32_t>(i + 1) + 480);
        // The end addresses are 0xFFFF, 0x1FFFF and 0x2FFFF, so each recording can be recognized
        // by this field alone.
        recording->SetEndAddress(0x10000u * static_cast<std::uint32_t>(i + 1) - 1);
        recording->SetChapterMarkerCount(static_cast<unsigned char>(i + 1));
        recording->SetKeyFrame(static_cast<unsigned char>(i), 0x100u * static_cast<std::uint32_t>(i + 1));
        recording->SetName(names[i]);
        recording->SetAlterName(i == 2 ? "Harbour" : nullptr);
        recording->SetVRPLInfo(static_cast<unsigned char>(i + 1), i != 2);
        recording->SetPLChapterRef(0, static_cast<unsigned char>(i));
    }
    // This has to come last, since the stored chapter count follows the added chapters only here.
    // Without it the count would stay 0 and SaveToFile would refuse the object.
    info.AutoComplete();
}

// The base class supplies the folder m_Dir and Path() for the tests that work with files. The last
// test stays in memory and does without the fixture.
class VRMInfoFile : public TempDirTest {};

TEST_F(VRMInfoFile, AWholeDiscSavedAndLoadedAgainGivesTheSameBytesAndObjects)
{
    CVRMInfo built;
    BuildDisc(built);
    ASSERT_TRUE(built.SaveToFile(Path("VR_MANGR.IFO").c_str()));
    const Bytes saved = ReadFileBytes(Path("VR_MANGR.IFO"));
    ASSERT_EQ(saved.size(), FILE_SIZE);

    // The values given to the API stand where the layout puts them, big-endian.
    EXPECT_EQ(Bytes(saved.begin(), saved.begin() + 12), Bytes({'D', 'V', 'D', '+', 'V', 'R', 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(LoadBE32(&saved[0x01C]), 16u);
    // Date and time are stored with one decimal digit in each half byte: 2005 is 0x20 0x05 and
    // 18:30:05 is 0x18 0x30 0x05. The month byte for July is 0x27, so bits above the digit 7 are
    // set as well.
    EXPECT_EQ(Bytes(saved.begin() + 0x047, saved.begin() + 0x04F), Bytes({0x20, 0x05, 0x27, 0x04, 0xFF, 0x18, 0x30, 0x05}));
    EXPECT_EQ(LoadBE32(&saved[0x078]), 0x00012345u);
    EXPECT_EQ(Raw(&saved[0x080], 9), Bytes({'H', 'o', 'l', 'i', 'd', 'a', 'y', 's', 0}));
    EXPECT_EQ(LoadBE16(&saved[0x140]), 0x0102);
    EXPECT_EQ(saved[CHAPTERS], 2);
    // The second chapter starts at 2048 + 32 + 16, and its number stands four bytes further on.
    EXPECT_EQ(LoadBE32(&saved[CHAPTERS + 32 + 16 + 4]), 0x00020100u);
    EXPECT_EQ(saved[RECORDINGS + 512 * 2], 1) << "third recording's status";
    // The third recording starts at 6144 + 1024 = 7168. Its end address is 3 * 0x10000 - 1 =
    // 0x2FFFF.
    EXPECT_EQ(LoadBE32(&saved[RECORDINGS + 512 * 2 + 0x01C]), 0x0002FFFFu);
    EXPECT_EQ(saved[RECORDINGS + 512 * 2 + 0x03D], 16) << "length of \"Harbour at night\"";
    EXPECT_EQ(Raw(&saved[RECORDINGS + 512 * 2 + 0x040], 16), Raw("Harbour at night", 16));

    CVRMInfo loaded;
    ASSERT_TRUE(loaded.LoadFromFile(Path("VR_MANGR.IFO").c_str(), 0x03));
    ExpectSameObjects(loaded, built);
    // Saving the loaded object again shows that the load lost nothing that the comparison of
    // objects does not look at.
    ASSERT_TRUE(loaded.SaveToFile(Path("again.IFO").c_str()));
    EXPECT_EQ(ReadFileBytes(Path("again.IFO")), saved);
}

// Where GetData puts each structure; every byte that is not listed is 0. A layout that would
// load again as another file (a chapter beyond the stored count) is not saved.
TEST_F(VRMInfoFile, LayoutOfTheFile)
{
    struct Case {
        const char* name;
        std::function<void(CVRMInfo&)> build;
        // Returns the bytes that differ from an all-zero file, as offsets with the bytes that
        // stand there. Any other byte that is not 0 makes the comparison fail.
        std::function<std::vector<Change>()> expected;
        // The message of a refused save. Null means that the save must succeed and the file must
        // equal the expected bytes.
        const char* refusal = nullptr;
    };
    const Case cases[] = {
        {"a new file", [](CVRMInfo& info) { info.AutoComplete(); },
         [] {
             // AutoComplete sets this number even in a file without chapters and recordings. The
             // next case leaves out the call, and there the field stays 0.
             return std::vector<Change>{{0x01C, {0, 0, 0, 0x10}}};
         }},
        {"without AutoComplete the stored counts are written",
         [](CVRMInfo& info) { info.GetChapterTable().AddNode()->CHP_NUMBER = 0x0A0B0C0D; },
         [] {
             // The chapter is written at 2080 although the count at 2048 is still 0. A load goes
             // by the count and would drop it, which is why the save is refused.
             return std::vector<Change>{{CHAPTERS + 32, {0, 0, 0, 0, 0x0A, 0x0B, 0x0C, 0x0D}}};
         },
         "Exception raised: GetData of ChapterTable would not load again in CVRMInfo::SaveToFile."},
        {"two chapters and three recordings",
         [](CVRMInfo& info) {
             for (std::uint32_t i = 0; i < 2; ++i)
                 info.GetChapterTable().AddNode()->CHP_NUMBER = 0x01010101 * (i + 1);
             for (std::uint32_t i = 0; i < 3; ++i) {
                 CVRMRecording* recording = info.GetRecInfoTable().AddNode();
                 recording->SetStatus(CVRMRecording::REC_VALID);
                 recording->SetEndAddress(0x0F000000 + i);
             }
             info.AutoComplete();
         },
         [] {
             std::vector<Change> changes = {{0x01C, {0, 0, 0, 0x10}}, {CHAPTERS, {2}}};
             for (std::size_t i = 0; i < 2; ++i) {
                 const unsigned char n = static_cast<unsigned char>(i + 1);
                 changes.push_back({CHAPTERS + 32 + 16 * i + 4, {n, n, n, n}});
             }
             for (std::size_t i = 0; i < 3; ++i) {
                 changes.push_back({RECORDINGS + 512 * i, {1}});
                 changes.push_back({RECORDINGS + 512 * i + 0x01C, {0x0F, 0, 0, static_cast<unsigned char>(i)}});
             }
             return changes;
         }},
        {"254 chapters and 49 recordings fill their areas and no more",
         [](CVRMInfo& info) {
             // One attempt more than fits: the 255th AddNode returns null, and without the check
             // memset would write through that pointer. The same holds for the 50th recording
             // below.
             for (int i = 0; i < 255; ++i) {
                 tag_VRCHPI* chapter = info.GetChapterTable().AddNode();
                 if (chapter != nullptr)
                     std::memset(chapter, 0xC1, sizeof *chapter);
             }
             for (int i = 0; i < 50; ++i) {
                 CVRMRecording* recording = info.GetRecInfoTable().AddNode();
                 // The whole record is filled, status and end address included. The expected bytes
                 // are 0xB2 throughout, so AutoComplete must leave the contents of a recording
                 // alone.
                 if (recording != nullptr)
                     std::memset(&recording->GetRecord(), 0xB2, sizeof(tag_VRMI_RECI));
             }
             info.AutoComplete();
         },
         [] {
             // The chapters end at 2080 + 4064 = 6144, exactly where the recordings begin. The 49
             // recordings end at 6144 + 25088 = 31232, and the remaining 1536 bytes must stay 0.
             return std::vector<Change>{{0x01C, {0, 0, 0, 0x10}},
                                        {CHAPTERS, {254}},
                                        {CHAPTERS + 32, Bytes(254 * 16, 0xC1)},
                                        {RECORDINGS, Bytes(49 * 512, 0xB2)}};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CVRMInfo info;
        EXPECT_EQ(info.GetDataSize(), FILE_SIZE);
        c.build(info);
        Bytes expected(FILE_SIZE, 0);
        ApplyChanges(expected, c.expected());
        // GetData is checked in the refused case too: it writes the stored counts as they are, and
        // only SaveToFile turns the object down.
        EXPECT_EQ(WrittenIntoAllocData(info), expected);
        if (c.refusal != nullptr) {
            // The capture starts just before the save, so the report it is compared with can come
            // only from that call.
            DebugCapture debug;
            EXPECT_FALSE(info.SaveToFile(Path("refused.IFO").c_str()));
            EXPECT_EQ(debug.Get(), DebugCapture::Report(c.refusal));
            EXPECT_FALSE(std::ifstream(Path("refused.IFO")).good()) << "nothing is written";
            continue;
        }
        ASSERT_TRUE(info.SaveToFile(Path("layout.IFO").c_str()));
        EXPECT_EQ(ReadFileBytes(Path("layout.IFO")), expected);
    }
}

TEST_F(VRMInfoFile, TheMaskSelectsTheStructuresAndTheOthersAreSavedAsZeroAreas)
{
    CVRMInfo built;
    BuildDisc(built);
    const Bytes full = WrittenIntoAllocData(built);
    WriteFileBytes(Path("VR_MANGR.IFO"), full);

    struct Case {
        unsigned char mask;
        bool chapters;
        bool recordings;
    };
    // Bit 0x01 selects the chapters and 0x02 the recordings. 0xFC sets all the other bits and must
    // act like 0x00. The management table is loaded with every one of these masks.
    const Case cases[] = {
        {0x00, false, false}, {0x01, true, false}, {0x02, false, true}, {0x03, true, true}, {0xFC, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.mask));
        CVRMInfo info;
        // The first load fills both tables, so the second one has to empty those that its mask
        // leaves out. A single load into a new object could not show that.
        ASSERT_TRUE(info.LoadFromFile(Path("VR_MANGR.IFO").c_str(), 0x03));
        ASSERT_TRUE(info.LoadFromFile(Path("VR_MANGR.IFO").c_str(), c.mask));
        EXPECT_EQ(Raw(&info.GetMAT().GetHeader(), 2048), Raw(&built.GetMAT().GetHeader(), 2048));
        EXPECT_EQ(info.GetChapterTable().GetCount(), c.chapters ? 2 : 0);
        EXPECT_EQ(info.GetRecInfoTable().GetCount(), c.recordings ? 3 : 0);

        Bytes expected = full;
        // A table that was not loaded is saved with a zero header as well, so its count is 0 and
        // the file can be loaded again with any mask.
        if (!c.chapters)
            std::fill(expected.begin() + CHAPTERS, expected.begin() + RECORDINGS, 0);
        if (!c.recordings)
            std::fill(expected.begin() + RECORDINGS, expected.end(), 0);
        ASSERT_TRUE(info.SaveToFile(Path("saved.IFO").c_str()));
        EXPECT_EQ(ReadFileBytes(Path("saved.IFO")), expected);
    }
}

// Malformed files fail with the message of the structure that does not fit, and the load reads
// nothing outside the bytes it was given (each buffer is allocated to its exact size, so that the
// sanitizer build catches a read past its end).
TEST_F(VRMInfoFile, MalformedFilesFailCleanlyWithTheirMessage)
{
    CVRMInfo built;
    BuildDisc(built);
    const Bytes full = WrittenIntoAllocData(built);
    // Copies the first size bytes of the good file; size must not exceed the file's length.
    auto cut = [&](std::size_t size) { return Bytes(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(size)); };
    // 255 chapters would end at 2080 + 4080 = 6160, 16 bytes into the recordings. In the full file
    // those bytes exist, so only the limit of 254 can refuse the count. In the copy cut at 6144
    // they lie past the end.
    Bytes count255 = full;
    count255[CHAPTERS] = 255;
    Bytes count255AtTheEnd = cut(RECORDINGS);
    count255AtTheEnd[CHAPTERS] = 255;

    // The test calls LoadFromBuffer, but the messages name LoadFromFile, as they do when the bytes
    // come from a file.
    const std::string MAT = "Exception raised: Parse MAT in CVRMInfo::LoadFromFile.";
    const std::string CHAPTER_TABLE = "Exception raised: Parse ChapterTable in CVRMInfo::LoadFromFile.";
    const std::string RECORDING_TABLE = "Exception raised: Parse RecordingTable in CVRMInfo::LoadFromFile.";
    struct Case {
        const char* name;
        Bytes file;
        unsigned char mask;
        std::string message; // empty: the load succeeds
        // Tells whether the management table holds the file's content after the load. It is parsed
        // first, so a failure in a later structure leaves it loaded, and only its own failure
        // leaves it zero.
        bool matKept;
        int chapters;
        int recordings;
    };
    // The structures are parsed in the order of the file, and the ones before the failing one stay
    // loaded. A file of 4000 bytes holds the two chapters, which end at 2112, so they are kept
    // when the recordings fail. At 2104 bytes the second chapter is cut, and then the first one is
    // dropped too. A table that is not selected is not checked, so a count of 255 does no harm
    // there.
    const Case cases[] = {
        {"no bytes", Bytes(), 0x00, MAT, false, 0, 0},
        {"shorter than the management table", cut(2047), 0x03, MAT, false, 0, 0},
        {"only the management table, nothing selected", cut(2048), 0x00, "", true, 0, 0},
        {"only the management table, chapters selected", cut(2048), 0x01, CHAPTER_TABLE, true, 0, 0},
        {"ends inside the chapter header", cut(CHAPTERS + 20), 0x01, CHAPTER_TABLE, true, 0, 0},
        {"ends inside the second chapter", cut(CHAPTERS + 32 + 16 + 8), 0x03, CHAPTER_TABLE, true, 0, 0},
        {"ends after the chapters, recordings not selected", cut(CHAPTERS + 64), 0x01, "", true, 2, 0},
        {"ends before the recording table", cut(4000), 0x03, RECORDING_TABLE, true, 2, 0},
        {"ends at the recording table", cut(RECORDINGS), 0x02, RECORDING_TABLE, true, 0, 0},
        {"ends inside the first recording", cut(RECORDINGS + 300), 0x03, RECORDING_TABLE, true, 2, 0},
        {"a chapter count of 255", count255, 0x03, CHAPTER_TABLE, true, 0, 0},
        {"a chapter count of 255 at the end of the bytes", count255AtTheEnd, 0x01, CHAPTER_TABLE, true, 0, 0},
        {"a chapter count of 255, chapters not selected", count255, 0x02, "", true, 0, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The extra byte for an empty file only avoids an array of length zero. It is never handed
        // over, since that case passes a null pointer with size 0.
        std::unique_ptr<unsigned char[]> exact(new unsigned char[c.file.size() + (c.file.empty() ? 1 : 0)]);
        std::copy(c.file.begin(), c.file.end(), exact.get());
        CVRMInfo info;
        // The object starts with the complete disc, so any count of 0 expected below means that
        // the load removed the old content.
        BuildDisc(info);
        DebugCapture debug;
        const bool loaded = info.LoadFromBuffer(c.file.empty() ? nullptr : exact.get(), c.file.size(), c.mask);
        EXPECT_EQ(loaded, c.message.empty());
        EXPECT_EQ(debug.Get(), c.message.empty() ? std::vector<std::string>() : DebugCapture::Report(c.message));
        EXPECT_EQ(Raw(&info.GetMAT().GetHeader(), 2048), c.matKept ? Raw(&built.GetMAT().GetHeader(), 2048) : Bytes(2048, 0));
        EXPECT_EQ(info.GetChapterTable().GetCount(), c.chapters);
        EXPECT_EQ(info.GetRecInfoTable().GetCount(), c.recordings);
    }
}

TEST_F(VRMInfoFile, FailuresOfTheFileItselfNameLoadFromFileAndSaveToFile)
{
    // All other bytes are 0, and the management table made of them is accepted: the expected
    // message names the chapter table.
    Bytes count255(FILE_SIZE, 0);
    count255[CHAPTERS] = 255;
    WriteFileBytes(Path("bad.IFO"), count255);
    struct Case {
        std::function<bool(CVRMInfo&)> run;
        std::string message;
        // A load empties the object even if the file cannot be opened, so the former disc is lost.
        // A failed save leaves the object as it was.
        bool emptied; // the object was cleared by the load
    };
    const Case cases[] = {
        {[&](CVRMInfo& info) { return info.LoadFromFile(Path("missing.IFO").c_str(), 0x03); },
         "Exception raised: CreateFile() in CVRMInfo::LoadFromFile.", true},
        {[&](CVRMInfo& info) { return info.LoadFromFile(m_Dir.c_str(), 0x03); },
         std::string("Exception raised: ") + FOLDER_LOAD_FAILURE + " in CVRMInfo::LoadFromFile.", true},
        {[&](CVRMInfo& info) { return info.LoadFromFile(Path("bad.IFO").c_str(), 0x03); },
         "Exception raised: Parse ChapterTable in CVRMInfo::LoadFromFile.", true},
        {[&](CVRMInfo& info) { return info.SaveToFile(Path("no-such-dir/VR_MANGR.IFO").c_str()); },
         "Exception raised: CreateFile() in CVRMInfo::SaveToFile.", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        CVRMInfo info;
        BuildDisc(info);
        DebugCapture debug;
        EXPECT_FALSE(c.run(info));
        EXPECT_EQ(debug.Get(), DebugCapture::Report(c.message));
        EXPECT_EQ(info.GetRecInfoTable().GetCount(), c.emptied ? 0 : 3);
        EXPECT_EQ(info.GetChapterTable().GetCount(), c.emptied ? 0 : 2);
    }
}

TEST(VRMInfo, AllocDataIsZeroFilledAndCopiesAreDeep)
{
    CVRMInfo info;
    // The buffer has the size of the whole file and belongs to the caller until it goes back
    // through FreeData, which also accepts null.
    unsigned char* buffer = info.AllocData();
    EXPECT_EQ(Bytes(buffer, buffer + FILE_SIZE), Bytes(FILE_SIZE, 0));
    info.FreeData(buffer);
    info.FreeData(nullptr);

    BuildDisc(info);
    const Bytes original = WrittenIntoAllocData(info);
    CVRMInfo copy(info);
    CVRMInfo assigned;
    // The chapter added here must disappear in the assignment. The two copied chapters minus the
    // deleted one give the count of 1 checked below.
    assigned.GetChapterTable().AddNode();
    assigned = info;
    copy.GetRecInfoTable().GetNode(0)->SetName("changed");
    assigned.GetChapterTable().DeleteNode(0);
    assigned.GetMAT().SetDiscName("changed");
    // All changes were made through the copies, so the source must still write the same bytes.
    // Shared recordings, chapters or management data would show here.
    EXPECT_EQ(WrittenIntoAllocData(info), original);
    EXPECT_NE(WrittenIntoAllocData(copy), original);
    EXPECT_EQ(assigned.GetChapterTable().GetCount(), 1);
    EXPECT_EQ(copy.GetChapterTable().GetCount(), 2);
    info.Clear();
    // Clear also resets the number at 0x01C that AutoComplete had set, so the output is zero
    // throughout, unlike that of a new object after AutoComplete.
    EXPECT_EQ(WrittenIntoAllocData(info), Bytes(FILE_SIZE, 0));
}

} // namespace
