// ifotool trace: the navigation machine on a disc, its events as lines or as JSON.
#include "trace.h"

#include <cctype>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <sstream>

#include "cli.h"
#include "decode.h"
#include "disc_edit.h"
#include "disc_mode.h"
#include "info_file.h"
#include "zerlin/buttons.h"
#include "zerlin/command_decode.h"
#include "zerlin/disc.h"
#include "zerlin/nav_machine.h"

namespace ifotool {

using namespace ZERLIN;

// Plays a disc's navigation without its video and reports what happens. DeclareTrace binds the
// options to a TraceLine, which Trace checks before it loads the disc and its buttons. Trace then
// runs the navigation machine in a loop: each Run stops for a reason, the events so far go to
// CTraceWriter, and the reason decides whether to press a button, skip a still or end. The writer
// prints lines as they come, except that a command waits for its register changes, or collects
// JSON until Finish.
const char* const TRACE_HELP =
    "usage: ifotool trace DISC [--press 2,1,...] [--menu-language fr] [--country US]\n"
    "                          [--parental-level N] [--steps N] [--json]\n"
    "\n"
    "Plays the navigation of DISC (a VIDEO_TS folder, the folder that holds one, or an image)\n"
    "as a player does when the disc goes in, without its video: each chain as it starts, each\n"
    "command with the registers it changed, each cell played with its length, stills (which\n"
    "are skipped) and menus. A menu whose cell has buttons (read from the navigation packs)\n"
    "waits: --press gives the buttons to activate, one per menu, in turn; the trace ends at a\n"
    "menu when none is left. --menu-language chooses the menus' language unit (default en),\n"
    "--country and --parental-level the player's parental country (ISO 3166, default US) and\n"
    "level (1 to 8, or 15 for no limit, the default), which choose the chains of parental blocks,\n"
    "--steps bounds the steps (default 100000), --json writes the events as a JSON array.\n"
    "Exit status 1 when the disc cannot be loaded or the navigation fails (a missing target,\n"
    "an illegal command, a command loop that plays no cell).\n";

namespace {

// Adds only the numbers that tell something in the domain: a title position has title, chapter,
// title set and chain, as in "2 chapter 3 (vts 1) pgc 4" after the domain's name. The first-play
// domain has no chain number.
std::string Where(const tag_NAV_POSITION& p)
{
    std::string s = NavDomainName(p.Domain);
    if (p.Domain == TT_DOM)
        s += " " + std::to_string(p.Title) + " chapter " + std::to_string(p.Part) + " (vts " + std::to_string(p.VTS) + ")";
    else if (p.Domain == VTSM_DOM)
        s += " vts " + std::to_string(p.VTS);
    if (p.Domain != FP_DOM)
        s += " pgc " + std::to_string(p.PGC);
    return s;
}

// The events number both register sets in one row: 0 to 15 are GPRM0 to GPRM15, and 16 is SPRM0,
// so 20 reads "SPRM4".
std::string RegisterName(int r) { return r < 16 ? "GPRM" + std::to_string(r) : "SPRM" + std::to_string(r - 16); }

const char* PlaceName(CMD_PLACE place)
{
    switch (place) {
    case PLACE_PRE: return "pre";
    case PLACE_POST: return "post";
    case PLACE_CELL: return "cell";
    case PLACE_BUTTON: return "button";
    }
    return "?";
}

// Unlike Where, gives every number in every domain, so that each JSON event has the same position
// fields.
Json Position(const tag_NAV_POSITION& p)
{
    Json j;
    j["domain"] = NavDomainName(p.Domain);
    j["vts"] = p.VTS;
    j["title"] = p.Title;
    j["part"] = p.Part;
    j["pgc"] = p.PGC;
    j["program"] = p.Program;
    j["cell"] = p.Cell;
    return j;
}

// Writes the events as lines, or appends them to json.
class CTraceWriter {
public:
    // Starting from an explicit array makes a trace without events print as [] rather than null.
    explicit CTraceWriter(bool json) : m_Json(json), m_Events(Json::array()) {}

    void Write(const std::vector<tag_NAV_EVENT>& events)
    {
        for (const tag_NAV_EVENT& e : events) {
            if (m_Json)
                Append(e);
            else
                Line(e);
        }
    }

