// zerlin: program chains and the tables that hold them. A program chain (PGCI) is its 236-byte
// general information followed by its command table, program map and cell tables; title program
// chains live in a PGC information table (VTS_PGCIT), menu program chains in the language units of
// a menu PGCI unit table (PGCI_UT).
#ifndef ZERLIN_PGC_H
#define ZERLIN_PGC_H

#include <cstddef>
#include <cstdint>

#include "zerlin/command.h"
#include "zerlin/common.h"

namespace ZERLIN {

#pragma pack(push, 1)
// The records keep their field comments in one column, as a table of the disc layout reads.
// clang-format off

// User operation control of a program chain: the 32 prohibition bits, bytes[0] holding bits 31-24.
// A set bit forbids the operation while the chain plays; the navigation pack of every video object
// unit carries the same four bytes (VOBU_UOP_CTL) for the unit it starts.
union tag_PGC_UOP_CTL {
    unsigned char bytes[4];
};

// The 25 user operations a disc can forbid, as bits of the number that tag_PGC_UOP_CTL holds
// big-endian. Bits 25-31 are reserved.
const std::uint32_t UOP_TITLE_OR_TIME_PLAY = 1u << 0;
const std::uint32_t UOP_CHAPTER_SEARCH_OR_PLAY = 1u << 1;
const std::uint32_t UOP_TITLE_PLAY = 1u << 2;
const std::uint32_t UOP_STOP = 1u << 3;
const std::uint32_t UOP_GO_UP = 1u << 4;
const std::uint32_t UOP_TIME_OR_CHAPTER_SEARCH = 1u << 5;
const std::uint32_t UOP_PREV_OR_TOP_PG_SEARCH = 1u << 6;
const std::uint32_t UOP_NEXT_PG_SEARCH = 1u << 7;
const std::uint32_t UOP_FORWARD_SCAN = 1u << 8;
const std::uint32_t UOP_BACKWARD_SCAN = 1u << 9;
const std::uint32_t UOP_TITLE_MENU_CALL = 1u << 10;
const std::uint32_t UOP_ROOT_MENU_CALL = 1u << 11;
const std::uint32_t UOP_SUBPIC_MENU_CALL = 1u << 12;
const std::uint32_t UOP_AUDIO_MENU_CALL = 1u << 13;
const std::uint32_t UOP_ANGLE_MENU_CALL = 1u << 14;
const std::uint32_t UOP_CHAPTER_MENU_CALL = 1u << 15;
const std::uint32_t UOP_RESUME = 1u << 16;
const std::uint32_t UOP_BUTTON_SELECT_OR_ACTIVATE = 1u << 17;
const std::uint32_t UOP_STILL_OFF = 1u << 18;
const std::uint32_t UOP_PAUSE_ON = 1u << 19;
const std::uint32_t UOP_AUDIO_STREAM_CHANGE = 1u << 20;
const std::uint32_t UOP_SUBPIC_STREAM_CHANGE = 1u << 21;
const std::uint32_t UOP_ANGLE_CHANGE = 1u << 22;
const std::uint32_t UOP_KARAOKE_AUDIO_PRES_MODE_CHANGE = 1u << 23;
const std::uint32_t UOP_VIDEO_PRES_MODE_CHANGE = 1u << 24;
const std::uint32_t UOP_ALL = (1u << 25) - 1;

// PGC_GI: the general information at the start of every program chain, 236 bytes. The seven
// 16-bit fields are held in host order, every other byte as stored.
// PG_Ns: bits 6-0 count the programs; bit 7 is not part of the count and is carried as stored.
const unsigned char PG_Ns_COUNT = 0x7F;
const unsigned char PG_Ns_BIT7 = 0x80;

// PGC_AST_CTL[i][0] and PGC_SPST_CTL[i][0]: the stream is available.
const unsigned char PGC_STREAM_AVAILABLE = 0x80;

// What one stream number is to a program chain. A stream is the chain's (and the title's, for a
// title's first chain) when its domain describes it (the number is below VTS_AST_Ns, VTS_SPST_Ns,
// VTSM_AST_Ns ...) and the chain marks it available in PGC_AST_CTL or PGC_SPST_CTL.
enum tag_STREAM_USE {
    STREAM_NONE = 0,       // neither described nor marked available
    STREAM_UNUSED = 1,     // described, but the chain does not mark it available: not the chain's
    STREAM_USED = 2,       // described and marked available: one of the chain's streams
    STREAM_UNDESCRIBED = 3 // marked available, but the domain describes no such stream
};

struct tag_PGC_GI {
    unsigned char RESERVED_000[2];
    unsigned char PG_Ns;                 // bits 6-0: number of programs; bit 7 carried
    unsigned char C_Ns;                  // number of cells
    tag_PRESENT_TIME PGC_PB_TM;          // playback time of the chain
    tag_PGC_UOP_CTL PGC_UOP_CTL;
    unsigned char PGC_AST_CTL[8][2];     // per audio stream: byte 0 bit 7 available, bits 2-0 stream
    unsigned char PGC_SPST_CTL[32][4];   // per sub-picture stream: byte 0 bit 7 available; bits 4-0 of
                                         // bytes 0-3: stream for 4:3, wide, letterbox, pan-scan
    std::uint16_t NEXT_PGCN;
    std::uint16_t PREV_PGCN;
    std::uint16_t GOUP_PGCN;
    unsigned char PG_PB_MODE;
    unsigned char PGC_STILL_TM;
    unsigned char PGC_SP_PLT[16][4];     // sub-picture palette: reserved, Y, Cr, Cb
    std::uint16_t PGC_CMDT_SA;           // offsets from the chain's first byte, 0 = table absent
    std::uint16_t PGC_PGMAP_SA;
    std::uint16_t C_PBIT_SA;
    std::uint16_t C_POSIT_SA;
};

// PGC_CMDT header: the command counts and the end address of the command table.
struct tag_PGC_CMDT_HEADER {
    std::uint16_t PRE_CMD_Ns;
    std::uint16_t POST_CMD_Ns;
    std::uint16_t C_CMD_Ns;
    std::uint16_t PGC_CMDT_EA;
};

// One cell: its 24-byte cell playback record (C_PBIT, bytes 0-23) joined with its 4-byte cell
// position record (C_POSIT, bytes 24-27). The 32-bit sector fields and C_VOB_IDN are held in host
// order.
// The bits of C_CAT[0], the first byte of a cell's category.
const unsigned char C_CAT_BLOCK_MODE = 0xC0;             // bits 7-6, one of the C_CAT_BLOCK_MODE_ values
const unsigned char C_CAT_BLOCK_MODE_NONE = 0x00;        // not in a block
const unsigned char C_CAT_BLOCK_MODE_FIRST = 0x40;       // the first cell of a block
const unsigned char C_CAT_BLOCK_MODE_INSIDE = 0x80;
const unsigned char C_CAT_BLOCK_MODE_LAST = 0xC0;        // the last cell of a block
const unsigned char C_CAT_BLOCK_TYPE = 0x30;             // bits 5-4
const unsigned char C_CAT_BLOCK_TYPE_ANGLE = 0x10;       // an angle block
const unsigned char C_CAT_SEAMLESS = 0x08;               // plays seamlessly after the cell before
const unsigned char C_CAT_INTERLEAVED = 0x04;            // an interleaved cell
const unsigned char C_CAT_STC_DISCONTINUITY = 0x02;      // the system time clock restarts
const unsigned char C_CAT_SEAMLESS_ANGLE = 0x01;         // angle changes are seamless

struct tag_C_INFO {
    unsigned char C_CAT[4];              // block mode and type, flags, still time, cell command number
    tag_PRESENT_TIME C_PBTM;             // playback time of the cell
    std::uint32_t C_FVOBU_SA;            // first sector of the first VOBU
    std::uint32_t C_FILVU_EA;            // last sector of the first interleaved unit
    std::uint32_t C_LVOBU_SA;            // first sector of the last VOBU
    std::uint32_t C_LVOBU_EA;            // last sector of the last VOBU
    std::uint16_t C_VOB_IDN;             // video object of the cell
    unsigned char RESERVED_01A;
    unsigned char C_CELL_IDN;            // cell within the video object; 0xFF: DVD+VR placeholder
};

// Header of a PGC information table and of a menu language unit.
struct tag_PGCIT_HEADER {
    std::uint16_t PGCI_SRP_Ns;           // number of search pointers
    unsigned char RESERVED_002[2];
    std::uint32_t PGCIT_EA;
};

// Search pointer of a title program chain: category and offset of the chain from the table's
// first byte.
// The bits of PGC_CAT[0] of a search pointer: the entry bit, and the title number of a title chain
// or the menu type of a menu chain (2 title menu of the video manager; 3 root, 4 sub-picture,
// 5 audio, 6 angle, 7 chapter menu of a title set).
const unsigned char PGC_CAT_ENTRY = 0x80;
const unsigned char PGC_CAT_TITLE_NUMBER = 0x7F;
const unsigned char PGC_CAT_MENU_TYPE = 0x0F;

struct tag_VTS_PGC_CAT {
    unsigned char PGC_CAT[2];            // byte 0: bit 7 entry chain, bits 6-0 title number
    std::uint16_t PTL_ID_FLD;            // parental management mask
    std::uint32_t PGCI_SA;
};

// Search pointer of a menu program chain, laid out as the title one.
struct tag_MENU_PGC_CAT {
    unsigned char PGC_CAT[2];            // byte 0: bit 7 entry chain, bits 3-0 menu type
    std::uint16_t PTL_ID_FLD;
    std::uint32_t PGCI_SA;
};

// Header of a menu PGCI unit table.
struct tag_PGCI_UT_HEADER {
    std::uint16_t LU_Ns;                 // number of language units
    unsigned char RESERVED_002[2];
    std::uint32_t PGCI_UT_EA;
};

// Search record of one menu language unit, 8 bytes on disc.
// The bits of MENU_EXIST_FLAG: which menus the language unit has. The video manager uses only
// 0x80, for its title menu. dvdauthor 0.7.2 writes the title set bits in the reverse order.
const unsigned char MENU_EXIST_TITLE = 0x80;             // video manager
const unsigned char MENU_EXIST_ROOT = 0x80;              // title set
const unsigned char MENU_EXIST_SUBPICTURE = 0x40;
const unsigned char MENU_EXIST_AUDIO = 0x20;
const unsigned char MENU_EXIST_ANGLE = 0x10;
const unsigned char MENU_EXIST_PTT = 0x08;               // chapter menu

struct tag_MENU_LU_SRP {
    std::uint16_t LANG_CD;               // ISO 639 code, first letter in the high byte
    unsigned char LANG_CD_EXT;
    unsigned char MENU_EXIST_FLAG;       // one bit per menu type present
    std::uint32_t PGCI_LU_SA;            // offset of the language unit from the table's first byte
};

// clang-format on
#pragma pack(pop)

static_assert(sizeof(tag_PGC_UOP_CTL) == 4, "tag_PGC_UOP_CTL is 4 bytes");
static_assert(sizeof(tag_PGC_GI) == 236, "PGC_GI is 236 bytes");
static_assert(offsetof(tag_PGC_GI, PG_Ns) == 0x02, "PG_Ns");
static_assert(offsetof(tag_PGC_GI, C_Ns) == 0x03, "C_Ns");
static_assert(offsetof(tag_PGC_GI, PGC_PB_TM) == 0x04, "PGC_PB_TM");
static_assert(offsetof(tag_PGC_GI, PGC_UOP_CTL) == 0x08, "PGC_UOP_CTL");
static_assert(offsetof(tag_PGC_GI, PGC_AST_CTL) == 0x0C, "PGC_AST_CTL");
static_assert(offsetof(tag_PGC_GI, PGC_SPST_CTL) == 0x1C, "PGC_SPST_CTL");
static_assert(offsetof(tag_PGC_GI, NEXT_PGCN) == 0x9C, "NEXT_PGCN");
static_assert(offsetof(tag_PGC_GI, PREV_PGCN) == 0x9E, "PREV_PGCN");
static_assert(offsetof(tag_PGC_GI, GOUP_PGCN) == 0xA0, "GOUP_PGCN");
static_assert(offsetof(tag_PGC_GI, PG_PB_MODE) == 0xA2, "PG_PB_MODE");
static_assert(offsetof(tag_PGC_GI, PGC_STILL_TM) == 0xA3, "PGC_STILL_TM");
static_assert(offsetof(tag_PGC_GI, PGC_SP_PLT) == 0xA4, "PGC_SP_PLT");
static_assert(offsetof(tag_PGC_GI, PGC_CMDT_SA) == 0xE4, "PGC_CMDT_SA");
static_assert(offsetof(tag_PGC_GI, PGC_PGMAP_SA) == 0xE6, "PGC_PGMAP_SA");
static_assert(offsetof(tag_PGC_GI, C_PBIT_SA) == 0xE8, "C_PBIT_SA");
static_assert(offsetof(tag_PGC_GI, C_POSIT_SA) == 0xEA, "C_POSIT_SA");
static_assert(sizeof(tag_PGC_CMDT_HEADER) == 8, "PGC_CMDT header is 8 bytes");
static_assert(offsetof(tag_PGC_CMDT_HEADER, POST_CMD_Ns) == 2, "POST_CMD_Ns");
static_assert(offsetof(tag_PGC_CMDT_HEADER, C_CMD_Ns) == 4, "C_CMD_Ns");
static_assert(offsetof(tag_PGC_CMDT_HEADER, PGC_CMDT_EA) == 6, "PGC_CMDT_EA");
static_assert(sizeof(tag_C_INFO) == 28, "tag_C_INFO is a 24-byte playback and a 4-byte position record");
static_assert(offsetof(tag_C_INFO, C_PBTM) == 4, "C_PBTM");
static_assert(offsetof(tag_C_INFO, C_FVOBU_SA) == 8, "C_FVOBU_SA");
static_assert(offsetof(tag_C_INFO, C_FILVU_EA) == 12, "C_FILVU_EA");
static_assert(offsetof(tag_C_INFO, C_LVOBU_SA) == 16, "C_LVOBU_SA");
static_assert(offsetof(tag_C_INFO, C_LVOBU_EA) == 20, "C_LVOBU_EA");
static_assert(offsetof(tag_C_INFO, C_VOB_IDN) == 24, "C_VOB_IDN: the position record follows the playback record");
static_assert(offsetof(tag_C_INFO, RESERVED_01A) == 26, "reserved byte of the position record");
static_assert(offsetof(tag_C_INFO, C_CELL_IDN) == 27, "C_CELL_IDN");
static_assert(sizeof(tag_PGCIT_HEADER) == 8, "PGCIT header is 8 bytes");
static_assert(offsetof(tag_PGCIT_HEADER, RESERVED_002) == 2, "reserved bytes of the PGCIT header");
static_assert(offsetof(tag_PGCIT_HEADER, PGCIT_EA) == 4, "PGCIT_EA");
static_assert(sizeof(tag_VTS_PGC_CAT) == 8, "tag_VTS_PGC_CAT is 8 bytes");
static_assert(offsetof(tag_VTS_PGC_CAT, PTL_ID_FLD) == 2, "PTL_ID_FLD");
static_assert(offsetof(tag_VTS_PGC_CAT, PGCI_SA) == 4, "PGCI_SA");
static_assert(sizeof(tag_MENU_PGC_CAT) == 8, "tag_MENU_PGC_CAT is 8 bytes");
static_assert(offsetof(tag_MENU_PGC_CAT, PTL_ID_FLD) == 2, "PTL_ID_FLD");
static_assert(offsetof(tag_MENU_PGC_CAT, PGCI_SA) == 4, "PGCI_SA");
static_assert(sizeof(tag_PGCI_UT_HEADER) == 8, "PGCI_UT header is 8 bytes");
static_assert(offsetof(tag_PGCI_UT_HEADER, RESERVED_002) == 2, "reserved bytes of the PGCI_UT header");
static_assert(offsetof(tag_PGCI_UT_HEADER, PGCI_UT_EA) == 4, "PGCI_UT_EA");
static_assert(sizeof(tag_MENU_LU_SRP) == 8, "language unit search record is 8 bytes");
static_assert(offsetof(tag_MENU_LU_SRP, LANG_CD_EXT) == 2, "LANG_CD_EXT");
static_assert(offsetof(tag_MENU_LU_SRP, MENU_EXIST_FLAG) == 3, "MENU_EXIST_FLAG");
static_assert(offsetof(tag_MENU_LU_SRP, PGCI_LU_SA) == 4, "PGCI_LU_SA");

// ---------------------------------------------------------------------------------------------
// PGC_CMDT: the pre-, post- and cell commands of a program chain. On disc the 8-byte header, then
// all pre-commands, all post-commands and all cell commands, 8 bytes each. A list is chosen by its
// kind; any other kind selects no list. Command words are carried exactly as stored.
const unsigned char PGC_CMD_PRE = 0;
const unsigned char PGC_CMD_POST = 1;
const unsigned char PGC_CMD_CELL = 2;

class ZERLIN_API CPGCCmdTable {
public:
    CPGCCmdTable();
    CPGCCmdTable(const CPGCCmdTable& other);
    CPGCCmdTable& operator=(const CPGCCmdTable& other);
    virtual ~CPGCCmdTable();

