#include "disc_mode.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <vector>

#include "check.h"
#include "decode.h"
#include "info_file.h"
#include "zerlin/zerlin.h"

namespace ifotool {

using namespace ZERLIN;
namespace fs = std::filesystem;

const char* const SYNC_HELP =
    "usage: ifotool sync DIR [--dry-run]\n"
    "\n"
    "Loads the disc in DIR (a VIDEO_TS folder or the folder that holds one), completes every\n"
    "information file and the fields that tie them together (AutoComplete: title chapter counts\n"
    "and start sectors, VTS_ATRT, VOB start sectors, end addresses) and saves every IFO with a\n"
    "byte-identical BUP in place. VOB files are not touched. Lists each field that changes;\n"
    "--dry-run lists them and writes nothing.\n";

const char* const DISC_INFO_HELP =
    "\n"
    "ifotool info DIR: DIR is a disc (a VIDEO_TS folder or the folder that holds one). Lists\n"
    "each title with its title set, length, frame rate, chapters with their lengths, angles,\n"
    "audio streams (language, coding, channels, sample rate) and subpicture streams, and the\n"
    "longest title.\n";

const char* const DISC_CHECK_HELP =
    "\n"
    "ifotool check DIR: DIR is a disc. Every information file's findings, then what the files\n"
    "say about each other: chapter counts and start sectors of titles, VTS_ATRT entries, title\n"
    "sets no title reaches, jumps to titles, title sets and menus the disc does not have, menu\n"
    "video inside its information file, start sectors and end addresses the file sizes do not\n"
    "give, cells past their VOB files, and IFO files whose BUP differs. Each line names its file.\n";

const char* const DISC_REWRITE_HELP =
    "\n"
    "ifotool rewrite DIR OUT: DIR is a disc. Completes it as 'ifotool sync' does and writes its\n"
    "IFO and BUP files into OUT (made when missing); VOB files are not copied.\n";

namespace {

const int EXIT_FINE = 0;
const int EXIT_FOUND = 1;

std::string Upper(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

std::string SetName(int vts)
{
    char name[16];
    std::snprintf(name, sizeof name, "VTS_%02d", vts);
    return name;
}

std::string InfoName(int vts, const char* extension)
{
    return (vts == 0 ? std::string("VIDEO_TS") : SetName(vts) + "_0") + extension;
}

// The files of the disc folder by upper-case name, as the library finds them.
class DiscFolder {
public:
    explicit DiscFolder(const std::string& path) : m_Folder(path)
    {
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(path, error)) {
            if (Upper(entry.path().filename().string()) == "VIDEO_TS" && entry.is_directory(error))
                m_Folder = entry.path().string();
        }
        for (const auto& entry : fs::directory_iterator(m_Folder, error))
            m_Names[Upper(entry.path().filename().string())] = entry.path().string();
    }
    // The path of an upper-case file name; empty when the folder has no such file.
    std::string Find(const std::string& name) const
    {
        const auto found = m_Names.find(name);
        return found == m_Names.end() ? std::string() : found->second;
    }

private:
    std::string m_Folder;
    std::map<std::string, std::string> m_Names;
};

std::string Message(const DebugCapture& capture)
{
    std::string text = capture.Text();
    std::string clean;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(at, end - at);
        if (!line.empty())
            clean += (clean.empty() ? "" : "; ") + line;
        at = end + 1;
    }
    return clean;
}

// Loads the disc; on failure reports the library's messages and returns false. Messages of a
// load that succeeded (an IFO replaced by its BUP) go to standard error too.
bool LoadDisc(CDiscInfo& disc, const std::string& folder)
{
    DebugCapture capture;
    const bool loaded = disc.LoadFromFolder(folder.c_str());
    const std::string message = Message(capture);
    if (!message.empty())
        std::cerr << "ifotool: " << folder << ": " << message << "\n";
    return loaded;
}

// ---- info -------------------------------------------------------------------------------------

// A BCD playback time in milliseconds, with its frame rate.
struct Length {
    double ms = 0;
    unsigned rate = 0;  // the two frame-rate bits
};

unsigned BCD(unsigned char byte) { return (byte >> 4) * 10 + (byte & 0x0F); }

Length LengthOf(const tag_PRESENT_TIME& time)
{
    Length length;
    length.rate = time.FRAME >> 6;
    const double fps = length.rate == FPS_30 ? 29.97 : 25.0;
    length.ms = ((BCD(time.HOUR) * 60.0 + BCD(time.MINUTE)) * 60.0 + BCD(time.SECOND)) * 1000.0 +
                BCD(time.FRAME & 0x3F) * 1000.0 / fps;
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

std::string LanguageName(const std::string& code)
{
    static const std::map<std::string, const char*> names = {
        {"ar", "Arabic"},    {"cs", "Czech"},     {"da", "Danish"},    {"de", "German"},     {"el", "Greek"},
        {"en", "English"},   {"es", "Spanish"},   {"fi", "Finnish"},   {"fr", "French"},     {"he", "Hebrew"},
        {"hu", "Hungarian"}, {"it", "Italian"},   {"ja", "Japanese"},  {"ko", "Korean"},     {"nl", "Dutch"},
        {"no", "Norwegian"}, {"pl", "Polish"},    {"pt", "Portuguese"}, {"ru", "Russian"},   {"sv", "Swedish"},
        {"tr", "Turkish"},   {"zh", "Chinese"},
    };
    if (code.empty())
        return "no language";
    const auto found = names.find(code);
    return found == names.end() ? code : code + " (" + found->second + ")";
}

// "1 chapter", "2 chapters".
std::string Count(long count, const char* thing) { return std::to_string(count) + " " + thing + (count == 1 ? "" : "s"); }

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
        std::snprintf(head, sizeof head, "Title %02d: title set %02u, title %u, which the disc does not have", number,
                      title.VTSN, title.VTS_TTN);
        summary.lines.push_back(head);
        return summary;
    }
    const CPGCInfoTable& chains = vts->GetPGCTable();
    // Each chapter runs from the entry cell of its program to the cell before the next chapter's
    // in the same chain, or to the chain's last cell.
    std::vector<std::string> chapters;
    std::vector<int> played;  // indices of the chains, in the order the title plays them
    unsigned rate = 0;
    for (int k = 0; k < unit->GetCount(); ++k) {
        const tag_PTT_SRP& ptt = *unit->GetNode(k);
        // PGCN numbers a search pointer; several pointers may share one chain.
        int index = -1;
        chains.GetSRP(ptt.PGCN - 1, &index);
        const CPGCInfo* pgc = chains.GetPGC(index);
        double ms = 0;
        if (pgc != nullptr) {
            if (std::find(played.begin(), played.end(), index) == played.end())
                played.push_back(index);
            const CPGCCellTable& cells = pgc->GetCellTable();
            const unsigned char* entry = pgc->GetProgramMap().GetNode(ptt.PGN - 1);
            const int first = entry ? *entry : cells.GetCount() + 1;
            int last = cells.GetCount();
            const tag_PTT_SRP* next = unit->GetNode(k + 1);
            if (next && next->PGCN == ptt.PGCN) {
                const unsigned char* nextEntry = pgc->GetProgramMap().GetNode(next->PGN - 1);
                if (nextEntry)
                    last = std::min(last, *nextEntry - 1);
            }
            for (int c = std::max(first, 1); c <= last; ++c)
                ms += LengthOf(cells.GetNode(c - 1)->C_PBTM).ms;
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
    std::snprintf(head, sizeof head, "Title %02d: title set %02u, title %u, length %s, %s fps, %s, %s", number,
                  title.VTSN, title.VTS_TTN, Clock(summary.ms).c_str(), fps, Count(unit->GetCount(), "chapter").c_str(),
                  Count(title.AGL_Ns, "angle").c_str());
    summary.lines.push_back(head);
    summary.lines.insert(summary.lines.end(), chapters.begin(), chapters.end());

    const tag_VTSI_MAT_HEADER& mat = vts->GetMAT().GetHeader();
    const int audio = std::min(mat.VTS_AST_Ns[1] & 0x0F, 8);
    for (int a = 0; a < audio; ++a) {
        unsigned char bytes[8];
        AudioBytes(mat.VTS_AST_ATRT[a], true, bytes);
        const Json attributes = AudioAttributes(bytes);
        summary.lines.push_back("  Audio " + std::to_string(a + 1) + ": " +
                                LanguageName(attributes["language"].get<std::string>()) + ", " +
                                attributes["coding"].get<std::string>() + ", " +
                                Count(attributes["channels"].get<int>(), "channel") + ", " +
                                attributes["sample_rate"].get<std::string>());
    }
    const int subpictures = std::min(mat.VTS_SPST_Ns[1] & 0x3F, 32);
    for (int s = 0; s < subpictures; ++s) {
        unsigned char bytes[6];
        SubPictureBytes(mat.VTS_SPST_ATRT[s], true, bytes);
        const Json attributes = SubPictureAttributes(bytes);
        summary.lines.push_back("  Subpicture " + std::to_string(s + 1) + ": " +
                                LanguageName(attributes["language"].get<std::string>()));
    }
    return summary;
}

// ---- sync -------------------------------------------------------------------------------------

// A field of an information file at a byte offset, for naming what a sync changes.
struct Field {
    std::string name;
    std::size_t at;
    std::size_t size;
    bool number;          // shown as a big-endian number; otherwise as the bytes that change
    std::size_t shownAt;  // the offset bytes of a byte field are shown from
};

std::uint32_t BigEndian(const std::vector<unsigned char>& bytes, std::size_t at, std::size_t size)
{
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < size; ++i)
        value = value << 8 | bytes[at + i];
    return value;
}

std::uint32_t Sector(const std::vector<unsigned char>& bytes, std::size_t at)
{
    return bytes.size() >= at + 4 ? BigEndian(bytes, at, 4) * 2048u : 0;
}

void AddHeaderFields(std::vector<Field>& fields, const std::vector<std::pair<const char*, std::size_t>>& names)
{
    for (const auto& [name, at] : names) {
        const std::string text = name;
        const std::size_t size = text == "VERN" || text == "VTS_Ns" ? 2 : 4;
        fields.push_back(Field{text, at, size, true, 0});
    }
}

// The fields of a video manager file that a sync sets, found through its written start sectors.
std::vector<Field> VideoManagerFields(const std::vector<unsigned char>& file)
{
    std::vector<Field> fields;
    AddHeaderFields(fields, {{"VMG_EA", 0x0C}, {"VMGI_EA", 0x1C}, {"VTS_Ns", 0x3E}, {"VMGI_MAT_EA", 0x80},
                             {"FP_PGCI_SA", 0x84}, {"VMGM_VOBS_SA", 0xC0}, {"TT_SRPT_SA", 0xC4},
                             {"VMGM_PGCI_UT_SA", 0xC8}, {"PTL_MAIT_SA", 0xCC}, {"VTS_ATRT_SA", 0xD0},
                             {"TXTDT_MG_SA", 0xD4}, {"VMGM_C_ADT_SA", 0xD8}, {"VMGM_VOBU_ADMAP_SA", 0xDC}});
    const std::size_t titles = Sector(file, 0xC4);
    if (titles != 0 && titles + 8 <= file.size()) {
        fields.push_back(Field{"TT_Ns", titles, 2, true, 0});
        fields.push_back(Field{"TT_SRPT_EA", titles + 4, 4, true, 0});
        const std::uint32_t count = BigEndian(file, titles, 2);
        static const struct { const char* name; std::size_t at, size; } entry[] = {
            {"TT_PB_TY", 0, 1}, {"AGL_Ns", 1, 1}, {"PTT_Ns", 2, 2}, {"TT_PTL_ID_FLD", 4, 2},
            {"VTSN", 6, 1},     {"VTS_TTN", 7, 1}, {"VTS_SA", 8, 4}};
        for (std::uint32_t i = 0; i < count && titles + 8 + 12 * (i + 1) <= file.size(); ++i)
            for (const auto& f : entry)
                fields.push_back(Field{"TT_SRPT title " + std::to_string(i + 1) + " " + f.name,
                                       titles + 8 + 12 * i + f.at, f.size, true, 0});
    }
    const std::size_t attributes = Sector(file, 0xD0);
    if (attributes != 0 && attributes + 8 <= file.size()) {
        fields.push_back(Field{"VTS_ATRT VTS_Ns", attributes, 2, true, 0});
        fields.push_back(Field{"VTS_ATRT_EA", attributes + 4, 4, true, 0});
        const std::uint32_t count = file[attributes + 1];
        for (std::uint32_t i = 0; i < count && attributes + 8 + 4 * (i + 1) <= file.size(); ++i) {
            const std::string name = "VTS_ATRT entry " + std::to_string(i + 1);
            fields.push_back(Field{name + " VTS_ATR_SA", attributes + 8 + 4 * i, 4, true, 0});
            const std::size_t at = attributes + BigEndian(file, attributes + 8 + 4 * i, 4);
            if (at + 776 > file.size())
                continue;
            fields.push_back(Field{name + " VTS_ATR_EA", at, 4, true, 0});
            fields.push_back(Field{name + " VTS_CAT", at + 4, 4, false, 0});
            // Shown with the offsets the bytes have in the title set's VTSI_MAT.
            fields.push_back(Field{name + " attributes, VTSI_MAT", at + 8, 768, false, 0x100});
        }
    }
    return fields;
}

std::vector<Field> TitleSetFields()
{
    std::vector<Field> fields;
    AddHeaderFields(fields, {{"VTS_EA", 0x0C}, {"VTSI_EA", 0x1C}, {"VTSI_MAT_EA", 0x80}, {"VTSM_VOBS_SA", 0xC0},
                             {"VTSTT_VOBS_SA", 0xC4}, {"VTS_PTT_SRPT_SA", 0xC8}, {"VTS_PGCIT_SA", 0xCC},
                             {"VTSM_PGCI_UT_SA", 0xD0}, {"VTS_TMAPT_SA", 0xD4}, {"VTSM_C_ADT_SA", 0xD8},
                             {"VTSM_VOBU_ADMAP_SA", 0xDC}, {"VTS_C_ADT_SA", 0xE0}, {"VTS_VOBU_ADMAP_SA", 0xE4}});
    return fields;
}

std::string HexRun(const std::vector<unsigned char>& bytes, std::size_t from, std::size_t to)
{
    if (to - from > 8)
        return std::to_string(to - from) + " bytes";
    std::string text;
    char hex[4];
    for (std::size_t i = from; i < to; ++i) {
        std::snprintf(hex, sizeof hex, "%s%02X", text.empty() ? "" : " ", bytes[i]);
        text += hex;
    }
    return text;
}

// The runs of differing bytes in [from, to), as "<label>bytes 0xA-0xB: old -> new".
void ByteRuns(std::vector<std::string>& changes, const std::string& label, const std::vector<unsigned char>& before,
              const std::vector<unsigned char>& after, std::size_t from, std::size_t to, std::size_t shownAt,
              const std::vector<bool>& covered)
{
    for (std::size_t i = from; i < to;) {
        if (before[i] == after[i] || (!covered.empty() && covered[i])) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < to && before[end] != after[end] && (covered.empty() || !covered[end]))
            ++end;
        char range[48];
        std::snprintf(range, sizeof range, "bytes 0x%zX-0x%zX", i - from + shownAt, end - 1 - from + shownAt);
        changes.push_back(label + range + ": " + HexRun(before, i, end) + " -> " + HexRun(after, i, end));
        i = end;
    }
}