    // Adds a message of the trace itself among the machine's events. In JSON it is an event "note"
    // that has no position.
    void Note(const std::string& text)
    {
        if (m_Json) {
            Json j;
            j["event"] = "note";
            j["text"] = text;
            m_Events.push_back(j);
        } else {
            // A command still held back happened before the note, so its line must go out first.
            End();
            std::cout << text << "\n";
        }
    }

    // Must be called once, after the last event: the JSON array is printed nowhere else, and the
    // last command's line may still be waiting.
    void Finish()
    {
        if (m_Json)
            std::cout << m_Events.dump(2) << "\n";
        else
            End();
    }

private:
    // A command's line waits for the registers it changes.
    void End()
    {
        if (!m_Pending.empty())
            std::cout << m_Pending << "\n";
        m_Pending.clear();
    }

    // Any event other than a register change ends the waiting command line before its own text is
    // written, which keeps the lines in the order of the events.
    void Line(const tag_NAV_EVENT& e)
    {
        // Register changes that follow a command are joined to its line, as in "  GPRM0 0 -> 5".
        // With no command waiting, a change falls through to a line of its own.
        if (e.Kind == NAV_EVENT_REGISTER && !m_Pending.empty()) {
            m_Pending += "  " + RegisterName(e.Register) + " " + std::to_string(e.Old) + " -> " + std::to_string(e.New);
            return;
        }
        End();
        switch (e.Kind) {
        case NAV_EVENT_CHAIN_START: std::cout << "chain " << Where(e.Position) << "\n"; break;
        case NAV_EVENT_COMMAND: {
            tag_CMD_DESCRIPTION d{};
            DecodeCommand(e.Command, d);
            // The line is kept back instead of printed, as the registers it changes arrive in
            // later events. A button's command has no line number to show.
            m_Pending = std::string("  ") + PlaceName(e.Place) +
                        (e.Place == PLACE_BUTTON ? std::string() : " " + std::to_string(e.Line)) + ": " + FormatCommand(d);
            break;
        }
        case NAV_EVENT_REGISTER: std::cout << "  " << RegisterName(e.Register) << " " << e.Old << " -> " << e.New << "\n"; break;
        case NAV_EVENT_CELL_START:
            // Tenths of a second are cut off, not rounded: 18960 ms gives 18 and 960 / 100 = 9, so
            // "18.9 s".
            std::cout << "cell " << e.Position.Cell << " of " << Where(e.Position) << ", program " << e.Position.Program << " ("
                      << e.Time / 1000 << "." << (e.Time % 1000) / 100 << " s)\n";
            break;
        case NAV_EVENT_STILL:
            // The value 255 is a still without end; smaller values are seconds.
            std::cout << "  still " << (e.Still == 255 ? std::string("without end") : std::to_string(e.Still) + " s") << "\n";
            break;
        case NAV_EVENT_WAIT_BUTTON: {
            // The heading has no line end of its own, since each button begins with one.
            std::cout << "  menu of " << e.Buttons.size() << " buttons:";
            for (const tag_NAV_BUTTON& b : e.Buttons) {
                tag_CMD_DESCRIPTION d{};
                DecodeCommand(b.Command, d);
                std::cout << "\n    " << b.Number << ": " << FormatCommand(d) << (b.AutoAction ? " (auto action)" : "");
            }
            std::cout << "\n";
            break;
        }
        case NAV_EVENT_ERROR: std::cout << "error in " << Where(e.Position) << ": " << e.Message << "\n"; break;
        case NAV_EVENT_STOP: std::cout << "stop\n"; break;
        }
    }