    const tag_PGC_CMDT_HEADER& GetHeader() const { return m_Header; }

    int GetPreCmdCount() const { return m_Counts[PGC_CMD_PRE]; }
    int GetPostCmdCount() const { return m_Counts[PGC_CMD_POST]; }
    int GetCellCmdCount() const { return m_Counts[PGC_CMD_CELL]; }

    CDVDCommand* AddNode(unsigned char kind);
    CDVDCommand* GetNode(unsigned char kind, int index);
    const CDVDCommand* GetNode(unsigned char kind, int index) const;
    CDVDCommand* InsertNode(unsigned char kind, int index);
    bool DeleteNode(unsigned char kind, int index);

    // Empty one list; the header keeps its counts until the next AutoComplete().
    void ClearPreCmds() { ClearKind(PGC_CMD_PRE); }
    void ClearPostCmds() { ClearKind(PGC_CMD_POST); }
    void ClearCellCmds() { ClearKind(PGC_CMD_CELL); }
    void Clear();
    bool IsEmpty() const;

    bool Parse(unsigned char* const data);
    // False, and the table cleared, when the header, the commands it counts or its end address
    // reach past the size bytes at data.
    bool Parse(const unsigned char* data, std::size_t size);
    // Counts from the lists; PGC_CMDT_EA = 8 x (pre + post + cell) + 7.
    void AutoComplete();
    // 0 when empty, else the stored PGC_CMDT_EA + 1.
    std::uint32_t GetDataSize() const;
    // Writes the header as stored and the commands, never more than GetDataSize() bytes: when the
    // lists grew after the last AutoComplete() the commands past the end address are not written.
    void GetData(unsigned char* out);

private:
    friend class CPGCInfo;
    // Parse, with the commands made in storage, room commands (see CNodeList::AddRunInto).
    bool ParseInto(const unsigned char* data, std::size_t size, CDVDCommand* storage, std::size_t room);
    void Assign(const CPGCCmdTable& other);
    void SwapHLBytes();
    // The index in m_Commands of command index of kind, when index is one of its commands (or,
    // with end, just past its last one); -1 otherwise.
    int Locate(unsigned char kind, int index, bool end) const;
    void ClearKind(unsigned char kind);

