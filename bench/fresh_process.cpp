// Benchmarks of one load in a fresh process, each sample in a process of its own.
#include "fresh_process.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <sys/resource.h>
#include <unistd.h>

#include "dvdread_side.h"
#include "floors.h"
#include "format.h"
#include "inputs.h"

namespace zerlin_bench {

namespace op {
// Measures single loads by starting the bench binary again for each sample. MeasureFreshProcesses
// runs children through RunChild; in the child, RunSampleIfAsked does one operation under
// TimeOnce, which prints a line that the parent reads back through a pipe. Medians and spreads go
// into Results, and page faults into the freshFaults of the case. FreshProcessTargets and
// ReportFreshProcesses only read these, so measuring has to come first.
const char* const FRESH_LOAD = "FreshProcess:LoadFromFile";
const char* const FRESH_FLOOR = "FreshProcess:ReadAndCopySwapped";
const char* const FRESH_IFO_OPEN = "FreshProcess:ifoOpen";
} // namespace op

namespace {

// The count covers the whole life of the process and only grows, so TimeOnce takes the difference
// of two readings.
long MinorFaults()
{
    struct rusage usage;
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// Times operation once and prints "nanoseconds faults"; false when it failed.
template <class Operation> bool TimeOnce(Operation operation)
{
    // The faults are read outside the two clock readings, which keeps the cost of getrusage out of
    // the time.
    const long faultsBefore = MinorFaults();
    const auto begin = std::chrono::steady_clock::now();
    const bool ok = operation();
    const auto end = std::chrono::steady_clock::now();
    const long faults = MinorFaults() - faultsBefore;
    const long long ns = std::chrono::duration_cast<std::chrono::nanoseconds>(end - begin).count();
    // The line is printed even when the operation failed, so RunChild also needs the exit status.
    // Its fscanf format has to match this one.
    std::printf("%lld %ld\n", ns, faults);
    return ok;
}

struct Sample {
    // A negative time marks a sample that failed.
    double ns = -1;
    long faults = 0;
};

std::string Quoted(const std::string& text) { return "'" + text + "'"; }

// Runs the bench binary once as a child for one sample.
Sample RunChild(const std::string& self, const char* what, const FileCase& c)
{
    // The order must match argv[2] to argv[6] in RunSampleIfAsked: operation, kind, path, folder,
    // title.
    const std::string command = Quoted(self) + " --sample " + what + " " + c.kind + " " + Quoted(c.path) + " " +
                                Quoted(c.folder) + " " + std::to_string(c.dvdreadTitle);
    Sample sample;
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr)
        return sample;
    long long ns = -1;
    long faults = 0;
    const bool read = std::fscanf(pipe, "%lld %ld", &ns, &faults) == 2;
    const int status = ::pclose(pipe);
    if (read && status == 0) {
        sample.ns = static_cast<double>(ns);
        sample.faults = faults;
    }
    return sample;
}

// Takes a copy because it sorts. It needs at least one value; an even count gives the mean of the
// middle two, so 1, 2, 4, 9 gives 3.
double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The sample standard deviation as a share of the mean: 90, 100, 110 has squares summing to 200,
// halved to 100, so the result is 10 / 100 = 0.10. A single value gives 0.
double Spread(const std::vector<double>& values)
{
    double sum = 0;
    for (double v : values)
        sum += v;
    const double mean = sum / static_cast<double>(values.size());
    double squares = 0;
    for (double v : values)
        squares += (v - mean) * (v - mean);
    return values.size() > 1 && mean > 0 ? std::sqrt(squares / static_cast<double>(values.size() - 1)) / mean : 0;
}

std::string SelfPath()
{
    char path[4096];
    // readlink writes no terminator, so one byte is held back for it.
    const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0)
        return "";
    path[n] = '\0';
    return path;
}

// At or below this spread no further round is run; above it a verdict is marked noisy.
const double NOISY_SPREAD = 0.20;

} // namespace

