// zerlin: why the last load or save of a file object or a disc failed, for a host or a tool to
// show. The message on the debug output says which table or call was refused; this record says
// which file it was and what about it made it so, in words a user can act on.
#ifndef ZERLIN_LOAD_FAILURE_H
#define ZERLIN_LOAD_FAILURE_H

#include <cstdint>

namespace ZERLIN {

// Sizes and positions are in bytes counted from the first byte of the file or of the table, as
// named; a field that does not apply to the cause is 0 or an empty text.
struct tag_LOAD_FAILURE {
    enum tag_CAUSE {
        CAUSE_NONE = 0,      // the last load succeeded, or no load has run
        CAUSE_OPEN,          // the file could not be opened
        CAUSE_READ,          // the file could not be read to its last byte
        CAUSE_OUT_OF_MEMORY, // memory ran out while the file was read or parsed
        CAUSE_KIND,          // a video manager of the other kind than the one asked for
        CAUSE_START,         // the table starts at or past the end of the file
        CAUSE_TRUNCATED,     // the table claims more bytes than the file holds from its start
        CAUSE_CONTENTS,      // the table fits the file, but what its header lists does not fit it
        CAUSE_OTHER,         // an exception the library did not expect
        CAUSE_CREATE,        // a save could not create its new file, or the target is a folder
        CAUSE_WRITE,         // a save could not write, flush or move its new file into place
        CAUSE_LAYOUT,        // a save found tables without sectors of their own: nothing written
        CAUSE_NOT_IMAGE,     // the file is no UDF disc image
        CAUSE_NO_VIDEO_TS,   // the disc image has no VIDEO_TS folder
        CAUSE_IMAGE_CUT,     // the image ends inside its UDF file system (or that is damaged),
                             // or a file of its VIDEO_TS has sectors past the image's end
        CAUSE_NO_IMAGES,     // this build of the library cannot read disc images
        CAUSE_NOT_FOLDER,    // a disc folder was asked for and the path is no folder
        CAUSE_IDENTIFIER,    // the file lacks the identifier of its kind (DVDVIDEO-VMG, -VTS)
        CAUSE_REFUSED        // an edit, a scan or a lock refused what it was given or found; the
                             // MESSAGE says what
    };

    tag_CAUSE CAUSE;
    char TABLE[24];          // the table's standard abbreviation ("VTS_PGCIT", "MAT"), or ""; for
                             // CAUSE_IMAGE_CUT the file of the image's VIDEO_TS that is cut
    char FIELD[24];          // the field at fault ("VTS_PGCIT_SA", "VTS_PGCIT_EA"), or ""
    std::uint32_t SECTOR;    // the table's start sector
    std::uint64_t CLAIMED;   // the bytes the table claims: its end address + 1, or its fixed size
    std::uint64_t HELD;      // the bytes of the file from the table's first byte to the file's end
    std::uint64_t FILE_SIZE; // the bytes of the whole file
    char PATH[1024];         // the file (or folder, or image) the failure is about, as the library
                             // was given it or found it ("disc/VIDEO_TS/VTS_01_0.IFO"); "" for a
                             // file loaded from memory
    char REASON[160];        // the system's words for a call that failed ("No such file or
                             // directory", "Access is denied"), or the library's own for what
                             // it found where no call failed ("the image changed since it was
                             // loaded"), or ""
    // What failed, the system's number for a failed call and the report of the failure.
    enum tag_OPERATION {
        OPERATION_NONE = 0, // nothing failed, or a failure recorded before these fields were kept
        OPERATION_LOAD,     // LoadFromFile or LoadFromBuffer
        OPERATION_SAVE,     // SaveToFile, or a write of what an edit planned
        OPERATION_EDIT,     // an edit of the loaded files or of the navigation packs
        OPERATION_SCAN,     // a read of the navigation packs of the VOB files
        OPERATION_LOCK      // CDiscLock::Lock
    };
    tag_OPERATION OPERATION;
    std::int32_t ERROR_CODE; // errno on POSIX systems, GetLastError() on Windows, of the call REASON
                             // words; 0 when no call failed
    char MESSAGE[520];       // the reports the debug output received while the load or save ran,
                             // each without its "[ZERLIN.DLL]", separated by a line end
                             // ("Exception raised: Parse PTT_SRPT in CVTSInfo::LoadFromFile."):
                             // those of the loads it ran too (a save's proof, a disc's files), and
                             // the notes of a disc load that succeeded
};

// The same record tells why a save failed (CAUSE_CREATE, CAUSE_WRITE, CAUSE_LAYOUT, ...).
typedef tag_LOAD_FAILURE tag_SAVE_FAILURE;

} // namespace ZERLIN

#endif
