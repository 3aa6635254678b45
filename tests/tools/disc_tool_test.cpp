// ifotool on whole discs: info against lsdvd, check and sync on the stale disc, rewrite.
#ifdef IFOTOOL_PATH

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "disc/disc_test_support.h"
#include "support/bytes.h"
#include "support/tool_run.h"
#include "zerlin/zerlin.h"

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

// A title's streams are those its first chain makes available of those its title set describes:
// info lists them as lsdvd does and shows the others as described but unused, streams refuses
// them, dump names each stream's use and check finds a stream made available that no attributes
// describe.
TEST_F(DiscTool, ATitlesStreamsAreThoseItsChainMakesAvailable)
{
    const std::string disc = CopyDisc("twosets");
    {
        CDiscInfo edited;
        ASSERT_TRUE(edited.LoadFromFolder(disc.c_str()));
        CVTSI_MAT& mat = edited.GetVTS(1)->GetMAT();
        tag_AUDIO_ATR french = mat.GetHeader().VTS_AST_ATRT[0];
        french.LANG_CODE = ('f' << 8) | 'r';
        ASSERT_TRUE(mat.SetAudioAttr(1, french));
        mat.SetAudioStreamCount(2);
        // Two sub-picture streams with languages (language type 1: a code is given).
        ASSERT_TRUE(mat.SetSubPicAttr(0, tag_SUB_PICTURE_ATR{{0x01, 0x00}, ('e' << 8) | 'n', {0, 0}}));
        ASSERT_TRUE(mat.SetSubPicAttr(1, tag_SUB_PICTURE_ATR{{0x01, 0x00}, ('d' << 8) | 'e', {0, 0}}));
        mat.SetSubPicStreamCount(2);
        CPGCInfoTable& chains = edited.GetVTS(1)->GetPGCTable();
        for (int c = 0; c < chains.GetPGCCount(); ++c) {
            ASSERT_TRUE(chains.GetPGC(c)->SetAudioStreamState(1, false, 1));
            ASSERT_TRUE(chains.GetPGC(c)->SetSubPicStreamState(0, false, 0, 0, 0, 0));
            ASSERT_TRUE(chains.GetPGC(c)->SetSubPicStreamState(1, true, 1, 1, 1, 1));
        }
        edited.AutoComplete();
        ASSERT_TRUE(edited.SaveToFolder(disc.c_str()));
    }
    const ToolRun info = Tool("info '" + disc + "'");
    ASSERT_EQ(info.status, 0) << info.err;
    const std::vector<std::string> lines = Lines(info.out);
    const auto has = [&lines](const std::string& line) { return std::find(lines.begin(), lines.end(), line) != lines.end(); };
    EXPECT_TRUE(has("  Audio 0: de (German), MPEG-1, 2 channels, 48 kHz")) << info.out;
    EXPECT_TRUE(
        has("  Audio 1 (described, but not made available by the title's chain): fr (French), MPEG-1, 2 channels, 48 kHz"))
        << info.out;
    EXPECT_TRUE(has("  Subpicture 0 (described, but not made available by the title's chain): en (English)")) << info.out;
    EXPECT_TRUE(has("  Subpicture 1: de (German)")) << info.out;

    if (std::system("command -v lsdvd > /dev/null 2>&1") == 0) {
        const std::string listing = Path("lsdvd.txt");
        ASSERT_EQ(std::system(("lsdvd -a -s '" + disc + "' > '" + listing + "' 2> /dev/null").c_str()), 0);
        const std::string text = ReadText(listing);
        // The title's own streams, as lsdvd counts them.
        EXPECT_NE(text.find("Title: 01, Length: 00:00:02.000 Chapters: 02, Cells: 02, Audio streams: 01, Subpictures: 01\n"),
                  std::string::npos)
            << text;
        EXPECT_NE(text.find("Title: 02, Length: 00:00:02.000 Chapters: 02, Cells: 02, Audio streams: 01, Subpictures: 00\n"),
                  std::string::npos)
            << text;
    }

    const ToolRun refused = Tool("streams '" + disc + "' --title 1 --audio 0 --subpicture 0 --dry-run");
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err,
              "ifotool: " + disc + ": SetDefaultStreams: title 1 has no sub-picture stream 0 (1 sub-picture stream)\n");
    const ToolRun audio = Tool("streams '" + disc + "' --title 1 --audio 1 --dry-run");
    EXPECT_EQ(audio.status, 1);
    EXPECT_EQ(audio.err, "ifotool: " + disc + ": SetDefaultStreams: title 1 has no audio stream 1 (1 audio stream)\n");
    EXPECT_EQ(Tool("streams '" + disc + "' --title 1 --audio 0 --subpicture 1 --dry-run").status, 0);
    // Without --audio the audio stream is left alone: not set at first, kept once set.
    const auto firstCommand = [&disc]() {
        CDiscInfo loaded;
        EXPECT_TRUE(loaded.LoadFromFolder(disc.c_str()));
        const CDVDCommand* first = loaded.GetVTS(1)->GetPGCTable().GetPGC(0)->GetCmdTable().GetNode(PGC_CMD_PRE, 0);
        return first ? Disassemble(first->GetCommand()) : std::string();
    };
    const struct {
        const char* options;
        const char* command;
    } steps[] = {
        {"--subpicture 1", "SetSTN subpicture 1 on"},
        {"--audio 0 --subpicture 1", "SetSTN audio 0, subpicture 1 on"},
        {"--no-subpicture", "SetSTN audio 0, subpicture 0 off"},
        {"--subpicture 1", "SetSTN audio 0, subpicture 1 on"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.options);
        const ToolRun run = Tool("streams '" + disc + "' --title 1 " + step.options);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(firstCommand(), step.command);
    }

    const std::string vts = disc + "/VIDEO_TS/VTS_01_0.IFO";
    const nlohmann::json json = nlohmann::json::parse(Tool("dump --json '" + vts + "'").out);
    const nlohmann::json& chain = json["VTS_PGCIT"]["pgcs"][0];
    EXPECT_EQ(chain["audio_streams"][0]["use"], "used");
    EXPECT_EQ(chain["audio_streams"][1]["use"], "described, not available");
    EXPECT_EQ(chain["subpicture_streams"][0]["use"], "described, not available");
    EXPECT_EQ(chain["subpicture_streams"][1]["use"], "used");
    EXPECT_EQ(Tool("check '" + disc + "'").out, disc + ": no findings\n");

    // A stream made available that the title set does not describe is a finding.
    {
        CVTSInfo file;
        ASSERT_TRUE(file.LoadFromFile(vts.c_str(), 0xFF));
        ASSERT_TRUE(file.GetPGCTable().GetPGC(0)->SetSubPicStreamState(3, true, 3, 3, 3, 3));
        ASSERT_TRUE(file.SaveToFile(vts.c_str()));
    }
    const ToolRun check = Tool("check '" + vts + "'");
    EXPECT_EQ(check.status, 1);
    EXPECT_EQ(check.out, vts + ": title PGC 1 makes sub-picture stream 3 available, but VTS_SPST_Ns describes 2\n");
    EXPECT_NE(Tool("info '" + disc + "'")
                  .out.find("  Subpicture 3 (made available by the title's chain): not described by the title set\n"),
              std::string::npos);
}

