// zerlin: the tables of a video manager information file (VIDEO_TS.IFO).
#ifndef ZERLIN_VMG_H
#define ZERLIN_VMG_H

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

// The region mask of a video manager: one bit per region, 0 when the disc plays in every region.
struct tag_REGION {
    unsigned char REGION_MASK;
};

// VMGI_MAT: the first 1024 bytes of VIDEO_TS.IFO. The 32-bit fields and the volume numbers are in
// host order, every other byte as stored (VTS_Ns stays big-endian).
struct tag_VMGI_MAT_HEADER {
    unsigned char VMG_ID[12];            // "DVDVIDEO-VMG"
    std::uint32_t VMG_EA;                // last sector of the video manager
    unsigned char RESERVED_010[12];
    std::uint32_t VMGI_EA;               // last sector of this information file
    unsigned char VERN[2];               // byte 1: version number
    unsigned char VMG_CAT[4];            // byte 1: region mask
    std::uint16_t VLM_Ns;                // volumes of the volume set
    std::uint16_t VLM_No;                // this volume's number in the set
    unsigned char SIDE_ID;
    unsigned char RESERVED_02B[4];
    unsigned char ADAPT_ID;
    unsigned char RESERVED_030[14];
    unsigned char VTS_Ns[2];             // byte 1: number of title sets
    unsigned char PVR_ID[32];            // provider; "DVD-VR01" on a DVD+VR disc
    unsigned char RESERVED_060[32];
    std::uint32_t VMGI_MAT_EA;           // end address of this table and the first-play chain
    std::uint32_t FP_PGCI_SA;            // byte offset of the first-play chain: 1024, or 0
    unsigned char RESERVED_088[56];
    std::uint32_t VMGM_VOBS_SA;          // start sectors: menu video object set,
    std::uint32_t TT_SRPT_SA;            // then the tables of this file
    std::uint32_t VMGM_PGCI_UT_SA;
    std::uint32_t PTL_MAIT_SA;
    std::uint32_t VTS_ATRT_SA;
    std::uint32_t TXTDT_MG_SA;
    std::uint32_t VMGM_C_ADT_SA;
    std::uint32_t VMGM_VOBU_ADMAP_SA;
    unsigned char RESERVED_0E0[32];
    tag_VIDEO_ATR VMGM_V_ATR;            // menu streams, as stored
    unsigned char VMGM_AST_Ns[2];        // bits 3-0 of byte 1: menu audio streams
    tag_AUDIO_ATR VMGM_AST_ATR;
    unsigned char RESERVED_10C[72];
    unsigned char VMGM_SPST_Ns[2];       // bits 5-0 of byte 1: menu sub-picture streams
    tag_SUB_PICTURE_ATR VMGM_SPST_ATR;
    unsigned char RESERVED_15C[676];
};

// TT_SRPT header: number of titles and end address, in host order; the reserved bytes as stored.
struct tag_TT_SRPT_HEADER {
    std::uint16_t TT_Ns;
    unsigned char RESERVED_2[2];
    std::uint32_t TT_SRPT_EA;            // 8 + 12 x TT_Ns - 1
};

// One title of the disc, 12 bytes. PTT_Ns and VTS_SA are in host order, the rest as stored.
struct tag_TT_SRP {
    unsigned char TT_PB_TY;              // playback type; bit 1 marks a free-space title on
                                         // DVD+VR, bits 0 and 1 forbid user operations on DVD-Video
    unsigned char AGL_Ns;                // number of angles
    std::uint16_t PTT_Ns;                // number of parts of title (chapters)
    unsigned char TT_PTL_ID_FLD[2];      // parental identifier field, file byte order
    unsigned char VTSN;                  // title set that holds the title
    unsigned char VTS_TTN;               // number of the title within that set
    std::uint32_t VTS_SA;                // start sector of that title set
};

// PTL_MAIT header: number of countries and end address in host order; VTS_Ns as stored, its
// low byte (byte 3) the number of title-set masks in every level block.
struct tag_PTL_MAIT_HEADER {
    std::uint16_t PTL_Nlu;
    unsigned char VTS_Ns[2];
    std::uint32_t PTL_MAIT_EA;
};

