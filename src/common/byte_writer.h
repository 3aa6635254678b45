// The bounded writer that mirrors CByteReader: it knows where the output buffer ends, and a write
// that would pass that end stores nothing and marks the writer failed, for the caller to check once.
// A table writes through it within its stored size (its GetDataSize(), which after edits without
// AutoComplete() can be less than its entries fill): each record goes out whole or not at all.
#ifndef ZERLIN_BYTE_WRITER_H
#define ZERLIN_BYTE_WRITER_H

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "common/byte_order.h"
#include "common/record_fields.h"

namespace ZERLIN {

class CByteWriter {
public:
    // The size that a table's GetData(out) works with when its size comes from its entries alone:
    // the caller vouches that out holds GetDataSize() bytes, and every record fits by construction.
    static constexpr std::size_t UNBOUNDED = static_cast<std::size_t>(PTRDIFF_MAX);

    CByteWriter(unsigned char* data, std::size_t size) : m_Data(data), m_Size(data ? size : 0) {}

    bool Ok() const { return m_Ok; }
    bool Fits(std::size_t offset, std::size_t length) const { return offset <= m_Size && length <= m_Size - offset; }

    bool Write(std::size_t offset, const void* in, std::size_t length)
    {
        if (!Fits(offset, length)) {
            m_Ok = false;
            return false;
        }
        if (length != 0)
            std::memcpy(m_Data + offset, in, length);
        return true;
    }

    bool WriteBE16(std::size_t offset, std::uint16_t value)
    {
        unsigned char b[2];
        StoreBE16(b, value);
        return Write(offset, b, sizeof b);
    }

    bool WriteBE32(std::size_t offset, std::uint32_t value)
    {
        unsigned char b[4];
        StoreBE32(b, value);
        return Write(offset, b, sizeof b);
    }

    // A record held in host order written at offset in disc order, its listed numbers turned as
    // they are copied; the record itself is not changed.
    template <const auto& Fields, class Record> bool WriteRecord(std::size_t offset, const Record& record)
    {
        static_assert(FieldsWithin(sizeof(Record), Fields), "the listed fields lie inside the record");
        if (!Fits(offset, sizeof record)) {
            m_Ok = false;
            return false;
        }
        CopyTurned<Fields, sizeof(Record)>(m_Data + offset, &record);
        return true;
    }

    // The length bytes at offset, for a nested table to write itself there or a run of records to
    // be copied in one pass; null, and the writer fails, when they pass the end.
    unsigned char* Room(std::size_t offset, std::size_t length)
    {
        if (!Fits(offset, length)) {
            m_Ok = false;
            return nullptr;
        }
        return m_Data + offset;
    }

    // How many records of length bytes each, from offset on, lie inside the buffer.
    std::size_t RecordsThatFit(std::size_t offset, std::size_t length) const
    {
        return offset > m_Size || length == 0 ? 0 : (m_Size - offset) / length;
    }

private:
    unsigned char* m_Data;
    std::size_t m_Size;
    bool m_Ok = true;
};

} // namespace ZERLIN

#endif
