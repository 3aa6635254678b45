// Keeps the median of every benchmark of a run, so that the report can set them side by side.
#ifndef ZERLIN_BENCH_RESULTS_H
#define ZERLIN_BENCH_RESULTS_H

#include <map>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

namespace zerlin_bench {

class Results {
public:
    // The median real time of one iteration in nanoseconds, or a negative number when the run
    // did not measure the benchmark (filtered out, or it reported an error).
    double Ns(const std::string& name) const;
    bool Has(const std::string& name) const { return Ns(name) >= 0; }
    // The coefficient of variation of the repetitions (0.05 for 5 %), or a negative number.
    double Cv(const std::string& name) const;
    void StoreCv(const std::string& name, double cv) { m_Cv[name] = cv; }
    int Repetitions() const { return m_Repetitions; }

    // repetitions: those of a Google Benchmark run, which the report's heading gives; 0 for the
    // samples taken in processes of their own, whose counts the report gives where it shows them.
    void Store(const std::string& name, double ns, int repetitions);
    void StoreError(const std::string& name, const std::string& message);
    const std::map<std::string, std::string>& Errors() const { return m_Errors; }

private:
    std::map<std::string, double> m_Ns;
    std::map<std::string, double> m_Cv;
    std::map<std::string, std::string> m_Errors;
    int m_Repetitions = 0;
};

// One line of the targets table: what is promised, of which input, what the run measured.
struct Verdict {
    std::string target;
    std::string subject;
    std::string measured;
    bool met = false;
    bool known = false; // false when the run did not measure it
    bool noisy = false; // a compared median comes from repetitions that spread more than 20 %
};

// Prints what the console reporter prints and keeps the medians (the single run when there are no
// repetitions).
class CollectingReporter : public benchmark::ConsoleReporter {
public:
    explicit CollectingReporter(Results& results) : m_Results(results) {}
    void ReportRuns(const std::vector<Run>& runs) override;

private:
    Results& m_Results;
};

} // namespace zerlin_bench

#endif
