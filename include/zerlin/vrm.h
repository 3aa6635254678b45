// zerlin: the DVD+VR manager information file and its tables.
//
// The file has a fixed layout of 16 sectors (32768 bytes): the management table VRMI_MAT in bytes
// 0-2047, the chapter table in the 4096 bytes from byte 2048, the recording table in the 25088
// bytes from byte 6144 (49 slots of 512 bytes), and 1536 zero bytes after it.
//
// The chapter and recording areas have room for 254 chapters and 49 recordings. Their tables
// refuse more: AddNode and InsertNode return null once a table is full, so nothing is ever written
// outside an area and a saved file reads back as it was built.
#ifndef ZERLIN_VRM_H
#define ZERLIN_VRM_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "zerlin/common.h"
#include "zerlin/information_file.h"
#include "zerlin/load_failure.h"

namespace ZERLIN {

class CInfoFrame;

#pragma pack(push, 1)
// The records keep their field comments in one column, as a table of the disc layout reads.
// clang-format off

// How a name and its alternative name are stored, 4 bytes: bytes 1 and 3 are the lengths in bytes
// of the name and of the alternative name; bytes 0 and 2 are carried as stored.
struct tag_VRM_NAME_FORMAT {
    unsigned char NAME_ATTR;
    unsigned char NAME_LEN;
    unsigned char ALT_NAME_ATTR;
    unsigned char ALT_NAME_LEN;
};

// VRMI_MAT: the management table, the whole first sector (2048 bytes) of the manager file.
// VRMI_SZ, DISC_KEYFRM_ADR and MENU_LAYOUT_ID are in host order, every other byte as stored.
struct tag_VRMI_MAT_HEADER {
    unsigned char VRMI_ID[12];           // file identifier, upper case
    unsigned char RESERVED_00C[16];
    std::uint32_t VRMI_SZ;               // size of the file in sectors: 16
    unsigned char VERN[2];               // byte 1: version number
    unsigned char RESERVED_022[30];
    unsigned char DISC_STATUS;           // bits 7-6: disc status
    unsigned char RESERVED_041[6];
    unsigned char LAST_CHG_DATE[5];      // BCD date of the last change
    unsigned char LAST_CHG_TIME[3];      // BCD time of day of the last change
    unsigned char RESERVED_04F[38];
    unsigned char DISC_KEYFRM_N;         // key picture of the disc
    unsigned char RESERVED_076[2];
    std::uint32_t DISC_KEYFRM_ADR;
    tag_VRM_NAME_FORMAT NAME_FMT;        // lengths of the disc names, set by the host
    unsigned char DISC_NAME[64];
    unsigned char ALT_DISC_NAME[64];
    unsigned char MANUFACTURER_ID[32];   // the recorder that last changed the disc
    unsigned char PLAYER_MODEL_ID[16];
    unsigned char FIRMWARE_ID[16];
    std::uint16_t MENU_LAYOUT_ID;
    unsigned char RESERVED_142[702];
    unsigned char FULL_TT_Ns;            // full title count
    unsigned char DISC_PBSEQ_Ns;         // entries of the disc playback sequence
    unsigned char DISC_PBSEQ[99];
    unsigned char RESERVED_465[923];
};

// VRMI_RECI: one recording, 512 bytes. REC_EA and KEYFRM_ADR are in host order, every other
// byte as stored.
struct tag_VRMI_RECI {
    unsigned char REC_STS;               // a CVRMRecording::tag_REC_STATUS value; 0 ends the table
    unsigned char REC_MODE1;             // bits 2-0: 000 or 111
    unsigned char REC_MODE2;             // bits 7-6: playlist match code; bit 4: mode flag
    unsigned char REC_QUALITY;           // quality code
    unsigned char REC_SOURCE;            // source code
    unsigned char REC_CONTENT_CAT;       // content category, two 4-bit codes
    unsigned char REC_VOB_INFO;          // bit 0: VOB flag
    unsigned char REC_DATE[5];           // BCD date of the recording
    unsigned char REC_TIME[3];           // BCD time of day of the recording
    unsigned char RESERVED_00F;
    tag_PRESENT_TIME REC_PB_TM;          // playback time
    unsigned char RESERVED_014[8];
    std::uint32_t REC_EA;                // end address of the recording
    unsigned char CHP_MARKER_Ns;         // chapter marker count
    unsigned char RESERVED_021[20];
    unsigned char KEYFRM_N;              // key picture of the recording
    unsigned char RESERVED_036[2];
    std::uint32_t KEYFRM_ADR;
    tag_VRM_NAME_FORMAT NAME_FMT;        // NAME_LEN and ALT_NAME_LEN follow the names
    unsigned char REC_NAME[64];
    unsigned char ALT_REC_NAME[64];
    unsigned char VRPL_FLAGS;            // bit 7: the inverted playlist flag
    unsigned char VRPL_N;
    unsigned char PL_CHP_REF[99];        // playlist chapter references
    unsigned char RESERVED_125[219];
};

// VRCHPI: one chapter, 16 bytes. The library stores chapters for the host; only the 32-bit
// number at byte 4 is in host order.
struct tag_VRCHPI {
    unsigned char CHP_DATA_0[4];
    std::uint32_t CHP_NUMBER;
    unsigned char CHP_DATA_8[8];
};

// The 32-byte header of the chapter table; only CHPI_Ns is ever changed by the library.
struct tag_VRCHPIT_HEADER {
    unsigned char CHPI_Ns;               // number of chapters, 0 to 254
    unsigned char RESERVED_01[31];
};

// clang-format on
#pragma pack(pop)

static_assert(sizeof(tag_VRM_NAME_FORMAT) == 4, "tag_VRM_NAME_FORMAT is 4 bytes");
static_assert(offsetof(tag_VRM_NAME_FORMAT, NAME_LEN) == 1, "name length in byte 1");
static_assert(offsetof(tag_VRM_NAME_FORMAT, ALT_NAME_LEN) == 3, "alternative name length in byte 3");

static_assert(sizeof(tag_VRMI_MAT_HEADER) == 2048, "VRMI_MAT is one sector");
static_assert(offsetof(tag_VRMI_MAT_HEADER, VRMI_SZ) == 0x01C, "VRMI_SZ");
static_assert(offsetof(tag_VRMI_MAT_HEADER, VERN) == 0x020, "VERN");
static_assert(offsetof(tag_VRMI_MAT_HEADER, DISC_STATUS) == 0x040, "DISC_STATUS");
static_assert(offsetof(tag_VRMI_MAT_HEADER, LAST_CHG_DATE) == 0x047, "LAST_CHG_DATE");
static_assert(offsetof(tag_VRMI_MAT_HEADER, LAST_CHG_TIME) == 0x04C, "LAST_CHG_TIME");
static_assert(offsetof(tag_VRMI_MAT_HEADER, DISC_KEYFRM_N) == 0x075, "DISC_KEYFRM_N");
static_assert(offsetof(tag_VRMI_MAT_HEADER, DISC_KEYFRM_ADR) == 0x078, "DISC_KEYFRM_ADR");
static_assert(offsetof(tag_VRMI_MAT_HEADER, NAME_FMT) == 0x07C, "NAME_FMT");
static_assert(offsetof(tag_VRMI_MAT_HEADER, DISC_NAME) == 0x080, "DISC_NAME");
static_assert(offsetof(tag_VRMI_MAT_HEADER, ALT_DISC_NAME) == 0x0C0, "ALT_DISC_NAME");
static_assert(offsetof(tag_VRMI_MAT_HEADER, MANUFACTURER_ID) == 0x100, "MANUFACTURER_ID");
static_assert(offsetof(tag_VRMI_MAT_HEADER, PLAYER_MODEL_ID) == 0x120, "PLAYER_MODEL_ID");
static_assert(offsetof(tag_VRMI_MAT_HEADER, FIRMWARE_ID) == 0x130, "FIRMWARE_ID");
static_assert(offsetof(tag_VRMI_MAT_HEADER, MENU_LAYOUT_ID) == 0x140, "MENU_LAYOUT_ID");
static_assert(offsetof(tag_VRMI_MAT_HEADER, FULL_TT_Ns) == 0x400, "FULL_TT_Ns");
static_assert(offsetof(tag_VRMI_MAT_HEADER, DISC_PBSEQ_Ns) == 0x401, "DISC_PBSEQ_Ns");
static_assert(offsetof(tag_VRMI_MAT_HEADER, DISC_PBSEQ) == 0x402, "DISC_PBSEQ");
static_assert(offsetof(tag_VRMI_MAT_HEADER, RESERVED_465) == 0x465, "end of the playback sequence");

static_assert(sizeof(tag_VRMI_RECI) == 512, "a recording is 512 bytes");
static_assert(offsetof(tag_VRMI_RECI, REC_VOB_INFO) == 0x006, "REC_VOB_INFO");
static_assert(offsetof(tag_VRMI_RECI, REC_DATE) == 0x007, "REC_DATE");
static_assert(offsetof(tag_VRMI_RECI, REC_TIME) == 0x00C, "REC_TIME");
static_assert(offsetof(tag_VRMI_RECI, REC_PB_TM) == 0x010, "REC_PB_TM");
static_assert(offsetof(tag_VRMI_RECI, REC_EA) == 0x01C, "REC_EA");
static_assert(offsetof(tag_VRMI_RECI, CHP_MARKER_Ns) == 0x020, "CHP_MARKER_Ns");
static_assert(offsetof(tag_VRMI_RECI, KEYFRM_N) == 0x035, "KEYFRM_N");
static_assert(offsetof(tag_VRMI_RECI, KEYFRM_ADR) == 0x038, "KEYFRM_ADR");
static_assert(offsetof(tag_VRMI_RECI, NAME_FMT) == 0x03C, "NAME_FMT");
static_assert(offsetof(tag_VRMI_RECI, REC_NAME) == 0x040, "REC_NAME");
static_assert(offsetof(tag_VRMI_RECI, ALT_REC_NAME) == 0x080, "ALT_REC_NAME");
static_assert(offsetof(tag_VRMI_RECI, VRPL_FLAGS) == 0x0C0, "VRPL_FLAGS");
static_assert(offsetof(tag_VRMI_RECI, VRPL_N) == 0x0C1, "VRPL_N");
static_assert(offsetof(tag_VRMI_RECI, PL_CHP_REF) == 0x0C2, "PL_CHP_REF");
static_assert(offsetof(tag_VRMI_RECI, RESERVED_125) == 0x125, "end of the chapter references");

static_assert(sizeof(tag_VRCHPI) == 16, "a chapter is 16 bytes");
static_assert(offsetof(tag_VRCHPI, CHP_NUMBER) == 4, "the chapter's 32-bit number at byte 4");
static_assert(sizeof(tag_VRCHPIT_HEADER) == 32, "the chapter table header is 32 bytes");

// ---------------------------------------------------------------------------------------------
// The VRM management table: one fixed record, no entries. The library stores what the host gives
// and interprets nothing; the host reads single fields through GetHeader().
class ZERLIN_API CVRMI_MAT {
public:
    CVRMI_MAT();
    CVRMI_MAT(const CVRMI_MAT& other);
    CVRMI_MAT& operator=(const CVRMI_MAT& other);
    virtual ~CVRMI_MAT();

