// The load, layout and write frame shared by the three file objects (CVTSInfo, CVMGInfo,
// CVRMInfo). Each file object describes its tables once, in file order (mask bit, start sector,
// "Parse ..." name, the field that gives the size); the frame reads the whole file into one
// buffer and lets each selected table parse its part, lays the tables out on whole sectors, and
// writes the whole file from one zero-filled buffer after checking that every table has sectors
// of its own. A failure raises a CBaseException whose message names what failed and where; the
// frame reports it, keeps the reason in a tag_LOAD_FAILURE and turns it into false.
#ifndef ZERLIN_INFO_FILE_H
#define ZERLIN_INFO_FILE_H

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

#include "common/exception.h"
#include "common/platform.h"
#include "zerlin/information_file.h"
#include "zerlin/load_failure.h"

namespace ZERLIN {

// The most bytes of an information file that are read. A video manager or title set file says
// where it ends (VMGI_EA, VTSI_EA: its last sector) and only that much of it is read; a file that
// claims more than this ceiling is refused. No real disc comes near it: the largest tables, the
// VOBU address maps and the time maps, take 4 bytes per video object unit of a fraction of a
// second, so a whole dual-layer disc (8.5 GB, under 100,000 units) needs well under 1 MiB.
const std::uint64_t MAX_INFO_FILE_BYTES = std::uint64_t(64) << 20;

// Reads an information file as far as its management table says it reaches (see
// MAX_INFO_FILE_BYTES); any other file whole, within the same ceiling (see ReadFileStart).
ReadResult ReadInformationFile(const char* path, FileBytes& bytes);

// How many bytes ReadInformationFile reads of a file of fileSize bytes that starts with the size
// bytes at head (its first sector or all of it), before the ceiling is applied.
std::uint64_t InformationFileReach(const unsigned char* head, std::size_t size, std::uint64_t fileSize);

// Whether the file at path holds, as ReadInformationFile would read it, exactly the size bytes at
// expected, compared a stretch at a time so that no second copy of a whole file is held. As
// ReadInformationFile for a file that cannot be opened or read.
ReadResult InformationFileMatches(const char* path, const unsigned char* expected, std::size_t size, bool& same);
// The same for a file already open (one stored in a disc image, opened within it).
ReadResult InformationFileMatches(CFileInPlace& file, const unsigned char* expected, std::size_t size, bool& same);
// Reads an open file as ReadInformationFile reads a path: as far as its management table says it
// reaches, within MAX_INFO_FILE_BYTES.
ReadResult ReadInformationFile(CFileInPlace& file, FileBytes& bytes);

// Of the size bytes of a file at data, those ReadInformationFile reads: a load from memory sees
// the file as a load from a path does.
std::size_t ReadableBytes(const unsigned char* data, std::size_t size);

// Raises "Exception raised: <what> in <owner>::<operation>.", for example
// RaiseFailure("Parse PTT_SRPT", "CVTSInfo", "LoadFromFile").
[[noreturn]] void RaiseFailure(const char* what, const char* owner, const char* operation);

// Reports "Exception raised: <what> in <owner>::<operation>." on the debug output, as a caught
// failure is reported, without raising it.
void ReportFailure(const char* what, const char* owner, const char* operation);

// Report "Exception raised: out of memory in <owner>::<operation>." and "Exception raised:
// unexpected exception in <owner>::<operation>.", built without the heap. failure, when given,
// keeps CAUSE_OUT_OF_MEMORY or CAUSE_OTHER as the reason of a failed load.
void ReportOutOfMemory(const char* owner, const char* operation, tag_LOAD_FAILURE* failure);
void ReportUnexpected(const char* owner, const char* operation, tag_LOAD_FAILURE* failure);

// Puts text, the reports of an operation one a line, into the MESSAGE of failure, cut to its room.
void KeepMessage(tag_LOAD_FAILURE& failure, const char* text);

// Runs body as the public operation owner::operation. Nothing escapes: a CBaseException is
// reported as it stands, memory that runs out and any other exception with a message of their
// own; each gives false. failure, when given, keeps as its MESSAGE every report made while body
// ran (those of the operations it ran too, and the notes of one that succeeded). body is taken as
// it is, not wrapped in a std::function, whose own allocation would come before the try.
template <class Body> bool RunReported(const char* owner, const char* operation, Body body, tag_LOAD_FAILURE* failure = nullptr)
{
    CReportLog log;
    bool done = false;
    try {
        body();
        done = true;
    } catch (const CBaseException& raised) {
        raised.Report();
    } catch (const std::bad_alloc&) {
        ReportOutOfMemory(owner, operation, failure);
    } catch (...) {
        ReportUnexpected(owner, operation, failure);
    }
    if (failure != nullptr)
        KeepMessage(*failure, log.Text());
    return done;
}

// Runs body, the work of the public call owner::name, as RunReported does, and keeps in record
// what the object's last call of this kind was: after a failure the operation, the file or folder
// the call was given (path, "" for none; a body that names the file at fault keeps its own), the
// cause (CAUSE_REFUSED unless the body or RunReported set another) and the reports; after a
// success nothing. body gives false when it refused; RunRecorded gives true when it did not.
template <class Body>
bool RunRecorded(const char* owner, const char* name, tag_LOAD_FAILURE::tag_OPERATION operation, const char* path,
                 tag_LOAD_FAILURE& record, Body body)
{
    std::memset(&record, 0, sizeof record);
    bool done = false;
    const bool ran = RunReported(
        owner, name, [&] { done = body(); }, &record);
    if (ran && done) {
        std::memset(&record, 0, sizeof record);
        return true;
    }
    record.OPERATION = operation;
    if (record.CAUSE == tag_LOAD_FAILURE::CAUSE_NONE)
        record.CAUSE = tag_LOAD_FAILURE::CAUSE_REFUSED;
    if (record.PATH[0] == '\0' && path != nullptr)
        std::strncpy(record.PATH, path, sizeof record.PATH - 1);
    return false;
}

// What the frame needs of the management table and of every other table. The table classes
// share no base class, so a file object hands its tables to the frame through CFrameMATOf and
// CFrameTableOf.
class CFrameMAT {
public:
    virtual bool Parse(const unsigned char* data, std::size_t size) = 0;
    virtual std::uint32_t GetDataSize() const = 0;
    virtual void GetData(unsigned char* out) = 0;
    virtual void Clear() = 0;

protected:
    ~CFrameMAT() = default;
};

class CFrameTable : public CFrameMAT {
public:
    virtual void AutoComplete() = 0;
    virtual bool IsEmpty() const = 0;
    // True for a table whose every parse lays out again as the table it read (see
    // CLaysOutAsParsed), which a load then need not prove.
    virtual bool LaysOutAsParsed() const = 0;

protected:
    ~CFrameTable() = default;
};

template <class MAT> class CFrameMATOf final : public CFrameMAT {
public:
    explicit CFrameMATOf(MAT& mat) : m_MAT(mat) {}
    bool Parse(const unsigned char* data, std::size_t size) override { return m_MAT.Parse(data, size); }
    std::uint32_t GetDataSize() const override { return m_MAT.GetDataSize(); }
    void GetData(unsigned char* out) override { m_MAT.GetData(out); }
    void Clear() override { m_MAT.Clear(); }

private:
    MAT& m_MAT;
};

class CVOBUAddrMap;

// Whether each table that Table's Parse accepts is written by its GetData as bytes that parse
// into the same table again: true where the layout is the parsed bytes themselves. A VOBU map is
// its end address and the 4-byte entries that fill the bytes up to it, read and written whole;
// bytes past the last whole entry are neither kept nor written, so a second parse of the layout
// reads the same end address and entries. Loads skip the proof for these tables (the largest of
// a title set), which would lay the map out twice and parse it once more.
template <class Table> struct CLaysOutAsParsed {
    static const bool value = false;
};
template <> struct CLaysOutAsParsed<CVOBUAddrMap> {
    static const bool value = true;
};

template <class Table> class CFrameTableOf final : public CFrameTable {
public:
    explicit CFrameTableOf(Table& table) : m_Table(table) {}
    bool Parse(const unsigned char* data, std::size_t size) override { return m_Table.Parse(data, size); }
    std::uint32_t GetDataSize() const override { return m_Table.GetDataSize(); }
    void GetData(unsigned char* out) override { m_Table.GetData(out); }
    void AutoComplete() override { m_Table.AutoComplete(); }
    bool IsEmpty() const override { return m_Table.IsEmpty(); }
    bool LaysOutAsParsed() const override { return CLaysOutAsParsed<Table>::value; }
    void Clear() override { m_Table.Clear(); }

private:
    Table& m_Table;
};

// The most tables a file has after its management table (a title set has eight).
const std::size_t MAX_FILE_TABLES = 8;

// One table as a load, layout or write sees it: its description, where its start sector is kept
// (the management table's field, written by a layout; null when the table stands at the
// description's fixed sector) and the table itself.
struct FileTable {
    const tag_FILE_TABLE& description;
    unsigned char* sectorField;
    CFrameTable& table;