// Returns true when the arguments ask for a sample, even a malformed one; status then holds the
// outcome.
bool RunSampleIfAsked(int argc, char** argv, int& status)
{
    if (argc < 2 || std::strcmp(argv[1], "--sample") != 0)
        return false;
    // Set to failure first, so the early returns below report one.
    status = 1;
    if (argc != 7)
        return true;
    const std::string what = argv[2], kind = argv[3], path = argv[4], folder = argv[5];
    const int title = std::atoi(argv[6]);
    bool ok = false;
    if (what == "load") {
        const auto newModel = ModelOfKind(kind);
        if (!newModel)
            return true;
        ok = TimeOnce([&] {
            // The model is created and destroyed inside the timed call, so both count.
            std::unique_ptr<FileModel> model = newModel();
            return model->LoadFromFile(path);
        });
    } else if (what == "floor") {
        ok = TimeOnce([&] {
            // The buffers start empty here, so their allocation and first use are timed, as they
            // are for a new model.
            std::vector<unsigned char> file, copy;
            return ReadAndCopySwapped(path, file, copy);
        });
    } else if (what == "ifoOpen") {
        // The disc is opened before TimeOnce starts its clock. If that fails nothing is printed,
        // and RunChild finds no numbers to read.
        DvdreadDisc disc(folder);
        ok = disc.IsOpen() && TimeOnce([&] { return disc.ReadInfo(title); });
    }
    status = ok ? 0 : 1;
    return true;
}

void MeasureFreshProcesses(const CaseList& cases, int samples, int rounds, Results& results)
{
    const std::string self = SelfPath();
    if (self.empty())
        return;
    for (const auto& fileCase : cases) {
        FileCase& c = *fileCase;
        // An empty kind would vanish from the unquoted part of the command, leaving six arguments
        // where the child expects seven.
        if (!c.usable || !c.newModel || c.kind.empty())
            continue;
        std::vector<std::pair<const char*, const char*>> operations = {{"load", op::FRESH_LOAD}, {"floor", op::FRESH_FLOOR}};
        if (c.dvdreadTitle >= 0 && c.dvdreadRead)
            operations.push_back({"ifoOpen", op::FRESH_IFO_OPEN});
        // The worst spread of the round whose figures are stored; negative until a round has
        // completed.
        double bestSpread = -1;
        for (int round = 0; round < rounds; ++round) {
            std::map<std::string, std::vector<double>> times;
            std::map<std::string, std::vector<double>> faults;
            bool failed = false;
            for (int s = 0; s < samples && !failed; ++s) {
                // Each sample runs the operations in a turned order, so none always comes first.
                for (std::size_t k = 0; k < operations.size(); ++k) {
                    // With three operations, sample 0 runs load, floor, ifoOpen and sample 1 runs
                    // floor, ifoOpen, load.
                    const auto& [what, name] = operations[(k + static_cast<std::size_t>(s)) % operations.size()];
                    const Sample sample = RunChild(self, what, c);
                    if (sample.ns < 0) {
                        results.StoreError(Name(c, name), std::string("a fresh process for ") + what + " failed");
                        failed = true;
                        break;
                    }
                    times[name].push_back(sample.ns);
                    faults[name].push_back(static_cast<double>(sample.faults));
                }
            }
            if (failed)
                break;
            // The noisiest operation stands for the round, so a round is kept or dropped whole and
            // the compared medians come from the same one.
            double spread = 0;
            for (const auto& [name, values] : times)
                spread = std::max(spread, Spread(values));
            // Spreads of 0.30, 0.35 and 0.18 store the first round, skip the second, then
            // overwrite with the third, which also ends the loop.
            if (bestSpread < 0 || spread < bestSpread) {
                bestSpread = spread;
                for (const auto& [name, values] : times) {
                    results.Store(Name(c, name.c_str()), Median(values), 0);
                    results.StoreCv(Name(c, name.c_str()), Spread(values));
                    c.freshFaults[name] = static_cast<long>(Median(faults[name]));
                }
            }
            if (bestSpread <= NOISY_SPREAD)
                break;
        }
    }
}

namespace {

// Cuts the family at its first " (": "A (b)" with column "c" gives "A, c". Without one, find
// returns npos and the whole family stays.
std::string Subject(const FileCase& c) { return c.family.substr(0, c.family.find(" (")) + ", " + c.column; }

std::string SpreadText(const Results& results, const std::string& a, const std::string& b)
{
    const double ca = results.Cv(a), cb = results.Cv(b);
    // Both spreads are needed, otherwise the text is left out; 0.034 shows as 3.4 %.
    if (ca < 0 || cb < 0)
        return "";
    return " (spread " + Fixed(100 * ca, 1) + " % / " + Fixed(100 * cb, 1) + " %)";
}

} // namespace

