// ifotool's subcommands on a whole disc: a VIDEO_TS folder, its parent or an image.
#include "disc_mode.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <vector>

#include "buttons.h"
#include "check.h"
#include "cli.h"
#include "decode.h"
#include "disc_edit.h"
#include "reach.h"
#include "video_tools.h"
#include "info_file.h"
#include "zerlin/zerlin.h"

namespace ifotool {

using namespace ZERLIN;
namespace fs = std::filesystem;

const char* const SYNC_HELP =
    "usage: ifotool sync DIR [--dry-run] [--in-place] [--force]\n"
    "\n"
    "Loads the disc in DIR (a VIDEO_TS folder or the folder that holds one), completes every\n"
    "information file and the fields that tie them together (AutoComplete: title chapter counts\n"
    "and start sectors, VTS_ATRT, VOB start sectors, end addresses) and saves every IFO with a\n"
    "byte-identical BUP in place. VOB files are not touched. Lists each field that changes and\n"
    "each IFO and BUP file written anew; --dry-run lists them and writes nothing. A disc where no\n"
    "byte would change is not written. DIR may be a DVD-Video image: it is written in place,\n"
    "into the sectors its information files occupy, and only with --in-place.\n"
    "\n"
    "Where an IFO and its BUP differ, the copy that agrees with the rest of the disc (its stream\n"
    "layout against VTS_ATRT, the titles TT_SRPT places in it, its cells against the VOB sizes)\n"
    "is kept: a BUP that agrees where its IFO does not is written over the IFO, and the load says\n"
    "so. When the completed disc still has findings a save cannot repair (a pair of which neither\n"
    "copy agrees, a cell past its VOB files, a jump to nothing), they are listed and nothing is\n"
    "written (exit status 1), unless --force is given; the dry run says that it would refuse.\n";

const char* const DISC_INFO_HELP =
    "\n"
    "ifotool info DIR: DIR is a disc (a VIDEO_TS folder or the folder that holds one). Lists\n"
    "each title with its title set, length, frame rate, chapters with their lengths, angles,\n"
    "audio streams (language, coding, channels, sample rate) and subpicture streams, and the\n"
    "longest title, then the number of buttons of each menu cell with buttons. A title's streams\n"
    "are those of its title set that its first program chain makes available; a stream the set\n"
    "describes but the chain does not make available is shown as such. Streams are numbered from\n"
    "0, as dump, streams and SetSTN commands number them.\n";

const char* const DISC_CHECK_HELP =
    "\n"
    "ifotool check DIR: DIR is a disc. Every information file's findings, then what the files\n"
    "say about each other: chapter counts and start sectors of titles, VTS_ATRT entries, title\n"
    "sets no title reaches, jumps to titles, title sets and menus the disc does not have, menu\n"
    "video inside its information file, start sectors and end addresses the file sizes do not\n"
    "give, cells past their VOB files, and IFO files whose BUP differs. Where the disc has its\n"
    "VOB files, also where the information files disagree with the video: the navigation pack\n"
    "of each VOBU is read (one sector each) and compared with the VOBU and cell address maps,\n"
    "the cells' sectors and playback times and the time maps. Then the buttons of the navigation\n"
    "packs: damaged packs, button commands whose targets the disc lacks or that a button may not\n"
    "hold, neighbours and forced buttons beyond the buttons. Last what the navigation's reach\n"
    "finds (as 'ifotool reach'): on a disc with menus, titles no path from first play or the\n"
    "menus reaches, and command loops that play no cell. Each line names its file; a jump the disc's check finds is not found "
    "again in the\n"
    "file's own findings.\n";

const char* const DISC_REWRITE_HELP =
    "\n"
    "ifotool rewrite DIR OUT [--force]: DIR is a disc. Completes it as 'ifotool sync' does and\n"
    "writes its IFO and BUP files into OUT/VIDEO_TS (OUT and OUT/VIDEO_TS made when missing), or\n"
    "into OUT itself when OUT is named VIDEO_TS or already holds a VIDEO_TS.IFO; VOB files are not\n"
    "copied. As sync, it refuses a disc that keeps findings a save cannot repair, unless --force\n"
    "is given.\n";

namespace {

// ---- info -------------------------------------------------------------------------------------

// A BCD playback time in milliseconds, with its frame rate.
struct Length {
    double ms = 0;
    unsigned rate = 0; // the two frame-rate bits
};

Length LengthOf(const tag_PRESENT_TIME& time)
{
    Length length;
    length.rate = time.FRAME >> 6;
    length.ms = PlaybackMilliseconds(time);
    return length;
}

std::string Clock(double ms)
{
    const long total = static_cast<long>(ms + 0.5);
    char text[32];
    std::snprintf(text, sizeof text, "%02ld:%02ld:%02ld.%03ld", total / 3600000, total / 60000 % 60, total / 1000 % 60,
                  total % 1000);
    return text;
}

// "fr (French)" from the language of a stream's attributes, "no language" when none is given.
std::string LanguageText(const Json& language)
{
    if (language.is_null())
        return "no language";
    const std::string code = language["code"].get<std::string>();
    return language["name"].is_null() ? code : code + " (" + language["name"].get<std::string>() + ")";
}

// "48 kHz" from a sample rate in hertz.
std::string SampleRate(const Json& rate)
{
    return rate.is_null() ? "reserved sample rate" : std::to_string(rate.get<int>() / 1000) + " kHz";
}

// "1 chapter", "2 chapters".
std::string Count(long count, const char* thing) { return std::to_string(count) + " " + thing + (count == 1 ? "" : "s"); }

// After a stream's number: nothing for one of the title's streams, else why it is not.
std::string StreamNote(tag_STREAM_USE use)
{
    switch (use) {
    case STREAM_UNUSED: return " (described, but not made available by the title's chain)";
    case STREAM_UNDESCRIBED: return " (made available by the title's chain)";
    case STREAM_USED:
    case STREAM_NONE: break;
    }
    return "";
}

struct TitleSummary {
    double ms = 0;
    std::vector<std::string> lines;
};

// The lines of one title: its header, chapters and streams.
TitleSummary SummariseTitle(const CDiscInfo& disc, int number, const tag_TT_SRP& title)
{
    TitleSummary summary;
    char head[160];
    const CVTSInfo* vts = disc.GetVTS(title.VTSN);
    const CTitleUnit* unit = vts ? vts->GetTitleSRPTable().GetNode(title.VTS_TTN - 1) : nullptr;
    if (unit == nullptr) {
        std::snprintf(head, sizeof head, "Title %02d: title set %02u, title %u, which the disc does not have", number, title.VTSN,
                      title.VTS_TTN);
        summary.lines.push_back(head);
        return summary;
    }
    const CPGCInfoTable& chains = vts->GetPGCTable();
    std::vector<std::string> chapters;
    std::vector<int> played; // indices of the chains, in the order the title plays them
    unsigned rate = 0;
    for (int k = 0; k < unit->GetCount(); ++k) {
        int index = -1, first = 1, last = 0;
        disc.GetChapterCells(number, k + 1, index, first, last);
        double ms = 0;
        if (index >= 0) {
            if (std::find(played.begin(), played.end(), index) == played.end())
                played.push_back(index);
            for (int c = first; c <= last; ++c)
                ms += LengthOf(chains.GetPGC(index)->GetCellTable().GetNode(c - 1)->C_PBTM).ms;
        }
        char line[64];
        std::snprintf(line, sizeof line, "  Chapter %02d: %s", k + 1, Clock(ms).c_str());
        chapters.push_back(line);
    }
    for (int index : played) {
        const Length length = LengthOf(chains.GetPGC(index)->GetHeader().PGC_PB_TM);
        summary.ms += length.ms;
        rate = length.rate;
    }
    const char* fps = rate == FPS_30 ? "29.97" : rate == FPS_25 ? "25" : "unknown";
    std::snprintf(head, sizeof head, "Title %02d: title set %02u, title %u, length %s, %s fps, %s, %s", number, title.VTSN,
                  title.VTS_TTN, Clock(summary.ms).c_str(), fps, Count(unit->GetCount(), "chapter").c_str(),
                  Count(title.AGL_Ns, "angle").c_str());
    summary.lines.push_back(head);
    summary.lines.insert(summary.lines.end(), chapters.begin(), chapters.end());

    // The title's streams are those its first chain makes available of those its set describes;
    // a stream described but not made available is listed as such, apart from the title's.
    const tag_VTSI_MAT_HEADER& mat = vts->GetMAT().GetHeader();
    std::vector<tag_STREAM_USE> audio, subpictures;
    disc.GetTitleStreams(number, audio, subpictures);
    for (std::size_t a = 0; a < audio.size(); ++a) {
        if (audio[a] == STREAM_NONE)
            continue;
        const std::string name = "  Audio " + std::to_string(a) + StreamNote(audio[a]) + ": ";
        if (audio[a] == STREAM_UNDESCRIBED) {
            summary.lines.push_back(name + "not described by the title set");
            continue;
        }
        unsigned char bytes[8];
        AudioBytes(mat.VTS_AST_ATRT[a], true, bytes);
        const Json attributes = AudioAttributes(bytes);
        summary.lines.push_back(name + LanguageText(attributes["language"]) + ", " + attributes["coding"].get<std::string>() +
                                ", " + Count(attributes["channels"].get<int>(), "channel") + ", " +
                                SampleRate(attributes["sample_rate"]));
    }
    for (std::size_t s = 0; s < subpictures.size(); ++s) {
        if (subpictures[s] == STREAM_NONE)
            continue;
        const std::string name = "  Subpicture " + std::to_string(s) + StreamNote(subpictures[s]) + ": ";
        if (subpictures[s] == STREAM_UNDESCRIBED) {
            summary.lines.push_back(name + "not described by the title set");
            continue;
        }
        unsigned char bytes[6];
        SubPictureBytes(mat.VTS_SPST_ATRT[s], true, bytes);
        summary.lines.push_back(name + LanguageText(SubPictureAttributes(bytes)["language"]));
    }
    return summary;
}

} // namespace

bool IsDiscFolder(const std::string& path)
{
    std::error_code error;
    return fs::is_directory(path, error);
}

bool IsDisc(const std::string& path) { return IsDiscFolder(path) || NamesDiscImage(path); }

int DiscInfo(const std::string& folder)
{
    CDiscInfo disc;
    if (!LoadDisc(disc, folder))
        return EXIT_FAILED;
    const CVMGTitleSRPTable& titles = disc.GetVMG().GetTitleSRPTable();
    std::cout << "Disc " << folder << ": " << Count(titles.GetCount(), "title") << " in "
              << Count(disc.GetVTSCount(), "title set") << "\n";
    int longest = 0;
    double longestMs = -1;
    for (int i = 0; i < titles.GetCount(); ++i) {
        const TitleSummary summary = SummariseTitle(disc, i + 1, *titles.GetNode(i));
        for (const std::string& line : summary.lines)
            std::cout << line << "\n";
        if (summary.ms > longestMs) {
            longestMs = summary.ms;
            longest = i + 1;
        }
    }
    if (longest > 0) {
        char line[32];
        std::snprintf(line, sizeof line, "Longest title: %02d\n", longest);
        std::cout << line;
    }
    for (const std::string& line : ButtonCountLines(disc, folder))
        std::cout << line << "\n";
    return EXIT_FINE;
}

int DiscCheck(const std::string& folder)
{
    CDiscInfo disc;
    const bool loaded = LoadDisc(disc, folder);
    const DiscFolder files(folder, disc);
    int found = 0;
    // Each information file on its own; without a disc, the video manager alone.
    const int sets = loaded ? disc.GetVTSCount() : 0;
    for (int vts = 0; vts <= sets; ++vts) {
        const std::string path = files.Find(InfoFileName(vts, false));
        if (path.empty())
            continue;
        InfoFile file;
        std::string error;
        // Read as the load reads it, in an image as in a folder: as far as its end address says.
        std::vector<unsigned char> bytes;
        if (files.InImage()) {
            QuietLibrary quiet;
            disc.ReadImageInfoFile(InfoFileName(vts, false).c_str(), bytes);
        }
        const bool opened = files.InImage() ? file.Open(path, std::move(bytes), error) : file.Open(path, error);
        if (!opened) {
            std::cout << path << ": " << error << "\n";
            ++found;
            continue;
        }
        if (!file.Loaded()) {
            std::cout << path << ": [ZERLIN.DLL]" << file.LoadMessage() << "\n";
            ++found;
        }
        for (const std::string& finding : Check(file, !loaded, !loaded)) {
            std::cout << path << ": " << finding << "\n";
            ++found;
        }
    }
    if (!loaded)
        return EXIT_FAILED;
    std::vector<std::string> findings;
    disc.Check(findings);
    const std::vector<std::string> padding = PaddingFindings(disc, files);
    findings.insert(findings.end(), padding.begin(), padding.end());
    const std::vector<std::string> video = VideoFindings(disc, folder);
    findings.insert(findings.end(), video.begin(), video.end());
    const std::vector<std::string> reach = ReachFindings(disc, folder);
    findings.insert(findings.end(), reach.begin(), reach.end());
    for (const std::string& finding : findings) {
        // Each finding begins with the name of the file it is about.
        const std::size_t colon = finding.find(':');
        const std::string path = files.Find(finding.substr(0, colon));
        std::cout << (path.empty() ? folder + "/" + finding.substr(0, colon) : path) << finding.substr(colon) << "\n";
        ++found;
    }
    for (const std::string& finding : ButtonFindings(disc, folder)) {
        std::cout << folder << ": " << finding << "\n";
        ++found;
    }
    if (found == 0)
        std::cout << folder << ": no findings\n";
    return found == 0 ? EXIT_FINE : EXIT_FAILED;
}

int DiscSync(const std::string& folder, bool dryRun, bool inPlace, bool force)
{
    DiscEdit edit;
    if (!edit.Load(folder, inPlace))
        return EXIT_FAILED;
    edit.SetForce(force);
    return edit.Finish(dryRun);
}

int DiscRewrite(const std::string& folder, const std::string& out, bool force)
{
    CDiscInfo disc;
    if (!LoadDisc(disc, folder))
        return EXIT_FAILED;
    disc.AutoComplete();
    if (!MaySave(disc, folder, false, force))
        return EXIT_FAILED;
    std::error_code error;
    fs::create_directories(out, error);
    QuietLibrary quiet;
    if (!disc.SaveToFolder(out.c_str())) {
        Failed(out, Reports(disc.GetSaveFailure()));
        std::cerr << "ifotool: " << FailureLine(disc.GetSaveFailure(), out) << "\n";
        return EXIT_FAILED;
    }
    return EXIT_FINE;
}

namespace {

Run DeclareSync(CLI::App& command)
{
    struct Line {
        std::vector<std::string> folders;
        bool dryRun = false, inPlace = false, force = false;
    };
    auto line = std::make_shared<Line>();
    AddArguments(command, line->folders);
    command.add_flag("--dry-run", line->dryRun);
    command.add_flag("--in-place", line->inPlace);
    command.add_flag("--force", line->force);
    return [line] {
        if (line->folders.size() != 1)
            return Usage(SYNC_HELP, "sync takes one disc folder or image");
        return DiscSync(line->folders[0], line->dryRun, line->inPlace, line->force);
    };
}

} // namespace

const Subcommand SYNC_COMMAND = {"sync", [] { return std::string(SYNC_HELP); }, DeclareSync};

} // namespace ifotool
