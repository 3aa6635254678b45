// The scan benchmark's VOB file: VOBU navigation packs made from a fixture's first pack, each
// followed by sectors of zeros that the file leaves as holes.
#include "video_bench.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <iterator>
#include <vector>

#include <benchmark/benchmark.h>

#include "format.h"
#include "stretched_vob.h"
#include "zerlin/disc.h"
#include "zerlin/video.h"

namespace zerlin_bench {

namespace {

// Times a library scan of one generated title VOB between two yardsticks: reading just the needed
// sectors, and reading the whole file. Registration comes first, since it makes the file and sets
// the path that the benchmark bodies use later. The scan leaves its sector count in a file-scope
// variable, while the times come back through Results under the registered names. The verdicts and
// the table therefore have figures only once the benchmarks have run.
const int VOBUS = 16384;
const int SECTORS_PER_VOBU = 16;
const std::size_t SECTOR = 2048;

// Each name serves both to register a benchmark and to look up its result, so the two uses cannot
// drift apart.
const char* const SCAN = "video/scan";
const char* const SCAN_FLOOR = "video/scan_floor";
const char* const WHOLE_READ = "video/whole_file_read";

std::string g_Folder; // holds the title VOB of title set 1, as a disc folder does
std::string g_Vob;
// Assigned, not added up, so it holds the count of the latest successful scan; 0 means that none
// has finished.
std::uint64_t g_SectorsRead = 0;
bool g_Made = false;

} // namespace

// The benchmark bodies capture nothing and run after this function has returned, which is why the
// paths live at file scope.
void RegisterVideo(const std::string& work)
{
    g_Folder = work + "/video";
    std::filesystem::create_directories(g_Folder);
    g_Vob = g_Folder + "/VTS_01_1.VOB";
    g_Made = WriteStretchedVob(g_Vob, FixtureNavPack("discs/twosets/VIDEO_TS/VTS_01_1.VOB"), VOBUS, SECTORS_PER_VOBU, true);
    // Without the file nothing is registered, so both verdicts stay unknown and the table shows
    // dashes for times.
    if (!g_Made) {
        std::fprintf(stderr, "zerlin_bench: cannot make %s\n", g_Vob.c_str());
        return;
    }
    benchmark::RegisterBenchmark(SCAN, [](benchmark::State& state) {
        // A disc of one title set whose only file is the title VOB: the scan reads nothing else.
        ZERLIN::CDiscInfo disc;
        disc.AddVTS();
        // 16384 * 16 = 262144 sectors, the length of the file written above.
        disc.SetVOBFile(1, 1, ZERLIN::CDiscInfo::VOB_PRESENT, static_cast<std::uint32_t>(VOBUS) * SECTORS_PER_VOBU);
        for (auto _ : state) {
            ZERLIN::CVideoScan scan;
            // The order matters: the first set is looked at only after the scan succeeded and
            // found one. A scan that misses VOBUs ends as an error, not as a flattering time.
            if (!scan.Scan(disc, g_Folder.c_str()) || scan.GetSets().empty() ||
                scan.GetSets()[0].vobus.size() != static_cast<std::size_t>(VOBUS)) {
                state.SkipWithError("the scan did not find every VOBU");
                return;
            }
            g_SectorsRead = scan.GetSectorsRead();
        }
    });
    // The same sectors read alone: open, one pread per VOBU, close.
    benchmark::RegisterBenchmark(SCAN_FLOOR, [](benchmark::State& state) {
        unsigned char sector[SECTOR];
        for (auto _ : state) {
            const int fd = ::open(g_Vob.c_str(), O_RDONLY);
            // VOBU v starts at byte v * 16 * 2048, so VOBU 3 is at 98304. Widening v first keeps
            // the whole product in off_t.
            for (int v = 0; v < VOBUS; ++v)
                benchmark::DoNotOptimize(
                    ::pread(fd, sector, SECTOR, static_cast<off_t>(v) * SECTORS_PER_VOBU * static_cast<off_t>(SECTOR)));
            ::close(fd);
        }
    });
    // Every byte of the file, in 1 MiB reads: what a tool that reads the whole VOB pays.
    benchmark::RegisterBenchmark(WHOLE_READ, [](benchmark::State& state) {
        std::vector<unsigned char> buffer(1 << 20);
        for (auto _ : state) {
            const int fd = ::open(g_Vob.c_str(), O_RDONLY);
            // At full reads, the 512 MiB file takes 512 calls and one more that returns 0 and ends
            // the loop.
            while (::read(fd, buffer.data(), buffer.size()) > 0)
                benchmark::ClobberMemory();
            ::close(fd);
        }
    });
}

std::vector<Verdict> VideoTargets(const Results& results)
{
    std::vector<Verdict> verdicts;
    const std::string subject = std::to_string(VOBUS) + " VOBUs of " + std::to_string(SECTORS_PER_VOBU) + " sectors";
    // Known only when a scan has left a count; otherwise the 0 would be judged as a measurement.
    Verdict oneSector{"a scan reads one sector per VOBU", subject, "", false, g_Made && g_SectorsRead > 0, false};
    if (oneSector.known) {
        oneSector.measured = std::to_string(g_SectorsRead) + " sectors read for " + std::to_string(VOBUS) + " VOBUs";
        // Equality, not a limit: 16385 sectors would miss the target, and so would 16383.
        oneSector.met = g_SectorsRead == static_cast<std::uint64_t>(VOBUS);
    }
    verdicts.push_back(oneSector);
    Verdict nearFloor{"a scan within 1.5× reading its sectors alone", subject, "", false,
                      results.Has(SCAN) && results.Has(SCAN_FLOOR),   false};
    if (nearFloor.known) {
        // Both times exist here, as known requires them. A scan of 12 ms over a floor of 10 ms
        // gives 1.2 and meets the target; 16 ms would not.
        const double ratio = results.Ns(SCAN) / results.Ns(SCAN_FLOOR);
        nearFloor.measured = Duration(results.Ns(SCAN)) + " vs " + Duration(results.Ns(SCAN_FLOOR)) + ": " +
                             Ratio(results.Ns(SCAN), results.Ns(SCAN_FLOOR));
        nearFloor.met = ratio <= 1.5;
        // A missing spread is -1, so a run without repetitions is not marked noisy.
        nearFloor.noisy = results.Cv(SCAN) > 0.2 || results.Cv(SCAN_FLOOR) > 0.2;
    }
    verdicts.push_back(nearFloor);
    return verdicts;
}

void ReportVideo(const Results& results, std::ostream& out)
{
    const double fileBytes = double(VOBUS) * SECTORS_PER_VOBU * SECTOR;
    out << "\nA title VOB file of " << VOBUS << " VOBUs of " << SECTORS_PER_VOBU << " sectors ("
        << Fixed(fileBytes / (1 << 20), 0)
        << " MiB, sparse: the sectors between the navigation packs are holes, so the whole-file read is the page cache's rate, "
           "an upper bound on any disk's sequential rate), scanned with `CVideoScan::Scan`.\n\n"
        << "| what | time | bytes read |\n|---|---|---|\n";
    // The scan's bytes come from its own count, the other two from the file's layout: 16384 * 2048
    // = 33,554,432 for the floor.
    const struct {
        const char* name;
        const char* what;
        double bytes;
    } rows[] = {{SCAN, "scan (one navigation pack per VOBU, validated and parsed)", double(g_SectorsRead) * SECTOR},
                {SCAN_FLOOR, "floor: the same sectors read alone (open, pread each, close)", double(VOBUS) * SECTOR},
                {WHOLE_READ, "the whole file read (1 MiB reads)", fileBytes}};
    // A benchmark that was filtered out or failed keeps its row, with a dash for the time.
    for (const auto& row : rows)
        out << "| " << row.what << " | " << (results.Has(row.name) ? Duration(results.Ns(row.name)) : std::string("—")) << " | "
            << Grouped(static_cast<long long>(row.bytes)) << " |\n";
}

} // namespace zerlin_bench
