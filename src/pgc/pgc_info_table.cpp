// CPGCInfoTable: a title set's program chains with their search pointers (VTS_PGCIT).
#include "common/byte_reader.h"
#include "common/table_extent.h"
#include "zerlin/pgc.h"

namespace ZERLIN {

// Wraps the shared search table for title chains, adding a title count that leaves out a trailing
// placeholder chain and a data size rounded to sectors.
CPGCInfoTable::CPGCInfoTable() { Clear(); }

CPGCInfoTable::CPGCInfoTable(const CPGCInfoTable& other) { Assign(other); }

CPGCInfoTable& CPGCInfoTable::operator=(const CPGCInfoTable& other)
{
    if (this != &other)
        Assign(other);
    return *this;
}

CPGCInfoTable::~CPGCInfoTable() = default;

void CPGCInfoTable::Assign(const CPGCInfoTable& other) { m_Table = other.m_Table; }

int CPGCInfoTable::GetVRFullTitleCount() const
{
    const int chains = GetPGCCount();
    if (chains == 0)
        return 0;
    // Half the chains, rounded up, count as titles: 5 chains give 3, so the chain at index 2 is
    // tested, and a placeholder there lowers the result to 2.
    const int titles = (chains + 1) / 2;
    return GetPGC(titles - 1)->IsEmptyVRPGC() ? titles - 1 : titles;
}

bool CPGCInfoTable::Parse(unsigned char* const data) { return Parse(data, CByteReader::UNBOUNDED); }

bool CPGCInfoTable::Parse(const unsigned char* data, std::size_t size) { return m_Table.Parse(data, size); }

std::uint32_t CPGCInfoTable::GetDataSize() const { return SectorRoundedSize(m_Table.GetDataSize()); }

} // namespace ZERLIN