    std::uint32_t Sector() const;
};

// The management table: it always stands at byte 0 and is always read.
struct ManagementTable {
    std::uint32_t headerSize; // the bytes it needs in the file
    CFrameMAT& table;
};

// GetData of the file into a buffer of size bytes: every table with entries at its start sector,
// then the management table at out. Each table with entries needs sectors of its own: past the
// management table, inside the buffer and clear of every other table. One that would end past
// the buffer or start inside the management table is left out; one that overlaps another is
// written and overwritten in part. Either way the layout is not the file the tables describe, and
// the result is false.
bool WriteTables(unsigned char* out, std::uint32_t size, const ManagementTable& mat, const FileTable* tables, std::size_t count);

class CInfoFrame {
public:
    // owner names the file object in the messages; failure receives the reason of a failed load,
    // saveFailure (when given) that of a failed save.
    CInfoFrame(const char* owner, tag_LOAD_FAILURE& failure) : m_Owner(owner), m_Failure(failure) {}
    CInfoFrame(const char* owner, tag_LOAD_FAILURE& failure, tag_SAVE_FAILURE& saveFailure)
        : m_Owner(owner), m_Failure(failure), m_SaveFailure(&saveFailure)
    {
    }

    // LoadFromFile of a file object whose management table is mat and whose other tables are
    // tables: reads path whole, then parse(data, size), which parses the management table and
    // the tables and raises on the first it rejects. Raises "CreateFile()" or "ReadFile()" when
    // the file cannot be opened or read. The tables are parsed again where they are, so that
    // their nested tables keep their memory; on any failure every table whose parse did not
    // finish is cleared, so that only what was parsed before the failure keeps contents, those of
    // this file. Reports and returns false on any failure. The start sectors in tables do not
    // matter here: parse reads them after the management table.
    template <class Parse>
    bool Load(const char* path, const ManagementTable& mat, const FileTable* tables, std::size_t count, Parse parse)
    {
        Begin(0, mat);
        SetPath(m_Failure, path);
        const bool loaded = Run(tag_LOAD_FAILURE::OPERATION_LOAD, [&] {
            FileBytes bytes;
            Read(path, bytes);
            parse(bytes.data(), bytes.size());
        });
        return Finish(loaded, mat, tables, count);
    }
    // The same frame for bytes that are already in memory; failures name LoadFromFile.
    template <class Parse>
    bool Load(const unsigned char* data, std::size_t size, const ManagementTable& mat, const FileTable* tables, std::size_t count,
              Parse parse)
    {
        size = ReadableBytes(data, size);
        Begin(size, mat);
        return Finish(Run(tag_LOAD_FAILURE::OPERATION_LOAD, [&] { parse(data, size); }), mat, tables, count);
    }