// VTS_ATRT header: the count byte (byte 1) and the reserved bytes as stored, the end address in
// host order.
struct tag_VTS_ATRT_HEADER {
    unsigned char VTS_Ns[2];
    unsigned char RESERVED_2[2];
    std::uint32_t VTS_ATRT_EA;
};

// The attributes of one title set as the video manager keeps them: its category and a copy of
// bytes 0x100-0x3FF of its VTSI management table, all as stored. The attribute at VTSI offset X
// is ATR_BLOCK[X - 0x100].
struct tag_VTS_ATR_DETAIL {
    unsigned char VTS_CAT[4];
    unsigned char ATR_BLOCK[768];
};

// clang-format on
#pragma pack(pop)

// The two user operations that TT_PB_TY of a DVD-Video title forbids for the whole title, as the
// same-named bits of the program chains do (UOP_TITLE_OR_TIME_PLAY, UOP_CHAPTER_SEARCH_OR_PLAY).
const unsigned char TT_PB_TY_TITLE_OR_TIME_PLAY = 0x01;
const unsigned char TT_PB_TY_CHAPTER_SEARCH_OR_PLAY = 0x02;

static_assert(sizeof(tag_REGION) == 1, "tag_REGION is one byte");
static_assert(sizeof(tag_VMGI_MAT_HEADER) == 1024, "VMGI_MAT is 1024 bytes");
static_assert(offsetof(tag_VMGI_MAT_HEADER, VMG_EA) == 0x00C, "VMG_EA");
static_assert(offsetof(tag_VMGI_MAT_HEADER, VMGI_EA) == 0x01C, "VMGI_EA");
static_assert(offsetof(tag_VMGI_MAT_HEADER, VERN) == 0x020, "VERN");
static_assert(offsetof(tag_VMGI_MAT_HEADER, VMG_CAT) == 0x022, "VMG_CAT");
static_assert(offsetof(tag_VMGI_MAT_HEADER, VLM_Ns) == 0x026, "VLM_Ns");
static_assert(offsetof(tag_VMGI_MAT_HEADER, VLM_No) == 0x028, "VLM_No");
static_assert(offsetof(tag_VMGI_MAT_HEADER, SIDE_ID) == 0x02A, "SIDE_ID");
static_assert(offsetof(tag_VMGI_MAT_HEADER, ADAPT_ID) == 0x02F, "ADAPT_ID");
static_assert(offsetof(tag_VMGI_MAT_HEADER, VTS_Ns) == 0x03E, "VTS_Ns");
static_assert(offsetof(tag_VMGI_MAT_HEADER, PVR_ID) == 0x040, "PVR_ID");
static_assert(offsetof(tag_VMGI_MAT_HEADER, VMGI_MAT_EA) == 0x080, "VMGI_MAT_EA");
static_assert(offsetof(tag_VMGI_MAT_HEADER, FP_PGCI_SA) == 0x084, "FP_PGCI_SA");
static_assert(offsetof(tag_VMGI_MAT_HEADER, VMGM_VOBS_SA) == 0x0C0, "VMGM_VOBS_SA");
static_assert(offsetof(tag_VMGI_MAT_HEADER, TT_SRPT_SA) == 0x0C4, "TT_SRPT_SA");
static_assert(offsetof(tag_VMGI_MAT_HEADER, VMGM_PGCI_UT_SA) == 0x0C8, "VMGM_PGCI_UT_SA");
static_assert(offsetof(tag_VMGI_MAT_HEADER, PTL_MAIT_SA) == 0x0CC, "PTL_MAIT_SA");
static_assert(offsetof(tag_VMGI_MAT_HEADER, VTS_ATRT_SA) == 0x0D0, "VTS_ATRT_SA");
static_assert(offsetof(tag_VMGI_MAT_HEADER, TXTDT_MG_SA) == 0x0D4, "TXTDT_MG_SA");
static_assert(offsetof(tag_VMGI_MAT_HEADER, VMGM_C_ADT_SA) == 0x0D8, "VMGM_C_ADT_SA");
static_assert(offsetof(tag_VMGI_MAT_HEADER, VMGM_VOBU_ADMAP_SA) == 0x0DC, "VMGM_VOBU_ADMAP_SA");
static_assert(offsetof(tag_VMGI_MAT_HEADER, VMGM_V_ATR) == 0x100, "VMGM_V_ATR");
static_assert(offsetof(tag_VMGI_MAT_HEADER, VMGM_AST_Ns) == 0x102, "VMGM_AST_Ns");
static_assert(offsetof(tag_VMGI_MAT_HEADER, VMGM_AST_ATR) == 0x104, "VMGM_AST_ATR");
static_assert(offsetof(tag_VMGI_MAT_HEADER, VMGM_SPST_Ns) == 0x154, "VMGM_SPST_Ns");
static_assert(offsetof(tag_VMGI_MAT_HEADER, VMGM_SPST_ATR) == 0x156, "VMGM_SPST_ATR");
static_assert(offsetof(tag_VMGI_MAT_HEADER, RESERVED_15C) == 0x15C, "end of the menu attribute block");
static_assert(sizeof(tag_TT_SRPT_HEADER) == 8, "TT_SRPT header is 8 bytes");
static_assert(offsetof(tag_TT_SRPT_HEADER, TT_SRPT_EA) == 4, "TT_SRPT_EA");
static_assert(sizeof(tag_TT_SRP) == 12, "tag_TT_SRP is 12 bytes");
static_assert(offsetof(tag_TT_SRP, PTT_Ns) == 2, "PTT_Ns");
static_assert(offsetof(tag_TT_SRP, TT_PTL_ID_FLD) == 4, "TT_PTL_ID_FLD");
static_assert(offsetof(tag_TT_SRP, VTSN) == 6, "VTSN");
static_assert(offsetof(tag_TT_SRP, VTS_TTN) == 7, "VTS_TTN");
static_assert(offsetof(tag_TT_SRP, VTS_SA) == 8, "VTS_SA");
static_assert(sizeof(tag_PTL_MAIT_HEADER) == 8, "PTL_MAIT header is 8 bytes");
static_assert(offsetof(tag_PTL_MAIT_HEADER, VTS_Ns) == 2, "PTL_MAIT VTS_Ns");
static_assert(offsetof(tag_PTL_MAIT_HEADER, PTL_MAIT_EA) == 4, "PTL_MAIT_EA");
static_assert(sizeof(tag_VTS_ATRT_HEADER) == 8, "VTS_ATRT header is 8 bytes");
static_assert(offsetof(tag_VTS_ATRT_HEADER, VTS_ATRT_EA) == 4, "VTS_ATRT_EA");
static_assert(sizeof(tag_VTS_ATR_DETAIL) == 772, "tag_VTS_ATR_DETAIL is 772 bytes");

