#include "command_tools.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <iostream>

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
    "\n"
    "Prints the text of each navigation command given as eight hexadecimal bytes (bytes 0 to 7,\n"
    "as separate arguments or in one); sixteen bytes are two commands.\n";

const char* const SET_COMMAND_HELP =
    "usage: ifotool set-command FILE (--pgc N | --menu LANG N | --first-play) (--pre | --post | --cell) K \"TEXT\"\n"
    "       [--in-place]\n"
    "\n"
    "Replaces command K (from 1) of the pre-, post- or cell commands of one program chain with\n"
    "the assembled TEXT, completes the file (AutoComplete) and saves it in place; the file is\n"
    "replaced only once the new one is written. --pgc N is title PGC N of a title set, --menu\n"
    "LANG N is PGC N of the menu language unit LANG (\"en\"), --first-play the first-play PGC of a\n"
    "video manager. Prints the command before and after. Exit status 1 when the file cannot be\n"
    "loaded or saved, the chain or command does not exist or the text does not assemble.\n"
    "FILE may also be an IFO file inside a DVD-Video image, named as `ifotool check` names it\n"
    "(disc.iso/VIDEO_TS/VTS_01_0.IFO): the disc is then completed and saved into the image as\n"
    "`ifotool sync` completes and saves it, with its backups, and only with --in-place.\n";

namespace {

int Failure(const std::string& message)
{
    std::cerr << "ifotool: " << message << "\n";
    return EXIT_FAILED;
}

// A positive number from an argument, or 0 when it is none.
int Positive(const std::string& text)
{
    if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != std::string::npos)
        return 0;
    return std::atoi(text.c_str());
}

} // namespace

int AssembleCommand(const std::vector<std::string>& args)
{
    if (WantsHelp(args)) {
        std::cout << ASM_HELP;
        return 0;
    }
    if (args.size() != 1)
        return Usage(ASM_HELP, "asm takes one command text (quote it)");
    tag_NV_CMD word;
    std::string error;
    if (!Assemble(args[0].c_str(), word, &error))
        return Failure(error);
    std::cout << SpacedHex(HexBytes(word.bytes, 8)) << "\n";
    return 0;
}

int DisassembleCommand(const std::vector<std::string>& args)
{
    if (WantsHelp(args)) {
        std::cout << DISASM_HELP;
        return 0;
    }
    std::vector<unsigned char> bytes;
    for (const std::string& arg : args) {
        std::size_t at = 0;
        while (at < arg.size()) {
            if (std::isspace(static_cast<unsigned char>(arg[at]))) {
                ++at;
                continue;
            }
            if (at + 1 >= arg.size() || !std::isxdigit(static_cast<unsigned char>(arg[at])) ||
                !std::isxdigit(static_cast<unsigned char>(arg[at + 1])) ||
                (at + 2 < arg.size() && !std::isspace(static_cast<unsigned char>(arg[at + 2]))))
                return Usage(DISASM_HELP, "'" + arg + "' is not bytes of two hexadecimal digits");
            bytes.push_back(static_cast<unsigned char>(std::strtoul(arg.substr(at, 2).c_str(), nullptr, 16)));
            at += 2;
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
    return 0;
}

namespace {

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
        CPGCInfo* pgc = unit->languageUnit.GetPGC(number - 1);
        if (pgc == nullptr)
            error = "there is no " + name + " (the language unit has " + std::to_string(unit->languageUnit.GetPGCCount()) + ")";
        return pgc;
    }
    error = "there is no menu language unit " + language;
    return nullptr;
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
    CDVDCommand* command = pgc->GetCmdTable().GetNode(at.kind, at.index - 1);
    if (command == nullptr) {
        error = name + " has no " + at.list.substr(2) + " command " + std::to_string(at.index);
        return false;
    }
    report = name + " " + at.list.substr(2) + " command " + std::to_string(at.index) + ": " + Disassemble(command->GetCommand()) +
             " -> " + Disassemble(at.word);
    *command = CDVDCommand(at.word);
    return true;
}

} // namespace

