// The VIDEO_TS folder as a source of a disc's files, and the names of those files.
#include "disc/disc_source.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "common/info_file.h"

namespace ZERLIN {

std::string UpperCase(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

std::string SetName(int vts)
{
    if (vts == 0)
        return "VIDEO_TS";
    char name[16];
    std::snprintf(name, sizeof name, "VTS_%02d", vts);
    return name;
}

std::string InfoFileName(int vts, bool backup) { return SetName(vts) + (vts == 0 ? "" : "_0") + (backup ? ".BUP" : ".IFO"); }

std::string VOBFileName(int vts, int number)
{
    return vts == 0 ? std::string("VIDEO_TS.VOB") : SetName(vts) + "_" + std::to_string(number) + ".VOB";
}

void RecordFailure(tag_LOAD_FAILURE& failure, tag_LOAD_FAILURE::tag_CAUSE cause, const char* path, const char* reason)
{
    // The reports are the operation's, kept when it ends (see RunReported).
    char reports[sizeof failure.MESSAGE];
    std::memcpy(reports, failure.MESSAGE, sizeof reports);
    std::memset(&failure, 0, sizeof failure);
    std::memcpy(failure.MESSAGE, reports, sizeof reports);
    failure.CAUSE = cause;
    if (path != nullptr)
        std::strncpy(failure.PATH, path, sizeof failure.PATH - 1);
    if (reason != nullptr)
        std::strncpy(failure.REASON, reason, sizeof failure.REASON - 1);
}

CDiscSource::~CDiscSource() = default;

ReadResult CDiscSource::Matches(const std::string& name, const FileBytes& bytes, bool& same)
{
    FileBytes read;
    const ReadResult result = Read(name, read);
    same = result == ReadResult::OK && read == bytes;
    return result;
}

std::string VideoTSFolder(const std::string& path)
{
    std::vector<std::string> names;
    if (ListFolder(path.c_str(), names)) {
        for (const std::string& name : names) {
            const std::string candidate = path + "/" + name;
            if (UpperCase(name) == "VIDEO_TS" && IsFolder(candidate.c_str()))
                return candidate;
        }
    }
    return path;
}

std::string FindDiscFile(const std::string& path, const std::string& name)
{
    const CFolderSource folder(VideoTSFolder(path));
    return folder.Has(name) ? folder.PathOf(name) : std::string();
}

std::string VideoTSFolderToWrite(const std::string& path)
{
    const std::string folder = VideoTSFolder(path);
    if (folder != path)
        return folder;
    const std::size_t end = path.find_last_not_of('/');
    const std::string trimmed = end == std::string::npos ? path : path.substr(0, end + 1);
    const std::size_t slash = trimmed.rfind('/');
    const std::string last = slash == std::string::npos ? trimmed : trimmed.substr(slash + 1);
    unsigned long long size = 0;
    if (UpperCase(last) == "VIDEO_TS" || CFolderSource(path).Size("VIDEO_TS.IFO", size) != SizeResult::MISSING)
        return path;
    const std::string created = path + "/VIDEO_TS";
    return MakeFolder(created.c_str()) ? created : std::string();
}

CFolderSource::CFolderSource(const std::string& folder) : m_Folder(folder)
{
    std::vector<std::string> names;
    m_Listed = ListFolder(folder.c_str(), names);
    Index(names);
}

CFolderSource::CFolderSource(const std::string& folder, std::vector<std::string>& removed) : m_Folder(folder)
{
    std::vector<std::string> names;
    m_Listed = ListFolder(folder.c_str(), names);
    if (m_Listed)
        RemoveDeadTemporaries(folder.c_str(), names, removed);
    Index(names);
}

void CFolderSource::Index(const std::vector<std::string>& names)
{
    for (const std::string& name : names)
        m_Names.emplace(UpperCase(name), name);
}

std::string CFolderSource::PathOf(const std::string& name) const
{
    const auto found = m_Names.find(name);
    return m_Folder + "/" + (found == m_Names.end() ? name : found->second);
}

ReadResult CFolderSource::Read(const std::string& name, FileBytes& bytes)
{
    return ReadInformationFile(PathOf(name).c_str(), bytes);
}

ReadResult CFolderSource::Matches(const std::string& name, const FileBytes& bytes, bool& same)
{
    return InformationFileMatches(PathOf(name).c_str(), bytes.data(), bytes.size(), same);
}

SizeResult CFolderSource::Size(const std::string& name, unsigned long long& bytes)
{
    if (!m_Listed)
        return SizeOfFile(PathOf(name).c_str(), bytes);
    bytes = 0;
    const auto found = m_Names.find(name);
    return found == m_Names.end() ? SizeResult::MISSING : SizeOfListedFile((m_Folder + "/" + found->second).c_str(), bytes);
}

} // namespace ZERLIN