// ---------------------------------------------------------------------------------------------
// VMGI_MAT with the first-play program chain, which follows it at byte 1024 of the file.
class ZERLIN_API CVMGI_MAT {
public:
    CVMGI_MAT();
    CVMGI_MAT(const CVMGI_MAT& other);
    CVMGI_MAT& operator=(const CVMGI_MAT& other);
    virtual ~CVMGI_MAT();

    const tag_VMGI_MAT_HEADER& GetHeader() const { return m_Header; }
    // VTS_Ns, both of its bytes: the number of title sets the video manager claims.
    std::uint16_t GetVTSCount() const;

    void SetID(const char* id);
    void SetProviderID(const char* id);
    void SetVMG_EA(std::uint32_t sector);
    void SetVMGI_EA(std::uint32_t sector);
    void SetVersion(unsigned char version);
    void SetRegion(const tag_REGION& region);
    void SetVolumeID(unsigned short volumes, unsigned short volume, unsigned char side);
    void SetAdaptID(unsigned char id);
    // Sets the low byte of VTS_Ns (byte 0x03F); byte 0x03E is not touched.
    void SetVTSCount(unsigned char count);
    void SetVMGM_VOBS_SA(std::uint32_t sector);
    void SetTT_SRPT_SA(std::uint32_t sector);
    void SetVMGM_PGCI_UT_SA(std::uint32_t sector);
    void SetPTL_MAIT_SA(std::uint32_t sector);
    void SetVTS_ATRT_SA(std::uint32_t sector);
    void SetTXTDT_MG_SA(std::uint32_t sector);
    void SetVMGM_C_ADT_SA(std::uint32_t sector);
    void SetVMGM_VOBU_ADMAP_SA(std::uint32_t sector);

