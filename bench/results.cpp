// The medians of a benchmark run, collected from the reporter so the report can compare them.
#include "results.h"

namespace zerlin_bench {

// Reduces the runs handed to the reporter to one time per benchmark name, with spreads and error
// messages in maps of their own. A lookup answers -1 for a name never stored, which no measured
// time can equal.
double Results::Ns(const std::string& name) const
{
    const auto found = m_Ns.find(name);
    return found == m_Ns.end() ? -1.0 : found->second;
}

double Results::Cv(const std::string& name) const
{
    const auto found = m_Cv.find(name);
    return found == m_Cv.end() ? -1.0 : found->second;
}

void Results::Store(const std::string& name, double ns, int repetitions)
{
    m_Ns[name] = ns;
    // Keeps the largest count seen, so a later store with 0 does not reset it.
    if (repetitions > m_Repetitions)
        m_Repetitions = repetitions;
}

void Results::StoreError(const std::string& name, const std::string& message) { m_Errors[name] = message; }

void CollectingReporter::ReportRuns(const std::vector<Run>& runs)
{
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
        // The bare name, without suffixes such as the repetition count, matches the name given at
        // registration.
        const std::string name = run.run_name.function_name;
        if (run.error_occurred) {
            m_Results.StoreError(name, run.error_message);
            continue;
        }
        if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "cv") {
            m_Results.StoreCv(name, run.real_accumulated_time); // a fraction, not a time
            continue;
        }
        const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
        // With repetitions, the individual iteration runs are passed over and the median stands
        // for them.
        const bool single = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
        if (!median && !single)
            continue;
        // The multiplier is units per second: 2.5 ms gives 2.5 * 1e9 / 1e3 = 2,500,000 ns.
        const double ns = run.GetAdjustedRealTime() * 1e9 / benchmark::GetTimeUnitMultiplier(run.time_unit);
        m_Results.Store(name, ns, static_cast<int>(run.repetitions));
    }
}

} // namespace zerlin_bench