// A jump to a title the title set does not have is one finding of the disc's check, named as the
// chain is named everywhere ("title PGC 1"); the file checked alone finds it too.
TEST_F(DiscTool, CheckReportsEachFindingOnceUnderOneNaming)
{
    const std::string disc = CopyDisc("menus");
    {
        CDiscInfo edited;
        ASSERT_TRUE(edited.LoadFromFolder(disc.c_str()));
        tag_NV_CMD jump{};
        ASSERT_TRUE(Assemble("JumpVTS_TT 5", jump, nullptr));
        *edited.GetVTS(1)->GetPGCTable().GetPGC(0)->GetCmdTable().AddNode(PGC_CMD_POST) = CDVDCommand(jump);
        edited.AutoComplete();
        ASSERT_TRUE(edited.SaveToFolder(disc.c_str()));
    }
    const ToolRun check = Tool("check '" + disc + "'");
    EXPECT_EQ(check.status, 1);
    const std::vector<std::string> lines = Lines(check.out);
    ASSERT_EQ(lines.size(), 1u) << check.out;
    // The folder as the tool writes it ("/" between names on every system), then the file.
    EXPECT_NE(lines[0].find("/VIDEO_TS/VTS_01_0.IFO: title PGC 1 post command "), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("JumpVTS_TT 5, but the title set has 2 titles"), std::string::npos) << lines[0];
}

