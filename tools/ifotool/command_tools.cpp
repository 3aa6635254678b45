#include "command_tools.h"

#include <cctype>
#include <cstdlib>
#include <iostream>

#include "decode.h"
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
    "\n"
    "Replaces command K (from 1) of the pre-, post- or cell commands of one program chain with\n"
    "the assembled TEXT, completes the file (AutoComplete) and saves it in place; the file is\n"
    "replaced only once the new one is written. --pgc N is title PGC N of a title set, --menu\n"
    "LANG N is PGC N of the menu language unit LANG (\"en\"), --first-play the first-play PGC of a\n"
    "video manager. Prints the command before and after. Exit status 1 when the file cannot be\n"
    "loaded or saved, the chain or command does not exist or the text does not assemble.\n";

namespace {

int Usage(const char* help, const std::string& problem)
{
    std::cerr << "ifotool: " << problem << "\n" << help;
    return 2;
}

int Failure(const std::string& message)
{
    std::cerr << "ifotool: " << message << "\n";
    return 1;
}

// A positive number from an argument, or 0 when it is none.
int Positive(const std::string& text)
{
    if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != std::string::npos)
        return 0;
    return std::atoi(text.c_str());
}

bool WantsHelp(const std::vector<std::string>& args)
{
    for (const std::string& a : args) {
        if (a == "--help" || a == "-h")
            return true;
    }
    return false;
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

// The chain that the options name, with its readable name, or null with the reason.
CPGCInfo* FindChain(InfoFile& file, const std::string& which, const std::string& language, int number,
                    std::string& name, std::string& error)
{
    const bool titleSet = file.GetKind() == Kind::TitleSet;
    if (which == "--first-play") {
        name = "first-play PGC";
        if (!file.IsVideoManager() || !file.VMG().GetMAT().HasFirstPlayPGC()) {
            error = "the file has no first-play PGC";
            return nullptr;
        }
        return &file.VMG().GetMAT().GetFirstPlayPGC();
    }
    if (which == "--pgc") {
        name = "title PGC " + std::to_string(number);
        if (!titleSet) {
            error = "only a title set has title PGCs";
            return nullptr;
        }
        CPGCInfo* pgc = file.VTS().GetPGCTable().GetPGC(number - 1);
        if (pgc == nullptr)
            error = "there is no " + name + " (the file has " + std::to_string(file.VTS().GetPGCTable().GetPGCCount()) + ")";
        return pgc;
    }
    name = "menu " + language + " PGC " + std::to_string(number);
    CMenuPGCIUnitTable& menus = titleSet ? file.VTS().GetMenuPGCIUnitTable() : file.VMG().GetMenuPGCIUnitTable();
    for (int u = 0; u < menus.GetCount(); ++u) {
        tag_MENU_LU_INFO* unit = menus.GetNode(u);
        if (LanguageFromHost(unit->LANG_CD) != language)
            continue;
        CPGCInfo* pgc = unit->languageUnit.GetPGC(number - 1);
        if (pgc == nullptr)
            error = "there is no " + name + " (the language unit has " +
                    std::to_string(unit->languageUnit.GetPGCCount()) + ")";
        return pgc;
    }
    error = "there is no menu language unit " + language;
    return nullptr;
}

} // namespace

int SetCommand(const std::vector<std::string>& args)
{
    if (WantsHelp(args)) {
        std::cout << SET_COMMAND_HELP;
        return 0;
    }
    // FILE, the chain (one to three arguments), the list, K and TEXT.
    if (args.size() < 5)
        return Usage(SET_COMMAND_HELP, "set-command takes a file, a chain, a command list, a number and a text");
    const std::string& path = args[0];
    const std::string& which = args[1];
    std::size_t next = 2;
    std::string language;
    int number = 0;
    if (which == "--pgc") {
        number = Positive(args[next++]);
    } else if (which == "--menu") {
        language = args[next++];
        number = next < args.size() ? Positive(args[next++]) : 0;
    } else if (which != "--first-play") {
        return Usage(SET_COMMAND_HELP, "expected --pgc N, --menu LANG N or --first-play, not " + which);
    }
    if (which != "--first-play" && number == 0)
        return Usage(SET_COMMAND_HELP, "the PGC number counts from 1");
    if (args.size() != next + 3)
        return Usage(SET_COMMAND_HELP, "expected (--pre | --post | --cell) K \"TEXT\" after the chain");
    const std::string& list = args[next];
    unsigned char kind;
    if (list == "--pre")
        kind = PGC_CMD_PRE;
    else if (list == "--post")
        kind = PGC_CMD_POST;
    else if (list == "--cell")
        kind = PGC_CMD_CELL;
    else
        return Usage(SET_COMMAND_HELP, "expected --pre, --post or --cell, not " + list);
    const int index = Positive(args[next + 1]);
    if (index == 0)
        return Usage(SET_COMMAND_HELP, "the command number counts from 1");

    tag_NV_CMD word;
    std::string error;
    if (!Assemble(args[next + 2].c_str(), word, &error))
        return Failure(error);

    InfoFile file;
    if (!file.Open(path, error))
        return Failure(path + ": " + error);
    if (!file.Loaded())
        return Failure(path + ": [ZERLIN.DLL]" + file.LoadMessage());
    if (file.GetKind() == Kind::VRManager)
        return Failure(path + ": a DVD+VR manager file holds no commands");
    std::string name;
    CPGCInfo* pgc = FindChain(file, which, language, number, name, error);
    if (pgc == nullptr)
        return Failure(path + ": " + error);
    CDVDCommand* command = pgc->GetCmdTable().GetNode(kind, index - 1);
    if (command == nullptr)
        return Failure(path + ": " + name + " has no " + list.substr(2) + " command " + std::to_string(index));
    const std::string before = Disassemble(command->GetCommand());
    *command = CDVDCommand(word);

    DebugCapture capture;
    bool saved;
    if (file.GetKind() == Kind::TitleSet) {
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
        return Failure(path + ": " + (message.empty() ? "cannot save" : message));
    }
    std::cout << path << ": " << name << " " << list.substr(2) << " command " << index << ": " << before << " -> "
              << Disassemble(word) << "\n";
    return 0;
}

} // namespace ifotool