// Gives each case that has a model a verdict against the floor, and a second against ifoOpen when
// it has a libdvdread title. Missing measurements still yield a verdict, with known false.
std::vector<Verdict> FreshProcessTargets(const CaseList& cases, const Results& results)
{
    std::vector<Verdict> verdicts;
    for (const auto& c : cases) {
        if (!c->newModel)
            continue;
        const std::string load = Name(*c, op::FRESH_LOAD), floor = Name(*c, op::FRESH_FLOOR);
        const double loadNs = results.Ns(load), floorNs = results.Ns(floor);
        const std::string faults =
            c->freshFaults.count(op::FRESH_LOAD)
                ? ", page faults " + std::to_string(c->freshFaults.at(op::FRESH_LOAD)) + " vs " +
                      std::to_string(c->freshFaults.count(op::FRESH_FLOOR) ? c->freshFaults.at(op::FRESH_FLOOR) : 0)
                : "";
        Verdict f;
        f.target = "one `LoadFromFile` in a fresh process ≤ 1.5 × open+read+copy in a fresh process";
        f.subject = Subject(*c);
        f.known = loadNs >= 0 && floorNs > 0;
        f.measured = f.known ? Duration(loadNs) + " vs " + Duration(floorNs) + ": " + Ratio(loadNs, floorNs) + faults +
                                   SpreadText(results, load, floor)
                             : "not measured";
        // The limit itself passes: with a floor of 2 ms, a load of 3 ms is met.
        f.met = f.known && loadNs <= 1.5 * floorNs;
        f.noisy = results.Cv(load) > NOISY_SPREAD || results.Cv(floor) > NOISY_SPREAD;
        verdicts.push_back(f);
        if (c->dvdreadTitle < 0)
            continue;
        const std::string ifo = Name(*c, op::FRESH_IFO_OPEN);
        const double ifoNs = results.Ns(ifo);
        Verdict v;
        v.target = "one `LoadFromFile` in a fresh process faster than one `ifoOpen` in a fresh process";
        v.subject = Subject(*c);
        // The load time is the divisor below, so it must be above zero, while the other may be
        // zero.
        v.known = loadNs > 0 && ifoNs >= 0;
        // The factor is ifoOpen over load: 6 ms against 2 ms reads "3.00× faster", and a slower
        // load gives a factor below 1.
        v.measured = v.known ? Duration(loadNs) + " vs " + Duration(ifoNs) + ": " + Fixed(ifoNs / loadNs, 2) + "× faster" +
                                   SpreadText(results, load, ifo)
                             : "not measured";
        v.met = v.known && loadNs < ifoNs;
        v.noisy = results.Cv(load) > NOISY_SPREAD || results.Cv(ifo) > NOISY_SPREAD;
        verdicts.push_back(v);
    }
    return verdicts;
}

void ReportFreshProcesses(const CaseList& cases, const Results& results, std::ostream& out)
{
    // A vector searched for duplicates keeps the families in the order of the cases, which a set
    // would not.
    std::vector<std::string> families;
    for (const auto& c : cases)
        if (c->newModel && std::find(families.begin(), families.end(), c->family) == families.end())
            families.push_back(c->family);
    const std::pair<const char*, const char*> rows[] = {
        {op::FRESH_LOAD, "`LoadFromFile`, every table, into a new file object"},
        {op::FRESH_FLOOR, "floor: open, read whole, close, copy with byte swap, into new buffers"},
        {op::FRESH_IFO_OPEN, "libdvdread `ifoOpen` + `ifoClose` (the disc opened untimed)"},
    };
    for (const std::string& family : families) {
        std::vector<const FileCase*> columns;
        for (const auto& c : cases)
            if (c->family == family && c->newModel)
                columns.push_back(c.get());
        out << "\n"
            << family << ", one sample per process; each cell: median time · ratio to the floor · page faults "
            << "of the timed part · bytes the loaded object holds, in pages of 4096:\n\n| operation |";
        for (const FileCase* c : columns)
            out << " " << c->column << " |";
        // Markdown needs this separator row to have as many columns as the header: one for the
        // label and one per case.
        out << "\n|---|";
        for (std::size_t i = 0; i < columns.size(); ++i)
            out << "---|";
        out << "\n";
        for (const auto& [name, label] : rows) {
            out << "| " << label << " |";
            for (const FileCase* c : columns) {
                const double ns = results.Ns(Name(*c, name));
                out << " " << Duration(ns);
                if (ns >= 0) {
                    // The floor row is divided by itself, so it shows 1.00× when measured above
                    // zero.
                    out << " · " << Ratio(ns, results.Ns(Name(*c, op::FRESH_FLOOR)));
                    const auto faults = c->freshFaults.find(name);
                    if (faults != c->freshFaults.end())
                        out << " · " << faults->second << " faults";
                    // Only the load row has an object to size; 10240 bytes show as 2.5 pages, to
                    // set beside the fault count.
                    if (std::strcmp(name, op::FRESH_LOAD) == 0)
                        out << " · " << Fixed(static_cast<double>(c->heldBytes) / 4096, 1) << " pages held";
                }
                out << " |";
            }
            out << "\n";
        }
    }
}

} // namespace zerlin_bench
