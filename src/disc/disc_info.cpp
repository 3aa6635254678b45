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
    m_LoadFailure = other.m_LoadFailure;
    m_SaveFailure = other.m_SaveFailure;
}

void CDiscInfo::Clear()
{
    m_VMG.Clear();
    m_VTS.clear();
    m_Files.assign(1, tag_SET_FILES{});
    m_Files[0].backup = BACKUP_MISSING;
    m_ImagePath.clear();
    m_ImageFiles.clear();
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
            CFolderSource source(VideoTSFolder(given));
            LoadFiles(source, "LoadFromFolder");
        },
        &m_LoadFailure);
    if (!loaded && !folder && m_LoadFailure.CAUSE != tag_LOAD_FAILURE::CAUSE_OUT_OF_MEMORY)
        RecordFailure(m_LoadFailure, tag_LOAD_FAILURE::CAUSE_NOT_FOLDER, given, notFolder);
    if (!loaded)
        Clear();
    return loaded;
}

namespace {

// Loads one information file from its bytes (file is its name); reports its own failures and
// leaves in failure why it did not load.
using LoadInfo = std::function<bool(const FileBytes& bytes, const std::string& file, tag_LOAD_FAILURE& failure)>;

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
        // The IFO's failure is the one a user is told of: the backup only stands in for it.
        tag_LOAD_FAILURE ifoFailure{};
        if (ifoRead != ReadResult::OK)
            RecordFailure(ifoFailure,
                          ifoRead == ReadResult::OPEN_FAILED ? tag_LOAD_FAILURE::CAUSE_OPEN : tag_LOAD_FAILURE::CAUSE_READ,
                          source.Where(ifoName), source.Reason().c_str());
        const bool ifoLoaded = ifoRead == ReadResult::OK && load(ifo, ifoName, ifoFailure);
        if (!ifoLoaded && ifoRead == ReadResult::OK)
            std::strncpy(ifoFailure.PATH, source.Where(ifoName).c_str(), sizeof ifoFailure.PATH - 1);
        const ReadResult bupRead = source.Read(bupName, bup);
        if (ifoLoaded) {
            if (bupRead != ReadResult::OK)
                return BACKUP_MISSING;
            return bup == ifo ? BACKUP_SAME : BACKUP_DIFFERS;
        }
        ReportReadFailure(bupRead, owner);
        tag_LOAD_FAILURE bupFailure{};
        if (bupRead == ReadResult::OK && load(bup, bupName, bupFailure)) {
            ReportNote("Loaded " + bupName + " in place of " + ifoName + where);
            return BACKUP_LOADED;
        }
        m_LoadFailure = ifoFailure;
        RaiseFailure(("Load " + ifoName).c_str(), OWNER, operation);
    };

    m_Files[0].backup =
        loadWithBackup(0, "CVMGInfo", [&](const FileBytes& bytes, const std::string& file, tag_LOAD_FAILURE& failure) {
            if (!m_VMG.LoadFromBuffer(bytes.data(), bytes.size(), CVMGInfo::VMG_NONE, 0xFF)) {
                failure = m_VMG.GetLoadFailure();
                return false;
            }
            if (m_VMG.GetType() == CVMGInfo::VMG_NONE) {
                ReportFailure(("VMG_ID of " + file).c_str(), OWNER, operation);
                failure.CAUSE = tag_LOAD_FAILURE::CAUSE_IDENTIFIER;
                return false;
            }
            return true;
        });
    const int count = m_VMG.GetMAT().GetHeader().VTS_Ns[1];
    for (int n = 1; n <= count; ++n) {
        CVTSInfo* vts = AddVTS();
        if (vts == nullptr)
            RaiseFailure("VTS_Ns", OWNER, operation);
        m_Files[static_cast<std::size_t>(n)].backup =
            loadWithBackup(n, "CVTSInfo", [&](const FileBytes& bytes, const std::string& file, tag_LOAD_FAILURE& failure) {
                if (!vts->LoadFromBuffer(bytes.data(), bytes.size(), CVTSInfo::LOAD_ALL)) {
                    failure = vts->GetLoadFailure();
                    return false;
                }
                if (std::memcmp(vts->GetMAT().GetHeader().VTS_ID, "DVDVIDEO-VTS", 12) != 0) {
                    ReportFailure(("VTS_ID of " + file).c_str(), OWNER, operation);
                    failure.CAUSE = tag_LOAD_FAILURE::CAUSE_IDENTIFIER;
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
    auto add = [&](int vts, std::uint32_t size, const std::function<bool(unsigned char*)>& write) {
        tag_DISC_FILE ifo;
        ifo.name = InfoFileName(vts, false);
        ifo.bytes.assign(size, 0);
        if (!write(ifo.bytes.data()))
            RaiseFailure(("WriteFile() of " + ifo.name).c_str(), OWNER, operation);
        tag_DISC_FILE bup;
        bup.name = InfoFileName(vts, true);
        bup.bytes = ifo.bytes;
        files.push_back(std::move(ifo));
        files.push_back(std::move(bup));
    };
    add(0, m_VMG.GetDataSize(), [this](unsigned char* out) { return m_VMG.WriteTables(out); });
    for (int n = 1; n <= GetVTSCount(); ++n) {
        CVTSInfo& vts = *m_VTS[static_cast<std::size_t>(n - 1)];
        const std::uint32_t size = vts.GetDataSize();
        add(n, size, [&vts, size](unsigned char* out) { return vts.WriteTables(out, size); });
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
            const CFolderSource destination(folder);
            RecordFailure(m_SaveFailure, tag_LOAD_FAILURE::CAUSE_LAYOUT, folder, nullptr);
            MakeFiles(files, "SaveToFolder");
            std::vector<CPendingFile> pending(files.size());
            for (std::size_t i = 0; i < files.size(); ++i) {
                const std::string file = destination.PathOf(files[i].name);
                const WriteResult written = pending[i].Write(file.c_str(), files[i].bytes.data(), files[i].bytes.size());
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
            RecordFailure(m_SaveFailure, tag_LOAD_FAILURE::CAUSE_NONE, "", nullptr);
            for (tag_SET_FILES& set : m_Files)
                set.backup = BACKUP_SAME;
        },
        &m_SaveFailure);
}

} // namespace ZERLIN
