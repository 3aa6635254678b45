// What the whole-disc targets share: the model of a disc as the bytes its files lay out, and a
// scratch folder in memory (/dev/shm) of the fuzzing process's own.
#ifndef ZERLIN_DISC_FUZZ_SUPPORT_H
#define ZERLIN_DISC_FUZZ_SUPPORT_H

#include <cstdio>
#include <dirent.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "fuzz_support.h"

namespace zerlin_fuzz {

// The disc as its information files lay out: the video manager, then each title set.
inline std::vector<std::vector<unsigned char>> DiscModel(CDiscInfo& disc)
{
    std::vector<std::vector<unsigned char>> model{Image(disc.GetVMG())};
    for (int n = 1; n <= disc.GetVTSCount(); ++n)
        model.push_back(Image(*disc.GetVTS(n)));
    return model;
}

// A folder of this process under /dev/shm, made empty.
inline std::string ScratchFolder(const char* name)
{
    const std::string folder = "/dev/shm/zerlin-" + std::string(name) + "-" + std::to_string(getpid());
    mkdir(folder.c_str(), 0700);
    if (DIR* dir = opendir(folder.c_str())) {
        std::vector<std::string> files;
        while (const dirent* entry = readdir(dir)) {
            if (entry->d_name[0] != '.')
                files.push_back(entry->d_name);
        }
        closedir(dir);
        for (const std::string& file : files)
            std::remove((folder + "/" + file).c_str());
    }
    return folder;
}

// Saves a disc with save(), with the debug output collected: the proof of a save never refuses a
// disc as it was loaded, nor one completed since. True when the save wrote.
template <class Save> bool SaveProved(Save save)
{
    DebugText().clear();
    CollectingDebugText() = true;
    const bool saved = save();
    CollectingDebugText() = false;
    if (DebugText().find("would not load again") != std::string::npos) {
        std::fprintf(stderr, "%s", DebugText().c_str());
        Fail("a disc saved as it was loaded would not load again");
    }
    return saved;
}

} // namespace zerlin_fuzz

#endif