    const tag_VRMI_MAT_HEADER& GetHeader() const { return m_Header; }

    // Identifier: upper-cased, at most 12 characters, zero-filled; the caller's text is unchanged.
    void SetID(const char* id);
    void SetVersion(unsigned char version);
    // Only the low two bits of status are stored, in bits 7-6; bits 5-0 are kept.
    void SetDiscStatus(unsigned char status);
    // Negative components are "not given".
    void SetLastChangeDate(int year, int month, int day);
    void SetLastChangeTime(int hour, int minute, int second);
    void SetDiscKeyFrame(unsigned char n, std::uint32_t address);
    // The disc name setters leave NAME_FMT alone: the host sets the lengths here.
    void SetNameFormat(const tag_VRM_NAME_FORMAT& format);
    // Text fields: at most the field's width is stored, unchanged in case, zero-filled; a text
    // that fills the field has no terminator. A null text clears the field.
    void SetDiscName(const char* name);
    void SetAlterDiscName(const char* name);
    void SetManufacturerID(const char* id);
    void SetPlayerModelID(const char* id);
    void SetFirmwareID(const char* id);
    void SetMenuLayoutID(std::uint16_t id);
    void SetFullTitleCount(unsigned char count);
    // The count and the entries of the disc playback sequence are independent of each other.
    void SetDiscPBSeqCount(unsigned char count);
    // For 0 <= i <= 98; false and no change otherwise.
    bool SetDiscPBSeqEntry(int i, unsigned char value);

