// Loading, completing and saving a whole disc (folder or image) for ifotool's subcommands.
#include "disc_edit.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>

#include "cli.h"
#include "model.h"
#include "text.h"

namespace ifotool {

using namespace ZERLIN;
namespace fs = std::filesystem;

namespace {

// The bytes of a file, to compare with what a save writes: whole, so that bytes past the end the
// file claims count as a difference, unless that is more than an information file may take; then
// as far as the library reads it.
std::vector<unsigned char> ReadBytes(const std::string& path)
{
    std::error_code error;
    const std::uintmax_t size = fs::file_size(path, error);
    if (!error && size <= (std::uintmax_t(64) << 20)) {
        std::ifstream in(path, std::ios::binary);
        return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::vector<unsigned char> bytes;
    std::string reason;
    ReadInformationBytes(path, bytes, reason);
    return bytes;
}

// The object model of every information file of the disc: [0] the video manager, [n] title set n.
std::vector<Json> Models(CDiscInfo& disc)
{
    std::vector<Json> models;
    models.push_back(VideoManagerModel(disc.GetVMG()));
    // Title sets count from 1, which keeps the index in the vector equal to the title set number.
    // Changes relies on this to pair old and new models.
    for (int n = 1; n <= disc.GetVTSCount(); ++n)
        models.push_back(TitleSetModel(*disc.GetVTS(n)));
    return models;
}

// The value of the field at path as the text dump shows it (a command, a time or a flag field
// on one line); "(none)" for null.
std::string Value(const Json& json, const std::string& path)
{
    if (json.is_null())
        return "(none)";
    if (!IsOneValue(json))
        return json.dump();
    // FieldText gets just the last name of the path, the part after the final dot; a path without
    // a dot is passed whole.
    const std::size_t dot = path.rfind('.');
    return FieldText(dot == std::string::npos ? path : path.substr(dot + 1), json);
}

// One line for each field that differs, "path: before -> after", a command, a time or a flag
// field as one value; a field only one side has is shown against "(none)".
void Differences(const Json& before, const Json& after, const std::string& path, std::vector<std::string>& out)
{
    // This test comes before the object test because a command, a time or a flag field is itself
    // an object and would otherwise be split into its parts.
    if (IsOneValue(before) && IsOneValue(after)) {
        if (before != after)
            out.push_back(path + ": " + Value(before, path) + " -> " + Value(after, path));
        return;
    }
    if (before.is_object() && after.is_object()) {
        for (auto it = before.begin(); it != before.end(); ++it) {
            const std::string field = path.empty() ? it.key() : path + "." + it.key();
            if (after.contains(it.key()))
                Differences(it.value(), after[it.key()], field, out);
            else
                out.push_back(field + ": " + Value(it.value(), field) + " -> (none)");
        }
        // The first loop has handled the shared fields and the removed ones, so this one reports
        // just the added fields and nothing appears twice.
        for (auto it = after.begin(); it != after.end(); ++it) {
            const std::string field = path.empty() ? it.key() : path + "." + it.key();
            if (!before.contains(it.key()))
                out.push_back(field + ": (none) -> " + Value(it.value(), field));
        }
        return;
    }
    if (before.is_array() && after.is_array()) {
        // Elements are paired by position, not matched by content. Inserting X before A and B
        // therefore reports A -> X, B -> A and (none) -> B.
        const std::size_t n = std::max(before.size(), after.size());
        for (std::size_t i = 0; i < n; ++i) {
            const std::string field = path + "[" + std::to_string(i) + "]";
            if (i >= before.size())
                out.push_back(field + ": (none) -> " + Value(after[i], field));
            else if (i >= after.size())
                out.push_back(field + ": " + Value(before[i], field) + " -> (none)");
            else
                Differences(before[i], after[i], field, out);
        }
        return;
    }
    // Reached when the two sides differ in kind, such as an array against an object; both are then
    // shown whole.
    out.push_back(path + ": " + Value(before, path) + " -> " + Value(after, path));
}

// How the bytes a save writes differ from the file that is there; empty when they are the same.
std::string ByteChange(const std::vector<unsigned char>& before, bool present, const std::vector<unsigned char>& after)
{
    if (!present)
        return "a new file of " + std::to_string(after.size()) + " bytes";
    // With different sizes a byte-by-byte count would say little, and the loop below indexes both
    // vectors by the first one's size, so they must be equal there.
    if (before.size() != after.size())
        return std::to_string(before.size()) + " -> " + std::to_string(after.size()) + " bytes";
    std::size_t changed = 0;
    for (std::size_t i = 0; i < before.size(); ++i)
        changed += before[i] != after[i] ? 1 : 0;
    if (changed == 0)
        return "";
    return std::to_string(changed) + (changed == 1 ? " byte changes" : " bytes change");
}

} // namespace

bool IsDiscImage(const std::string& path)
{
    // With an error code, a missing or unreadable path counts as no image instead of throwing.
    std::error_code error;
    if (!fs::is_regular_file(path, error))
        return false;
    // Sector 16 begins the volume descriptors: "CD001" of ISO 9660, or "BEA01" where a UDF
    // volume recognition sequence begins without one.
    std::ifstream in(path, std::ios::binary);
    char id[6] = {};
    // Sector 16 starts at byte 32768. The identifier follows one type byte, so six bytes are read
    // and compared from the second on; a file too short for this leaves the stream failed and the
    // result false.
    in.seekg(16 * 2048);
    in.read(id, 6);
    return in && (std::string(id + 1, 5) == "CD001" || std::string(id + 1, 5) == "BEA01");
}

bool NamesDiscImage(const std::string& path)
{
    std::error_code error;
    if (IsDiscImage(path))
        return true;
    const std::string name = UpperCase(fs::path(path).filename().string());
    return name.size() > 4 && name.compare(name.size() - 4, 4, ".ISO") == 0 && !fs::is_directory(path, error);
}

bool SplitImagePath(const std::string& path, std::string& image, std::string& name)
{
    const fs::path file(path);
    const fs::path folder = file.parent_path();
    if (UpperCase(folder.filename().string()) != "VIDEO_TS" || !NamesDiscImage(folder.parent_path().string()))
        return false;
    image = folder.parent_path().string();
    name = file.filename().string();
    return true;
}

int NeedsInPlace(const std::string& path)
{
    std::cerr << "ifotool: " << path << ": a disc image is changed in place only with --in-place\n";
    return EXIT_USAGE;
}

DiscFolder::DiscFolder(const std::string& path, const CDiscInfo& disc) : m_Folder(path), m_Disc(disc) {}

std::string DiscFolder::Find(const std::string& name) const
{
    if (InImage()) {
        std::uint64_t size = 0;
        std::uint32_t sector = 0;
        return m_Disc.GetImageFile(name.c_str(), size, sector) ? m_Folder + "/VIDEO_TS/" + name : std::string();
    }
    const std::string found = FindDiscFile(m_Folder, name);
    if (found.empty())
        return found;
    // The names the library found, joined to the folder as given, with "/" between names on
    // every system.
    const std::string videoTS = VideoTSFolder(m_Folder);
    const fs::path folder = videoTS == m_Folder ? fs::path(m_Folder) : fs::path(m_Folder) / fs::path(videoTS).filename();
    return (folder / fs::path(found).filename()).generic_string();
}

std::vector<unsigned char> DiscFolder::Read(const std::string& name) const
{
    if (!InImage())
        return ReadBytes(Find(name));
    std::vector<unsigned char> bytes;
    QuietLibrary quiet;
    m_Disc.ReadImageFile(name.c_str(), bytes);
    return bytes;
}

bool DiscFolder::Size(const std::string& name, std::uint64_t& size) const
{
    if (InImage()) {
        std::uint32_t sector = 0;
        return m_Disc.GetImageFile(name.c_str(), size, sector);
    }
    const std::string path = Find(name);
    std::error_code error;
    size = path.empty() ? 0 : static_cast<std::uint64_t>(fs::file_size(path, error));
    return !path.empty() && !error;
}

// Returns the status so that a caller can report and leave in one statement.
int Failed(const std::string& where, const std::string& message)
{
    std::cerr << "ifotool: " << where << ": " << (message.empty() ? "failed" : message) << "\n";
    return EXIT_FAILED;
}

bool LoadDisc(CDiscInfo& disc, const std::string& folder) { return LoadDisc(disc, folder, false); }

bool LoadDisc(CDiscInfo& disc, const std::string& folder, bool forWriting)
{
    const bool image = NamesDiscImage(folder);
    QuietLibrary quiet;
    bool loaded = image && forWriting && disc.LoadFromImage(folder.c_str(), CDiscInfo::IMAGE_WRITE);
    if (!loaded)
        loaded = image ? disc.LoadFromImage(folder.c_str()) : disc.LoadFromFolder(folder.c_str());
    const std::string message = Reports(disc.GetLoadFailure());
    if (!loaded || !message.empty())
        Failed(folder, message);
    if (!loaded)
        std::cerr << "ifotool: " << FailureLine(disc.GetLoadFailure(), folder) << "\n";
    return loaded;
}

bool MaySave(const CDiscInfo& disc, const std::string& folder, bool dryRun, bool force)
{
    std::vector<std::string> remaining;
    if (disc.CheckUnrepaired(remaining))
        return true;
    for (const std::string& finding : remaining)
        std::cerr << "ifotool: " << folder << ": " << finding << "\n";
    const std::string count =
        std::to_string(remaining.size()) + (remaining.size() == 1 ? " finding remains" : " findings remain");
    if (force) {
        std::cerr << "ifotool: " << folder << ": " << count << " that a save cannot repair; "
                  << (dryRun ? "--force would write all the same" : "written all the same (--force)") << "\n";
        return true;
    }
    std::cerr << "ifotool: " << folder << ": " << count << " that a save cannot repair; "
              << (dryRun ? "a save would refuse and write nothing" : "refusing to write, nothing written")
              << " (--force writes all the same)\n";
    return false;
}

bool OpenInImage(InfoFile& file, const std::string& image, const std::string& name)
{
    CDiscInfo disc;
    if (!LoadDisc(disc, image))
        return false;
    const std::string label = image + "/VIDEO_TS/" + name;
    std::vector<unsigned char> bytes;
    bool read = false;
    {
        QuietLibrary quiet;
        read = disc.ReadImageFile(UpperCase(name).c_str(), bytes);
    }
    std::string error;
    if (!read) {
        Failed(label, "the disc has no such information file");
        return false;
    }
    if (!file.Open(label, std::move(bytes), error)) {
        Failed(label, error);
        return false;
    }
    return true;
}

bool DiscEdit::Load(const std::string& folder, bool inPlace)
{
    m_Folder = folder;
    m_InPlace = inPlace;
    // A disc that is not there is not locked: the load says what is wrong with it.
    std::error_code error;
    if ((fs::exists(folder, error) && !m_Lock.Lock(folder.c_str())) || !LoadDisc(m_Disc, folder, inPlace))
        return false;
    // Without the size of a VOB file the start sectors and end addresses that follow from it
    // cannot be completed: a save would keep them stale and report success.
    for (int vts = 0; vts <= m_Disc.GetVTSCount(); ++vts) {
        for (int number = 0; number <= (vts == 0 ? 0 : ZERLIN::CDiscInfo::VOB_FILES_PER_SET - 1); ++number) {
            if (m_Disc.GetVOBState(vts, number) != ZERLIN::CDiscInfo::VOB_UNREADABLE)
                continue;
            char name[32];
            std::snprintf(name, sizeof name, "VTS_%02d_%d.VOB", vts, number);
            Failed(folder, std::string(vts == 0 ? "VIDEO_TS.VOB" : name) + " cannot be read; nothing was written");
            return false;
        }
    }
    m_Before = Models(m_Disc);
    return true;
}

bool DiscEdit::MayWrite(bool dryRun) const
{
    // An empty image path means the disc came from a folder, which needs no --in-place.
    if (dryRun || m_InPlace || m_Disc.GetImagePath().empty())
        return true;
    NeedsInPlace(m_Folder);
    return false;
}

std::vector<std::string> DiscEdit::Changes()
{
    std::vector<std::string> lines;
    const std::vector<Json> after = Models(m_Disc);
    const DiscFolder files(m_Folder, m_Disc);
    for (int vts = 0; vts <= m_Disc.GetVTSCount(); ++vts) {
        const std::string ifo = InfoFileName(vts, false);
        const std::string bup = InfoFileName(vts, true);
        std::vector<std::string> fields;
        const std::size_t index = static_cast<std::size_t>(vts);
        Differences(index < m_Before.size() ? m_Before[index] : Json(), after[index], "", fields);
        for (const std::string& field : fields)
            lines.push_back(ifo + ": " + field);

        // The bytes a save writes: the file laid out as the completed disc gives it.
        std::vector<unsigned char> bytes;
        if (vts == 0) {
            bytes.assign(m_Disc.GetVMG().GetDataSize(), 0);
            m_Disc.GetVMG().GetData(bytes.data());
        } else {
            bytes.assign(m_Disc.GetVTS(vts)->GetDataSize(), 0);
            m_Disc.GetVTS(vts)->GetData(bytes.data());
        }
        const std::string ifoPath = files.Find(ifo);
        const std::string ifoChange = ByteChange(files.Read(ifo), !ifoPath.empty(), bytes);
        if (!ifoChange.empty())
            lines.push_back(ifo + ": written anew, " + ifoChange);
        const std::string bupPath = files.Find(bup);
        if (!ByteChange(files.Read(bup), !bupPath.empty(), bytes).empty())
            lines.push_back(bup + ": written anew as a copy of " + ifo);
    }
    return lines;
}

int DiscEdit::Finish(bool dryRun)
{
    if (!MayWrite(dryRun))
        return EXIT_USAGE;
    m_Disc.AutoComplete();
    const std::vector<std::string> lines = Changes();
    if (lines.empty()) {
        std::cout << m_Folder << ": nothing to change\n";
        return EXIT_FINE;
    }
    if (!MaySave(m_Disc, m_Folder, dryRun, m_Force)) {
        if (dryRun) {
            for (const std::string& line : lines)
                std::cout << line << "\n";
            std::cout << "dry run: nothing written; a save would refuse\n";
        }
        return EXIT_FAILED;
    }
    if (!dryRun) {
        QuietLibrary quiet;
        const bool saved = m_Disc.GetImagePath().empty() ? m_Disc.SaveToFolder(m_Folder.c_str()) : m_Disc.SaveToImage();
        if (!saved) {
            Failed(m_Folder, Reports(m_Disc.GetSaveFailure()));
            std::cerr << "ifotool: " << FailureLine(m_Disc.GetSaveFailure(), m_Folder) << "\n";
            return EXIT_FAILED;
        }
    }
    for (const std::string& line : lines)
        std::cout << line << "\n";
    if (dryRun)
        std::cout << "dry run: nothing written\n";
    return EXIT_FINE;
}

} // namespace ifotool