    tag_PGC_CMDT_HEADER m_Header;
    // All commands in disc order, as one list: the pre-commands, then the post-commands, then the
    // cell commands; m_Counts gives how many of each kind, indexed by kind.
    CNodeList<CDVDCommand> m_Commands;
    int m_Counts[3];
};

// ---------------------------------------------------------------------------------------------
// PGC_PGMAP: the entry cell number (from 1) of each program, one byte each, padded to an even
// length on disc. The count lives in the chain's PG_Ns.
class ZERLIN_API CPGCProgramMap {
public:
    CPGCProgramMap();
    CPGCProgramMap(const CPGCProgramMap& other);
    CPGCProgramMap& operator=(const CPGCProgramMap& other);
    virtual ~CPGCProgramMap();

    int GetCount() const { return m_Entries.GetCount(); }
    bool IsEmpty() const { return m_Entries.IsEmpty(); }
    unsigned char* AddNode() { return m_Entries.Add(); }
    unsigned char* GetNode(int index) { return m_Entries.Get(index); }
    const unsigned char* GetNode(int index) const { return m_Entries.Get(index); }
    unsigned char* operator[](int index) { return m_Entries.Get(index); }
    const unsigned char* operator[](int index) const { return m_Entries.Get(index); }
    unsigned char* InsertNode(int index) { return m_Entries.Insert(index); }
    bool DeleteNode(int index) { return m_Entries.Delete(index); }
    void Clear() { m_Entries.Clear(); }