    void Append(const tag_NAV_EVENT& e)
    {
        // The event kind is the index into these names, so their order must follow the
        // enumeration, and a kind added there needs a name here.
        static const char* const kinds[] = {"chain", "cell", "still", "menu", "register", "command", "error", "stop"};
        Json j;
        j["event"] = kinds[e.Kind];
        j["position"] = Position(e.Position);
        switch (e.Kind) {
        // JSON keeps the machine's plain numbers: whole milliseconds here, and 255 for an endless
        // still below.
        case NAV_EVENT_CELL_START: j["milliseconds"] = e.Time; break;
        case NAV_EVENT_STILL: j["seconds"] = e.Still; break;
        case NAV_EVENT_REGISTER:
            j["register"] = RegisterName(e.Register);
            j["old"] = e.Old;
            j["new"] = e.New;
            break;
        case NAV_EVENT_COMMAND: {
            tag_CMD_DESCRIPTION d{};
            DecodeCommand(e.Command, d);
            j["place"] = PlaceName(e.Place);
            j["line"] = e.Line;
            j["command"] = FormatCommand(d);
            break;
        }
        case NAV_EVENT_WAIT_BUTTON: {
            Json buttons = Json::array();
            for (const tag_NAV_BUTTON& b : e.Buttons) {
                tag_CMD_DESCRIPTION d{};
                DecodeCommand(b.Command, d);
                buttons.push_back(Json{{"button", b.Number}, {"command", FormatCommand(d)}, {"auto_action", b.AutoAction}});
            }
            j["buttons"] = buttons;
            break;
        }
        case NAV_EVENT_ERROR: j["message"] = e.Message; break;
        // Chain starts and stops have nothing to add to their name and position.
        default: break;
        }
        m_Events.push_back(j);
    }

