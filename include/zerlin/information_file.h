// zerlin: what the library knows of each kind of information file: its tables, where each one
// starts and how big it says it is, described once as data for the library, a tool and a test.
#ifndef ZERLIN_INFORMATION_FILE_H
#define ZERLIN_INFORMATION_FILE_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "zerlin/export.h"
#include "zerlin/load_failure.h"

namespace ZERLIN {

// The kinds of information file. A DVD+VR disc's video manager is a video manager: its tables are
// those of DVD-Video (CVMGInfo::GetType() tells the two apart).
enum tag_INFO_FILE_KIND {
    INFO_FILE_NONE = 0,
    INFO_FILE_VMG, // VIDEO_TS.IFO, "DVDVIDEO-VMG"
    INFO_FILE_VTS, // VTS_nn_0.IFO, "DVDVIDEO-VTS"
    INFO_FILE_VRM  // the DVD+VR manager file: 32768 bytes of a fixed layout
};

// One table of a file kind. The management table comes first, the others follow in file order.
// A start sector or an end address is a 32-bit big-endian number in the file.
struct tag_FILE_TABLE {
    const char* NAME;            // as the library's messages and failure records name it
                                 // ("Parse PTT_SRPT", TABLE "MAT")
    const char* FULL_NAME;       // the table's whole standard abbreviation ("VTS_PTT_SRPT", "VTSI_MAT");
                                 // words for the DVD+VR structures ("chapter table")
    unsigned char LOAD_BIT;      // its bit in the load mask; 0 for the management table, which is
                                 // always read, and for a table the library does not keep
    bool KEPT;                   // the library reads and keeps the table
    const char* SECTOR_FIELD;    // the management table's field of its start sector ("VTS_PGCIT_SA");
                                 // null when the table stands at FIXED_SECTOR
    std::uint32_t SECTOR_OFFSET; // the byte of that field in the management table
    std::uint32_t FIXED_SECTOR;
    const char* SIZE_FIELD;    // the field of its end address in its own header ("PGCIT_EA"),
                               // which claims that number + 1 bytes; null for a table of FIXED_SIZE
    std::uint32_t SIZE_OFFSET; // the byte of that field from the table's first byte
    std::uint32_t FIXED_SIZE;
};

// The tables of a file kind, count of them; null and 0 for INFO_FILE_NONE.
ZERLIN_API const tag_FILE_TABLE* GetFileTables(tag_INFO_FILE_KIND kind, std::size_t& count);

// One table of a loaded file: where it starts, what it claims and what the file holds of it.
struct tag_TABLE_EXTENT {
    const tag_FILE_TABLE* TABLE;
    std::uint32_t SECTOR;  // its start sector, as the loaded management table gives it
    std::uint32_t BYTES;   // the whole sectors the loaded table fills (GetDataSize()); 0 for a
                           // table not read, refused or kept empty
    std::uint64_t CLAIMED; // the bytes its header claims in the file, or its fixed size; 0 when
                           // the field is not inside the file or the library does not keep it
    std::uint64_t HELD;    // the bytes of the file from its first byte on, at most CLAIMED (one
                           // sector when CLAIMED is 0); 0 when it starts at or past the end
};

// What the three file objects (CVMGInfo, CVTSInfo, CVRMInfo) have in common, for a host that
// handles any information file the same way. Each operation is the file object's own, as its
// header describes it; a mask of 0xFF reads every table.
class ZERLIN_API CInformationFile {
public:
    CInformationFile();
    CInformationFile(const CInformationFile& other);
    CInformationFile& operator=(const CInformationFile& other);
    virtual ~CInformationFile();

    virtual tag_INFO_FILE_KIND GetKind() const = 0;
    // A video manager of either kind (CVMGInfo::VMG_NONE).
    virtual bool LoadFromFile(const char* path, unsigned char mask) = 0;
    virtual bool LoadFromBuffer(const unsigned char* data, std::size_t size, unsigned char mask) = 0;
    virtual void AutoComplete() = 0;
    virtual std::uint32_t GetDataSize() const = 0;
    virtual void GetData(unsigned char* out) = 0;
    virtual bool SaveToFile(const char* path) = 0;
    virtual std::vector<tag_TABLE_EXTENT> GetTableExtents(const unsigned char* data, std::size_t size) const = 0;

    // Why the last load failed (table, start sector, the bytes it claims and the bytes the file
    // holds, the report); CAUSE_NONE after a load that succeeded.
    const tag_LOAD_FAILURE& GetLoadFailure() const { return m_LoadFailure; }
    // Why the last save failed (the file, the system's reason and number, CAUSE_CREATE,
    // CAUSE_WRITE or CAUSE_LAYOUT, the report); CAUSE_NONE after a save that succeeded or before
    // the first.
    const tag_SAVE_FAILURE& GetSaveFailure() const { return m_SaveFailure; }

protected:
    tag_LOAD_FAILURE m_LoadFailure{};
    tag_SAVE_FAILURE m_SaveFailure{};
};

// The kind of the information file whose first size bytes (its first sector, or all of it) are at
// data, as its identifier says: "DVDVIDEO-VMG" a video manager, "DVDVIDEO-VTS" a title set; a
// file of exactly 32768 bytes whose management table gives it 16 sectors, without either
// identifier, is a DVD+VR manager file. INFO_FILE_NONE for any other.
ZERLIN_API tag_INFO_FILE_KIND IdentifyInformationFile(const unsigned char* data, std::size_t size);

// Opens the information file at path, whatever its kind: reads it, tells its kind and loads every
// table into a file object of that kind. The object is given even when the load refuses the
// file's tables (its GetLoadFailure() says why, as failure does); null, with failure saying why,
// when the file cannot be read (CAUSE_OPEN, CAUSE_READ) or is of no kind (CAUSE_IDENTIFIER).
ZERLIN_API std::unique_ptr<CInformationFile> OpenInformationFile(const char* path, tag_LOAD_FAILURE& failure);

} // namespace ZERLIN

#endif