    // Reads count entries (none when count < 1).
    bool Parse(unsigned char* const data, int count);
    // False, and the map cleared, when the count entries reach past the size bytes at data.
    bool Parse(const unsigned char* data, std::size_t size, int count);
    void AutoComplete() {}
    // 0 when empty, else the count rounded up to even.
    std::uint32_t GetDataSize() const;
    // Writes count bytes; the pad byte is left to the zero-filled output buffer.
    void GetData(unsigned char* out);

private:
    friend class CPGCInfo;
    // Parse, with the entries made in storage, room entries (see CNodeList::AddRunInto).
    bool ParseInto(const unsigned char* data, std::size_t size, int count, unsigned char* storage, std::size_t room);
    void Assign(const CPGCProgramMap& other);

    CNodeList<unsigned char> m_Entries;
};

// ---------------------------------------------------------------------------------------------
// C_PBIT and C_POSIT: one tag_C_INFO per cell. On disc all 24-byte playback records, then directly
// behind them all 4-byte position records. The count lives in the chain's C_Ns.
class ZERLIN_API CPGCCellTable {
public:
    CPGCCellTable();
    CPGCCellTable(const CPGCCellTable& other);
    CPGCCellTable& operator=(const CPGCCellTable& other);
    virtual ~CPGCCellTable();

