// CVMGTitleSRPTable: the disc's table of titles (TT_SRPT).
#include <cstring>

#include "common/byte_order.h"
#include "common/byte_reader.h"
#include "common/byte_writer.h"
#include "common/record_fields.h"
#include "common/table_extent.h"
#include "zerlin/vmg.h"

namespace ZERLIN {

namespace {
const std::size_t HEADER_SIZE = sizeof(tag_TT_SRPT_HEADER);
const std::size_t ENTRY_SIZE = sizeof(tag_TT_SRP);
const unsigned char FREE_SPACE_TITLE = 0x02;

// The numeric fields of the header and of one title.
constexpr tag_RECORD_FIELD HEADER_FIELDS[] = {
    ZERLIN_FIELD(tag_TT_SRPT_HEADER, TT_Ns),
    ZERLIN_FIELD(tag_TT_SRPT_HEADER, TT_SRPT_EA),
};

constexpr tag_RECORD_FIELD TITLE_FIELDS[] = {
    ZERLIN_FIELD(tag_TT_SRP, PTT_Ns),
    ZERLIN_FIELD(tag_TT_SRP, VTS_SA),
};
} // namespace

CVMGTitleSRPTable::CVMGTitleSRPTable() { Clear(); }

CVMGTitleSRPTable::CVMGTitleSRPTable(const CVMGTitleSRPTable& other) { Assign(other); }

CVMGTitleSRPTable& CVMGTitleSRPTable::operator=(const CVMGTitleSRPTable& other)
{
    // The guard is needed because Assign() empties this table first; assigning a table to itself
    // would lose its titles.
    if (this != &other)
        Assign(other);
    return *this;
}

CVMGTitleSRPTable::~CVMGTitleSRPTable() = default;

void CVMGTitleSRPTable::Assign(const CVMGTitleSRPTable& other)
{
    Clear();
    m_Header = other.m_Header;
    m_Nodes = other.m_Nodes;
}

void CVMGTitleSRPTable::Clear()
{
    std::memset(&m_Header, 0, sizeof m_Header);
    m_Nodes.Clear();
}

bool CVMGTitleSRPTable::IsFreeSpaceTitle(int i) const
{
    const tag_TT_SRP* title = m_Nodes.Get(i);
    return title && (title->TT_PB_TY & FREE_SPACE_TITLE) != 0;
}

// Overwrites the title at i and returns false when Get() finds none there. A TT_PB_TY of 0x80
// becomes 0x97 and 0x00 becomes 0x17; both carry the bit IsFreeSpaceTitle() tests.
bool CVMGTitleSRPTable::AsFreeSpaceTitle(int i, unsigned char ttn, std::uint32_t sa)
{
    tag_TT_SRP* title = m_Nodes.Get(i);
    if (!title)
        return false;
    // Sequential, one angle, free-space bit; bit 7 is the host's.
    title->TT_PB_TY = static_cast<unsigned char>((title->TT_PB_TY & 0x80) | 0x17);
    title->AGL_Ns = 1;
    title->PTT_Ns = 1;
    title->VTSN = 1;
    title->VTS_TTN = ttn;
    title->VTS_SA = sa;
    return true;
}

// Without a size there is no bound to check against, so data must hold the whole table that its
// count and end address describe.
bool CVMGTitleSRPTable::Parse(unsigned char* const data) { return Parse(data, CByteReader::UNBOUNDED); }

bool CVMGTitleSRPTable::Parse(const unsigned char* data, std::size_t size)
{
    Clear();
    CByteReader in(data, size);
    in.Read(0, &m_Header, HEADER_SIZE);
    // Count and end address are read from the raw bytes, because m_Header stays in disc order
    // until SwapHLBytes().
    const std::size_t count = in.ReadBE16(0);
    const std::uint32_t ea = in.ReadBE32(4);
    if (!in.Ok() || !in.FitsEntries(HEADER_SIZE, count, ENTRY_SIZE) || !in.Fits(ea, 1)) {
        Clear();
        return false;
    }
    m_Nodes.Reserve(static_cast<int>(count));
    for (std::size_t i = 0; i < count; ++i)
        in.Read(HEADER_SIZE + ENTRY_SIZE * i, m_Nodes.Add(), ENTRY_SIZE);
    // Must follow the loop: SwapHLBytes() walks the titles held, and those added later would keep
    // disc order.
    SwapHLBytes();
    return true;
}

// Run this after adding or removing titles, since GetDataSize() trusts the stored end address.
// With an 8-byte header and 12-byte entries, 3 titles give 12 * 3 + 8 - 1 = 43, the offset of the
// last byte.
void CVMGTitleSRPTable::AutoComplete()
{
    m_Header.TT_Ns = static_cast<std::uint16_t>(GetCount());
    m_Header.TT_SRPT_EA = static_cast<std::uint32_t>(ENTRY_SIZE * m_Header.TT_Ns + HEADER_SIZE - 1);
}

std::uint32_t CVMGTitleSRPTable::GetDataSize() const { return IsEmpty() ? 0 : SectorRoundedSizeFromEA(m_Header.TT_SRPT_EA); }

// The buffer must have room for GetDataSize() bytes. Writing stops at the first record that does
// not fit, and the members keep host order.
void CVMGTitleSRPTable::GetData(unsigned char* out)
{
    CByteWriter writer(out, GetDataSize());
    if (!writer.WriteRecord<HEADER_FIELDS>(0, m_Header))
        return;
    for (int i = 0; i < GetCount(); ++i)
        if (!writer.WriteRecord<TITLE_FIELDS>(HEADER_SIZE + ENTRY_SIZE * static_cast<std::size_t>(i), *m_Nodes.Get(i)))
            break;
}

void CVMGTitleSRPTable::SwapHLBytes()
{
    SwapFields<HEADER_FIELDS>(&m_Header);
    for (int i = 0; i < GetCount(); ++i)
        SwapFields<TITLE_FIELDS>(m_Nodes.Get(i));
}

} // namespace ZERLIN
