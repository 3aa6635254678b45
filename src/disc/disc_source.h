// Where the files of a disc come from and go to: a VIDEO_TS folder. CDiscInfo reads every file
// through a CDiscSource, so that another container of the same files can stand in for a folder.
#ifndef ZERLIN_DISC_SOURCE_H
#define ZERLIN_DISC_SOURCE_H

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/platform.h"
#include "zerlin/disc.h"
#include "zerlin/load_failure.h"

namespace ZERLIN {

// One file of a disc as a save writes it: its upper-case name and its bytes, which an IFO and its
// BUP share.
struct tag_DISC_FILE {
    std::string name;
    std::shared_ptr<const FileBytes> bytes;
};

// Names of the files of a disc; vts 0 is the video manager.
std::string SetName(int vts);                 // "VTS_01", "VIDEO_TS"
std::string VOBFileName(int vts, int number); // "VTS_01_1.VOB", "VIDEO_TS.VOB"

// A failure record of cause about the file at path, with the system's words reason (null for
// none); the sizes and table fields are 0.
void RecordFailure(tag_LOAD_FAILURE& failure, tag_LOAD_FAILURE::tag_CAUSE cause, const char* path, const char* reason);
inline void RecordFailure(tag_LOAD_FAILURE& failure, tag_LOAD_FAILURE::tag_CAUSE cause, const std::string& path,
                          const char* reason)
{
    RecordFailure(failure, cause, path.c_str(), reason);
}

class CDiscSource {
public:
    virtual ~CDiscSource();
    // The path a user knows the file of the given upper-case name by: "disc/VIDEO_TS/VTS_01_0.IFO",
    // "disc.iso/VIDEO_TS/VTS_01_0.IFO".
    virtual std::string Where(const std::string& name) const = 0;
    // Why the last Read or Size that failed did, in the system's words or the source's own.
    virtual std::string Reason() const = 0;
    // Reads the file of the given upper-case name ("VTS_01_0.IFO") whole.
    virtual ReadResult Read(const std::string& name, FileBytes& bytes) = 0;
    // The size in bytes of the file of the given upper-case name.
    virtual SizeResult Size(const std::string& name, unsigned long long& bytes) = 0;
    // Whether the file of the given upper-case name, as Read would give it, holds exactly bytes;
    // as Read when it cannot be read. This one reads the file whole.
    virtual ReadResult Matches(const std::string& name, const FileBytes& bytes, bool& same);
};

// The VIDEO_TS folder a save into the folder path writes: as VideoTSFolder, except that a folder
// which is not named VIDEO_TS and holds no VIDEO_TS.IFO (any case) is given a new VIDEO_TS
// subfolder. Empty when that folder cannot be made.
std::string VideoTSFolderToWrite(const std::string& path);

// A folder whose file names may be upper or lower case.
class CFolderSource : public CDiscSource {
public:
    // Lists folder, once: the names it holds answer every lookup of the source.
    explicit CFolderSource(const std::string& folder);
    // The same, and the temporaries of interrupted saves are removed from the folder and its
    // listing as RemoveDeadTemporaries removes them; their names are added to removed.
    CFolderSource(const std::string& folder, std::vector<std::string>& removed);
    ReadResult Read(const std::string& name, FileBytes& bytes) override;
    // A name the listing does not hold is MISSING without asking the system; one it holds is
    // sized with one call (SizeOfListedFile).
    SizeResult Size(const std::string& name, unsigned long long& bytes) override;
    // Compares a stretch of the file at a time, without a second whole-file buffer.
    ReadResult Matches(const std::string& name, const FileBytes& bytes, bool& same) override;
    std::string Where(const std::string& name) const override { return PathOf(name); }
    std::string Reason() const override { return LastSystemError(); }
    // The path of the file of the given upper-case name: the name it has in the folder, or the
    // upper-case name when there is no such file yet.
    std::string PathOf(const std::string& name) const;
    // Whether the folder holds a file of the given upper-case name.
    bool Has(const std::string& name) const { return m_Names.count(name) != 0; }

private:
    void Index(const std::vector<std::string>& names);

    std::string m_Folder;
    bool m_Listed = false;                      // the folder could be listed, so m_Names holds every file in it
    std::map<std::string, std::string> m_Names; // upper-case name -> name in the folder
};

} // namespace ZERLIN

#endif
