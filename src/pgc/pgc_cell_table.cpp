#include <cstddef>
#include <cstring>

#include "common/byte_order.h"
#include "common/byte_reader.h"
#include "zerlin/pgc.h"

namespace ZERLIN {

namespace {

// On disc a cell is split: bytes 0-23 in the playback table, bytes 24-27 in the position table
// that follows it.
const std::size_t PLAYBACK_SIZE = 24;
const std::size_t POSITION_SIZE = sizeof(tag_C_INFO) - PLAYBACK_SIZE;

unsigned char* Bytes(tag_C_INFO* cell) { return reinterpret_cast<unsigned char*>(cell); }

// The numeric fields of a playback record (bytes 0-23 of a cell) and of a position record (bytes
// 24-27), in memory or in their written copies.
void SwapPlayback(unsigned char* playback)
{
    SwapHL32(playback + offsetof(tag_C_INFO, C_FVOBU_SA));
    SwapHL32(playback + offsetof(tag_C_INFO, C_FILVU_EA));
    SwapHL32(playback + offsetof(tag_C_INFO, C_LVOBU_SA));
    SwapHL32(playback + offsetof(tag_C_INFO, C_LVOBU_EA));
}

void SwapPosition(unsigned char* position) { SwapHL16(position + offsetof(tag_C_INFO, C_VOB_IDN) - PLAYBACK_SIZE); }

} // namespace

CPGCCellTable::CPGCCellTable() { Clear(); }

CPGCCellTable::CPGCCellTable(const CPGCCellTable& other) { Assign(other); }

CPGCCellTable& CPGCCellTable::operator=(const CPGCCellTable& other)
{
    if (this != &other)
        Assign(other);
    return *this;
}

CPGCCellTable::~CPGCCellTable() = default;

void CPGCCellTable::Assign(const CPGCCellTable& other)
{
    Clear();
    m_Cells = other.m_Cells;
}

bool CPGCCellTable::Parse(unsigned char* const data, int count) { return Parse(data, CByteReader::UNBOUNDED, count); }

// Kept out of line: the chain calls it with its block and Parse without, and a copy of it
// inlined into Parse would double the code a load runs past.
[[gnu::noinline]] bool CPGCCellTable::ParseInto(const unsigned char* data, std::size_t size, int count, tag_C_INFO* storage)
{
    Clear();
    if (count < 1)
        return true;
    const std::size_t cells = static_cast<std::size_t>(count);
    CByteReader in(data, size);
    if (!in.FitsEntries(0, cells, sizeof(tag_C_INFO))) {
        Clear();
        return false;
    }
    // The cells are made side by side, each joined from its playback and position records and
    // turned to host order as it is made.
    const unsigned char* playback = in.Data();
    const unsigned char* position = in.Data() + PLAYBACK_SIZE * cells;
    m_Cells.AddRunInto(storage, count, [playback, position](tag_C_INFO* slot, std::size_t i) {
        tag_C_INFO* cell = new (slot) tag_C_INFO;
        std::memcpy(Bytes(cell), playback + PLAYBACK_SIZE * i, PLAYBACK_SIZE);
        std::memcpy(Bytes(cell) + PLAYBACK_SIZE, position + POSITION_SIZE * i, POSITION_SIZE);
        SwapPlayback(Bytes(cell));
        SwapPosition(Bytes(cell) + PLAYBACK_SIZE);
        return cell;
    });
    return true;
}

bool CPGCCellTable::Parse(const unsigned char* data, std::size_t size, int count)
{
    return ParseInto(data, size, count, nullptr);
}

std::uint32_t CPGCCellTable::GetDataSize() const
{
    return static_cast<std::uint32_t>(sizeof(tag_C_INFO)) * static_cast<std::uint32_t>(GetCount());
}

// Each cell is copied into its playback and position records and turned to disc order there.
void CPGCCellTable::GetData(unsigned char* out)
{
    const std::size_t cells = static_cast<std::size_t>(GetCount());
    unsigned char* playback = out;
    unsigned char* position = out + PLAYBACK_SIZE * cells;
    for (const tag_C_INFO* cell : m_Cells) {
        const unsigned char* bytes = reinterpret_cast<const unsigned char*>(cell);
        std::memcpy(playback, bytes, PLAYBACK_SIZE);
        SwapPlayback(playback);
        std::memcpy(position, bytes + PLAYBACK_SIZE, POSITION_SIZE);
        SwapPosition(position);
        playback += PLAYBACK_SIZE;
        position += POSITION_SIZE;
    }
}

void CPGCCellTable::SwapHLBytes()
{
    for (tag_C_INFO* cell : m_Cells) {
        SwapPlayback(Bytes(cell));
        SwapPosition(Bytes(cell) + PLAYBACK_SIZE);
    }
}

} // namespace ZERLIN