// info and check take several discs and files in one call, each told apart as it would be alone.
TEST_F(DiscTool, InfoAndCheckTakeSeveralDiscsAndFiles)
{
    const ToolRun check = Tool("check discs/menus discs/twosets discs/twosets/VIDEO_TS/VTS_02_0.IFO");
    EXPECT_EQ(check.status, 0) << check.err;
    EXPECT_EQ(check.out,
              "discs/menus: no findings\ndiscs/twosets: no findings\ndiscs/twosets/VIDEO_TS/VTS_02_0.IFO: no findings\n");
    const ToolRun stale = Tool("check discs/menus discs/stale");
    EXPECT_EQ(stale.status, 1);
    EXPECT_EQ(stale.out.rfind("discs/menus: no findings\ndiscs/stale/VIDEO_TS/VTS_01_0.IFO: differs from VTS_01_0.BUP\n", 0), 0u)
        << stale.out;

    const ToolRun info = Tool("info discs/menus discs/twosets/VIDEO_TS/VTS_02_0.IFO discs/twosets");
    EXPECT_EQ(info.status, 0) << info.err;
    EXPECT_EQ(info.out.rfind("Disc discs/menus: 2 titles in 1 title set\n", 0), 0u) << info.out;
    EXPECT_NE(info.out.find("Longest title: 01\n\ndiscs/twosets/VIDEO_TS/VTS_02_0.IFO: title set, "), std::string::npos)
        << info.out;
    EXPECT_NE(info.out.find("\n\nDisc discs/twosets: 2 titles in 2 title sets\n"), std::string::npos) << info.out;
    // One that does not load fails the call, and the others are still listed.
    const ToolRun missing = Tool("info discs/nowhere discs/menus");
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.out.find("Disc discs/menus: 2 titles in 1 title set\n"), std::string::npos) << missing.out;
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
          "dry run: nothing written", "navigation packs: 8 read, 0 still prohibit them (--nav-packs clears them)"}},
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

// Swaps the two title set IFOs of a copy of twosets, whose BUPs stay right.
void SwapTitleSetIFOs(const std::string& root)
{
    const std::string folder = root + "/VIDEO_TS/";
    fs::rename(folder + "VTS_01_0.IFO", folder + "swap");
    fs::rename(folder + "VTS_02_0.IFO", folder + "VTS_01_0.IFO");
    fs::rename(folder + "swap", folder + "VTS_02_0.IFO");
}

// The IFOs of a disc swapped, its BUPs right: check names each IFO that disagrees, the dry run
// lists the IFOs written anew from their backups, and sync writes them so; every BUP stays as it
// was and each IFO is the fixture's again.
TEST_F(DiscTool, SyncOfSwappedIFOsWritesTheBackupsThatAgreeOverThemAndKeepsTheBackups)
{
    const std::string root = CopyDisc("twosets");
    SwapTitleSetIFOs(root);
    const std::map<std::string, Bytes> before = FolderFiles(root + "/VIDEO_TS");
    const std::map<std::string, Bytes> good = FolderFiles(DiscFixture("twosets") + "/VIDEO_TS");

    const ToolRun check = Tool("check '" + root + "'");
    EXPECT_EQ(check.status, 1);
    // check names the files with "/" between names on every system.
    const std::string folder = fs::path(root).generic_string() + "/VIDEO_TS/";
    EXPECT_EQ(Lines(check.out),
              (std::vector<std::string>{
                  folder + "VTS_01_0.IFO: differs from VTS_01_0.BUP and disagrees with the disc (VTS_V_ATR is "
                           "0x5E18, VTS_ATRT entry 1 has 0x5318); VTS_01_0.BUP, which agrees, was loaded in its "
                           "place",
                  folder + "VTS_02_0.IFO: differs from VTS_02_0.BUP and disagrees with the disc (VTS_V_ATR is "
                           "0x5318, VTS_ATRT entry 2 has 0x5E18); VTS_02_0.BUP, which agrees, was loaded in its "
                           "place",
              }));

    const std::vector<std::string> changes = {"VTS_01_0.IFO: written anew, 3 bytes change",
                                              "VTS_02_0.IFO: written anew, 3 bytes change"};
    const ToolRun dry = Tool("sync --dry-run '" + root + "'");
    EXPECT_EQ(dry.status, 0) << dry.err;
    std::vector<std::string> listed = changes;
    listed.push_back("dry run: nothing written");
    EXPECT_EQ(Lines(dry.out), listed);
    EXPECT_TRUE(FolderFiles(root + "/VIDEO_TS") == before);

    const ToolRun sync = Tool("sync '" + root + "'");
    EXPECT_EQ(sync.status, 0) << sync.err;
    EXPECT_EQ(Lines(sync.out), changes);
    EXPECT_NE(sync.err.find("Loaded VTS_01_0.BUP in place of VTS_01_0.IFO, which differs from it and disagrees with the disc: "
                            "VTS_V_ATR is 0x5E18, VTS_ATRT entry 1 has 0x5318"),
              std::string::npos)
        << sync.err;
    const std::map<std::string, Bytes> after = FolderFiles(root + "/VIDEO_TS");
    EXPECT_TRUE(after == good);
    for (const char* backup : {"VIDEO_TS.BUP", "VTS_01_0.BUP", "VTS_02_0.BUP"}) {
        SCOPED_TRACE(backup);
        EXPECT_TRUE(after.at(backup) == before.at(backup));
    }
    const ToolRun again = Tool("check '" + root + "'");
    EXPECT_EQ(again.status, 0) << again.out;
}

