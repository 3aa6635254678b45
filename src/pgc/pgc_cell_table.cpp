// CPGCCellTable: a chain's cell playback and cell position records.
#include <cstddef>
#include <cstring>

#include "common/byte_order.h"
#include "common/byte_reader.h"
#include "common/record_fields.h"
#include "zerlin/pgc.h"

namespace ZERLIN {

namespace {

// On disc a cell is split: bytes 0-23 in the playback table, bytes 24-27 in the position table
// that follows it.
const std::size_t PLAYBACK_SIZE = 24;
const std::size_t POSITION_SIZE = sizeof(tag_C_INFO) - PLAYBACK_SIZE;

unsigned char* Bytes(tag_C_INFO* cell) { return reinterpret_cast<unsigned char*>(cell); }

// The numbers of the playback record (bytes 0-23 of a cell) and of the position record (bytes
// 24-27), each by its offset in its own record.
constexpr tag_RECORD_FIELD PLAYBACK_FIELDS[] = {
    ZERLIN_FIELD(tag_C_INFO, C_FVOBU_SA),
    ZERLIN_FIELD(tag_C_INFO, C_FILVU_EA),
    ZERLIN_FIELD(tag_C_INFO, C_LVOBU_SA),
    ZERLIN_FIELD(tag_C_INFO, C_LVOBU_EA),
};
constexpr tag_RECORD_FIELD POSITION_FIELDS[] = {
    NumberField<sizeof(tag_C_INFO::C_VOB_IDN)>(offsetof(tag_C_INFO, C_VOB_IDN) - PLAYBACK_SIZE),
};
static_assert(FieldsWithin(PLAYBACK_SIZE, PLAYBACK_FIELDS), "the sector fields lie in the playback record");
static_assert(offsetof(tag_C_INFO, C_VOB_IDN) >= PLAYBACK_SIZE && FieldsWithin(POSITION_SIZE, POSITION_FIELDS),
              "the video object number lies in the position record");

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
    const CByteEntries playback = in.Entries(0, cells, PLAYBACK_SIZE);
    const CByteEntries position = playback.Ok() ? in.Entries(PLAYBACK_SIZE * cells, cells, POSITION_SIZE) : CByteEntries();
    if (!position.Ok()) {
        Clear();
        return false;
    }
    // The cells are made side by side, each joined from its playback and position records and
    // turned to host order as it is made.
    m_Cells.AddRunInto(storage, room, count, [&playback, &position](tag_C_INFO* slot, std::size_t i) {
        tag_C_INFO* cell = new (slot) tag_C_INFO;
        CopyTurned<PLAYBACK_FIELDS, PLAYBACK_SIZE>(Bytes(cell), playback.Entry(i));
        CopyTurned<POSITION_FIELDS, POSITION_SIZE>(Bytes(cell) + PLAYBACK_SIZE, position.Entry(i));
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
        CopyTurned<PLAYBACK_FIELDS, PLAYBACK_SIZE>(playback, bytes);
        CopyTurned<POSITION_FIELDS, POSITION_SIZE>(position, bytes + PLAYBACK_SIZE);
        playback += PLAYBACK_SIZE;
        position += POSITION_SIZE;
    }
}

} // namespace ZERLIN