    // Reads the 2048 bytes at data; the caller vouches that they are there.
    bool Parse(unsigned char* const data);
    // Reads the table from the size bytes at data; false, and the table cleared, when fewer than
    // 2048 bytes are given. The identifier is not checked.
    bool Parse(const unsigned char* data, std::size_t size);
    // VRMI_SZ becomes 16, nothing else changes.
    void AutoComplete();
    std::uint32_t GetDataSize() const { return sizeof(tag_VRMI_MAT_HEADER); }
    void GetData(unsigned char* out);
    void Clear();

private:
    void Assign(const CVRMI_MAT& other);
    void SwapHLBytes();

    tag_VRMI_MAT_HEADER m_Header;
};

// ---------------------------------------------------------------------------------------------
// One recording of the recording table.
class ZERLIN_API CVRMRecording {
public:
    // The status byte. Only these three values change more than REC_STS when set.
    enum tag_REC_STATUS : int {
        REC_EMPTY = 0, // the whole record is cleared; such a record ends the table on reading
        REC_VALID = 1, // only REC_STS changes
        REC_SPACE = 2  // everything but REC_STS and REC_EA is cleared
    };
    // Quality, written into REC_QUALITY as its code byte; any other value leaves it unchanged.
    enum tag_VRM_QUALITY : int {
        VRM_QUALITY_0 = 0, // 0x00
        VRM_QUALITY_1 = 1, // 0x21
        VRM_QUALITY_2 = 2, // 0x85
        VRM_QUALITY_3 = 3, // 0x89
        VRM_QUALITY_4 = 4  // 0x8D
    };
    // Playlist match code, two bits, stored in bits 7-6 of REC_MODE2.
    enum tag_PL_MATCH : int { PL_MATCH_0 = 0, PL_MATCH_1 = 1, PL_MATCH_2 = 2, PL_MATCH_3 = 3 };
    // Source code of the recording, stored whole (its low 8 bits) in REC_SOURCE; the recorder
    // chooses the values, the library does not interpret them.
    enum tag_VRM_SOURCE : int { VRM_SOURCE_0 = 0 };

