// CPGCProgramMap: the first cell of each program of a chain.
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

// Kept out of line: a program chain calls it with its block, Parse without it; inlined into Parse
// as well, its code would lie twice among the code that loads run.
[[gnu::noinline]] bool CPGCProgramMap::ParseInto(const unsigned char* data, std::size_t size, int count, unsigned char* storage,
                                                 std::size_t room)
{
    Clear();
    if (count < 1)
        return true;
    CByteReader in(data, size);
    const CByteEntries entries = in.Entries(0, static_cast<std::size_t>(count), 1);
    if (!entries.Ok()) {
        Clear();
        return false;
    }
    m_Entries.AddRunInto(storage, room, count,
                         [&entries](unsigned char* slot, std::size_t i) { return new (slot) unsigned char(*entries.Entry(i)); });
    return true;
}

bool CPGCProgramMap::Parse(const unsigned char* data, std::size_t size, int count)
{
    return ParseInto(data, size, count, nullptr, 0);
}

std::uint32_t CPGCProgramMap::GetDataSize() const
{
    const std::uint32_t count = static_cast<std::uint32_t>(GetCount());
    // An odd count takes one pad byte: 3 entries give 4, 4 stay 4.
    return count + (count & 1);
}

void CPGCProgramMap::GetData(unsigned char* out)
{
    // Only the entries are written; the pad byte of an odd count keeps what out already held.
    for (const unsigned char* entry : m_Entries)
        *out++ = *entry;
}

} // namespace ZERLIN
