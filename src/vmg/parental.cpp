// The parental management table (PTL_MAIT): its countries and the level masks of each title set.
#include <climits>
#include <cstring>
#include <vector>

#include "common/byte_order.h"
#include "common/byte_reader.h"
#include "common/byte_writer.h"
#include "common/record_fields.h"
#include "common/table_extent.h"
#include "zerlin/vmg.h"

namespace ZERLIN {

namespace {
const std::size_t MASK_SIZE = 2;
const std::size_t TABLE_HEADER_SIZE = sizeof(tag_PTL_MAIT_HEADER);
const std::size_t SEARCH_POINTER_SIZE = 8;

// Bytes of one level block with vtsCount title-set masks.
std::size_t LevelBlockSize(int vtsCount) { return MASK_SIZE + MASK_SIZE * static_cast<std::size_t>(vtsCount); }

constexpr tag_RECORD_FIELD HEADER_FIELDS[] = {
    ZERLIN_FIELD(tag_PTL_MAIT_HEADER, PTL_Nlu),
    ZERLIN_FIELD(tag_PTL_MAIT_HEADER, PTL_MAIT_EA),
};

// A country's search pointer as it lies on disc; the table keeps its fields in the country's
// entry, beside the country's levels.
#pragma pack(push, 1)
struct tag_PTL_MAI_SRP {
    std::uint16_t CTY_CD;
    unsigned char RESERVED_2[2];
    std::uint16_t PTL_MAI_SA;
    unsigned char RESERVED_6[2];
};
#pragma pack(pop)
static_assert(sizeof(tag_PTL_MAI_SRP) == SEARCH_POINTER_SIZE, "a search pointer is 8 bytes");

constexpr tag_RECORD_FIELD POINTER_FIELDS[] = {
    ZERLIN_FIELD(tag_PTL_MAI_SRP, CTY_CD),
    ZERLIN_FIELD(tag_PTL_MAI_SRP, PTL_MAI_SA),
};
} // namespace

// ---------------------------------------------------------------------------------------------
// CParentalLevel

CParentalLevel::CParentalLevel() { Clear(); }

CParentalLevel::CParentalLevel(const CParentalLevel& other) { Assign(other); }

CParentalLevel& CParentalLevel::operator=(const CParentalLevel& other)
{
    if (this != &other)
        Assign(other);
    return *this;
}

CParentalLevel::~CParentalLevel() = default;

void CParentalLevel::Assign(const CParentalLevel& other)
{
    Clear();
    m_VmgMask = other.m_VmgMask;
    m_Masks = other.m_Masks;
}

void CParentalLevel::Clear()
{
    m_VmgMask = 0;
    m_Masks.Clear();
}

bool CParentalLevel::Parse(unsigned char* const data, int vtsCount) { return Parse(data, CByteReader::UNBOUNDED, vtsCount); }

bool CParentalLevel::Parse(const unsigned char* data, std::size_t size, int vtsCount)
{
    Clear();
    CByteReader in(data, size);
    if (vtsCount < 0 || !in.FitsEntries(MASK_SIZE, static_cast<std::size_t>(vtsCount), MASK_SIZE))
        return false;
    // The title-set masks fit behind the video manager mask, so the block's size cannot wrap.
    const CByteEntries block = in.Entries(0, 1, LevelBlockSize(vtsCount));
    if (!block.Ok())
        return false;
    ReadBlock(block.Entry(0), vtsCount, nullptr, 0);
    return true;
}

// The masks lie back to back as they do in memory: they are made side by side without a first
// value, then filled in host order in one pass.
void CParentalLevel::ReadBlock(const unsigned char* block, int vtsCount, unsigned short* storage, std::size_t room)
{
    m_VmgMask = LoadBE16(block);
    unsigned short* masks =
        m_Masks.AddRunInto(storage, room, vtsCount, [](unsigned short* slot, std::size_t) { return new (slot) unsigned short; });
    if (masks != nullptr)
        CopySwapped16(reinterpret_cast<unsigned char*>(masks), block + MASK_SIZE, static_cast<std::size_t>(vtsCount));
}

// A level always writes its video manager mask, so a level without title-set masks takes the 2
// bytes of that mask.
std::uint32_t CParentalLevel::GetDataSize() const { return static_cast<std::uint32_t>(LevelBlockSize(GetVtsCount())); }

// Every mask goes out in disc order as it is written, one pass over each run of masks.
void CParentalLevel::GetData(unsigned char* out)
{
    StoreBE16(out, m_VmgMask);
    unsigned char* next = out + MASK_SIZE;
    m_Masks.ForEachRun([&next](const unsigned short* first, std::size_t count) {
        CopySwapped16(next, first, count);
        next += MASK_SIZE * count;
    });
}

void CParentalLevel::GetData(unsigned char* out, std::uint32_t size)
{
    if (size == GetDataSize()) {
        GetData(out);
        return;
    }
    std::vector<unsigned char> block(GetDataSize() > size ? GetDataSize() : size, 0);
    GetData(block.data());
    std::memcpy(out, block.data(), size);
}

// ---------------------------------------------------------------------------------------------
// CParentalMgr

CParentalMgr::CParentalMgr() { Clear(); }

CParentalMgr::CParentalMgr(const CParentalMgr& other) { Assign(other); }

CParentalMgr& CParentalMgr::operator=(const CParentalMgr& other)
{
    if (this != &other)
        Assign(other);
    return *this;
}

CParentalMgr::~CParentalMgr() = default;

// The copied levels hold their masks in blocks of their own, so none holds part of the parsed
// block any more.
void CParentalMgr::Assign(const CParentalMgr& other)
{
    for (int v = 0; v < LEVEL_COUNT; ++v)
        m_Levels[v] = other.m_Levels[v];
    m_ParsedMasks.Clear();
}

void CParentalMgr::Clear()
{
    for (CParentalLevel& level : m_Levels)
        level.Clear();
    m_ParsedMasks.Clear();
}

bool CParentalMgr::Parse(unsigned char* const data, int vtsCount) { return Parse(data, CByteReader::UNBOUNDED, vtsCount); }

bool CParentalMgr::Parse(const unsigned char* data, std::size_t size, int vtsCount)
{
    Clear();
    CByteReader in(data, size);
    const CByteEntries blocks =
        vtsCount < 0 || vtsCount > INT_MAX / LEVEL_COUNT ? CByteEntries() : in.Entries(0, LEVEL_COUNT, LevelBlockSize(vtsCount));
    if (!blocks.Ok()) {
        Clear();
        return false;
    }
    // Level 8 comes first in the file, level 1 last. The title-set masks of all levels are made
    // in one block, and each level takes its part as one run: one allocation for the country
    // instead of one for each level.
    const std::size_t masksPerLevel = static_cast<std::size_t>(vtsCount);
    unsigned short* masks =
        m_ParsedMasks.AddRun(LEVEL_COUNT * vtsCount, [](unsigned short* slot, std::size_t) { return new (slot) unsigned short; });
    for (int level = 0; level < LEVEL_COUNT; ++level) {
        const std::size_t at = static_cast<std::size_t>(level);
        m_Levels[LEVEL_COUNT - 1 - level].ReadBlock(blocks.Entry(at), vtsCount,
                                                    masks != nullptr ? masks + masksPerLevel * at : nullptr, masksPerLevel);
    }
    return true;
}

std::uint32_t CParentalMgr::GetDataSize() const { return LEVEL_COUNT * GetLevel(PTL_LEVEL_1).GetDataSize(); }

// Every block takes the size of level 1, so that a level holding more or fewer masks than level 1
// can neither overwrite its neighbour nor leave a gap.
void CParentalMgr::GetData(unsigned char* out)
{
    const std::uint32_t blockSize = GetLevel(PTL_LEVEL_1).GetDataSize();
    for (int v = LEVEL_COUNT - 1; v >= 0; --v) {
        m_Levels[v].GetData(out, blockSize);
        out += blockSize;
    }
}

// ---------------------------------------------------------------------------------------------
// CParentalMgrTable

CParentalMgrTable::CParentalMgrTable() { Clear(); }

CParentalMgrTable::CParentalMgrTable(const CParentalMgrTable& other) { Assign(other); }

CParentalMgrTable& CParentalMgrTable::operator=(const CParentalMgrTable& other)
{
    if (this != &other)
        Assign(other);
    return *this;
}

CParentalMgrTable::~CParentalMgrTable() = default;

void CParentalMgrTable::Assign(const CParentalMgrTable& other)
{
    Clear();
    m_Header = other.m_Header;
    m_Nodes = other.m_Nodes;
}

void CParentalMgrTable::Clear()
{
    std::memset(&m_Header, 0, sizeof m_Header);
    m_Nodes.Clear();
}

bool CParentalMgrTable::Parse(unsigned char* const data) { return Parse(data, CByteReader::UNBOUNDED); }

bool CParentalMgrTable::Parse(const unsigned char* data, std::size_t size)
{
    // The countries already held are parsed again where they are, so that their levels keep their
    // memory; the header starts from zero as after Clear().
    std::memset(&m_Header, 0, sizeof m_Header);
    CByteReader in(data, size);
    in.Read(0, &m_Header, TABLE_HEADER_SIZE);
    const std::size_t countries = in.ReadBE16(0);
    const std::uint32_t ea = in.ReadBE32(4);
    // The bytes after the search pointers must hold a block for each country, so that countries
    // pointing at one shared block cannot make a small table parse into many times its size.
    const std::size_t countryBlock = CParentalMgr::LEVEL_COUNT * LevelBlockSize(m_Header.VTS_Ns[1]);
    if (!in.Ok() || !in.FitsEntries(TABLE_HEADER_SIZE, countries, SEARCH_POINTER_SIZE) || !in.Fits(ea, 1) ||
        !in.FitsEntries(TABLE_HEADER_SIZE + SEARCH_POINTER_SIZE * countries, countries, countryBlock)) {
        Clear();
        return false;
    }
    m_Nodes.Resize(static_cast<int>(countries));
    for (std::size_t i = 0; i < countries; ++i) {
        tag_PTL_MAI_SRP pointer;
        in.ReadRecord<POINTER_FIELDS>(TABLE_HEADER_SIZE + SEARCH_POINTER_SIZE * i, pointer);
        tag_PTL_MA_INFO* country = m_Nodes.Get(static_cast<int>(i));
        country->CTY_CD = pointer.CTY_CD;
        std::memcpy(country->RESERVED_2, pointer.RESERVED_2, 2);
        country->PTL_MAI_SA = pointer.PTL_MAI_SA;
        std::memcpy(country->RESERVED_6, pointer.RESERVED_6, 2);
    }
    SwapHLBytes();
    const int vtsCount = m_Header.VTS_Ns[1];
    for (int i = 0; i < GetCount(); ++i) {
        tag_PTL_MA_INFO* country = m_Nodes.Get(i);
        const CByteReader block = in.From(country->PTL_MAI_SA);
        if (!block.Ok() || !country->PTL_MAI.Parse(block.Data(), block.Size(), vtsCount)) {
            Clear();
            return false;
        }
    }
    return true;
}

// The end address covers the country blocks as they are written, also past 64 KiB; an offset of
// a country block beyond that cannot be stored in its 16 bits and keeps its low 16 bits.
void CParentalMgrTable::AutoComplete()
{
    m_Header.PTL_Nlu = static_cast<std::uint16_t>(GetCount());
    std::uint32_t offset = static_cast<std::uint32_t>(TABLE_HEADER_SIZE + SEARCH_POINTER_SIZE * m_Header.PTL_Nlu);
    for (int i = 0; i < GetCount(); ++i) {
        tag_PTL_MA_INFO* country = m_Nodes.Get(i);
        country->PTL_MAI_SA = static_cast<std::uint16_t>(offset);
        offset += country->PTL_MAI.GetDataSize();
    }
    m_Header.PTL_MAIT_EA = offset - 1;
}

std::uint32_t CParentalMgrTable::GetDataSize() const { return IsEmpty() ? 0 : SectorRoundedSizeFromEA(m_Header.PTL_MAIT_EA); }

// The header and each search pointer are copied and turned to disc order as they are written;
// the country blocks follow each other from the end of the search pointers, whatever the stored
// offsets say (after AutoComplete() the two agree). Nothing goes past the stored size.
void CParentalMgrTable::GetData(unsigned char* out)
{
    CByteWriter writer(out, GetDataSize());
    if (!writer.WriteRecord<HEADER_FIELDS>(0, m_Header))
        return;
    for (int i = 0; i < GetCount(); ++i) {
        const tag_PTL_MA_INFO* country = m_Nodes.Get(i);
        tag_PTL_MAI_SRP pointer;
        pointer.CTY_CD = country->CTY_CD;
        std::memcpy(pointer.RESERVED_2, country->RESERVED_2, 2);
        pointer.PTL_MAI_SA = country->PTL_MAI_SA;
        std::memcpy(pointer.RESERVED_6, country->RESERVED_6, 2);
        writer.WriteRecord<POINTER_FIELDS>(TABLE_HEADER_SIZE + SEARCH_POINTER_SIZE * static_cast<std::size_t>(i), pointer);
    }
    std::size_t offset = TABLE_HEADER_SIZE + SEARCH_POINTER_SIZE * static_cast<std::size_t>(GetCount());
    for (int i = 0; i < GetCount(); ++i) {
        CParentalMgr& levels = m_Nodes.Get(i)->PTL_MAI;
        unsigned char* room = writer.Room(offset, levels.GetDataSize());
        if (room == nullptr)
            break;
        levels.GetData(room);
        offset += levels.GetDataSize();
    }
}

// The countries' numbers are turned as their search pointers are read and written.
void CParentalMgrTable::SwapHLBytes() { SwapFields<HEADER_FIELDS>(&m_Header); }

} // namespace ZERLIN
