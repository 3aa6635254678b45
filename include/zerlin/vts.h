// zerlin: the tables of a video title set information file (VTS_nn_0.IFO).
#ifndef ZERLIN_VTS_H
#define ZERLIN_VTS_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "zerlin/common.h"
#include "zerlin/information_file.h"
#include "zerlin/load_failure.h"
#include "zerlin/maps.h"
#include "zerlin/pgc.h"

namespace ZERLIN {

class CDiscInfo;
class CInfoFrame;

#pragma pack(push, 1)
// The records keep their field comments in one column, as a table of the disc layout reads.
// clang-format off

// VTSI_MAT: the management table, the whole first sector (2048 bytes) of the file. The 32-bit
// fields and the title audio and sub-picture language codes are in host order, every other byte
// as stored.
struct tag_VTSI_MAT_HEADER {
    unsigned char VTS_ID[12];            // "DVDVIDEO-VTS"
    std::uint32_t VTS_EA;                // last sector of the title set
    unsigned char RESERVED_010[12];
    std::uint32_t VTSI_EA;               // last sector of this information file
    unsigned char VERN[2];               // byte 1: version number
    unsigned char VTS_CAT[4];            // bits 3-0 of byte 3: application type
    unsigned char RESERVED_026[90];
    std::uint32_t VTSI_MAT_EA;           // end address of this table: 2047
    unsigned char RESERVED_084[60];
    std::uint32_t VTSM_VOBS_SA;          // start sectors: menu and title video object sets,
    std::uint32_t VTSTT_VOBS_SA;
    std::uint32_t VTS_PTT_SRPT_SA;       // then the tables of this file
    std::uint32_t VTS_PGCIT_SA;
    std::uint32_t VTSM_PGCI_UT_SA;
    std::uint32_t VTS_TMAPT_SA;
    std::uint32_t VTSM_C_ADT_SA;
    std::uint32_t VTSM_VOBU_ADMAP_SA;
    std::uint32_t VTS_C_ADT_SA;
    std::uint32_t VTS_VOBU_ADMAP_SA;
    unsigned char RESERVED_0E8[24];
    tag_VIDEO_ATR VTSM_V_ATR;            // menu streams
    unsigned char VTSM_AST_Ns[2];        // bits 3-0 of byte 1: menu audio streams
    tag_AUDIO_ATR VTSM_AST_ATR;
    unsigned char RESERVED_10C[72];
    unsigned char VTSM_SPST_Ns[2];       // bits 5-0 of byte 1: menu sub-picture streams
    tag_SUB_PICTURE_ATR VTSM_SPST_ATR;
    unsigned char RESERVED_15C[164];
    tag_VIDEO_ATR VTS_V_ATR;             // title streams
    unsigned char VTS_AST_Ns[2];         // bits 3-0 of byte 1: title audio streams
    tag_AUDIO_ATR VTS_AST_ATRT[8];
    unsigned char RESERVED_244[16];
    unsigned char VTS_SPST_Ns[2];        // bits 5-0 of byte 1: title sub-picture streams
    tag_SUB_PICTURE_ATR VTS_SPST_ATRT[32];
    unsigned char RESERVED_316[2];
    tag_VTS_MU_AST_ATR VTS_MU_AST_ATRT[8];
    unsigned char RESERVED_3D8[1064];
};

// VTS_PTT_SRPT header, 8 bytes; the offsets of the title units follow it.
struct tag_VTS_PTT_SRPT_HEADER {
    std::uint16_t VTS_TTU_Ns;            // number of title units
    unsigned char RESERVED[2];
    std::uint32_t VTS_PTT_SRPT_EA;       // end address of the table
};

// Part-of-title search pointer, 4 bytes: where one chapter of a title begins.
struct tag_PTT_SRP {
    std::uint16_t PGCN;                  // program chain number, host order
    unsigned char RESERVED;
    unsigned char PGN;                   // program number, as stored
};

// clang-format on
#pragma pack(pop)

static_assert(sizeof(tag_VTSI_MAT_HEADER) == 2048, "VTSI_MAT is one sector");
static_assert(offsetof(tag_VTSI_MAT_HEADER, VTS_EA) == 0x00C, "VTS_EA");
static_assert(offsetof(tag_VTSI_MAT_HEADER, VTSI_EA) == 0x01C, "VTSI_EA");
static_assert(offsetof(tag_VTSI_MAT_HEADER, VERN) == 0x020, "VERN");
static_assert(offsetof(tag_VTSI_MAT_HEADER, VTS_CAT) == 0x022, "VTS_CAT");
static_assert(offsetof(tag_VTSI_MAT_HEADER, VTSI_MAT_EA) == 0x080, "VTSI_MAT_EA");
static_assert(offsetof(tag_VTSI_MAT_HEADER, VTSM_VOBS_SA) == 0x0C0, "VTSM_VOBS_SA");
static_assert(offsetof(tag_VTSI_MAT_HEADER, VTSTT_VOBS_SA) == 0x0C4, "VTSTT_VOBS_SA");
static_assert(offsetof(tag_VTSI_MAT_HEADER, VTS_PTT_SRPT_SA) == 0x0C8, "VTS_PTT_SRPT_SA");
static_assert(offsetof(tag_VTSI_MAT_HEADER, VTS_PGCIT_SA) == 0x0CC, "VTS_PGCIT_SA");
static_assert(offsetof(tag_VTSI_MAT_HEADER, VTSM_PGCI_UT_SA) == 0x0D0, "VTSM_PGCI_UT_SA");
static_assert(offsetof(tag_VTSI_MAT_HEADER, VTS_TMAPT_SA) == 0x0D4, "VTS_TMAPT_SA");
static_assert(offsetof(tag_VTSI_MAT_HEADER, VTSM_C_ADT_SA) == 0x0D8, "VTSM_C_ADT_SA");
static_assert(offsetof(tag_VTSI_MAT_HEADER, VTSM_VOBU_ADMAP_SA) == 0x0DC, "VTSM_VOBU_ADMAP_SA");
static_assert(offsetof(tag_VTSI_MAT_HEADER, VTS_C_ADT_SA) == 0x0E0, "VTS_C_ADT_SA");
static_assert(offsetof(tag_VTSI_MAT_HEADER, VTS_VOBU_ADMAP_SA) == 0x0E4, "VTS_VOBU_ADMAP_SA");
static_assert(offsetof(tag_VTSI_MAT_HEADER, VTSM_V_ATR) == 0x100, "VTSM_V_ATR");
static_assert(offsetof(tag_VTSI_MAT_HEADER, VTSM_AST_Ns) == 0x102, "VTSM_AST_Ns");
static_assert(offsetof(tag_VTSI_MAT_HEADER, VTSM_AST_ATR) == 0x104, "VTSM_AST_ATR");
static_assert(offsetof(tag_VTSI_MAT_HEADER, VTSM_SPST_Ns) == 0x154, "VTSM_SPST_Ns");
static_assert(offsetof(tag_VTSI_MAT_HEADER, VTSM_SPST_ATR) == 0x156, "VTSM_SPST_ATR");
static_assert(offsetof(tag_VTSI_MAT_HEADER, VTS_V_ATR) == 0x200, "VTS_V_ATR");
static_assert(offsetof(tag_VTSI_MAT_HEADER, VTS_AST_Ns) == 0x202, "VTS_AST_Ns");
static_assert(offsetof(tag_VTSI_MAT_HEADER, VTS_AST_ATRT) == 0x204, "VTS_AST_ATRT");
static_assert(offsetof(tag_VTSI_MAT_HEADER, VTS_SPST_Ns) == 0x254, "VTS_SPST_Ns");
static_assert(offsetof(tag_VTSI_MAT_HEADER, VTS_SPST_ATRT) == 0x256, "VTS_SPST_ATRT");
static_assert(offsetof(tag_VTSI_MAT_HEADER, VTS_MU_AST_ATRT) == 0x318, "VTS_MU_AST_ATRT");
static_assert(offsetof(tag_VTSI_MAT_HEADER, RESERVED_3D8) == 0x3D8, "end of the attribute block");
static_assert(sizeof(tag_VTS_PTT_SRPT_HEADER) == 8, "VTS_PTT_SRPT header is 8 bytes");
static_assert(offsetof(tag_VTS_PTT_SRPT_HEADER, VTS_PTT_SRPT_EA) == 4, "VTS_PTT_SRPT_EA");
static_assert(sizeof(tag_PTT_SRP) == 4, "tag_PTT_SRP is 4 bytes");
static_assert(offsetof(tag_PTT_SRP, PGN) == 3, "PGN");

// The VTSI management table.
class ZERLIN_API CVTSI_MAT {
public:
    CVTSI_MAT();
    CVTSI_MAT(const CVTSI_MAT& other);
    CVTSI_MAT& operator=(const CVTSI_MAT& other);
    virtual ~CVTSI_MAT();

