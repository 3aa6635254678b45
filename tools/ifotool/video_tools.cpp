// ifotool's check against the video and its rebuild and remove subcommands.
#include "video_tools.h"

#include <iostream>
#include <memory>

#include "cli.h"
#include "disc_edit.h"
#include "disc_mode.h"
#include "info_file.h"
#include "zerlin/disc_lock.h"
#include "zerlin/disc_remove.h"
#include "zerlin/video.h"

namespace ifotool {

using namespace ZERLIN;

// Checks a disc against its video files and changes discs by the rebuild and remove subcommands.
// VideoFindings and Rebuild both start with a CVideoScan; the first compares its result with the
// tables, the second writes it into them and leaves the saving to DiscEdit. Remove goes without a
// scan: CDiscRemoval changes the loaded disc, lists the changes and saves. Each Declare function
// binds the options to a shared line object that its run reads later.
const char* const REBUILD_HELP =
    "usage: ifotool rebuild DISC [--dry-run] [--in-place]\n"
    "\n"
    "Reads the navigation pack of every VOBU of the disc's VOB files (one sector each) and lays\n"
    "out again from them what the information files say about the video: the VOBU address maps,\n"
    "the cell address tables, each cell's first and last VOBU sectors and playback time, each\n"
    "chain's playback time and the time maps of the titles; then completes the disc as 'ifotool\n"
    "sync' does and saves every IFO with its BUP in place. Lists each field that changes; a cell\n"
    "whose video the VOB files no longer hold is reported and kept as it is. --dry-run lists the\n"
    "changes and writes nothing. DISC may be a DVD-Video image, written in place with --in-place\n"
    "when no information file changes its size.\n";

const char* const REMOVE_HELP =
    "usage: ifotool remove DISC (--title N | --title-set N | --menus N) [--dry-run]\n"
    "\n"
    "Removes from the disc folder DISC title N of the disc, title set N with all its titles, or\n"
    "the menus of title set N, with their video: the VOB files of a removed title set or menus\n"
    "are deleted and the files of the title sets after a removed one take their new numbers.\n"
    "Every table and navigation command that numbers titles, title sets or the chains of a\n"
    "title set is renumbered, and so is every menu button's and every button over video's command in\n"
    "the navigation packs; a command whose target is removed becomes harmless (a jump or link\n"
    "alone becomes NOP, a compound command loses its link). Lists every change; --dry-run lists\n"
    "them and writes nothing. Works on folders only: in an image the files cannot be renamed.\n";

// Returns the differences between the information files and the scanned video. It has no separate
// error result: a scan that fails becomes the one finding, so an empty list means that the scan
// succeeded and the comparison added nothing.
std::vector<std::string> VideoFindings(const CDiscInfo& disc, const std::string& folder)
{
    std::vector<std::string> findings;
    CVideoScan scan;
    QuietLibrary quiet;
    if (!scan.Scan(disc, folder.c_str())) {
        findings.push_back(folder + ": the video cannot be checked: " + Reports(scan.GetLastFailure()));
        return findings;
    }
    CheckAgainstVideo(disc, scan, findings);
    return findings;
}

namespace {

struct RebuildLine {
    std::vector<std::string> discs;
    bool dryRun = false, inPlace = false;
};

// Loads, asks whether writing is allowed, scans, and only then changes the disc in memory, so a
// failure in the first three steps leaves its tables as loaded.
int Rebuild(const RebuildLine& line)
{
    const std::vector<std::string>& discs = line.discs;
    const bool dryRun = line.dryRun, inPlace = line.inPlace;
    if (discs.size() != 1 || !IsDisc(discs[0]))
        return Usage(REBUILD_HELP, "rebuild takes one disc folder or image");
    DiscEdit edit;
    if (!edit.Load(discs[0], inPlace))
        return EXIT_FAILED;
    // Asked before the scan, so that a refusal comes before every VOB file is read. It ends with
    // the status for wrong usage, not for failure.
    if (!edit.MayWrite(dryRun))
        return EXIT_USAGE;
    CVideoScan scan;
    QuietLibrary quiet;
    if (!scan.Scan(edit.Disc(), discs[0].c_str()))
        return Failed(discs[0], Reports(scan.GetLastFailure()));
    // What the scan noticed in the video is printed before the rebuild, apart from what the
    // rebuild itself reports in kept.
    for (const std::string& finding : scan.GetFindings())
        std::cout << finding << "\n";
    std::vector<std::string> kept;
    RebuildFromVideo(edit.Disc(), scan, kept);
    for (const std::string& finding : kept)
        std::cout << finding << "\n";
    // Finish decides the exit status, in a dry run too.
    return edit.Finish(dryRun);
}

// The numbers stay text until Remove has checked them. The entries of options must stand in the
// order title, title set, menus, because Remove pairs them by index with its own array of values.
struct RemoveLine {
    std::vector<std::string> discs;
    bool dryRun = false;
    std::string title, titleSet, menus;
    CLI::Option* options[3] = {};
};

// Finds out what to remove, takes the lock, changes the loaded disc, prints the changes and saves
// last. An error on the way returns before SaveToFolder is called.
int Remove(const RemoveLine& line)
{
    const std::vector<std::string>& discs = line.discs;
    const bool dryRun = line.dryRun;
    std::string what;
    int number = 0;
    const std::string* values[3] = {&line.title, &line.titleSet, &line.menus};
    for (int k = 0; k < 3; ++k) {
        if (line.options[k]->count() == 0)
            continue;
        // A name already in what means a second option: with --title 2 --menus 1 the pass for
        // --menus stops here. Giving the same option twice is refused as well.
        if (!what.empty() || line.options[k]->count() > 1)
            return Usage(REMOVE_HELP, "remove takes one of --title, --title-set and --menus");
        const std::string& value = *values[k];
        what = line.options[k]->get_name();
        // Digits only, and at most three of them, keep std::stoi from throwing: the largest number
        // is 999. Zero gets through and goes on to the removal.
        if (value.empty() || value.find_first_not_of("0123456789") != std::string::npos || value.size() > 3)
            return Usage(REMOVE_HELP, what + " takes a number");
        number = std::stoi(value);
    }
    // An empty what means that none of the three options was given.
    if (discs.size() != 1 || !IsDisc(discs[0]) || what.empty())
        return Usage(REMOVE_HELP, "remove takes one disc folder and what to remove");
    if (IsDiscImage(discs[0]))
        return Failed(discs[0], "remove works on disc folders only: the files of an image cannot be renamed or deleted in place");
    // Another ifotool that changes the disc waits until the removal is written.
    CDiscLock lock;
    // The lock is taken before the disc is loaded, so that the tables read are still the ones on
    // disc when they are saved. It is declared outside this block to last until the function
    // returns. A dry run takes no lock.
    if (!dryRun) {
        QuietLibrary quiet;
        if (!lock.Lock(discs[0].c_str()))
            return Failed(discs[0], Reports(lock.GetLastFailure()));
    }
    CDiscInfo disc;
    if (!LoadDisc(disc, discs[0]))
        return EXIT_FAILED;
    CDiscRemoval removal(disc);
    QuietLibrary quiet;
    // Compares with the option's own name, so a renamed option must be changed here too. The last
    // branch needs no test, as --menus is the only name left.
    const bool removed = what == "--title"       ? removal.RemoveTitle(number)
                         : what == "--title-set" ? removal.RemoveTitleSet(number)
                                                 : removal.RemoveMenus(number);
    // The buttons are renumbered only after the removal has succeeded. Both steps also run in a
    // dry run, which leaves out only the call of SaveToFolder.
    if (!removed || !removal.RenumberButtons(discs[0].c_str()))
        return Failed(discs[0], Reports(removal.GetLastFailure()));
    // The list goes out before the save, so it is on the output even when the save fails.
    for (const std::string& change : removal.GetChanges())
        std::cout << change << "\n";
    if (dryRun) {
        std::cout << "dry run: nothing written\n";
        return EXIT_FINE;
    }
    if (!removal.SaveToFolder(discs[0].c_str()))
        return Failed(discs[0], Reports(removal.GetLastFailure()));
    return EXIT_FINE;
}

Run DeclareRebuild(CLI::App& command)
{
    auto line = std::make_shared<RebuildLine>();
    AddArguments(command, line->discs);
    command.add_flag("--dry-run", line->dryRun);
    command.add_flag("--in-place", line->inPlace);
    return [line] { return Rebuild(*line); };
}

// Binds each number option to its text and keeps the returned option in the slot that Remove
// expects for it. The line object lives on in the returned function, since parsing happens after
// this returns.
Run DeclareRemove(CLI::App& command)
{
    auto line = std::make_shared<RemoveLine>();
    AddArguments(command, line->discs);
    command.add_flag("--dry-run", line->dryRun);
    line->options[0] = AddValue(command, "--title", line->title, "a number");
    line->options[1] = AddValue(command, "--title-set", line->titleSet, "a number");
    line->options[2] = AddValue(command, "--menus", line->menus, "a number");
    return [line] { return Remove(*line); };
}

} // namespace

// The declare functions are stored here, not called: a subcommand's options exist only once its
// function has been given a CLI::App.
const Subcommand REBUILD_COMMAND = {"rebuild", [] { return std::string(REBUILD_HELP); }, DeclareRebuild};
const Subcommand REMOVE_COMMAND = {"remove", [] { return std::string(REMOVE_HELP); }, DeclareRemove};

} // namespace ifotool