    // Parses the management table from the start of the file; raises "Parse MAT" when it refuses.
    void ParseManagementTable(const ManagementTable& mat, const unsigned char* data, std::size_t size);
    // Raises what (a check of the file kind) with CAUSE_KIND.
    [[noreturn]] void RaiseKind(const char* what);
    // Parses each table whose mask bit is set and whose start sector is not 0, in order, from its
    // start sector, and clears the others; raises its "Parse <name>" when it starts past the end
    // of the file or its Parse refuses it.
    void ParseTables(const FileTable* tables, std::size_t count, const unsigned char* data, std::size_t size, unsigned char mask);

    // SaveToFile: lays the file out in a zero-filled buffer of size bytes with WriteTables and
    // replaces the file at path with it. Raises "WriteFile()" when WriteTables finds a table
    // without sectors of its own, "CreateFile()" or "WriteFile()" when the file cannot be
    // replaced; the file that was at path stays as it was. Reports and returns false on any
    // failure.
    template <class Prove>
    bool Save(const char* path, std::uint32_t size, const ManagementTable& mat, const FileTable* tables, std::size_t count,
              Prove prove)
    {
        return Save(
            path, size, [&](unsigned char* out) { return WriteTables(out, size, mat, tables, count); }, prove);
    }
    // The same with any layout: write(buffer of size zero bytes), "WriteFile()" when it returns
    // false; then prove(buffer, size), which raises when those bytes would not load again as the
    // same file (see ProveLayout), before anything is written.
    template <class Write, class Prove> bool Save(const char* path, std::uint32_t size, Write write, Prove prove)
    {
        if (m_SaveFailure != nullptr) {
            std::memset(m_SaveFailure, 0, sizeof *m_SaveFailure);
            SetPath(*m_SaveFailure, path);
            m_SaveFailure->FILE_SIZE = size;
        }
        return Run(tag_LOAD_FAILURE::OPERATION_SAVE, [&] {
            std::vector<unsigned char> buffer(size, 0);
            // Stale start sectors would leave a table out of the file or write one over another:
            // nothing is written then.
            if (!write(buffer.data())) {
                if (m_SaveFailure != nullptr)
                    m_SaveFailure->CAUSE = tag_LOAD_FAILURE::CAUSE_LAYOUT;
                RaiseFailure("WriteFile()", m_Owner, "SaveToFile");
            }
            // Bytes that would not load again as this file are not written either; the record
            // says so as it says of a layout without sectors.
            if (m_SaveFailure != nullptr)
                m_SaveFailure->CAUSE = tag_LOAD_FAILURE::CAUSE_LAYOUT;
            prove(buffer.data(), buffer.size());
            if (m_SaveFailure != nullptr)
                m_SaveFailure->CAUSE = tag_LOAD_FAILURE::CAUSE_NONE;
            Replace(path, buffer);
        });
    }

