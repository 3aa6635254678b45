// CLanguageUnit: the program chains of one menu language (a PGCI_LU).
#include "common/byte_reader.h"
#include "zerlin/pgc.h"

namespace ZERLIN {

// Holds one table, m_Table, and passes copying and parsing straight on to it.
CLanguageUnit::CLanguageUnit() { Clear(); }

CLanguageUnit::CLanguageUnit(const CLanguageUnit& other) { Assign(other); }

CLanguageUnit& CLanguageUnit::operator=(const CLanguageUnit& other)
{
    if (this != &other)
        Assign(other);
    return *this;
}

CLanguageUnit::~CLanguageUnit() = default;

// The copy constructor and operator= both rely on this, so a new member must be copied here too.
void CLanguageUnit::Assign(const CLanguageUnit& other) { m_Table = other.m_Table; }

// Without a length no real buffer end is checked; the data must be complete.
bool CLanguageUnit::Parse(unsigned char* const data) { return Parse(data, CByteReader::UNBOUNDED); }

bool CLanguageUnit::Parse(const unsigned char* data, std::size_t size) { return m_Table.Parse(data, size); }

} // namespace ZERLIN
