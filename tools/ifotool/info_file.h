// One information file as the tool sees it: its bytes, its kind, the library's file object
// loaded from it, and the record of a load that failed.
#ifndef IFOTOOL_INFO_FILE_H
#define IFOTOOL_INFO_FILE_H

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "zerlin/zerlin.h"

namespace ifotool {

enum class Kind { DVDVideoManager, VRVideoManager, TitleSet, VRManager };

const char* KindName(Kind kind);

// The bytes of the file at path as the library's loads read them: a video manager or title set
// file only up to the end of the last sector its management table names (VMGI_EA, VTSI_EA), any
// other file whole; false, with the reason in error, when it cannot be read or is to be read past
// the library's ceiling for an information file (64 MiB), as padding or a made-up end address
// would otherwise cost memory and time in proportion.
bool ReadInformationBytes(const std::string& path, std::vector<unsigned char>& bytes, std::string& error);

class InfoFile {
public:
    // Reads the file, tells its kind and loads every table. False with error set when the file
    // cannot be read or is no information file; a file whose tables the library refuses is still
    // opened (Loaded() is false and LoadMessage() says why).
    bool Open(const std::string& path, std::string& error);
    // The same for the bytes of a file read elsewhere (from a disc image); label names it.
    bool Open(const std::string& label, std::vector<unsigned char> bytes, std::string& error);

    const std::string& Path() const { return m_Path; }
    Kind GetKind() const { return m_Kind; }
    const std::vector<unsigned char>& Bytes() const { return m_Bytes; }
    bool Loaded() const { return m_Loaded; }
    // The library's report of a failed load, as its failure record keeps it.
    const std::string& LoadMessage() const { return m_Message; }
    // What about the file made the load fail, from the library's record of it; "" after a load
    // that succeeded.
    std::string LoadReason() const;

    bool IsVideoManager() const { return m_VMG != nullptr; }
    ZERLIN::CVMGInfo& VMG() { return *m_VMG; }
    ZERLIN::CVTSInfo& VTS() { return *m_VTS; }
    ZERLIN::CVRMInfo& VRM() { return *m_VRM; }
    // The loaded file object, whatever its kind.
    ZERLIN::CInformationFile& Object() { return *m_Object; }

    // The management table first, then every table whose start sector is not 0 (all three
    // structures of a DVD+VR manager file), in the order of the management table.
    std::vector<ZERLIN::tag_TABLE_EXTENT> Tables() const;

private:
    // Tells the kind of m_Bytes and loads every table.
    bool Load(std::string& error);

    std::string m_Path;
    Kind m_Kind = Kind::DVDVideoManager;
    std::vector<unsigned char> m_Bytes;
    bool m_Loaded = false;
    std::string m_Message;
    std::unique_ptr<ZERLIN::CVMGInfo> m_VMG;
    std::unique_ptr<ZERLIN::CVTSInfo> m_VTS;
    std::unique_ptr<ZERLIN::CVRMInfo> m_VRM;
    ZERLIN::CInformationFile* m_Object = nullptr; // the one of the three that is loaded
};

// What a failure record of a load or a save says is wrong, the system's words where a call failed:
// "No such file or directory", "not a UDF disc image", "VTS_PGCIT at sector 3 claims 1752 bytes;
// the file ends 952 bytes into it"; "" for CAUSE_NONE.
std::string DescribeLoadFailure(const ZERLIN::tag_LOAD_FAILURE& failure);
// The library's reports of the failure as its debug output gave them, one a line
// ("[ZERLIN.DLL]Exception raised: CreateFile() in CVTSInfo::SaveToFile."), from the record; ""
// when the record keeps none.
std::string LibraryReport(const ZERLIN::tag_LOAD_FAILURE& failure);
// The library's reports of the operation the record is of, one after the other separated by
// "; " ("Exception raised: CreateFile() in CVMGInfo::LoadFromFile.; Loaded VIDEO_TS.BUP in place
// of VIDEO_TS.IFO"); "" when it made none.
std::string Reports(const ZERLIN::tag_LOAD_FAILURE& failure);
// "disc/VIDEO_TS/VTS_01_0.IFO: No such file or directory": the file the record names (path when it
// names none) and what is wrong with it.
std::string FailureLine(const ZERLIN::tag_LOAD_FAILURE& failure, const std::string& path);

// While alive, the library's debug output goes nowhere: what went wrong is read from the
// failure records.
class QuietLibrary {
public:
    QuietLibrary();
    ~QuietLibrary();
    QuietLibrary(const QuietLibrary&) = delete;
    QuietLibrary& operator=(const QuietLibrary&) = delete;
};

} // namespace ifotool

#endif
