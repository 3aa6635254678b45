#include <cstring>

#include "common/info_file.h"
#include "zerlin/vrm.h"

namespace ZERLIN {

namespace {

const char* const OWNER = "CVRMInfo";

// The fixed positions of the three structures in the file.
const std::size_t MAT_POSITION = 0;
const std::size_t CHAPTER_TABLE_POSITION = 2048;
const std::size_t RECORDING_TABLE_POSITION = 6144;

const unsigned char CHAPTER_TABLE_BIT = 0x01;
const unsigned char RECORDING_TABLE_BIT = 0x02;

} // namespace

CVRMInfo::CVRMInfo() { Clear(); }

CVRMInfo::CVRMInfo(const CVRMInfo& other) { Assign(other); }

CVRMInfo& CVRMInfo::operator=(const CVRMInfo& other)
{
    if (this != &other)
        Assign(other);
    return *this;
}

CVRMInfo::~CVRMInfo() = default;

void CVRMInfo::Assign(const CVRMInfo& other)
{
    Clear();
    m_MAT = other.m_MAT;
    m_ChapterTable = other.m_ChapterTable;
    m_RecInfoTable = other.m_RecInfoTable;
}

void CVRMInfo::Clear()
{
    m_MAT.Clear();
    m_ChapterTable.Clear();
    m_RecInfoTable.Clear();
}

bool CVRMInfo::LoadFromFile(const char* path, unsigned char mask)
{
    Clear();
    return LoadInfoFile(OWNER, path, [&](const unsigned char* data, std::size_t size) { ParseFile(data, size, mask); });
}

bool CVRMInfo::LoadFromBuffer(const unsigned char* data, std::size_t size, unsigned char mask)
{
    Clear();
    return LoadInfoBuffer(data, size, [&](const unsigned char* bytes, std::size_t length) { ParseFile(bytes, length, mask); });
}

// The positions are fixed, not taken from the management table; a file too short for a selected
// structure is refused with that structure's message.
void CVRMInfo::ParseFile(const unsigned char* data, std::size_t size, unsigned char mask)
{
    if (!m_MAT.Parse(data, size))
        RaiseFailure("Parse MAT", OWNER, "LoadFromFile");
    if (mask & CHAPTER_TABLE_BIT) {
        if (size < CHAPTER_TABLE_POSITION ||
            !m_ChapterTable.Parse(data + CHAPTER_TABLE_POSITION, size - CHAPTER_TABLE_POSITION))
            RaiseFailure("Parse ChapterTable", OWNER, "LoadFromFile");
    }
    if (mask & RECORDING_TABLE_BIT) {
        if (size < RECORDING_TABLE_POSITION ||
            !m_RecInfoTable.Parse(data + RECORDING_TABLE_POSITION, size - RECORDING_TABLE_POSITION))
            RaiseFailure("Parse RecordingTable", OWNER, "LoadFromFile");
    }
}

bool CVRMInfo::SaveToFile(const char* path)
{
    return SaveInfoFile(OWNER, path, GetDataSize(), [this](unsigned char* out) { GetData(out); });
}

void CVRMInfo::AutoComplete()
{
    m_MAT.AutoComplete();
    m_ChapterTable.AutoComplete();
    m_RecInfoTable.AutoComplete();
}

void CVRMInfo::GetData(unsigned char* out)
{
    m_MAT.GetData(out + MAT_POSITION);
    m_ChapterTable.GetData(out + CHAPTER_TABLE_POSITION);
    m_RecInfoTable.GetData(out + RECORDING_TABLE_POSITION);
}

unsigned char* CVRMInfo::AllocData() { return new unsigned char[GetDataSize()](); }

void CVRMInfo::FreeData(unsigned char* data) { delete[] data; }

} // namespace ZERLIN
