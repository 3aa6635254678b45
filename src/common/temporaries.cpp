// The removal of the temporary files that interrupted saves left in a folder, the same on every
// system: the platform layer tells a dead save's temporary by its name.
#include <string>
#include <utility>
#include <vector>

#include "common/platform.h"

namespace ZERLIN {

void RemoveDeadTemporaries(const char* folder, std::vector<std::string>& removed)
{
    std::vector<std::string> names;
    if (ListFolder(folder, names))
        RemoveDeadTemporaries(folder, names, removed);
}

void RemoveDeadTemporaries(const char* folder, std::vector<std::string>& names, std::vector<std::string>& removed)
{
    std::size_t kept = 0;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (IsDeadTemporary(names[i]) && RemoveFile((std::string(folder) + "/" + names[i]).c_str()))
            removed.push_back(names[i]);
        else if (kept++ != i)
            names[kept - 1] = std::move(names[i]);
    }
    names.resize(kept);
}

} // namespace ZERLIN
