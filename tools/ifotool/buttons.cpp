// ifotool's menu buttons: `buttons` lists the buttons of every menu and title cell of a disc,
// `set-button` changes one in the navigation packs, and the button lines of info and dump.
#include "buttons.h"

#include <cstdlib>
#include <iostream>
#include <memory>

#include "cli.h"
#include "decode.h"
#include "disc_edit.h"
#include "disc_mode.h"
#include "info_file.h"
#include "text.h"
#include "zerlin/buttons.h"
#include "zerlin/disc_lock.h"
#include "zerlin/disc.h"

namespace ifotool {

using namespace ZERLIN;

// Loads a disc and then its buttons, and prints them, counts them, checks them or changes one. The
// Declare functions bind the command line to a shared struct and return a closure that runs
// Buttons or SetButton once the line has been parsed. Both of these load through LoadButtons, as
// DiscDump does, and ButtonsJson builds the model for both `buttons --json` and the dump.
// ButtonCountLines and ButtonFindings take a disc that is already loaded and turn a failure into a
// line of their result. SetButton checks its options before it locks or loads the disc, then
// leaves the patching to CDiscButtons::EditButton.
const char* const BUTTONS_HELP =
    "usage: ifotool buttons DISC [--json]\n"
    "\n"
    "The buttons of every menu (and every title with buttons over its video) of the disc in DISC\n"
    "(a VIDEO_TS folder, the folder that holds one, or a DVD-Video image), read from the\n"
    "navigation pack of each VOBU the cells play: per cell, each distinct highlight with the\n"
    "sectors that carry it, its forced buttons, and each button with its rectangle, colour set,\n"
    "neighbours (up, down, left, right), auto action and disassembled command. A damaged pack is\n"
    "listed by its sector (exit status 1). --json writes the same as JSON.\n";

// Also passed to Usage with each option error. Nothing ties this text to NUMBER_OPTIONS or
// DeclareSetButton, so a renamed option must be changed here by hand.
const char* const SET_BUTTON_HELP =
    "usage: ifotool set-button DISC (--vmgm N | --menu LANG N --vts V | --title N) --cell C\n"
    "       --button B [\"TEXT\"] [--up K] [--down K] [--left K] [--right K] [--auto-action yes|no]\n"
    "       [--forced-select K] [--forced-activate K] [--set S] [--dry-run] [--in-place]\n"
    "\n"
    "Changes button B (from 1) of cell C of one chain: --vmgm N is menu chain N of the video\n"
    "manager's first language unit, --menu LANG N --vts V menu chain N of language LANG (\"en\")\n"
    "of title set V, --title N the chain of the disc's title N. TEXT, assembled as `ifotool asm`\n"
    "assembles it, replaces its command; --up .. --right set its neighbours, --auto-action whether\n"
    "selecting it activates it, --forced-select and --forced-activate the forced buttons of the\n"
    "highlight (0 for none). S picks the highlight of the cell (from 1, as `ifotool buttons`\n"
    "numbers them). The change is written in place into every navigation pack that carries that\n"
    "highlight, once every pack has been read and checked; only the bytes that change are\n"
    "written. --dry-run says what would change and writes nothing. In an image (only with\n"
    "--in-place) the packs are patched inside the image's VOB files.\n";

namespace {

// These words are the values of "domain" in the JSON, so changing one changes that format.
const char* DomainName(tag_BUTTON_DOMAIN domain)
{
    return domain == BUTTON_DOMAIN_VMGM ? "vmgm" : domain == BUTTON_DOMAIN_VTSM ? "vtsm" : "title";
}

// The language code of the unit a menu cell belongs to; empty for a title cell, which belongs to
// none, and for a unit the table does not hold.
std::string LanguageOf(const CDiscInfo& disc, const tag_CELL_BUTTONS& cell)
{
    if (cell.domain == BUTTON_DOMAIN_TITLE)
        return "";
    // Title set 0 stands for the video manager. The pointer from GetVTS is not tested, so the cell
    // must come from buttons that were loaded from this same disc.
    const CMenuPGCIUnitTable& menus =
        cell.vts == 0 ? disc.GetVMG().GetMenuPGCIUnitTable() : disc.GetVTS(cell.vts)->GetMenuPGCIUnitTable();
    // Language units count from 1 in a cell and from 0 in the table.
    const tag_MENU_LU_INFO* unit = menus.GetNode(cell.language - 1);
    return unit ? LanguageFromHost(unit->LANG_CD) : "";
}

// "VIDEO_TS menu en chain 1 cell 1", "VTS_01 title chain 2 cell 1".
std::string CellTitle(const CDiscInfo& disc, const tag_CELL_BUTTONS& cell)
{
    // The first six characters of the information file's name are the part its title set shares,
    // such as "VTS_01".
    const std::string set = cell.vts == 0 ? "VIDEO_TS" : InfoFileName(cell.vts, false).substr(0, 6);
    if (cell.domain == BUTTON_DOMAIN_TITLE)
        return set + " title chain " + std::to_string(cell.pgc) + " cell " + std::to_string(cell.cell);
    return set + " menu " + LanguageOf(disc, cell) + " chain " + std::to_string(cell.pgc) + " cell " + std::to_string(cell.cell);
}

// The command is given twice, disassembled and as its eight raw bytes, so the text can be compared
// with what the pack holds. The number comes from the caller, which counts from 1.
Json ButtonJson(const tag_BTNIT& button, int number)
{
    const tag_BUTTON_POSITION position = GetButtonPosition(button);
    Json b = Json::object();
    b["button"] = number;
    b["x_start"] = position.xStart;
    b["x_end"] = position.xEnd;
    b["y_start"] = position.yStart;
    b["y_end"] = position.yEnd;
    b["color"] = position.color;
    b["auto_action"] = position.autoAction;
    b["up"] = GetButtonNeighbour(button, BUTTON_UP);
    b["down"] = GetButtonNeighbour(button, BUTTON_DOWN);
    b["left"] = GetButtonNeighbour(button, BUTTON_LEFT);
    b["right"] = GetButtonNeighbour(button, BUTTON_RIGHT);
    b["command"] = Disassemble(button.BTN_CMD);
    b["bytes"] = HexBytes(button.BTN_CMD.bytes, 8);
    return b;
}

Json CellJson(const CDiscInfo& disc, const tag_CELL_BUTTONS& cell)
{
    Json c = Json::object();
    c["domain"] = DomainName(cell.domain);
    c["vts"] = cell.vts;
    // Title cells get no language keys at all, so a reader of the JSON must look at "domain"
    // before using them.
    if (cell.domain != BUTTON_DOMAIN_TITLE) {
        c["language_unit"] = cell.language;
        c["language"] = LanguageOf(disc, cell);
    }
    c["pgc"] = cell.pgc;
    c["cell"] = cell.cell;
    Json sets = Json::array();
    for (const tag_HIGHLIGHT_SET& set : cell.sets) {
        const CPCIInfo& pci = set.pci;
        Json h = Json::object();
        h["first_pack"] = set.where;
        h["sectors"] = set.sectors;
        h["groups"] = pci.GetButtonGroupCount();
        // The low six bits hold the number and the upper two are dropped: a stored 0xC3 gives 3.
        // The two forced buttons below are read the same way.
        h["selectable_by_number"] = pci.GetHL_GI().NSL_BTN_Ns & 0x3F;
        h["forced_select"] = pci.GetHL_GI().FOSL_BTNN & 0x3F;
        h["forced_activate"] = pci.GetHL_GI().FOAC_BTNN & 0x3F;
        Json buttons = Json::array();
        // Button numbers run from 1 to the count inclusive. GetButton's result is dereferenced
        // untested, so the loop must stay within that range.
        for (int b = 1; b <= pci.GetButtonCount(); ++b)
            buttons.push_back(ButtonJson(*pci.GetButton(b), b));
        h["buttons"] = buttons;
        sets.push_back(h);
    }
    c["highlights"] = sets;
    return c;
}

// Loads the disc and its buttons, forWriting as LoadDisc; false after saying why on standard
// error.
bool LoadButtons(CDiscInfo& disc, CDiscButtons& buttons, const std::string& path, bool forWriting = false)
{
    // The disc comes first because the buttons are found through its tables. LoadDisc has already
    // reported its own failure, so nothing is added here.
    if (!LoadDisc(disc, path, forWriting))
        return false;
    QuietLibrary quiet;
    if (!buttons.Load(disc, path.c_str())) {
        Failed(path, Reports(buttons.GetLastFailure()));
        return false;
    }
    return true;
}

// Reads one to five decimal digits and gives -1 for anything else, including an empty text, a sign
// or a space. "00012" gives 12 and "100000" gives -1; the largest result, 99999, fits an int, so
// atoi cannot overflow.
int Number(const std::string& text)
{
    if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != std::string::npos)
        return -1;
    return std::atoi(text.c_str());
}

// The chain of a disc title: its title set and the chain its first chapter plays.
bool TitleChain(const CDiscInfo& disc, int title, int& vts, int& pgc)
{
    // Each step runs only if the one before found something, so a break anywhere leaves first null
    // and one test below covers them all. Titles count from 1, table nodes from 0.
    const tag_TT_SRP* entry = disc.GetVMG().GetTitleSRPTable().GetNode(title - 1);
    const CVTSInfo* set = entry ? disc.GetVTS(entry->VTSN) : nullptr;
    const CTitleUnit* unit = set ? set->GetTitleSRPTable().GetNode(entry->VTS_TTN - 1) : nullptr;
    const tag_PTT_SRP* first = unit ? unit->GetNode(0) : nullptr;
    int index = -1;
    // PGCN counts search pointers, not chains. The pointer tells which chain it names: if search
    // pointer 3 names the chain at index 1, pgc becomes 2.
    if (first == nullptr || set->GetPGCTable().GetSRP(first->PGCN - 1, &index) == nullptr || index < 0)
        return false;
    // The results are written only on success; after a false return the caller's values are as
    // they were.
    vts = entry->VTSN;
    pgc = index + 1;
    return true;
}

} // namespace

