// One load in a fresh process: every sample runs in a process of its own (the bench binary started
// again with --sample), so that the load meets an empty heap and takes its memory from the kernel,
// as the first load of a host does. The child times only the operation and counts the page faults
// it takes.
#ifndef ZERLIN_BENCH_FRESH_PROCESS_H
#define ZERLIN_BENCH_FRESH_PROCESS_H

#include <ostream>
#include <string>
#include <vector>

#include "file_bench.h"
#include "results.h"

namespace zerlin_bench {

namespace op {
extern const char* const FRESH_LOAD;
extern const char* const FRESH_FLOOR;
extern const char* const FRESH_IFO_OPEN;
} // namespace op

// When the arguments ask for one sample (the child's side), runs it, prints its time in
// nanoseconds and its page faults, and returns true; the caller then exits.
bool RunSampleIfAsked(int argc, char** argv, int& status);

// Takes samples fresh processes per operation of every usable case, interleaved, and stores their
// medians and spreads in results. A case whose compared spreads exceed 20 % is sampled again, up to
// rounds times in all; the round with the smallest spread is kept.
void MeasureFreshProcesses(const CaseList& cases, int samples, int rounds, Results& results);

// The targets: one load in a fresh process within 1.5 x the floor and faster than ifoOpen.
std::vector<Verdict> FreshProcessTargets(const CaseList& cases, const Results& results);

// One table per family: the medians, their ratios and the page faults.
void ReportFreshProcesses(const CaseList& cases, const Results& results, std::ostream& out);

} // namespace zerlin_bench

#endif
