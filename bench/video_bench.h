// The cost of a scan of the video: one navigation pack read per VOBU of a large, sparse VOB file,
// against reading those sectors alone and against reading the whole file.
#ifndef ZERLIN_BENCH_VIDEO_BENCH_H
#define ZERLIN_BENCH_VIDEO_BENCH_H

#include <ostream>
#include <string>
#include <vector>

#include "results.h"

namespace zerlin_bench {

// Writes the VOB file into work and registers the timed benchmarks.
void RegisterVideo(const std::string& work);

// The targets on a scan: it reads one sector per VOBU, and costs little more than reading them.
std::vector<Verdict> VideoTargets(const Results& results);

void ReportVideo(const Results& results, std::ostream& out);

} // namespace zerlin_bench

#endif