    const tag_VTSI_MAT_HEADER& GetHeader() const { return m_Header; }

    void SetID(const char* id);
    void SetVTS_EA(std::uint32_t sector);
    void SetVTSI_EA(std::uint32_t sector);
    void SetVersion(unsigned char version);
    void SetAppType(unsigned char type);
    void SetVTSM_VOBS_SA(std::uint32_t sector);
    void SetVTSTT_VOBS_SA(std::uint32_t sector);
    void SetVTS_PTT_SRPT_SA(std::uint32_t sector);
    void SetVTS_PGCIT_SA(std::uint32_t sector);
    void SetVTSM_PGCI_UT_SA(std::uint32_t sector);
    void SetVTS_TMAPT_SA(std::uint32_t sector);
    void SetVTSM_C_ADT_SA(std::uint32_t sector);
    void SetVTSM_VOBU_ADMAP_SA(std::uint32_t sector);
    void SetVTS_C_ADT_SA(std::uint32_t sector);
    void SetVTS_VOBU_ADMAP_SA(std::uint32_t sector);

    void SetMenuVideoAttr(const tag_VIDEO_ATR& attr);
    void DeleteMenuVideoAttr();
    void SetMenuAudioAttr(const tag_AUDIO_ATR& attr);
    void DeleteMenuAudioAttr();
    void SetMenuSubPicAttr(const tag_SUB_PICTURE_ATR& attr);
    void DeleteMenuSubPicAttr();
    void NoMenuVobs();
    void SetVideoAttr(const tag_VIDEO_ATR& attr);
    bool SetAudioAttr(int index, const tag_AUDIO_ATR& attr);
    bool SetSubPicAttr(int index, const tag_SUB_PICTURE_ATR& attr);
    bool SetMultiChannelAudioAttr(int index, const tag_VTS_MU_AST_ATR& attr);
    void SetAudioStreamCount(unsigned char count);
    void SetSubPicStreamCount(unsigned char count);