    void SetMenuVideoAttr(const tag_VIDEO_ATR& attr);
    void DeleteMenuVideoAttr();
    void SetMenuAudioAttr(const tag_AUDIO_ATR& attr);
    void DeleteMenuAudioAttr();
    void SetMenuSubPicAttr(const tag_SUB_PICTURE_ATR& attr);
    void DeleteMenuSubPicAttr();
    void NoMenuVobs();

    // The first-play program chain; the file has one when it is not empty.
    CPGCInfo& GetFirstPlayPGC() { return m_FirstPlayPGC; }
    const CPGCInfo& GetFirstPlayPGC() const { return m_FirstPlayPGC; }
    void DeleteFirstPlayPGC() { m_FirstPlayPGC.Clear(); }
    bool HasFirstPlayPGC() const { return !m_FirstPlayPGC.IsEmpty(); }

    bool Parse(unsigned char* const data);
    // False, and the table cleared, when fewer than 1024 bytes are given or the first-play chain
    // that FP_PGCI_SA locates reaches past the size bytes at data.
    bool Parse(const unsigned char* data, std::size_t size);
    // VMGI_MAT_EA and FP_PGCI_SA from the first-play chain, completed first.
    void AutoComplete();
    // 1024 + the first-play chain, in whole sectors.
    std::uint32_t GetDataSize() const;
    // The header at out and a non-empty first-play chain at out + 1024.
    void GetData(unsigned char* out);
    void Clear();

private:
    void Assign(const CVMGI_MAT& other);
    void SwapHLBytes();
    unsigned char* Bytes() { return reinterpret_cast<unsigned char*>(&m_Header); }

    tag_VMGI_MAT_HEADER m_Header;
    CPGCInfo m_FirstPlayPGC;
};

// ---------------------------------------------------------------------------------------------
// TT_SRPT: every title of the disc, with its title set and the set's start sector.
class ZERLIN_API CVMGTitleSRPTable {
public:
    CVMGTitleSRPTable();
    CVMGTitleSRPTable(const CVMGTitleSRPTable& other);
    CVMGTitleSRPTable& operator=(const CVMGTitleSRPTable& other);
    virtual ~CVMGTitleSRPTable();

    const tag_TT_SRPT_HEADER& GetHeader() const { return m_Header; }

    int GetCount() const { return m_Nodes.GetCount(); }
    bool IsEmpty() const { return m_Nodes.IsEmpty(); }
    tag_TT_SRP* AddNode() { return m_Nodes.Add(); }
    tag_TT_SRP* GetNode(int i) { return m_Nodes.Get(i); }
    const tag_TT_SRP* GetNode(int i) const { return m_Nodes.Get(i); }
    tag_TT_SRP* operator[](int i) { return m_Nodes.Get(i); }
    const tag_TT_SRP* operator[](int i) const { return m_Nodes.Get(i); }
    tag_TT_SRP* InsertNode(int i) { return m_Nodes.Insert(i); }
    bool DeleteNode(int i) { return m_Nodes.Delete(i); }
    // Deletes first .. last, both included; a range given backwards deletes nothing.
    bool DeleteNodes(int first, int last) { return m_Nodes.Delete(first, last); }
    // Exchanges the positions of two titles; the records stay where they are in memory.
    bool SwapNode(int i, int j) { return m_Nodes.Swap(i, j); }

    // A free-space title stands for free space on a DVD+VR disc: bit 1 of TT_PB_TY.
    bool IsFreeSpaceTitle(int i) const;
    bool AsFreeSpaceTitle(int i, unsigned char ttn, std::uint32_t sa);

