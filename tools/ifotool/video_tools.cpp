// ifotool's check against the video and its rebuild subcommand.
#include "video_tools.h"

#include <iostream>

#include "cli.h"
#include "disc_edit.h"
#include "disc_mode.h"
#include "info_file.h"
#include "zerlin/video.h"

namespace ifotool {

using namespace ZERLIN;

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

std::vector<std::string> VideoFindings(const CDiscInfo& disc, const std::string& folder)
{
    std::vector<std::string> findings;
    CVideoScan scan;
    DebugCapture capture;
    if (!scan.Scan(disc, folder.c_str())) {
        findings.push_back(folder + ": the video cannot be checked: " + Reported(capture));
        return findings;
    }
    CheckAgainstVideo(disc, scan, findings);
    return findings;
}

int RebuildCommand(const std::vector<std::string>& args)
{
    bool dryRun = false, inPlace = false;
    std::vector<std::string> discs;
    for (const std::string& a : args) {
        if (a == "--dry-run")
            dryRun = true;
        else if (a == "--in-place")
            inPlace = true;
        else if (!a.empty() && a[0] == '-')
            return Usage(REBUILD_HELP, "unknown option " + a);
        else
            discs.push_back(a);
    }
    if (discs.size() != 1 || !IsDisc(discs[0]))
        return Usage(REBUILD_HELP, "rebuild takes one disc folder or image");
    DiscEdit edit;
    if (!edit.Load(discs[0], inPlace))
        return EXIT_FAILED;
    if (!edit.MayWrite(dryRun))
        return EXIT_USAGE;
    CVideoScan scan;
    DebugCapture capture;
    if (!scan.Scan(edit.Disc(), discs[0].c_str()))
        return Failed(discs[0], Reported(capture));
    for (const std::string& finding : scan.GetFindings())
        std::cout << finding << "\n";
    std::vector<std::string> kept;
    RebuildFromVideo(edit.Disc(), scan, kept);
    for (const std::string& finding : kept)
        std::cout << finding << "\n";
    return edit.Finish(dryRun);
}

} // namespace ifotool
