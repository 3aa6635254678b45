// Real discs through the library and back to libdvdread: an information file loaded, completed
// and saved by the library reads in libdvdread exactly as the file dvdauthor made, and without a
// complaint.
#include <gtest/gtest.h>

#include "interop/dvdread_reader.h"

#ifdef ZERLIN_HAVE_DVDREAD

#include <filesystem>
#include <string>

#include "support/bytes.h"
#include "zerlin/vmg.h"
#include "zerlin/vts.h"

namespace {

using namespace ZERLIN;
using namespace interop;

// A title set of one fixture disc. The number both builds the file name and is what
// DvdRead::Open() takes, so the file the library loads and the one libdvdread opens are the same
// title set.
struct TitleSetFile {
    const char* disc;
    int title; // nn of VTS_nn_0.IFO
};

// Both loops over title sets run through this array, so a row added here is checked for an empty
// log and for the round trip.
const TitleSetFile TITLE_SETS[] = {{"simple", 1}, {"menus", 1}, {"twosets", 1}, {"twosets", 2}};

// Takes numbers 1 to 9 only, because the leading zero is fixed text: 2 gives VTS_02_0.IFO.
std::string TitleSetName(int title) { return "VTS_0" + std::to_string(title) + "_0.IFO"; }

// The log is the judge of every other interoperability test: it must be empty for the fixtures and
// must speak up for a file that breaks one of libdvdread's checks.
TEST(DvdReadInterop, LibdvdreadLogsTheChecksAFileFails)
{
    for (const TitleSetFile& file : TITLE_SETS) {
        SCOPED_TRACE(std::string(file.disc) + "/" + TitleSetName(file.title));
        DvdRead original(FixturePath(file.disc));
        ASSERT_TRUE(original.IsOpen());
        // The log fills while the file is read, so it can be judged only after Open().
        ASSERT_NE(original.Open(file.title), nullptr);
        EXPECT_TRUE(original.Log().empty()) << original.LogText();
    }

    DiscFolder folder;
    Bytes bytes = ReadFileBytes(FixturePath("simple/VIDEO_TS/VTS_01_0.IFO"));
    bytes[0x10] = 0x01; // first of the reserved bytes behind VTS_EA
    WriteFileBytes(folder.File("VTS_01_0.IFO"), bytes);
    DvdRead broken(folder.Root());
    // A failed zero check does not make libdvdread refuse the file. The handle alone therefore
    // proves little, and the round trip tests look at the log as well.
    ASSERT_NE(broken.Open(1), nullptr);
    ASSERT_EQ(broken.Log().size(), 1u) << broken.LogText();
    EXPECT_NE(broken.Log()[0].find("vtsi_mat->zero_1"), std::string::npos) << broken.LogText();
}

TEST(DvdReadInterop, VideoManagersLoadedAndSavedReadAsTheOriginals)
{
    for (const char* disc : {"simple", "menus", "twosets"}) {
        SCOPED_TRACE(std::string(disc) + "/VIDEO_TS.IFO");
        const std::string source = FixturePath(std::string(disc) + "/VIDEO_TS/VIDEO_TS.IFO");
        CVMGInfo info;
        ASSERT_TRUE(info.LoadFromFile(source.c_str(), CVMGInfo::VMG_DVD_VIDEO, 0xFF));
        info.AutoComplete();
        // The path depends only on the test name and the process, so it is the same in each round.
        // Declared inside the loop, the folder is removed before the next round creates it again,
        // and after the readers declared below it are closed.
        DiscFolder folder;
        ASSERT_TRUE(info.SaveToFile(folder.File("VIDEO_TS.IFO").c_str()));

        DvdRead original(FixturePath(disc));
        DvdRead rewritten(folder.Root());
        const ifo_handle_t* before = original.Open(0);
        const ifo_handle_t* after = rewritten.Open(0);
        ASSERT_NE(before, nullptr);
        ASSERT_NE(after, nullptr) << rewritten.LogText();
        EXPECT_TRUE(rewritten.Log().empty()) << rewritten.LogText();
        ExpectSameVideoManager(VideoManagerFrom(*after), VideoManagerFrom(*before));
        // The layout is held against the header the library has after saving, not against
        // dvdauthor's file, so tables may start at other sectors than in the original. The file
        // size comes from the disk, which ties the last sector to what was really written.
        ExpectVideoManagerLayout(*after, info.GetMAT().GetHeader(), std::filesystem::file_size(folder.File("VIDEO_TS.IFO")));
    }
}

TEST(DvdReadInterop, TitleSetsLoadedAndSavedReadAsTheOriginals)
{
    for (const TitleSetFile& file : TITLE_SETS) {
        const std::string name = TitleSetName(file.title);
        SCOPED_TRACE(std::string(file.disc) + "/" + name);
        const std::string source = FixturePath(std::string(file.disc) + "/VIDEO_TS/" + name);
        CVTSInfo info;
        ASSERT_TRUE(info.LoadFromFile(source.c_str(), CVTSInfo::LOAD_ALL));
        info.AutoComplete();
        DiscFolder folder;
        ASSERT_TRUE(info.SaveToFile(folder.File(name).c_str()));

        DvdRead original(FixturePath(file.disc));
        DvdRead rewritten(folder.Root());
        const ifo_handle_t* before = original.Open(file.title);
        const ifo_handle_t* after = rewritten.Open(file.title);
        ASSERT_NE(before, nullptr);
        ASSERT_NE(after, nullptr) << rewritten.LogText();
        EXPECT_TRUE(rewritten.Log().empty()) << rewritten.LogText();
        ExpectSameTitleSet(TitleSetFrom(*after), TitleSetFrom(*before));
        ExpectTitleSetLayout(*after, info.GetMAT().GetHeader(), std::filesystem::file_size(folder.File(name)));
    }
}

} // namespace

#else

// The same test names as above, so a build without libdvdread reports them as skipped instead of
// not listing them.
TEST(DvdReadInterop, LibdvdreadLogsTheChecksAFileFails) { GTEST_SKIP() << ZERLIN_NO_DVDREAD; }
TEST(DvdReadInterop, VideoManagersLoadedAndSavedReadAsTheOriginals) { GTEST_SKIP() << ZERLIN_NO_DVDREAD; }
TEST(DvdReadInterop, TitleSetsLoadedAndSavedReadAsTheOriginals) { GTEST_SKIP() << ZERLIN_NO_DVDREAD; }

#endif
