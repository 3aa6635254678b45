// The load, layout and write frame of the three information file objects.
#include "common/info_file.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <memory>

#include "common/byte_order.h"
#include "zerlin/common.h"

namespace ZERLIN {

namespace {

// The message of a failure, built without the heap, so that running out of memory can be
// reported too.
CBaseException Failure(const char* what, const char* owner, const char* operation)
{
    // A fixed stack buffer: snprintf cuts a longer message at 259 characters and still terminates
    // it.
    char text[260];
    std::snprintf(text, sizeof text, "Exception raised: %s in %s::%s.", what, owner, operation);
    return CBaseException(text);
}

void CopyName(char (&field)[24], const char* text)
{
    // Zeroing first also supplies the terminator, since strncpy adds none when it cuts a text at
    // 23 characters. A null text leaves the field empty.
    std::memset(field, 0, sizeof field);
    if (text != nullptr)
        std::strncpy(field, text, sizeof field - 1);
}

// A failure record for cause, naming no table; the file it is about and its size stay.
void SetCause(tag_LOAD_FAILURE& failure, tag_LOAD_FAILURE::tag_CAUSE cause)
{
    const std::uint64_t fileSize = failure.FILE_SIZE;
    char path[sizeof failure.PATH];
    std::memcpy(path, failure.PATH, sizeof path);
    std::memset(&failure, 0, sizeof failure);
    failure.CAUSE = cause;
    failure.FILE_SIZE = fileSize;
    std::memcpy(failure.PATH, path, sizeof path);
}

// Whether a table just parsed from a file is written as the table it was read as: its bytes, as
// GetData lays them out before any AutoComplete(), parse again into a table that lays out the
// same bytes. Tables keep their stored offsets and end addresses but write their entries side by
// side, so one read from a layout of another shape (chains with gaps between them, entries that
// overlap) would be saved as another table; the load refuses it instead, as the save would. The
// table then holds the parse of its own layout, which is the same table.
//
// The two layouts are made in buffers kept from one table and one load to the next: a disc's
// load lays out many large tables, and buffers handed back to the system after each (as the
// allocator does with large blocks) would make every load fault in fresh pages. The process keeps
// one pair; a thread that finds it taken makes its own, and a pair grown past KEPT_LAYOUT_BYTES
// (a hostile file's table) is not kept.
struct CLayoutBuffers {
    std::vector<unsigned char> layout, again;
};
const std::size_t KEPT_LAYOUT_BYTES = std::size_t(1) << 20;
std::atomic<CLayoutBuffers*> g_KeptLayouts{nullptr};
struct CKeptLayoutsRelease {
    ~CKeptLayoutsRelease() { delete g_KeptLayouts.exchange(nullptr); }
} g_KeptLayoutsRelease;

bool LaysOutAsRead(CFrameMAT& table)
{
    std::unique_ptr<CLayoutBuffers> buffers(g_KeptLayouts.exchange(nullptr));
    if (!buffers)
        buffers = std::make_unique<CLayoutBuffers>();
    std::vector<unsigned char>& layout = buffers->layout;
    std::vector<unsigned char>& again = buffers->again;
    layout.assign(table.GetDataSize(), 0);
    table.GetData(layout.data());
    bool same = table.Parse(layout.data(), layout.size()) && table.GetDataSize() == layout.size();
    if (same) {
        again.assign(layout.size(), 0);
        table.GetData(again.data());
        same = again == layout;
    }
    if (layout.capacity() <= KEPT_LAYOUT_BYTES && again.capacity() <= KEPT_LAYOUT_BYTES)
        delete g_KeptLayouts.exchange(buffers.release());
    return same;
}

// The bytes an information file claims: up to the end of its last sector (VMGI_EA or VTSI_EA, at
// the same place in both management tables); a file of another kind, all of its bytes.
std::uint64_t ClaimedBytes(const unsigned char* data, std::size_t size, std::uint64_t fileSize)
{
    const std::size_t lastSectorField = 0x1C;
    if (size < lastSectorField + 4 || (std::memcmp(data, "DVDVIDEO-VMG", 12) != 0 && std::memcmp(data, "DVDVIDEO-VTS", 12) != 0))
        return fileSize;
    return (std::uint64_t(LoadBE32(data + lastSectorField)) + 1) * DVD_SECTOR_SIZE;
}

} // namespace

std::size_t ReadableBytes(const unsigned char* data, std::size_t size)
{
    const std::uint64_t claimed = ClaimedBytes(data, size, size);
    return claimed < size ? static_cast<std::size_t>(claimed) : size;
}

ReadResult ReadInformationFile(const char* path, FileBytes& bytes)
{
    return ReadFileStart(path, DVD_SECTOR_SIZE, &ClaimedBytes, MAX_INFO_FILE_BYTES, bytes);
}

std::uint64_t InformationFileReach(const unsigned char* head, std::size_t size, std::uint64_t fileSize)
{
    return std::min(ClaimedBytes(head, size, fileSize), fileSize);
}

ReadResult InformationFileMatches(const char* path, const unsigned char* expected, std::size_t size, bool& same)
{
    same = false;
    CFileInPlace file;
    const ReadResult opened = file.Open(path, false);
    if (opened != ReadResult::OK)
        return opened;
    return InformationFileMatches(file, expected, size, same);
}

ReadResult ReadInformationFile(CFileInPlace& file, FileBytes& bytes)
{
    bytes.clear();
    // Most information files end within their first sixteen sectors: one read takes them whole.
    const std::size_t head = static_cast<std::size_t>(std::min<std::uint64_t>(file.Size(), 16 * DVD_SECTOR_SIZE));
    bytes.resize(head);
    if (!file.ReadAt(0, bytes.data(), head))
        return ReadResult::READ_FAILED;
    const std::uint64_t reach = InformationFileReach(bytes.data(), head, file.Size());
    if (reach > MAX_INFO_FILE_BYTES)
        return ReadResult::READ_FAILED;
    bytes.resize(static_cast<std::size_t>(reach));
    const bool rest = reach <= head || file.ReadAt(head, bytes.data() + head, bytes.size() - head);
    return rest ? ReadResult::OK : ReadResult::READ_FAILED;
}

ReadResult InformationFileMatches(CFileInPlace& file, const unsigned char* expected, std::size_t size, bool& same)
{
    same = false;
    unsigned char chunk[16 * DVD_SECTOR_SIZE];
    const std::size_t head = static_cast<std::size_t>(std::min<std::uint64_t>(file.Size(), DVD_SECTOR_SIZE));
    if (!file.ReadAt(0, chunk, head))
        return ReadResult::READ_FAILED;
    const std::uint64_t reach = InformationFileReach(chunk, head, file.Size());
    if (reach > MAX_INFO_FILE_BYTES)
        return ReadResult::READ_FAILED;
    if (reach != size)
        return ReadResult::OK;
    // The head read is compared as it stands; the rest follows it a stretch at a time.
    const std::size_t compared = static_cast<std::size_t>(std::min<std::uint64_t>(head, reach));
    if (std::memcmp(chunk, expected, compared) != 0)
        return ReadResult::OK;
    std::uint64_t done = compared;
    while (done < reach) {
        const std::size_t count = static_cast<std::size_t>(std::min<std::uint64_t>(sizeof chunk, reach - done));
        if (!file.ReadAt(done, chunk, count))
            return ReadResult::READ_FAILED;
        if (std::memcmp(chunk, expected + done, count) != 0)
            return ReadResult::OK;
        done += count;
    }
    same = true;
    return ReadResult::OK;
}

// The field is a host-order number inside a packed management table record, read as bytes.
std::uint32_t FileTable::Sector() const
{
    if (sectorField == nullptr)
        return description.FIXED_SECTOR;
    std::uint32_t sector;
    std::memcpy(&sector, sectorField, sizeof sector);
    return sector;
}

void RaiseFailure(const char* what, const char* owner, const char* operation) { throw Failure(what, owner, operation); }

void ReportFailure(const char* what, const char* owner, const char* operation) { Failure(what, owner, operation).Report(); }

void KeepMessage(tag_LOAD_FAILURE& failure, const char* text)
{
    std::memset(failure.MESSAGE, 0, sizeof failure.MESSAGE);
    std::strncpy(failure.MESSAGE, text, sizeof failure.MESSAGE - 1);
}

void ReportOutOfMemory(const char* owner, const char* operation, tag_LOAD_FAILURE* failure)
{
    if (failure != nullptr)
        SetCause(*failure, tag_LOAD_FAILURE::CAUSE_OUT_OF_MEMORY);
    Failure("out of memory", owner, operation).Report();
}

void ReportUnexpected(const char* owner, const char* operation, tag_LOAD_FAILURE* failure)
{
    if (failure != nullptr)
        SetCause(*failure, tag_LOAD_FAILURE::CAUSE_OTHER);
    Failure("unexpected exception", owner, operation).Report();
}

void CInfoFrame::SetPath(tag_LOAD_FAILURE& failure, const char* path)
{
    std::memset(failure.PATH, 0, sizeof failure.PATH);
    if (path != nullptr)
        std::strncpy(failure.PATH, path, sizeof failure.PATH - 1);
}

void CInfoFrame::SetSystemReason(tag_LOAD_FAILURE& failure)
{
    std::memset(failure.REASON, 0, sizeof failure.REASON);
    std::strncpy(failure.REASON, LastSystemError(), sizeof failure.REASON - 1);
    failure.ERROR_CODE = LastSystemErrorCode();
}

void CInfoFrame::Begin(std::size_t size, const ManagementTable& mat)
{
    std::memset(&m_Failure, 0, sizeof m_Failure);
    m_Failure.FILE_SIZE = size;
    mat.table.Clear();
}

void CInfoFrame::Read(const char* path, FileBytes& bytes)
{
    switch (ReadInformationFile(path, bytes)) {
    case ReadResult::OPEN_FAILED:
        SetCause(m_Failure, tag_LOAD_FAILURE::CAUSE_OPEN);
        SetSystemReason(m_Failure);
        RaiseFailure("CreateFile()", m_Owner, "LoadFromFile");
    case ReadResult::READ_FAILED:
        SetCause(m_Failure, tag_LOAD_FAILURE::CAUSE_READ);
        SetSystemReason(m_Failure);
        RaiseFailure("ReadFile()", m_Owner, "LoadFromFile");
    case ReadResult::OK: break;
    }
    m_Failure.FILE_SIZE = bytes.size();
}

void CInfoFrame::Replace(const char* path, const std::vector<unsigned char>& buffer)
{
    const WriteResult written = ReplaceWholeFile(path, buffer.data(), buffer.size());
    if (written != WriteResult::OK && m_SaveFailure != nullptr) {
        m_SaveFailure->CAUSE =
            written == WriteResult::CREATE_FAILED ? tag_LOAD_FAILURE::CAUSE_CREATE : tag_LOAD_FAILURE::CAUSE_WRITE;
        SetSystemReason(*m_SaveFailure);
    }
    switch (written) {
    case WriteResult::CREATE_FAILED: RaiseFailure("CreateFile()", m_Owner, "SaveToFile");
    case WriteResult::WRITE_FAILED: RaiseFailure("WriteFile()", m_Owner, "SaveToFile");
    case WriteResult::OK: break;
    }
}

void CInfoFrame::ParseManagementTable(const ManagementTable& mat, const unsigned char* data, std::size_t size)
{
    // The management table's layout puts its nested tables (the first-play chain) where
    // AutoComplete() does, so it is proved as the other tables are.
    if (mat.table.Parse(data, size) && LaysOutAsRead(mat.table)) {
        m_ManagementTableParsed = true;
        return;
    }
    SetCause(m_Failure, size < mat.headerSize ? tag_LOAD_FAILURE::CAUSE_TRUNCATED : tag_LOAD_FAILURE::CAUSE_CONTENTS);
    CopyName(m_Failure.TABLE, "MAT");
    m_Failure.CLAIMED = mat.headerSize;
    m_Failure.HELD = size;
    RaiseFailure("Parse MAT", m_Owner, "LoadFromFile");
}

void CInfoFrame::RaiseKind(const char* what)
{
    SetCause(m_Failure, tag_LOAD_FAILURE::CAUSE_KIND);
    RaiseFailure(what, m_Owner, "LoadFromFile");
}

void CInfoFrame::ParseTables(const FileTable* tables, std::size_t count, const unsigned char* data, std::size_t size,
                             unsigned char mask)
{
    for (std::size_t i = 0; i < count; ++i) {
        const FileTable& table = tables[i];
        const std::uint32_t sector = table.Sector();
        if ((mask & table.description.LOAD_BIT) == 0 || sector == 0) {
            table.table.Clear();
        } else {
            const std::uint64_t offset = std::uint64_t(sector) * DVD_SECTOR_SIZE;
            // A start sector at or past the end of the file leaves the table no bytes at all. A
            // table with no entries is laid out in no sectors, so a start sector that names one
            // would not survive a save: such a file is refused as the save would refuse it.
            if (offset >= size || !table.table.Parse(data + offset, size - static_cast<std::size_t>(offset)) ||
                table.table.IsEmpty() || !(table.table.LaysOutAsParsed() || LaysOutAsRead(table.table)))
                RaiseTable(table.description, sector, data, size);
        }
        m_TablesFinished = i + 1;
    }
}

bool CInfoFrame::Finish(bool loaded, const ManagementTable& mat, const FileTable* tables, std::size_t count)
{
    if (loaded)
        return true;
    if (!m_ManagementTableParsed)
        mat.table.Clear();
    for (std::size_t i = m_TablesFinished; i < count; ++i)
        tables[i].table.Clear();
    return false;
}

// The reason comes from the file's bytes, not from the refused table, which is empty again.
void CInfoFrame::RaiseTable(const tag_FILE_TABLE& description, std::uint32_t sector, const unsigned char* data, std::size_t size)
{
    const std::uint64_t offset = std::uint64_t(sector) * DVD_SECTOR_SIZE;
    SetCause(m_Failure, tag_LOAD_FAILURE::CAUSE_CONTENTS);
    CopyName(m_Failure.TABLE, description.NAME);
    m_Failure.SECTOR = sector;
    if (offset >= size) {
        m_Failure.CAUSE = tag_LOAD_FAILURE::CAUSE_START;
        CopyName(m_Failure.FIELD, description.SECTOR_FIELD);
    } else {
        const std::uint64_t held = size - offset;
        m_Failure.HELD = held;
        if (description.SIZE_FIELD == nullptr) {
            m_Failure.CLAIMED = description.FIXED_SIZE;
        } else {
            CopyName(m_Failure.FIELD, description.SIZE_FIELD);
            const std::uint64_t fieldEnd = std::uint64_t(description.SIZE_OFFSET) + 4;
            // A header cut before its end address claims at least the bytes up to that field.
            m_Failure.CLAIMED = held < fieldEnd ? fieldEnd : std::uint64_t(LoadBE32(data + offset + description.SIZE_OFFSET)) + 1;
        }
        if (m_Failure.CLAIMED > held)
            m_Failure.CAUSE = tag_LOAD_FAILURE::CAUSE_TRUNCATED;
        else if (description.SIZE_FIELD != nullptr)
            CopyName(m_Failure.FIELD, "");
    }
    char what[40];
    std::snprintf(what, sizeof what, "Parse %s", description.NAME);
    RaiseFailure(what, m_Owner, "LoadFromFile");
}

const char* TableAtByte(std::size_t offset, const ManagementTable& mat, const FileTable* tables, std::size_t count)
{
    if (offset < mat.table.GetDataSize())
        return "MAT";
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint64_t begin = std::uint64_t(tables[i].Sector()) * DVD_SECTOR_SIZE;
        if (!tables[i].table.IsEmpty() && offset >= begin && offset - begin < tables[i].table.GetDataSize())
            return tables[i].description.NAME;
    }
    return nullptr;
}