// What saving after changes the file from before to after, field by field.
std::vector<std::string> FieldChanges(const std::string& name, const std::vector<unsigned char>& before,
                                      const std::vector<unsigned char>& after, const std::vector<Field>& fields)
{
    std::vector<std::string> changes;
    const bool sameSize = before.size() == after.size();
    if (!sameSize)
        changes.push_back(name + ": laid out again, " + std::to_string(before.size()) + " -> " +
                          std::to_string(after.size()) + " bytes");
    std::vector<bool> covered(std::min(before.size(), after.size()), false);
    for (const Field& field : fields) {
        if (field.at + field.size > covered.size() || (!sameSize && field.at >= 0x400))
            continue;
        std::fill(covered.begin() + field.at, covered.begin() + field.at + field.size, true);
        if (std::equal(before.begin() + field.at, before.begin() + field.at + field.size, after.begin() + field.at))
            continue;
        if (field.number)
            changes.push_back(name + ": " + field.name + ": " + std::to_string(BigEndian(before, field.at, field.size)) +
                              " -> " + std::to_string(BigEndian(after, field.at, field.size)));
        else
            ByteRuns(changes, name + ": " + field.name + " ", before, after, field.at, field.at + field.size,
                     field.shownAt, {});
    }
    if (sameSize)
        ByteRuns(changes, name + ": ", before, after, 0, before.size(), 0, covered);
    return changes;
}

