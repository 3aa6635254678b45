#include "zerlin/disc.h"

#include <cstring>
#include <functional>
#include <string>

#include "common/exception.h"
#include "common/info_file.h"
#include "common/platform.h"
#include "disc/disc_source.h"

namespace ZERLIN {

namespace {

const char* const OWNER = "CDiscInfo";
const int MAX_VTS = 99;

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
}

} // namespace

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
    m_RemovedTemporaries = other.m_RemovedTemporaries;
}

void CDiscInfo::Clear()
{
    m_VMG.Clear();
    m_VTS.clear();
    m_Files.assign(1, tag_SET_FILES{});
    m_Files[0].backup = BACKUP_MISSING;
    m_ImagePath.clear();
    m_ImageFiles.clear();
    m_RemovedTemporaries.clear();
}

CVTSInfo* CDiscInfo::GetVTS(int n) { return n >= 1 && n <= GetVTSCount() ? m_VTS[n - 1].get() : nullptr; }

const CVTSInfo* CDiscInfo::GetVTS(int n) const { return n >= 1 && n <= GetVTSCount() ? m_VTS[n - 1].get() : nullptr; }

CVTSInfo* CDiscInfo::AddVTS()
{
    if (GetVTSCount() >= MAX_VTS)
        return nullptr;
    m_VTS.push_back(std::make_unique<CVTSInfo>());
    m_Files.push_back(tag_SET_FILES{});
    m_Files.back().backup = BACKUP_MISSING;
    return m_VTS.back().get();
}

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
    if (files == nullptr || number < 0 || number > last)
        return VOB_ABSENT;
    return files->vobState[number];
}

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
    files->vobSectors[number] = state == VOB_PRESENT ? sectors : 0;
    return true;
}

// ---- Loading --------------------------------------------------------------------------------

bool CDiscInfo::LoadFromFolder(const char* path)
{
    const bool loaded = RunReported(OWNER, "LoadFromFolder", [&] {
        if (path == nullptr || *path == '\0')
            RaiseFailure("Load VIDEO_TS.IFO", OWNER, "LoadFromFolder");
        const std::string folder = VideoTSFolder(path);
        std::vector<std::string> removed;
        RemoveDeadTemporaries(folder.c_str(), removed);
        CFolderSource source(folder);
        LoadFiles(source, "LoadFromFolder");
        m_RemovedTemporaries = std::move(removed);
    });
    if (!loaded)
        Clear();
    return loaded;
}

namespace {

// Loads one information file from its bytes (file is its name); reports its own failures.
using LoadInfo = std::function<bool(const FileBytes& bytes, const std::string& file)>;

} // namespace

void CDiscInfo::LoadFiles(CDiscSource& source, const char* operation)
{
    const std::string where = std::string(" in ") + OWNER + "::" + operation + ".";
    Clear();
    // Loads the IFO of vts, or its BUP when the IFO does not load; returns what was learnt of the
    // backup. Raises "Load <IFO name>" when neither loads.
    auto loadWithBackup = [&](int vts, const char* owner, const LoadInfo& load) {
        const std::string ifoName = InfoFileName(vts, false);
        const std::string bupName = InfoFileName(vts, true);
        FileBytes ifo, bup;
        const ReadResult ifoRead = source.Read(ifoName, ifo);
        ReportReadFailure(ifoRead, owner);
        const bool ifoLoaded = ifoRead == ReadResult::OK && load(ifo, ifoName);
        const ReadResult bupRead = source.Read(bupName, bup);
        if (ifoLoaded) {
            if (bupRead != ReadResult::OK)
                return BACKUP_MISSING;
            return bup == ifo ? BACKUP_SAME : BACKUP_DIFFERS;
        }
        ReportReadFailure(bupRead, owner);
        if (bupRead == ReadResult::OK && load(bup, bupName)) {
            ReportNote("Loaded " + bupName + " in place of " + ifoName + where);
            return BACKUP_LOADED;
        }
        RaiseFailure(("Load " + ifoName).c_str(), OWNER, operation);
    };

    m_Files[0].backup = loadWithBackup(0, "CVMGInfo", [&](const FileBytes& bytes, const std::string& file) {
        if (!m_VMG.LoadFromBuffer(bytes.data(), bytes.size(), CVMGInfo::VMG_NONE, 0xFF))
            return false;
        if (m_VMG.GetType() == CVMGInfo::VMG_NONE) {
            ReportFailure(("VMG_ID of " + file).c_str(), OWNER, operation);
            return false;
        }
        return true;
    });
    const int count = m_VMG.GetMAT().GetVTSCount();
    if (count > MAX_VTS) {
        const std::string what =
            "VTS_Ns is " + std::to_string(count) + ", more than the " + std::to_string(MAX_VTS) + " title sets a disc can have";
        RaiseFailure(what.c_str(), OWNER, operation);
    }
    for (int n = 1; n <= count; ++n) {
        CVTSInfo* vts = AddVTS();
        m_Files[static_cast<std::size_t>(n)].backup =
            loadWithBackup(n, "CVTSInfo", [&](const FileBytes& bytes, const std::string& file) {
                if (!vts->LoadFromBuffer(bytes.data(), bytes.size(), CVTSInfo::LOAD_ALL))
                    return false;
                if (std::memcmp(vts->GetMAT().GetHeader().VTS_ID, "DVDVIDEO-VTS", 12) != 0) {
                    ReportFailure(("VTS_ID of " + file).c_str(), OWNER, operation);
                    return false;
                }
                return true;
            });
    }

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
}