    // Reads the 2048 bytes at data; the caller vouches that they are there.
    bool Parse(unsigned char* const data);
    // Reads the table from the size bytes at data; false, and the table cleared, when fewer than
    // 2048 bytes are given.
    bool Parse(const unsigned char* data, std::size_t size);
    void AutoComplete();
    std::uint32_t GetDataSize() const { return sizeof(tag_VTSI_MAT_HEADER); }
    void GetData(unsigned char* out);
    void Clear();

private:
    void Assign(const CVTSI_MAT& other);
    void SwapHLBytes();
    unsigned char* Bytes() { return reinterpret_cast<unsigned char*>(&m_Header); }

    tag_VTSI_MAT_HEADER m_Header;
};

// The chapters of one title: a run of part-of-title search pointers, in chapter order. It has no
// header; its length follows from the offsets of the table that holds it.
class ZERLIN_API CTitleUnit {
public:
    CTitleUnit();
    CTitleUnit(const CTitleUnit& other);
    CTitleUnit& operator=(const CTitleUnit& other);
    virtual ~CTitleUnit();

    int GetCount() const { return m_Entries.GetCount(); }
    bool IsEmpty() const { return m_Entries.IsEmpty(); }
    tag_PTT_SRP* AddNode() { return m_Entries.Add(); }
    tag_PTT_SRP* GetNode(int i) { return m_Entries.Get(i); }
    const tag_PTT_SRP* GetNode(int i) const { return m_Entries.Get(i); }
    tag_PTT_SRP* operator[](int i) { return m_Entries.Get(i); }
    const tag_PTT_SRP* operator[](int i) const { return m_Entries.Get(i); }
    tag_PTT_SRP* InsertNode(int i) { return m_Entries.Insert(i); }
    bool DeleteNode(int i) { return m_Entries.Delete(i); }

    // Reads count records from data; count <= 0 reads nothing.
    bool Parse(unsigned char* const data, int count);
    // The same, refused (false, unit cleared) when the count records do not fit in size bytes.
    bool Parse(const unsigned char* data, std::size_t size, int count);
    // Nothing to complete: a unit has no header.
    void AutoComplete() {}
    // 4 x count.
    std::uint32_t GetDataSize() const;
    void GetData(unsigned char* out);
    void Clear();

private:
    void Assign(const CTitleUnit& other);

    CNodeList<tag_PTT_SRP> m_Entries;
};

// Part-of-title search pointer table (VTS_PTT_SRPT): the chapters of every title of the set.
class ZERLIN_API CVTSTitleSRPTable {
public:
    CVTSTitleSRPTable();
    CVTSTitleSRPTable(const CVTSTitleSRPTable& other);
    CVTSTitleSRPTable& operator=(const CVTSTitleSRPTable& other);
    virtual ~CVTSTitleSRPTable();

