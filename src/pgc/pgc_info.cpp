// CPGCInfo: one program chain, its header and the tables it points to.
#include <cstring>

#include "common/byte_order.h"
#include "common/byte_reader.h"
#include "common/byte_writer.h"
#include "common/record_fields.h"
#include "zerlin/pgc.h"

namespace ZERLIN {

namespace {

const std::uint32_t HEADER_SIZE = sizeof(tag_PGC_GI);
const std::size_t COMMAND_SIZE = 8;

// count, when count entries of entrySize bytes fit in the size bytes from at (a table at offset
// 0 is absent); 0 otherwise, where the table's parse finds no entries or refuses them.
std::size_t EntriesThatFit(std::size_t at, std::size_t size, std::size_t count, std::size_t entrySize)
{
    return at != 0 && at <= size && count <= (size - at) / entrySize ? count : 0;
}

// The number of commands the command table at offset at states, as its parse counts them.
std::size_t StatedCommands(const CByteReader& in, std::size_t at)
{
    CByteReader header = in.Range(at, sizeof(tag_PGC_CMDT_HEADER));
    if (at == 0 || !header.Ok())
        return 0;
    return std::size_t{header.ReadBE16(0)} + header.ReadBE16(2) + header.ReadBE16(4);
}

// The numeric fields of the chain's general information.
constexpr tag_RECORD_FIELD HEADER_FIELDS[] = {
    ZERLIN_FIELD(tag_PGC_GI, NEXT_PGCN),   ZERLIN_FIELD(tag_PGC_GI, PREV_PGCN),    ZERLIN_FIELD(tag_PGC_GI, GOUP_PGCN),
    ZERLIN_FIELD(tag_PGC_GI, PGC_CMDT_SA), ZERLIN_FIELD(tag_PGC_GI, PGC_PGMAP_SA), ZERLIN_FIELD(tag_PGC_GI, C_PBIT_SA),
    ZERLIN_FIELD(tag_PGC_GI, C_POSIT_SA),
};
} // namespace

CPGCInfo::CPGCInfo() { Clear(); }

CPGCInfo::CPGCInfo(const CPGCInfo& other) { Assign(other); }

CPGCInfo& CPGCInfo::operator=(const CPGCInfo& other)
{
    if (this != &other)
        Assign(other);
    return *this;
}

CPGCInfo::~CPGCInfo() = default;

void CPGCInfo::Assign(const CPGCInfo& other)
{
    Clear();
    std::memcpy(&m_Header, &other.m_Header, sizeof m_Header);
    m_CmdTable = other.m_CmdTable;
    m_ProgramMap = other.m_ProgramMap;
    m_CellTable = other.m_CellTable;
}

void CPGCInfo::Clear()
{
    std::memset(&m_Header, 0, sizeof m_Header);
    m_CmdTable.Clear();
    m_ProgramMap.Clear();
    m_CellTable.Clear();
    m_ParsedEntries.Clear();
}

bool CPGCInfo::IsEmpty() const { return m_CmdTable.IsEmpty() && m_ProgramMap.IsEmpty() && m_CellTable.IsEmpty(); }

void CPGCInfo::SetPlayBackTime(VIDEO_FPS fps, std::uint32_t milliseconds)
{
    SetPresentTime(m_Header.PGC_PB_TM, fps, milliseconds);
}

void CPGCInfo::SetPlayBackTime(const tag_PRESENT_TIME& time) { m_Header.PGC_PB_TM = time; }

void CPGCInfo::SetUserOPCtrl(const tag_PGC_UOP_CTL& control) { m_Header.PGC_UOP_CTL = control; }

bool CPGCInfo::SetAudioStreamState(int index, bool available, unsigned char stream)
{
    if (index < 0 || index >= 8)
        return false;
    unsigned char& control = m_Header.PGC_AST_CTL[index][0];
    control = static_cast<unsigned char>((available ? PGC_STREAM_AVAILABLE : 0x00) | (control & 0x78) | (stream & 0x07));
    return true;
}

bool CPGCInfo::SetSubPicStreamState(int index, bool available, unsigned char a, unsigned char b, unsigned char c, unsigned char d)
{
    if (index < 0 || index >= 32)
        return false;
    unsigned char* control = m_Header.PGC_SPST_CTL[index];
    control[0] = static_cast<unsigned char>((available ? PGC_STREAM_AVAILABLE : 0x00) | (control[0] & 0x60) | (a & 0x1F));
    const unsigned char streams[3] = {b, c, d};
    for (int i = 0; i < 3; ++i)
        control[i + 1] = static_cast<unsigned char>((control[i + 1] & 0xE0) | (streams[i] & 0x1F));
    return true;
}

namespace {

tag_STREAM_USE StreamUse(bool described, unsigned char control)
{
    const bool available = (control & PGC_STREAM_AVAILABLE) != 0;
    if (described)
        return available ? STREAM_USED : STREAM_UNUSED;
    return available ? STREAM_UNDESCRIBED : STREAM_NONE;
}

} // namespace

tag_STREAM_USE CPGCInfo::GetAudioStreamUse(int index, int described) const
{
    return index < 0 || index >= 8 ? STREAM_NONE : StreamUse(index < described, m_Header.PGC_AST_CTL[index][0]);
}

tag_STREAM_USE CPGCInfo::GetSubPicStreamUse(int index, int described) const
{
    return index < 0 || index >= 32 ? STREAM_NONE : StreamUse(index < described, m_Header.PGC_SPST_CTL[index][0]);
}

void CPGCInfo::SetNVCtrl(const std::uint16_t* next, const std::uint16_t* prev, const std::uint16_t* goUp,
                         const unsigned char* mode, const unsigned char* still)
{
    if (next)
        m_Header.NEXT_PGCN = *next;
    if (prev)
        m_Header.PREV_PGCN = *prev;
    if (goUp)
        m_Header.GOUP_PGCN = *goUp;
    if (mode)
        m_Header.PG_PB_MODE = *mode;
    if (still)
        m_Header.PGC_STILL_TM = *still;
}

bool CPGCInfo::SetSubPicPalette(int index, const unsigned char* y, const unsigned char* cr, const unsigned char* cb)
{
    if (index < 0 || index >= 16)
        return false;
    unsigned char* colour = m_Header.PGC_SP_PLT[index];
    if (y)
        colour[1] = *y;
    if (cr)
        colour[2] = *cr;
    if (cb)
        colour[3] = *cb;
    return true;
}

bool CPGCInfo::Parse(unsigned char* const data) { return Parse(data, CByteReader::UNBOUNDED); }

bool CPGCInfo::Parse(const unsigned char* data, std::size_t size)
{
    Clear();
    CByteReader in(data, size);
    in.Read(0, &m_Header, sizeof m_Header);
    SwapHLBytes();
    bool ok = in.Ok();
    const std::size_t cmdAt = m_Header.PGC_CMDT_SA;
    const std::size_t mapAt = m_Header.PGC_PGMAP_SA;
    const std::size_t cellAt = m_Header.C_PBIT_SA;
    // The commands, programs and cells are made in one block, one allocation for the chain
    // instead of one for each table. It has room for the entries that each table's header
    // states and that fit in the bytes given: what a parse that succeeds makes. A table whose
    // entries do not fit gets no room and refuses them itself; one that would make more than its
    // room makes them in a block of its own.
    const std::size_t available = ok ? in.Size() : 0;
    const std::size_t commands =
        EntriesThatFit(cmdAt + sizeof(tag_PGC_CMDT_HEADER), available, ok ? StatedCommands(in, cmdAt) : 0, COMMAND_SIZE);
    const std::size_t programs = EntriesThatFit(mapAt, available, m_Header.PG_Ns & PG_Ns_COUNT, 1);
    const std::size_t cells = EntriesThatFit(cellAt, available, m_Header.C_Ns, sizeof(tag_C_INFO));
    unsigned char* block =
        m_ParsedEntries.AddRun(static_cast<int>(COMMAND_SIZE * commands + sizeof(tag_C_INFO) * cells + programs),
                               [](unsigned char* slot, std::size_t) { return new (slot) unsigned char; });
    CDVDCommand* commandRoom = commands != 0 ? reinterpret_cast<CDVDCommand*>(block) : nullptr;
    tag_C_INFO* cellRoom = cells != 0 ? reinterpret_cast<tag_C_INFO*>(block + COMMAND_SIZE * commands) : nullptr;
    unsigned char* programRoom = programs != 0 ? block + COMMAND_SIZE * commands + sizeof(tag_C_INFO) * cells : nullptr;
    // A table's offset is checked against the bytes given before it is handed the rest of them.
    if (ok && cmdAt != 0) {
        const CByteReader table = in.From(cmdAt);
        ok = table.Ok() && m_CmdTable.ParseInto(table.Data(), table.Size(), commandRoom, commands);
    }
    if (ok && mapAt != 0) {
        const CByteReader table = in.From(mapAt);
        ok =
            table.Ok() && m_ProgramMap.ParseInto(table.Data(), table.Size(), m_Header.PG_Ns & PG_Ns_COUNT, programRoom, programs);
    }
    if (ok && cellAt != 0) {
        const CByteReader table = in.From(cellAt);
        ok = table.Ok() && m_CellTable.ParseInto(table.Data(), table.Size(), m_Header.C_Ns, cellRoom, cells);
    }
    if (!ok)
        Clear();
    return ok;
}

void CPGCInfo::AutoComplete()
{
    m_CmdTable.AutoComplete();
    m_ProgramMap.AutoComplete();
    m_CellTable.AutoComplete();
    m_Header.PG_Ns = static_cast<unsigned char>((m_Header.PG_Ns & PG_Ns_BIT7) | (m_ProgramMap.GetCount() & PG_Ns_COUNT));
    m_Header.C_Ns = static_cast<unsigned char>(m_CellTable.GetCount());
    const std::uint32_t cmdSize = m_CmdTable.GetDataSize();
    const std::uint32_t mapSize = m_ProgramMap.GetDataSize();
    m_Header.PGC_CMDT_SA = static_cast<std::uint16_t>(m_CmdTable.IsEmpty() ? 0 : HEADER_SIZE);
    m_Header.PGC_PGMAP_SA = static_cast<std::uint16_t>(m_ProgramMap.IsEmpty() ? 0 : HEADER_SIZE + cmdSize);
    if (m_CellTable.IsEmpty()) {
        m_Header.C_PBIT_SA = 0;
        m_Header.C_POSIT_SA = 0;
    } else {
        m_Header.C_PBIT_SA = static_cast<std::uint16_t>(HEADER_SIZE + cmdSize + mapSize);
        m_Header.C_POSIT_SA = static_cast<std::uint16_t>(m_Header.C_PBIT_SA + 24 * m_CellTable.GetCount());
    }
}

std::uint32_t CPGCInfo::GetDataSize() const
{
    if (IsEmpty())
        return 0;
    return HEADER_SIZE + m_CmdTable.GetDataSize() + m_ProgramMap.GetDataSize() + m_CellTable.GetDataSize();
}

namespace {

// Writes a table at its stored offset when it is there and fits the chain's extent.
template <class Table> void WriteTableAt(Table& table, std::uint32_t offset, unsigned char* out, std::uint32_t chainSize)
{
    if (!table.IsEmpty() && offset != 0 && table.GetDataSize() <= chainSize && offset <= chainSize - table.GetDataSize())
        table.GetData(out + offset);
}

} // namespace

void CPGCInfo::GetData(unsigned char* out)
{
    const std::uint32_t size = GetDataSize();
    if (size == 0)
        return;
    const std::uint32_t cmdAt = m_Header.PGC_CMDT_SA;
    const std::uint32_t mapAt = m_Header.PGC_PGMAP_SA;
    const std::uint32_t cellAt = m_Header.C_PBIT_SA;
    CByteWriter(out, size).WriteRecord<HEADER_FIELDS>(0, m_Header);
    WriteTableAt(m_CmdTable, cmdAt, out, size);
    WriteTableAt(m_ProgramMap, mapAt, out, size);
    WriteTableAt(m_CellTable, cellAt, out, size);
}

void CPGCInfo::AsEmptyVRPGC(unsigned char rate, const CDVDCommand& command)
{
    // command may be one of this chain's own commands, which Clear() destroys: copy it first.
    const CDVDCommand first = command;
    Clear();
    m_Header.PG_Ns = 1;
    m_Header.C_Ns = 1;
    // One second: 30 frames per second when rate is 0, else 25.
    const tag_PRESENT_TIME second = {0x00, 0x00, 0x01, static_cast<unsigned char>(rate == 0 ? 0xC0 : 0x40)};
    m_Header.PGC_PB_TM = second;
    m_Header.PGC_AST_CTL[0][0] = PGC_STREAM_AVAILABLE;  // audio stream 0
    m_Header.PGC_SPST_CTL[0][0] = PGC_STREAM_AVAILABLE; // sub-picture stream 0
    const tag_PGC_UOP_CTL prohibited = {{0x01, 0xFF, 0xFF, 0xE7}};
    m_Header.PGC_UOP_CTL = prohibited;
    for (unsigned char* colour : m_Header.PGC_SP_PLT) {
        colour[1] = 0x7F;
        colour[2] = 0x7F;
        colour[3] = 0x7F;
    }

    // Call video manager chain 2, resuming at cell 1 on return.
    CJumpObj callMenu(CJumpObj::JUMP_CALLSS, 1, 2, CJumpObj::DOMAIN_VMGM_PGC, CJumpObj::MENU_NONE);
    CDVDCommand call;
    call.COMM_Jump(callMenu);
    *m_CmdTable.AddNode(PGC_CMD_PRE) = first;
    *m_CmdTable.AddNode(PGC_CMD_PRE) = call;
    *m_CmdTable.AddNode(PGC_CMD_POST) = call;
    *m_ProgramMap.AddNode() = 1;
    tag_C_INFO* cell = m_CellTable.AddNode();
    cell->C_PBTM = second;
    cell->C_LVOBU_SA = 100;
    cell->C_LVOBU_EA = 200;
    cell->C_VOB_IDN = 1;
    cell->C_CELL_IDN = 0xFF;
    // The counts and offsets this content completes to: 236, 268, 270 and 294.
    AutoComplete();
}

bool CPGCInfo::IsEmptyVRPGC() const
{
    return (m_Header.PG_Ns & PG_Ns_COUNT) == 1 && m_Header.C_Ns == 1 && m_CellTable.GetCount() == 1 &&
           m_CellTable.GetNode(0)->C_CELL_IDN == 0xFF;
}

void CPGCInfo::SwapHLBytes() { SwapFields<HEADER_FIELDS>(&m_Header); }

} // namespace ZERLIN
