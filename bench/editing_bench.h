// Editing costs (insert and delete at the front of a full map, appending cells, copying a title
// set) and the memory a table holds per entry.
#ifndef ZERLIN_BENCH_EDITING_BENCH_H
#define ZERLIN_BENCH_EDITING_BENCH_H

#include <ostream>
#include <string>
#include <vector>

#include "results.h"

namespace zerlin_bench {

// Measures what does not need timing (bytes held, addresses kept) and registers the timed
// editing benchmarks.
void PrepareEditing();
void RegisterEditing();

// The targets on edits (no entry moves, constant cost at the front) and on memory per entry.
std::vector<Verdict> EditingTargets(const Results& results);

void ReportMemory(std::ostream& out);
// copyName and floorName: the copy of the largest title set object and the copy floor of its file.
void ReportEditing(const Results& results, const std::string& copyName, const std::string& floorName, std::ostream& out);

} // namespace zerlin_bench

#endif