    // Puts path (null for none) into the PATH of a failure record, cut to its room.
    static void SetPath(tag_LOAD_FAILURE& failure, const char* path);
    // Puts the platform layer's words for its last failed call into the REASON of a record, and
    // the system's number for it into its ERROR_CODE.
    static void SetSystemReason(tag_LOAD_FAILURE& failure);

private:
    // A new load: no reason yet, a file of size bytes, an empty management table.
    void Begin(std::size_t size, const ManagementTable& mat);
    // The end of a load: after a failed one, clears the management table when its parse did not
    // finish and every table that ParseTables did not finish. Returns loaded.
    bool Finish(bool loaded, const ManagementTable& mat, const FileTable* tables, std::size_t count);
    // ReadInformationFile, raising "CreateFile()" or "ReadFile()".
    void Read(const char* path, FileBytes& bytes);
    // ReplaceWholeFile, raising "CreateFile()" or "WriteFile()".
    void Replace(const char* path, const std::vector<unsigned char>& buffer);
    [[noreturn]] void RaiseTable(const tag_FILE_TABLE& description, std::uint32_t sector, const unsigned char* data,
                                 std::size_t size);
    // Runs one load or save through RunReported. A load keeps its reason in the load record, a
    // save in the save record (when it has one), and leaves the reason of the last load as it was;
    // the record of a failure says which of the two failed.
    template <class Body> bool Run(tag_LOAD_FAILURE::tag_OPERATION operation, Body body)
    {
        const bool load = operation == tag_LOAD_FAILURE::OPERATION_LOAD;
        tag_LOAD_FAILURE* record = load ? &m_Failure : m_SaveFailure;
        const bool done = RunReported(m_Owner, load ? "LoadFromFile" : "SaveToFile", body, record);
        if (!done && record != nullptr)
            record->OPERATION = operation;
        return done;
    }