    CVRMRecording();
    CVRMRecording(const CVRMRecording& other);
    CVRMRecording& operator=(const CVRMRecording& other);
    virtual ~CVRMRecording();

    tag_VRMI_RECI& GetRecord() { return m_Record; }
    const tag_VRMI_RECI& GetRecord() const { return m_Record; }

    // REC_STS as stored: REC_EMPTY, REC_VALID, REC_SPACE, or the other value the byte holds.
    tag_REC_STATUS GetStatus() const;
    void SetStatus(tag_REC_STATUS status);
    // REC_MODE1 bits 2-0 become 000 when mode1 is true, 111 when it is false; REC_MODE2 becomes
    // the match code in bits 7-6, 0 in bit 5, mode2 in bit 4, and keeps bits 3-0.
    void SetMode(bool mode1, bool mode2, tag_PL_MATCH match);
    void SetBitrate(tag_VRM_QUALITY quality);
    void SetSource(tag_VRM_SOURCE source);
    // high in bits 7-4, low in bits 3-0.
    void SetContentCat(unsigned char high, unsigned char low);
    // Bit 0 of REC_VOB_INFO; the other bits are kept.
    void SetVOBInfo(bool flag);
    // Negative components are "not given".
    void SetRecDate(int year, int month, int day);
    void SetRecTime(int hour, int minute, int second);
    void SetPlayBackTime(const tag_PRESENT_TIME& time);
    void SetPlayBackTime(VIDEO_FPS fps, std::uint32_t milliseconds);
    void SetEndAddress(std::uint32_t address);
    void SetChapterMarkerCount(unsigned char count);
    void SetKeyFrame(unsigned char n, std::uint32_t address);
    void SetNameFormat(const tag_VRM_NAME_FORMAT& format);
    // The name, stored unchanged and zero-filled, and its length in NAME_FMT. A name longer than
    // 64 bytes keeps its first 64 and a length of 64: the length never claims more than the field
    // holds. A null or empty name clears the field and sets the length to 0.
    void SetName(const char* name);
    void SetAlterName(const char* name);
    // VRPL_N = n; bit 7 of VRPL_FLAGS is 0 when flag is true, 1 when it is false; bits 6-0 kept.
    void SetVRPLInfo(unsigned char n, bool flag);
    // For 0 <= i <= 98; false and no change otherwise.
    bool SetPLChapterRef(int i, unsigned char value);

