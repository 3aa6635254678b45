// ifotool reach: the reach search of a disc, as lines or as JSON.
#include "reach.h"

#include <iostream>
#include <memory>

#include "cli.h"
#include "decode.h"
#include "disc_edit.h"
#include "disc_mode.h"
#include "info_file.h"
#include "zerlin/buttons.h"
#include "zerlin/disc.h"
#include "zerlin/nav_reach.h"

namespace ifotool {

using namespace ZERLIN;

// Runs the library's navigation search over one disc and turns its result into a printed report or
// into findings for another caller. Both ways go through ReachWithButtons, which loads the menu
// buttons first and hands them to ReachDisc. Reach prints the full result and derives the exit
// status from it, while ReachFindings keeps only unreached titles and command loops. DeclareReach
// binds the command line to a ReachLine that the returned closure later passes to Reach.
const char* const REACH_HELP =
    "usage: ifotool reach DISC [--json]\n"
    "\n"
    "Plays every path through the navigation of DISC (a VIDEO_TS folder, the folder that holds\n"
    "one, or an image) from first play, over every button of every menu (read from the\n"
    "navigation packs) and the title menu, root menu and resume calls, with the registers\n"
    "tracked exactly, and reports: the titles and chains no path reaches, the dead ends (a\n"
    "missing target, an illegal command, a command loop that plays no cell), the menus that\n"
    "test a register no command sets, and whether the bound of 100000 states was hit (then\n"
    "what is not reached may still be reachable). --json writes the same as one object.\n"
    "Exit status 1 when the disc cannot be loaded or there is a finding.\n";

namespace {

std::vector<std::string> Names(const std::vector<tag_NAV_CHAIN_ID>& chains)
{
    std::vector<std::string> names;
    for (const tag_NAV_CHAIN_ID& c : chains)
        names.push_back(NavChainName(c));
    return names;
}

void List(const char* title, const std::vector<std::string>& lines)
{
    // An empty list prints nothing, not even its title, so a heading in the report means at least
    // one entry follows.
    if (lines.empty())
        return;
    std::cout << title << ":\n";
    for (const std::string& l : lines)
        std::cout << "  " << l << "\n";
}

// The reach of a loaded disc over every choice its menus' buttons offer; a disc whose buttons
// cannot be read from its video objects is explored without them (haveButtons says which). False
// when the disc has nowhere to start.
bool ReachWithButtons(const CDiscInfo& disc, const std::string& path, tag_NAV_REACH& reach, bool& haveButtons)
{
    // source is built on buttons, and options holds a pointer to source, so both must stay in
    // scope until ReachDisc returns.
    CDiscButtons buttons;
    {
        // The inner block ends this object's life before the search, so it covers the button load
        // alone.
        QuietLibrary quiet;
        // A failed load is not an error here: the flag turns options.Buttons into null and the
        // search still runs.
        haveButtons = buttons.Load(disc, path.c_str());
    }
    CNavDiscButtons source(buttons);
    tag_NAV_REACH_OPTIONS options;
    options.Buttons = haveButtons ? &source : nullptr;
    return ReachDisc(disc, options, reach);
}

} // namespace

std::vector<std::string> ReachFindings(const CDiscInfo& disc, const std::string& folder)
{
    tag_NAV_REACH reach;
    std::vector<std::string> findings;
    bool haveButtons = false;
    if (!ReachWithButtons(disc, folder, reach, haveButtons))
        return findings; // a disc with nowhere to start is the disc check's to report
    // On a disc without menus a player's title search is the way to a title; only a disc that
    // has menus leaves a title no path reaches.
    bool menus = !disc.GetVMG().GetMenuPGCIUnitTable().IsEmpty();
    // Title sets count from 1, and the loop stops at the first menu table found: if only set 2 has
    // one, n=2 sets menus and the test fails at n=3.
    for (int n = 1; n <= disc.GetVTSCount() && !menus; ++n)
        menus = !disc.GetVTS(n)->GetMenuPGCIUnitTable().IsEmpty();
    // After a bound hit, an unreached title may merely be unexplored, so none is reported. The
    // loop over dead ends needs no such guard, since a loop already found stays true in a partial
    // search.
    if (menus && !reach.StateBoundHit)
        for (int title : reach.TitlesNotReached)
            findings.push_back("VIDEO_TS.IFO: title " + std::to_string(title) +
                               " is reached by no path from first play or the menus");
    // The choice rests on the wording of the library's text, so changing that phrase there would
    // silently drop these findings. Other dead ends are left out here, though Reach lists them.
    for (const std::string& end : reach.DeadEnds)
        if (end.find("runaway command loop") != std::string::npos)
            findings.push_back("VIDEO_TS.IFO: the navigation runs a command loop that plays no cell, in " + end);
    return findings;
}

namespace {

struct ReachLine {
    std::vector<std::string> discs;
    bool json = false;
};

int Reach(const ReachLine& line)
{
    if (line.discs.size() > 1)
        return Usage(REACH_HELP, "reach takes one disc");
    const std::string disc = line.discs.empty() ? std::string() : line.discs[0];
    const bool json = line.json;
    // No argument leaves disc empty, which is caught before IsDisc is called.
    if (disc.empty() || !IsDisc(disc))
        return Usage(REACH_HELP, "reach takes a disc folder or image");
    CDiscInfo loaded;
    if (!LoadDisc(loaded, disc))
        return EXIT_FAILED;
    tag_NAV_REACH reach;
    bool haveButtons = false;
    const bool started = ReachWithButtons(loaded, disc, reach, haveButtons);
    // A search that could not start or hit its bound counts as a finding, because its result
    // proves nothing complete. Endless paths and unread buttons are reported but leave the exit
    // status alone.
    const bool findings = !started || !reach.TitlesNotReached.empty() || !reach.ChainsNotReached.empty() ||
                          !reach.DeadEnds.empty() || !reach.UnsetRegisters.empty() || reach.StateBoundHit;
    // This branch returns before any of the text below is printed, so the two forms never mix on
    // standard output.
    if (json) {
        Json j;
        j["states"] = reach.States;
        j["state_bound_hit"] = reach.StateBoundHit;
        j["endless_paths"] = reach.EndlessPaths;
        j["buttons_read"] = haveButtons;
        j["titles_reached"] = reach.TitlesReached;
        j["titles_not_reached"] = reach.TitlesNotReached;
        j["chains_reached"] = Names(reach.ChainsReached);
        j["chains_not_reached"] = Names(reach.ChainsNotReached);
        j["dead_ends"] = reach.DeadEnds;
        j["unset_registers"] = reach.UnsetRegisters;
        std::cout << j.dump(2) << "\n";
        return findings ? EXIT_FAILED : EXIT_FINE;
    }
    if (!haveButtons)
        std::cout << "note: the menus' buttons cannot be read from the video objects; no menu waits\n";
    std::cout << "states: " << reach.States << (reach.StateBoundHit ? " (the bound was hit: the search is not complete)" : "")
              << "\n";
    std::cout << "titles reached:";
    for (int t : reach.TitlesReached)
        std::cout << " " << t;
    std::cout << "\n";
    std::vector<std::string> titles;
    for (int t : reach.TitlesNotReached)
        titles.push_back("title " + std::to_string(t));
    List("titles never reached", titles);
    List("chains never reached", Names(reach.ChainsNotReached));
    List("dead ends", reach.DeadEnds);
    List("menus that test a register no command sets", reach.UnsetRegisters);
    if (reach.EndlessPaths)
        std::cout << "some paths play on without a choice (a loop of cells)\n";
    return findings ? EXIT_FAILED : EXIT_FINE;
}

Run DeclareReach(CLI::App& command)
{
    // The parser fills these fields after this function has returned, so they live on the heap,
    // and the closure's copy of the pointer keeps them alive until the run.
    auto line = std::make_shared<ReachLine>();
    AddArguments(command, line->discs);
    command.add_flag("--json", line->json);
    return [line] { return Reach(*line); };
}

} // namespace

// The extern declaration in reach.h gives this constant external linkage; a namespace-scope const
// would otherwise be visible in this source alone.
const Subcommand REACH_COMMAND = {"reach", [] { return std::string(REACH_HELP); }, DeclareReach};

} // namespace ifotool