    bool Parse(unsigned char* const data);
    // False, and the table cleared, when the header, the TT_Ns titles or the end address reach
    // past the size bytes at data.
    bool Parse(const unsigned char* data, std::size_t size);
    void AutoComplete();
    std::uint32_t GetDataSize() const;
    // Writes the table; never more than GetDataSize() bytes.
    void GetData(unsigned char* out);
    void Clear();

private:
    void Assign(const CVMGTitleSRPTable& other);
    void SwapHLBytes();

    tag_TT_SRPT_HEADER m_Header;
    CNodeList<tag_TT_SRP> m_Nodes;
};

// ---------------------------------------------------------------------------------------------
// Parental management: for each country, eight levels; each level holds a mask for the video
// manager and one mask per title set. The library stores the masks and gives their bits no meaning.

// The masks of one parental level.
class ZERLIN_API CParentalLevel {
public:
    CParentalLevel();
    CParentalLevel(const CParentalLevel& other);
    CParentalLevel& operator=(const CParentalLevel& other);
    virtual ~CParentalLevel();

    int GetVtsCount() const { return m_Masks.GetCount(); }
    bool IsEmpty() const { return m_Masks.IsEmpty(); }
    unsigned short* AddVtsNode() { return m_Masks.Add(); }
    unsigned short* GetVtsNode(int i) { return m_Masks.Get(i); }
    const unsigned short* GetVtsNode(int i) const { return m_Masks.Get(i); }
    unsigned short* InsertVtsNode(int i) { return m_Masks.Insert(i); }
    bool DeleteVtsNode(int i) { return m_Masks.Delete(i); }

    // Reads the video manager mask and vtsCount title-set masks.
    bool Parse(unsigned char* const data, int vtsCount);
    bool Parse(const unsigned char* data, std::size_t size, int vtsCount);
    // The bytes GetData writes: the video manager mask and every title-set mask.
    std::uint32_t GetDataSize() const;
    void GetData(unsigned char* out);
    void Clear();

private:
    friend class CParentalMgr;
    // Writes a level block of exactly size bytes: the masks that fit, zeros after the last mask.
    void GetData(unsigned char* out, std::uint32_t size);
    void Assign(const CParentalLevel& other);
    // Reads a level block that fits: the video manager mask and vtsCount title-set masks, in host
    // order, made in storage (room masks, see CNodeList::AddRunInto) when it is not null.
    void ReadBlock(const unsigned char* block, int vtsCount, unsigned short* storage, std::size_t room);

    std::uint16_t m_VmgMask;
    CNodeList<unsigned short> m_Masks;
};

// The eight parental levels of one country.
class ZERLIN_API CParentalMgr {
public:
    enum tag_PARENTAL_LEVEL {
        PTL_LEVEL_1 = 0,
        PTL_LEVEL_2 = 1,
        PTL_LEVEL_3 = 2,
        PTL_LEVEL_4 = 3,
        PTL_LEVEL_5 = 4,
        PTL_LEVEL_6 = 5,
        PTL_LEVEL_7 = 6,
        PTL_LEVEL_8 = 7
    };
    static const int LEVEL_COUNT = 8;

    CParentalMgr();
    CParentalMgr(const CParentalMgr& other);
    CParentalMgr& operator=(const CParentalMgr& other);
    virtual ~CParentalMgr();

    // The level for v; a value outside the eight levels selects level v & 7.
    CParentalLevel& GetLevel(tag_PARENTAL_LEVEL v) { return m_Levels[static_cast<unsigned>(v) & 7u]; }
    const CParentalLevel& GetLevel(tag_PARENTAL_LEVEL v) const { return m_Levels[static_cast<unsigned>(v) & 7u]; }

    // Reads eight level blocks of 2 + 2 x vtsCount bytes, level 8 first.
    bool Parse(unsigned char* const data, int vtsCount);
    bool Parse(const unsigned char* data, std::size_t size, int vtsCount);
    // Eight blocks of the size of level 1.
    std::uint32_t GetDataSize() const;
    // Writes the eight blocks, level 8 first, each of the size of level 1.
    void GetData(unsigned char* out);
    void Clear();

private:
    void Assign(const CParentalMgr& other);

