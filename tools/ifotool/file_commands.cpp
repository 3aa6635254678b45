// The subcommands of ifotool on information files, each of which also takes a disc: info, dump,
// check and rewrite.
#include "file_commands.h"

#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "buttons.h"
#include "check.h"
#include "disc_edit.h"
#include "disc_mode.h"
#include "info_file.h"
#include "model.h"
#include "text.h"

namespace ifotool {

namespace {

using ZERLIN::tag_SAVE_FAILURE;

// Help text that also serves as the usage message when DeclareFiles() finds no path. INFO_COMMAND
// joins DISC_INFO_HELP to it, which is the part "see below" points to. The exit status promised
// here is decided in Info(), so the two must change together.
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

// Goes to standard error, so that the tables, findings or JSON on standard output can be piped
// without messages mixed in.
void Error(const std::string& file, const std::string& message) { std::cerr << "ifotool: " << file << ": " << message << "\n"; }

// Opens a file, or a file inside a disc image (disc.iso/VIDEO_TS/VTS_01_0.IFO), reporting on
// standard error what went wrong; a load failure is reported with the library's message but the
// file stays usable for what was read.
bool Open(InfoFile& file, const std::string& path)
{
    // Filled by SplitImagePath() only when the path has the form image/VIDEO_TS/name; otherwise
    // image and name stay unused.
    std::string error, image, name;
    // This test comes first because a path that runs through an image is no path the file system
    // can open. For "disc.iso/VIDEO_TS/VTS_01_0.IFO" it yields the image "disc.iso" and the name
    // "VTS_01_0.IFO". OpenInImage() reports its own failures, so that branch only passes the
    // result on.
    if (SplitImagePath(path, image, name)) {
        if (!OpenInImage(file, image, name))
            return false;
    } else if (!file.Open(path, error)) {
        Error(path, error);
        return false;
    }
    // True means the file was opened, not that its tables all loaded. Info(), Dump() and Rewrite()
    // therefore ask Loaded() again after a successful Open().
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
    // The order of these tests matters. Header() in model.cpp writes a null size both for a table
    // the library does not keep and for one whose header is cut off, so "read_by_library" has to
    // be tested before the null can be taken as a cut header, and both before the size is read as
    // a number.
    const std::uint64_t inFile = table["in_file"].get<std::uint64_t>();
    if (inFile == 0)
        return "past the end of the file (" + std::to_string(fileSize) + " bytes)";
    if (!table["read_by_library"].get<bool>())
        return "not read by the library";
    if (table["size"].is_null())
        return "its header is cut off by the end of the file";
    const std::uint64_t size = table["size"].get<std::uint64_t>();
    // A header that claims 5000 bytes in a file that holds only 4096 of them gives "claims 5000
    // bytes; the file holds 4096 of them".
    if (inFile < size)
        return "claims " + std::to_string(size) + " bytes; the file holds " + std::to_string(inFile) + " of them";
    const std::uint64_t sectors = table["sectors"].get<std::uint64_t>();
    return std::to_string(size) + " bytes in " + std::to_string(sectors) + (sectors == 1 ? " sector" : " sectors");
}

int Info(const std::vector<std::string>& files)
{
    // Once set to failed it is not reset, so one bad file decides the exit status while the
    // remaining ones are still shown.
    int status = EXIT_FINE;
    bool first = true;
    for (const std::string& path : files) {
        if (IsDisc(path)) {
            // The blank line separates reports. The flag is cleared only where a report is about
            // to be printed, so a file that fails to open leaves no stray blank line before the
            // next one.
            if (!first)
                std::cout << "\n";
            first = false;
            if (DiscInfo(path) != EXIT_FINE)
                status = EXIT_FAILED;
            continue;
        }
        InfoFile file;
        if (!Open(file, path)) {
            status = EXIT_FAILED;
            continue;
        }
        // A file that loaded only in part is still summarised from what was read, but the exit
        // status tells scripts that something was wrong.
        if (!file.Loaded())
            status = EXIT_FAILED;
        const Json summary = Summary(file);
        if (!first)
            std::cout << "\n";
        first = false;
        std::cout << path << ": " << summary["kind"].get<std::string>() << ", " << file.Bytes().size() << " bytes\n";
        std::cout << "  tables:\n";
        for (const Json& t : summary["tables"]) {
            std::string name = t["table"].get<std::string>();
            // Pads the name to 16 characters so that the sector column lines up; a longer name
            // would be cut to 16.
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
        return EXIT_FAILED;
    const Json model = Model(file);
    if (json)
        std::cout << model.dump(2) << "\n";
    else
        WriteText(std::cout, model);
    // The model is printed even after a load failure, so the status is the only sign of it on the
    // standard output side.
    return file.Loaded() ? EXIT_FINE : EXIT_FAILED;
}

int CheckFiles(const std::vector<std::string>& files)
{
    int status = EXIT_FINE;
    for (const std::string& path : files) {
        if (IsDisc(path)) {
            if (DiscCheck(path) != EXIT_FINE)
                status = EXIT_FAILED;
            continue;
        }
        InfoFile file;
        if (!Open(file, path)) {
            status = EXIT_FAILED;
            continue;
        }
        // Loaded() is not asked here, unlike in Info() and Dump(): the exit status follows from
        // the findings alone, and a file with none gets an explicit line, so silence never stands
        // for a good result.
        const std::vector<std::string> findings = Check(file);
        for (const std::string& f : findings)
            std::cout << path << ": " << f << "\n";
        if (findings.empty())
            std::cout << path << ": no findings\n";
        else
            status = EXIT_FAILED;
    }
    return status;
}

int Rewrite(const std::string& in, const std::string& out)
{
    InfoFile file;
    if (!Open(file, in))
        return EXIT_FAILED;
    // Dump() goes on with a partly loaded file, but here that would save a file without the parts
    // that could not be read.
    if (!file.Loaded())
        return EXIT_FAILED;
    QuietLibrary quiet;
    ZERLIN::CInformationFile& object = file.Object();
    // Has to run before the save, since the counts, offsets and start sectors written to the
    // output are the ones it recomputes.
    object.AutoComplete();
    if (!object.SaveToFile(out.c_str())) {
        const std::string message = LibraryReport(object.GetSaveFailure());
        Error(out, message.empty() ? "cannot save" : message);
        std::cerr << "ifotool: " << FailureLine(object.GetSaveFailure(), out) << "\n";
        return EXIT_FAILED;
    }
    return EXIT_FINE;
}

// The files of info and check, one at least.
Run DeclareFiles(CLI::App& command, const char* help, int (*run)(const std::vector<std::string>&))
{
    // The parser fills the vector after this function has returned, and the returned run reads it
    // later still. Shared ownership by the lambda keeps it alive until then; a local vector would
    // be gone.
    auto files = std::make_shared<std::vector<std::string>>();
    AddArguments(command, *files);
    return [files, help, run] { return files->empty() ? Usage(help, "no file given") : run(*files); };
}

Run DeclareInfo(CLI::App& command) { return DeclareFiles(command, INFO_HELP, Info); }

Run DeclareCheck(CLI::App& command) { return DeclareFiles(command, CHECK_HELP, CheckFiles); }

Run DeclareDump(CLI::App& command)
{
    struct Line {
        std::vector<std::string> files;
        bool json = false;
    };
    // Held by the returned lambda for the same reason as the list in DeclareFiles(): both the file
    // list and the flag are bound to this object and filled during parsing.
    auto line = std::make_shared<Line>();
    AddArguments(command, line->files);
    command.add_flag("--json", line->json);
    return [line] {
        // Checked before files[0] is touched, which would not exist on an empty command line.
        if (line->files.size() != 1)
            return Usage(DUMP_HELP, "dump takes one file");
        return IsDisc(line->files[0]) ? DiscDump(line->files[0], line->json) : Dump(line->files[0], line->json);
    };
}

Run DeclareRewrite(CLI::App& command)
{
    struct Line {
        std::vector<std::string> paths;
        bool force = false;
    };
    auto line = std::make_shared<Line>();
    AddArguments(command, line->paths);
    command.add_flag("--force", line->force);
    return [line] {
        if (line->paths.size() != 2)
            return Usage(REWRITE_HELP, "rewrite takes an input and an output file");
        // The disc case is settled first because --force has a meaning only there; with a single
        // file as input the flag is refused as a usage error instead of being silently ignored.
        if (IsDisc(line->paths[0]))
            return DiscRewrite(line->paths[0], line->paths[1], line->force);
        if (line->force)
            return Usage(REWRITE_HELP, "--force is for a disc");
        return Rewrite(line->paths[0], line->paths[1]);
    };
}

} // namespace

// The header declares these four extern. Without that earlier declaration a const object at
// namespace scope would be local to this source file and could not be linked from elsewhere. The
// help is put together only when the lambda is called.
const Subcommand INFO_COMMAND = {"info", [] { return std::string(INFO_HELP) + DISC_INFO_HELP; }, DeclareInfo};
const Subcommand DUMP_COMMAND = {"dump", [] { return std::string(DUMP_HELP); }, DeclareDump};
const Subcommand CHECK_COMMAND = {"check", [] { return std::string(CHECK_HELP) + DISC_CHECK_HELP; }, DeclareCheck};
const Subcommand REWRITE_COMMAND = {"rewrite", [] { return std::string(REWRITE_HELP) + DISC_REWRITE_HELP; }, DeclareRewrite};

} // namespace ifotool
