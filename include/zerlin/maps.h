// zerlin: the address and time maps of the information files: cell address tables (C_ADT), VOBU
// address maps (VOBU_ADMAP) and the time map table of a title set (VTS_TMAPT).
#ifndef ZERLIN_MAPS_H
#define ZERLIN_MAPS_H

#include <cstddef>
#include <cstdint>

#include "zerlin/common.h"

namespace ZERLIN {

#pragma pack(push, 1)
// The records keep their field comments in one column, as a table of the disc layout reads.
// clang-format off

// C_ADT header, 8 bytes: the number of video objects of the set and the table's end address.
struct tag_C_ADT_HEADER {
    std::uint16_t VOB_Ns;            // video objects in the set, kept by the host
    unsigned char RESERVED[2];
    std::uint32_t C_ADT_EA;          // end address: 8 + 12 x entries - 1
};

// Cell piece information, 12 bytes: one piece of a cell and the sectors it occupies, counted from
// the start of the video object set.
struct tag_CPI {
    std::uint16_t VOB_IDN;           // video object number
    unsigned char C_IDN;             // cell number within that video object
    unsigned char RESERVED;
    std::uint32_t C_SA;              // first sector of the piece
    std::uint32_t C_EA;              // last sector of the piece
};

// VOBU_ADMAP header, 4 bytes.
struct tag_VOBU_ADMAP_HEADER {
    std::uint32_t VOBU_ADMAP_EA;     // end address: 4 + 4 x entries - 1
};

// VTS_TMAPT header, 8 bytes; the offsets of the maps follow it.
struct tag_VTS_TMAPT_HEADER {
    std::uint16_t VTS_TMAP_Ns;       // number of time maps
    unsigned char RESERVED[2];
    std::uint32_t VTS_TMAPT_EA;      // end address of the table
};

// VTS_TMAP header, 4 bytes: one time map of a title program chain.
struct tag_VTS_TMAP_HEADER {
    unsigned char TMU;               // seconds between two entries; 0 for a map without entries
    unsigned char RESERVED;
    std::uint16_t MAP_EN_Ns;         // number of entries
};

// Time map entry, 4 bytes, held as one 32-bit number in host order. Bit 31 marks a discontinuity
// before the video object unit, bits 30-0 are its first sector. The library only carries VALUE;
// BITS names the two parts on hosts that allocate bit fields from the least significant bit
// (every little-endian compiler the library is built with).
// The bits of a time map entry's VALUE: the top bit marks a discontinuity, the lower 31 bits give
// the sector of the video object unit.
const std::uint32_t MAP_EN_DISCON = 0x80000000;
const std::uint32_t MAP_EN_VOBU_SA = 0x7FFFFFFF;

union tag_MAP_EN {
    std::uint32_t VALUE;
    struct {
        std::uint32_t VOBU_SA : 31;
        std::uint32_t DISCON : 1;
    } BITS;
};

// clang-format on
#pragma pack(pop)

static_assert(sizeof(tag_C_ADT_HEADER) == 8, "C_ADT header is 8 bytes");
static_assert(offsetof(tag_C_ADT_HEADER, C_ADT_EA) == 4, "C_ADT_EA");
static_assert(sizeof(tag_CPI) == 12, "tag_CPI is 12 bytes");
static_assert(offsetof(tag_CPI, C_IDN) == 2, "C_IDN");
static_assert(offsetof(tag_CPI, C_SA) == 4, "C_SA");
static_assert(offsetof(tag_CPI, C_EA) == 8, "C_EA");
static_assert(sizeof(tag_VOBU_ADMAP_HEADER) == 4, "VOBU_ADMAP header is 4 bytes");
static_assert(sizeof(tag_VTS_TMAPT_HEADER) == 8, "VTS_TMAPT header is 8 bytes");
static_assert(offsetof(tag_VTS_TMAPT_HEADER, VTS_TMAPT_EA) == 4, "VTS_TMAPT_EA");
static_assert(sizeof(tag_VTS_TMAP_HEADER) == 4, "VTS_TMAP header is 4 bytes");
static_assert(offsetof(tag_VTS_TMAP_HEADER, MAP_EN_Ns) == 2, "MAP_EN_Ns");
static_assert(sizeof(tag_MAP_EN) == 4, "tag_MAP_EN is 4 bytes");

// The bounded Parse(data, size) of every class below reads nothing outside [data, data + size):
// a header, count, offset or end address that reaches past size makes it return false and leaves
// the table cleared. Parse(data) is the same with the caller vouching for the size.
// GetData(out) writes nothing beyond GetDataSize() bytes from out, the stored end address rounded
// up to whole sectors: of the entries added since the last AutoComplete(), those that end inside
// these bytes are written and the others are not; the stored end address counts none of them.

// Cell address table (VMGM_C_ADT, VTSM_C_ADT, VTS_C_ADT): the cell pieces of a video object set.
class ZERLIN_API CCellAddrTable {
public:
    CCellAddrTable();
    CCellAddrTable(const CCellAddrTable& other);
    CCellAddrTable& operator=(const CCellAddrTable& other);
    virtual ~CCellAddrTable();