    // Reads the 512 bytes at data; the caller vouches that they are there.
    bool Parse(unsigned char* const data);
    // False, and the record cleared, when fewer than 512 bytes are given.
    bool Parse(const unsigned char* data, std::size_t size);
    void AutoComplete() {}
    std::uint32_t GetDataSize() const { return sizeof(tag_VRMI_RECI); }
    void GetData(unsigned char* out);

private:
    void Assign(const CVRMRecording& other);
    void SwapHLBytes();

    tag_VRMI_RECI m_Record;
};

// ---------------------------------------------------------------------------------------------
// The recording table: up to 49 recordings in slot order, in a fixed area of 25088 bytes. It has
// no header; the number of recordings is carried by the status bytes (reading stops at the first
// slot of status 0), so a REC_EMPTY record left in the table, and every record after it, is not
// read back from a saved file.
class ZERLIN_API CVRMRecInfoTable {
public:
    static constexpr int MAX_RECORDINGS = 49;

    CVRMRecInfoTable();
    CVRMRecInfoTable(const CVRMRecInfoTable& other);
    CVRMRecInfoTable& operator=(const CVRMRecInfoTable& other);
    virtual ~CVRMRecInfoTable();

    // A fresh recording (all zero, REC_EMPTY) appended; null when the table already holds 49.
    CVRMRecording* AddNode();
    CVRMRecording* GetNode(int i) { return m_Recordings.Get(i); }
    const CVRMRecording* GetNode(int i) const { return m_Recordings.Get(i); }
    CVRMRecording* operator[](int i) { return m_Recordings.Get(i); }
    const CVRMRecording* operator[](int i) const { return m_Recordings.Get(i); }
    // A fresh recording before entry i; null when i is no index or the table already holds 49.
    CVRMRecording* InsertNode(int i);
    bool DeleteNode(int i) { return m_Recordings.Delete(i); }
    // Exchanges the positions of recordings i and j; the objects stay where they are.
    bool SwapNode(int i, int j) { return m_Recordings.Swap(i, j); }
    int GetCount() const { return m_Recordings.GetCount(); }
    // Always false: the table always occupies its area of the file.
    bool IsEmpty() const { return false; }

    // Reads slot after slot until a status byte of 0 or 49 slots.
    bool Parse(unsigned char* const data);
    // The same within the size bytes at data; false, and the table cleared, when a status byte
    // or a recording that the reading reaches lies beyond them.
    bool Parse(const unsigned char* data, std::size_t size);
    void AutoComplete() {}
    std::uint32_t GetDataSize() const { return std::uint32_t(MAX_RECORDINGS) * sizeof(tag_VRMI_RECI); }
    // Recording i at out + 512 x i; nothing else is written.
    void GetData(unsigned char* out);
    void Clear() { m_Recordings.Clear(); }

private:
    void Assign(const CVRMRecInfoTable& other);

    CNodeList<CVRMRecording> m_Recordings;
};

// ---------------------------------------------------------------------------------------------
// The chapter table: a 32-byte header and up to 254 chapters, in a fixed area of 4096 bytes.
class ZERLIN_API CVRMChapterTable {
public:
    static constexpr int MAX_CHAPTERS = 254;

    CVRMChapterTable();
    CVRMChapterTable(const CVRMChapterTable& other);
    CVRMChapterTable& operator=(const CVRMChapterTable& other);
    virtual ~CVRMChapterTable();

    const tag_VRCHPIT_HEADER& GetHeader() const { return m_Header; }

    // 16 zero bytes appended; null when the table already holds 254.
    tag_VRCHPI* AddNode();
    tag_VRCHPI* GetNode(int i) { return m_Chapters.Get(i); }
    const tag_VRCHPI* GetNode(int i) const { return m_Chapters.Get(i); }
    tag_VRCHPI* operator[](int i) { return m_Chapters.Get(i); }
    const tag_VRCHPI* operator[](int i) const { return m_Chapters.Get(i); }
    // 16 zero bytes before entry i; null when i is no index or the table already holds 254.
    tag_VRCHPI* InsertNode(int i);
    bool DeleteNode(int i) { return m_Chapters.Delete(i); }
    int GetCount() const { return m_Chapters.GetCount(); }
    // Always false: the table always occupies its area of the file.
    bool IsEmpty() const { return false; }

