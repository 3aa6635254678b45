// ifotool: looks into DVD-Video and DVD+VR information files with the zerlin library.
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#ifdef _WIN32
#include <cstdio>
#include <fcntl.h>
#include <io.h>
#endif

#include "buttons.h"
#include "check.h"
#include "disc_edit.h"
#include "cli.h"
#include "command_tools.h"
#include "disc_mode.h"
#include "everyday.h"
#include "info_file.h"
#include "model.h"
#include "text.h"
#include "video_tools.h"
#include "graph.h"
#include "reach.h"
#include "trace.h"

namespace {

using namespace ifotool;
using ZERLIN::CDiscInfo;
using ZERLIN::tag_SAVE_FAILURE;

const int EXIT_FOUND = 1;

const char* const USAGE =
    "usage: ifotool COMMAND [ARGS]\n"
    "\n"
    "Reads, checks and rewrites the information files of DVD-Video discs (VIDEO_TS.IFO,\n"
    "VTS_nn_0.IFO) and the manager file of DVD+VR discs.\n"
    "\n"
    "commands:\n"
    "  info FILE...          kind, tables and main counts of each file\n"
    "  dump FILE [--json]    the whole object model, as text or as JSON\n"
    "  check FILE...         load failures and what a player would trip on\n"
    "  rewrite IN OUT        load, complete (AutoComplete) and save\n"
    "  sync DIR [--dry-run]  complete a whole disc and save it in place\n"
    "  set-command FILE ...  replace one command of a program chain and save\n"
    "  asm \"TEXT\"            the eight bytes of a command written as text\n"
    "  disasm XX XX ...      the text of a command given as its bytes\n"
    "  region DIR            the regions a disc plays in (--free, --allow 1,2,4, --show)\n"
    "  puops DIR             prohibited user operations (--show, --remove [--nav-packs])\n"
    "  first-play DIR        what a disc starts with (--show, --title N, --title-menu,\n"
    "                        --root-menu N)\n"
    "  streams DIR           the audio and sub-picture streams a title starts with\n"
    "  rebuild DIR           the maps, cell sectors and times laid out again from the video\n"
    "  remove DIR            a title, a title set or a title set's menus, with their video\n"
    "  buttons DIR [--json]  the menu buttons of a disc, read from its navigation packs\n"
    "  set-button DIR ...    change one button's command, neighbours or auto action\n"
    "  trace DIR             play the disc's navigation: chains, commands, registers, cells\n"
    "  reach DIR             the titles, chains and menus no path of the navigation reaches\n"
    "  graph DIR             the navigation as a Graphviz DOT graph\n"
    "\n"
    "info, check and rewrite also take a disc: a VIDEO_TS folder or the folder that holds one;\n"
    "info and check take several discs and files in one call.\n"
    "Wherever a disc folder goes, a DVD-Video image (disc.iso) goes too; a command that writes\n"
    "changes an image in place, and only with --in-place.\n"
    "\n"
    "'ifotool COMMAND --help' tells more; 'ifotool --version' gives the version of the tool and\n"
    "of the library it runs with. Exit status: 0 fine, 1 findings or failure, 2 usage.\n";

const char* const INFO_HELP =
    "usage: ifotool info FILE...\n"
    "\n"
    "For each file: its kind (DVD-Video video manager, DVD+VR video manager, title set or DVD+VR\n"
    "manager), its size, every table present with its start sector and size in bytes, and the\n"
    "main counts (titles, chapters, program chains, menus, cells). A table the file cuts short\n"
    "shows the bytes its header claims and the bytes the file holds. Exit status 1 when a file\n"
    "cannot be read or loaded. A FILE may be a disc (see below) or an information file inside a\n"
    "disc image (disc.iso/VIDEO_TS/VTS_01_0.IFO).\n";

const char* const DUMP_HELP =
    "usage: ifotool dump FILE [--json]\n"
    "\n"
    "The whole object model of FILE in file order: the management table with its stream counts\n"
    "and attributes decoded (coding, language with its ISO 639 name, aspect), every title and\n"
    "chapter pointer, every program chain with its playback time, prohibited operations, stream\n"
    "control, programs, cells and disassembled commands, the address and time maps; only the\n"
    "tables the file has. Times read hh:mm:ss:ff (exact length, fps), flag fields as the names\n"
    "of their set bits with the raw value, streams are numbered from 0. --json writes the same\n"
    "tree as JSON (numbers as numbers), as docs/ifotool.schema.json describes it. FILE may be an\n"
    "information file inside a disc image (disc.iso/VIDEO_TS/VTS_01_0.IFO). A disc (a folder or\n"
    "an image) in place of FILE gives its menu buttons, as `ifotool buttons` lists them.\n";

const char* const CHECK_HELP =
    "usage: ifotool check FILE...\n"
    "\n"
    "Loads every table and reports, one line each: load failures (the library's message),\n"
    "search pointers that name no chain, program map entries beyond the cell count, chapter\n"
    "pointers to missing chains or programs or to a chain whose category gives it to no title or\n"
    "to another, streams a chain makes available that no attributes describe, cell command\n"
    "numbers beyond the cell commands, commands that go to missing lines, programs, cells,\n"
    "chains or titles, menus flagged present without an entry chain, tables that overlap or\n"
    "reach past the file, parental management blocks whose size disagrees with VTS_Ns, stream\n"
    "counts beyond the room of their table (menu audio or sub-pictures above 1, audio above 8,\n"
    "sub-pictures above 32), and every start sector or end address that differs from the layout\n"
    "AutoComplete() gives. Exit status 0 only when nothing was found. A FILE may be a disc (see\n"
    "below) or an information file inside a disc image (disc.iso/VIDEO_TS/VTS_01_0.IFO).\n";

const char* const REWRITE_HELP =
    "usage: ifotool rewrite IN OUT\n"
    "\n"
    "Loads every table of IN, recomputes counts, offsets and start sectors (AutoComplete) and\n"
    "saves the result as OUT. Tables the library does not keep (the text data manager of a\n"
    "video manager) are left out.\n";

void Error(const std::string& file, const std::string& message) { std::cerr << "ifotool: " << file << ": " << message << "\n"; }

// Opens a file, or a file inside a disc image (disc.iso/VIDEO_TS/VTS_01_0.IFO), reporting on
// standard error what went wrong; a load failure is reported with the library's message but the
// file stays usable for what was read.
bool Open(InfoFile& file, const std::string& path)
{
    std::string error, image, name;
    if (SplitImagePath(path, image, name)) {
        if (!OpenInImage(file, image, name))
            return false;
    } else if (!file.Open(path, error)) {
        Error(path, error);
        return false;
    }
    if (!file.Loaded()) {
        Error(path, "[ZERLIN.DLL]" + file.LoadMessage());
        const std::string reason = file.LoadReason();
        if (!reason.empty())
            Error(path, reason);
    }
    return true;
}

// "32 bytes in 1 sector", or what is wrong with the size: a table cut off by the end of the file
// shows the bytes its header claims and the bytes the file holds.
std::string TableSize(const Json& table, std::size_t fileSize)
{
    const std::uint64_t inFile = table["in_file"].get<std::uint64_t>();
    if (inFile == 0)
        return "past the end of the file (" + std::to_string(fileSize) + " bytes)";
    if (!table["read_by_library"].get<bool>())
        return "not read by the library";
    if (table["size"].is_null())
        return "its header is cut off by the end of the file";
    const std::uint64_t size = table["size"].get<std::uint64_t>();
    if (inFile < size)
        return "claims " + std::to_string(size) + " bytes; the file holds " + std::to_string(inFile) + " of them";
    const std::uint64_t sectors = table["sectors"].get<std::uint64_t>();
    return std::to_string(size) + " bytes in " + std::to_string(sectors) + (sectors == 1 ? " sector" : " sectors");
}

int Info(const std::vector<std::string>& files)
{
    int status = EXIT_FINE;
    bool first = true;
    for (const std::string& path : files) {
        if (IsDisc(path)) {
            if (!first)
                std::cout << "\n";
            first = false;
            if (DiscInfo(path) != EXIT_FINE)
                status = EXIT_FOUND;
            continue;
        }
        InfoFile file;
        if (!Open(file, path)) {
            status = EXIT_FOUND;
            continue;
        }
        if (!file.Loaded())
            status = EXIT_FOUND;
        const Json summary = Summary(file);
        if (!first)
            std::cout << "\n";
        first = false;
        std::cout << path << ": " << summary["kind"].get<std::string>() << ", " << file.Bytes().size() << " bytes\n";
        std::cout << "  tables:\n";
        for (const Json& t : summary["tables"]) {
            std::string name = t["table"].get<std::string>();
            name.resize(16, ' ');
            std::cout << "    " << name << " sector " << t["start_sector"].get<unsigned>() << ", "
                      << TableSize(t, file.Bytes().size()) << "\n";
        }
        std::cout << "  counts:\n";
        WriteText(std::cout, summary["counts"], 4);
    }
    return status;
}

int Dump(const std::string& path, bool json)
{
    InfoFile file;
    if (!Open(file, path))
        return EXIT_FOUND;
    const Json model = Model(file);
    if (json)
        std::cout << model.dump(2) << "\n";
    else
        WriteText(std::cout, model);
    return file.Loaded() ? EXIT_FINE : EXIT_FOUND;
}

int CheckFiles(const std::vector<std::string>& files)
{
    int status = EXIT_FINE;
    for (const std::string& path : files) {
        if (IsDisc(path)) {
            if (DiscCheck(path) != EXIT_FINE)
                status = EXIT_FOUND;
            continue;
        }
        InfoFile file;
        if (!Open(file, path)) {
            status = EXIT_FOUND;
            continue;
        }
        const std::vector<std::string> findings = Check(file);
        for (const std::string& f : findings)
            std::cout << path << ": " << f << "\n";
        if (findings.empty())
            std::cout << path << ": no findings\n";
        else
            status = EXIT_FOUND;
    }
    return status;
}

int Rewrite(const std::string& in, const std::string& out)
{
    InfoFile file;
    if (!Open(file, in))
        return EXIT_FOUND;
    if (!file.Loaded())
        return EXIT_FOUND;
    QuietLibrary quiet;
    ZERLIN::CInformationFile& object = file.Object();
    object.AutoComplete();
    if (!object.SaveToFile(out.c_str())) {
        const std::string message = LibraryReport(object.GetSaveFailure());
        Error(out, message.empty() ? "cannot save" : message);
        std::cerr << "ifotool: " << FailureLine(object.GetSaveFailure(), out) << "\n";
        return EXIT_FOUND;
    }
    return EXIT_FINE;
}

} // namespace

