// BENCHMARKS.md: the machine, the command, the targets and every table of the run.
#ifndef ZERLIN_BENCH_REPORT_H
#define ZERLIN_BENCH_REPORT_H

#include <ostream>
#include <string>

#include "file_bench.h"
#include "results.h"

namespace zerlin_bench {

// The first three numbers of /proc/loadavg: how busy the machine was.
std::string LoadAverage();

void WriteReport(const CaseList& cases, const Results& results, const std::string& command, const std::string& loadBefore,
                 std::ostream& out);

} // namespace zerlin_bench

#endif
