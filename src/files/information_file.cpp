// The kinds of information file: which tables each kind has.
#include "zerlin/information_file.h"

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

} // namespace ZERLIN
