// Runs the built ifotool on the fixture discs and on broken copies of them.
#ifdef IFOTOOL_PATH

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#include <sys/wait.h>
#endif

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "interop/dvdread_reader.h"
#include "support/bytes.h"
#include "support/temp_dir.h"
#include "support/tool_run.h"
#include "zerlin/zerlin.h"

#define FIXTURES ZERLIN_TEST_DATA_DIR

namespace {

using namespace ZERLIN;
namespace fs = std::filesystem;

const std::vector<std::string> kFixtures = {
    "menus/VIDEO_TS/VIDEO_TS.IFO",   "menus/VIDEO_TS/VTS_01_0.IFO",   "simple/VIDEO_TS/VIDEO_TS.IFO",
    "simple/VIDEO_TS/VTS_01_0.IFO",  "twosets/VIDEO_TS/VIDEO_TS.IFO", "twosets/VIDEO_TS/VTS_01_0.IFO",
    "twosets/VIDEO_TS/VTS_02_0.IFO",
};

// Each subcommand on the small disc against its committed output. With ZERLIN_UPDATE_GOLDEN set
// the outputs are written instead (review them before committing).
TEST_F(IfoTool, SubcommandsOnTheSimpleDiscGiveTheirGoldenOutput)
{
    struct Case {
        const char* args;
        const char* golden;
        int status;
    };
    const std::vector<Case> cases = {
        {"info simple/VIDEO_TS/VIDEO_TS.IFO simple/VIDEO_TS/VTS_01_0.IFO", "simple_info.txt", 0},
        {"dump simple/VIDEO_TS/VIDEO_TS.IFO", "simple_vmg_dump.txt", 0},
        {"dump simple/VIDEO_TS/VTS_01_0.IFO", "simple_vts_dump.txt", 0},
        {"dump --json simple/VIDEO_TS/VTS_01_0.IFO", "simple_vts_dump.json", 0},
        {"check simple/VIDEO_TS/VIDEO_TS.IFO simple/VIDEO_TS/VTS_01_0.IFO", "simple_check.txt", 0},
        // Menus, a first-play chain and language units; two audio and two sub-picture streams
        // with their languages, 16:9 video.
        {"info menus/VIDEO_TS/VIDEO_TS.IFO menus/VIDEO_TS/VTS_01_0.IFO twosets/VIDEO_TS/VIDEO_TS.IFO "
         "twosets/VIDEO_TS/VTS_01_0.IFO twosets/VIDEO_TS/VTS_02_0.IFO",
         "menus_twosets_info.txt", 0},
        {"dump menus/VIDEO_TS/VIDEO_TS.IFO", "menus_vmg_dump.txt", 0},
        {"dump twosets/VIDEO_TS/VTS_02_0.IFO", "twosets_vts2_dump.txt", 0},
        {"check menus/VIDEO_TS/VIDEO_TS.IFO menus/VIDEO_TS/VTS_01_0.IFO twosets/VIDEO_TS/VIDEO_TS.IFO "
         "twosets/VIDEO_TS/VTS_01_0.IFO twosets/VIDEO_TS/VTS_02_0.IFO",
         "menus_twosets_check.txt", 0},
    };
    const std::string folder = std::string(ZERLIN_TEST_DATA_DIR) + "/../tools/golden/";
    const bool update = std::getenv("ZERLIN_UPDATE_GOLDEN") != nullptr;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const ToolRun run = Tool(c.args);
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.err, "");
        if (update) {
            WriteFileBytes(folder + c.golden, Bytes(run.out.begin(), run.out.end()));
            continue;
        }
        const std::string golden = ReadText(folder + c.golden);
        ASSERT_FALSE(golden.empty()) << c.golden;
        EXPECT_EQ(run.out, golden);
    }
}

// The JSON dump reads back and holds what the library loads: the program chains of the file and
// the disassembly of each of their commands; the text dump shows the same commands.
TEST_F(IfoTool, JsonDumpParsesBackAndHoldsTheModel)
{
    for (const std::string& file : kFixtures) {
        SCOPED_TRACE(file);
        const ToolRun run = Tool("dump --json " + file);
        ASSERT_EQ(run.status, 0) << run.err;
        nlohmann::json json;
        ASSERT_NO_THROW(json = nlohmann::json::parse(run.out));
        const ToolRun text = Tool("dump " + file);
        ASSERT_EQ(text.status, 0);

        std::vector<CPGCInfo*> chains;
        CVTSInfo vts;
        CVMGInfo vmg;
        std::vector<nlohmann::json> dumped;
        if (file.find("VTS_") != std::string::npos) {
            ASSERT_TRUE(vts.LoadFromFile(FixturePath(file).c_str(), 0xFF));
            EXPECT_EQ(json["kind"], "title set");
            for (int i = 0; i < vts.GetPGCTable().GetPGCCount(); ++i)
                chains.push_back(vts.GetPGCTable().GetPGC(i));
            for (const auto& pgc : json["VTS_PGCIT"]["pgcs"])
                dumped.push_back(pgc);
            EXPECT_EQ(json["VTS_PTT_SRPT"]["titles"].size(), static_cast<std::size_t>(vts.GetTitleSRPTable().GetCount()));
        } else {
            ASSERT_TRUE(vmg.LoadFromFile(FixturePath(file).c_str(), CVMGInfo::VMG_NONE, 0xFF));
            EXPECT_EQ(json["kind"], "DVD-Video video manager");
            chains.push_back(&vmg.GetMAT().GetFirstPlayPGC());
            dumped.push_back(json["VMGI_MAT"]["first_play_pgc"]);
            EXPECT_EQ(json["TT_SRPT"]["titles"].size(), static_cast<std::size_t>(vmg.GetTitleSRPTable().GetCount()));
        }
        ASSERT_EQ(dumped.size(), chains.size());
        for (std::size_t k = 0; k < chains.size(); ++k) {
            CPGCCmdTable& commands = chains[k]->GetCmdTable();
            const auto& pre = dumped[k]["pre_commands"];
            const auto& post = dumped[k]["post_commands"];
            ASSERT_EQ(pre.size(), static_cast<std::size_t>(commands.GetPreCmdCount()));
            ASSERT_EQ(post.size(), static_cast<std::size_t>(commands.GetPostCmdCount()));
            for (int i = 0; i < commands.GetPostCmdCount(); ++i) {
                const std::string disassembled = Disassemble(commands.GetNode(PGC_CMD_POST, i)->GetCommand());
                EXPECT_EQ(post[static_cast<std::size_t>(i)]["text"], disassembled);
                // The JSON holds the bytes as one hexadecimal string; the text spaces them.
                const std::string hex = post[static_cast<std::size_t>(i)]["bytes"].get<std::string>();
                ASSERT_EQ(hex.size(), 16u);
                std::string spaced;
                for (std::size_t b = 0; b < hex.size(); b += 2)
                    spaced += (b ? " " : "") + hex.substr(b, 2);
                const std::string line = spaced + "  " + disassembled;
                EXPECT_NE(text.out.find(line), std::string::npos) << line;
            }
            EXPECT_EQ(dumped[k]["cells"], chains[k]->GetCellTable().GetCount());
        }
    }
}

TEST_F(IfoTool, HelpUsageAndErrors)
{
    struct Case {
        const char* args;
        int status;
        const char* out; // expected at the start of standard output, "" for none
        const char* err; // expected within standard error, "" for none
    };
    const std::vector<Case> cases = {
        {"--help", 0, "usage: ifotool COMMAND", ""},
        {"info --help", 0, "usage: ifotool info FILE...", ""},
        {"dump --help", 0, "usage: ifotool dump FILE [--json]", ""},
        {"check --help", 0, "usage: ifotool check FILE...", ""},
        {"rewrite --help", 0, "usage: ifotool rewrite IN OUT", ""},
        {"", 2, "", "ifotool: no command given"},
        {"frobnicate x", 2, "", "ifotool: unknown command frobnicate"},
        {"info", 2, "", "ifotool: no file given"},
        {"check --strict simple/VIDEO_TS/VIDEO_TS.IFO", 2, "", "ifotool: unknown option --strict"},
        {"dump simple/VIDEO_TS/VIDEO_TS.IFO simple/VIDEO_TS/VTS_01_0.IFO", 2, "", "dump takes one file"},
        {"rewrite simple/VIDEO_TS/VIDEO_TS.IFO", 2, "", "rewrite takes an input and an output file"},
#ifndef _WIN32
        // The system's words for the file that is not there.
        {"info no/such/VIDEO_TS.IFO", 1, "", "ifotool: no/such/VIDEO_TS.IFO: No such file or directory\n"},
#endif
        {"check README.md", 1, "", "ifotool: README.md: not a DVD information file"},
        // A disc folder dumps its buttons; this one has no VOB files, so none.
        {"dump simple", 0, "disc: simple\nbuttons:\n  cells: none\n", ""},
#ifndef _WIN32
        // Windows has no device node to name here; the library tests refuse NUL and pipes there.
        {"check /dev/null", 1, "", "ifotool: /dev/null: not a regular file"},
#endif
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const ToolRun run = Tool(c.args);
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.out.rfind(c.out, 0), 0u) << run.out;
        if (*c.err == 0)
            EXPECT_EQ(run.err, "");
        else
            EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
    }
}

