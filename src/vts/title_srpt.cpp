// CVTSTitleSRPTable and CTitleUnit: the parts of each title of a title set (VTS_PTT_SRPT).
#include <cstddef>
#include <cstring>

#include "common/byte_order.h"
#include "common/byte_reader.h"
#include "common/byte_writer.h"
#include "common/record_fields.h"
#include "common/offset_table.h"
#include "common/table_extent.h"
#include "zerlin/vts.h"

namespace ZERLIN {

namespace {
const std::size_t ENTRY_SIZE = sizeof(tag_PTT_SRP);
const std::size_t HEADER_SIZE = sizeof(tag_VTS_PTT_SRPT_HEADER);
static_assert(HEADER_SIZE == OFFSET_TABLE_HEADER_SIZE, "the offsets follow the 8-byte header");

// The one number of a part's pointer, its program chain number.
constexpr tag_RECORD_FIELD POINTER_FIELDS[] = {ZERLIN_FIELD(tag_PTT_SRP, PGCN)};
} // namespace

// ---------------------------------------------------------------------------------------------
// CTitleUnit

CTitleUnit::CTitleUnit() { Clear(); }

CTitleUnit::CTitleUnit(const CTitleUnit& other) { Assign(other); }

CTitleUnit& CTitleUnit::operator=(const CTitleUnit& other)
{
    if (this != &other)
        Assign(other);
    return *this;
}

CTitleUnit::~CTitleUnit() = default;

void CTitleUnit::Assign(const CTitleUnit& other)
{
    Clear();
    m_Entries = other.m_Entries;
}

bool CTitleUnit::Parse(unsigned char* const data, int count) { return Parse(data, CByteReader::UNBOUNDED, count); }

bool CTitleUnit::Parse(const unsigned char* data, std::size_t size, int count)
{
    Clear();
    if (count <= 0)
        return true;
    CByteReader in(data, size);
    const CByteEntries records = in.Entries(0, static_cast<std::size_t>(count), ENTRY_SIZE);
    if (!records.Ok())
        return false;
    // The pointers lie back to back as they do in memory: each made from its record where it stays.
    m_Entries.AddRun(count, [&records](tag_PTT_SRP* slot, std::size_t k) {
        tag_PTT_SRP* entry = new (slot) tag_PTT_SRP;
        CopyTurned<POINTER_FIELDS, ENTRY_SIZE>(entry, records.Entry(k));
        return entry;
    });
    return true;
}

std::uint32_t CTitleUnit::GetDataSize() const
{
    return static_cast<std::uint32_t>(ENTRY_SIZE * static_cast<std::size_t>(GetCount()));
}

// Each pointer is copied and turned to disc order where it is written.
void CTitleUnit::GetData(unsigned char* out)
{
    for (const tag_PTT_SRP* entry : m_Entries) {
        CopyTurned<POINTER_FIELDS, ENTRY_SIZE>(out, entry);
        out += ENTRY_SIZE;
    }
}

void CTitleUnit::Clear() { m_Entries.Clear(); }

// ---------------------------------------------------------------------------------------------
// CVTSTitleSRPTable

CVTSTitleSRPTable::CVTSTitleSRPTable() { Clear(); }

CVTSTitleSRPTable::CVTSTitleSRPTable(const CVTSTitleSRPTable& other) { Assign(other); }

CVTSTitleSRPTable& CVTSTitleSRPTable::operator=(const CVTSTitleSRPTable& other)
{
    if (this != &other)
        Assign(other);
    return *this;
}

CVTSTitleSRPTable::~CVTSTitleSRPTable() = default;

void CVTSTitleSRPTable::Assign(const CVTSTitleSRPTable& other)
{
    Clear();
    m_Header = other.m_Header;
    m_Offsets = other.m_Offsets;
    m_Units = other.m_Units;
}

bool CVTSTitleSRPTable::Parse(unsigned char* const data) { return Parse(data, CByteReader::UNBOUNDED); }

// A unit's records lie between its offset and the next one, inside the table: offsets that go
// backwards or past VTS_PTT_SRPT_EA + 1 would make a unit reach outside it.
// The header and the offsets are read anew; the title units already held are parsed again where
// they are, so that they keep their memory.
bool CVTSTitleSRPTable::Parse(const unsigned char* data, std::size_t size)
{
    CByteReader table(nullptr, 0);
    if (!ReadCountedOffsetTable(data, size, m_Header, m_Offsets, table)) {
        Clear();
        return false;
    }
    m_Units.Resize(GetOffsetCount());
    for (std::size_t i = 0; i < m_Offsets.size(); ++i) {
        const std::size_t begin = m_Offsets[i];
        const std::size_t end = i + 1 < m_Offsets.size() ? m_Offsets[i + 1] : table.Size();
        CTitleUnit* unit = m_Units.Get(static_cast<int>(i));
        const CByteReader records = begin > end ? CByteReader::Failed() : table.Range(begin, end - begin);
        if (!records.Ok() || !unit->Parse(records.Data(), records.Size(), static_cast<int>(records.Size() / ENTRY_SIZE))) {
            Clear();
            return false;
        }
    }
    return true;
}

void CVTSTitleSRPTable::AutoComplete()
{
    m_Header.VTS_TTU_Ns = static_cast<std::uint16_t>(GetCount());
    m_Header.VTS_PTT_SRPT_EA = LayOutUnits(m_Offsets, m_Header.VTS_TTU_Ns,
                                           [this](std::size_t i) { return m_Units.Get(static_cast<int>(i))->GetDataSize(); });
}

std::uint32_t CVTSTitleSRPTable::GetDataSize() const { return IsEmpty() ? 0 : SectorRoundedSizeFromEA(m_Header.VTS_PTT_SRPT_EA); }

void CVTSTitleSRPTable::GetData(unsigned char* out) { WriteCountedOffsetTable(out, GetDataSize(), m_Header, m_Offsets, m_Units); }

void CVTSTitleSRPTable::Clear()
{
    std::memset(&m_Header, 0, sizeof m_Header);
    m_Offsets.clear();
    m_Units.Clear();
}

} // namespace ZERLIN
