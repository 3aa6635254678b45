// One information file as ifotool sees it: its bytes, its kind and the library's object for it.
#include "info_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace ifotool {

using namespace ZERLIN;

namespace {

void Ignore(const char*) {}

bool HasIdentifier(const std::vector<unsigned char>& bytes, const char* id)
{
    return bytes.size() >= 12 && std::memcmp(bytes.data(), id, 12) == 0;
}

std::uint32_t BE32(const std::vector<unsigned char>& bytes, std::size_t at)
{
    return (std::uint32_t(bytes[at]) << 24) | (std::uint32_t(bytes[at + 1]) << 16) | (std::uint32_t(bytes[at + 2]) << 8) |
           bytes[at + 3];
}

} // namespace

QuietLibrary::QuietLibrary() { SetDebugOutput(Ignore); }

QuietLibrary::~QuietLibrary() { SetDebugOutput(nullptr); }

const char* KindName(Kind kind)
{
    switch (kind) {
    case Kind::DVDVideoManager: return "DVD-Video video manager";
    case Kind::VRVideoManager: return "DVD+VR video manager";
    case Kind::TitleSet: return "title set";
    case Kind::VRManager: return "DVD+VR manager";
    }
    return "";
}

const char* const NOT_AN_INFORMATION_FILE = "not a DVD information file: no DVDVIDEO-VMG or DVDVIDEO-VTS identifier";

std::string DescribeLoadFailure(const tag_LOAD_FAILURE& f)
{
    const std::string table = f.TABLE;
    const std::string field = f.FIELD;
    const std::string reason = f.REASON;
    const std::string at = table + " at sector " + std::to_string(f.SECTOR);
    switch (f.CAUSE) {
    case tag_LOAD_FAILURE::CAUSE_NONE: return "";
    case tag_LOAD_FAILURE::CAUSE_OPEN: return reason.empty() ? "the file cannot be opened" : reason;
    case tag_LOAD_FAILURE::CAUSE_READ: return reason.empty() ? "the file cannot be read to its end" : reason;
    case tag_LOAD_FAILURE::CAUSE_CREATE: return reason.empty() ? "the file cannot be created" : reason;
    case tag_LOAD_FAILURE::CAUSE_WRITE: return reason.empty() ? "the file cannot be written" : reason;
    case tag_LOAD_FAILURE::CAUSE_NOT_FOLDER: return reason.empty() ? "not a folder" : reason;
    case tag_LOAD_FAILURE::CAUSE_LAYOUT: return "its tables have no sectors of their own (run AutoComplete()); nothing written";
    case tag_LOAD_FAILURE::CAUSE_NOT_IMAGE: return "not a UDF disc image";
    case tag_LOAD_FAILURE::CAUSE_NO_VIDEO_TS: return "a disc image without a VIDEO_TS folder";
    case tag_LOAD_FAILURE::CAUSE_IMAGE_CUT:
        return table.empty() ? "the disc image is cut short or damaged: its UDF file system cannot be read"
                             : "the disc image is cut short: " + table + " has sectors past its end";
    case tag_LOAD_FAILURE::CAUSE_NO_IMAGES: return "this build of the library reads no disc images";
    case tag_LOAD_FAILURE::CAUSE_IDENTIFIER: return NOT_AN_INFORMATION_FILE;
    case tag_LOAD_FAILURE::CAUSE_OUT_OF_MEMORY: return "memory ran out while the file was loaded";
    case tag_LOAD_FAILURE::CAUSE_KIND: return "the video manager is not of the kind asked for";
    case tag_LOAD_FAILURE::CAUSE_START:
        return at + (field.empty() ? "" : " (" + field + ")") + " starts past the end of the file (" +
               std::to_string(f.FILE_SIZE) + " bytes)";
    case tag_LOAD_FAILURE::CAUSE_TRUNCATED:
        return at + " claims " + std::to_string(f.CLAIMED) + " bytes; the file ends " + std::to_string(f.HELD) +
               " bytes into it" + (field.empty() ? "" : " (" + field + ")");
    case tag_LOAD_FAILURE::CAUSE_CONTENTS:
        return at + " fits its " + std::to_string(f.CLAIMED) + " bytes in the file, but what its header lists does not fit them";
    case tag_LOAD_FAILURE::CAUSE_OTHER: return reason.empty() ? "the library met an unexpected exception" : reason;
    case tag_LOAD_FAILURE::CAUSE_REFUSED: return Reports(f);
    }
    return "";
}

namespace {

// The reports of a record, each behind prefix, joined by separator.
std::string JoinReports(const tag_LOAD_FAILURE& failure, const char* prefix, const char* separator)
{
    std::string text;
    for (const char* line = failure.MESSAGE; *line != '\0';) {
        const char* end = std::strchr(line, '\n');
        const std::size_t length = end != nullptr ? std::size_t(end - line) : std::strlen(line);
        if (length != 0)
            text += (text.empty() ? "" : separator) + std::string(prefix) + std::string(line, length);
        line += length + (end != nullptr ? 1 : 0);
    }
    return text;
}

} // namespace

std::string LibraryReport(const tag_LOAD_FAILURE& failure) { return JoinReports(failure, "[ZERLIN.DLL]", "\n"); }

std::string Reports(const tag_LOAD_FAILURE& failure) { return JoinReports(failure, "", "; "); }