// A bad command line is a usage error (status 2) whichever subcommand it names: its first line
// says what is wrong, and the subcommand's help follows. Nothing is read before that.
TEST_F(IfoTool, EverySubcommandTellsABadCommandLineOnItsFirstLine)
{
    struct Case {
        const char* args;
        const char* first; // the first line of standard error
    };
    const std::vector<Case> cases = {
        {"--bogus", "ifotool: unknown command --bogus"},
        {"info --json menus", "ifotool: unknown option --json"},
        {"sync menus --bogus", "ifotool: unknown option --bogus"},
        {"graph menus --json", "ifotool: unknown option --json"},
        {"dump", "ifotool: dump takes one file"},
        {"reach menus simple", "ifotool: reach takes one disc"},
        {"asm", "ifotool: asm takes one command text (quote it)"},
        {"disasm 20 04", "ifotool: a command is eight bytes; 2 given"},
        {"streams menus --title", "ifotool: --title takes a value"},
        {"remove menus --menus", "ifotool: --menus takes a number"},
        {"trace menus --press", "ifotool: --press takes button numbers 1 to 36, separated by commas"},
        {"trace menus --menu-language", "ifotool: --menu-language takes a two-letter ISO 639 code"},
        {"set-button menus --menu fr", "ifotool: --menu takes a number after its language"},
        {"set-command menus/VIDEO_TS/VTS_01_0.IFO --menu en", "ifotool: --menu takes a language and a number"},
        {"set-command menus/VIDEO_TS/VTS_01_0.IFO --pre 1 'NOP'", "ifotool: expected --pgc N, --menu LANG N or --first-play"},
        {"region menus --allow=9", "ifotool: --allow takes regions 1 to 8, as in --allow 1,2,4"},
        {"first-play menus --title 1 --title 2", "ifotool: give one of --show, --title, --title-menu and --root-menu"},
        {"remove menus --title 1 --title 2", "ifotool: remove takes one of --title, --title-set and --menus"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const ToolRun run = Tool(c.args);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        const std::size_t end = run.err.find('\n');
        EXPECT_EQ(run.err.substr(0, end), c.first);
        const std::string command = std::string(c.args).substr(0, std::string(c.args).find(' '));
        const std::string usage = command == "--bogus" ? "usage: ifotool COMMAND" : "usage: ifotool " + command + " ";
        EXPECT_EQ(run.err.compare(end + 1, usage.size(), usage), 0) << run.err;
    }
}

// The name of another subcommand after the first is an argument of the first, and a value may
// follow its option after "=".
TEST_F(IfoTool, ArgumentsAfterTheSubcommandAreItsOwn)
{
    const ToolRun named = Tool("check dump");
    EXPECT_EQ(named.status, 1);
    EXPECT_EQ(named.err.rfind("ifotool: dump: ", 0), 0u) << named.err;
    const ToolRun spaced = Tool("trace discs/buttons --press 2 --steps 40");
    ASSERT_EQ(spaced.status, 0) << spaced.err;
    const ToolRun joined = Tool("trace discs/buttons --press=2 --steps=40");
    EXPECT_EQ(joined.status, 0) << joined.err;
    EXPECT_EQ(joined.out, spaced.out);
    EXPECT_NE(spaced.out.find("pressing button 2"), std::string::npos) << spaced.out;
}

// A table the library refuses: every subcommand names the file and gives the library's message
// on standard error, and fails.
TEST_F(IfoTool, LoadFailuresCarryTheLibrarysMessage)
{
    Bytes bytes = ReadFileBytes(FixturePath("menus/VIDEO_TS/VTS_01_0.IFO"));
    PutBE32(bytes, 0xCC, 40); // VTS_PGCIT_SA past the end of the file
    const std::string broken = Path("VTS_01_0.IFO");
    WriteFileBytes(broken, bytes);
    const std::string message = "[ZERLIN.DLL]Exception raised: Parse VTS_PGCIT in CVTSInfo::LoadFromFile.";
    for (const std::string command : {"info", "dump", "check", "rewrite"}) {
        SCOPED_TRACE(command);
        const ToolRun run = Tool(command + " '" + broken + "'" + (command == "rewrite" ? " '" + Path("out.IFO") + "'" : ""));
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.err.find("ifotool: " + broken + ": " + message), std::string::npos) << run.err;
    }
    EXPECT_TRUE(ReadFileBytes(Path("out.IFO")).empty()) << "nothing is written from a file that did not load";
    const ToolRun check = Tool("check '" + broken + "'");
    EXPECT_NE(check.out.find(broken + ": load failed: Exception raised: Parse VTS_PGCIT in CVTSInfo::LoadFromFile."),
              std::string::npos)
        << check.out;
}

#ifndef _WIN32
// A path that is not a regular file (a FIFO) is refused with a clear error, and the other files
// on the command line are still handled. A folder among them is read as a disc.
TEST_F(IfoTool, PathsThatAreNotRegularFilesAreRefusedAndTheOthersStillHandled)
{
    const std::string fifo = Path("fifo.IFO");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const ToolRun info = Tool("info '" + fifo + "' simple/VIDEO_TS/VTS_01_0.IFO");
    EXPECT_EQ(info.status, 1);
    EXPECT_NE(info.err.find("ifotool: " + fifo + ": not a regular file\n"), std::string::npos) << info.err;
    EXPECT_EQ(info.out.rfind("simple/VIDEO_TS/VTS_01_0.IFO: title set, 12288 bytes\n", 0), 0u) << info.out;
    const ToolRun check = Tool("check simple/VIDEO_TS/VIDEO_TS.IFO '" + fifo + "'");
    EXPECT_EQ(check.status, 1);
    EXPECT_EQ(check.out, "simple/VIDEO_TS/VIDEO_TS.IFO: no findings\n");

    const ToolRun disc = Tool("info simple/VIDEO_TS simple/VIDEO_TS/VTS_01_0.IFO");
    EXPECT_EQ(disc.status, 0) << disc.err;
    EXPECT_EQ(disc.out.rfind("Disc simple/VIDEO_TS: 1 title in 1 title set\n", 0), 0u) << disc.out;
    EXPECT_NE(disc.out.find("\n\nsimple/VIDEO_TS/VTS_01_0.IFO: title set, 12288 bytes\n"), std::string::npos) << disc.out;
}
#endif

// A truncated or damaged file: ifotool gives, after the library's message, what about the file
// made the load fail.
TEST_F(IfoTool, AFailedLoadSaysWhatAboutTheFileIsWrong)
{
    const Bytes vts = ReadFileBytes(FixturePath("simple/VIDEO_TS/VTS_01_0.IFO"));
    const Bytes vmg = ReadFileBytes(FixturePath("simple/VIDEO_TS/VIDEO_TS.IFO"));
    struct Case {
        const char* name;
        Bytes file;
        const char* reason;
    };
    const auto cut = [](Bytes b, std::size_t size) {
        b.resize(size);
        return b;
    };
    const auto with32 = [](Bytes b, std::size_t at, std::uint32_t v) {
        PutBE32(b, at, v);
        return b;
    };
    const auto with16 = [](Bytes b, std::size_t at, std::uint16_t v) {
        PutBE16(b, at, v);
        return b;
    };
    const std::vector<Case> cases = {
        {"title set cut inside VTS_PGCIT", cut(vts, 2 * 2048 + 200),
         "VTS_PGCIT at sector 2 claims 356 bytes; the file ends 200 bytes into it (PGCIT_EA)"},
        {"title set shorter than its management table", cut(vts, 1500),
         "MAT at sector 0 claims 2048 bytes; the file ends 1500 bytes into it"},
        {"VTS_TMAPT_SA past the end", with32(vts, 0xD4, 40),
         "VTS_TMAPT at sector 40 (VTS_TMAPT_SA) starts past the end of the file (12288 bytes)"},
        {"VTS_PGCIT lists more chains than it holds", with16(vts, 2 * 2048, 0xFFFF),
         "VTS_PGCIT at sector 2 fits its 356 bytes in the file, but what its header lists does not fit them"},
        {"TT_SRPT claims more than the file", with32(vmg, 2048 + 4, 5000),
         "TT_SRPT at sector 1 claims 5001 bytes; the file ends 4096 bytes into it (TT_SRPT_EA)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string broken = Path("broken.IFO");
        WriteFileBytes(broken, c.file);
        const ToolRun info = Tool("info '" + broken + "'");
        EXPECT_EQ(info.status, 1);
        EXPECT_NE(info.err.find("ifotool: " + broken + ": " + c.reason + "\n"), std::string::npos) << info.err;
        const ToolRun check = Tool("check '" + broken + "'");
        EXPECT_NE(check.out.find(broken + ": load failed because " + c.reason + "\n"), std::string::npos) << check.out;
        const ToolRun set = Tool("set-command '" + broken + "' --pgc 1 --pre 1 'LinkPGCN 1'");
        EXPECT_EQ(set.status, 1);
        EXPECT_NE(set.err.find("ifotool: " + broken + ": " + c.reason + "\n"), std::string::npos) << set.err;
        EXPECT_TRUE(ReadFileBytes(broken) == c.file) << "a file that does not load is not saved";
    }
}

// A file cut short: info shows each table as the file has it, the bytes a table's header claims
// beside the bytes the file holds, and the JSON holds the same numbers.
TEST_F(IfoTool, InfoShowsTruncatedTablesAsTheFileHoldsThem)
{
    struct Case {
        const char* fixture;
        std::size_t size; // bytes kept
        const char* table;
        const char* line; // the table's line of info, after its name
        long long inFile;
    };
    const std::vector<Case> cases = {
        {"menus/VIDEO_TS/VIDEO_TS.IFO", 2048 + 10, "TT_SRPT", "sector 1, claims 32 bytes; the file holds 10 of them", 10},
        {"menus/VIDEO_TS/VIDEO_TS.IFO", 2048 + 2, "TT_SRPT", "sector 1, its header is cut off by the end of the file", 2},
        {"menus/VIDEO_TS/VIDEO_TS.IFO", 1500, "TT_SRPT", "sector 1, past the end of the file (1500 bytes)", 0},
        {"menus/VIDEO_TS/VTS_01_0.IFO", 8 * 2048 + 10, "VTS_VOBU_ADMAP", "sector 8, claims 20 bytes; the file holds 10 of them",
         10},
        // Too short for the management table: its claim comes from the file's bytes.
        {"menus/VIDEO_TS/VIDEO_TS.IFO", 1000, "VMGI_MAT", "sector 0, claims 1300 bytes; the file holds 1000 of them", 1000},
        {"menus/VIDEO_TS/VTS_01_0.IFO", 100, "VTSI_MAT", "sector 0, its header is cut off by the end of the file", 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.fixture) + " cut to " + std::to_string(c.size));
        Bytes bytes = ReadFileBytes(FixturePath(c.fixture));
        bytes.resize(c.size);
        const std::string cut = Path("cut.IFO");
        WriteFileBytes(cut, bytes);
        const ToolRun info = Tool("info '" + cut + "'");
        EXPECT_EQ(info.status, 1);
        std::string name = c.table;
        name.resize(16, ' ');
        EXPECT_NE(info.out.find("    " + name + " " + c.line + "\n"), std::string::npos) << info.out;
        const nlohmann::json json = nlohmann::json::parse(Tool("dump --json '" + cut + "'").out);
        bool found = false;
        for (const auto& table : json["tables"]) {
            if (table["table"] == c.table) {
                found = true;
                EXPECT_EQ(table["in_file"], c.inFile);
            }
        }
        EXPECT_TRUE(found);
    }
}