    int GetCount() const { return m_Units.GetCount(); }
    bool IsEmpty() const { return m_Units.IsEmpty(); }
    CTitleUnit* AddNode() { return m_Units.Add(); }
    CTitleUnit* GetNode(int i) { return m_Units.Get(i); }
    const CTitleUnit* GetNode(int i) const { return m_Units.Get(i); }
    CTitleUnit* operator[](int i) { return m_Units.Get(i); }
    const CTitleUnit* operator[](int i) const { return m_Units.Get(i); }
    CTitleUnit* InsertNode(int i) { return m_Units.Insert(i); }
    bool DeleteNode(int i) { return m_Units.Delete(i); }
    bool DeleteNodes(int first, int last) { return m_Units.Delete(first, last); }

    bool Parse(unsigned char* const data);
    // VTS_TTU_Ns units; unit i runs from offset i to offset i + 1 (the last one to
    // VTS_PTT_SRPT_EA + 1). Refused (false, table cleared) when the table's last byte lies past
    // size, the offset list does not fit in the table, an offset points past the table's end or
    // an offset is below the one before it.
    bool Parse(const unsigned char* data, std::size_t size);
    // Offsets of the units back to back after the offset list; VTS_PTT_SRPT_EA after the last.
    void AutoComplete();
    // 0 without units, else VTS_PTT_SRPT_EA + 1 rounded up to whole sectors.
    std::uint32_t GetDataSize() const;
    // Unit i goes at the stored offset i; a unit without an offset (added since the last
    // AutoComplete()) or one that would end past GetDataSize() is not written.
    void GetData(unsigned char* out);
    void Clear();

private:
    void Assign(const CVTSTitleSRPTable& other);
    int GetOffsetCount() const { return static_cast<int>(m_Offsets.size()); }

    tag_VTS_PTT_SRPT_HEADER m_Header;
    std::vector<std::uint32_t> m_Offsets; // TTU_SA of each unit, from the table's first byte
    CNodeList<CTitleUnit> m_Units;
};

// A video title set information file (VTS_nn_0.IFO): the management table and the eight tables
// it locates. A table without entries stands for a table the file does not contain.
class ZERLIN_API CVTSInfo : public CInformationFile {
public:
    // Bits of the load mask, one per table, in the order of the file.
    enum : unsigned char {
        LOAD_PTT_SRPT = 0x01,
        LOAD_PGCIT = 0x02,
        LOAD_PGCI_UT = 0x04,
        LOAD_TMAPT = 0x08,
        LOAD_MENU_C_ADT = 0x10,
        LOAD_MENU_VOBU_ADMAP = 0x20,
        LOAD_C_ADT = 0x40,
        LOAD_VOBU_ADMAP = 0x80,
        LOAD_ALL = 0xFF
    };

    CVTSInfo();
    CVTSInfo(const CVTSInfo& other);
    CVTSInfo& operator=(const CVTSInfo& other);
    virtual ~CVTSInfo();

    tag_INFO_FILE_KIND GetKind() const override { return INFO_FILE_VTS; }

    // Clears every table, reads the file at path whole, parses the management table and each
    // table whose mask bit is set and whose start sector is not 0. False, with the failure on the
    // debug output, when the file cannot be read or a table does not fit in it.
    bool LoadFromFile(const char* path, unsigned char mask) override;
    // The same for a file already in memory; failures name LoadFromFile as a file load does.
    bool LoadFromBuffer(const unsigned char* data, std::size_t size, unsigned char mask) override;
    // Writes the file as the tables stand (no AutoComplete()), replacing the file at path only
    // once every byte is written. Fails with the WriteFile() message, leaving the file at path as
    // it was, when the stored start sectors do not give every table with entries sectors of its
    // own inside the GetDataSize() bytes (the host skipped AutoComplete() after edits). Before it
    // writes, it loads its bytes again and lays them out: when they would not load, or would load
    // as another file, it writes nothing and fails with "GetData of <table> would not load again".
    bool SaveToFile(const char* path) override;

    // Completes every table and lays the file out: management table in sector 0, then each table
    // with entries on whole sectors in file order; empty tables get start sector 0; VTSI_EA is
    // the last sector.
    void AutoComplete() override;
    // 2048 plus the whole-sector size of every table with entries.
    std::uint32_t GetDataSize() const override;
    // Writes every table with entries at its start sector, then the management table at out, into
    // a buffer of GetDataSize() bytes. A table whose start sector is 0 or that would end past the
    // buffer is not written.
    void GetData(unsigned char* out) override;
    // A zero-filled buffer of GetDataSize() bytes, to be released with FreeData().
    unsigned char* AllocData();
    void FreeData(unsigned char* data);
    void Clear();

