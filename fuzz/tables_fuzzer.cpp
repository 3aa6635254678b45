// Each table of an information file on its own: the first input byte chooses the table, the rest
// is the table's bytes. A table that parses must write inside GetDataSize() bytes before and
// after completion, and once completed it must parse again and complete to the same bytes.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz_support.h"

namespace {

using namespace ZERLIN;
using zerlin_fuzz::Fail;

template <class Table>
std::vector<unsigned char> TableImage(Table& table)
{
    std::vector<unsigned char> image(table.GetDataSize());
    table.GetData(image.data());
    return image;
}

template <class Table>
void CheckTable(const unsigned char* data, std::size_t size)
{
    Table first;
    zerlin_fuzz::AllocationMeter::Start();
    const bool parsed = first.Parse(data, size);
    zerlin_fuzz::AllocationMeter::StopAndCheck(size, "a parse allocated more than its input allows");
    if (!parsed)
        return;
    TableImage(first);
    first.AutoComplete();
    const std::vector<unsigned char> image = TableImage(first);
    Table copy(first);
    if (TableImage(copy) != image)
        Fail("a copy writes other bytes than its original");
    if (image.empty())
        return;
    Table second;
    if (!second.Parse(image.data(), image.size()))
        Fail("a completed table does not parse again");
    second.AutoComplete();
    if (TableImage(second) != image)
        Fail("completing a parsed table again changed its bytes");
}

using Checker = void (*)(const unsigned char*, std::size_t);
const Checker kTables[] = {
    CheckTable<CVTSI_MAT>,
    CheckTable<CVMGTitleSRPTable>,
    CheckTable<CParentalMgrTable>,
    CheckTable<CVTSAttrTable>,
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    zerlin_fuzz::Silence();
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