// A disc with a jump to a title its title set does not have, which no completion repairs: every disc-wide
// write lists it and refuses, writing nothing, and its dry run says it would; --force writes.
TEST_F(DiscTool, ADiscWideWriteThatLeavesAFindingItCannotRepairRefusesUnlessForced)
{
    struct Case {
        std::string command; // the subcommand and its options; the disc follows
        std::string out;     // a second argument: the folder rewrite writes into
    };
    const std::vector<Case> cases = {
        {"sync", ""},
        {"region --allow 1", ""},
        {"puops --remove", ""},
        {"first-play --title 2", ""},
        {"streams --title 1 --audio 0", ""},
        {"rewrite", "out"},
    };
    const std::string finding = "VTS_01_0.IFO: title PGC 1 post command 1: JumpVTS_TT 9, but the title set has 1 title";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        const std::string root = CopyDisc("twosets");
        {
            // The fault, saved with its backup; a missing BUP of the other set and a prohibited
            // operation give sync and puops something to write.
            CDiscInfo disc;
            ASSERT_TRUE(disc.LoadFromFolder(root.c_str()));
            CPGCInfo& chain = *disc.GetVTS(1)->GetPGCTable().GetPGC(0);
            *chain.GetCmdTable().GetNode(PGC_CMD_POST, 0) = CDVDCommand(tag_NV_CMD{{0x30, 0x03, 0, 0, 0, 9, 0, 0}});
            chain.SetUserOPCtrl(MakeUserOperations(UOP_ALL));
            ASSERT_TRUE(disc.SaveToFolder(root.c_str()));
            fs::remove(root + "/VIDEO_TS/VTS_02_0.BUP");
        }
        const std::map<std::string, Bytes> before = FolderFiles(root + "/VIDEO_TS");
        const std::string out = c.out.empty() ? "" : " '" + Path(c.out) + "'";
        const std::string tail = " '" + root + "'" + out;

        const ToolRun refused = Tool(c.command + tail);
        EXPECT_EQ(refused.status, 1) << refused.out;
        EXPECT_NE(refused.err.find("ifotool: " + root + ": " + finding + "\n"), std::string::npos) << refused.err;
        EXPECT_NE(refused.err.find("1 finding remains that a save cannot repair; refusing to write, nothing written "
                                   "(--force writes all the same)"),
                  std::string::npos)
            << refused.err;
        EXPECT_TRUE(FolderFiles(root + "/VIDEO_TS") == before);
        if (!c.out.empty()) {
            EXPECT_FALSE(fs::exists(Path(c.out) + "/VIDEO_TS/VIDEO_TS.IFO"));
        }

        if (c.out.empty()) {
            const ToolRun dry = Tool(c.command + " --dry-run" + tail);
            EXPECT_EQ(dry.status, 1) << dry.out;
            ASSERT_FALSE(Lines(dry.out).empty());
            EXPECT_EQ(Lines(dry.out).back(), "dry run: nothing written; a save would refuse");
            EXPECT_NE(dry.err.find("a save would refuse and write nothing (--force writes all the same)"), std::string::npos)
                << dry.err;
            EXPECT_TRUE(FolderFiles(root + "/VIDEO_TS") == before);
        }

        const ToolRun forced = Tool(c.command + " --force" + tail);
        EXPECT_EQ(forced.status, 0) << forced.err;
        EXPECT_NE(forced.err.find("written all the same (--force)"), std::string::npos) << forced.err;
        const std::string written = c.out.empty() ? root : Path(c.out);
        CDiscInfo saved;
        ASSERT_TRUE(saved.LoadFromFolder(written.c_str()));
        std::vector<std::string> findings;
        saved.Check(findings);
        // rewrite copies no VOB files, so that its cells lie past them there.
        EXPECT_NE(std::find(findings.begin(), findings.end(), finding), findings.end()) << Joined(findings);
        if (c.out.empty()) {
            EXPECT_EQ(findings, std::vector<std::string>{finding});
        }
        if (c.out.empty()) {
            EXPECT_FALSE(FolderFiles(root + "/VIDEO_TS") == before);
        }
        fs::remove_all(root);
        fs::remove_all(Path("out"));
    }
}