std::vector<unsigned char> ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

template <class File>
std::vector<unsigned char> WrittenBytes(File& file)
{
    std::vector<unsigned char> bytes(file.GetDataSize());
    file.GetData(bytes.data());
    return bytes;
}

} // namespace

bool IsDiscFolder(const std::string& path)
{
    std::error_code error;
    return fs::is_directory(path, error);
}

int DiscInfo(const std::string& folder)
{
    CDiscInfo disc;
    if (!LoadDisc(disc, folder))
        return EXIT_FOUND;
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
    return EXIT_FINE;
}

int DiscCheck(const std::string& folder)
{
    CDiscInfo disc;
    const bool loaded = LoadDisc(disc, folder);
    const DiscFolder files(folder);
    int found = 0;
    // Each information file on its own; without a disc, the video manager alone.
    const int sets = loaded ? disc.GetVTSCount() : 0;
    for (int vts = 0; vts <= sets; ++vts) {
        const std::string path = files.Find(InfoName(vts, ".IFO"));
        if (path.empty())
            continue;
        InfoFile file;
        std::string error;
        if (!file.Open(path, error)) {
            std::cout << path << ": " << error << "\n";
            ++found;
            continue;
        }
        if (!file.Loaded()) {
            std::cout << path << ": [ZERLIN.DLL]" << file.LoadMessage() << "\n";
            ++found;
        }
        for (const std::string& finding : Check(file)) {
            std::cout << path << ": " << finding << "\n";
            ++found;
        }
    }
    if (!loaded)
        return EXIT_FOUND;
    std::vector<std::string> findings;
    disc.Check(findings);
    for (const std::string& finding : findings) {
        // Each finding begins with the name of the file it is about.
        const std::size_t colon = finding.find(':');
        const std::string path = files.Find(finding.substr(0, colon));
        std::cout << (path.empty() ? folder + "/" + finding.substr(0, colon) : path) << finding.substr(colon) << "\n";
        ++found;
    }
    if (found == 0)
        std::cout << folder << ": no findings\n";
    return found == 0 ? EXIT_FINE : EXIT_FOUND;
}

