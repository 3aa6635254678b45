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

// plot: the whole-disc plot's path as the report links it; empty, with why, for none.
void WriteReport(const CaseList& cases, const Results& results, const std::string& command, const std::string& loadBefore,
                 const std::string& plot, const std::string& why, std::ostream& out);

} // namespace zerlin_bench

#endif
