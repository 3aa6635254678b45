#include <cstring>

#include "common/byte_reader.h"
#include "zerlin/pgc.h"

namespace ZERLIN {

CPGCProgramMap::CPGCProgramMap() { Clear(); }

CPGCProgramMap::CPGCProgramMap(const CPGCProgramMap& other) { Assign(other); }

CPGCProgramMap& CPGCProgramMap::operator=(const CPGCProgramMap& other)
{
    if (this != &other)
        Assign(other);
    return *this;
}

CPGCProgramMap::~CPGCProgramMap() = default;

void CPGCProgramMap::Assign(const CPGCProgramMap& other)
{
    Clear();
    m_Entries = other.m_Entries;
}

bool CPGCProgramMap::Parse(unsigned char* const data, int count) { return Parse(data, CByteReader::UNBOUNDED, count); }

bool CPGCProgramMap::Parse(const unsigned char* data, std::size_t size, int count)
{
    Clear();
    if (count < 1)
        return true;
    CByteReader in(data, size);
    if (!in.FitsEntries(0, static_cast<std::size_t>(count), 1)) {
        Clear();
        return false;
    }
    in.Read(0, m_Entries.AddRun(count), static_cast<std::size_t>(count));
    return true;
}

std::uint32_t CPGCProgramMap::GetDataSize() const
{
    const std::uint32_t count = static_cast<std::uint32_t>(GetCount());
    return count + (count & 1);
}

void CPGCProgramMap::GetData(unsigned char* out)
{
    for (const unsigned char* entry : m_Entries)
        *out++ = *entry;
}

} // namespace ZERLIN
