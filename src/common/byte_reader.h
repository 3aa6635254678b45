// The bounded reader every table parses through: it knows where the loaded bytes end, and a read
// that would pass that end copies nothing, marks the reader failed and leaves the caller to check
// once, at the end of its parse. Counts, offsets and end addresses come from the file, so every
// position is checked against the bytes that were read before it is touched.
#ifndef ZERLIN_BYTE_READER_H
#define ZERLIN_BYTE_READER_H

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "common/byte_order.h"
#include "common/record_fields.h"

namespace ZERLIN {

// count entries of entrySize bytes each that a reader has checked against its bytes: entry i, for
// i below Count(), lies inside them. A view that did not fit is failed and empty.
class CByteEntries {
public:
    CByteEntries() = default;
    CByteEntries(const unsigned char* first, std::size_t count, std::size_t entrySize)
        : m_First(first), m_Count(count), m_EntrySize(entrySize), m_Ok(true)
    {
    }

    bool Ok() const { return m_Ok; }
    std::size_t Count() const { return m_Count; }
    const unsigned char* Entry(std::size_t i) const { return m_First + m_EntrySize * i; }
    // Where the entries begin, for a copy of all Count() of them at once.
    const unsigned char* First() const { return m_First; }

private:
    const unsigned char* m_First = nullptr;
    std::size_t m_Count = 0;
    std::size_t m_EntrySize = 0;
    bool m_Ok = false;
};

class CByteReader {
public:
    // The size that the public one-argument Parse(data) works with: the caller vouches that the
    // table lies inside its buffer, as the management table of a loaded file says.
    static constexpr std::size_t UNBOUNDED = static_cast<std::size_t>(PTRDIFF_MAX);

    CByteReader(const unsigned char* data, std::size_t size) : m_Data(data), m_Size(data ? size : 0) {}

    std::size_t Size() const { return m_Size; }
    bool Ok() const { return m_Ok; }
    void Fail() { m_Ok = false; }

    // True when the length bytes at offset lie inside the buffer.
    bool Fits(std::size_t offset, std::size_t length) const { return offset <= m_Size && length <= m_Size - offset; }

    // True when count entries of entrySize bytes each, starting at offset, lie inside the buffer.
    // Checked before entries are allocated, so a count in a hostile file cannot make a parse
    // allocate more than the file holds.
    bool FitsEntries(std::size_t offset, std::size_t count, std::size_t entrySize) const
    {
        return offset <= m_Size && (entrySize == 0 || count <= (m_Size - offset) / entrySize);
    }

    // Copies length bytes at offset into out. Bytes past the end are not read: out is zero-filled
    // and the reader fails.
    bool Read(std::size_t offset, void* out, std::size_t length)
    {
        if (!Fits(offset, length)) {
            std::memset(out, 0, length);
            m_Ok = false;
            return false;
        }
        if (length != 0)
            std::memcpy(out, m_Data + offset, length);
        return true;
    }

    std::uint16_t ReadBE16(std::size_t offset)
    {
        unsigned char b[2];
        Read(offset, b, sizeof b);
        return LoadBE16(b);
    }

    std::uint32_t ReadBE32(std::size_t offset)
    {
        unsigned char b[4];
        Read(offset, b, sizeof b);
        return LoadBE32(b);
    }

    // A record of the size of Record at offset, its listed numbers turned to host order; a record
    // past the end is zero-filled and the reader fails, as with Read.
    template <const auto& Fields, class Record> bool ReadRecord(std::size_t offset, Record& record)
    {
        static_assert(FieldsWithin(sizeof(Record), Fields), "the listed fields lie inside the record");
        if (!Read(offset, &record, sizeof record))
            return false;
        SwapFields<Fields>(&record);
        return true;
    }

    // The count entries of entrySize bytes each from offset, checked once: a view of them, or a
    // failed, empty view when they do not all lie inside the buffer. The reader itself does not
    // fail, as with FitsEntries.
    CByteEntries Entries(std::size_t offset, std::size_t count, std::size_t entrySize) const
    {
        if (!FitsEntries(offset, count, entrySize))
            return CByteEntries();
        return CByteEntries(m_Data + offset, count, entrySize);
    }

    // The bytes from offset to the end, for a nested table; a failed, empty reader when offset is
    // past the end. The nested reader inherits the failure of this one.
    CByteReader From(std::size_t offset) const
    {
        if (offset > m_Size)
            return Failed();
        CByteReader rest(m_Data + offset, m_Size - offset);
        rest.m_Ok = m_Ok;
        return rest;
    }

    // The length bytes at offset, for a nested table that ends where the next one begins; a
    // failed, empty reader when they pass the end. The nested reader inherits the failure of this
    // one.
    CByteReader Range(std::size_t offset, std::size_t length) const
    {
        if (!Fits(offset, length))
            return Failed();
        CByteReader part(m_Data + offset, length);
        part.m_Ok = m_Ok;
        return part;
    }

    // A failed, empty reader: what a nested table gets when its bytes lie past the end.
    static CByteReader Failed()
    {
        CByteReader none(nullptr, 0);
        none.m_Ok = false;
        return none;
    }

    // The first byte of the buffer, for handing a nested table to its bounded Parse.
    const unsigned char* Data() const { return m_Data; }

private:
    const unsigned char* m_Data;
    std::size_t m_Size;
    bool m_Ok = true;
};

} // namespace ZERLIN

#endif
