// A host program of the zerlin package: loads a disc from its folder and from its image, and
// prints what each holds, for the test to compare.
#include <cstdio>
#include <vector>

#include <zerlin/zerlin.h>

namespace {

// The title sets, the titles, and the bytes the video manager would be saved as.
void Describe(const char* what, ZERLIN::CDiscInfo& disc)
{
    disc.AutoComplete();
    std::printf("%s: %d title sets, %d titles, VIDEO_TS.IFO of %u bytes\n", what, disc.GetVTSCount(),
                disc.GetVMG().GetTitleSRPTable().GetCount(), disc.GetVMG().GetDataSize());
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: package_consumer FOLDER IMAGE\n");
        return 2;
    }
    std::printf("zerlin %s\n", ZERLIN::GetVersionString());
    ZERLIN::CDiscInfo folder, image;
    if (!folder.LoadFromFolder(argv[1]) || !image.LoadFromImage(argv[2]))
        return 1;
    Describe("folder", folder);
    Describe("image", image);
    return 0;
}