std::string FailureLine(const tag_LOAD_FAILURE& failure, const std::string& path)
{
    return (failure.PATH[0] != '\0' ? std::string(failure.PATH) : path) + ": " + DescribeLoadFailure(failure);
}

std::string InfoFile::LoadReason() const
{
    if (m_VMG)
        return DescribeLoadFailure(m_VMG->GetLoadFailure());
    if (m_VTS)
        return DescribeLoadFailure(m_VTS->GetLoadFailure());
    if (m_VRM)
        return DescribeLoadFailure(m_VRM->GetLoadFailure());
    return "";
}

bool InfoFile::Open(const std::string& path, std::string& error)
{
    m_Path = path;
    // A folder, a FIFO or a device is no information file, and reading one would fail or wait; a
    // file that cannot be read is told why as the library's load of it records it.
    std::error_code status;
    const bool regular = std::filesystem::is_regular_file(path, status);
    std::string readError;
    if (regular && ReadInformationBytes(path, m_Bytes, readError))
        return Load(error);
    // A file that claims more than an information file may take is told so; one that cannot be
    // opened or read, as the library's load of it records it.
    if (regular && readError.find("past the 64 MiB") != std::string::npos) {
        error = readError;
        return false;
    }
    {
        QuietLibrary quiet;
        CVTSInfo probe;
        if (!probe.LoadFromFile(path.c_str(), 0) && (probe.GetLoadFailure().CAUSE == tag_LOAD_FAILURE::CAUSE_OPEN ||
                                                     probe.GetLoadFailure().CAUSE == tag_LOAD_FAILURE::CAUSE_READ)) {
            error = DescribeLoadFailure(probe.GetLoadFailure());
            return false;
        }
    }
    // The library read what this tool could not: the file changed between the two reads.
    error = "cannot read the file";
    return false;
}

bool ReadInformationBytes(const std::string& path, std::vector<unsigned char>& bytes, std::string& error)
{
    const std::uint64_t ceiling = std::uint64_t(64) << 20;
    bytes.clear();
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = std::string("cannot open: ") + std::strerror(errno);
        return false;
    }
    std::error_code status;
    const std::uint64_t size = std::filesystem::file_size(path, status);
    if (status) {
        error = "cannot read the file";
        return false;
    }
    bytes.resize(static_cast<std::size_t>(std::min<std::uint64_t>(size, 2048)));
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    std::uint64_t reach = size;
    if (bytes.size() >= 0x20 && (HasIdentifier(bytes, "DVDVIDEO-VMG") || HasIdentifier(bytes, "DVDVIDEO-VTS")))
        reach = std::min<std::uint64_t>(size, (std::uint64_t(BE32(bytes, 0x1C)) + 1) * 2048);
    if (reach > ceiling) {
        error = "the file is to be read to byte " + std::to_string(reach) + ", past the 64 MiB an information file may take";
        return false;
    }
    const std::size_t done = bytes.size();
    bytes.resize(static_cast<std::size_t>(std::max<std::uint64_t>(reach, done)));
    if (reach > done)
        in.read(reinterpret_cast<char*>(bytes.data() + done), static_cast<std::streamsize>(reach - done));
    if (!in) {
        error = "cannot read the file";
        return false;
    }
    bytes.resize(static_cast<std::size_t>(reach));
    return true;
}

bool InfoFile::Open(const std::string& label, std::vector<unsigned char> bytes, std::string& error)
{
    m_Path = label;
    m_Bytes = std::move(bytes);
    return Load(error);
}

bool InfoFile::Load(std::string& error)
{
    QuietLibrary quiet;
    CInformationFile* file = nullptr;
    switch (IdentifyInformationFile(m_Bytes.data(), m_Bytes.size())) {
    case INFO_FILE_VMG:
        m_VMG.reset(new CVMGInfo);
        file = m_VMG.get();
        break;
    case INFO_FILE_VTS:
        m_VTS.reset(new CVTSInfo);
        file = m_VTS.get();
        m_Kind = Kind::TitleSet;
        break;
    case INFO_FILE_VRM:
        m_VRM.reset(new CVRMInfo);
        file = m_VRM.get();
        m_Kind = Kind::VRManager;
        break;
    case INFO_FILE_NONE:
        error = std::string(NOT_AN_INFORMATION_FILE) + ", and not a 32768-byte DVD+VR manager file";
        return false;
    }
    m_Object = file;
    m_Loaded = file->LoadFromBuffer(m_Bytes.data(), m_Bytes.size(), 0xFF);
    if (m_VMG)
        m_Kind = m_VMG->GetType() == CVMGInfo::VMG_DVD_VR ? Kind::VRVideoManager : Kind::DVDVideoManager;
    m_Message = file->GetLoadFailure().MESSAGE;
    if (!m_Loaded && m_Message.empty())
        m_Message = "the library refused the file";
    return true;
}

std::vector<tag_TABLE_EXTENT> InfoFile::Tables() const
{
    if (m_VMG)
        return m_VMG->GetTableExtents(m_Bytes.data(), m_Bytes.size());
    if (m_VTS)
        return m_VTS->GetTableExtents(m_Bytes.data(), m_Bytes.size());
    if (m_VRM)
        return m_VRM->GetTableExtents(m_Bytes.data(), m_Bytes.size());
    return {};
}

} // namespace ifotool