int DiscSync(const std::string& folder, bool dryRun)
{
    CDiscInfo disc;
    if (!LoadDisc(disc, folder))
        return EXIT_FOUND;
    disc.AutoComplete();
    const DiscFolder files(folder);
    std::vector<std::string> changes;
    auto compare = [&](int vts, std::vector<unsigned char> after, const std::vector<Field>& fields) {
        const std::string ifo = InfoName(vts, ".IFO");
        const std::string bup = InfoName(vts, ".BUP");
        const std::string ifoPath = files.Find(ifo);
        const std::vector<unsigned char> before = ifoPath.empty() ? std::vector<unsigned char>() : ReadBytes(ifoPath);
        const std::vector<std::string> fieldChanges = FieldChanges(ifo, before, after, fields);
        changes.insert(changes.end(), fieldChanges.begin(), fieldChanges.end());
        const std::string bupPath = files.Find(bup);
        if (bupPath.empty() || ReadBytes(bupPath) != after)
            changes.push_back(bup + ": written anew as a copy of " + ifo);
    };
    const std::vector<unsigned char> vmg = WrittenBytes(disc.GetVMG());
    compare(0, vmg, VideoManagerFields(vmg));
    for (int n = 1; n <= disc.GetVTSCount(); ++n)
        compare(n, WrittenBytes(*disc.GetVTS(n)), TitleSetFields());

    for (const std::string& change : changes)
        std::cout << change << "\n";
    if (changes.empty()) {
        std::cout << folder << ": nothing to change\n";
        return EXIT_FINE;
    }
    if (dryRun) {
        std::cout << "(dry run: nothing written)\n";
        return EXIT_FINE;
    }
    DebugCapture capture;
    if (!disc.SaveToFolder(folder.c_str())) {
        std::cerr << "ifotool: " << folder << ": " << Message(capture) << "\n";
        return EXIT_FOUND;
    }
    return EXIT_FINE;
}

int DiscRewrite(const std::string& folder, const std::string& out)
{
    CDiscInfo disc;
    if (!LoadDisc(disc, folder))
        return EXIT_FOUND;
    disc.AutoComplete();
    std::error_code error;
    fs::create_directories(out, error);
    DebugCapture capture;
    if (!disc.SaveToFolder(out.c_str())) {
        std::cerr << "ifotool: " << out << ": " << Message(capture) << "\n";
        return EXIT_FOUND;
    }
    return EXIT_FINE;
}

} // namespace ifotool
