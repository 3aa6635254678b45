// CPGCCmdTable: a chain's pre-, post- and cell commands.
#include <algorithm>
#include <cstring>

#include "common/byte_order.h"
#include "common/byte_reader.h"
#include "common/byte_writer.h"
#include "common/record_fields.h"
#include "zerlin/pgc.h"

namespace ZERLIN {

namespace {

const std::size_t COMMAND_SIZE = sizeof(tag_NV_CMD);

// The four counts of the header.
constexpr tag_RECORD_FIELD HEADER_FIELDS[] = {
    ZERLIN_FIELD(tag_PGC_CMDT_HEADER, PRE_CMD_Ns),
    ZERLIN_FIELD(tag_PGC_CMDT_HEADER, POST_CMD_Ns),
    ZERLIN_FIELD(tag_PGC_CMDT_HEADER, C_CMD_Ns),
    ZERLIN_FIELD(tag_PGC_CMDT_HEADER, PGC_CMDT_EA),
};
} // namespace

CPGCCmdTable::CPGCCmdTable() { Clear(); }

CPGCCmdTable::CPGCCmdTable(const CPGCCmdTable& other) { Assign(other); }

CPGCCmdTable& CPGCCmdTable::operator=(const CPGCCmdTable& other)
{
    if (this != &other)
        Assign(other);
    return *this;
}

CPGCCmdTable::~CPGCCmdTable() = default;

void CPGCCmdTable::Assign(const CPGCCmdTable& other)
{
    Clear();
    m_Header = other.m_Header;
    m_Commands = other.m_Commands;
    std::copy(other.m_Counts, other.m_Counts + 3, m_Counts);
}

void CPGCCmdTable::Clear()
{
    m_Commands.Clear();
    std::fill(m_Counts, m_Counts + 3, 0);
    std::memset(&m_Header, 0, sizeof m_Header);
}

bool CPGCCmdTable::IsEmpty() const { return m_Commands.IsEmpty(); }

int CPGCCmdTable::Locate(unsigned char kind, int index, bool end) const
{
    if (kind >= 3 || index < 0 || index > m_Counts[kind] || (index == m_Counts[kind] && !end))
        return -1;
    int first = 0;
    for (unsigned char before = 0; before < kind; ++before)
        first += m_Counts[before];
    return first + index;
}

void CPGCCmdTable::ClearKind(unsigned char kind)
{
    if (m_Counts[kind] > 0)
        m_Commands.Delete(Locate(kind, 0, false), Locate(kind, m_Counts[kind] - 1, false));
    m_Counts[kind] = 0;
}

// A command added to the last kind that has commands goes to the end of the list; any other is
// inserted before the commands of the kinds after it.
CDVDCommand* CPGCCmdTable::AddNode(unsigned char kind)
{
    const int at = kind < 3 ? Locate(kind, m_Counts[kind], true) : -1;
    if (at < 0)
        return nullptr;
    CDVDCommand* command = at == m_Commands.GetCount() ? m_Commands.Add() : m_Commands.Insert(at);
    ++m_Counts[kind];
    return command;
}

CDVDCommand* CPGCCmdTable::GetNode(unsigned char kind, int index) { return m_Commands.Get(Locate(kind, index, false)); }

const CDVDCommand* CPGCCmdTable::GetNode(unsigned char kind, int index) const
{
    return m_Commands.Get(Locate(kind, index, false));
}

CDVDCommand* CPGCCmdTable::InsertNode(unsigned char kind, int index)
{
    const int at = Locate(kind, index, false);
    if (at < 0)
        return nullptr;
    CDVDCommand* command = m_Commands.Insert(at);
    ++m_Counts[kind];
    return command;
}

bool CPGCCmdTable::DeleteNode(unsigned char kind, int index)
{
    const int at = Locate(kind, index, false);
    if (at < 0)
        return false;
    m_Commands.Delete(at);
    --m_Counts[kind];
    return true;
}

bool CPGCCmdTable::Parse(unsigned char* const data) { return Parse(data, CByteReader::UNBOUNDED); }

// Kept out of line: a program chain calls it with its block, Parse without it; inlined into Parse
// as well, its code would lie twice among the code that loads run.
[[gnu::noinline]] bool CPGCCmdTable::ParseInto(const unsigned char* data, std::size_t size, CDVDCommand* storage,
                                               std::size_t room)
{
    Clear();
    CByteReader in(data, size);
    in.Read(0, &m_Header, sizeof m_Header);
    SwapHLBytes();
    const std::size_t counts[3] = {m_Header.PRE_CMD_Ns, m_Header.POST_CMD_Ns, m_Header.C_CMD_Ns};
    const std::size_t total = counts[0] + counts[1] + counts[2];
    const CByteEntries words = in.Entries(sizeof m_Header, total, COMMAND_SIZE);
    if (!in.Ok() || m_Header.PGC_CMDT_EA >= in.Size() || !words.Ok()) {
        Clear();
        return false;
    }
    // The three kinds follow each other on disc as in the list: one run, each command made from
    // its word where it stays.
    m_Commands.AddRunInto(storage, room, static_cast<int>(total), [&words](CDVDCommand* slot, std::size_t i) {
        tag_NV_CMD word;
        std::memcpy(word.bytes, words.Entry(i), COMMAND_SIZE);
        return new (slot) CDVDCommand(word);
    });
    for (int kind = 0; kind < 3; ++kind)
        m_Counts[kind] = static_cast<int>(counts[kind]);
    return true;
}

bool CPGCCmdTable::Parse(const unsigned char* data, std::size_t size) { return ParseInto(data, size, nullptr, 0); }

void CPGCCmdTable::AutoComplete()
{
    m_Header.PRE_CMD_Ns = static_cast<std::uint16_t>(GetPreCmdCount());
    m_Header.POST_CMD_Ns = static_cast<std::uint16_t>(GetPostCmdCount());
    m_Header.C_CMD_Ns = static_cast<std::uint16_t>(GetCellCmdCount());
    const std::size_t total = static_cast<std::size_t>(GetPreCmdCount() + GetPostCmdCount() + GetCellCmdCount());
    m_Header.PGC_CMDT_EA = static_cast<std::uint16_t>(COMMAND_SIZE * total + sizeof m_Header - 1);
}

std::uint32_t CPGCCmdTable::GetDataSize() const { return IsEmpty() ? 0 : std::uint32_t(m_Header.PGC_CMDT_EA) + 1; }

void CPGCCmdTable::GetData(unsigned char* out)
{
    CByteWriter writer(out, GetDataSize());
    if (!writer.WriteRecord<HEADER_FIELDS>(0, m_Header))
        return;
    std::size_t at = sizeof m_Header;
    for (const CDVDCommand* command : m_Commands) {
        if (!writer.Write(at, command->GetCommand().bytes, COMMAND_SIZE))
            return;
        at += COMMAND_SIZE;
    }
}

void CPGCCmdTable::SwapHLBytes() { SwapFields<HEADER_FIELDS>(&m_Header); }

} // namespace ZERLIN
