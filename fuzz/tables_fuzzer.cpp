// Each table of an information file on its own: the first input byte chooses the table, the rest
// is the table's bytes, handed to its bounded Parse.
#include <cstddef>
#include <cstdint>

#include "fuzz_support.h"

namespace {

using namespace ZERLIN;
using namespace zerlin_fuzz;

template <class Table> void Check(const unsigned char* data, std::size_t size)
{
    CheckLoad<Table>(
        data, size, [](Table& t, const unsigned char* d, std::size_t n) { return t.Parse(d, n); }, NoCopies);
}

template <class Search> void CheckSearchTable(const unsigned char* data, std::size_t size)
{
    CheckLoad<Search>(
        data, size, [](Search& t, const unsigned char* d, std::size_t n) { return t.Parse(d, n); }, NoCopies);
}

void CheckMenuTable(const unsigned char* data, std::size_t size)
{
    CheckLoad<CMenuPGCIUnitTable>(
        data, size, [](CMenuPGCIUnitTable& t, const unsigned char* d, std::size_t n) { return t.Parse(d, n); },
        [](CMenuPGCIUnitTable* t) { return SharedUnitCopies(*t); });
}

// The first input byte modulo kSlots picks the table. New tables are appended, so that a kept
// input keeps naming the table it was found with; slots past the list do nothing.
using Checker = void (*)(const unsigned char*, std::size_t);
const std::size_t kSlots = 32;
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
    Check<CCellAddrTable>,
    Check<CVOBUAddrMap>,
    Check<CVTSTimeMap>,
    Check<CVTSTimeMapTable>,
    Check<CVTSTitleSRPTable>,
    Check<CVRMI_MAT>,
    Check<CVRMRecording>,
    Check<CVRMRecInfoTable>,
    Check<CVRMChapterTable>,
};
static_assert(sizeof kTables / sizeof kTables[0] <= kSlots, "more tables than slots");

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
    const std::size_t slot = data[0] % kSlots;
    if (slot < sizeof kTables / sizeof kTables[0])
        kTables[slot](data + 1, size - 1);
    return 0;
}