// "damaged_packs" is present even when it is empty, so a reader need not test for the key.
Json ButtonsJson(const CDiscInfo& disc, const CDiscButtons& buttons)
{
    Json out = Json::object();
    Json cells = Json::array();
    for (const tag_CELL_BUTTONS& cell : buttons.GetCells())
        cells.push_back(CellJson(disc, cell));
    out["cells"] = cells;
    out["damaged_packs"] = buttons.GetFindings();
    return out;
}

std::vector<std::string> ButtonCountLines(const CDiscInfo& disc, const std::string& path)
{
    std::vector<std::string> lines;
    CDiscButtons buttons;
    QuietLibrary quiet;
    // A failure to read becomes the one line returned, so the caller prints it like any other.
    if (!buttons.Load(disc, path.c_str()))
        return {"Buttons: cannot be read (" + Reports(buttons.GetLastFailure()) + ")"};
    for (const tag_CELL_BUTTONS& cell : buttons.GetCells()) {
        std::string counts;
        // One count for each highlight of the cell: highlights with 3 and 5 buttons give "3, 5".
        for (const tag_HIGHLIGHT_SET& set : cell.sets)
            counts += (counts.empty() ? "" : ", ") + std::to_string(set.pci.GetButtonCount());
        lines.push_back("Buttons of " + CellTitle(disc, cell) + ": " + counts);
    }
    return lines;
}

