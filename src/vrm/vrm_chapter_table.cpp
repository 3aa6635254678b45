// CVRMChapterTable: the chapters of the recordings of a VR manager file.
#include <cstddef>
#include <cstring>

#include "common/byte_order.h"
#include "common/byte_reader.h"
#include "common/byte_writer.h"
#include "common/record_fields.h"
#include "zerlin/vrm.h"

namespace ZERLIN {

namespace {

// The one numeric field of a chapter record.
constexpr tag_RECORD_FIELD CHAPTER_FIELDS[] = {ZERLIN_FIELD(tag_VRCHPI, CHP_NUMBER)};

} // namespace

CVRMChapterTable::CVRMChapterTable() { Clear(); }

CVRMChapterTable::CVRMChapterTable(const CVRMChapterTable& other) { Assign(other); }

CVRMChapterTable& CVRMChapterTable::operator=(const CVRMChapterTable& other)
{
    if (this != &other)
        Assign(other);
    return *this;
}

CVRMChapterTable::~CVRMChapterTable() = default;

void CVRMChapterTable::Assign(const CVRMChapterTable& other)
{
    Clear();
    m_Header = other.m_Header;
    m_Chapters = other.m_Chapters;
}

void CVRMChapterTable::Clear()
{
    std::memset(&m_Header, 0, sizeof m_Header);
    m_Chapters.Clear();
}

tag_VRCHPI* CVRMChapterTable::AddNode() { return GetCount() < MAX_CHAPTERS ? m_Chapters.Add() : nullptr; }

tag_VRCHPI* CVRMChapterTable::InsertNode(int i) { return GetCount() < MAX_CHAPTERS ? m_Chapters.Insert(i) : nullptr; }

bool CVRMChapterTable::Parse(unsigned char* const data) { return Parse(data, CByteReader::UNBOUNDED); }

bool CVRMChapterTable::Parse(const unsigned char* data, std::size_t size)
{
    Clear();
    CByteReader in(data, size);
    const std::size_t first = sizeof m_Header;
    // The area holds 254 chapters; a larger count would reach into the recording table.
    if (!in.Read(0, &m_Header, sizeof m_Header) || m_Header.CHPI_Ns > MAX_CHAPTERS ||
        !in.FitsEntries(first, m_Header.CHPI_Ns, sizeof(tag_VRCHPI))) {
        Clear();
        return false;
    }
    m_Chapters.Reserve(m_Header.CHPI_Ns);
    for (std::size_t i = 0; i < m_Header.CHPI_Ns; ++i)
        in.Read(first + sizeof(tag_VRCHPI) * i, m_Chapters.Add(), sizeof(tag_VRCHPI));
    SwapHLBytes();
    return true;
}

void CVRMChapterTable::AutoComplete() { m_Header.CHPI_Ns = static_cast<unsigned char>(GetCount()); }

// Each chapter is copied and the copy turned to disc order where it is written; the table itself
// is not changed.
void CVRMChapterTable::GetData(unsigned char* out)
{
    CByteWriter writer(out, GetDataSize());
    writer.Write(0, &m_Header, sizeof m_Header);
    for (int i = 0; i < GetCount() && i < MAX_CHAPTERS; ++i)
        writer.WriteRecord<CHAPTER_FIELDS>(sizeof m_Header + sizeof(tag_VRCHPI) * static_cast<std::size_t>(i),
                                           *m_Chapters.Get(i));
}

void CVRMChapterTable::SwapHLBytes()
{
    for (int i = 0; i < GetCount(); ++i)
        SwapFields<CHAPTER_FIELDS>(m_Chapters.Get(i));
}

} // namespace ZERLIN