// Fields the fixtures do not vary, set through the API: each shows in the text dump as its line
// and in the JSON as numbers and names.
TEST_F(IfoTool, DumpDecodesTimesFlagsRegionsAndLanguages)
{
    struct Case {
        const char* name;
        std::function<void(CVTSInfo&)> editVTS; // on simple/VTS_01_0.IFO
        std::function<void(CVMGInfo&)> editVMG; // on simple/VIDEO_TS.IFO
        const char* line;                       // a line of the text dump, without its indent
        const char* pointer;                    // a JSON pointer into the dump
        nlohmann::json value;                   // what it holds
    };
    const std::vector<Case> cases = {
        {"a PAL time with a frame",
         [](CVTSInfo& f) { f.GetPGCTable().GetPGC(0)->SetPlayBackTime(FPS_25, 18040); },
         nullptr,
         "playback_time: 00:00:18:01 (18.040 s, 25 fps)",
         "/VTS_PGCIT/pgcs/0/playback_time",
         {{"hours", 0}, {"minutes", 0}, {"seconds", 18}, {"frames", 1}, {"fps", 25}, {"ms", 18040}}},
        {"an NTSC time: frames of 1001/30 ms", [](CVTSInfo& f) { f.GetPGCTable().GetPGC(0)->SetPlayBackTime(FPS_30, 3601500); },
         nullptr, "playback_time: 01:00:01:15 (3601.501 s, 29.97 fps)", "/VTS_PGCIT/pgcs/0/playback_time/ms", 3601501},
        {"a time without a frame rate",
         [](CVTSInfo& f) {
             f.GetPGCTable().GetPGC(0)->SetPlayBackTime(tag_PRESENT_TIME{0x00, 0x00, 0x02, 0x05});
         },
         nullptr, "playback_time: 00:00:02:05 (2.000 s, no frame rate)", "/VTS_PGCIT/pgcs/0/playback_time/fps", nullptr},
        {"prohibited operations",
         [](CVTSInfo& f) {
             f.GetPGCTable().GetPGC(0)->SetUserOPCtrl(tag_PGC_UOP_CTL{{0x01, 0x00, 0x00, 0x18}});
         },
         nullptr,
         "prohibited_operations: video_pres_mode_change, go_up, stop (0x01000018)",
         "/VTS_PGCIT/pgcs/0/prohibited_operations",
         {{"raw", 0x01000018}, {"bits", 32}, {"names", {"video_pres_mode_change", "go_up", "stop"}}}},
        {"a stream control entry not available", [](CVTSInfo& f) { f.GetPGCTable().GetPGC(0)->SetAudioStreamState(0, false, 3); },
         nullptr, "0: available: no, use: described, not available, decodes: 3", "/VTS_PGCIT/pgcs/0/audio_streams/0/available",
         false},
        {"an available stream beyond the declared ones",
         [](CVTSInfo& f) { f.GetPGCTable().GetPGC(0)->SetSubPicStreamState(2, true, 1, 2, 3, 4); }, nullptr,
         "2: available: yes, use: available, not described, 4:3: 1, wide: 2, letterbox: 3, pan-scan: 4",
         "/VTS_PGCIT/pgcs/0/subpicture_streams/2/stream", 2},
        {"a stream of the chain's", [](CVTSInfo& f) { f.GetPGCTable().GetPGC(0)->SetAudioStreamState(0, true, 0); }, nullptr,
         "0: available: yes, use: used, decodes: 0", "/VTS_PGCIT/pgcs/0/audio_streams/0/use", "used"},
        {"a number between the described streams and one marked available",
         [](CVTSInfo& f) { f.GetPGCTable().GetPGC(0)->SetSubPicStreamState(2, true, 1, 2, 3, 4); }, nullptr,
         "1: available: no, use: none, 4:3: 0, wide: 0, letterbox: 0, pan-scan: 0", "/VTS_PGCIT/pgcs/0/subpicture_streams/2/use",
         "available, not described"},
        {"a language without a name",
         [](CVTSInfo& f) {
             tag_AUDIO_ATR audio = f.GetMAT().GetHeader().VTS_AST_ATRT[0];
             audio.LANG_CODE = ('z' << 8) | 'z';
             f.GetMAT().SetAudioAttr(0, audio);
         },
         nullptr,
         "0: coding: AC-3, language: zz (unknown language), language_type: not given, channels: 1, sample_rate: 48000, "
         "application: none, multichannel_extension: no, code_extension: 0, bytes: 00 C0 7A 7A 00 00 00 00",
         "/VTSI_MAT/audio/0/language",
         {{"code", "zz"}, {"name", nullptr}}},
        {"a language only the full ISO 639 list names",
         [](CVTSInfo& f) {
             tag_AUDIO_ATR audio = f.GetMAT().GetHeader().VTS_AST_ATRT[0];
             audio.LANG_CODE = ('i' << 8) | 'u';
             f.GetMAT().SetAudioAttr(0, audio);
         },
         nullptr,
         "0: coding: AC-3, language: iu (Inuktitut), language_type: not given, channels: 1, sample_rate: 48000, "
         "application: none, multichannel_extension: no, code_extension: 0, bytes: 00 C0 69 75 00 00 00 00",
         "/VTSI_MAT/audio/0/language/name", "Inuktitut"},
        {"regions 1 and 2",
         nullptr,
         [](CVMGInfo& f) { f.GetMAT().SetRegion(tag_REGION{0xFC}); },
         "region_mask: regions 1, 2 allowed (0xFC)",
         "/VMGI_MAT/region_mask/allowed_regions",
         {1, 2}},
        {"one region", nullptr, [](CVMGInfo& f) { f.GetMAT().SetRegion(tag_REGION{0x7F}); },
         "region_mask: region 8 allowed (0x7F)", "/VMGI_MAT/region_mask/raw", 0x7F},
        {"no region", nullptr, [](CVMGInfo& f) { f.GetMAT().SetRegion(tag_REGION{0xFF}); },
         "region_mask: no region allowed (0xFF)", "/VMGI_MAT/region_mask/allowed_regions", nlohmann::json::array()},
        {"absent menu video", nullptr, [](CVMGInfo&) {}, "menu_video: absent", "/VMGI_MAT/menu_video", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = Path(c.editVTS ? "VTS_01_0.IFO" : "VIDEO_TS.IFO");
        if (c.editVTS) {
            CVTSInfo info;
            ASSERT_TRUE(info.LoadFromFile(FixturePath("simple/VIDEO_TS/VTS_01_0.IFO").c_str(), 0xFF));
            c.editVTS(info);
            info.AutoComplete();
            ASSERT_TRUE(info.SaveToFile(path.c_str()));
        } else {
            CVMGInfo info;
            ASSERT_TRUE(info.LoadFromFile(FixturePath("simple/VIDEO_TS/VIDEO_TS.IFO").c_str(), CVMGInfo::VMG_NONE, 0xFF));
            c.editVMG(info);
            info.AutoComplete();
            ASSERT_TRUE(info.SaveToFile(path.c_str()));
        }
        const ToolRun text = Tool("dump '" + path + "'");
        EXPECT_EQ(text.status, 0) << text.err;
        EXPECT_NE(text.out.find(" " + std::string(c.line) + "\n"), std::string::npos) << text.out;
        const nlohmann::json json = nlohmann::json::parse(Tool("dump --json '" + path + "'").out);
        EXPECT_EQ(json.at(nlohmann::json::json_pointer(c.pointer)), c.value);
    }
}

// rewrite writes what the library's own load, AutoComplete() and save give.
TEST_F(IfoTool, RewriteSavesTheCompletedFile)
{
    for (const std::string& file : kFixtures) {
        SCOPED_TRACE(file);
        const std::string out = Path("rewritten.IFO");
        const ToolRun run = Tool("rewrite " + file + " '" + out + "'");
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, "");

        Bytes expected;
        if (file.find("VTS_") != std::string::npos) {
            CVTSInfo info;
            ASSERT_TRUE(info.LoadFromFile(FixturePath(file).c_str(), 0xFF));
            info.AutoComplete();
            expected.assign(info.GetDataSize(), 0);
            info.GetData(expected.data());
        } else {
            CVMGInfo info;
            ASSERT_TRUE(info.LoadFromFile(FixturePath(file).c_str(), CVMGInfo::VMG_NONE, 0xFF));
            info.AutoComplete();
            expected.assign(info.GetDataSize(), 0);
            info.GetData(expected.data());
        }
        EXPECT_EQ(ReadFileBytes(out), expected);
    }
}

