// CDiscInfo on a disc image: the input is the image. A disc that loads saves into its image as it
// stands without its proof refusing it; a save that fails leaves every byte of the image as it
// was; what a save wrote loads again as the same disc, also after AutoComplete().
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "disc_fuzz_support.h"

using namespace ZERLIN;
using namespace zerlin_fuzz;

namespace {

std::vector<unsigned char> ReadImage(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

void SaveAndReload(CDiscInfo& disc, const std::string& path)
{
    const std::vector<std::vector<unsigned char>> model = DiscModel(disc);
    const std::vector<unsigned char> before = ReadImage(path);
    if (!SaveProved([&] { return disc.SaveToImage(); })) {
        if (ReadImage(path) != before)
            Fail("a save into an image that failed changed the image");
        return;
    }
    CDiscInfo again;
    if (!again.LoadFromImage(path.c_str()))
        Fail("an image saved into does not load");
    if (DiscModel(again) != model)
        Fail("an image saved into loads as another disc");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Silence();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string path = ScratchFolder("image") + "/disc.iso";
    {
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    CDiscInfo disc;
    if (!disc.LoadFromImage(path.c_str()))
        return 0;
    SaveAndReload(disc, path);
    disc.AutoComplete();
    SaveAndReload(disc, path);
    return 0;
}
