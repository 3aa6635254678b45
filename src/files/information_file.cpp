// The kinds of information file: which tables each kind has, how a file tells its kind, and a
// file opened whatever its kind.
#include "zerlin/information_file.h"

#include <cstring>

#include "common/byte_order.h"
#include "common/info_file.h"
#include "common/platform.h"
#include "zerlin/vmg.h"
#include "zerlin/vrm.h"
#include "zerlin/vts.h"

namespace ZERLIN {

const tag_FILE_TABLE* GetFileTables(tag_INFO_FILE_KIND kind, std::size_t& count)
{
    switch (kind) {
    case INFO_FILE_VMG: return CVMGInfo::GetFileTables(count);
    case INFO_FILE_VTS: return CVTSInfo::GetFileTables(count);
    case INFO_FILE_VRM: return CVRMInfo::GetFileTables(count);
    case INFO_FILE_NONE: break;
    }
    count = 0;
    return nullptr;
}

CInformationFile::CInformationFile() = default;

CInformationFile::CInformationFile(const CInformationFile& other) = default;

CInformationFile& CInformationFile::operator=(const CInformationFile& other) = default;

CInformationFile::~CInformationFile() = default;

tag_INFO_FILE_KIND IdentifyInformationFile(const unsigned char* data, std::size_t size)
{
    // The size of a DVD+VR manager file, and the sector count its management table stores at the
    // place where the other two kinds keep their last sector.
    const std::size_t VR_MANAGER_SIZE = 32768;
    const std::uint32_t VR_MANAGER_SECTORS = 16;
    const std::size_t SECTOR_COUNT_FIELD = 0x1C;
    if (size >= 12 && std::memcmp(data, "DVDVIDEO-VMG", 12) == 0)
        return INFO_FILE_VMG;
    if (size >= 12 && std::memcmp(data, "DVDVIDEO-VTS", 12) == 0)
        return INFO_FILE_VTS;
    if (size == VR_MANAGER_SIZE && LoadBE32(data + SECTOR_COUNT_FIELD) == VR_MANAGER_SECTORS)
        return INFO_FILE_VRM;
    return INFO_FILE_NONE;
}

std::unique_ptr<CInformationFile> OpenInformationFile(const char* path, tag_LOAD_FAILURE& failure)
{
    std::memset(&failure, 0, sizeof failure);
    FileBytes bytes;
    if (ReadInformationFile(path, bytes) != ReadResult::OK) {
        // The load of a title set says why a file cannot be read, as any load of it would.
        CVTSInfo probe;
        probe.LoadFromFile(path, 0);
        failure = probe.GetLoadFailure();
        return nullptr;
    }
    std::unique_ptr<CInformationFile> file;
    switch (IdentifyInformationFile(bytes.data(), bytes.size())) {
    case INFO_FILE_VMG: file.reset(new CVMGInfo); break;
    case INFO_FILE_VTS: file.reset(new CVTSInfo); break;
    case INFO_FILE_VRM: file.reset(new CVRMInfo); break;
    case INFO_FILE_NONE:
        failure.CAUSE = tag_LOAD_FAILURE::CAUSE_IDENTIFIER;
        failure.OPERATION = tag_LOAD_FAILURE::OPERATION_LOAD;
        failure.FILE_SIZE = bytes.size();
        CInfoFrame::SetPath(failure, path);
        return nullptr;
    }
    file->LoadFromFile(path, 0xFF);
    failure = file->GetLoadFailure();
    return file;
}

} // namespace ZERLIN