    // The title-set masks of all eight levels as a parse reads them, in one block: each level's
    // list holds its part without owning it. Declared before the levels, so that it outlives them.
    CNodeList<unsigned short> m_ParsedMasks;
    CParentalLevel m_Levels[LEVEL_COUNT];
};

// One country of the parental management table: its search pointer (country code and offset in
// host order, reserved bytes as stored) and its levels.
struct tag_PTL_MA_INFO {
    std::uint16_t CTY_CD = 0; // two letters, the first in the high byte
    unsigned char RESERVED_2[2] = {0, 0};
    std::uint16_t PTL_MAI_SA = 0; // offset of the country block from the table's first byte
    unsigned char RESERVED_6[2] = {0, 0};
    CParentalMgr PTL_MAI;
};

// PTL_MAIT: the parental management table.
class ZERLIN_API CParentalMgrTable {
public:
    CParentalMgrTable();
    CParentalMgrTable(const CParentalMgrTable& other);
    CParentalMgrTable& operator=(const CParentalMgrTable& other);
    virtual ~CParentalMgrTable();

    const tag_PTL_MAIT_HEADER& GetHeader() const { return m_Header; }

    int GetCount() const { return m_Nodes.GetCount(); }
    bool IsEmpty() const { return m_Nodes.IsEmpty(); }
    tag_PTL_MA_INFO* AddNode() { return m_Nodes.Add(); }
    tag_PTL_MA_INFO* GetNode(int i) { return m_Nodes.Get(i); }
    const tag_PTL_MA_INFO* GetNode(int i) const { return m_Nodes.Get(i); }
    tag_PTL_MA_INFO* operator[](int i) { return m_Nodes.Get(i); }
    const tag_PTL_MA_INFO* operator[](int i) const { return m_Nodes.Get(i); }
    tag_PTL_MA_INFO* InsertNode(int i) { return m_Nodes.Insert(i); }
    bool DeleteNode(int i) { return m_Nodes.Delete(i); }

    // The number of title-set masks in each level block, the low byte of VTS_Ns (byte 3); byte 2
    // is not touched. The host keeps it equal to the masks its levels hold: readers size the
    // country blocks from it, and AutoComplete() does not derive it.
    void SetVTSCount(unsigned char count) { m_Header.VTS_Ns[1] = count; }

    bool Parse(unsigned char* const data);
    // False, and the table cleared, when the header, the search pointers, a country block or the
    // end address reach past the size bytes at data, or when the bytes after the search pointers
    // cannot hold a block of its own for every country.
    bool Parse(const unsigned char* data, std::size_t size);
    void AutoComplete();
    std::uint32_t GetDataSize() const;
    // Writes the table, country blocks one after the other; never more than GetDataSize() bytes.
    void GetData(unsigned char* out);
    void Clear();

private:
    void Assign(const CParentalMgrTable& other);
    void SwapHLBytes();

    tag_PTL_MAIT_HEADER m_Header;
    CNodeList<tag_PTL_MA_INFO> m_Nodes;
};

// ---------------------------------------------------------------------------------------------
// VTS_ATRT: a copy of the category and stream attributes of every title set.
class ZERLIN_API CVTSAttrTable {
public:
    CVTSAttrTable();
    CVTSAttrTable(const CVTSAttrTable& other);
    CVTSAttrTable& operator=(const CVTSAttrTable& other);
    virtual ~CVTSAttrTable();

    const tag_VTS_ATRT_HEADER& GetHeader() const { return m_Header; }

    int GetCount() const { return m_Nodes.GetCount(); }
    bool IsEmpty() const { return m_Nodes.IsEmpty(); }
    tag_VTS_ATR_DETAIL* AddNode() { return Detail(m_Nodes.Add()); }
    tag_VTS_ATR_DETAIL* GetNode(int i) { return Detail(m_Nodes.Get(i)); }
    const tag_VTS_ATR_DETAIL* GetNode(int i) const { return Detail(m_Nodes.Get(i)); }
    tag_VTS_ATR_DETAIL* operator[](int i) { return Detail(m_Nodes.Get(i)); }
    const tag_VTS_ATR_DETAIL* operator[](int i) const { return Detail(m_Nodes.Get(i)); }
    tag_VTS_ATR_DETAIL* InsertNode(int i) { return Detail(m_Nodes.Insert(i)); }
    bool DeleteNode(int i) { return m_Nodes.Delete(i); }

