// ifotool on whole discs: info against lsdvd, check and sync on the stale disc, rewrite.
#ifdef IFOTOOL_PATH

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "disc/disc_test_support.h"
#include "support/bytes.h"
#include "support/tool_run.h"
#include "zerlin/vts.h"

namespace {

namespace fs = std::filesystem;
using namespace ZERLIN;

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// What a title listing says of each title: its length and the lengths of its chapters, and the
// languages of its audio streams.
struct TitleListing {
    std::string length;
    std::vector<std::string> chapters;
    std::vector<std::string> audio;
    bool operator==(const TitleListing& other) const
    {
        return length == other.length && chapters == other.chapters && audio == other.audio;
    }
};

std::ostream& operator<<(std::ostream& out, const TitleListing& title)
{
    out << title.length << " [";
    for (const std::string& c : title.chapters)
        out << c << " ";
    out << "] audio [";
    for (const std::string& a : title.audio)
        out << a << " ";
    return out << "]";
}

// The titles of a listing: a line that matches title starts a title with its length, and the
// lines after it that match chapter and audio give its chapter lengths and audio languages.
std::vector<TitleListing> Titles(const std::string& text, const std::regex& title, const std::regex& chapter,
                                 const std::regex& audio)
{
    std::vector<TitleListing> titles;
    std::smatch m;
    for (const std::string& line : Lines(text)) {
        if (std::regex_search(line, m, title))
            titles.push_back(TitleListing{m[1], {}, {}});
        else if (!titles.empty() && std::regex_search(line, m, chapter))
            titles.back().chapters.push_back(m[1]);
        else if (!titles.empty() && std::regex_search(line, m, audio))
            titles.back().audio.push_back(m[1]);
    }
    return titles;
}

std::vector<TitleListing> FromLsdvd(const std::string& text)
{
    return Titles(text, std::regex(R"(^Title: \d+, Length: (\S+) Chapters: (\d+))"),
                  std::regex(R"(^\s+Chapter: \d+, Length: (\S+),)"), std::regex(R"(^\s+Audio: \d+, Language: (\w\w) )"));
}

std::vector<TitleListing> FromIfotool(const std::string& text)
{
    return Titles(text, std::regex(R"(^Title \d+: title set \d+, title \d+, length (\S+), 25 fps)"),
                  std::regex(R"(^  Chapter \d+: (\S+)$)"), std::regex(R"(^  Audio \d+: (\w\w) )"));
}

class DiscTool : public DiscTest {
protected:
    // Runs ifotool from the fixture folder tests/data, so that fixture discs are named as given.
    ToolRun Tool(const std::string& args) { return RunTool(ZERLIN_TEST_DATA_DIR, args, m_Dir); }
};

TEST_F(DiscTool, InfoListsEveryTitleAsLsdvdDoes)
{
    if (std::system("command -v lsdvd > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "lsdvd not found: install lsdvd to compare title listings with it";
    for (const char* disc : {"discs/menus", "discs/twosets"}) {
        SCOPED_TRACE(disc);
        const ToolRun info = Tool(std::string("info ") + disc);
        ASSERT_EQ(info.status, 0) << info.err;
        const std::string listing = Path("lsdvd.txt");
        ASSERT_EQ(std::system(
                      ("lsdvd -x '" ZERLIN_TEST_DATA_DIR "/" + std::string(disc) + "' > '" + listing + "' 2> /dev/null").c_str()),
                  0);
        const std::vector<TitleListing> expected = FromLsdvd(ReadText(listing));
        ASSERT_EQ(expected.size(), 2u);
        EXPECT_EQ(FromIfotool(info.out), expected) << info.out;
        EXPECT_NE(info.out.find("Longest title: 01\n"), std::string::npos) << info.out;
    }
}

// A playback time whose frame-rate bits name no rate (codes 0 and 2) gives its frames no length:
// info lists such a title with the length that dump gives as its "ms".
TEST_F(DiscTool, InfoGivesTheFramesOfATimeWithoutARateNoLengthAsDumpDoes)
{
    const std::string disc = CopyDisc("menus");
    const std::string file = disc + "/VIDEO_TS/VTS_01_0.IFO";
    for (const unsigned char rate : {0x00, 0x80}) {
        SCOPED_TRACE(int(rate));
        CVTSInfo vts;
        ASSERT_TRUE(vts.LoadFromFile(file.c_str(), 0xFF));
        const tag_PRESENT_TIME time{0x00, 0x00, 0x05, static_cast<unsigned char>(rate | 0x12)}; // 5 s and 12 frames
        for (int p = 0; p < vts.GetPGCTable().GetPGCCount(); ++p) {
            CPGCInfo* pgc = vts.GetPGCTable().GetPGC(p);
            pgc->SetPlayBackTime(time);
            for (int c = 0; c < pgc->GetCellTable().GetCount(); ++c)
                pgc->GetCellTable().GetNode(c)->C_PBTM = time;
        }
        vts.AutoComplete();
        ASSERT_TRUE(vts.SaveToFile(file.c_str()));
        const ToolRun info = Tool("info '" + disc + "'");
        ASSERT_EQ(info.status, 0) << info.err;
        EXPECT_NE(info.out.find("Title 01: title set 01, title 1, length 00:00:05.000, unknown fps"), std::string::npos)
            << info.out;
        EXPECT_NE(info.out.find("  Chapter 01: 00:00:05.000\n"), std::string::npos) << info.out;
        const nlohmann::json json = nlohmann::json::parse(Tool("dump --json '" + file + "'").out);
        EXPECT_EQ(json["VTS_PGCIT"]["pgcs"][0]["playback_time"]["ms"], 5000);
    }
}

TEST_F(DiscTool, CheckNamesEveryStaleFieldOfTheStaleDiscAndNothingOnTheOthers)
{
    const ToolRun stale = Tool("check discs/stale");
    EXPECT_EQ(stale.status, 1);
    EXPECT_EQ(Lines(stale.out),
              (std::vector<std::string>{
                  "discs/stale/VIDEO_TS/VTS_01_0.IFO: differs from VTS_01_0.BUP",
                  "discs/stale/VIDEO_TS/VTS_02_0.IFO: differs from VTS_02_0.BUP",
                  "discs/stale/VIDEO_TS/VIDEO_TS.IFO: VTS_ATRT entry 2 differs from VTS_02_0.IFO in the attributes "
                  "from VTSI_MAT byte 0x206 on",
                  "discs/stale/VIDEO_TS/VIDEO_TS.IFO: title 1: PTT_Ns is 2, but title 1 of VTS_01_0.IFO has 1 chapter",
              }));
    for (const char* disc : {"discs/menus", "discs/twosets"}) {
        SCOPED_TRACE(disc);
        const ToolRun clean = Tool(std::string("check ") + disc);
        EXPECT_EQ(clean.status, 0);
        EXPECT_EQ(clean.out, std::string(disc) + ": no findings\n");
    }
}

// The repair of the stale disc: the dry run lists the changes and writes nothing; the sync
// changes exactly the bytes of the stale fields (as cmp -l would list them) and writes the BUPs.
TEST_F(DiscTool, SyncRepairsTheStaleDiscInExactlyItsStaleBytes)
{
    const std::string root = CopyDisc("stale");
    const std::map<std::string, Bytes> before = FolderFiles(root + "/VIDEO_TS");
    const std::vector<std::string> changes = {
        "VIDEO_TS.IFO: TT_SRPT.titles[0].chapters: 2 -> 1",
        "VIDEO_TS.IFO: VTS_ATRT.title_sets[1].audio[0].language: fr (French) -> it (Italian)",
        "VIDEO_TS.IFO: VTS_ATRT.title_sets[1].audio[0].bytes: 44 41 66 72 00 00 00 00 -> 44 41 69 74 00 00 00 00",
        "VIDEO_TS.IFO: written anew, 3 bytes change",
        "VIDEO_TS.BUP: written anew as a copy of VIDEO_TS.IFO",
        "VTS_01_0.BUP: written anew as a copy of VTS_01_0.IFO",
        "VTS_02_0.BUP: written anew as a copy of VTS_02_0.IFO",
    };
    const ToolRun dry = Tool("sync --dry-run '" + root + "'");
    EXPECT_EQ(dry.status, 0) << dry.err;
    std::vector<std::string> listed = changes;
    listed.push_back("dry run: nothing written");
    EXPECT_EQ(Lines(dry.out), listed);
    EXPECT_TRUE(FolderFiles(root + "/VIDEO_TS") == before);

    const ToolRun sync = Tool("sync '" + root + "'");
    EXPECT_EQ(sync.status, 0) << sync.err;
    EXPECT_EQ(Lines(sync.out), changes);
    const std::map<std::string, Bytes> after = FolderFiles(root + "/VIDEO_TS");
    ASSERT_EQ(after.size(), before.size());
    for (const auto& [name, bytes] : before) {
        SCOPED_TRACE(name);
        if (name == "VIDEO_TS.IFO" || name.find(".BUP") != std::string::npos)
            continue;
        EXPECT_TRUE(after.at(name) == bytes);
    }
    // cmp -l of VIDEO_TS.IFO: PTT_Ns of title 1 (TT_SRPT at sector 1) and the language of VTS_02's
    // audio stream in its VTS_ATRT entry (VTS_ATRT at sector 2, entry 2 at offset 8 + 2 x 4 + 776 = 0x318).
    std::vector<std::size_t> changed;
    const Bytes& oldVmg = before.at("VIDEO_TS.IFO");
    const Bytes& newVmg = after.at("VIDEO_TS.IFO");
    ASSERT_EQ(newVmg.size(), oldVmg.size());
    for (std::size_t i = 0; i < oldVmg.size(); ++i)
        if (oldVmg[i] != newVmg[i])
            changed.push_back(i);
    EXPECT_EQ(changed, (std::vector<std::size_t>{2048 + 11, 4096 + 0x318 + 8 + 0x106, 4096 + 0x318 + 8 + 0x107}));
    for (const char* base : {"VIDEO_TS", "VTS_01_0", "VTS_02_0"}) {
        SCOPED_TRACE(base);
        EXPECT_TRUE(after.at(std::string(base) + ".BUP") == after.at(std::string(base) + ".IFO"));
    }

    const ToolRun again = Tool("sync '" + root + "'");
    EXPECT_EQ(again.status, 0);
    EXPECT_EQ(again.out, root + ": nothing to change\n");
    const ToolRun check = Tool("check '" + root + "'");
    EXPECT_EQ(check.status, 0) << check.out;
}

// Sync and the edits say alike which information files a save writes anew: a backup that is
// missing, an IFO missing beside its backup (the disc loads from the backup), an IFO longer than
// its tables. A dry run writes none of them.
TEST_F(DiscTool, ADryRunNamesEachInformationFileASaveWritesAnew)
{
    const std::string fixture = DiscFixture("twosets") + "/VIDEO_TS/";
    const std::uintmax_t set1 = fs::file_size(fixture + "VTS_01_0.IFO"), set2 = fs::file_size(fixture + "VTS_02_0.BUP");
    struct Case {
        const char* file; // the file of the copy that is removed, or grown by a sector
        bool remove;
        const char* command;
        std::vector<std::string> out;
    };
    const std::vector<Case> cases = {
        {"VTS_01_0.BUP",
         true,
         "sync --dry-run",
         {"VTS_01_0.BUP: written anew as a copy of VTS_01_0.IFO", "dry run: nothing written"}},
        {"VTS_01_0.BUP",
         true,
         "region --free --dry-run",
         {"VTS_01_0.BUP: written anew as a copy of VTS_01_0.IFO", "dry run: nothing written"}},
        {"VTS_02_0.IFO",
         true,
         "sync --dry-run",
         {"VTS_02_0.IFO: written anew, a new file of " + std::to_string(set2) + " bytes", "dry run: nothing written"}},
        {"VTS_01_0.IFO",
         false,
         "puops --remove --dry-run",
         {"VTS_01_0.IFO: written anew, " + std::to_string(set1 + 2048) + " -> " + std::to_string(set1) + " bytes",
          "dry run: nothing written"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.command) + " without " + c.file);
        const std::string root = CopyDisc("twosets");
        const std::string file = root + "/VIDEO_TS/" + c.file;
        if (c.remove) {
            fs::remove(file);
        } else {
            Bytes grown = ReadFileBytes(file);
            grown.resize(grown.size() + 2048, 0);
            WriteFileBytes(file, grown);
        }
        const std::map<std::string, Bytes> before = FolderFiles(root + "/VIDEO_TS");
        const std::string command = c.command;
        const std::size_t space = command.find(' ');
        const ToolRun run = Tool(command.substr(0, space) + " '" + root + "'" + command.substr(space));
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(Lines(run.out), c.out);
        EXPECT_TRUE(FolderFiles(root + "/VIDEO_TS") == before);
        fs::remove_all(root);
    }
}

TEST_F(DiscTool, RewriteWritesTheInformationFilesOfADiscAndNoVOBFile)
{
    const std::string out = Path("out");
    const ToolRun run = Tool("rewrite discs/twosets '" + out + "'");
    ASSERT_EQ(run.status, 0) << run.err;
    std::map<std::string, Bytes> expected = FolderFiles(DiscFixture("twosets") + "/VIDEO_TS");
    for (auto it = expected.begin(); it != expected.end();)
        it = it->first.find(".VOB") != std::string::npos ? expected.erase(it) : std::next(it);
    EXPECT_TRUE(FolderFiles(out + "/VIDEO_TS") == expected);
}

TEST_F(DiscTool, ADiscThatDoesNotLoadAndASyncOfAFileFail)
{
    const std::string empty = Path("empty");
    fs::create_directories(empty);
    for (const std::string command : {"info", "check", "sync"}) {
        SCOPED_TRACE(command);
        const ToolRun run = Tool(command + " '" + empty + "'");
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.err.find("Exception raised: Load VIDEO_TS.IFO in CDiscInfo::LoadFromFolder."), std::string::npos)
            << run.err;
    }
    const ToolRun file = Tool("sync discs/twosets/VIDEO_TS/VIDEO_TS.IFO");
    EXPECT_EQ(file.status, 2);
}

// A VOB file whose size cannot be read (a folder in its place) leaves the sectors that follow from
// it unknown: sync and the edits that complete the disc fail and write nothing.
TEST_F(DiscTool, AnUnreadableVOBFailsEveryCommandThatSavesTheDisc)
{
    const std::vector<std::pair<std::string, std::string>> commands = {
        {"sync", ""}, {"region", " --allow 1"}, {"first-play", " --title 1"}};
    for (const auto& [command, options] : commands) {
        SCOPED_TRACE(command);
        const std::string root = CopyDisc("stale");
        fs::remove(root + "/VIDEO_TS/VTS_01_1.VOB");
        fs::create_directory(root + "/VIDEO_TS/VTS_01_1.VOB");
        const Bytes before = ReadFileBytes(root + "/VIDEO_TS/VIDEO_TS.IFO");
        const ToolRun run = Tool(command + " '" + root + "'" + options);
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.err.find("VTS_01_1.VOB cannot be read; nothing was written"), std::string::npos) << run.err;
        EXPECT_TRUE(ReadFileBytes(root + "/VIDEO_TS/VIDEO_TS.IFO") == before);
        fs::remove_all(root);
    }
}

} // namespace

#endif
