// CVTSInfo: the first input byte is the load mask, the rest is the file.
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
    CheckLoad<CVTSInfo>(
        data + 1, size - 1,
        [mask](CVTSInfo& info, const unsigned char* d, std::size_t n) { return info.LoadFromBuffer(d, n, mask); },
        [](CVTSInfo* info) { return SharedUnitCopies(info->GetMenuPGCIUnitTable()); }, mask == CVTSInfo::LOAD_ALL);
    CVTSInfo empty;
    CheckAllocData(empty);
    return 0;
}