int main(int argc, char** argv)
{
#ifdef _WIN32
    // The output is the same bytes as on other systems: lines end in "\n", not "\r\n".
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
#endif
    if (argc < 2)
        return Usage(USAGE, "no command given");
    const std::string command = argv[1];
    std::vector<std::string> args(argv + 2, argv + argc);
    if (command == "--help" || command == "-h" || command == "help") {
        std::cout << USAGE;
        return EXIT_FINE;
    }
    if (command == "--version") {
        // The tool's own version is the library's it was built with; the library loaded at run
        // time can be another.
        std::cout << "ifotool " << ZERLIN_VERSION_MAJOR << "." << ZERLIN_VERSION_MINOR << "." << ZERLIN_VERSION_PATCH
                  << " (zerlin library " << ZERLIN::GetVersionString() << ")\n";
        return EXIT_FINE;
    }

    if (command == "info" || command == "check") {
        const char* help = command == "info" ? INFO_HELP : CHECK_HELP;
        if (WantsHelp(args)) {
            std::cout << help << (command == "info" ? DISC_INFO_HELP : DISC_CHECK_HELP);
            return EXIT_FINE;
        }
        for (const std::string& a : args) {
            if (!a.empty() && a[0] == '-')
                return Usage(help, "unknown option " + a);
        }
        if (args.empty())
            return Usage(help, "no file given");
        return command == "info" ? Info(args) : CheckFiles(args);
    }
    if (command == "dump") {
        if (WantsHelp(args)) {
            std::cout << DUMP_HELP;
            return EXIT_FINE;
        }
        bool json = false;
        std::vector<std::string> files;
        for (const std::string& a : args) {
            if (a == "--json")
                json = true;
            else if (!a.empty() && a[0] == '-')
                return Usage(DUMP_HELP, "unknown option " + a);
            else
                files.push_back(a);
        }
        if (files.size() != 1)
            return Usage(DUMP_HELP, "dump takes one file");
        if (IsDisc(files[0]))
            return DiscDump(files[0], json);
        return Dump(files[0], json);
    }
    if (command == "rewrite") {
        if (WantsHelp(args)) {
            std::cout << REWRITE_HELP << DISC_REWRITE_HELP;
            return EXIT_FINE;
        }
        bool force = false;
        std::vector<std::string> paths;
        for (const std::string& a : args) {
            if (a == "--force")
                force = true;
            else if (!a.empty() && a[0] == '-')
                return Usage(REWRITE_HELP, "unknown option " + a);
            else
                paths.push_back(a);
        }
        if (paths.size() != 2)
            return Usage(REWRITE_HELP, "rewrite takes an input and an output file");
        if (IsDisc(paths[0]))
            return DiscRewrite(paths[0], paths[1], force);
        if (force)
            return Usage(REWRITE_HELP, "--force is for a disc");
        return Rewrite(paths[0], paths[1]);
    }
    if (command == "sync") {
        if (WantsHelp(args)) {
            std::cout << SYNC_HELP;
            return EXIT_FINE;
        }
        bool dryRun = false, inPlace = false, force = false;
        std::vector<std::string> folders;
        for (const std::string& a : args) {
            if (a == "--dry-run")
                dryRun = true;
            else if (a == "--in-place")
                inPlace = true;
            else if (a == "--force")
                force = true;
            else if (!a.empty() && a[0] == '-')
                return Usage(SYNC_HELP, "unknown option " + a);
            else
                folders.push_back(a);
        }
        if (folders.size() != 1)
            return Usage(SYNC_HELP, "sync takes one disc folder or image");
        return DiscSync(folders[0], dryRun, inPlace, force);
    }
    if (command == "rebuild") {
        if (WantsHelp(args)) {
            std::cout << REBUILD_HELP;
            return EXIT_FINE;
        }
        return RebuildCommand(args);
    }
    if (command == "remove") {
        if (WantsHelp(args)) {
            std::cout << REMOVE_HELP;
            return EXIT_FINE;
        }
        return RemoveCommand(args);
    }
    if (command == "set-command")
        return SetCommand(args);
    if (command == "buttons")
        return ButtonsCommand(args);
    if (command == "set-button")
        return SetButtonCommand(args);
    if (command == "trace")
        return TraceCommand(args);
    if (command == "reach")
        return ReachCommand(args);
    if (command == "graph")
        return GraphCommand(args);
    if (command == "asm")
        return AssembleCommand(args);
    if (command == "disasm")
        return DisassembleCommand(args);
    if (command == "region" || command == "puops" || command == "first-play" || command == "streams") {
        if (WantsHelp(args)) {
            if (command == "puops")
                std::cout << PuopsHelp();
            else
                std::cout << (command == "region" ? REGION_HELP : command == "first-play" ? FIRST_PLAY_HELP : STREAMS_HELP);
            return EXIT_FINE;
        }
        if (command == "region")
            return RegionCommand(args);
        if (command == "puops")
            return PuopsCommand(args);
        return command == "first-play" ? FirstPlayCommand(args) : StreamsCommand(args);
    }
    return Usage(USAGE, "unknown command " + command);
}
