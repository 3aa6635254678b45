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

bool CPGCCellTable::Parse(const unsigned char* data, std::size_t size, int count)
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
    m_Cells.Reserve(count);
    for (std::size_t i = 0; i < cells; ++i)
        in.Read(PLAYBACK_SIZE * i, Bytes(m_Cells.Add()), PLAYBACK_SIZE);
    for (std::size_t i = 0; i < cells; ++i)
        in.Read(PLAYBACK_SIZE * cells + POSITION_SIZE * i, Bytes(m_Cells.Get(static_cast<int>(i))) + PLAYBACK_SIZE,
                POSITION_SIZE);
    SwapHLBytes();
    return true;
}

std::uint32_t CPGCCellTable::GetDataSize() const
{
    return static_cast<std::uint32_t>(sizeof(tag_C_INFO)) * static_cast<std::uint32_t>(GetCount());
}

void CPGCCellTable::GetData(unsigned char* out)
{
    const std::size_t cells = static_cast<std::size_t>(GetCount());
    SwapHLBytes();
    for (std::size_t i = 0; i < cells; ++i) {
        const unsigned char* cell = Bytes(m_Cells.Get(static_cast<int>(i)));
        std::memcpy(out + PLAYBACK_SIZE * i, cell, PLAYBACK_SIZE);
        std::memcpy(out + PLAYBACK_SIZE * cells + POSITION_SIZE * i, cell + PLAYBACK_SIZE, POSITION_SIZE);
    }
    SwapHLBytes();
}

void CPGCCellTable::SwapHLBytes()
{
    for (int i = 0; i < GetCount(); ++i) {
        tag_C_INFO* cell = m_Cells.Get(i);
        SwapHL32(&cell->C_FVOBU_SA);
        SwapHL32(&cell->C_FILVU_EA);
        SwapHL32(&cell->C_LVOBU_SA);
        SwapHL32(&cell->C_LVOBU_EA);
        SwapHL16(&cell->C_VOB_IDN);
    }
}

} // namespace ZERLIN
