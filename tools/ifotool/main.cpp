// ifotool: looks into DVD-Video and DVD+VR information files with the zerlin library.
#include <iostream>
#include <string>

#ifdef _WIN32
#include <cstdio>
#include <fcntl.h>
#include <io.h>
#endif

#include "buttons.h"
#include "cli.h"
#include "command_tools.h"
#include "disc_mode.h"
#include "everyday.h"
#include "file_commands.h"
#include "graph.h"
#include "reach.h"
#include "trace.h"
#include "video_tools.h"
#include "zerlin/version.h"

namespace {

using namespace ifotool;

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

// The subcommands, in the order of the list above.
const Subcommand* const COMMANDS[] = {
    &INFO_COMMAND,        &DUMP_COMMAND,    &CHECK_COMMAND,   &REWRITE_COMMAND, &SYNC_COMMAND,
    &SET_COMMAND_COMMAND, &ASM_COMMAND,     &DISASM_COMMAND,  &REGION_COMMAND,  &PUOPS_COMMAND,
    &FIRST_PLAY_COMMAND,  &STREAMS_COMMAND, &REBUILD_COMMAND, &REMOVE_COMMAND,  &BUTTONS_COMMAND,
    &SET_BUTTON_COMMAND,  &TRACE_COMMAND,   &REACH_COMMAND,   &GRAPH_COMMAND,
};

// What a usage error CLI11 found says, in the words of the tool's own messages: an option given
// without its values ("--title: 1 required a number missing", "--menu: At least 2 required but
// received 1") takes what its type name says.
std::string Problem(const CLI::ParseError& error, const CLI::App* command)
{
    const std::string text = error.what();
    const std::size_t colon = text.find(':');
    const CLI::Option* option =
        command != nullptr && colon != std::string::npos ? command->get_option_no_throw(text.substr(0, colon)) : nullptr;
    const std::string missing = " missing";
    const bool tooFew =
        (text.size() > missing.size() && text.compare(text.size() - missing.size(), missing.size(), missing) == 0) ||
        (colon != std::string::npos && text.compare(colon, 11, ": At least ") == 0);
    if (dynamic_cast<const CLI::ArgumentMismatch*>(&error) != nullptr && option != nullptr && tooFew)
        return text.substr(0, colon) + " takes " + option->get_type_name();
    return text;
}

} // namespace

int main(int argc, char** argv)
{
#ifdef _WIN32
    // The output is the same bytes as on other systems: lines end in "\n", not "\r\n".
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
#endif
    CLI::App tool("ifotool", "ifotool");
    tool.formatter_fn([](const CLI::App*, std::string, CLI::AppFormatMode) { return std::string(USAGE); });
    // One subcommand a call: a later argument that names another is an argument of the first.
    tool.require_subcommand(0, 1);
    // An unknown command is told in the tool's words, as is an unknown option of a subcommand.
    tool.allow_extras();
    // A path is never an option, also on Windows, where CLI11 would read "/name" as one; the
    // subcommands inherit this.
    tool.allow_windows_style_options(false);
    bool version = false;
    tool.add_flag("--version", version);
    tool.add_subcommand("help")->group("");
    struct Entry {
        const Subcommand* subcommand;
        CLI::App* parser;
        Run run;
    };
    std::vector<Entry> entries;
    for (const Subcommand* subcommand : COMMANDS) {
        CLI::App* parser = tool.add_subcommand(subcommand->name);
        parser->allow_extras();
        parser->formatter_fn([subcommand](const CLI::App*, std::string, CLI::AppFormatMode) { return subcommand->help(); });
        entries.push_back({subcommand, parser, subcommand->declare(*parser)});
    }

    try {
        tool.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        std::cout << tool.help();
        return EXIT_FINE;
    } catch (const CLI::ParseError& error) {
        const std::vector<CLI::App*> chosen = tool.get_subcommands();
        return Usage(chosen.empty() ? USAGE : tool.help(), Problem(error, chosen.empty() ? nullptr : chosen[0]));
    }
    if (version) {
        // The tool's own version is the library's it was built with; the library loaded at run
        // time can be another.
        std::cout << "ifotool " << ZERLIN_VERSION_MAJOR << "." << ZERLIN_VERSION_MINOR << "." << ZERLIN_VERSION_PATCH
                  << " (zerlin library " << ZERLIN::GetVersionString() << ")\n";
        return EXIT_FINE;
    }
    for (const Entry& entry : entries) {
        if (!entry.parser->parsed())
            continue;
        const std::vector<std::string> unknown = entry.parser->remaining();
        if (!unknown.empty())
            return Usage(entry.subcommand->help(),
                         (unknown[0][0] == '-' ? "unknown option " : "unexpected argument ") + unknown[0]);
        return entry.run();
    }
    if (tool.got_subcommand("help")) {
        std::cout << USAGE;
        return EXIT_FINE;
    }
    const std::vector<std::string> unknown = tool.remaining();
    return Usage(USAGE, unknown.empty() ? "no command given" : "unknown command " + unknown[0]);
}
