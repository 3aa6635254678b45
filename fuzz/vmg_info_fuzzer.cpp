// CVMGInfo: the first input byte is the load mask, the rest is the file. Bits 4 and 7 of the mask
// select no table; they choose the kind the load expects: none, DVD-Video, DVD+VR, or a value that
// names no kind (which, like VMG_NONE, checks nothing).
#include <cstddef>
#include <cstdint>

#include "fuzz_support.h"

using namespace ZERLIN;
using namespace zerlin_fuzz;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Silence();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const unsigned char mask = data[0];
    const CVMGInfo::tag_VMG_TYPE kinds[] = {CVMGInfo::VMG_NONE, CVMGInfo::VMG_DVD_VIDEO, CVMGInfo::VMG_DVD_VR,
                                            static_cast<CVMGInfo::tag_VMG_TYPE>(0)};
    const CVMGInfo::tag_VMG_TYPE kind = kinds[((mask >> 4) & 1) | ((mask >> 6) & 2)];
    CheckLoad<CVMGInfo>(
        data + 1, size - 1,
        [mask, kind](CVMGInfo& info, const unsigned char* d, std::size_t n) { return info.LoadFromBuffer(d, n, kind, mask); },
        [](CVMGInfo* info) { return SharedUnitCopies(info->GetMenuPGCIUnitTable()); }, (mask & 0x6F) == 0x6F);
    return 0;
}