    int GetCount() const { return m_Cells.GetCount(); }
    bool IsEmpty() const { return m_Cells.IsEmpty(); }
    tag_C_INFO* AddNode() { return m_Cells.Add(); }
    tag_C_INFO* GetNode(int index) { return m_Cells.Get(index); }
    const tag_C_INFO* GetNode(int index) const { return m_Cells.Get(index); }
    tag_C_INFO* operator[](int index) { return m_Cells.Get(index); }
    const tag_C_INFO* operator[](int index) const { return m_Cells.Get(index); }
    tag_C_INFO* InsertNode(int index) { return m_Cells.Insert(index); }
    bool DeleteNode(int index) { return m_Cells.Delete(index); }
    void Clear() { m_Cells.Clear(); }

    // Reads count playback records and the count position records behind them.
    bool Parse(unsigned char* const data, int count);
    // False, and the table cleared, when the 28 x count bytes reach past the size bytes at data.
    bool Parse(const unsigned char* data, std::size_t size, int count);
    void AutoComplete() {}
    // 0 when empty, else 28 x count.
    std::uint32_t GetDataSize() const;
    void GetData(unsigned char* out);

private:
    friend class CPGCInfo;
    // Parse, with the cells made in storage, room cells (see CNodeList::AddRunInto).
    bool ParseInto(const unsigned char* data, std::size_t size, int count, tag_C_INFO* storage, std::size_t room);
    void Assign(const CPGCCellTable& other);

    CNodeList<tag_C_INFO> m_Cells;
};

// ---------------------------------------------------------------------------------------------
// PGCI: one program chain, its general information and its three tables. On disc the header, the
// command table, the program map, then the cell playback and cell position tables, each directly
// behind the one before.
class ZERLIN_API CPGCInfo {
public:
    CPGCInfo();
    CPGCInfo(const CPGCInfo& other);
    CPGCInfo& operator=(const CPGCInfo& other);
    virtual ~CPGCInfo();

    const tag_PGC_GI& GetHeader() const { return m_Header; }
    CPGCCmdTable& GetCmdTable() { return m_CmdTable; }
    const CPGCCmdTable& GetCmdTable() const { return m_CmdTable; }
    CPGCProgramMap& GetProgramMap() { return m_ProgramMap; }
    const CPGCProgramMap& GetProgramMap() const { return m_ProgramMap; }
    CPGCCellTable& GetCellTable() { return m_CellTable; }
    const CPGCCellTable& GetCellTable() const { return m_CellTable; }
    bool HasCmdTable() const { return !m_CmdTable.IsEmpty(); }
    bool HasProgramMap() const { return !m_ProgramMap.IsEmpty(); }
    bool HasCellInfoTable() const { return !m_CellTable.IsEmpty(); }

    void Clear();
    void ClearCmdTable() { m_CmdTable.Clear(); }
    void ClearProgramMap() { m_ProgramMap.Clear(); }
    void ClearCellTable() { m_CellTable.Clear(); }
    // True when all three tables are empty, whatever the header holds.
    bool IsEmpty() const;

