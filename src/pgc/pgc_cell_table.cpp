// CPGCCellTable: a chain's cell playback and cell position records.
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

// A playback record (bytes 0-23 of a cell) and a position record (bytes 24-27) copied between a
// cell and its records on disc, either way, the numeric fields turned as they go: one load and
// one store for each, instead of a copy that is read back to be turned.
const std::size_t PLAYBACK_NUMBERS = offsetof(tag_C_INFO, C_FVOBU_SA);
static_assert(offsetof(tag_C_INFO, C_LVOBU_EA) == PLAYBACK_NUMBERS + 12 && PLAYBACK_NUMBERS + 16 == PLAYBACK_SIZE,
              "the four sector fields end the playback record, side by side");
static_assert(offsetof(tag_C_INFO, C_VOB_IDN) == PLAYBACK_SIZE, "the video object number starts the position record");

void CopyPlayback(unsigned char* to, const unsigned char* from)
{
    std::memcpy(to, from, PLAYBACK_NUMBERS);
    CopySwapped32(to + PLAYBACK_NUMBERS, from + PLAYBACK_NUMBERS, 4);
}

void CopyPosition(unsigned char* to, const unsigned char* from)
{
    CopySwapped16(to, from, 1);
    std::memcpy(to + 2, from + 2, POSITION_SIZE - 2);
}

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

// Kept out of line: a program chain calls it with its block, Parse without it; inlined into Parse
// as well, its code would lie twice among the code that loads run.
[[gnu::noinline]] bool CPGCCellTable::ParseInto(const unsigned char* data, std::size_t size, int count, tag_C_INFO* storage,
                                                std::size_t room)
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
    m_Cells.AddRunInto(storage, room, count, [playback, position](tag_C_INFO* slot, std::size_t i) {
        tag_C_INFO* cell = new (slot) tag_C_INFO;
        CopyPlayback(Bytes(cell), playback + PLAYBACK_SIZE * i);
        CopyPosition(Bytes(cell) + PLAYBACK_SIZE, position + POSITION_SIZE * i);
        return cell;
    });
    return true;
}

bool CPGCCellTable::Parse(const unsigned char* data, std::size_t size, int count)
{
    return ParseInto(data, size, count, nullptr, 0);
}

std::uint32_t CPGCCellTable::GetDataSize() const
{
    return static_cast<std::uint32_t>(sizeof(tag_C_INFO)) * static_cast<std::uint32_t>(GetCount());
}

// Each cell is copied into its playback and position records, turned to disc order as it goes.
void CPGCCellTable::GetData(unsigned char* out)
{
    const std::size_t cells = static_cast<std::size_t>(GetCount());
    unsigned char* playback = out;
    unsigned char* position = out + PLAYBACK_SIZE * cells;
    for (const tag_C_INFO* cell : m_Cells) {
        const unsigned char* bytes = reinterpret_cast<const unsigned char*>(cell);
        CopyPlayback(playback, bytes);
        CopyPosition(position, bytes + PLAYBACK_SIZE);
        playback += PLAYBACK_SIZE;
        position += POSITION_SIZE;
    }
}

} // namespace ZERLIN
