// Whole discs in folders: CDiscInfo::LoadFromFolder and SaveToFolder against the floors with the
// same work (every IFO and BUP read; every IFO and BUP written with the same durability), one load
// in a fresh process, the growth of a load with the map entries and the title sets, the memory a
// load takes above what the disc holds, and `ifotool info` against `lsdvd`.
#ifndef ZERLIN_BENCH_DISC_BENCH_H
#define ZERLIN_BENCH_DISC_BENCH_H

#include <ostream>
#include <string>
#include <vector>

#include "results.h"

namespace zerlin_bench {

// Makes the discs under work and registers the timed benchmarks.
void RegisterDiscs(const std::string& work);

// The child's side of the samples taken in fresh processes: when the arguments ask for one
// ("--disc-sample load|floor|memory FOLDER"), runs it, prints what it measured and returns true.
bool RunDiscSampleIfAsked(int argc, char** argv, int& status);

// After the timed benchmarks: samples of one load in a fresh process, the memory of a load (also
// in a fresh process), and ifotool (the binary at ifotool, none when empty) against lsdvd.
void MeasureDiscProcesses(const std::string& ifotool, int samples, Results& results);

// Writes the plot of load time against map entries and against title sets to png with gnuplot;
// false, with the reason in why, when it cannot.
bool PlotDiscs(const Results& results, const std::string& work, const std::string& png, std::string& why);

std::vector<Verdict> DiscTargets(const Results& results);

// plot: the PNG's path as BENCHMARKS.md links it, or empty with why when there is none.
void ReportDiscs(const Results& results, const std::string& plot, const std::string& why, std::ostream& out);

} // namespace zerlin_bench

#endif