void RaiseNotReloadable(const char* table, const char* file, const char* owner, const char* operation)
{
    char what[120];
    if (file != nullptr)
        std::snprintf(what, sizeof what, "GetData of %s of %s would not load again", table, file);
    else
        std::snprintf(what, sizeof what, "GetData of %s would not load again", table);
    RaiseFailure(what, owner, operation);
}

std::uint32_t LayOutTables(const FileTable* tables, std::size_t count, std::uint32_t firstSector)
{
    for (std::size_t i = 0; i < count; ++i)
        tables[i].table.AutoComplete();
    std::uint32_t next = firstSector;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t sector = tables[i].table.IsEmpty() ? 0 : next;
        std::memcpy(tables[i].sectorField, &sector, sizeof sector);
        next += tables[i].table.IsEmpty() ? 0 : tables[i].table.GetDataSize() / DVD_SECTOR_SIZE;
    }
    return next;
}

bool WriteTables(unsigned char* out, std::uint32_t size, const ManagementTable& mat, const FileTable* tables, std::size_t count)
{
    struct Extent {
        std::uint64_t begin;
        std::uint64_t end;
    };
    Extent placed[MAX_FILE_TABLES];
    std::size_t placedCount = 0;
    const std::uint32_t matSize = mat.table.GetDataSize();
    bool complete = size >= matSize;
    for (std::size_t i = 0; i < count; ++i) {
        CFrameTable& table = tables[i].table;
        if (table.IsEmpty())
            continue;
        const Extent extent{std::uint64_t(tables[i].Sector()) * DVD_SECTOR_SIZE,
                            std::uint64_t(tables[i].Sector()) * DVD_SECTOR_SIZE + table.GetDataSize()};
        if (i >= MAX_FILE_TABLES || extent.begin < matSize || extent.end > size) {
            complete = false;
            continue;
        }
        for (std::size_t j = 0; j < placedCount; ++j) {
            if (extent.begin < placed[j].end && placed[j].begin < extent.end)
                complete = false;
        }
        placed[placedCount++] = extent;
        table.GetData(out + extent.begin);
    }
    if (size >= matSize)
        mat.table.GetData(out);
    return complete;
}