    void SetPlayBackTime(VIDEO_FPS fps, std::uint32_t milliseconds);
    void SetPlayBackTime(const tag_PRESENT_TIME& time);
    void SetUserOPCtrl(const tag_PGC_UOP_CTL& control);
    // Audio stream control entry index (0-7): bit 7 available, bits 2-0 the stream; bits 6-3 kept.
    bool SetAudioStreamState(int index, bool available, unsigned char stream);
    // Sub-picture stream control entry index (0-31): bit 7 of byte 0 available, bits 4-0 of bytes
    // 0-3 the streams for 4:3, wide, letterbox and pan-scan display; other bits kept.
    bool SetSubPicStreamState(int index, bool available, unsigned char a, unsigned char b, unsigned char c, unsigned char d);
    // What audio stream index (0-7) or sub-picture stream index (0-31) is to this chain, when its
    // domain describes described streams of the kind; STREAM_NONE for an index out of range.
    tag_STREAM_USE GetAudioStreamUse(int index, int described) const;
    tag_STREAM_USE GetSubPicStreamUse(int index, int described) const;
    // Each argument that is not null is copied into its field.
    void SetNVCtrl(const std::uint16_t* next, const std::uint16_t* prev, const std::uint16_t* goUp, const unsigned char* mode,
                   const unsigned char* still);
    // Palette entry index (0-15): each argument that is not null becomes byte 1, 2 or 3.
    bool SetSubPicPalette(int index, const unsigned char* y, const unsigned char* cr, const unsigned char* cb);

    bool Parse(unsigned char* const data);
    // False, and the chain cleared, when the header, or a table it locates, reaches past the size
    // bytes at data. The position records are read from behind the playback records; C_POSIT_SA
    // is not used for reading.
    bool Parse(const unsigned char* data, std::size_t size);
    // Completes the command table, then counts and offsets: tables directly behind the header in
    // disc order, an empty table at offset 0.
    void AutoComplete();
    // 0 when all tables are empty, else 236 + the three tables' sizes.
    std::uint32_t GetDataSize() const;
    // Writes nothing for an empty chain. Otherwise the header, and each table that is not empty at
    // its stored offset; a table whose offset is 0 or that would end past GetDataSize() (the owner
    // skipped AutoComplete()) is not written.
    void GetData(unsigned char* out);

    // Builds the placeholder chain of a DVD+VR title set, replacing everything the chain held: one
    // program of one cell whose C_CELL_IDN is 0xFF, a playback time of one second (30 frames per
    // second when rate is 0, else 25), pre-command 1 a copy of command, pre-command 2 and
    // post-command 1 a call of video manager chain 2 resuming at cell 1. The chain comes complete:
    // its counts, offsets and command table header are those AutoComplete() gives, 298 bytes.
    void AsEmptyVRPGC(unsigned char rate, const CDVDCommand& command);
    // True for one program, one cell, and that cell's C_CELL_IDN 0xFF.
    bool IsEmptyVRPGC() const;

private:
    void Assign(const CPGCInfo& other);
    void SwapHLBytes();

    tag_PGC_GI m_Header;
    // The commands, programs and cells as a parse reads them, in one block: each of the three
    // tables holds its part without owning it. Declared before them, so that it outlives them.
    CNodeList<unsigned char> m_ParsedEntries;
    CPGCCmdTable m_CmdTable;
    CPGCProgramMap m_ProgramMap;
    CPGCCellTable m_CellTable;
};

// ---------------------------------------------------------------------------------------------
// The design that PGC information tables and menu language units share: a list of search pointers
// (SRP, one of the 8-byte records above) and a list of program chains, each chain held once and
// each search pointer naming its chain by index, so that several search pointers may share a
// chain. On disc: the 8-byte header, the search pointers, then every chain once, in list order.
//
// Reading gives one chain per distinct PGCI_SA, in ascending offset order, and each search pointer
// the index of its offset among them. A chain without commands, programs or cells takes no room,
// so a PGCI_SA one past the table's last byte (PGCIT_EA + 1) names an empty chain, read without
// reading any bytes. A table is refused when its end address lies past the bytes given, when a
// search pointer's PGCI_SA points back into the header and search pointers or further past the
// end address, when a chain is refused, or when the distinct chains together claim more bytes
// (each at least its 236-byte header) than lie behind the search pointers, as chains that overlap
// do.
//
// AutoComplete() gives each chain its offset and each search pointer the offset of the chain it
// names; an empty chain, which takes no room, gets the offset one past the table's last byte, so
// that its search pointers never share the offset of the chain behind it. A search pointer whose
// index names no chain (-1 from AddSRP()/InsertSRP(), or an index left behind by DeletePGC())
// gets that offset too: it names no chain that is written, rather than whatever chain lies at a
// stale offset, and reads back as naming an empty chain. Deleting, inserting or swapping chains
// does not renumber the indices; re-point search pointers with SetPGCIndexOfSRP().
// Every member is defined in the library, none inline: a DLL built by MinGW does not export the
// inline members of an explicitly instantiated template, so a host would find no definition.
template <class SRP> class ZERLIN_API CPGCSearchTable {
public:
    CPGCSearchTable();
    CPGCSearchTable(const CPGCSearchTable& other);
    CPGCSearchTable& operator=(const CPGCSearchTable& other);
    ~CPGCSearchTable();

    const tag_PGCIT_HEADER& GetHeader() const;

    void Clear();
    bool IsEmpty() const;
    int GetSRPCount() const;
    int GetPGCCount() const;

    CPGCInfo* AddPGC();
    CPGCInfo* GetPGC(int index);
    const CPGCInfo* GetPGC(int index) const;
    CPGCInfo* InsertPGC(int index);
    bool DeletePGC(int index);
    bool SwapPGC(int a, int b);

    SRP* AddSRP();
    SRP* GetSRP(int index, int* pgcIndex);
    const SRP* GetSRP(int index, int* pgcIndex) const;
    SRP* InsertSRP(int index);
    bool DeleteSRP(int index);
    bool SetPGCIndexOfSRP(int index, int pgcIndex);

    bool Parse(const unsigned char* data, std::size_t size);
    void AutoComplete();
    // 0 when there are no search pointers, else 8 + 8 x search pointers + the chains' sizes.
    std::uint32_t GetDataSize() const;
    // Writes nothing when there are no search pointers; chains directly behind one another.
    void GetData(unsigned char* out);

private:
    struct Pointer {
        SRP record;
        int pgcIndex;
    };

    void Assign(const CPGCSearchTable& other);
    void SwapHLBytes();

    tag_PGCIT_HEADER m_Header;
    CNodeList<Pointer> m_Pointers;
    CNodeList<CPGCInfo> m_Chains;
};

extern template class ZERLIN_API CPGCSearchTable<tag_VTS_PGC_CAT>;
extern template class ZERLIN_API CPGCSearchTable<tag_MENU_PGC_CAT>;

// ---------------------------------------------------------------------------------------------
// VTS_PGCIT: the program chains of a title set's titles, in the design of CPGCSearchTable.
// Occupies whole sectors.
class ZERLIN_API CPGCInfoTable {
public:
    CPGCInfoTable();
    CPGCInfoTable(const CPGCInfoTable& other);
    CPGCInfoTable& operator=(const CPGCInfoTable& other);
    virtual ~CPGCInfoTable();

