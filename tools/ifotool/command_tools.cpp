// The command subcommands of ifotool: asm, disasm and set-command.
#include "command_tools.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>

#include "check.h"
#include "cli.h"
#include "decode.h"
#include "disc_edit.h"
#include "disc_mode.h"
#include "info_file.h"

namespace ifotool {

using namespace ZERLIN;

const char* const ASM_HELP =
    "usage: ifotool asm \"TEXT\"\n"
    "\n"
    "Assembles one navigation command written as ifotool dump shows it (for example\n"
    "\"if (GPRM1 == 0) GPRM5 = 9\", \"LinkPGCN 3\", \"SetSTN audio 0; LinkPGCN 1\",\n"
    "\"raw 30 04 00 00 00 00 00 00\") and prints its eight bytes. Exit status 1 when the text\n"
    "is no command the word format can hold; the error gives its column.\n";

const char* const DISASM_HELP =
    "usage: ifotool disasm XX XX XX XX XX XX XX XX [...]\n"
    "       ifotool disasm XXXXXXXXXXXXXXXX [...]\n"
    "\n"
    "Prints the text of each navigation command given as eight hexadecimal bytes (bytes 0 to 7,\n"
    "as separate arguments or in one, spaced or run together as dump --json writes a command);\n"
    "sixteen bytes are two commands.\n";

const char* const SET_COMMAND_HELP =
    "usage: ifotool set-command FILE (--pgc N | --menu LANG N | --first-play) (--pre | --post | --cell) K \"TEXT\"\n"
    "       [--in-place] [--force]\n"
    "\n"
    "Replaces command K (from 1) of the pre-, post- or cell commands of one program chain with\n"
    "the assembled TEXT, completes the file (AutoComplete) and saves it in place; the file is\n"
    "replaced only once the new one is written. --pgc N is title PGC N of a title set, --menu\n"
    "LANG N is PGC N of the menu language unit LANG (\"en\"), --first-play the first-play PGC of a\n"
    "video manager. Prints the command before and after. Exit status 1 when the file cannot be\n"
    "loaded or saved, the chain or command does not exist or the text does not assemble.\n"
    "It also refuses, writing nothing, a command that may not stand there (JumpTT in a title's\n"
    "chain, RSM in a title, Goto in a cell command ...) or that goes to a title, menu, chain,\n"
    "chapter, program, cell or line that the file, or the disc around it, does not have; with\n"
    "--force it says why and writes the command anyway.\n"
    "FILE may also be an IFO file inside a DVD-Video image, named as `ifotool check` names it\n"
    "(disc.iso/VIDEO_TS/VTS_01_0.IFO): the disc is then completed and saved into the image as\n"
    "`ifotool sync` completes and saves it, with its backups, and only with --in-place.\n"
    "An IFO in a folder with its BUP beside it is saved with a BUP of the same bytes. A BUP is\n"
    "not edited alone: give its IFO.\n";

namespace {

int Failure(const std::string& message)
{
    std::cerr << "ifotool: " << message << "\n";
    return EXIT_FAILED;
}

// A positive number from an argument, or 0 when it is none.
int Positive(const std::string& text)
{
    // Five digits at most keep atoi() within int, the largest being 99999. A sign, a blank or a
    // letter gives 0, and so does "0" itself, which callers take as an error since their numbers
    // count from 1.
    if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != std::string::npos)
        return 0;
    return std::atoi(text.c_str());
}

int AssembleText(const std::vector<std::string>& args)
{
    if (args.size() != 1)
        return Usage(ASM_HELP, "asm takes one command text (quote it)");
    tag_NV_CMD word;
    std::string error;
    if (!Assemble(args[0].c_str(), word, &error))
        return Failure(error);
    std::cout << SpacedHex(HexBytes(word.bytes, 8)) << "\n";
    return EXIT_FINE;
}

int DisassembleBytes(const std::vector<std::string>& args)
{
    // Each run of hexadecimal digits is whole bytes: "30", or "3006000000420000" as dump --json
    // writes a command.
    std::vector<unsigned char> bytes;
    for (const std::string& arg : args) {
        std::size_t at = 0;
        while (at < arg.size()) {
            if (std::isspace(static_cast<unsigned char>(arg[at]))) {
                ++at;
                continue;
            }
            std::size_t end = at;
            while (end < arg.size() && !std::isspace(static_cast<unsigned char>(arg[end])))
                ++end;
            const std::string run = arg.substr(at, end - at);
            if (run.size() % 2 != 0 || run.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
                return Usage(DISASM_HELP, "'" + arg + "' is not bytes of two hexadecimal digits");
            for (std::size_t k = 0; k < run.size(); k += 2)
                bytes.push_back(static_cast<unsigned char>(std::strtoul(run.substr(k, 2).c_str(), nullptr, 16)));
            at = end;
        }
    }
    if (bytes.empty() || bytes.size() % 8 != 0)
        return Usage(DISASM_HELP, "a command is eight bytes; " + std::to_string(bytes.size()) + " given");
    for (std::size_t at = 0; at < bytes.size(); at += 8) {
        tag_NV_CMD word;
        for (int k = 0; k < 8; ++k)
            word.bytes[k] = bytes[at + k];
        std::cout << Disassemble(word) << "\n";
    }
    return EXIT_FINE;
}

// The chain that the options name in a video manager (vmg) or a title set (vts), with its
// readable name, or null with the reason. One of vmg and vts is null.
CPGCInfo* FindChain(CVMGInfo* vmg, CVTSInfo* vts, const std::string& which, const std::string& language, int number,
                    std::string& name, std::string& error)
{
    if (which == "--first-play") {
        name = "first-play PGC";
        if (vmg == nullptr || !vmg->GetMAT().HasFirstPlayPGC()) {
            error = "the file has no first-play PGC";
            return nullptr;
        }
        return &vmg->GetMAT().GetFirstPlayPGC();
    }
    if (which == "--pgc") {
        name = "title PGC " + std::to_string(number);
        if (vts == nullptr) {
            error = "only a title set has title PGCs";
            return nullptr;
        }
        // number counts from 1 and the table from 0. It counts stored chains and not search
        // pointers, as Check() does when it names "title PGC 2".
        CPGCInfo* pgc = vts->GetPGCTable().GetPGC(number - 1);
        if (pgc == nullptr)
            error = "there is no " + name + " (the file has " + std::to_string(vts->GetPGCTable().GetPGCCount()) + ")";
        return pgc;
    }
    name = "menu " + language + " PGC " + std::to_string(number);
    CMenuPGCIUnitTable& menus = vts != nullptr ? vts->GetMenuPGCIUnitTable() : vmg->GetMenuPGCIUnitTable();
    for (int u = 0; u < menus.GetCount(); ++u) {
        tag_MENU_LU_INFO* unit = menus.GetNode(u);
        if (LanguageFromHost(unit->LANG_CD) != language)
            continue;
        // The first unit of the language decides; when it lacks the chain, later units are not
        // tried.
        CPGCInfo* pgc = unit->languageUnit.GetPGC(number - 1);
        if (pgc == nullptr)
            error = "there is no " + name + " (the language unit has " + std::to_string(unit->languageUnit.GetPGCCount()) + ")";
        return pgc;
    }
    error = "there is no menu language unit " + language;
    return nullptr;
}

// The BUP beside the IFO at path, in any case ("VTS_01_0.BUP" or "vts_01_0.bup"); empty when the
// folder has none. A disc keeps each IFO's copy there.
std::string BackupBeside(const std::string& path)
{
    const std::filesystem::path file(path);
    const std::string wanted = file.stem().string() + ".BUP";
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(file.parent_path().empty() ? "." : file.parent_path(), error)) {
        if (strcasecmp(entry.path().filename().string().c_str(), wanted.c_str()) == 0 && entry.is_regular_file(error))
            return path.substr(0, path.size() - file.filename().string().size()) + entry.path().filename().string();
    }
    return std::string();
}

// The command set-command replaces, and the word it puts there.
struct CommandAt {
    std::string which;    // --pgc, --menu or --first-play
    std::string language; // of --menu
    int number = 0;       // the PGC, from 1
    std::string list;     // --pre, --post or --cell
    unsigned char kind = PGC_CMD_PRE;
    int index = 0; // the command, from 1
    tag_NV_CMD word = {};
};

// Replaces the command at names in vmg or vts (one of them null) and says what changed in
// report ("chain list command K: before -> after"); false with the reason in error.
bool ReplaceCommand(CVMGInfo* vmg, CVTSInfo* vts, const CommandAt& at, std::string& report, std::string& error)
{
    std::string name;
    CPGCInfo* pgc = FindChain(vmg, vts, at.which, at.language, at.number, name, error);
    if (pgc == nullptr)
        return false;
    // The pointer leads into the loaded chain, so assigning through it below changes the file or
    // disc in memory; nothing is saved here.
    CDVDCommand* command = pgc->GetCmdTable().GetNode(at.kind, at.index - 1);
    if (command == nullptr) {
        error = name + " has no " + at.list.substr(2) + " command " + std::to_string(at.index);
        return false;
    }
    // Has to be put together before the assignment, which overwrites the old command it quotes.
    // substr(2) drops the dashes, so "--pre" reads "pre".
    report = name + " " + at.list.substr(2) + " command " + std::to_string(at.index) + ": " + Disassemble(command->GetCommand()) +
             " -> " + Disassemble(at.word);
    *command = CDVDCommand(at.word);
    return true;
}

// The bytes of a file object as a save would write them.
template <class File> std::vector<unsigned char> SavedBytes(File file)
{
    file.AutoComplete();
    std::vector<unsigned char> bytes(file.GetDataSize());
    file.GetData(bytes.data());
    return bytes;
}

// What `ifotool check` finds in one file object, apart from the instructions' places.
template <class File> std::vector<std::string> FileFindings(const File& file)
{
    InfoFile info;
    std::string error;
    if (!info.Open("the file", SavedBytes(file), error))
        return {};
    return Check(info, false);
}

// The findings of after that before does not have.
void AddNew(std::vector<std::string> before, const std::vector<std::string>& after, std::vector<std::string>& out)
{
    for (const std::string& finding : after) {
        const auto seen = std::find(before.begin(), before.end(), finding);
        if (seen == before.end())
            out.push_back(finding);
        else
            before.erase(seen);
    }
}

// Why at.word may not replace the command that at names in vmg or vts (one of them null, as for
// ReplaceCommand): an instruction its domain or place does not allow, then every target that
// the file, or disc (when not null: the disc the file is title set vtsNumber of, 0 the video
// manager), does not have. The findings are those that the command brings: the edit is tried
// on copies, and what the file or disc already had does not count. Empty when it may.
std::vector<std::string> Objections(const CVMGInfo* vmg, const CVTSInfo* vts, const CDiscInfo* disc, int vtsNumber,
                                    const CommandAt& at)
{
    // A command that is not there to replace is ReplaceCommand's to report.
    std::vector<std::string> out, before, after;
    std::string reason, report, error;
    if (vmg) {
        CVMGInfo edited(*vmg);
        if (!ReplaceCommand(&edited, nullptr, at, report, error))
            return out;
        before = FileFindings(*vmg);
        after = FileFindings(edited);
    } else {
        CVTSInfo edited(*vts);
        if (!ReplaceCommand(nullptr, &edited, at, report, error))
            return out;
        before = FileFindings(*vts);
        after = FileFindings(edited);
    }
    const NAV_DOMAIN domain = at.which == "--first-play" ? FP_DOM : at.which == "--pgc" ? TT_DOM : vmg ? VMGM_DOM : VTSM_DOM;
    const CMD_PLACE place = at.kind == PGC_CMD_PRE ? PLACE_PRE : at.kind == PGC_CMD_POST ? PLACE_POST : PLACE_CELL;
    if (!IsCommandAllowed(domain, place, at.word, &reason))
        out.push_back(Disassemble(at.word) + ": " + reason);
    // A jump leaves its file: the disc's check of its target, when there is a disc, is the one
    // that knows the other files.
    tag_CMD_DESCRIPTION description;
    if (disc == nullptr || !DecodeCommand(at.word, description) || description.Group != CMD_JUMP)
        AddNew(before, after, out);
    if (disc == nullptr)
        return out;
    CDiscInfo edited(*disc);
    const bool replaced = vtsNumber == 0 ? ReplaceCommand(&edited.GetVMG(), nullptr, at, report, error)
                                         : ReplaceCommand(nullptr, edited.GetVTS(vtsNumber), at, report, error);
    std::vector<std::string> found;
    if (!replaced)
        return out;
    before.clear();
    after.clear();
    disc->Check(before);
    edited.Check(after);
    AddNew(before, after, found);
    // The disc's check also names the instruction that may not stand there, said once above; its
    // findings about the edited file need not name the file.
    const std::string file = InfoFileName(vtsNumber, false) + ": ";
    for (const std::string& finding : found) {
        if (!reason.empty() && finding.size() >= reason.size() &&
            finding.compare(finding.size() - reason.size(), reason.size(), reason) == 0)
            continue;
        out.push_back(finding.compare(0, file.size(), file) == 0 ? finding.substr(file.size()) : finding);
    }
    return out;
}

// Says why the command may not stand where it goes: refuses (the exit status of a failure)
// or, with force, warns and lets it be written (-1).
int Object(const std::string& path, const std::vector<std::string>& objections, bool force)
{
    for (const std::string& objection : objections)
        std::cerr << "ifotool: " << path << ": " << (force ? "written anyway: " : "refused: ") << objection << "\n";
    if (force || objections.empty())
        return -1;
    std::cerr << "ifotool: " << path << ": nothing written (--force writes the command anyway)\n";
    return EXIT_FAILED;
}

// The disc whose VIDEO_TS folder holds the information file path, loaded quietly, and the file's
// number in it (0: the video manager); false when path is no file of a disc that loads.
bool DiscAround(const std::string& path, CDiscInfo& disc, int& vts)
{
    const std::filesystem::path file(path);
    QuietLibrary quiet;
    if (!disc.LoadFromFolder(file.parent_path().empty() ? "." : file.parent_path().string().c_str()))
        return false;
    for (vts = 0; vts <= disc.GetVTSCount(); ++vts) {
        if (strcasecmp(file.filename().string().c_str(), InfoFileName(vts, false).c_str()) == 0)
            return true;
    }
    return false;
}

// The options of set-command that name the chain and the command list, in CommandAt's words.
const char* const CHAIN_OPTIONS[] = {"--pgc", "--menu", "--first-play"};
const char* const LIST_OPTIONS[] = {"--pre", "--post", "--cell"};
const unsigned char LIST_KINDS[] = {PGC_CMD_PRE, PGC_CMD_POST, PGC_CMD_CELL};

struct SetCommandLine {
    std::vector<std::string> arguments; // FILE "TEXT"
    bool inPlace = false, force = false;
    std::string pgc;
    std::vector<std::string> menu; // LANG N
    bool firstPlay = false;
    CLI::Option* chains[3] = {};
    std::string lists[3];
    CLI::Option* listGiven[3] = {};
};

int SetCommandIn(const SetCommandLine& line)
{
    const bool inPlace = line.inPlace, force = line.force;
    if (line.arguments.size() != 2)
        return Usage(SET_COMMAND_HELP, "set-command takes a file, a chain, a command list, a number and a text");
    const std::string& path = line.arguments[0];
    CommandAt at;
    for (int k = 0; k < 3; ++k) {
        if (line.chains[k]->count() == 0)
            continue;
        if (!at.which.empty())
            return Usage(SET_COMMAND_HELP,
                         "expected --pgc N, --menu LANG N or --first-play, not " + at.which + " and " + CHAIN_OPTIONS[k]);
        at.which = CHAIN_OPTIONS[k];
    }
    if (at.which.empty())
        return Usage(SET_COMMAND_HELP, "expected --pgc N, --menu LANG N or --first-play");
    if (at.which == "--pgc") {
        at.number = Positive(line.pgc);
    } else if (at.which == "--menu") {
        at.language = line.menu[0];
        at.number = Positive(line.menu[1]);
    }
    if (at.which != "--first-play" && at.number == 0)
        return Usage(SET_COMMAND_HELP, "the PGC number counts from 1");
    int listCount = 0, list = 0;
    for (int k = 0; k < 3; ++k) {
        if (line.listGiven[k]->count() > 0) {
            ++listCount;
            list = k;
        }
    }
    if (listCount != 1)
        return Usage(SET_COMMAND_HELP, "expected (--pre | --post | --cell) K \"TEXT\" after the chain");
    at.list = LIST_OPTIONS[list];
    at.kind = LIST_KINDS[list];
    at.index = Positive(line.lists[list]);
    if (at.index == 0)
        return Usage(SET_COMMAND_HELP, "the command number counts from 1");

    std::string error;
    if (!Assemble(line.arguments[1].c_str(), at.word, &error))
        return Failure(error);

    // A backup edited alone would differ from the IFO players read, and a load of the disc would
    // weigh the two; the IFO is the file to edit, and its backup follows it.
    const std::string extension = std::filesystem::path(path).extension().string();
    if (strcasecmp(extension.c_str(), ".BUP") == 0)
        return Failure(path + ": a backup is not edited alone; give its IFO, and set-command writes the IFO and this BUP with " +
                       "the same bytes");

    std::string report;
    std::string image, fileName;
    if (SplitImagePath(path, image, fileName)) {
        DiscEdit edit;
        if (!edit.Load(image, inPlace))
            return EXIT_FAILED;
        CDiscInfo& disc = edit.Disc();
        int vts = 0;
        while (vts <= disc.GetVTSCount() && strcasecmp(fileName.c_str(), InfoFileName(vts, false).c_str()) != 0)
            ++vts;
        if (vts > disc.GetVTSCount())
            return Failure(path + ": the disc has no such information file");
        const int objected = Object(
            path, Objections(vts == 0 ? &disc.GetVMG() : nullptr, vts == 0 ? nullptr : disc.GetVTS(vts), &disc, vts, at), force);
        if (objected >= 0)
            return objected;
        const bool replaced = vts == 0 ? ReplaceCommand(&disc.GetVMG(), nullptr, at, report, error)
                                       : ReplaceCommand(nullptr, disc.GetVTS(vts), at, report, error);
        if (!replaced)
            return Failure(path + ": " + error);
        // A command written with --force leaves the finding it was refused for, which the disc's
        // own refusal of unrepaired findings must let through too.
        edit.SetForce(force);
        const int status = edit.Finish(false);
        if (status == 0)
            std::cout << path << ": " << report << "\n";
        return status;
    }

    if (IsDisc(path)) {
        // A disc that does not load is told as every subcommand tells it; one that does is not
        // one file.
        CDiscInfo disc;
        if (!LoadDisc(disc, path))
            return EXIT_FAILED;
        return Failure(path + ": a whole disc: set-command takes one of its information files, as " + path +
                       "/VIDEO_TS/VTS_01_0.IFO");
    }
    // Held from the read of the file to the write of its backup, as the edits of a whole disc hold
    // it, so that another ifotool changing the same disc waits instead of saving in between.
    CDiscLock lock;
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    std::error_code missing;
    if (std::filesystem::exists(path, missing)) {
        QuietLibrary quiet;
        if (!lock.Lock(folder.empty() ? "." : folder.string().c_str()))
            return Failure(path + ": " + Reports(lock.GetLastFailure()));
    }
    InfoFile file;
    if (!file.Open(path, error))
        return Failure(path + ": " + error);
    if (!file.Loaded()) {
        // The library's message, then what about the file is wrong, as the other subcommands
        // report a failed load.
        const std::string reason = file.LoadReason();
        Failure(path + ": [ZERLIN.DLL]" + file.LoadMessage());
        return reason.empty() ? EXIT_FAILED : Failure(path + ": " + reason);
    }
    if (file.GetKind() == Kind::VRManager)
        return Failure(path + ": a DVD+VR manager file holds no commands");
    const bool titleSet = file.GetKind() == Kind::TitleSet;
    CDiscInfo disc;
    int vts = 0;
    const bool inDisc = DiscAround(path, disc, vts) && (vts == 0) != titleSet;
    const int objected = Object(
        path, Objections(titleSet ? nullptr : &file.VMG(), titleSet ? &file.VTS() : nullptr, inDisc ? &disc : nullptr, vts, at),
        force);
    if (objected >= 0)
        return objected;
    if (!ReplaceCommand(titleSet ? nullptr : &file.VMG(), titleSet ? &file.VTS() : nullptr, at, report, error))
        return Failure(path + ": " + error);

    // A backup that differs may be the good copy of an IFO that is not: only sync, which weighs
    // the two against the disc, decides between them.
    const std::string backup = BackupBeside(path);
    if (!backup.empty()) {
        std::ifstream in(backup, std::ios::binary);
        const std::vector<unsigned char> copy((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (!in.is_open() || copy != file.Bytes())
            return Failure(path + ": differs from its backup " + backup +
                           ", which may be the good copy; nothing written (`ifotool sync` the disc first, which keeps the "
                           "copy that agrees with the disc)");
    }
    // The IFO first: a backup that then cannot be written still holds the file as it was.
    const auto save = [&](const std::string& to) {
        QuietLibrary quiet;
        if (file.Object().SaveToFile(to.c_str()))
            return std::string();
        // The library's message, then the file and the system's reason from the failure record.
        const std::string message = LibraryReport(file.Object().GetSaveFailure());
        Failure(to + ": " + (message.empty() ? "cannot save" : message));
        return FailureLine(file.Object().GetSaveFailure(), to);
    };
    file.Object().AutoComplete();
    const std::string failed = save(path);
    if (!failed.empty())
        return Failure(failed);
    std::cout << path << ": " << report << "\n";
    if (!backup.empty()) {
        const std::string failedBackup = save(backup);
        if (!failedBackup.empty())
            return Failure(backup + ": " + failedBackup + "; " + path + " is written, its backup is not");
        std::cout << backup << ": written as a copy of " << std::filesystem::path(path).filename().string() << "\n";
    }
    return EXIT_FINE;
}

Run DeclareAssemble(CLI::App& command)
{
    auto texts = std::make_shared<std::vector<std::string>>();
    AddArguments(command, *texts);
    return [texts] { return AssembleText(*texts); };
}

Run DeclareDisassemble(CLI::App& command)
{
    auto bytes = std::make_shared<std::vector<std::string>>();
    AddArguments(command, *bytes);
    return [bytes] { return DisassembleBytes(*bytes); };
}

Run DeclareSetCommand(CLI::App& command)
{
    auto line = std::make_shared<SetCommandLine>();
    AddArguments(command, line->arguments);
    command.add_flag("--in-place", line->inPlace);
    command.add_flag("--force", line->force);
    line->chains[0] = AddValue(command, "--pgc", line->pgc, "a number");
    line->chains[1] = command.add_option("--menu", line->menu)->expected(2)->type_name("a language and a number");
    line->chains[2] = command.add_flag("--first-play", line->firstPlay);
    for (int k = 0; k < 3; ++k)
        line->listGiven[k] = AddValue(command, LIST_OPTIONS[k], line->lists[k], "a number");
    return [line] { return SetCommandIn(*line); };
}

} // namespace

const Subcommand ASM_COMMAND = {"asm", [] { return std::string(ASM_HELP); }, DeclareAssemble};
const Subcommand DISASM_COMMAND = {"disasm", [] { return std::string(DISASM_HELP); }, DeclareDisassemble};
const Subcommand SET_COMMAND_COMMAND = {"set-command", [] { return std::string(SET_COMMAND_HELP); }, DeclareSetCommand};

} // namespace ifotool