// An unreadable disc gives one finding rather than an empty list, which would look like a disc
// with nothing to report.
std::vector<std::string> ButtonFindings(const CDiscInfo& disc, const std::string& path)
{
    CDiscButtons buttons;
    QuietLibrary quiet;
    if (!buttons.Load(disc, path.c_str()))
        return {"the buttons cannot be read: " + Reports(buttons.GetLastFailure())};
    std::vector<std::string> findings;
    buttons.Check(disc, findings);
    return findings;
}

namespace {

// Filled while the command line is parsed. All positional arguments land in discs, and Buttons
// refuses any number but one.
struct ButtonsLine {
    std::vector<std::string> discs;
    bool json = false;
};

// Damaged packs give EXIT_FAILED although everything readable has been printed, so a script sees
// the damage from the status alone.
int Buttons(const ButtonsLine& line)
{
    const std::vector<std::string>& discs = line.discs;
    const bool json = line.json;
    // The count is tested first, so discs[0] is read only when it exists.
    if (discs.size() != 1 || !IsDisc(discs[0]))
        return Usage(BUTTONS_HELP, "buttons takes one disc folder or image");
    CDiscInfo disc;
    CDiscButtons buttons;
    if (!LoadButtons(disc, buttons, discs[0]))
        return EXIT_FAILED;
    // The JSON carries the findings under "damaged_packs", so this branch does not print them
    // separately.
    if (json) {
        std::cout << ButtonsJson(disc, buttons).dump(2) << "\n";
        return buttons.GetFindings().empty() ? EXIT_FINE : EXIT_FAILED;
    }
    // Indexed by tag_BUTTON_DIRECTION, so the words must stay in the order BUTTON_UP to
    // BUTTON_RIGHT.
    static const char* const DIRECTIONS[] = {"up", "down", "left", "right"};
    for (const tag_CELL_BUTTONS& cell : buttons.GetCells()) {
        // Counted by index because s + 1 is printed as the highlight number, the S that set-button
        // takes with --set.
        for (std::size_t s = 0; s < cell.sets.size(); ++s) {
            const tag_HIGHLIGHT_SET& set = cell.sets[s];
            const CPCIInfo& pci = set.pci;
            std::cout << CellTitle(disc, cell) << ", highlight " << s + 1 << " of " << cell.sets.size() << ": "
                      << pci.GetButtonCount() << " buttons, " << set.sectors.size() << " VOBUs from " << set.where
                      << ", forced select " << (pci.GetHL_GI().FOSL_BTNN & 0x3F) << ", forced activate "
                      << (pci.GetHL_GI().FOAC_BTNN & 0x3F) << "\n";
            for (int b = 1; b <= pci.GetButtonCount(); ++b) {
                const tag_BTNIT& button = *pci.GetButton(b);
                const tag_BUTTON_POSITION p = GetButtonPosition(button);
                std::cout << "  button " << b << ": (" << p.xStart << "," << p.yStart << ")-(" << p.xEnd << "," << p.yEnd
                          << ") colour " << p.color;
                for (int d = BUTTON_UP; d <= BUTTON_RIGHT; ++d)
                    std::cout << " " << DIRECTIONS[d] << " " << GetButtonNeighbour(button, static_cast<tag_BUTTON_DIRECTION>(d));
                std::cout << (p.autoAction ? " auto-action" : "") << ": " << Disassemble(button.BTN_CMD) << "\n";
            }
        }
    }
    for (const std::string& finding : buttons.GetFindings())
        std::cout << finding << "\n";
    return buttons.GetFindings().empty() ? EXIT_FINE : EXIT_FAILED;
}

// The options of set-button that take a number, in the order of NUMBER_OPTIONS.
enum { VMGM, TITLE, VTS, CELL, BUTTON, SET, UP, DOWN, LEFT, RIGHT, FORCED_SELECT, FORCED_ACTIVATE, NUMBER_OPTION_COUNT };
// Element k names the option whose text is in numbers[k], so this list and the enum must change
// together. A name left out gives a null pointer at the end, not a compile error. UP to RIGHT must
// also stay adjacent and in the order of tag_BUTTON_DIRECTION, since SetButton reaches them as UP
// + d.
const char* const NUMBER_OPTIONS[NUMBER_OPTION_COUNT] = {
    "--vmgm", "--title", "--vts",  "--cell",  "--button",        "--set",
    "--up",   "--down",  "--left", "--right", "--forced-select", "--forced-activate"};

// Numbers are kept as text so that Number can refuse bad ones with the usage text. The option
// pointers tell an option that was given from one that was not; they belong to the CLI::App, which
// must still exist when SetButton runs.
struct SetButtonLine {
    std::vector<std::string> arguments; // DISC ["TEXT"]
    bool dryRun = false, inPlace = false;
    std::string numbers[NUMBER_OPTION_COUNT];
    CLI::Option* given[NUMBER_OPTION_COUNT] = {};
    std::vector<std::string> menu; // LANG N
    CLI::Option* menuGiven = nullptr;
    std::string autoAction;
    CLI::Option* autoActionGiven = nullptr;
};

// Goes from cheap checks to costly ones: options, command text, lock, loading, then finding the
// cell and editing it. A mistake in the command line is therefore reported before the disc is
// locked or loaded.
int SetButton(const SetButtonLine& line)
{
    const bool dryRun = line.dryRun, inPlace = line.inPlace;
    std::string language;
    tag_BUTTON_DOMAIN domain = BUTTON_DOMAIN_VMGM;
    int number[NUMBER_OPTION_COUNT];
    tag_BUTTON_EDIT edit;
    for (int k = 0; k < NUMBER_OPTION_COUNT; ++k) {
        // -1 stands both for an option that is absent and for text that is no number; the count on
        // the next line separates the two.
        number[k] = line.given[k]->count() > 0 ? Number(line.numbers[k]) : -1;
        if (line.given[k]->count() > 0 && number[k] < 0)
            return Usage(SET_BUTTON_HELP, std::string(NUMBER_OPTIONS[k]) + " takes a number");
    }
    // chain starts as the --vmgm number. --menu replaces it just below, and --title has it filled
    // in by TitleChain once the disc is loaded.
    int chain = number[VMGM], title = number[TITLE];
    if (line.menuGiven->count() > 0) {
        language = line.menu[0];
        chain = Number(line.menu[1]);
        if (chain < 0)
            return Usage(SET_BUTTON_HELP, "--menu takes a number after its language");
        domain = BUTTON_DOMAIN_VTSM;
    }
    if (line.given[TITLE]->count() > 0)
        domain = BUTTON_DOMAIN_TITLE;
    // Counts how many of the three ways to choose a chain were used. More than one is ambiguous
    // and is refused here; none is refused further down with the other required options.
    const int domains =
        (line.given[VMGM]->empty() ? 0 : 1) + (line.menuGiven->empty() ? 0 : 1) + (line.given[TITLE]->empty() ? 0 : 1);
    if (domains > 1)
        return Usage(SET_BUTTON_HELP, "give one of --vmgm, --menu and --title, once");
    const bool chosen = domains == 1;
    int vts = number[VTS];
    const int cellNumber = number[CELL], button = number[BUTTON];
    // Without --set the change goes to the first highlight of the cell.
    const int set = line.given[SET]->count() > 0 ? number[SET] : 1;
    // UP + d pairs each direction with its option. Fields of edit are set only for options that
    // were given, here and below; the others keep their defaults.
    for (int d = BUTTON_UP; d <= BUTTON_RIGHT; ++d) {
        if (line.given[UP + d]->count() > 0)
            edit.neighbour[d] = number[UP + d];
    }
    if (line.given[FORCED_SELECT]->count() > 0)
        edit.forcedSelect = number[FORCED_SELECT];
    if (line.given[FORCED_ACTIVATE]->count() > 0)
        edit.forcedActivate = number[FORCED_ACTIVATE];
    if (line.autoActionGiven->count() > 0) {
        if (line.autoAction != "yes" && line.autoAction != "no")
            return Usage(SET_BUTTON_HELP, "--auto-action takes a number (yes or no)");
        edit.autoAction = line.autoAction == "yes" ? 1 : 0;
    }
    if (line.arguments.size() > 2)
        return Usage(SET_BUTTON_HELP, "unexpected argument " + line.arguments[2]);
    const std::string path = line.arguments.empty() ? std::string() : line.arguments[0];
    const bool haveText = line.arguments.size() == 2;
    const std::string text = haveText ? line.arguments[1] : std::string();
    if (path.empty() || !IsDisc(path))
        return Usage(SET_BUTTON_HELP, "set-button takes one disc folder or image");
    // Absent options are -1, so the tests for less than 1 refuse a missing number and a 0 alike.
    // --vts is required only with --menu, because the other two domains set vts themselves.
    if (!chosen || cellNumber < 1 || button < 1 || (domain == BUTTON_DOMAIN_VTSM && vts < 1))
        return Usage(SET_BUTTON_HELP, "set-button needs --vmgm, --menu with --vts or --title, and --cell and --button");
    if (haveText) {
        std::string error;
        edit.setCommand = true;
        // The text is assembled before the lock is taken, so a typing error is reported without
        // waiting for another process.
        if (!Assemble(text.c_str(), edit.command, &error))
            return Failed(text, error);
    }
    // Another ifotool that changes the disc waits until this edit is written.
    CDiscLock lock;
    // Taken before the disc is loaded, so that what is read is still what is on the disc when the
    // change is written. The lock object is declared outside this block and lives until SetButton
    // returns. A dry run writes nothing and takes no lock.
    if (!dryRun) {
        QuietLibrary quiet;
        if (!lock.Lock(path.c_str()))
            return Failed(path, Reports(lock.GetLastFailure()));
    }
    CDiscInfo disc;
    CDiscButtons buttons;
    // The disc is loaded for writing only when this run may really write and --in-place was given.
    if (!LoadButtons(disc, buttons, path, !dryRun && inPlace))
        return EXIT_FAILED;
    // Whether the path is an image is known only after loading, which is why this option is
    // checked so late.
    if (!dryRun && !disc.GetImagePath().empty() && !inPlace)
        return NeedsInPlace(path);
    int languageUnit = 1;
    // The video manager is title set 0, whatever --vts said; the language unit stays 1, its first.
    if (domain == BUTTON_DOMAIN_VMGM) {
        vts = 0;
    } else if (domain == BUTTON_DOMAIN_VTSM) {
        const CVTSInfo* titleSet = disc.GetVTS(vts);
        if (titleSet == nullptr)
            return Failed(path, "there is no title set " + std::to_string(vts));
        languageUnit = 0;
        const CMenuPGCIUnitTable& menus = titleSet->GetMenuPGCIUnitTable();
        // Stops at the first unit whose code equals LANG; the comparison is case-sensitive. 0
        // means not found, since units count from 1.
        for (int u = 0; u < menus.GetCount() && languageUnit == 0; ++u) {
            if (LanguageFromHost(menus.GetNode(u)->LANG_CD) == language)
                languageUnit = u + 1;
        }
        if (languageUnit == 0)
            return Failed(path, "there is no menu language unit " + language + " in title set " + std::to_string(vts));
    } else {
        languageUnit = 0;
        // Fills in both vts and chain, so a --vts given together with --title has no effect.
        if (!TitleChain(disc, title, vts, chain))
            return Failed(path, "there is no title " + std::to_string(title));
    }
    const tag_CELL_BUTTONS* cell = buttons.Find(domain, vts, languageUnit, chain, cellNumber);
    if (cell == nullptr)
        return Failed(path, "cell " + std::to_string(cellNumber) + " of that chain has no buttons");
    const tag_HIGHLIGHT_SET* highlight = cell->GetSet(set);
    // Read before EditButton runs, so that the closing message can show the old command beside the
    // new one. A highlight or button that does not exist leaves the text empty here.
    const std::string before =
        highlight && button <= highlight->pci.GetButtonCount() ? Disassemble(highlight->pci.GetButton(button)->BTN_CMD) : "";
    const std::string cellName = CellTitle(disc, *cell);
    int changed = 0;
    QuietLibrary quiet;
    // dryRun is passed on, so a trial run takes the same path as a real one and changed can be
    // reported for both.
    if (!buttons.EditButton(disc, path.c_str(), *cell, set, button, edit, dryRun, changed))
        return Failed(path, Reports(buttons.GetLastFailure()));
    std::cout << cellName << ", highlight " << set << ", button " << button << ": ";
    if (edit.setCommand)
        std::cout << before << " -> " << Disassemble(edit.command) << "; ";
    std::cout << changed << " bytes in " << highlight->sectors.size() << " navigation packs "
              << (dryRun ? "would change (dry run: nothing written)" : "changed") << "\n";
    return EXIT_FINE;
}

// The parser writes into the struct after this function has returned. The shared pointer held by
// the closure keeps it alive until the command has run.
Run DeclareButtons(CLI::App& command)
{
    auto line = std::make_shared<ButtonsLine>();
    AddArguments(command, line->discs);
    command.add_flag("--json", line->json);
    return [line] { return Buttons(*line); };
}

Run DeclareSetButton(CLI::App& command)
{
    auto line = std::make_shared<SetButtonLine>();
    AddArguments(command, line->arguments);
    command.add_flag("--dry-run", line->dryRun);
    command.add_flag("--in-place", line->inPlace);
    // The same k links the option, its name and its text, which is what SetButton relies on when
    // it reads given[k] and numbers[k].
    for (int k = 0; k < NUMBER_OPTION_COUNT; ++k)
        line->given[k] = AddValue(command, NUMBER_OPTIONS[k], line->numbers[k], "a number");
    // Both values are required, so menu[0] and menu[1] exist whenever the option was given.
    line->menuGiven = command.add_option("--menu", line->menu)->expected(2)->type_name("a number after its language");
    line->autoActionGiven = AddValue(command, "--auto-action", line->autoAction, "a number (yes or no)");
    return [line] { return SetButton(*line); };
}

} // namespace

// A const at namespace scope is private to its source file unless it was declared extern before.
// The declarations in buttons.h, included above, are what make these two visible to the rest of
// the program.
const Subcommand BUTTONS_COMMAND = {"buttons", [] { return std::string(BUTTONS_HELP); }, DeclareButtons};
const Subcommand SET_BUTTON_COMMAND = {"set-button", [] { return std::string(SET_BUTTON_HELP); }, DeclareSetButton};

// Text and JSON are written from the same model, so they cannot differ in content. Damaged packs
// are part of that model and do not change the exit status, unlike in Buttons.
int DiscDump(const std::string& path, bool json)
{
    CDiscInfo disc;
    CDiscButtons buttons;
    if (!LoadButtons(disc, buttons, path))
        return EXIT_FAILED;
    Json model = Json::object();
    model["disc"] = path;
    model["buttons"] = ButtonsJson(disc, buttons);
    if (json)
        std::cout << model.dump(2) << "\n";
    else
        WriteText(std::cout, model);
    return EXIT_FINE;
}

} // namespace ifotool
