// CDiscInfo: a whole DVD-Video disc loaded, completed and saved as one object.
#include "zerlin/disc.h"

#include <cstring>
#include <functional>
#include <iterator>
#include <memory>
#include <new>
#include <string>

#include "common/exception.h"
#include "common/info_file.h"
#include "common/platform.h"
#include "disc/disc_backup.h"
#include "disc/disc_source.h"

namespace ZERLIN {

namespace {

const char* const OWNER = "CDiscInfo";
// DVD-Video numbers its title sets with two digits, 01 to 99.
const int MAX_VTS = 99;

// Reports a failed open or read and stays silent for other results; it does not end the load, so
// the caller can still try the backup.
void ReportReadFailure(ReadResult result, const char* owner)
{
    if (result == ReadResult::OPEN_FAILED)
        ReportFailure("CreateFile()", owner, "LoadFromFile");
    else if (result == ReadResult::READ_FAILED)
        ReportFailure("ReadFile()", owner, "LoadFromFile");
}

void ReportNote(const std::string& text)
{
    DebugOutput("[ZERLIN.DLL]");
    DebugOutput(text.c_str());
    DebugOutput("\n");
    CReportLog::Add(text.c_str());
}

} // namespace

struct CDiscInfo::tag_LOAD_SCRATCH {
    FileBytes bytes;                             // the information file read last
    std::vector<std::unique_ptr<CVTSInfo>> sets; // title sets of an earlier load, to parse into
};

CDiscInfo::CDiscInfo() { Clear(); }

CDiscInfo::CDiscInfo(const CDiscInfo& other) { Assign(other); }

CDiscInfo& CDiscInfo::operator=(const CDiscInfo& other)
{
    if (this != &other)
        Assign(other);
    return *this;
}

CDiscInfo::~CDiscInfo() = default;

void CDiscInfo::Assign(const CDiscInfo& other)
{
    m_VMG = other.m_VMG;
    m_VTS.clear();
    for (const auto& vts : other.m_VTS)
        m_VTS.push_back(std::make_unique<CVTSInfo>(*vts));
    m_Files = other.m_Files;
    m_ImagePath = other.m_ImagePath;
    m_ImageFiles = other.m_ImageFiles;
    m_Image = other.m_Image;
    m_LoadFailure = other.m_LoadFailure;
    m_SaveFailure = other.m_SaveFailure;
    m_EditFailure = other.m_EditFailure;
    m_RemovedTemporaries = other.m_RemovedTemporaries;
}

void CDiscInfo::Clear()
{
    m_VMG.Clear();
    // Kept for the next load where memory allows; Clear() itself never fails.
    try {
        if (!m_Scratch)
            m_Scratch = std::make_unique<tag_LOAD_SCRATCH>();
        std::vector<std::unique_ptr<CVTSInfo>>& spare = m_Scratch->sets;
        if (spare.empty())
            spare.swap(m_VTS);
        else
            spare.insert(spare.end(), std::make_move_iterator(m_VTS.begin()), std::make_move_iterator(m_VTS.end()));
    } catch (const std::bad_alloc&) {
    }
    m_VTS.clear();
    m_Files.assign(1, tag_SET_FILES{});
    m_Files[0].backup = BACKUP_MISSING;
    m_ImagePath.clear();
    m_ImageFiles.clear();
    m_Image.reset();
    m_RemovedTemporaries.clear();
}

// Title sets are numbered from 1, the vector from 0; 0 and numbers past the last set give null.
CVTSInfo* CDiscInfo::GetVTS(int n) { return n >= 1 && n <= GetVTSCount() ? m_VTS[n - 1].get() : nullptr; }

const CVTSInfo* CDiscInfo::GetVTS(int n) const { return n >= 1 && n <= GetVTSCount() ? m_VTS[n - 1].get() : nullptr; }

// Adds an empty title set and its m_Files entry in one step. The disc owns the set, and the
// pointer stays valid while more sets are added, because the vector moves only the owning
// pointers; Clear, a new load or an assignment ends it. Returns null when there are 99 sets
// already.
CVTSInfo* CDiscInfo::AddVTS()
{
    if (GetVTSCount() >= MAX_VTS)
        return nullptr;
    m_VTS.push_back(std::make_unique<CVTSInfo>());
    m_Files.push_back(tag_SET_FILES{});
    m_Files.back().backup = BACKUP_MISSING;
    return m_VTS.back().get();
}

bool CDiscInfo::RemoveVTS(int n)
{
    if (n < 1 || n > GetVTSCount())
        return false;
    m_VTS.erase(m_VTS.begin() + (n - 1));
    m_Files.erase(m_Files.begin() + n);
    return true;
}

// Accepts 0 for the video manager as well as the title set numbers, unlike GetVTS.
CDiscInfo::tag_SET_FILES* CDiscInfo::Files(int vts)
{
    return vts >= 0 && vts <= GetVTSCount() ? &m_Files[static_cast<std::size_t>(vts)] : nullptr;
}

const CDiscInfo::tag_SET_FILES* CDiscInfo::Files(int vts) const
{
    return vts >= 0 && vts <= GetVTSCount() ? &m_Files[static_cast<std::size_t>(vts)] : nullptr;
}

CDiscInfo::tag_VOB_STATE CDiscInfo::GetVOBState(int vts, int number) const
{
    const tag_SET_FILES* files = Files(vts);
    const int last = vts == 0 ? 0 : VOB_FILES_PER_SET - 1;
    // A number no file can have reads as absent, so callers can ask without checking the range.
    if (files == nullptr || number < 0 || number > last)
        return VOB_ABSENT;
    return files->vobState[number];
}

// Gives 0 for an unreadable file as well as for an absent or empty one; GetVOBState tells them
// apart.
std::uint32_t CDiscInfo::GetVOBSectors(int vts, int number) const
{
    return GetVOBState(vts, number) == VOB_PRESENT ? m_Files[static_cast<std::size_t>(vts)].vobSectors[number] : 0;
}

bool CDiscInfo::SetVOBFile(int vts, int number, tag_VOB_STATE state, std::uint32_t sectors)
{
    tag_SET_FILES* files = Files(vts);
    const int last = vts == 0 ? 0 : VOB_FILES_PER_SET - 1;
    if (files == nullptr || number < 0 || number > last)
        return false;
    files->vobState[number] = state;
    // The sector count is kept only for a present file, so no old size remains behind another
    // state.
    files->vobSectors[number] = state == VOB_PRESENT ? sectors : 0;
    return true;
}

// ---- Loading --------------------------------------------------------------------------------

bool CDiscInfo::LoadFromFolder(const char* path)
{
    const char* given = path ? path : "";
    // Asked before the load, while the system's words for a path that is no folder are at hand;
    // kept off the heap, as memory that runs out must still be reported.
    const bool folder = IsFolder(given);
    char notFolder[sizeof m_LoadFailure.REASON] = {};
    if (!folder)
        std::strncpy(notFolder, LastSystemError(), sizeof notFolder - 1);
    const bool loaded = RunReported(
        OWNER, "LoadFromFolder",
        [&] {
            RecordFailure(m_LoadFailure, tag_LOAD_FAILURE::CAUSE_NONE, "", nullptr);
            if (*given == '\0')
                RaiseFailure("Load VIDEO_TS.IFO", OWNER, "LoadFromFolder");
            const std::string videoTS = VideoTSFolder(given);
            std::vector<std::string> removed;
            CFolderSource source(videoTS, removed);
            LoadFiles(source, "LoadFromFolder");
            m_RemovedTemporaries = std::move(removed);
        },
        &m_LoadFailure);
    if (!loaded && !folder && m_LoadFailure.CAUSE != tag_LOAD_FAILURE::CAUSE_OUT_OF_MEMORY)
        RecordFailure(m_LoadFailure, tag_LOAD_FAILURE::CAUSE_NOT_FOLDER, given, notFolder);
    if (!loaded)
        Clear();
    return loaded;
}

namespace {

// An information file and its backup as read. The IFO is loaded at once; the BUP when the IFO
// does not load, or when a load must weigh a BUP that differs against its IFO. A BUP is compared
// with an IFO that loaded without being read whole, and read whole only when it differs.
template <class Info> struct CCopies {
    // Loads one information file from its bytes (file is its name) into info; reports its own
    // failures and leaves in failure why it did not load.
    using Load = std::function<bool(Info& info, const FileBytes& bytes, const std::string& file, tag_LOAD_FAILURE& failure)>;

    Info* ifo = nullptr;         // the disc's own object, which the IFO loads into
    std::unique_ptr<Info> bup;   // made when the BUP is loaded
    FileBytes* buffer = nullptr; // the disc's read buffer, kept from load to load
    bool ifoLoaded = false;
    bool bupRead = false; // the BUP could be read
    bool same = false;    // IFO and BUP are the same bytes
    int vts = 0;
    Load load;
    CDiscSource* source = nullptr;
    bool bupTried = false;
    bool bupLoaded = false;
    // Why the IFO did not load: the failure a user is told of, the backup only stands in for it.
    tag_LOAD_FAILURE ifoFailure{};

    void Read(CDiscSource& from, const char* owner)
    {
        source = &from;
        const std::string ifoName = InfoFileName(vts, false);
        FileBytes& ifoBytes = *buffer;
        const ReadResult ifoRead = from.Read(ifoName, ifoBytes);
        ReportReadFailure(ifoRead, owner);
        if (ifoRead != ReadResult::OK)
            RecordFailure(ifoFailure,
                          ifoRead == ReadResult::OPEN_FAILED ? tag_LOAD_FAILURE::CAUSE_OPEN : tag_LOAD_FAILURE::CAUSE_READ,
                          from.Where(ifoName), from.Reason().c_str());
        ifoLoaded = ifoRead == ReadResult::OK && load(*ifo, ifoBytes, ifoName, ifoFailure);
        if (!ifoLoaded && ifoRead == ReadResult::OK)
            std::strncpy(ifoFailure.PATH, from.Where(ifoName).c_str(), sizeof ifoFailure.PATH - 1);
        if (ifoLoaded) {
            bupRead = from.Matches(InfoFileName(vts, true), ifoBytes, same) == ReadResult::OK;
            return;
        }
        const ReadResult read = from.Read(InfoFileName(vts, true), *buffer);
        bupRead = read == ReadResult::OK;
        ReportReadFailure(read, owner);
        LoadBackup(buffer);
    }
    // Whether a BUP that differs from its IFO loads; false for a BUP with the IFO's bytes. read is
    // the BUP's bytes when they were read already; otherwise they are read now.
    bool LoadBackup(const FileBytes* read = nullptr)
    {
        tag_LOAD_FAILURE bupFailure{};
        if (!bupTried && bupRead && !(same && ifoLoaded)) {
            // The IFO's bytes are no longer needed: the BUP takes the buffer.
            if (read == nullptr && source->Read(InfoFileName(vts, true), *buffer) == ReadResult::OK)
                read = buffer;
            if (read != nullptr) {
                bup = std::make_unique<Info>();
                bupLoaded = load(*bup, *read, InfoFileName(vts, true), bupFailure);
            }
        }
        bupTried = true;
        return bupLoaded;
    }
    // Both copies load and differ: the disc holds one or the other.
    bool Differ() { return ifoLoaded && bupRead && !same && LoadBackup(); }
};

std::string Joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += (text.empty() ? "" : "; ") + line;
    return text;
}

} // namespace