    int GetCount() const { return m_Entries.GetCount(); }
    bool IsEmpty() const { return m_Entries.IsEmpty(); }
    tag_CPI* AddNode() { return m_Entries.Add(); }
    tag_CPI* GetNode(int i) { return m_Entries.Get(i); }
    const tag_CPI* GetNode(int i) const { return m_Entries.Get(i); }
    tag_CPI* operator[](int i) { return m_Entries.Get(i); }
    const tag_CPI* operator[](int i) const { return m_Entries.Get(i); }
    tag_CPI* InsertNode(int i) { return m_Entries.Insert(i); }
    bool DeleteNode(int i) { return m_Entries.Delete(i); }

    // VOB_Ns: set by the host, never derived from the entries.
    int GetVOBCount() const { return m_Header.VOB_Ns; }
    void SetVOBCount(unsigned short count) { m_Header.VOB_Ns = count; }

    bool Parse(unsigned char* const data);
    // Entries: (C_ADT_EA - 7) / 12. Refused when C_ADT_EA is below 7 or the table's last byte
    // (C_ADT_EA) lies past size.
    bool Parse(const unsigned char* data, std::size_t size);
    // C_ADT_EA = 12 x count + 7.
    void AutoComplete();
    // 0 without entries, else C_ADT_EA + 1 rounded up to whole sectors.
    std::uint32_t GetDataSize() const;
    void GetData(unsigned char* out);
    void Clear();

private:
    void Assign(const CCellAddrTable& other);

    tag_C_ADT_HEADER m_Header;
    CNodeList<tag_CPI> m_Entries;
};

// VOBU address map (VMGM_VOBU_ADMAP, VTSM_VOBU_ADMAP, VTS_VOBU_ADMAP): the first sector of every
// video object unit of a video object set, in order.
class ZERLIN_API CVOBUAddrMap {
public:
    CVOBUAddrMap();
    CVOBUAddrMap(const CVOBUAddrMap& other);
    CVOBUAddrMap& operator=(const CVOBUAddrMap& other);
    virtual ~CVOBUAddrMap();

    int GetCount() const { return m_Entries.GetCount(); }
    bool IsEmpty() const { return m_Entries.IsEmpty(); }
    std::uint32_t* AddNode() { return m_Entries.Add(); }
    std::uint32_t* GetNode(int i) { return m_Entries.Get(i); }
    const std::uint32_t* GetNode(int i) const { return m_Entries.Get(i); }
    std::uint32_t* operator[](int i) { return m_Entries.Get(i); }
    const std::uint32_t* operator[](int i) const { return m_Entries.Get(i); }
    std::uint32_t* InsertNode(int i) { return m_Entries.Insert(i); }
    bool DeleteNode(int i) { return m_Entries.Delete(i); }

    bool Parse(unsigned char* const data);
    // Entries: (VOBU_ADMAP_EA - 3) / 4, all of them, also beyond 65535. Refused when
    // VOBU_ADMAP_EA is below 3 or the map's last byte lies past size.
    bool Parse(const unsigned char* data, std::size_t size);
    // VOBU_ADMAP_EA = 4 x count + 3.
    void AutoComplete();
    // 0 without entries, else VOBU_ADMAP_EA + 1 rounded up to whole sectors.
    std::uint32_t GetDataSize() const;
    void GetData(unsigned char* out);
    void Clear();

private:
    void Assign(const CVOBUAddrMap& other);
    void SwapHLBytes();

