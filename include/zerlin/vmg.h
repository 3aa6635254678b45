// zerlin: the tables of a video manager information file (VIDEO_TS.IFO).
#ifndef ZERLIN_VMG_H
#define ZERLIN_VMG_H

#include <cstddef>
#include <cstdint>

#include "zerlin/common.h"

namespace ZERLIN {

#pragma pack(push, 1)

// TT_SRPT header: number of titles and end address, in host order; the reserved bytes as stored.
struct tag_TT_SRPT_HEADER {
    std::uint16_t TT_Ns;
    unsigned char RESERVED_2[2];
    std::uint32_t TT_SRPT_EA;            // 8 + 12 x TT_Ns - 1
};

// One title of the disc, 12 bytes. PTT_Ns and VTS_SA are in host order, the rest as stored.
struct tag_TT_SRP {
    unsigned char TT_PB_TY;              // playback type; bit 1 marks a free-space title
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

#pragma pack(pop)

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
// TT_SRPT: every title of the disc, with its title set and the set's start sector.
class CVMGTitleSRPTable {
public:
    CVMGTitleSRPTable();
    CVMGTitleSRPTable(const CVMGTitleSRPTable& other);
    CVMGTitleSRPTable& operator=(const CVMGTitleSRPTable& other);
    virtual ~CVMGTitleSRPTable();

    const tag_TT_SRPT_HEADER& GetHeader() const { return m_Header; }

    int GetCount() const { return m_Nodes.GetCount(); }
    bool IsEmpty() const { return m_Nodes.IsEmpty(); }
    tag_TT_SRP* AddNode() { return m_Nodes.Add(); }
    tag_TT_SRP* GetNode(int i) const { return m_Nodes.Get(i); }
    tag_TT_SRP* operator[](int i) const { return m_Nodes.Get(i); }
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
class CParentalLevel {
public:
    CParentalLevel();
    CParentalLevel(const CParentalLevel& other);
    CParentalLevel& operator=(const CParentalLevel& other);
    virtual ~CParentalLevel();

    int GetVtsCount() const { return m_Masks.GetCount(); }
    bool IsEmpty() const { return m_Masks.IsEmpty(); }
    unsigned short* AddVtsNode() { return m_Masks.Add(); }
    unsigned short* GetVtsNode(int i) const { return m_Masks.Get(i); }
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
    void SwapHLBytes();

    std::uint16_t m_VmgMask;
    CNodeList<unsigned short> m_Masks;
};

// The eight parental levels of one country.
class CParentalMgr {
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

    CParentalLevel m_Levels[LEVEL_COUNT];
};

// One country of the parental management table: its search pointer (country code and offset in
// host order, reserved bytes as stored) and its levels.
struct tag_PTL_MA_INFO {
    std::uint16_t CTY_CD = 0;            // two letters, the first in the high byte
    unsigned char RESERVED_2[2] = {0, 0};
    std::uint16_t PTL_MAI_SA = 0;        // offset of the country block from the table's first byte
    unsigned char RESERVED_6[2] = {0, 0};
    CParentalMgr PTL_MAI;
};

// PTL_MAIT: the parental management table.
class CParentalMgrTable {
public:
    CParentalMgrTable();
    CParentalMgrTable(const CParentalMgrTable& other);
    CParentalMgrTable& operator=(const CParentalMgrTable& other);
    virtual ~CParentalMgrTable();

    const tag_PTL_MAIT_HEADER& GetHeader() const { return m_Header; }

    int GetCount() const { return m_Nodes.GetCount(); }
    bool IsEmpty() const { return m_Nodes.IsEmpty(); }
    tag_PTL_MA_INFO* AddNode() { return m_Nodes.Add(); }
    tag_PTL_MA_INFO* GetNode(int i) const { return m_Nodes.Get(i); }
    tag_PTL_MA_INFO* operator[](int i) const { return m_Nodes.Get(i); }
    tag_PTL_MA_INFO* InsertNode(int i) { return m_Nodes.Insert(i); }
    bool DeleteNode(int i) { return m_Nodes.Delete(i); }

    // The number of title-set masks in each level block, the low byte of VTS_Ns (byte 3); byte 2
    // is not touched. The host keeps it equal to the masks its levels hold: readers size the
    // country blocks from it, and AutoComplete() does not derive it.
    void SetVTSCount(unsigned char count) { m_Header.VTS_Ns[1] = count; }

    bool Parse(unsigned char* const data);
    // False, and the table cleared, when the header, the search pointers, a country block or the
    // end address reach past the size bytes at data.
    bool Parse(const unsigned char* data, std::size_t size);
    void AutoComplete();
    std::uint32_t GetDataSize() const;
    // Writes the table, country blocks one after the other; never more than GetDataSize() bytes.
    void GetData(unsigned char* out);
    void Clear();

private:
    void Assign(const CParentalMgrTable& other);
    void SwapHLBytes();
    std::size_t WrittenSize() const;

    tag_PTL_MAIT_HEADER m_Header;
    CNodeList<tag_PTL_MA_INFO> m_Nodes;
};

// ---------------------------------------------------------------------------------------------
// VTS_ATRT: a copy of the category and stream attributes of every title set.
class CVTSAttrTable {
public:
    CVTSAttrTable();
    CVTSAttrTable(const CVTSAttrTable& other);
    CVTSAttrTable& operator=(const CVTSAttrTable& other);
    virtual ~CVTSAttrTable();

    const tag_VTS_ATRT_HEADER& GetHeader() const { return m_Header; }

    int GetCount() const { return m_Nodes.GetCount(); }
    bool IsEmpty() const { return m_Nodes.IsEmpty(); }
    tag_VTS_ATR_DETAIL* AddNode() { return Detail(m_Nodes.Add()); }
    tag_VTS_ATR_DETAIL* GetNode(int i) const { return Detail(m_Nodes.Get(i)); }
    tag_VTS_ATR_DETAIL* operator[](int i) const { return Detail(m_Nodes.Get(i)); }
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
    // One attribute entry as the table holds it: its end address (host order) and its detail.
    struct tag_VTS_ATR {
        std::uint32_t VTS_ATR_EA;
        tag_VTS_ATR_DETAIL DETAIL;
    };
#pragma pack(pop)
    static_assert(sizeof(tag_VTS_ATR) == 776, "VTS_ATR is 776 bytes");

    static tag_VTS_ATR_DETAIL* Detail(tag_VTS_ATR* entry) { return entry ? &entry->DETAIL : nullptr; }
    void Assign(const CVTSAttrTable& other);
    void SwapHLBytes();
    std::size_t WrittenSize() const;

    tag_VTS_ATRT_HEADER m_Header;
    CNodeList<std::uint32_t> m_Offsets;  // VTS_ATR_SA of every entry
    CNodeList<tag_VTS_ATR> m_Nodes;
};

} // namespace ZERLIN

#endif
