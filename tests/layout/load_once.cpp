// Loads each file it is given once, every table, into a new file object, as a program's first
// loads do: load_once vmg|vts <path> [vmg|vts <path> ...]. Exits with 0 when every load succeeds.
// check_load_layout.py runs it under callgrind to see which of the library's functions a load runs.
#include <cstring>
#include <memory>

#include <zerlin/vmg.h>
#include <zerlin/vts.h>

namespace {

bool LoadOnce(const char* kind, const char* path)
{
    if (std::strcmp(kind, "vmg") == 0) {
        auto info = std::make_unique<ZERLIN::CVMGInfo>();
        return info->LoadFromFile(path, ZERLIN::CVMGInfo::VMG_DVD_VIDEO, 0xFF);
    }
    if (std::strcmp(kind, "vts") == 0) {
        auto info = std::make_unique<ZERLIN::CVTSInfo>();
        return info->LoadFromFile(path, ZERLIN::CVTSInfo::LOAD_ALL);
    }
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3 || argc % 2 == 0)
        return 2;
    for (int i = 1; i + 1 < argc; i += 2)
        if (!LoadOnce(argv[i], argv[i + 1]))
            return 1;
    return 0;
}