    // Reads the header and CHPI_Ns chapters after it.
    bool Parse(unsigned char* const data);
    // The same within the size bytes at data; false, and the table cleared, when CHPI_Ns is
    // above 254 (more than the area holds) or the chapters lie beyond the size bytes.
    bool Parse(const unsigned char* data, std::size_t size);
    // CHPI_Ns becomes the chapter count, nothing else changes.
    void AutoComplete();
    std::uint32_t GetDataSize() const { return 4096; }
    // The header, then the chapters back to back; nothing after the last chapter is written.
    void GetData(unsigned char* out);
    void Clear();

private:
    void Assign(const CVRMChapterTable& other);
    void SwapHLBytes();

    tag_VRCHPIT_HEADER m_Header;
    CNodeList<tag_VRCHPI> m_Chapters;
};

// ---------------------------------------------------------------------------------------------
// The VR manager information file: the management table, the chapter table and the recording
// table at their fixed positions.
class ZERLIN_API CVRMInfo : public CInformationFile {
public:
    CVRMInfo();
    CVRMInfo(const CVRMInfo& other);
    CVRMInfo& operator=(const CVRMInfo& other);
    virtual ~CVRMInfo();

    tag_INFO_FILE_KIND GetKind() const override { return INFO_FILE_VRM; }

    CVRMI_MAT& GetMAT() { return m_MAT; }
    const CVRMI_MAT& GetMAT() const { return m_MAT; }
    CVRMChapterTable& GetChapterTable() { return m_ChapterTable; }
    const CVRMChapterTable& GetChapterTable() const { return m_ChapterTable; }
    CVRMRecInfoTable& GetRecInfoTable() { return m_RecInfoTable; }
    const CVRMRecInfoTable& GetRecInfoTable() const { return m_RecInfoTable; }

    // Loads the file at path. The management table is always read; mask bit 0 (0x01) selects
    // the chapter table and bit 1 (0x02) the recording table, the other bits select nothing.
    // A structure that is not selected stays empty. False, with a report on the debug output,
    // when the file cannot be read or a selected structure does not fit the file.
    bool LoadFromFile(const char* path, unsigned char mask) override;
    // Exactly what LoadFromFile does once the file is read, on size bytes at data.
    bool LoadFromBuffer(const unsigned char* data, std::size_t size, unsigned char mask) override;
    // Writes the 32768 bytes of the file as the structures stand (no AutoComplete); writes nothing
    // and fails with "GetData of <structure> would not load again" when those bytes, loaded
    // again, would not give this file back (a count the host did not complete).
    bool SaveToFile(const char* path) override;

    // VRMI_SZ and CHPI_Ns.
    void AutoComplete() override;
    std::uint32_t GetDataSize() const override { return 16 * DVD_SECTOR_SIZE; }
    // Writes the three structures at their positions in a zero-filled buffer of 32768 bytes.
    void GetData(unsigned char* out) override;
    // A zero-filled buffer of GetDataSize() bytes, owned by the caller and released by FreeData.
    unsigned char* AllocData();
    void FreeData(unsigned char* data);
    void Clear();

    // The management table, the chapter table and the recording table, in file order.
    static const tag_FILE_TABLE* GetFileTables(std::size_t& count);
    // Each structure of the file at data (size bytes) this object was loaded from, at its fixed
    // position, with its fixed size and what data holds of it.
    std::vector<tag_TABLE_EXTENT> GetTableExtents(const unsigned char* data, std::size_t size) const override;
    // The start sector of table number table of GetFileTables() as the management table holds
    // it now (its fixed sector for a structure at a fixed position); 0 past the last table.
    std::uint32_t GetStartSector(std::size_t table) const;

private:
    struct FrameView;

    void Assign(const CVRMInfo& other);
    void ParseFile(CInfoFrame& frame, const unsigned char* data, std::size_t size, unsigned char mask);
    // Raises (see ProveLayout) when the size bytes at data, a layout of this file, would not load
    // again as the same file; file names it in the message when given.
    void ProveData(const unsigned char* data, std::size_t size, const char* file, const char* owner, const char* operation);

    CVRMI_MAT m_MAT;
    CVRMChapterTable m_ChapterTable;
    CVRMRecInfoTable m_RecInfoTable;
    std::unique_ptr<FrameView> m_Frame; // over the members above, made once by each constructor
};

} // namespace ZERLIN

#endif