    const tag_PGCIT_HEADER& GetHeader() const { return m_Table.GetHeader(); }

    void Clear() { m_Table.Clear(); }
    bool IsEmpty() const { return m_Table.IsEmpty(); }
    int GetSRPCount() const { return m_Table.GetSRPCount(); }
    int GetPGCCount() const { return m_Table.GetPGCCount(); }

    CPGCInfo* AddPGC() { return m_Table.AddPGC(); }
    CPGCInfo* GetPGC(int index) { return m_Table.GetPGC(index); }
    const CPGCInfo* GetPGC(int index) const { return m_Table.GetPGC(index); }
    CPGCInfo* InsertPGC(int index) { return m_Table.InsertPGC(index); }
    bool DeletePGC(int index) { return m_Table.DeletePGC(index); }
    // Exchanges two chains; the search pointers keep naming positions.
    bool SwapPGC(int a, int b) { return m_Table.SwapPGC(a, b); }

    tag_VTS_PGC_CAT* AddSRP() { return m_Table.AddSRP(); }
    tag_VTS_PGC_CAT* GetSRP(int index, int* pgcIndex = nullptr) { return m_Table.GetSRP(index, pgcIndex); }
    const tag_VTS_PGC_CAT* GetSRP(int index, int* pgcIndex = nullptr) const { return m_Table.GetSRP(index, pgcIndex); }
    tag_VTS_PGC_CAT* InsertSRP(int index) { return m_Table.InsertSRP(index); }
    bool DeleteSRP(int index) { return m_Table.DeleteSRP(index); }
    bool SetPGCIndexOfSRP(int index, int pgcIndex) { return m_Table.SetPGCIndexOfSRP(index, pgcIndex); }

    // Titles of a DVD+VR title set: with n chains, m = (n + 1) / 2, less one when chain m - 1 is
    // the empty DVD+VR placeholder; 0 without chains.
    int GetVRFullTitleCount() const;

    bool Parse(unsigned char* const data);
    bool Parse(const unsigned char* data, std::size_t size);
    void AutoComplete() { m_Table.AutoComplete(); }
    // 0 without search pointers, else 8 + 8 x search pointers + the chains' sizes, rounded up to
    // whole sectors.
    std::uint32_t GetDataSize() const;
    void GetData(unsigned char* out) { m_Table.GetData(out); }

private:
    void Assign(const CPGCInfoTable& other);

    CPGCSearchTable<tag_VTS_PGC_CAT> m_Table;
};

// ---------------------------------------------------------------------------------------------
// PGCI_LU: the menu program chains of one menu language, in the design of CPGCSearchTable. Part
// of a menu PGCI unit table; its size is not rounded.
class ZERLIN_API CLanguageUnit {
public:
    CLanguageUnit();
    CLanguageUnit(const CLanguageUnit& other);
    CLanguageUnit& operator=(const CLanguageUnit& other);
    virtual ~CLanguageUnit();

    const tag_PGCIT_HEADER& GetHeader() const { return m_Table.GetHeader(); }