    CVTSI_MAT& GetMAT() { return m_MAT; }
    const CVTSI_MAT& GetMAT() const { return m_MAT; }
    CVTSTitleSRPTable& GetTitleSRPTable() { return m_TitleSRPTable; }
    const CVTSTitleSRPTable& GetTitleSRPTable() const { return m_TitleSRPTable; }
    CPGCInfoTable& GetPGCTable() { return m_PGCTable; }
    const CPGCInfoTable& GetPGCTable() const { return m_PGCTable; }
    CMenuPGCIUnitTable& GetMenuPGCIUnitTable() { return m_MenuPGCIUnitTable; }
    const CMenuPGCIUnitTable& GetMenuPGCIUnitTable() const { return m_MenuPGCIUnitTable; }
    CVTSTimeMapTable& GetTimeMapTable() { return m_TimeMapTable; }
    const CVTSTimeMapTable& GetTimeMapTable() const { return m_TimeMapTable; }
    CCellAddrTable& GetMenuCellAddrTable() { return m_MenuCellAddrTable; }
    const CCellAddrTable& GetMenuCellAddrTable() const { return m_MenuCellAddrTable; }
    CVOBUAddrMap& GetMenuVOBUAddrMap() { return m_MenuVOBUAddrMap; }
    const CVOBUAddrMap& GetMenuVOBUAddrMap() const { return m_MenuVOBUAddrMap; }
    CCellAddrTable& GetCellAddrTable() { return m_CellAddrTable; }
    const CCellAddrTable& GetCellAddrTable() const { return m_CellAddrTable; }
    CVOBUAddrMap& GetVOBUAddrMap() { return m_VOBUAddrMap; }
    const CVOBUAddrMap& GetVOBUAddrMap() const { return m_VOBUAddrMap; }

    bool HasTitleSRPTable() const { return !m_TitleSRPTable.IsEmpty(); }
    bool HasPGCTable() const { return !m_PGCTable.IsEmpty(); }
    bool HasMenuPGCIUnitTable() const { return !m_MenuPGCIUnitTable.IsEmpty(); }
    bool HasTimeMapTable() const { return !m_TimeMapTable.IsEmpty(); }
    bool HasMenuCellAddrTable() const { return !m_MenuCellAddrTable.IsEmpty(); }
    bool HasMenuVOBUAddrMap() const { return !m_MenuVOBUAddrMap.IsEmpty(); }
    bool HasCellAddrTable() const { return !m_CellAddrTable.IsEmpty(); }
    bool HasVOBUAddrMap() const { return !m_VOBUAddrMap.IsEmpty(); }

    // The management table and the tables after it, in file order.
    static const tag_FILE_TABLE* GetFileTables(std::size_t& count);
    // Each table of the file at data (size bytes) this object was loaded from, as the loaded
    // management table places it: the management table, then each table whose start sector is
    // not 0, with what its header in data claims and what data holds of it.
    std::vector<tag_TABLE_EXTENT> GetTableExtents(const unsigned char* data, std::size_t size) const override;
    // The start sector of table number table of GetFileTables() as the management table holds
    // it now (its fixed sector for a structure at a fixed position); 0 past the last table.
    std::uint32_t GetStartSector(std::size_t table) const;

private:
    // A disc saves its files through WriteTables, to learn when a table does not fit.
    friend class CDiscInfo;
    struct FrameView;

    void Assign(const CVTSInfo& other);
    // Parses the management table and the selected tables; raises the message of the first table
    // that does not fit in the size bytes at data.
    void ParseFile(CInfoFrame& frame, const unsigned char* data, std::size_t size, unsigned char mask);
    // GetData into a buffer of size bytes; false when a table with entries has no sectors of its
    // own in it.
    bool WriteTables(unsigned char* out, std::uint32_t size);
    // Raises (see ProveLayout) when the size bytes at data, a layout of this file, would not load
    // again as the same file; file names it in the message when given.
    void ProveData(const unsigned char* data, std::size_t size, const char* file, const char* owner, const char* operation);

    CVTSI_MAT m_MAT;
    CVTSTitleSRPTable m_TitleSRPTable;
    CPGCInfoTable m_PGCTable;
    CMenuPGCIUnitTable m_MenuPGCIUnitTable;
    CVTSTimeMapTable m_TimeMapTable;
    CCellAddrTable m_MenuCellAddrTable;
    CVOBUAddrMap m_MenuVOBUAddrMap;
    CCellAddrTable m_CellAddrTable;
    CVOBUAddrMap m_VOBUAddrMap;
    std::unique_ptr<FrameView> m_Frame; // over the members above, made once by each constructor
};

} // namespace ZERLIN

#endif
