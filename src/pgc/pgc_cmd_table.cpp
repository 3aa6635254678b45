#include <algorithm>
#include <cstring>

#include "common/byte_order.h"
#include "common/byte_reader.h"
#include "common/table_extent.h"
#include "zerlin/pgc.h"

namespace ZERLIN {

namespace {

const std::size_t COMMAND_SIZE = sizeof(tag_NV_CMD);

// The four counts of the header, in the table or in its written copy.
void SwapHeader(tag_PGC_CMDT_HEADER& header)
{
    SwapHL16(&header.PRE_CMD_Ns);
    SwapHL16(&header.POST_CMD_Ns);
    SwapHL16(&header.C_CMD_Ns);
    SwapHL16(&header.PGC_CMDT_EA);
}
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
    for (int kind = 0; kind < 3; ++kind)
        m_Lists[kind] = other.m_Lists[kind];
}

void CPGCCmdTable::Clear()
{
    ClearPreCmds();
    ClearCellCmds();
    ClearPostCmds();
    std::memset(&m_Header, 0, sizeof m_Header);
}

bool CPGCCmdTable::IsEmpty() const
{
    return m_Lists[PGC_CMD_PRE].IsEmpty() && m_Lists[PGC_CMD_POST].IsEmpty() && m_Lists[PGC_CMD_CELL].IsEmpty();
}

CNodeList<CDVDCommand>* CPGCCmdTable::List(unsigned char kind) { return kind < 3 ? &m_Lists[kind] : nullptr; }

const CNodeList<CDVDCommand>* CPGCCmdTable::List(unsigned char kind) const { return kind < 3 ? &m_Lists[kind] : nullptr; }

CDVDCommand* CPGCCmdTable::AddNode(unsigned char kind)
{
    CNodeList<CDVDCommand>* list = List(kind);
    return list ? list->Add() : nullptr;
}

CDVDCommand* CPGCCmdTable::GetNode(unsigned char kind, int index)
{
    CNodeList<CDVDCommand>* list = List(kind);
    return list ? list->Get(index) : nullptr;
}

const CDVDCommand* CPGCCmdTable::GetNode(unsigned char kind, int index) const
{
    const CNodeList<CDVDCommand>* list = List(kind);
    return list ? list->Get(index) : nullptr;
}

CDVDCommand* CPGCCmdTable::InsertNode(unsigned char kind, int index)
{
    CNodeList<CDVDCommand>* list = List(kind);
    return list ? list->Insert(index) : nullptr;
}

bool CPGCCmdTable::DeleteNode(unsigned char kind, int index)
{
    CNodeList<CDVDCommand>* list = List(kind);
    return list && list->Delete(index);
}

bool CPGCCmdTable::Parse(unsigned char* const data) { return Parse(data, CByteReader::UNBOUNDED); }

bool CPGCCmdTable::Parse(const unsigned char* data, std::size_t size)
{
    Clear();
    CByteReader in(data, size);
    in.Read(0, &m_Header, sizeof m_Header);
    SwapHLBytes();
    const std::size_t counts[3] = {m_Header.PRE_CMD_Ns, m_Header.POST_CMD_Ns, m_Header.C_CMD_Ns};
    const std::size_t total = counts[0] + counts[1] + counts[2];
    if (!in.Ok() || m_Header.PGC_CMDT_EA >= in.Size() || !in.FitsEntries(sizeof m_Header, total, COMMAND_SIZE)) {
        Clear();
        return false;
    }
    // The three lists follow each other; each command is made from its word where it stays.
    const unsigned char* words = in.Data() + sizeof m_Header;
    for (int kind = 0; kind < 3; ++kind) {
        m_Lists[kind].AddRun(static_cast<int>(counts[kind]), [words](CDVDCommand* slot, std::size_t i) {
            tag_NV_CMD word;
            std::memcpy(word.bytes, words + COMMAND_SIZE * i, COMMAND_SIZE);
            return new (slot) CDVDCommand(word);
        });
        words += COMMAND_SIZE * counts[kind];
    }
    return true;
}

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
    const std::size_t size = GetDataSize();
    tag_PGC_CMDT_HEADER header = m_Header;
    SwapHeader(header);
    if (!WriteRecordWithin(out, size, 0, &header, sizeof header))
        return;
    std::size_t at = sizeof m_Header;
    for (const CNodeList<CDVDCommand>& list : m_Lists)
        for (const CDVDCommand* command : list) {
            if (!WriteRecordWithin(out, size, at, command->GetCommand().bytes, COMMAND_SIZE))
                return;
            at += COMMAND_SIZE;
        }
}

void CPGCCmdTable::SwapHLBytes() { SwapHeader(m_Header); }

} // namespace ZERLIN