    void Clear() { m_Table.Clear(); }
    bool IsEmpty() const { return m_Table.IsEmpty(); }
    int GetSRPCount() const { return m_Table.GetSRPCount(); }
    int GetPGCCount() const { return m_Table.GetPGCCount(); }

    CPGCInfo* AddPGC() { return m_Table.AddPGC(); }
    CPGCInfo* GetPGC(int index) { return m_Table.GetPGC(index); }
    const CPGCInfo* GetPGC(int index) const { return m_Table.GetPGC(index); }
    CPGCInfo* InsertPGC(int index) { return m_Table.InsertPGC(index); }
    bool DeletePGC(int index) { return m_Table.DeletePGC(index); }

    tag_MENU_PGC_CAT* AddSRP() { return m_Table.AddSRP(); }
    tag_MENU_PGC_CAT* GetSRP(int index, int* pgcIndex = nullptr) { return m_Table.GetSRP(index, pgcIndex); }
    const tag_MENU_PGC_CAT* GetSRP(int index, int* pgcIndex = nullptr) const { return m_Table.GetSRP(index, pgcIndex); }
    tag_MENU_PGC_CAT* InsertSRP(int index) { return m_Table.InsertSRP(index); }
    bool DeleteSRP(int index) { return m_Table.DeleteSRP(index); }
    bool SetPGCIndexOfSRP(int index, int pgcIndex) { return m_Table.SetPGCIndexOfSRP(index, pgcIndex); }

    bool Parse(unsigned char* const data);
    bool Parse(const unsigned char* data, std::size_t size);
    void AutoComplete() { m_Table.AutoComplete(); }
    // 0 without search pointers, else 8 + 8 x search pointers + the chains' sizes.
    std::uint32_t GetDataSize() const { return m_Table.GetDataSize(); }
    void GetData(unsigned char* out) { m_Table.GetData(out); }

private:
    void Assign(const CLanguageUnit& other);

    CPGCSearchTable<tag_MENU_PGC_CAT> m_Table;
};

// One entry of a menu PGCI unit table: the language's 8-byte search record and the language unit
// that the entry owns.
struct tag_MENU_LU_INFO : tag_MENU_LU_SRP {
    CLanguageUnit languageUnit;
};

// ---------------------------------------------------------------------------------------------
// PGCI_UT: the menu language units of a video manager or a title set. On disc the header, the
// search records, then the language units in entry order. Occupies whole sectors.
class ZERLIN_API CMenuPGCIUnitTable {
public:
    CMenuPGCIUnitTable();
    CMenuPGCIUnitTable(const CMenuPGCIUnitTable& other);
    CMenuPGCIUnitTable& operator=(const CMenuPGCIUnitTable& other);
    virtual ~CMenuPGCIUnitTable();

    const tag_PGCI_UT_HEADER& GetHeader() const { return m_Header; }

    void Clear();
    int GetCount() const { return m_Units.GetCount(); }
    bool IsEmpty() const { return m_Units.IsEmpty(); }
    tag_MENU_LU_INFO* AddNode() { return m_Units.Add(); }
    tag_MENU_LU_INFO* GetNode(int index) { return m_Units.Get(index); }
    const tag_MENU_LU_INFO* GetNode(int index) const { return m_Units.Get(index); }
    tag_MENU_LU_INFO* operator[](int index) { return m_Units.Get(index); }
    const tag_MENU_LU_INFO* operator[](int index) const { return m_Units.Get(index); }
    tag_MENU_LU_INFO* InsertNode(int index) { return m_Units.Insert(index); }
    bool DeleteNode(int index) { return m_Units.Delete(index); }

    bool Parse(unsigned char* const data);
    // A language unit without search pointers takes no room, so a PGCI_LU_SA one past the
    // table's last byte (PGCI_UT_EA + 1) names an empty unit, read without reading any bytes.
    // False, and the table cleared, when the end address or the search records reach past the
    // size bytes at data, when a PGCI_LU_SA points back into the header and search records or
    // further past the end address, when a language unit is refused, or when the units claim more bytes
    // than the table holds. Entries with equal offsets each get their own copy of the language
    // unit; units at distinct offsets must not claim more than the bytes behind the search
    // records, and all copies together at most 64 times those bytes.
    bool Parse(const unsigned char* data, std::size_t size);
    // LU_Ns, each language unit completed and placed behind the one before, PGCI_UT_EA; an empty
    // table gets PGCI_UT_EA = 7. An empty language unit, which takes no room, gets the offset one
    // past the table's last byte rather than that of the unit behind it.
    void AutoComplete();
    // 0 when empty, else the stored PGCI_UT_EA + 1 rounded up to whole sectors.
    std::uint32_t GetDataSize() const;
    // Writes the header, the search records and the language units, never more than GetDataSize()
    // bytes: a part that would end past it (the owner skipped AutoComplete()) is not written.
    void GetData(unsigned char* out);

private:
    void Assign(const CMenuPGCIUnitTable& other);
    void SwapHLBytes();

    tag_PGCI_UT_HEADER m_Header;
    CNodeList<tag_MENU_LU_INFO> m_Units;
};

} // namespace ZERLIN

#endif
