// The inputs: the dvdauthor fixtures of the tests, and files generated with the library at the
// largest sizes the format allows and at a few sizes below.
#ifndef ZERLIN_BENCH_INPUTS_H
#define ZERLIN_BENCH_INPUTS_H

#include <functional>
#include <memory>
#include <string>

#include "file_bench.h"

namespace zerlin_bench {

// Builds every input and saves it in a disc folder under work.
CaseList MakeCases(const std::string& work);

// The file object that loads a file of kind ("vts", "vmg" or "vrm"); empty for another kind.
std::function<std::unique_ptr<FileModel>()> ModelOfKind(const std::string& kind);

} // namespace zerlin_bench

#endif
