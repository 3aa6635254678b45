// The cost of reading a disc's menu buttons: the navigation pack of every VOBU of a long menu,
// against reading those sectors alone.
#ifndef ZERLIN_BENCH_BUTTONS_BENCH_H
#define ZERLIN_BENCH_BUTTONS_BENCH_H

#include <ostream>
#include <string>
#include <vector>

#include "results.h"

namespace zerlin_bench {

// Writes the disc into work and registers the timed benchmarks.
void RegisterButtons(const std::string& work);

void ReportButtons(const Results& results, std::ostream& out);

} // namespace zerlin_bench

#endif
