/*
 * Writes the benchmark report as Markdown to a stream. WriteReport begins with the date, command,
 * machine and compiler, then passes the stream to one reporting function per section, so the order
 * of the calls is the order of the sections. Benchmarks that reported an error come last, under a
 * heading that appears only when there are some.
 */
#include "report.h"

#include <cstdio>
#include <ctime>

#include "dvdread_side.h"
#include "editing_bench.h"
#include "format.h"

namespace zerlin_bench {

namespace {

// The output of a shell command, for the machine description.
std::string Run(const char* command)
{
    // Stays empty when the pipe cannot be opened. A line longer than 511 characters arrives in
    // several pieces, which join up again unchanged.
    std::string text;
    if (std::FILE* pipe = ::popen(command, "r")) {
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, pipe))
            text += buffer;
        ::pclose(pipe);
    }
    return text;
}

} // namespace

void WriteReport(const CaseList& cases, const Results& results, const std::string& command, std::ostream& out)
{
    char date[64];
    const std::time_t now = std::time(nullptr);
    // The format spells out UTC as plain text, which is true only because gmtime, not localtime,
    // splits the time.
    std::strftime(date, sizeof date, "%Y-%m-%d %H:%M UTC", std::gmtime(&now));

    out << "# Benchmarks\n\n";
    out << "Written by the benchmark run itself (`bench/`, Google Benchmark); every number below comes from "
           "the run of "
        << date << ". Times are medians of " << results.Repetitions()
        << " repetitions (`--benchmark_repetitions`), real time per call.\n\n";
    out << "Command: `" << (command.empty() ? "zerlin_bench" : command) << "`\n\n";
    out << "Machine (`nproc`, `lscpu | head`):\n\n```\n" << Run("nproc") << Run("lscpu | head") << "```\n\n";
    out << "Compiler: " << __VERSION__ << ", Release build. libdvdread: "
        << (HaveDvdread() ? DvdreadVersion() : std::string("not found, no comparison")) << ".\n";

    bool memoryMet = true, editingMet = true;
    out << "\n## Whole files\n";
    ReportFileCases(cases, results, out);
    out << "\n## Editing\n";
    ReportEditing(results, out, &editingMet);
    out << "\n## Memory\n";
    ReportMemory(out, &memoryMet);

    if (!results.Errors().empty()) {
        out << "\n## Benchmarks that reported an error\n\n";
        for (const auto& [name, message] : results.Errors())
            out << "- `" << name << "`: " << message << "\n";
    }
}

} // namespace zerlin_bench