// Bit 1 of TT_PB_TY prohibits chapter search on a DVD-Video disc and marks a free-space title on
// a DVD+VR disc: dump and puops --show name it by the disc's kind.
TEST_F(IfoTool, TheTitleTypeBitsAreNamedByTheKindOfDisc)
{
    struct Case {
        const char* name;
        bool plusVR;
        const char* names; // of the dump
        bool freeSpace;    // "free_space" of the JSON
        const char* puops; // the title's line of puops --show
    };
    const std::vector<Case> cases = {
        {"DVD-Video", false, "chapter_search_or_play_prohibited", false, "VIDEO_TS.IFO title 1: chapter_search_or_play"},
        {"DVD+VR", true, "free_space", true, "VIDEO_TS.IFO title 1: none (a free-space title)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string disc = Path(c.name);
        fs::create_directories(disc + "/VIDEO_TS");
        for (const char* name : {"VIDEO_TS.IFO", "VTS_01_0.IFO"})
            fs::copy_file(FixturePath(std::string("simple/VIDEO_TS/") + name), disc + "/VIDEO_TS/" + name);
        CVMGInfo vmg;
        const std::string file = disc + "/VIDEO_TS/VIDEO_TS.IFO";
        ASSERT_TRUE(vmg.LoadFromFile(file.c_str(), CVMGInfo::VMG_NONE, 0xFF));
        if (c.plusVR)
            vmg.GetMAT().SetProviderID("DVD-VR01");
        vmg.GetTitleSRPTable().GetNode(0)->TT_PB_TY = 0x02;
        vmg.AutoComplete();
        ASSERT_TRUE(vmg.SaveToFile(file.c_str()));
        ASSERT_TRUE(vmg.SaveToFile((disc + "/VIDEO_TS/VIDEO_TS.BUP").c_str()));
        fs::copy_file(disc + "/VIDEO_TS/VTS_01_0.IFO", disc + "/VIDEO_TS/VTS_01_0.BUP");

        const ToolRun text = Tool("dump '" + file + "'");
        EXPECT_NE(text.out.find("1: playback_type: " + std::string(c.names) + " (0x02)"), std::string::npos) << text.out;
        const nlohmann::json json = nlohmann::json::parse(Tool("dump --json '" + file + "'").out);
        EXPECT_EQ(json["TT_SRPT"]["titles"][0]["free_space"], c.freeSpace);
        EXPECT_EQ(json["TT_SRPT"]["titles"][0]["playback_type"]["names"], nlohmann::json::array({c.names}));
        const ToolRun puops = Tool("puops '" + disc + "' --show");
        EXPECT_NE(puops.out.find(std::string(c.puops) + "\n"), std::string::npos) << puops.out << puops.err;
    }
}

// The four kinds of file: the two DVD-Video ones from the fixtures, a DVD+VR video manager and a
// DVD+VR manager file built with the API.
TEST_F(IfoTool, InfoTellsTheFourKindsApart)
{
    CVMGInfo vr;
    ASSERT_TRUE(vr.LoadFromFile(FixturePath("simple/VIDEO_TS/VIDEO_TS.IFO").c_str(), CVMGInfo::VMG_NONE, 0xFF));
    vr.GetMAT().SetProviderID("DVD-VR01");
    vr.AutoComplete();
    ASSERT_EQ(vr.GetType(), CVMGInfo::VMG_DVD_VR);
    ASSERT_TRUE(vr.SaveToFile(Path("VIDEO_TS.IFO").c_str()));

    CVRMInfo manager;
    manager.GetMAT().SetDiscName("holiday");
    manager.GetMAT().SetNameFormat(tag_VRM_NAME_FORMAT{0, 7, 0, 0});
    manager.GetChapterTable().AddNode()->CHP_NUMBER = 1;
    CVRMRecording* recording = manager.GetRecInfoTable().AddNode();
    recording->SetStatus(CVRMRecording::REC_VALID);
    recording->SetName("beach");
    manager.AutoComplete();
    ASSERT_TRUE(manager.SaveToFile(Path("VR_MANGR.IFO").c_str()));

    struct Case {
        std::string file;
        const char* kind;
    };
    const std::vector<Case> cases = {
        {"simple/VIDEO_TS/VIDEO_TS.IFO", "DVD-Video video manager"},
        {"simple/VIDEO_TS/VTS_01_0.IFO", "title set"},
        {"'" + Path("VIDEO_TS.IFO") + "'", "DVD+VR video manager"},
        {"'" + Path("VR_MANGR.IFO") + "'", "DVD+VR manager"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const ToolRun info = Tool("info " + c.file);
        EXPECT_EQ(info.status, 0) << info.err;
        EXPECT_NE(info.out.find(std::string(": ") + c.kind + ", "), std::string::npos) << info.out;
        const ToolRun check = Tool("check " + c.file);
        EXPECT_EQ(check.status, 0) << check.out;
        const ToolRun dump = Tool("dump --json " + c.file);
        ASSERT_EQ(dump.status, 0);
        EXPECT_EQ(nlohmann::json::parse(dump.out)["kind"], c.kind);
    }
#ifndef _WIN32
    // The two DVD+VR files against the schema (no fixture is one); 77: python3-jsonschema missing.
    const std::string validate = "python3 '" FIXTURES "/../tools/validate_schema.py' '" IFOTOOL_PATH "' '" FIXTURES
                                 "/../../docs/ifotool.schema.json' --files '" +
                                 Path("VIDEO_TS.IFO") + "' '" + Path("VR_MANGR.IFO") + "' > '" + Path("schema.out") + "' 2>&1";
    const int raw = std::system(validate.c_str());
    const int schema = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    EXPECT_TRUE(schema == 0 || schema == 77) << ReadText(Path("schema.out"));
#endif

    const nlohmann::json json = nlohmann::json::parse(Tool("dump --json '" + Path("VR_MANGR.IFO") + "'").out);
    EXPECT_EQ(json["VRMI_MAT"]["name"], "holiday");
    ASSERT_EQ(json["recording_table"]["recordings"].size(), 1u);
    EXPECT_EQ(json["recording_table"]["recordings"][0]["name"], "beach");
    EXPECT_EQ(json["chapter_table"]["chapters"].size(), 1u);
}

tag_NV_CMD Word(const Bytes& bytes)
{
    tag_NV_CMD word{};
    for (std::size_t i = 0; i < 8; ++i)
        word.bytes[i] = bytes[i];
    return word;
}

void SetCommand(CPGCInfo* pgc, unsigned char kind, int index, const Bytes& bytes)
{
    ASSERT_NE(pgc, nullptr);
    CDVDCommand* command = pgc->GetCmdTable().GetNode(kind, index);
    ASSERT_NE(command, nullptr);
    *command = CDVDCommand(Word(bytes));
}

// A parental management table of one country whose levels hold masks title-set masks each while
// its VTS_Ns says vtsCount.
void AddParental(CVMGInfo& vmg, int masks, unsigned char vtsCount)
{
    CParentalMgrTable& table = vmg.GetParentalMgrTable();
    tag_PTL_MA_INFO* country = table.AddNode();
    country->CTY_CD = ('U' << 8) | 'S';
    for (int level = 0; level < CParentalMgr::LEVEL_COUNT; ++level) {
        for (int m = 0; m < masks; ++m)
            *country->PTL_MAI.GetLevel(static_cast<CParentalMgr::tag_PARENTAL_LEVEL>(level)).AddVtsNode() =
                static_cast<unsigned short>(0x00FF >> level);
    }
    table.SetVTSCount(vtsCount);
}

struct Broken {
    const char* name;
    const char* fixture;
    std::function<void(CVTSInfo&)> editVTS; // through the API, before AutoComplete() and saving
    std::function<void(CVMGInfo&)> editVMG;
    std::function<void(Bytes&)> editBytes; // on the saved file, for layouts the API cannot save
    const char* finding;
};

const std::vector<Broken> kBroken = {
    {"chapter to a missing chain", "menus/VIDEO_TS/VTS_01_0.IFO",
     [](CVTSInfo& f) { f.GetTitleSRPTable().GetNode(1)->GetNode(0)->PGCN = 9; }, nullptr, nullptr,
     "title 2 chapter 1 points to PGC 9 of 2"},
    {"chapter to a missing program", "menus/VIDEO_TS/VTS_01_0.IFO",
     [](CVTSInfo& f) { f.GetTitleSRPTable().GetNode(0)->GetNode(2)->PGN = 7; }, nullptr, nullptr,
     "title 1 chapter 3 points to program 7 of PGC 1, which has 3"},
    // dvdauthor gives the chains it makes for no title category 0.
    {"chapter into a chain of no title", "menus/VIDEO_TS/VTS_01_0.IFO",
     [](CVTSInfo& f) { f.GetPGCTable().GetSRP(0)->PGC_CAT[0] = PGC_CAT_ENTRY; }, nullptr, nullptr,
     "title 1 chapter 1 points to PGC 1, which its category (VTS_PGC_CAT) gives to no title"},
    {"chapter into another title's chain", "menus/VIDEO_TS/VTS_01_0.IFO",
     [](CVTSInfo& f) { f.GetTitleSRPTable().GetNode(1)->GetNode(0)->PGCN = 1; }, nullptr, nullptr,
     "title 2 chapter 1 points to PGC 1, which its category (VTS_PGC_CAT) gives to title 1"},
    {"program map beyond the cells", "menus/VIDEO_TS/VTS_01_0.IFO",
     [](CVTSInfo& f) { *f.GetPGCTable().GetPGC(0)->GetProgramMap().GetNode(2) = 9; }, nullptr, nullptr,
     "title PGC 1 program 3 starts at cell 9 of 3"},
    {"cell command beyond the cell commands", "menus/VIDEO_TS/VTS_01_0.IFO",
     [](CVTSInfo& f) { f.GetPGCTable().GetPGC(1)->GetCellTable().GetNode(0)->C_CAT[3] = 5; }, nullptr, nullptr,
     "title PGC 2 cell 1 runs cell command 5 of 3"},
    {"search pointer that names no chain", "menus/VIDEO_TS/VTS_01_0.IFO", [](CVTSInfo& f) { f.GetPGCTable().DeletePGC(1); },
     nullptr, nullptr, "title 2 chapter 1 points to program 1 of PGC 2, which has 0"},
    {"link to a missing chain", "menus/VIDEO_TS/VTS_01_0.IFO",
     [](CVTSInfo& f) {
         SetCommand(f.GetMenuPGCIUnitTable().GetNode(0)->languageUnit.GetPGC(1), PGC_CMD_POST, 3,
                    {0x20, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x05});
     },
     nullptr, nullptr, "menu en PGC 2 post command 4 (LinkPGCN 5) links to PGC 5 of 2"},
    {"link to a missing cell", "menus/VIDEO_TS/VTS_01_0.IFO",
     [](CVTSInfo& f) {
         SetCommand(f.GetMenuPGCIUnitTable().GetNode(0)->languageUnit.GetPGC(0), PGC_CMD_POST, 1,
                    {0x20, 0xF7, 0x00, 0x04, 0x00, 0x05, 0x00, 0x04});
     },
     nullptr, nullptr, "menu en PGC 1 post command 2 (if (GPRM4 < 5) LinkCN 4) links to cell 4 of 1"},
    {"jump to a missing chapter", "menus/VIDEO_TS/VTS_01_0.IFO",
     [](CVTSInfo& f) {
         SetCommand(f.GetPGCTable().GetPGC(1), PGC_CMD_PRE, 1, {0x30, 0x05, 0x00, 0x09, 0x00, 0x01, 0x00, 0x00});
     },
     nullptr, nullptr, "title PGC 2 pre command 2 (JumpVTS_PTT title 1 part 9) jumps to chapter 9 of 3"},
    {"menu flagged without its entry chain", "menus/VIDEO_TS/VTS_01_0.IFO",
     [](CVTSInfo& f) { f.GetMenuPGCIUnitTable().GetNode(0)->MENU_EXIST_FLAG |= 0x40; }, nullptr, nullptr,
     "menu en says it has a subpicture menu, but no entry PGC is that menu"},
    {"goto past the last line", "menus/VIDEO_TS/VIDEO_TS.IFO", nullptr,
     [](CVMGInfo& f) {
         SetCommand(f.GetMenuPGCIUnitTable().GetNode(0)->languageUnit.GetPGC(0), PGC_CMD_POST, 0,
                    {0x00, 0xB1, 0x00, 0x01, 0x00, 0x00, 0x00, 0x14});
     },
     nullptr, "menu en PGC 1 post command 1 (if (GPRM1 != 0) Goto 20) goes to line 20 of 7"},
    {"first play to a missing menu chain", "menus/VIDEO_TS/VIDEO_TS.IFO", nullptr,
     [](CVMGInfo& f) {
         SetCommand(&f.GetMAT().GetFirstPlayPGC(), PGC_CMD_PRE, 3, {0x30, 0x06, 0x00, 0x03, 0x00, 0xC0, 0x00, 0x00});
     },
     nullptr, "first-play PGC pre command 4 (JumpSS VMGM PGC 3) goes to video manager menu PGC 3 of 2"},
    // Hand-made broken jumps and links, judged on the decoded command.
    {"jump to a missing title of the disc", "menus/VIDEO_TS/VIDEO_TS.IFO", nullptr,
     [](CVMGInfo& f) {
         SetCommand(f.GetMenuPGCIUnitTable().GetNode(0)->languageUnit.GetPGC(0), PGC_CMD_POST, 1,
                    {0x30, 0x02, 0x00, 0x00, 0x00, 0x09, 0x00, 0x00});
     },
     nullptr, "menu en PGC 1 post command 2 (JumpTT 9) jumps to title 9 of 2"},
    {"jump to a missing title set", "menus/VIDEO_TS/VIDEO_TS.IFO", nullptr,
     [](CVMGInfo& f) {
         SetCommand(f.GetMenuPGCIUnitTable().GetNode(0)->languageUnit.GetPGC(0), PGC_CMD_POST, 3,
                    {0x30, 0x06, 0x00, 0x01, 0x03, 0x83, 0x00, 0x00});
     },
     nullptr, "menu en PGC 1 post command 4 (JumpSS VTSM vts 3 title 1 menu root) goes to title set 3 of 1"},
    {"jump to a missing title of the title set", "menus/VIDEO_TS/VTS_01_0.IFO",
     [](CVTSInfo& f) {
         SetCommand(f.GetMenuPGCIUnitTable().GetNode(0)->languageUnit.GetPGC(0), PGC_CMD_POST, 7,
                    {0x30, 0x03, 0x00, 0x00, 0x00, 0x05, 0x00, 0x00});
     },
     nullptr, nullptr, "menu en PGC 1 post command 8 (JumpVTS_TT 5) jumps to title 5 of 2"},
    {"jump to a chapter of a missing title", "menus/VIDEO_TS/VTS_01_0.IFO",
     [](CVTSInfo& f) {
         SetCommand(f.GetPGCTable().GetPGC(1), PGC_CMD_PRE, 1, {0x30, 0x05, 0x00, 0x01, 0x00, 0x07, 0x00, 0x00});
     },
     nullptr, nullptr, "title PGC 2 pre command 2 (JumpVTS_PTT title 7 part 1) jumps to title 7 of 2"},
    {"link to a missing chapter", "menus/VIDEO_TS/VTS_01_0.IFO",
     [](CVTSInfo& f) {
         SetCommand(f.GetPGCTable().GetPGC(0), PGC_CMD_POST, 2, {0x20, 0xD5, 0x00, 0x0A, 0x00, 0x03, 0x00, 0x07});
     },
     nullptr, nullptr, "title PGC 1 post command 3 (if (GPRM10 > 3) LinkPTTN 7) links to chapter 7 of 3"},
    {"link to a missing program", "menus/VIDEO_TS/VTS_01_0.IFO",
     [](CVTSInfo& f) {
         SetCommand(f.GetPGCTable().GetPGC(0), PGC_CMD_POST, 0, {0x20, 0x06, 0x00, 0x00, 0x00, 0x00, 0x00, 0x09});
     },
     nullptr, nullptr, "title PGC 1 post command 1 (LinkPGN 9) links to program 9 of 3"},
    {"set, then link to a missing chain", "menus/VIDEO_TS/VTS_01_0.IFO",
     [](CVTSInfo& f) {
         SetCommand(f.GetMenuPGCIUnitTable().GetNode(0)->languageUnit.GetPGC(1), PGC_CMD_PRE, 0,
                    {0x71, 0x04, 0x00, 0x01, 0x00, 0x05, 0x00, 0x09});
     },
     nullptr, nullptr, "menu en PGC 2 pre command 1 (GPRM1 = 5; LinkPGCN 9) links to PGC 9 of 2"},
    {"call of a title set menu without its entry chain", "menus/VIDEO_TS/VTS_01_0.IFO",
     [](CVTSInfo& f) {
         SetCommand(f.GetPGCTable().GetPGC(1), PGC_CMD_POST, 2, {0x30, 0x08, 0x00, 0x00, 0x02, 0x85, 0x00, 0x00});
     },
     nullptr, nullptr,
     "title PGC 2 post command 3 (CallSS VTSM menu audio (resume cell 2)) goes to the audio menu, which has no entry PGC"},
    {"parental goto past the last line", "menus/VIDEO_TS/VTS_01_0.IFO",
     [](CVTSInfo& f) {
         SetCommand(f.GetPGCTable().GetPGC(0), PGC_CMD_PRE, 1, {0x00, 0x03, 0x00, 0x00, 0x00, 0x00, 0x04, 0x30});
     },
     nullptr, nullptr, "title PGC 1 pre command 2 (SetTmpPML 4, Goto 48) goes to line 48 of 2"},
    {"title in a missing title set", "twosets/VIDEO_TS/VIDEO_TS.IFO", nullptr,
     [](CVMGInfo& f) { f.GetTitleSRPTable().GetNode(2)->VTSN = 3; }, nullptr, "title 3 is in title set 3 of 2"},
    {"menu chain without its flag", "menus/VIDEO_TS/VIDEO_TS.IFO", nullptr,
     [](CVMGInfo& f) { f.GetMenuPGCIUnitTable().GetNode(0)->MENU_EXIST_FLAG = 0; }, nullptr,
     "menu en has an entry PGC for the title menu, but its menu flags do not list it"},
    {"parental levels with more masks than VTS_Ns", "menus/VIDEO_TS/VIDEO_TS.IFO", nullptr,
     [](CVMGInfo& f) { AddParental(f, 2, 1); }, nullptr,
     "PTL_MAIT country US block is 48 bytes, 2 title-set masks per level, but VTS_Ns says 1"},
    {"parental table counting other title sets", "menus/VIDEO_TS/VIDEO_TS.IFO", nullptr,
     [](CVMGInfo& f) { AddParental(f, 2, 2); }, nullptr, "PTL_MAIT counts 2 title sets, VMGI_MAT 1"},
    {"attribute table counting other title sets", "simple/VIDEO_TS/VIDEO_TS.IFO", nullptr,
     [](CVMGInfo& f) { f.GetMAT().SetVTSCount(2); }, nullptr, "VTS_ATRT holds 1 title sets, VMGI_MAT counts 2"},
    {"overlapping tables", "menus/VIDEO_TS/VTS_01_0.IFO", nullptr, nullptr,
     [](Bytes& b) { PutBE32(b, 0xE4, 6); }, // VTS_VOBU_ADMAP_SA onto the menu VOBU map
     "VTSM_VOBU_ADMAP (sectors 6-6) overlaps VTS_VOBU_ADMAP (sectors 6-6)"},
    {"table past the end of the file", "menus/VIDEO_TS/VTS_01_0.IFO", nullptr, nullptr,
     [](Bytes& b) { b.resize(8 * 2048 + 20); }, // the last table keeps its 20 bytes
     "VTS_VOBU_ADMAP (sectors 8-8) reaches past the end of the file (16404 bytes)"},
    {"a gap before the last table", "menus/VIDEO_TS/VTS_01_0.IFO", nullptr, nullptr,
     [](Bytes& b) {
         b.insert(b.begin() + 8 * 2048, 2048, 0);
         PutBE32(b, 0xE4, 9); // VTS_VOBU_ADMAP_SA
         PutBE32(b, 0x1C, 9); // VTSI_EA
     },
     "layout: VTS_VOBU_ADMAP_SA is 9, AutoComplete() makes it 8"},
};

// The bytes GetData lays out. Some broken files are ones a save refuses to write, as they would
// not load again as the model that made them; they are written here as they are laid out.
template <class Info> Bytes LaidOut(Info& info)
{
    Bytes bytes(info.GetDataSize(), 0);
    info.GetData(bytes.data());
    return bytes;
}

TEST_F(IfoTool, CheckFindsEachInconsistency)
{
    for (const Broken& c : kBroken) {
        SCOPED_TRACE(c.name);
        const std::string path = Path("broken.IFO");
        if (c.editVTS || (!c.editVMG && std::string(c.fixture).find("VTS_") != std::string::npos)) {
            CVTSInfo info;
            ASSERT_TRUE(info.LoadFromFile(FixturePath(c.fixture).c_str(), 0xFF));
            if (c.editVTS)
                c.editVTS(info);
            info.AutoComplete();
            WriteFileBytes(path, LaidOut(info));
        } else {
            CVMGInfo info;
            ASSERT_TRUE(info.LoadFromFile(FixturePath(c.fixture).c_str(), CVMGInfo::VMG_NONE, 0xFF));
            if (c.editVMG)
                c.editVMG(info);
            info.AutoComplete();
            WriteFileBytes(path, LaidOut(info));
        }
        if (c.editBytes) {
            Bytes bytes = ReadFileBytes(path);
            c.editBytes(bytes);
            WriteFileBytes(path, bytes);
        }
        const ToolRun run = Tool("check '" + path + "'");
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.out.find(path + ": " + c.finding + "\n"), std::string::npos) << run.out;
        EXPECT_EQ(run.out.find("no findings"), std::string::npos);
    }
}

// The fixtures, the fixtures as the library lays them out again, and a consistent parental
// management table hold nothing to report.
TEST_F(IfoTool, CheckFindsNothingInSoundFiles)
{
    std::string files;
    for (const std::string& file : kFixtures)
        files += " " + file;
    const ToolRun run = Tool("check" + files);
    EXPECT_EQ(run.status, 0) << run.out;
    for (const std::string& file : kFixtures)
        EXPECT_NE(run.out.find(file + ": no findings\n"), std::string::npos) << run.out;

    for (const std::string& file : kFixtures) {
        SCOPED_TRACE(file);
        const std::string out = Path("rewritten.IFO");
        ASSERT_EQ(Tool("rewrite " + file + " '" + out + "'").status, 0);
        const ToolRun again = Tool("check '" + out + "'");
        EXPECT_EQ(again.status, 0) << again.out;
    }

    CVMGInfo vmg;
    ASSERT_TRUE(vmg.LoadFromFile(FixturePath("menus/VIDEO_TS/VIDEO_TS.IFO").c_str(), CVMGInfo::VMG_NONE, 0xFF));
    AddParental(vmg, 1, 1);
    vmg.AutoComplete();
    const std::string parental = Path("parental.IFO");
    ASSERT_TRUE(vmg.SaveToFile(parental.c_str()));
    const ToolRun withParental = Tool("check '" + parental + "'");
    EXPECT_EQ(withParental.status, 0) << withParental.out;
    EXPECT_EQ(withParental.out, parental + ": no findings\n");
}

// set-command changes one command and nothing else: the file differs from its completed self only
// in the eight bytes of that command, and reloading and saving it again changes nothing.
TEST_F(IfoTool, SetCommandChangesExactlyOneCommand)
{
    struct Case {
        const char* fixture;
        const char* chain;          // the options that name the chain and the list
        int kind, unit, pgc, index; // where the command is (unit -1: title PGC, -2: first play)
        const char* text;
        const char* word;
    };
    const std::vector<Case> cases = {
        {"menus/VIDEO_TS/VTS_01_0.IFO", "--pgc 2 --post 3", PGC_CMD_POST, -1, 1, 2, "if (GPRM3 == 7) LinkPGCN 1",
         "20 A4 00 03 00 07 00 01"},
        {"menus/VIDEO_TS/VTS_01_0.IFO", "--menu en 1 --pre 2", PGC_CMD_PRE, 0, 0, 1, "SetHL_BTNN 3", "56 00 00 00 0C 00 00 00"},
        {"menus/VIDEO_TS/VTS_01_0.IFO", "--pgc 2 --cell 1", PGC_CMD_CELL, -1, 1, 0, "GPRM2 = SPRM8 (highlighted button)",
         "61 00 00 02 00 88 00 00"},
        {"menus/VIDEO_TS/VIDEO_TS.IFO", "--first-play --pre 4", PGC_CMD_PRE, -2, 0, 3, "JumpTT 2", "30 02 00 00 00 02 00 00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.fixture) + " " + c.chain);
        const bool titleSet = std::string(c.fixture).find("VTS_") != std::string::npos;
        // The fixture as the library lays it out, so that only the edit can differ.
        const std::string path = Path("edited.IFO");
        const std::string expected = Path("expected.IFO");
        CVTSInfo vts;
        CVMGInfo vmg;
        CPGCInfo* pgc = nullptr;
        if (titleSet) {
            ASSERT_TRUE(vts.LoadFromFile(FixturePath(c.fixture).c_str(), 0xFF));
            vts.AutoComplete();
            ASSERT_TRUE(vts.SaveToFile(path.c_str()));
            pgc = c.unit == -1 ? vts.GetPGCTable().GetPGC(c.pgc)
                               : vts.GetMenuPGCIUnitTable().GetNode(c.unit)->languageUnit.GetPGC(c.pgc);
        } else {
            ASSERT_TRUE(vmg.LoadFromFile(FixturePath(c.fixture).c_str(), CVMGInfo::VMG_NONE, 0xFF));
            vmg.AutoComplete();
            ASSERT_TRUE(vmg.SaveToFile(path.c_str()));
            pgc = &vmg.GetMAT().GetFirstPlayPGC();
        }
        const Bytes before = ReadFileBytes(path);

        const ToolRun run = Tool("set-command '" + path + "' " + c.chain + " '" + c.text + "'");
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_NE(run.out.find(std::string(" -> ") + c.text + "\n"), std::string::npos) << run.out;
        const Bytes after = ReadFileBytes(path);
        ASSERT_EQ(after.size(), before.size());
        std::vector<std::size_t> changed;
        for (std::size_t i = 0; i < after.size(); ++i) {
            if (after[i] != before[i])
                changed.push_back(i);
        }
        ASSERT_FALSE(changed.empty());
        EXPECT_LT(changed.back() - changed.front(), 8u) << "bytes outside one command changed";

        // The same edit through the library gives the same file.
        ASSERT_NE(pgc, nullptr);
        CDVDCommand* command = pgc->GetCmdTable().GetNode(static_cast<unsigned char>(c.kind), c.index);
        ASSERT_NE(command, nullptr);
        tag_NV_CMD word;
        ASSERT_TRUE(Assemble(c.text, word, nullptr));
        *command = CDVDCommand(word);
        if (titleSet) {
            vts.AutoComplete();
            ASSERT_TRUE(vts.SaveToFile(expected.c_str()));
        } else {
            vmg.AutoComplete();
            ASSERT_TRUE(vmg.SaveToFile(expected.c_str()));
        }
        EXPECT_TRUE(ReadFileBytes(expected) == after);
        // The changed bytes lie inside the new word.
        bool inside = false;
        for (std::size_t at = changed.back() >= 7 ? changed.back() - 7 : 0; at <= changed.front(); ++at)
            inside = inside || std::equal(word.bytes, word.bytes + 8, after.begin() + static_cast<long>(at));
        EXPECT_TRUE(inside);

        // Reloaded and saved a second time, the edited file stays as it is.
        const std::string again = Path("again.IFO");
        ASSERT_EQ(Tool("rewrite '" + path + "' '" + again + "'").status, 0);
        EXPECT_TRUE(ReadFileBytes(again) == after);
    }
}

TEST_F(IfoTool, SetCommandRefusesWhatItCannotDo)
{
    const std::string path = Path("target.IFO");
    WriteFileBytes(path, ReadFileBytes(FixturePath("menus/VIDEO_TS/VTS_01_0.IFO")));
    const Bytes original = ReadFileBytes(path);
    struct Case {
        std::string args;
        int status;
        std::string error;
    };
    const std::vector<Case> cases = {
        {"--pgc 2 --post 3 'LinkPGCN 40000'", 1, "ifotool: column 10: PGC number 40000 does not fit (at most 32767)\n"},
        {"--pgc 9 --post 1 'LinkPGCN 1'", 1, "ifotool: " + path + ": there is no title PGC 9 (the file has 2)\n"},
        {"--pgc 2 --post 9 'LinkPGCN 1'", 1, "ifotool: " + path + ": title PGC 2 has no post command 9\n"},
        {"--menu fr 1 --pre 1 'LinkPGCN 1'", 1, "ifotool: " + path + ": there is no menu language unit fr\n"},
        {"--first-play --pre 1 'LinkPGCN 1'", 1, "ifotool: " + path + ": the file has no first-play PGC\n"},
        {"--pgc 0 --post 1 'LinkPGCN 1'", 2, "ifotool: the PGC number counts from 1\n"},
        {"--pgc 1 --middle 1 'LinkPGCN 1'", 2, "ifotool: unknown option --middle\n"},
        // Commands that may not stand there, and targets the file does not have.
        {"--pgc 2 --post 1 'JumpTT 2'", 1,
         "ifotool: " + path +
             ": refused: JumpTT 2: JumpTT is not allowed in a title's chain (only in the first-play chain and video manager "
             "menus)\nifotool: " +
             path + ": nothing written (--force writes the command anyway)\n"},
        {"--pgc 2 --cell 1 'Goto 1'", 1,
         "ifotool: " + path +
             ": refused: Goto 1: Goto is not allowed in a cell command (only in pre-commands and post-commands)\n"},
        {"--pgc 2 --post 1 'RSM'", 1, "ifotool: " + path + ": refused: RSM: RSM is not allowed in a title's chain"},
        {"--pgc 2 --post 1 'LinkPGCN 9'", 1,
         "ifotool: " + path + ": refused: title PGC 2 post command 1 (LinkPGCN 9) links to PGC 9 of 2\n"},
        {"--pgc 1 --post 1 'LinkCN 7'", 1,
         "ifotool: " + path + ": refused: title PGC 1 post command 1 (LinkCN 7) links to cell 7 of 3\n"},
        {"--menu en 1 --pre 1 'JumpVTS_PTT title 1 part 9'", 1,
         "ifotool: " + path + ": refused: menu en PGC 1 pre command 1 (JumpVTS_PTT title 1 part 9) jumps to chapter 9 of 3\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const ToolRun run = Tool("set-command '" + path + "' " + c.args);
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.err.substr(0, c.error.size()), c.error);
        EXPECT_TRUE(ReadFileBytes(path) == original) << "a refused edit leaves the file as it was";
    }
}

// In a disc's folder, set-command also refuses the targets that only the other files know of; with
// --force it writes the command, says what is wrong with it, and check then reports it.
TEST_F(IfoTool, SetCommandRefusesWhatTheDiscDoesNotHave)
{
    const std::string root = Path("disc");
    std::filesystem::copy(FixturePath("discs/menus"), root, std::filesystem::copy_options::recursive);
    const std::string vmg = root + "/VIDEO_TS/VIDEO_TS.IFO";
    const std::string vts = root + "/VIDEO_TS/VTS_01_0.IFO";
    const Bytes vmgBytes = ReadFileBytes(vmg);
    const Bytes vtsBytes = ReadFileBytes(vts);
    struct Case {
        std::string file;
        const char* args;
        const char* objection;
    };
    const std::vector<Case> cases = {
        {vts, "--pgc 2 --post 1 'CallSS VMGM PGC 9 (resume cell 1)'",
         "title PGC 2 post command 1: CallSS VMGM PGC 9, but the video manager menus have 1 chain"},
        {vts, "--pgc 2 --post 1 'JumpVTS_TT 3'", "title PGC 2 post command 1: JumpVTS_TT 3, but the title set has 2 titles"},
        {vmg, "--menu en 1 --post 1 'JumpSS VTSM vts 3 title 1 menu root'",
         "menu en PGC 1 post command 1: JumpSS VTSM vts 3, but the disc has 1 title set"},
        {vmg, "--first-play --pre 1 'JumpTT 3'", "first-play PGC pre command 1: JumpTT 3, but the disc has 2 titles"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const std::string args = "set-command '" + c.file + "' " + c.args;
        const ToolRun refused = Tool(args);
        EXPECT_EQ(refused.status, 1);
        EXPECT_EQ(refused.err, "ifotool: " + c.file + ": refused: " + c.objection + "\nifotool: " + c.file +
                                   ": nothing written (--force writes the command anyway)\n");
        EXPECT_TRUE(ReadFileBytes(vmg) == vmgBytes && ReadFileBytes(vts) == vtsBytes) << "a refused command writes nothing";
    }
    // Legal and with a target: written without a word of objection.
    const ToolRun legal = Tool("set-command '" + vts + "' --pgc 2 --post 1 'JumpVTS_TT 1'");
    EXPECT_EQ(legal.status, 0) << legal.err;
    EXPECT_EQ(legal.err, "");

    const ToolRun forced = Tool("set-command '" + vts + "' --pgc 2 --post 1 'JumpTT 2' --force");
    EXPECT_EQ(forced.status, 0);
    EXPECT_EQ(forced.err, "ifotool: " + vts +
                              ": written anyway: JumpTT 2: JumpTT is not allowed in a title's chain (only in the first-play "
                              "chain and video manager menus)\n");
    const ToolRun check = Tool("check '" + vts + "'");
    EXPECT_EQ(check.status, 1);
    EXPECT_EQ(check.out, vts +
                             ": title PGC 2 post command 1 (JumpTT 2): JumpTT is not allowed in a title's chain (only in the "
                             "first-play chain and video manager menus)\n");
}

TEST_F(IfoTool, AsmAndDisasmAreEachOthersInverse)
{
    struct Case {
        const char* text;
        const char* bytes;
    };
    const std::vector<Case> cases = {
        {"if (GPRM1 == 0) GPRM5 = 9", "71 A0 01 05 00 09 00 00"},
        {"CallSS VMGM PGC 1 (resume cell 1)", "30 08 00 01 01 C0 00 00"},
        {"if (SPRM8 (highlighted button) < SPRM13 (parental level)) Goto 9", "00 71 00 88 00 8D 00 09"},
        {"raw 30 04 00 00 00 00 00 00", "30 04 00 00 00 00 00 00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const ToolRun assembled = Tool(std::string("asm '") + c.text + "'");
        EXPECT_EQ(assembled.status, 0) << assembled.err;
        EXPECT_EQ(assembled.out, std::string(c.bytes) + "\n");
        const ToolRun disassembled = Tool(std::string("disasm ") + c.bytes);
        EXPECT_EQ(disassembled.status, 0) << disassembled.err;
        EXPECT_EQ(disassembled.out, std::string(c.text) + "\n");
    }
    const ToolRun two = Tool("disasm '20 04 00 00 00 00 00 03 00 02 00 00 00 00 00 00'");
    EXPECT_EQ(two.out, "LinkPGCN 3\nBreak\n");
    // The bytes as dump --json writes them, one run of digits per command, in any case.
    const ToolRun json = Tool("dump --json menus/VIDEO_TS/VTS_01_0.IFO");
    const std::size_t at = json.out.find("\"bytes\": \"30");
    ASSERT_NE(at, std::string::npos) << json.out;
    const std::string written = json.out.substr(at + 10, 16);
    const ToolRun fromJson = Tool("disasm " + written);
    EXPECT_EQ(fromJson.status, 0) << fromJson.err;
    EXPECT_EQ(fromJson.out.find("raw"), std::string::npos) << written << ": " << fromJson.out;
    EXPECT_EQ(Tool("disasm 3006000000420000").out, "JumpSS VMGM menu title\n");
    EXPECT_EQ(Tool("disasm '2004000000000003 0002000000000000'").out, "LinkPGCN 3\nBreak\n");
    EXPECT_EQ(Tool("disasm 30060000 00420000").out, "JumpSS VMGM menu title\n");
    EXPECT_EQ(Tool("disasm 300600000042000a").out, "raw 30 06 00 00 00 42 00 0A\n");
    EXPECT_EQ(Tool("disasm 300600000042000").status, 2) << "an odd number of digits is no bytes";
    EXPECT_EQ(Tool("disasm 3006000000420G00").status, 2);
    EXPECT_EQ(Tool("disasm 30060000004200").status, 2) << "seven bytes are no command";

    const ToolRun bad = Tool("asm 'if (GPRM1 == ) Goto 1'");
    EXPECT_EQ(bad.status, 1);
    EXPECT_EQ(bad.err, "ifotool: column 14: expected a register or a number\n");
    EXPECT_EQ(Tool("asm 'jumptt 4'").out, "30 02 00 00 00 04 00 00\n");
    for (const char* title : {"0", "100"}) {
        const ToolRun refused = Tool(std::string("asm 'JumpTT ") + title + "'");
        EXPECT_EQ(refused.status, 1);
        EXPECT_EQ(refused.err, std::string("ifotool: column 8: title number ") + title + " is no title (titles are 1-99)\n");
    }
    EXPECT_EQ(Tool("disasm 20 04 00").status, 2);
    EXPECT_EQ(Tool("disasm 20 04 00 00 00 00 00 0G").status, 2);
    EXPECT_EQ(Tool("asm").status, 2);
    for (const char* command : {"asm", "disasm", "set-command"}) {
        const ToolRun help = Tool(std::string(command) + " --help");
        EXPECT_EQ(help.status, 0);
        EXPECT_EQ(help.out.rfind(std::string("usage: ifotool ") + command, 0), 0u) << help.out;
    }
}

#ifdef ZERLIN_HAVE_DVDREAD
// Hand-damaged copies of a fixture disc, read by libdvdread and checked by ifotool: every
// consistency check libdvdread logs as failed has its finding in ifotool check. The complaints
// are keyed by the expression libdvdread logs; a complaint missing from the table fails too.
TEST_F(IfoTool, CheckReportsWhatLibdvdreadComplainsAbout)
{
    // The attribute block of a VTS_ATRT entry in twosets/VIDEO_TS.IFO: the table is at sector 3,
    // its first entry 16 bytes in, the copy of the block 8 bytes into the entry.
    const std::size_t atrt = 3 * 2048 + 16 + 8;
    // An audio count keeps bits 7-4 of its byte, a sub-picture count bits 7-6.
    auto audio = [](std::size_t at, unsigned char n) {
        return [at, n](Bytes& b) { b[at] = static_cast<unsigned char>((b[at] & 0xF0) | n); };
    };
    auto subpictures = [](std::size_t at, unsigned char n) {
        return [at, n](Bytes& b) { b[at] = static_cast<unsigned char>((b[at] & 0xC0) | n); };
    };
    struct Case {
        const char* name;
        const char* file; // in twosets/VIDEO_TS
        std::function<void(Bytes&)> edit;
    };
    const std::vector<Case> cases = {
        {"two menu audio streams in the video manager", "VIDEO_TS.IFO", audio(0x103, 2)},
        {"three menu sub-picture streams in the video manager", "VIDEO_TS.IFO", subpictures(0x155, 3)},
        {"two menu audio streams in a title set", "VTS_01_0.IFO", audio(0x103, 2)},
        {"two menu sub-picture streams in a title set", "VTS_01_0.IFO", subpictures(0x155, 2)},
        {"nine audio streams", "VTS_01_0.IFO", audio(0x203, 9)},
        {"33 sub-picture streams", "VTS_01_0.IFO", subpictures(0x255, 33)},
        {"every count of a VTS_ATRT entry too high", "VIDEO_TS.IFO",
         [&](Bytes& b) {
             audio(atrt + 0x003, 2)(b);
             subpictures(atrt + 0x055, 4)(b);
             audio(atrt + 0x103, 10)(b);
             subpictures(atrt + 0x155, 40)(b);
         }},
    };
    const std::map<std::string, std::string> findings = {
        {"vmgi_mat->nr_of_vmgm_audio_streams <= 1", "VMGM_AST_Ns is 2, but VMGI_MAT has room for 1 menu audio stream"},
        {"vmgi_mat->nr_of_vmgm_subp_streams <= 1", "VMGM_SPST_Ns is 3, but VMGI_MAT has room for 1 menu sub-picture stream"},
        {"vtsi_mat->nr_of_vtsm_audio_streams <= 1", "VTSM_AST_Ns is 2, but VTSI_MAT has room for 1 menu audio stream"},
        {"vtsi_mat->nr_of_vtsm_subp_streams <= 1", "VTSM_SPST_Ns is 2, but VTSI_MAT has room for 1 menu sub-picture stream"},
        {"vtsi_mat->nr_of_vts_audio_streams <= 8", "VTS_AST_Ns is 9, but VTSI_MAT has room for 8 audio streams"},
        {"vtsi_mat->nr_of_vts_subp_streams <= 32", "VTS_SPST_Ns is 33, but VTSI_MAT has room for 32 sub-picture streams"},
        {"vts_attributes->nr_of_vtsm_audio_streams <= 1",
         "VTS_ATRT title set 1: VTSM_AST_Ns is 2, but its entry has room for 1 menu audio stream"},
        {"vts_attributes->nr_of_vtsm_subp_streams <= 1",
         "VTS_ATRT title set 1: VTSM_SPST_Ns is 4, but its entry has room for 1 menu sub-picture stream"},
        {"vts_attributes->nr_of_vtstt_audio_streams <= 8",
         "VTS_ATRT title set 1: VTS_AST_Ns is 10, but its entry has room for 8 audio streams"},
        {"vts_attributes->nr_of_vtstt_subp_streams <= 32",
         "VTS_ATRT title set 1: VTS_SPST_Ns is 40, but its entry has room for 32 sub-picture streams"},
        // The sub-picture attributes the entry's size holds: 32 for the full entries the library reads.
        {"vts_attributes->nr_of_vtstt_subp_streams <= nr_coded",
         "VTS_ATRT title set 1: VTS_SPST_Ns is 40, but its entry has room for 32 sub-picture streams"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DiscFolder disc;
        for (const char* name : {"VIDEO_TS.IFO", "VTS_01_0.IFO", "VTS_02_0.IFO"}) {
            Bytes bytes = ReadFileBytes(FixturePath(std::string("twosets/VIDEO_TS/") + name));
            if (std::string(name) == c.file)
                c.edit(bytes);
            WriteFileBytes(disc.File(name), bytes);
        }
        DvdRead reader(disc.Root());
        ASSERT_TRUE(reader.IsOpen());
        reader.Open(std::string(c.file) == "VIDEO_TS.IFO" ? 0 : 1);
        const ToolRun check = Tool("check '" + disc.File(c.file) + "'");
        int complaints = 0;
        for (const std::string& line : reader.Log()) {
            const std::string marker = "CHECK_VALUE failed in ";
            if (line.find(marker) == std::string::npos)
                continue;
            ++complaints;
            const std::string expression = line.substr(line.find(" for ") + 5);
            const auto finding = findings.find(expression);
            ASSERT_NE(finding, findings.end()) << "no ifotool finding stands for: " << line;
            EXPECT_NE(check.out.find(disc.File(c.file) + ": " + finding->second + "\n"), std::string::npos) << line << "\n"
                                                                                                            << check.out;
        }
        EXPECT_GT(complaints, 0) << "libdvdread found nothing wrong:\n" << reader.LogText();
        EXPECT_EQ(check.status, 1);
    }
}
#endif

} // namespace

#endif
