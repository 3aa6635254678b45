// Each table of an information file on its own: the first input byte chooses the table, the rest
// is the table's bytes, handed to its bounded Parse.
#include <cstddef>
#include <cstdint>

#include "fuzz_support.h"

namespace {

using namespace ZERLIN;
using namespace zerlin_fuzz;

template <class Table>
void Check(const unsigned char* data, std::size_t size)
{
    CheckLoad<Table>(
        data, size, [](Table& t, const unsigned char* d, std::size_t n) { return t.Parse(d, n); },
        [](const void*) { return std::size_t{0}; }, [](const void*) { return false; });
}

template <class Search>
void CheckSearchTable(const unsigned char* data, std::size_t size)
{
    CheckLoad<Search>(
        data, size, [](Search& t, const unsigned char* d, std::size_t n) { return t.Parse(d, n); },
        [](const void*) { return std::size_t{0}; }, [](Search* t) { return HasZeroSizePart(*t); });
}

void CheckMenuTable(const unsigned char* data, std::size_t size)
{
    CheckLoad<CMenuPGCIUnitTable>(
        data, size, [](CMenuPGCIUnitTable& t, const unsigned char* d, std::size_t n) { return t.Parse(d, n); },
        [](CMenuPGCIUnitTable* t) { return SharedUnitCopies(*t); },
        [](CMenuPGCIUnitTable* t) { return HasZeroSizePart(*t); });
}

using Checker = void (*)(const unsigned char*, std::size_t);
const Checker kTables[] = {
    Check<CVTSI_MAT>,
    Check<CVMGTitleSRPTable>,
    Check<CParentalMgrTable>,
    Check<CVTSAttrTable>,
    Check<CPGCCmdTable>,
    Check<CPGCInfo>,
    CheckSearchTable<CPGCInfoTable>,
    CheckSearchTable<CLanguageUnit>,
    CheckMenuTable,
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Silence();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const std::size_t count = sizeof kTables / sizeof kTables[0];
    kTables[data[0] % count](data + 1, size - 1);
    return 0;
}