std::uint32_t StartSector(const tag_FILE_TABLE& table, const unsigned char* header)
{
    std::uint32_t sector = table.FIXED_SECTOR;
    if (table.SECTOR_FIELD != nullptr)
        std::memcpy(&sector, header + table.SECTOR_OFFSET, sizeof sector);
    return sector;
}

std::vector<tag_TABLE_EXTENT> TableExtents(const tag_FILE_TABLE* all, std::size_t allCount, const unsigned char* header,
                                           const ManagementTable& mat, const FileTable* tables, std::size_t count,
                                           const unsigned char* data, std::size_t size)
{
    std::vector<tag_TABLE_EXTENT> extents;
    for (std::size_t i = 0; i < allCount; ++i) {
        const tag_FILE_TABLE& description = all[i];
        tag_TABLE_EXTENT extent{&description, StartSector(description, header), 0, 0, 0};
        if (i != 0 && extent.SECTOR == 0)
            continue;
        if (i == 0)
            extent.BYTES = mat.table.GetDataSize();
        for (std::size_t t = 0; t < count; ++t) {
            if (&tables[t].description == &description)
                extent.BYTES = tables[t].table.GetDataSize();
        }
        const std::uint64_t offset = std::uint64_t(extent.SECTOR) * DVD_SECTOR_SIZE;
        if (description.KEPT && description.SIZE_FIELD == nullptr)
            extent.CLAIMED = description.FIXED_SIZE;
        else if (description.KEPT && offset + description.SIZE_OFFSET + 4 <= size)
            extent.CLAIMED = std::uint64_t(LoadBE32(data + offset + description.SIZE_OFFSET)) + 1;
        if (offset < size)
            extent.HELD = std::min<std::uint64_t>(size - offset, extent.CLAIMED != 0 ? extent.CLAIMED : DVD_SECTOR_SIZE);
        extents.push_back(extent);
    }
    return extents;
}

} // namespace ZERLIN
