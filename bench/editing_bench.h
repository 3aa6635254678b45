// Editing costs (insert and delete at the front of a full map, appending cells, copying a title
// set) and the memory a table holds per entry.
#ifndef ZERLIN_BENCH_EDITING_BENCH_H
#define ZERLIN_BENCH_EDITING_BENCH_H

#include <ostream>

#include "results.h"

namespace zerlin_bench {

// Measures what does not need timing (bytes held, addresses kept) and registers the timed
// editing benchmarks.
void PrepareEditing();
void RegisterEditing();

// The memory table and the editing table; false in *met when a memory or address target is missed.
void ReportMemory(std::ostream& out, bool* met);
void ReportEditing(const Results& results, std::ostream& out, bool* met);

} // namespace zerlin_bench

#endif