int SetCommand(const std::vector<std::string>& given)
{
    if (WantsHelp(given)) {
        std::cout << SET_COMMAND_HELP;
        return 0;
    }
    // FILE, the chain (one to three arguments), the list, K and TEXT; --in-place anywhere.
    std::vector<std::string> args(given);
    const auto inPlaceAt = std::remove(args.begin(), args.end(), std::string("--in-place"));
    const bool inPlace = inPlaceAt != args.end();
    args.erase(inPlaceAt, args.end());
    if (args.size() < 5)
        return Usage(SET_COMMAND_HELP, "set-command takes a file, a chain, a command list, a number and a text");
    const std::string& path = args[0];
    CommandAt at;
    at.which = args[1];
    std::size_t next = 2;
    if (at.which == "--pgc") {
        at.number = Positive(args[next++]);
    } else if (at.which == "--menu") {
        at.language = args[next++];
        at.number = next < args.size() ? Positive(args[next++]) : 0;
    } else if (at.which != "--first-play") {
        return Usage(SET_COMMAND_HELP, "expected --pgc N, --menu LANG N or --first-play, not " + at.which);
    }
    if (at.which != "--first-play" && at.number == 0)
        return Usage(SET_COMMAND_HELP, "the PGC number counts from 1");
    if (args.size() != next + 3)
        return Usage(SET_COMMAND_HELP, "expected (--pre | --post | --cell) K \"TEXT\" after the chain");
    at.list = args[next];
    if (at.list == "--pre")
        at.kind = PGC_CMD_PRE;
    else if (at.list == "--post")
        at.kind = PGC_CMD_POST;
    else if (at.list == "--cell")
        at.kind = PGC_CMD_CELL;
    else
        return Usage(SET_COMMAND_HELP, "expected --pre, --post or --cell, not " + at.list);
    at.index = Positive(args[next + 1]);
    if (at.index == 0)
        return Usage(SET_COMMAND_HELP, "the command number counts from 1");

    std::string error;
    if (!Assemble(args[next + 2].c_str(), at.word, &error))
        return Failure(error);

    std::string report;
    std::string image, fileName;
    if (SplitImagePath(path, image, fileName)) {
        DiscEdit edit;
        if (!edit.Load(image, inPlace))
            return EXIT_FAILED;
        CDiscInfo& disc = edit.Disc();
        int vts = 0;
        while (vts <= disc.GetVTSCount() && strcasecmp(fileName.c_str(), InfoFileName(vts, ".IFO").c_str()) != 0)
            ++vts;
        if (vts > disc.GetVTSCount())
            return Failure(path + ": the disc has no such information file");
        const bool replaced = vts == 0 ? ReplaceCommand(&disc.GetVMG(), nullptr, at, report, error)
                                       : ReplaceCommand(nullptr, disc.GetVTS(vts), at, report, error);
        if (!replaced)
            return Failure(path + ": " + error);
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
    if (!ReplaceCommand(titleSet ? nullptr : &file.VMG(), titleSet ? &file.VTS() : nullptr, at, report, error))
        return Failure(path + ": " + error);

    DebugCapture capture;
    bool saved;
    if (titleSet) {
        file.VTS().AutoComplete();
        saved = file.VTS().SaveToFile(path.c_str());
    } else {
        file.VMG().AutoComplete();
        saved = file.VMG().SaveToFile(path.c_str());
    }
    if (!saved) {
        std::string message = capture.Text();
        while (!message.empty() && message.back() == '\n')
            message.pop_back();
        Failure(path + ": " + (message.empty() ? "cannot save" : message));
        return Failure(FailureLine(titleSet ? file.VTS().GetSaveFailure() : file.VMG().GetSaveFailure(), path));
    }
    std::cout << path << ": " << report << "\n";
    return 0;
}

} // namespace ifotool