// ---- Saving ---------------------------------------------------------------------------------

void CDiscInfo::MakeFiles(std::vector<tag_DISC_FILE>& files, const char* operation)
{
    files.clear();
    // Each file is laid out and proved to load again as it stands before any file is written.
    auto add = [&](int vts, std::uint32_t size, const std::function<bool(unsigned char*)>& write,
                   const std::function<void(const tag_DISC_FILE&)>& prove) {
        tag_DISC_FILE ifo;
        ifo.name = InfoFileName(vts, false);
        ifo.bytes.assign(size, 0);
        if (!write(ifo.bytes.data()))
            RaiseFailure(("WriteFile() of " + ifo.name).c_str(), OWNER, operation);
        prove(ifo);
        tag_DISC_FILE bup;
        bup.name = InfoFileName(vts, true);
        bup.bytes = ifo.bytes;
        files.push_back(std::move(ifo));
        files.push_back(std::move(bup));
    };
    add(
        0, m_VMG.GetDataSize(), [this](unsigned char* out) { return m_VMG.WriteTables(out); },
        [&](const tag_DISC_FILE& file) {
            m_VMG.ProveData(file.bytes.data(), file.bytes.size(), file.name.c_str(), OWNER, operation);
        });
    for (int n = 1; n <= GetVTSCount(); ++n) {
        CVTSInfo& vts = *m_VTS[static_cast<std::size_t>(n - 1)];
        const std::uint32_t size = vts.GetDataSize();
        add(
            n, size, [&vts, size](unsigned char* out) { return vts.WriteTables(out, size); },
            [&](const tag_DISC_FILE& file) {
                vts.ProveData(file.bytes.data(), file.bytes.size(), file.name.c_str(), OWNER, operation);
            });
    }
}

bool CDiscInfo::SaveToFolder(const char* path)
{
    return RunReported(OWNER, "SaveToFolder", [&] {
        const std::string target = path ? path : "";
        if (!IsFolder(target.c_str()))
            RaiseFailure("CreateFile()", OWNER, "SaveToFolder");
        const std::string folder = VideoTSFolderToWrite(target);
        if (folder.empty())
            RaiseFailure("CreateFile()", OWNER, "SaveToFolder");

        std::vector<tag_DISC_FILE> files;
        MakeFiles(files, "SaveToFolder");
        RemoveDeadTemporaries(folder.c_str(), m_RemovedTemporaries);
        const CFolderSource destination(folder);
        std::vector<CPendingFile> pending(files.size());
        for (std::size_t i = 0; i < files.size(); ++i) {
            const std::string file = destination.PathOf(files[i].name);
            switch (pending[i].Write(file.c_str(), files[i].bytes.data(), files[i].bytes.size())) {
            case WriteResult::CREATE_FAILED: RaiseFailure(("CreateFile() of " + files[i].name).c_str(), OWNER, "SaveToFolder");
            case WriteResult::WRITE_FAILED: RaiseFailure(("WriteFile() of " + files[i].name).c_str(), OWNER, "SaveToFolder");
            case WriteResult::OK: break;
            }
        }
        // Every file is written and flushed; only now does any of them replace a file.
        for (std::size_t i = 0; i < files.size(); ++i) {
            if (!pending[i].Commit())
                RaiseFailure(("MoveFile() of " + files[i].name).c_str(), OWNER, "SaveToFolder");
        }
        // The moves themselves are entries of the folder: until it is flushed, a power loss can
        // undo them.
        if (!FlushFolder(folder.c_str()))
            RaiseFailure("FlushFileBuffers() of the folder", OWNER, "SaveToFolder");
        for (tag_SET_FILES& set : m_Files)
            set.backup = BACKUP_SAME;
    });
}

} // namespace ZERLIN