// set-command on an IFO of a disc folder writes its BUP as the same bytes, so that check then
// finds nothing; a BUP given alone, or an IFO whose BUP differs, is refused and nothing is written.
TEST_F(DiscTool, SetCommandWritesAnIFOOfAFolderWithAnIdenticalBackupAndRefusesABackupAlone)
{
    struct Case {
        const char* file;
        const char* command; // the chain, the list and the number of the command replaced
    };
    for (const Case& c : {Case{"VTS_01_0.IFO", "--pgc 1 --post 1"}, Case{"VIDEO_TS.IFO", "--first-play --pre 1"}}) {
        SCOPED_TRACE(c.file);
        const std::string root = CopyDisc("twosets");
        const std::string ifo = root + "/VIDEO_TS/" + c.file;
        std::string bup = ifo;
        bup.replace(bup.size() - 3, 3, "BUP");
        const Bytes before = ReadFileBytes(ifo);

        const ToolRun alone = Tool("set-command '" + bup + "' " + c.command + " 'GPRM3 = 7'");
        EXPECT_EQ(alone.status, 1);
        EXPECT_EQ(alone.err, "ifotool: " + bup +
                                 ": a backup is not edited alone; give its IFO, and set-command writes the IFO and this BUP with "
                                 "the same bytes\n");
        EXPECT_TRUE(ReadFileBytes(bup) == before);

        const ToolRun set = Tool("set-command '" + ifo + "' " + c.command + " 'GPRM3 = 7'");
        EXPECT_EQ(set.status, 0) << set.err;
        ASSERT_EQ(Lines(set.out).size(), 2u) << set.out;
        EXPECT_EQ(Lines(set.out)[1], bup + ": written as a copy of " + c.file);
        const Bytes after = ReadFileBytes(ifo);
        EXPECT_FALSE(after == before);
        EXPECT_TRUE(ReadFileBytes(bup) == after);
        const ToolRun check = Tool("check '" + root + "'");
        EXPECT_EQ(check.status, 0) << check.out;
        fs::remove_all(root);
    }

    // An IFO whose backup differs (here the other set's IFO beside its own, right BUP) is not
    // written, nor is the backup that may be the good copy.
    const std::string root = CopyDisc("twosets");
    SwapTitleSetIFOs(root);
    const std::map<std::string, Bytes> before = FolderFiles(root + "/VIDEO_TS");
    const std::string ifo = root + "/VIDEO_TS/VTS_01_0.IFO";
    const ToolRun differs = Tool("set-command '" + ifo + "' --pgc 1 --post 1 'GPRM3 = 7'");
    EXPECT_EQ(differs.status, 1);
    EXPECT_EQ(differs.err, "ifotool: " + ifo + ": differs from its backup " + root +
                               "/VIDEO_TS/VTS_01_0.BUP, which may be the good copy; nothing written (`ifotool sync` the disc "
                               "first, which keeps the copy that agrees with the disc)\n");
    EXPECT_TRUE(FolderFiles(root + "/VIDEO_TS") == before);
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
    // A file where a disc folder goes is loaded as one, and told it is no folder.
    const ToolRun file = Tool("sync discs/twosets/VIDEO_TS/VIDEO_TS.IFO");
    EXPECT_EQ(file.status, 1);
#ifndef _WIN32
    EXPECT_NE(file.err.find("ifotool: discs/twosets/VIDEO_TS/VIDEO_TS.IFO: Not a directory\n"), std::string::npos) << file.err;
#endif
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