CDiscInfo::tag_BACKUP_STATE CDiscInfo::GetBackupState(int vts) const
{
    const tag_SET_FILES* files = Files(vts);
    return files ? files->backup : BACKUP_MISSING;
}

std::string CDiscInfo::GetBackupNote(int vts) const
{
    const tag_SET_FILES* files = Files(vts);
    return files ? files->backupNote : std::string();
}

void CDiscInfo::LoadFiles(CDiscSource& source, const char* operation)
{
    const std::string where = std::string(" in ") + OWNER + "::" + operation + ".";
    Clear();
    tag_LOAD_SCRATCH& scratch = *m_Scratch;

    CCopies<CVMGInfo> manager;
    manager.ifo = &m_VMG;
    manager.buffer = &scratch.bytes;
    manager.load = [&](CVMGInfo& vmg, const FileBytes& bytes, const std::string& file, tag_LOAD_FAILURE& failure) {
        if (!vmg.LoadFromBuffer(bytes.data(), bytes.size(), CVMGInfo::VMG_NONE, 0xFF)) {
            failure = vmg.GetLoadFailure();
            return false;
        }
        if (vmg.GetType() == CVMGInfo::VMG_NONE) {
            ReportFailure(("VMG_ID of " + file).c_str(), OWNER, operation);
            failure.CAUSE = tag_LOAD_FAILURE::CAUSE_IDENTIFIER;
            return false;
        }
        return true;
    };
    manager.Read(source, "CVMGInfo");
    if (!manager.ifoLoaded && !manager.bupLoaded) {
        m_LoadFailure = manager.ifoFailure;
        RaiseFailure(("Load " + InfoFileName(0, false)).c_str(), OWNER, operation);
    }
    // The title sets the disc has are those of the copy players read, when it loads.
    const CVMGInfo& counted = manager.ifoLoaded ? *manager.ifo : *manager.bup;
    const int count = counted.GetMAT().GetVTSCount();
    if (count > MAX_VTS) {
        const std::string what =
            "VTS_Ns is " + std::to_string(count) + ", more than the " + std::to_string(MAX_VTS) + " title sets a disc can have";
        RaiseFailure(what.c_str(), OWNER, operation);
    }
    // The title sets of the last load are parsed into again, keeping the memory of their tables.
    m_VTS.reserve(static_cast<std::size_t>(count));
    m_Files.reserve(static_cast<std::size_t>(count) + 1);
    for (int n = 1; n <= count; ++n) {
        std::unique_ptr<CVTSInfo> set;
        if (scratch.sets.empty()) {
            set = std::make_unique<CVTSInfo>();
        } else {
            set = std::move(scratch.sets.back());
            scratch.sets.pop_back();
        }
        m_VTS.push_back(std::move(set));
        m_Files.push_back(tag_SET_FILES{});
        m_Files.back().backup = BACKUP_MISSING;
    }

    // The VOB files first: which copy of an information file belongs here depends on them.
    for (int vts = 0; vts <= count; ++vts) {
        const int last = vts == 0 ? 0 : VOB_FILES_PER_SET - 1;
        for (int number = 0; number <= last; ++number) {
            unsigned long long bytes = 0;
            switch (source.Size(VOBFileName(vts, number), bytes)) {
            case SizeResult::MISSING: SetVOBFile(vts, number, VOB_ABSENT, 0); break;
            case SizeResult::UNREADABLE: SetVOBFile(vts, number, VOB_UNREADABLE, 0); break;
            case SizeResult::OK: {
                const unsigned long long sectors = (bytes + DVD_SECTOR_SIZE - 1) / DVD_SECTOR_SIZE;
                // A VOB file is at most 1 GB; anything past 32-bit sector numbers is no VOB file.
                if (sectors > 0xFFFFFFFFull)
                    SetVOBFile(vts, number, VOB_UNREADABLE, 0);
                else
                    SetVOBFile(vts, number, VOB_PRESENT, static_cast<std::uint32_t>(sectors));
                break;
            }
            }
        }
    }

    std::vector<std::unique_ptr<CCopies<CVTSInfo>>> sets;
    for (int n = 1; n <= count; ++n) {
        sets.push_back(std::make_unique<CCopies<CVTSInfo>>());
        CCopies<CVTSInfo>& copies = *sets.back();
        copies.vts = n;
        copies.ifo = m_VTS[static_cast<std::size_t>(n - 1)].get();
        copies.buffer = &scratch.bytes;
        copies.load = [&](CVTSInfo& vts, const FileBytes& bytes, const std::string& file, tag_LOAD_FAILURE& failure) {
            if (!vts.LoadFromBuffer(bytes.data(), bytes.size(), CVTSInfo::LOAD_ALL)) {
                failure = vts.GetLoadFailure();
                return false;
            }
            if (std::memcmp(vts.GetMAT().GetHeader().VTS_ID, "DVDVIDEO-VTS", 12) != 0) {
                ReportFailure(("VTS_ID of " + file).c_str(), OWNER, operation);
                failure.CAUSE = tag_LOAD_FAILURE::CAUSE_IDENTIFIER;
                return false;
            }
            return true;
        };
        copies.Read(source, "CVTSInfo");
        if (!copies.ifoLoaded && !copies.bupLoaded) {
            m_LoadFailure = copies.ifoFailure;
            RaiseFailure(("Load " + InfoFileName(n, false)).c_str(), OWNER, operation);
        }
    }

    // Where a copy of title set n disagrees with the video manager vmg and the VOB files.
    auto setDisagreements = [&](const CVMGInfo& vmg, int n, bool backup) {
        std::vector<std::string> found;
        const CCopies<CVTSInfo>& copies = *sets[static_cast<std::size_t>(n - 1)];
        SetDisagreements(*this, vmg, n, backup ? *copies.bup : *copies.ifo, InfoFileName(n, backup), found);
        return found;
    };
    // Which copy the disc holds, and what Check() and the debug output say of it. An IFO that
    // agrees with the disc is held, as players read it, also when its BUP agrees too: the BUP is
    // then the older copy of an edit, which a save completes. A BUP is held in place of an IFO
    // that loads only when it agrees with the disc and the IFO does not.
    auto choose = [&](auto& copies, int vts, const std::vector<std::string>& ifoFound, const std::vector<std::string>& bupFound) {
        tag_SET_FILES& files = m_Files[static_cast<std::size_t>(vts)];
        const std::string ifoName = InfoFileName(vts, false), bupName = InfoFileName(vts, true);
        if (!copies.ifoLoaded) {
            ReportNote("Loaded " + bupName + " in place of " + ifoName + where);
            files.backup = BACKUP_LOADED;
        } else if (copies.same) {
            files.backup = BACKUP_SAME;
        } else if (!copies.bupRead) {
            files.backup = BACKUP_MISSING;
        } else if (ifoFound.empty()) {
            files.backup = BACKUP_DIFFERS;
        } else if (!copies.bupLoaded) {
            // Its report is on the debug output already.
            files.backup = BACKUP_UNRESOLVED;
            files.backupNote = Joined(ifoFound) + "; " + bupName + ": does not load";
        } else if (bupFound.empty()) {
            files.backup = BACKUP_CHOSEN;
            // Each line names the IFO, which the note is about already.
            std::vector<std::string> reasons;
            for (const std::string& line : ifoFound)
                reasons.push_back(line.compare(0, ifoName.size() + 2, ifoName + ": ") == 0 ? line.substr(ifoName.size() + 2)
                                                                                           : line);
            files.backupNote = Joined(reasons);
            ReportNote("Loaded " + bupName + " in place of " + ifoName +
                       ", which differs from it and disagrees with the disc: " + files.backupNote + where);
        } else {
            files.backup = BACKUP_UNRESOLVED;
            files.backupNote = Joined(ifoFound) + "; " + Joined(bupFound);
        }
        return files.backup == BACKUP_LOADED || files.backup == BACKUP_CHOSEN;
    };

    // The video manager first. Each of its copies is weighed with, for each title set, the copy
    // that agrees with it best.
    std::vector<std::string> vmgFound[2];
    if (manager.ifoLoaded && manager.bupRead && !manager.same) {
        for (int backup = 0; backup <= 1; ++backup) {
            // The BUP is weighed only against an IFO that disagrees.
            if (backup == 1 && (vmgFound[0].empty() || !manager.Differ()))
                break;
            const CVMGInfo& vmg = backup ? *manager.bup : *manager.ifo;
            ManagerDisagreements(*this, vmg, count, InfoFileName(0, backup != 0), vmgFound[backup]);
            for (int n = 1; n <= count; ++n) {
                CCopies<CVTSInfo>& copies = *sets[static_cast<std::size_t>(n - 1)];
                std::vector<std::string> best = setDisagreements(vmg, n, !copies.ifoLoaded);
                if (!best.empty() && copies.Differ()) {
                    std::vector<std::string> other = setDisagreements(vmg, n, true);
                    if (other.size() < best.size())
                        best = other;
                }
                vmgFound[backup].insert(vmgFound[backup].end(), best.begin(), best.end());
            }
        }
    }
    if (choose(manager, 0, vmgFound[0], vmgFound[1]))
        m_VMG = *manager.bup;

    for (int n = 1; n <= count; ++n) {
        CCopies<CVTSInfo>& copies = *sets[static_cast<std::size_t>(n - 1)];
        std::vector<std::string> ifoFound, bupFound;
        if (copies.ifoLoaded && copies.bupRead && !copies.same) {
            ifoFound = setDisagreements(m_VMG, n, false);
            if (!ifoFound.empty() && copies.Differ())
                bupFound = setDisagreements(m_VMG, n, true);
        }
        if (choose(copies, n, ifoFound, bupFound))
            m_VTS[static_cast<std::size_t>(n - 1)].swap(copies.bup);
    }
}