    bool Parse(unsigned char* const data);
    // False, and the table cleared, when the header, the offsets, the entries or the end address
    // reach past the size bytes at data.
    bool Parse(const unsigned char* data, std::size_t size);
    void AutoComplete();
    std::uint32_t GetDataSize() const;
    // Writes the header, the stored offsets and one entry per offset that has one; never more
    // than GetDataSize() bytes.
    void GetData(unsigned char* out);
    void Clear();

private:
#pragma pack(push, 1)
    // The records keep their field comments in one column, as a table of the disc layout reads.
    // clang-format off
    // One attribute entry as the table holds it: its end address (host order) and its detail.
    struct tag_VTS_ATR {
        std::uint32_t VTS_ATR_EA;
        tag_VTS_ATR_DETAIL DETAIL;
    };
// clang-format on
#pragma pack(pop)
    static_assert(sizeof(tag_VTS_ATR) == 776, "VTS_ATR is 776 bytes");

    static tag_VTS_ATR_DETAIL* Detail(tag_VTS_ATR* entry) { return entry ? &entry->DETAIL : nullptr; }
    void Assign(const CVTSAttrTable& other);
    void SwapHLBytes();

    tag_VTS_ATRT_HEADER m_Header;
    std::vector<std::uint32_t> m_Offsets; // VTS_ATR_SA of every entry
    CNodeList<tag_VTS_ATR> m_Nodes;
};

// ---------------------------------------------------------------------------------------------
// VIDEO_TS.IFO: the management table with the first-play chain and the six tables the library
// keeps. A table without entries stands for a table the file does not have.
class ZERLIN_API CVMGInfo : public CInformationFile {
public:
    enum tag_VMG_TYPE {
        VMG_NONE = -1, // the management table does not identify a video manager
        VMG_DVD_VIDEO = 1,
        VMG_DVD_VR = 2 // the video manager of a DVD+VR disc
    };
    // Bits of the load mask, one per table, in the order of the file; bit 4 would be the text
    // data manager, which the library does not keep.
    enum : unsigned char {
        LOAD_TT_SRPT = 0x01,
        LOAD_PGCI_UT = 0x02,
        LOAD_PTL_MAIT = 0x04,
        LOAD_VTS_ATRT = 0x08,
        LOAD_MENU_C_ADT = 0x20,
        LOAD_MENU_VOBU_ADMAP = 0x40,
        LOAD_ALL = 0xFF
    };

    CVMGInfo();
    CVMGInfo(const CVMGInfo& other);
    CVMGInfo& operator=(const CVMGInfo& other);
    virtual ~CVMGInfo();

    tag_INFO_FILE_KIND GetKind() const override { return INFO_FILE_VMG; }

    CVMGI_MAT& GetMAT() { return m_MAT; }
    const CVMGI_MAT& GetMAT() const { return m_MAT; }
    CVMGTitleSRPTable& GetTitleSRPTable() { return m_TitleSRPTable; }
    const CVMGTitleSRPTable& GetTitleSRPTable() const { return m_TitleSRPTable; }
    CMenuPGCIUnitTable& GetMenuPGCIUnitTable() { return m_MenuPGCIUnitTable; }
    const CMenuPGCIUnitTable& GetMenuPGCIUnitTable() const { return m_MenuPGCIUnitTable; }
    CParentalMgrTable& GetParentalMgrTable() { return m_ParentalMgrTable; }
    const CParentalMgrTable& GetParentalMgrTable() const { return m_ParentalMgrTable; }
    CVTSAttrTable& GetVTSAttrTable() { return m_VTSAttrTable; }
    const CVTSAttrTable& GetVTSAttrTable() const { return m_VTSAttrTable; }
    CCellAddrTable& GetMenuCellAddrTable() { return m_MenuCellAddrTable; }
    const CCellAddrTable& GetMenuCellAddrTable() const { return m_MenuCellAddrTable; }
    CVOBUAddrMap& GetMenuVOBUAddrMap() { return m_MenuVOBUAddrMap; }
    const CVOBUAddrMap& GetMenuVOBUAddrMap() const { return m_MenuVOBUAddrMap; }