    const char* m_Owner;
    tag_LOAD_FAILURE& m_Failure;
    tag_SAVE_FAILURE* m_SaveFailure = nullptr;
    bool m_ManagementTableParsed = false;
    std::size_t m_TablesFinished = 0; // tables that ParseTables parsed or cleared, in order
};

// The name of the table whose bytes in a layout hold byte offset: "MAT" inside the management
// table, the name of the table with entries whose sectors hold it, else null.
const char* TableAtByte(std::size_t offset, const ManagementTable& mat, const FileTable* tables, std::size_t count);

// Raises "GetData of <table> would not load again" (of <file>, when file is given) in
// owner::operation.
[[noreturn]] void RaiseNotReloadable(const char* table, const char* file, const char* owner, const char* operation);

// A save proves its bytes before it writes them: the size bytes at data, the layout of the file
// whose tables are mat and tables, are loaded into a new Info with every table and laid out
// again. A load that fails, or one that lays out other bytes, would give back another file than
// the one saved; that raises RaiseNotReloadable, naming the table the load refused or the table
// of the first byte that differs.
template <class Info>
void ProveLayout(const unsigned char* data, std::size_t size, const ManagementTable& mat, const FileTable* tables,
                 std::size_t count, const char* file, const char* owner, const char* operation)
{
    char table[sizeof(tag_LOAD_FAILURE::TABLE) + 1] = {};
    {
        Info again;
        CInformationFile& reload = again;
        if (!reload.LoadFromBuffer(data, size, 0xFF)) {
            // Memory that ran out proves nothing about the bytes: the save fails for that reason.
            if (again.GetLoadFailure().CAUSE == tag_LOAD_FAILURE::CAUSE_OUT_OF_MEMORY)
                throw std::bad_alloc();
            std::memcpy(table, again.GetLoadFailure().TABLE, sizeof again.GetLoadFailure().TABLE);
            if (table[0] == '\0')
                std::strcpy(table, "MAT");
        } else {
            std::vector<unsigned char> image(again.GetDataSize(), 0);
            again.GetData(image.data());
            std::size_t differs = 0;
            while (differs < size && differs < image.size() && image[differs] == data[differs])
                ++differs;
            if (differs < size || differs < image.size()) {
                const char* name = TableAtByte(differs, mat, tables, count);
                std::strcpy(table, name != nullptr ? name : "the layout");
            }
        }
    }
    if (table[0] != '\0')
        RaiseNotReloadable(table, file, owner, operation);
}

// AutoComplete of the layout: completes every table, then gives each table with entries the
// sectors after the one before it, from firstSector on, and an empty one start sector 0, in its
// start-sector field. Returns the sector after the last table.
std::uint32_t LayOutTables(const FileTable* tables, std::size_t count, std::uint32_t firstSector);

// The start sector of table as a management table whose bytes in host order are at header holds
// it, or its fixed sector.
std::uint32_t StartSector(const tag_FILE_TABLE& table, const unsigned char* header);

// The start sector, claims and loaded size of each table of a file whose description is
// all[0 .. allCount) (the management table first), loaded into mat and tables with header the
// bytes of its management table in host order, as data (size bytes, the file it was loaded from)
// holds them: the management table, then each table whose start sector is not 0.
std::vector<tag_TABLE_EXTENT> TableExtents(const tag_FILE_TABLE* all, std::size_t allCount, const unsigned char* header,
                                           const ManagementTable& mat, const FileTable* tables, std::size_t count,
                                           const unsigned char* data, std::size_t size);

} // namespace ZERLIN

#endif