// ---- Saving ---------------------------------------------------------------------------------

void CDiscInfo::MakeFiles(std::vector<tag_DISC_FILE>& files, const char* operation)
{
    files.clear();
    // Each file is laid out and proved to load again as it stands before any file is written.
    auto add = [&](int vts, std::uint32_t size, const std::function<bool(unsigned char*)>& write,
                   const std::function<void(const tag_DISC_FILE&)>& prove) {
        // Zero-filled: a table's layout leaves the unused end of its last sector as it finds it.
        const std::shared_ptr<FileBytes> bytes = std::make_shared<FileBytes>(size, 0);
        tag_DISC_FILE ifo{InfoFileName(vts, false), bytes};
        if (!write(bytes->data()))
            RaiseFailure(("WriteFile() of " + ifo.name).c_str(), OWNER, operation);
        prove(ifo);
        // The BUP is the same bytes, written from the same buffer.
        tag_DISC_FILE bup{InfoFileName(vts, true), bytes};
        files.push_back(std::move(ifo));
        files.push_back(std::move(bup));
    };
    add(
        0, m_VMG.GetDataSize(), [this](unsigned char* out) { return m_VMG.WriteTables(out); },
        [&](const tag_DISC_FILE& file) {
            m_VMG.ProveData(file.bytes->data(), file.bytes->size(), file.name.c_str(), OWNER, operation);
        });
    for (int n = 1; n <= GetVTSCount(); ++n) {
        CVTSInfo& vts = *m_VTS[static_cast<std::size_t>(n - 1)];
        const std::uint32_t size = vts.GetDataSize();
        add(
            n, size, [&vts, size](unsigned char* out) { return vts.WriteTables(out, size); },
            [&](const tag_DISC_FILE& file) {
                vts.ProveData(file.bytes->data(), file.bytes->size(), file.name.c_str(), OWNER, operation);
            });
    }
}