    tag_VOBU_ADMAP_HEADER m_Header;
    CNodeList<std::uint32_t> m_Entries;
};

// One time map of the time map table: the video object unit at every TMU seconds of a title
// program chain.
class ZERLIN_API CVTSTimeMap {
public:
    CVTSTimeMap();
    CVTSTimeMap(const CVTSTimeMap& other);
    CVTSTimeMap& operator=(const CVTSTimeMap& other);
    virtual ~CVTSTimeMap();

    int GetCount() const { return m_Entries.GetCount(); }
    // A time map always occupies its 4-byte header, so it is never empty.
    bool IsEmpty() const { return false; }
    tag_MAP_EN* AddNode() { return m_Entries.Add(); }
    tag_MAP_EN* GetNode(int i) { return m_Entries.Get(i); }
    const tag_MAP_EN* GetNode(int i) const { return m_Entries.Get(i); }
    tag_MAP_EN* operator[](int i) { return m_Entries.Get(i); }
    const tag_MAP_EN* operator[](int i) const { return m_Entries.Get(i); }
    tag_MAP_EN* InsertNode(int i) { return m_Entries.Insert(i); }
    bool DeleteNode(int i) { return m_Entries.Delete(i); }

    unsigned char GetTimeUnit() const { return m_Header.TMU; }
    void SetTimeUnit(unsigned char seconds) { m_Header.TMU = seconds; }
    void ClearTimeUnit() { m_Header.TMU = 0; }

    bool Parse(unsigned char* const data);
    // Entries: MAP_EN_Ns. Refused when they do not fit in size.
    bool Parse(const unsigned char* data, std::size_t size);
    // MAP_EN_Ns = count; TMU = 0 when there is no entry.
    void AutoComplete();
    // 4 + 4 x count, not rounded.
    std::uint32_t GetDataSize() const;
    void GetData(unsigned char* out);
    void Clear();

private:
    void Assign(const CVTSTimeMap& other);
    void SwapHLBytes();

    tag_VTS_TMAP_HEADER m_Header;
    CNodeList<tag_MAP_EN> m_Entries;
};

// Time map table (VTS_TMAPT): one time map per title program chain.
class ZERLIN_API CVTSTimeMapTable {
public:
    CVTSTimeMapTable();
    CVTSTimeMapTable(const CVTSTimeMapTable& other);
    CVTSTimeMapTable& operator=(const CVTSTimeMapTable& other);
    virtual ~CVTSTimeMapTable();

    int GetCount() const { return m_Maps.GetCount(); }
    bool IsEmpty() const { return m_Maps.IsEmpty(); }
    CVTSTimeMap* AddNode() { return m_Maps.Add(); }
    CVTSTimeMap* GetNode(int i) { return m_Maps.Get(i); }
    const CVTSTimeMap* GetNode(int i) const { return m_Maps.Get(i); }
    CVTSTimeMap* operator[](int i) { return m_Maps.Get(i); }
    const CVTSTimeMap* operator[](int i) const { return m_Maps.Get(i); }
    CVTSTimeMap* InsertNode(int i) { return m_Maps.Insert(i); }
    bool DeleteNode(int i) { return m_Maps.Delete(i); }
    bool DeleteNodes(int first, int last) { return m_Maps.Delete(first, last); }

    bool Parse(unsigned char* const data);
    // VTS_TMAP_Ns maps at the offsets that follow the header. Refused when the table's last byte
    // (VTS_TMAPT_EA) lies past size, or the offset list or a map reaches past the table's end.
    bool Parse(const unsigned char* data, std::size_t size);
    // Completes every map and lays them out back to back after the offset list.
    void AutoComplete();
    // 0 without maps, else VTS_TMAPT_EA + 1 rounded up to whole sectors.
    std::uint32_t GetDataSize() const;
    // Map i goes at the stored offset i; a map without an offset (added since the last
    // AutoComplete()) or one that would end past GetDataSize() is not written.
    void GetData(unsigned char* out);
    void Clear();

private:
    void Assign(const CVTSTimeMapTable& other);
    int GetOffsetCount() const { return static_cast<int>(m_Offsets.size()); }

    tag_VTS_TMAPT_HEADER m_Header;
    std::vector<std::uint32_t> m_Offsets; // VTS_TMAP_SA of each map, from the table's first byte
    CNodeList<CVTSTimeMap> m_Maps;
};

} // namespace ZERLIN

#endif