    bool HasTitleSRPTable() const { return !m_TitleSRPTable.IsEmpty(); }
    bool HasMenuPGCUnitTable() const { return !m_MenuPGCIUnitTable.IsEmpty(); }
    bool HasParentalMgrTable() const { return !m_ParentalMgrTable.IsEmpty(); }
    bool HasVTSAttrTable() const { return !m_VTSAttrTable.IsEmpty(); }
    bool HasMenuCellAddrTable() const { return !m_MenuCellAddrTable.IsEmpty(); }
    bool HasMenuVOBUAddrMap() const { return !m_MenuVOBUAddrMap.IsEmpty(); }

    // DVD+VR: identifier "DVDVIDEO-VMG", region mask 0, one to three title sets and a provider
    // beginning "DVD-VR01"; any other video manager is DVD-Video.
    tag_VMG_TYPE GetType() const;

    // mask selects the tables to read (LOAD_...): bit 0 TT_SRPT, 1 VMGM_PGCI_UT, 2 PTL_MAIT, 3 VTS_ATRT,
    // 5 VMGM_C_ADT, 6 VMGM_VOBU_ADMAP. type VMG_DVD_VIDEO or VMG_DVD_VR refuses a file of the
    // other kind; any other type loads any file.
    bool LoadFromFile(const char* path, tag_VMG_TYPE type, unsigned char mask);
    // The same as LoadFromFile for a file already in memory.
    bool LoadFromBuffer(const unsigned char* data, std::size_t size, tag_VMG_TYPE type, unsigned char mask);
    // The same for a video manager of either kind (VMG_NONE).
    bool LoadFromFile(const char* path, unsigned char mask) override;
    bool LoadFromBuffer(const unsigned char* data, std::size_t size, unsigned char mask) override;
    // Writes GetDataSize() bytes; fails with "WriteFile()" when a table does not fit them (the
    // host skipped AutoComplete()), and with "GetData of <table> would not load again", writing
    // nothing, when those bytes, loaded again, would not give this file back.
    bool SaveToFile(const char* path) override;

    unsigned char* AllocData();
    void FreeData(unsigned char* data);
    std::uint32_t GetDataSize() const override;
    // Lays the file out in a buffer of GetDataSize() bytes; a table whose start sector does not
    // leave it room there is not written.
    void GetData(unsigned char* out) override;
    // Completes every table and gives each non-empty one its start sector, in file order.
    void AutoComplete() override;
    void Clear();

    // The management table and the tables after it, in file order (TXTDT_MG is listed, not kept).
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

    void Assign(const CVMGInfo& other);
    void ParseFile(CInfoFrame& frame, const unsigned char* data, std::size_t size, tag_VMG_TYPE type, unsigned char mask);
    // GetData into a buffer of GetDataSize() bytes; false when a table with entries has no sectors
    // of its own in it.
    bool WriteTables(unsigned char* out);
    // Raises (see ProveLayout) when the size bytes at data, a layout of this file, would not load
    // again as the same file; file names it in the message when given.
    void ProveData(const unsigned char* data, std::size_t size, const char* file, const char* owner, const char* operation);

    CVMGI_MAT m_MAT;
    CVMGTitleSRPTable m_TitleSRPTable;
    CMenuPGCIUnitTable m_MenuPGCIUnitTable;
    CParentalMgrTable m_ParentalMgrTable;
    CVTSAttrTable m_VTSAttrTable;
    CCellAddrTable m_MenuCellAddrTable;
    CVOBUAddrMap m_MenuVOBUAddrMap;
    std::unique_ptr<FrameView> m_Frame; // over the members above, made once by each constructor
};

} // namespace ZERLIN

#endif