bool CDiscInfo::SaveToFolder(const char* path)
{
    return RunReported(
        OWNER, "SaveToFolder",
        [&] {
            const std::string target = path ? path : "";
            RecordFailure(m_SaveFailure, tag_LOAD_FAILURE::CAUSE_NONE, target, nullptr);
            if (!IsFolder(target.c_str())) {
                RecordFailure(m_SaveFailure, tag_LOAD_FAILURE::CAUSE_NOT_FOLDER, target, LastSystemError());
                RaiseFailure("CreateFile()", OWNER, "SaveToFolder");
            }
            const std::string folder = VideoTSFolderToWrite(target);
            if (folder.empty()) {
                RecordFailure(m_SaveFailure, tag_LOAD_FAILURE::CAUSE_CREATE, target + "/VIDEO_TS", LastSystemError());
                RaiseFailure("CreateFile()", OWNER, "SaveToFolder");
            }

            std::vector<tag_DISC_FILE> files;
            RecordFailure(m_SaveFailure, tag_LOAD_FAILURE::CAUSE_LAYOUT, folder, nullptr);
            MakeFiles(files, "SaveToFolder");
            // One listing gives the names the files have and the temporaries to remove.
            const CFolderSource destination(folder, m_RemovedTemporaries);
            std::vector<CPendingFile> pending(files.size());
            for (std::size_t i = 0; i < files.size(); ++i) {
                const std::string file = destination.PathOf(files[i].name);
                const WriteResult written = pending[i].Write(file.c_str(), files[i].bytes->data(), files[i].bytes->size());
                if (written != WriteResult::OK)
                    RecordFailure(m_SaveFailure,
                                  written == WriteResult::CREATE_FAILED ? tag_LOAD_FAILURE::CAUSE_CREATE
                                                                        : tag_LOAD_FAILURE::CAUSE_WRITE,
                                  file, LastSystemError());
                switch (written) {
                case WriteResult::CREATE_FAILED:
                    RaiseFailure(("CreateFile() of " + files[i].name).c_str(), OWNER, "SaveToFolder");
                case WriteResult::WRITE_FAILED: RaiseFailure(("WriteFile() of " + files[i].name).c_str(), OWNER, "SaveToFolder");
                case WriteResult::OK: break;
                }
            }
            // Every file is written and flushed; only now does any of them replace a file.
            for (std::size_t i = 0; i < files.size(); ++i) {
                if (!pending[i].Commit()) {
                    RecordFailure(m_SaveFailure, tag_LOAD_FAILURE::CAUSE_WRITE, destination.PathOf(files[i].name),
                                  LastSystemError());
                    RaiseFailure(("MoveFile() of " + files[i].name).c_str(), OWNER, "SaveToFolder");
                }
            }
            // The moves themselves are entries of the folder: until it is flushed, a power loss can
            // undo them.
            if (!FlushFolder(folder.c_str())) {
                RecordFailure(m_SaveFailure, tag_LOAD_FAILURE::CAUSE_WRITE, folder, LastSystemError());
                RaiseFailure("FlushFileBuffers() of the folder", OWNER, "SaveToFolder");
            }
            RecordFailure(m_SaveFailure, tag_LOAD_FAILURE::CAUSE_NONE, "", nullptr);
            for (tag_SET_FILES& set : m_Files) {
                set.backup = BACKUP_SAME;
                set.backupNote.clear();
            }
        },
        &m_SaveFailure);
}

} // namespace ZERLIN