    bool m_Json;
    Json m_Events;
    // The command line not yet printed, without its line end; empty when none waits. Used only
    // when writing lines.
    std::string m_Pending;
};

// Turns "2,1" into 2 and 1, in the order of pressing. An empty item, as in "2,,1", text after a
// number or a number outside 1 to 36 fails the whole list. Numbers read before the failure stay in
// presses, so the caller must not use it then.
bool ParsePresses(const std::string& text, std::vector<int>& presses)
{
    std::stringstream in(text);
    std::string item;
    while (std::getline(in, item, ',')) {
        char* end = nullptr;
        const long n = std::strtol(item.c_str(), &end, 10);
        if (item.empty() || *end != '\0' || n < 1 || n > 36)
            return false;
        presses.push_back(static_cast<int>(n));
    }
    return !presses.empty();
}

// The options as the command line gives them. The level and the steps stay text so that Trace can
// check them and answer with its own usage message. The option pointers tell an omitted option
// from an empty one; DeclareTrace must set them before Trace runs, which uses them unchecked.
struct TraceLine {
    std::vector<std::string> discs;
    bool json = false;
    std::string press, language = "en", country = "US", level, steps;
    CLI::Option* pressGiven = nullptr;
    CLI::Option* levelGiven = nullptr;
    CLI::Option* stepsGiven = nullptr;
};

// Checks every option before it touches the disc, so a wrong command line gives only the usage
// message.
int Trace(const TraceLine& line)
{
    std::vector<int> presses;
    const std::string& language = line.language;
    const std::string& country = line.country;
    long steps = 100000, level = 15;
    const bool json = line.json;
    if (line.pressGiven->count() > 0 && !ParsePresses(line.press, presses))
        return Usage(TRACE_HELP, "--press takes button numbers 1 to 36, separated by commas");
    if (language.size() != 2)
        return Usage(TRACE_HELP, "--menu-language takes a two-letter ISO 639 code");
    // The casts matter: isalpha and toupper are undefined for a negative char, which a letter
    // outside ASCII can be.
    if (country.size() != 2 || !std::isalpha(static_cast<unsigned char>(country[0])) ||
        !std::isalpha(static_cast<unsigned char>(country[1])))
        return Usage(TRACE_HELP, "--country takes a two-letter ISO 3166 code");
    if (line.levelGiven->count() > 0) {
        char* end = nullptr;
        level = std::strtol(line.level.c_str(), &end, 10);
        // The levels 9 to 14 are refused: 15 is the one value above 8 that passes.
        if (line.level.empty() || *end != '\0' || ((level < 1 || level > 8) && level != 15))
            return Usage(TRACE_HELP, "--parental-level takes a level from 1 to 8, or 15 for no limit");
    }
    if (line.stepsGiven->count() > 0) {
        char* end = nullptr;
        steps = std::strtol(line.steps.c_str(), &end, 10);
        if (line.steps.empty() || *end != '\0' || steps < 1)
            return Usage(TRACE_HELP, "--steps takes a positive number");
    }
    if (line.discs.size() > 1)
        return Usage(TRACE_HELP, "trace takes one disc");
    const std::string disc = line.discs.empty() ? std::string() : line.discs[0];
    if (disc.empty() || !IsDisc(disc))
        return Usage(TRACE_HELP, "trace takes a disc folder or image");

    CDiscInfo loaded;
    if (!LoadDisc(loaded, disc))
        return EXIT_FAILED;
    CTraceWriter writer(json);
    CDiscButtons buttons;
    bool haveButtons = false;
    {
        QuietLibrary quiet;
        haveButtons = buttons.Load(loaded, disc.c_str());
    }
    // Missing buttons do not end the trace. The machine then gets no button source, and this note
    // tells the reader why.
    if (!haveButtons)
        writer.Note("note: the menus' buttons cannot be read from the video objects; no menu waits");
    // The machine is given a pointer to source, which is built on buttons. Both are declared
    // before the machine and so are destroyed after it.
    CNavDiscButtons source(buttons);

    tag_NAV_SETTINGS settings = DefaultNavSettings();
    // The codes are packed with the first letter in the high byte: "fr" becomes 0x6672. The
    // country is put in upper case first, so "us" and "US" both give 0x5553, while the language is
    // taken as typed.
    settings.MenuLanguage = static_cast<std::uint16_t>((language[0] << 8) | language[1]);
    settings.Country = static_cast<std::uint16_t>((std::toupper(static_cast<unsigned char>(country[0])) << 8) |
                                                  std::toupper(static_cast<unsigned char>(country[1])));
    settings.ParentalLevel = static_cast<std::uint8_t>(level);
    CNavMachine machine(loaded, settings);
    machine.SetTraceCommands(true);
    machine.SetStepLimit(static_cast<std::uint64_t>(steps));
    if (haveButtons)
        machine.SetButtonSource(&source);
    std::size_t press = 0;
    int status = EXIT_FINE;
    // Each pass runs the machine to its next stop and writes the events before it acts on the
    // result, so a note about a button follows the menu it answers.
    for (bool going = true; going;) {
        const NAV_RUN_RESULT result = machine.Run();
        writer.Write(machine.TakeEvents());
        switch (result) {
        case NAV_RUN_WAIT_BUTTON:
            // Running out of presses is a normal end and leaves the status fine, whereas a button
            // the machine refuses makes the run fail.
            if (press >= presses.size()) {
                writer.Note("no button left to press: the trace ends at this menu");
                going = false;
            } else if (!machine.ActivateButton(presses[press])) {
                writer.Note("button " + std::to_string(presses[press]) + " cannot be pressed here");
                status = EXIT_FAILED;
                going = false;
            } else {
                writer.Note("pressing button " + std::to_string(presses[press]));
                // One press is used up for each menu that accepts it, so --press 2,1 gives 2 to
                // the first waiting menu and 1 to the next.
                ++press;
            }
            break;
        // Nothing else is needed for a still: the next pass resumes behind it.
        case NAV_RUN_STILL: machine.SkipStill(); break;
        // The limit is a way to end the trace, not an error, so the status stays as it is.
        case NAV_RUN_STEP_LIMIT:
            writer.Note("step limit of " + std::to_string(steps) + " reached");
            going = false;
            break;
        case NAV_RUN_ERROR:
            status = EXIT_FAILED;
            going = false;
            break;
        case NAV_RUN_STOPPED: going = false; break;
        }
    }
    writer.Finish();
    return status;
}

// The options are bound to the fields of line and filled when the command line is parsed, after
// this function has returned. The shared pointer captured by the returned function keeps them
// alive until then.
Run DeclareTrace(CLI::App& command)
{
    auto line = std::make_shared<TraceLine>();
    AddArguments(command, line->discs);
    command.add_flag("--json", line->json);
    line->pressGiven = AddValue(command, "--press", line->press, "button numbers 1 to 36, separated by commas");
    AddValue(command, "--menu-language", line->language, "a two-letter ISO 639 code");
    AddValue(command, "--country", line->country, "a two-letter ISO 3166 code");
    line->levelGiven = AddValue(command, "--parental-level", line->level, "a level from 1 to 8, or 15 for no limit");
    line->stepsGiven = AddValue(command, "--steps", line->steps, "a positive number");
    return [line] { return Trace(*line); };
}

} // namespace

// Ties the name, the help and the declaration together; the declaration returns the function that
// does the run.
const Subcommand TRACE_COMMAND = {"trace", [] { return std::string(TRACE_HELP); }, DeclareTrace};

} // namespace ifotool
