// CDiscInfo on a folder. The input is a list of files, each a byte naming it (see NAMES), a 32-bit
// big-endian length and, for an information file, that many bytes of content; a VOB file has no
// content in the input and is made that long (sparse). A disc that loads saves as it stands into
// a second folder without its proof refusing it, or is refused before the proof; what it saved
// loads again as the same disc; and completed, it saves and loads again as the disc it completed to.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

#include "disc_fuzz_support.h"

using namespace ZERLIN;
using namespace zerlin_fuzz;

namespace {

const char* const NAMES[] = {"VIDEO_TS.IFO", "VIDEO_TS.BUP", "VIDEO_TS.VOB", "VTS_01_0.IFO", "VTS_01_0.BUP",
                             "VTS_01_0.VOB", "VTS_01_1.VOB", "VTS_02_0.IFO", "VTS_02_0.BUP", "VTS_02_1.VOB",
                             "VTS_03_0.IFO", "VTS_03_0.BUP", "VTS_03_1.VOB"};
const std::size_t NAME_COUNT = sizeof NAMES / sizeof NAMES[0];
// Far beyond any fixture's VOB files, small enough that a sparse file costs nothing.
const std::uint32_t MAX_VOB_BYTES = 64u << 20;

bool IsVOB(const char* name) { return std::string(name).find(".VOB") != std::string::npos; }

void WriteFiles(const std::string& folder, const std::uint8_t* data, std::size_t size)
{
    std::size_t at = 0;
    while (size - at >= 5) {
        const char* name = NAMES[data[at] % NAME_COUNT];
        std::uint32_t length = std::uint32_t(data[at + 1]) << 24 | std::uint32_t(data[at + 2]) << 16 |
                               std::uint32_t(data[at + 3]) << 8 | data[at + 4];
        at += 5;
        const std::string path = folder + "/" + name;
        const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd < 0)
            Fail("a file of the scratch folder cannot be made");
        if (IsVOB(name)) {
            if (ftruncate(fd, length % MAX_VOB_BYTES) != 0)
                Fail("a VOB file of the scratch folder cannot be sized");
        } else {
            if (length > size - at)
                length = static_cast<std::uint32_t>(size - at);
            if (write(fd, data + at, length) != static_cast<ssize_t>(length))
                Fail("a file of the scratch folder cannot be written");
            at += length;
        }
        close(fd);
    }
}

// Saves disc into a new folder and loads it from there: the same disc as model.
void SaveAndReload(CDiscInfo& disc, const std::vector<std::vector<unsigned char>>& model)
{
    const std::string saved = ScratchFolder("saved");
    if (!SaveProved([&] { return disc.SaveToFolder(saved.c_str()); }))
        return;
    CDiscInfo again;
    if (!again.LoadFromFolder(saved.c_str()))
        Fail("a saved disc does not load");
    if (DiscModel(again) != model)
        Fail("a saved disc loads as another disc");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Silence();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string folder = ScratchFolder("folder");
    WriteFiles(folder, data, size);
    CDiscInfo disc;
    if (!disc.LoadFromFolder(folder.c_str()))
        return 0;
    SaveAndReload(disc, DiscModel(disc));
    disc.AutoComplete();
    SaveAndReload(disc, DiscModel(disc));
    return 0;
}
