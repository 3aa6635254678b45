// zerlin_bench: generates the inputs, checks them, times them and, with --report=FILE, writes
// the report in Markdown. --fresh-samples=N sets the samples of one load in a fresh process (0:
// none). --ifotool=PATH compares that binary's `info` with lsdvd; --plot=FILE writes the whole-disc
// plot there (a PNG, with gnuplot). Every other argument goes to Google Benchmark (--benchmark_repetitions=N,
// --benchmark_filter=..., ...).
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include <benchmark/benchmark.h>

#include "buttons_bench.h"
#include "cases.h"
#include "disc_bench.h"
#include "dvdread_side.h"
#include "editing_bench.h"
#include "nav_bench.h"
#include "file_bench.h"
#include "fresh_process.h"
#include "image_bench.h"
#include "inputs.h"
#include "report.h"
#include "results.h"
#include "video_bench.h"

namespace {

// Accepts only name=value: --reporter=x does not match --report, because the character after the
// name is not '='. On a mismatch value keeps its default; --report= sets it to an empty string.
bool TakeOption(const char* arg, const char* name, std::string& value)
{
    const std::size_t length = std::strlen(name);
    if (std::strncmp(arg, name, length) != 0 || arg[length] != '=')
        return false;
    value = arg + length + 1;
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    int sampleStatus = 0;
    if (zerlin_bench::RunSampleIfAsked(argc, argv, sampleStatus) || zerlin_bench::RunDiscSampleIfAsked(argc, argv, sampleStatus))
        return sampleStatus;
    std::string reportPath, work = "bench-work", command, freshSamples = "15", ifotool, plot;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (TakeOption(argv[i], "--report", reportPath) || TakeOption(argv[i], "--work", work) ||
            TakeOption(argv[i], "--command", command) || TakeOption(argv[i], "--fresh-samples", freshSamples) ||
            TakeOption(argv[i], "--ifotool", ifotool) || TakeOption(argv[i], "--plot", plot))
            continue;
        argv[kept++] = argv[i];
    }
    argc = kept;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;

    namespace fs = std::filesystem;
    fs::create_directories(work);
    const std::string scratch = work + "/scratch";
    fs::create_directories(scratch);

    const std::string loadBefore = zerlin_bench::LoadAverage();
    zerlin_bench::CaseList cases = zerlin_bench::MakeCases(work);
    bool allUsable = true;
    for (const auto& c : cases) {
        zerlin_bench::CheckFileCase(*c);
        if (!c->usable) {
            allUsable = false;
            std::fprintf(stderr, "zerlin_bench: %s: %s\n", c->key.c_str(), c->problems.c_str());
        }
        zerlin_bench::RegisterFileCase(c, scratch);
    }
    zerlin_bench::PrepareEditing();
    zerlin_bench::RegisterEditing();
    zerlin_bench::RegisterVideo(work);
    zerlin_bench::RegisterButtons(work);
    zerlin_bench::RegisterNavigation();
    zerlin_bench::RegisterImages(work);
    zerlin_bench::RegisterDiscs(work);

    zerlin_bench::Results results;
    zerlin_bench::CollectingReporter reporter(results);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // Up to three rounds of samples for a case whose spread is over 20 %.
    zerlin_bench::MeasureFreshProcesses(cases, std::stoi(freshSamples), 3, results);
    zerlin_bench::MeasureDiscProcesses(ifotool, std::stoi(freshSamples), results);
    std::string plotWhy = "no --plot=FILE given";
    if (!plot.empty() && !zerlin_bench::PlotDiscs(results, work, plot, plotWhy)) {
        std::fprintf(stderr, "zerlin_bench: no plot: %s\n", plotWhy.c_str());
        plot.clear();
    }

    if (!reportPath.empty()) {
        std::ofstream out(reportPath);
        zerlin_bench::WriteReport(cases, results, command, loadBefore, plot, plotWhy, out);
        if (!out) {
            std::fprintf(stderr, "zerlin_bench: cannot write %s\n", reportPath.c_str());
            return 1;
        }
    }
    return allUsable ? 0 : 2;
}
