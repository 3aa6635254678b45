// The whole-disc benchmarks: the discs, their timed benchmarks, the samples in fresh processes,
// the plot and the report's section.
#include "disc_bench.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>

#include <benchmark/benchmark.h>

#include "alloc_count.h"
#include "dvdread_side.h"
#include "format.h"
#include "generate.h"
#include "zerlin/disc.h"

// Handed to posix_spawnp so that the child processes inherit this process's environment.
extern char** environ;

namespace zerlin_bench {

namespace {

namespace fs = std::filesystem;

// Operation names. Name() joins one to a disc's key, giving for example
// "disc/menus/LoadFromFolder", and that string is the key under which a time is stored and looked
// up. The names starting with "FreshProcess:" and "Process:" are not registered as benchmarks;
// MeasureDiscProcesses stores their results itself.
const char* const LOAD = "LoadFromFolder";
const char* const LOAD_NEW = "LoadFromFolder:NewObject";
const char* const FLOOR = "ReadEveryIFOAndBUP";
const char* const DVDREAD = "DVDOpen+ifoOpenEvery";
const char* const SAVE = "SaveToFolder";
const char* const SAVE_FLOOR = "WriteSyncRenameSyncFolder";
const char* const FRESH_LOAD = "FreshProcess:LoadFromFolder";
const char* const FRESH_FLOOR = "FreshProcess:ReadEveryIFOAndBUP";
const char* const IFOTOOL = "Process:ifotool info";
const char* const LSDVD = "Process:lsdvd";

// The group decides what is measured beyond the loads and their floor: SMALL and FILM discs also
// get saves, fresh processes and the command comparison, GROWTH discs give the cost per map entry
// and the memory targets, and SETS joins FILM in the plot against title sets.
enum class Group { SMALL, FILM, GROWTH, SETS };

// One disc under test: where it lies, what it holds, and the per-process figures that do not fit
// into Results.
struct Disc {
    std::string key;   // "disc/<name>"
    std::string label; // for the report
    std::string root;  // the folder that holds VIDEO_TS
    std::string saveRoot;
    Group group;
    int sets = 0;
    // The divisor for the cost of a map entry, and the x axis of the growth plot.
    long mapEntries = 0;                // VOBU map entries of the title sets
    long entries = 0;                   // every record of every file
    std::vector<std::string> infoFiles; // every IFO and BUP, full paths
    // Filled by the fresh processes.
    long freshFaults[2] = {0, 0};
    // A value of −1 means that the memory sample failed or has not run; the report prints a dash
    // for it.
    long heldBytes = -1, peakBytes = -1; // the disc with what it keeps for the next load; the load's peak
    long contentBytes = -1;              // a copy of the loaded disc: its contents alone
};

// The registered benchmark bodies hold pointers to elements of this vector, so it must not grow or
// be cleared while they may still run.
std::vector<Disc> g_Discs;
bool g_HaveLsdvd = false;

std::string Name(const Disc& d, const char* operation) { return d.key + "/" + operation; }

// Sorted because directory iteration gives no fixed order. The save floor derives its names and
// its contents from the same list, so index i must mean the same file in both. The extensions are
// matched in upper case.
std::vector<std::string> InfoFiles(const std::string& root)
{
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(root + "/VIDEO_TS")) {
        const std::string extension = entry.path().extension().string();
        if (extension == ".IFO" || extension == ".BUP")
            files.push_back(entry.path().string());
    }
    std::sort(files.begin(), files.end());
    return files;
}

// The floor of a load: open, fstat, one read into a kept buffer, close, for every IFO and BUP.
bool ReadEvery(const std::vector<std::string>& files, std::vector<std::vector<unsigned char>>& buffers)
{
    // Buffers from an earlier call keep their capacity, so repeated reads of the same files
    // measure the reading and not new allocations.
    buffers.resize(files.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
        const int fd = ::open(files[i].c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return false;
        struct stat st;
        bool ok = ::fstat(fd, &st) == 0;
        if (ok) {
            buffers[i].resize(static_cast<std::size_t>(st.st_size));
            std::size_t done = 0;
            // read may return fewer bytes than asked, so it is repeated until the size from fstat
            // is reached. An end of file before that gives n = 0 and counts as a failure, which
            // also keeps the loop from running forever.
            while (ok && done < buffers[i].size()) {
                const ssize_t n = ::read(fd, buffers[i].data() + done, buffers[i].size() - done);
                ok = n > 0;
                done += ok ? static_cast<std::size_t>(n) : 0;
            }
        }
        // close stands first in the condition so that the descriptor is released even when the
        // read failed.
        if (::close(fd) != 0 || !ok)
            return false;
    }
    return true;
}

// The floor of a save with a save's durability: each file written beside its target and flushed,
// then every file renamed into place, then the folder flushed.
bool WriteEvery(const std::string& folder, const std::vector<std::string>& names,
                const std::vector<std::vector<unsigned char>>& bytes)
{
    // names[i] and bytes[i] belong together. VIDEO_TS.IFO is first written as
    // ".VIDEO_TS.IFO.floor" in the same folder, which keeps the later rename within one file
    // system.
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string temporary = folder + "/." + names[i] + ".floor";
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0)
            return false;
        bool ok = true;
        std::size_t done = 0;
        while (ok && done < bytes[i].size()) {
            const ssize_t n = ::write(fd, bytes[i].data() + done, bytes[i].size() - done);
            ok = n > 0;
            done += ok ? static_cast<std::size_t>(n) : 0;
        }
        // The contents are flushed before any file is renamed, so a name never points at data that
        // may not have reached the disk.
        ok = ok && ::fsync(fd) == 0;
        if (::close(fd) != 0 || !ok)
            return false;
    }
    // Renaming starts after the whole set has been written, so a failed write leaves the existing
    // files untouched.
    for (const std::string& name : names)
        if (::rename((folder + "/." + name + ".floor").c_str(), (folder + "/" + name).c_str()) != 0)
            return false;
    // The renames change the folder and not the files, so the folder needs its own fsync to make
    // them durable.
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0)
        return false;
    const bool flushed = ::fsync(dir) == 0;
    // The flush result is kept in a variable so that the folder is closed whether or not the flush
    // worked.
    return ::close(dir) == 0 && flushed;
}

// Registers one benchmark; the unit set here affects how the library prints the time.
void Register(const std::string& name, std::function<void(benchmark::State&)> body)
{
    benchmark::RegisterBenchmark(name.c_str(), std::move(body))->Unit(benchmark::kMicrosecond);
}

// The count runs from the start of the process, so a caller takes the difference of two calls.
// Minor faults are those served without reading from a device.
long MinorFaults()
{
    struct rusage usage;
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// Takes its own copy because it sorts. An even count averages the two middle values, so {4, 1, 3,
// 2} gives 2.5; an empty list gives −1, which as a time reads as not measured.
double Median(std::vector<double> values)
{
    if (values.empty())
        return -1;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The sample standard deviation as a fraction of the mine mean: {90, 110} has mean 100 and squared
// deviations adding up to 200, which divided by n − 1 = 1 gives a root of about 14.1, so the
// spread is 0.141. Fewer than two values give 0, so a single sample is never marked as noisy.
double Spread(const std::vector<double>& values)
{
    if (values.size() < 2)
        return 0;
    double sum = 0;
    for (double v : values)
        sum += v;
    const double mean = sum / static_cast<double>(values.size());
    double squares = 0;
    for (double v : values)
        squares += (v - mean) * (v - mean);
    return mean > 0 ? std::sqrt(squares / static_cast<double>(values.size() - 1)) / mean : 0;
}

// Path of the running binary, so that it can start itself again for a sample. readlink adds no
// terminator, which is why one byte of the buffer is held back for it. Empty on failure.
std::string SelfPath()
{
    char path[4096];
    const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0)
        return "";
    path[n] = '\0';
    return path;
}

// Runs program with args, its output thrown away, and gives the wall time from the spawn to the
// end of the wait in nanoseconds; negative when it fails. With output, its standard output is
// read instead (at most 4 KiB), and the time is not taken.
double Spawn(const std::vector<std::string>& args, std::string* output = nullptr)
{
    // The pointers borrow the strings in args, which live until the call ends; the list must
    // finish with a null pointer.
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    int pipeFds[2] = {-1, -1};
    if (output != nullptr && ::pipe(pipeFds) != 0)
        return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // In the child, the pipe's write end becomes standard output and the read end is closed;
    // without a pipe, standard output goes to /dev/null. Standard error is discarded in both
    // cases.
    if (output != nullptr) {
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
        posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    } else {
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    }
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const auto begin = std::chrono::steady_clock::now();
    // posix_spawnp searches PATH for a bare name such as "lsdvd" and takes a name with a slash as
    // a path. It returns an error number, so anything but 0 means that no child was started.
    const int spawned = ::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must close its own write end before reading, or read would wait forever for an
    // end of file that its own descriptor holds back.
    if (output != nullptr) {
        ::close(pipeFds[1]);
        char buffer[4096];
        ssize_t n = 0;
        // Reading goes on to the end of file even after output stops growing, because a child
        // blocked on a full pipe would never exit and the wait below would hang.
        while (spawned == 0 && (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0)
            if (output->size() < 4096)
                output->append(buffer, static_cast<std::size_t>(n));
        ::close(pipeFds[0]);
    }
    if (spawned != 0)
        return -1;
    int status = 0;
    // A child that was killed by a signal or exited with a code other than 0 counts as failed, so
    // its time never enters a median.
    if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    const auto end = std::chrono::steady_clock::now();
    // This value is also returned when output was captured; such callers use it just to tell
    // success (0 or more) from failure.
    return static_cast<double>(std::chrono::duration_cast<std::chrono::nanoseconds>(end - begin).count());
}

// Lists the disc's files at once, so root/VIDEO_TS must already exist. The save folder is only
// named here; RegisterDiscs creates it for the discs that need it. An entries value of 0 means not
// counted.
void AddDisc(Group group, const std::string& name, const std::string& label, const std::string& root, const std::string& work,
             int sets, long mapEntries, long entries)
{
    Disc d;
    d.key = "disc/" + name;
    d.label = label;
    d.root = root;
    d.saveRoot = work + "/save-" + name;
    d.group = group;
    d.sets = sets;
    d.mapEntries = mapEntries;
    d.entries = entries;
    d.infoFiles = InfoFiles(root);
    g_Discs.push_back(d);
}

// The pointer refers into g_Discs and is null when no disc of that name was added, as when a
// fixture did not load.
const Disc* Find(const std::string& name)
{
    for (const Disc& d : g_Discs)
        if (d.key == "disc/" + name)
            return &d;
    return nullptr;
}

// True for the discs that get the save benchmarks, the fresh-process samples and the command
// comparison. The load benchmarks are registered whatever this gives.
bool Timed(Group group) { return group == Group::SMALL || group == Group::FILM; }

// Must stay in ascending order: Slopes subtracts each growth disc from the next one in g_Discs.
const int GROWTH_MAPS[] = {1000, 4000, 16000, 32000, 65535};
const int SET_COUNTS[] = {1, 3, 9, 33, 99};

} // namespace

// Works in two passes: first it makes or finds the discs and fills g_Discs, then it registers
// benchmarks that point into it. DiscTargets, PlotDiscs and ReportDiscs walk the same list, so
// this has to run before them. A disc that cannot be made or loaded is named on standard error and
// left out, and the rest go on.
void RegisterDiscs(const std::string& work)
{
    g_Discs.clear();
    const std::string fixtures = ZERLIN_BENCH_FIXTURE_DIR "/discs/";
    for (const char* name : {"menus", "twosets", "threesets"}) {
        // The fixture is loaded here to learn its number of title sets and map entries, and to
        // leave it out early if it does not load.
        ZERLIN::CDiscInfo disc;
        if (!disc.LoadFromFolder((fixtures + name).c_str())) {
            std::fprintf(stderr, "zerlin_bench: the fixture disc %s does not load\n", name);
            continue;
        }
        long maps = 0;
        // Title sets are numbered from 1, so the loop runs up to and including the count.
        for (int n = 1; n <= disc.GetVTSCount(); ++n)
            maps += disc.GetVTS(n)->GetVOBUAddrMap().GetCount();
        AddDisc(Group::SMALL, name, std::string("dvdauthor ") + name, fixtures + name, work, disc.GetVTSCount(), maps, 0);
    }
    // The titles stay at 99 while the sets grow, and each set brings its own 40000-entry map: 3
    // sets make 120000 map entries. The discs with 3 and 9 sets form the FILM group, and 1, 33 and
    // 99 form SETS.
    for (int sets : SET_COUNTS) {
        const std::string name = "99t-" + std::to_string(sets) + "s";
        const long entries = GenerateDisc({99, sets, 40000, 4000}, work + "/" + name);
        if (entries == 0) {
            std::fprintf(stderr, "zerlin_bench: cannot make the disc %s\n", name.c_str());
            continue;
        }
        AddDisc(sets == 3 || sets == 9 ? Group::FILM : Group::SETS, name,
                "99 titles in " + std::to_string(sets) + (sets == 1 ? " title set" : " title sets") + ", 40k-entry maps",
                work + "/" + name, work, sets, 40000L * sets, entries);
    }
    // One title and one set, so that the map is what grows. The last figure follows it by integer
    // division: 65535 gives 6553.
    for (int map : GROWTH_MAPS) {
        const std::string name = "map-" + std::to_string(map);
        const long entries = GenerateDisc({1, 1, map, map / 10}, work + "/" + name);
        if (entries == 0) {
            std::fprintf(stderr, "zerlin_bench: cannot make the disc %s\n", name.c_str());
            continue;
        }
        AddDisc(Group::GROWTH, name, "1 title set, " + std::to_string(map) + "-entry map", work + "/" + name, work, 1, map,
                entries);
    }
    // Spawn reports an exit code other than 0 as a failure, so if "lsdvd -h" ends that way the
    // program is tried again on a real disc before it is taken to be absent.
    g_HaveLsdvd = Spawn({"lsdvd", "-h"}) >= 0 || Spawn({"lsdvd", Find("menus") ? Find("menus")->root : "."}) >= 0;

    // Starts after the last AddDisc call, because a push_back could move the elements and leave
    // the captured pointers dangling.
    for (const Disc& d : g_Discs) {
        const Disc* disc = &d;
        // The object lives outside the timed loop, so each iteration loads into a disc that has
        // been loaded before and may reuse what it kept.
        Register(Name(d, LOAD), [disc](benchmark::State& state) {
            ZERLIN::CDiscInfo loaded;
            for (auto _ : state)
                if (!loaded.LoadFromFolder(disc->root.c_str()))
                    return state.SkipWithError("LoadFromFolder failed");
        });
        // Here construction and destruction fall inside the timed loop, so nothing kept in the
        // object carries over from one iteration to the next.
        Register(Name(d, LOAD_NEW), [disc](benchmark::State& state) {
            for (auto _ : state) {
                ZERLIN::CDiscInfo loaded;
                if (!loaded.LoadFromFolder(disc->root.c_str()))
                    return state.SkipWithError("LoadFromFolder failed");
            }
        });
        // The buffers are declared outside the loop: after the first pass their memory is reused,
        // and the floor is the cost of the system calls and the copying.
        Register(Name(d, FLOOR), [disc](benchmark::State& state) {
            std::vector<std::vector<unsigned char>> buffers;
            for (auto _ : state)
                if (!ReadEvery(disc->infoFiles, buffers))
                    return state.SkipWithError("reading the files failed");
        });
        // Opening and closing the reader is timed too. Number 0 is the video manager and 1 to sets
        // are the title sets, so a disc with 3 sets takes 4 reads; the first failure ends the
        // inner loop.
        if (HaveDvdread())
            Register(Name(d, DVDREAD), [disc](benchmark::State& state) {
                for (auto _ : state) {
                    DvdreadDisc reader(disc->root);
                    bool read = reader.IsOpen();
                    for (int t = 0; read && t <= disc->sets; ++t)
                        read = reader.ReadInfo(t);
                    if (!read)
                        return state.SkipWithError("DVDOpen or ifoOpen failed");
                }
            });
        if (!Timed(d.group))
            continue;
        // The saves write into a copy of the disc, so that the fixtures stay as they are.
        fs::remove_all(d.saveRoot);
        // The folder was just deleted, so copy_file, which refuses to overwrite an existing file,
        // finds none in its way.
        fs::create_directories(d.saveRoot + "/VIDEO_TS");
        for (const std::string& file : d.infoFiles)
            fs::copy_file(file, d.saveRoot + "/VIDEO_TS/" + fs::path(file).filename().string());
        // Loading and completing happen once before the timing starts, so the loop measures
        // SaveToFolder alone, writing the same disc over itself.
        Register(Name(d, SAVE), [disc](benchmark::State& state) {
            ZERLIN::CDiscInfo loaded;
            if (!loaded.LoadFromFolder(disc->saveRoot.c_str()))
                return state.SkipWithError("LoadFromFolder failed");
            loaded.AutoComplete();
            for (auto _ : state)
                if (!loaded.SaveToFolder(disc->saveRoot.c_str()))
                    return state.SkipWithError("SaveToFolder failed");
        });
        // The contents come from the source disc and are read before the timing starts. They go to
        // the folder that the SaveToFolder benchmark also writes, so both work on the same file
        // system.
        Register(Name(d, SAVE_FLOOR), [disc](benchmark::State& state) {
            std::vector<std::vector<unsigned char>> bytes;
            std::vector<std::string> names;
            for (const std::string& file : disc->infoFiles)
                names.push_back(fs::path(file).filename().string());
            if (!ReadEvery(disc->infoFiles, bytes))
                return state.SkipWithError("reading the files failed");
            for (auto _ : state)
                if (!WriteEvery(disc->saveRoot + "/VIDEO_TS", names, bytes))
                    return state.SkipWithError("writing the files failed");
        });
    }
}

// The child side of MeasureDiscProcesses: "--disc-sample", a kind and a disc folder. True means
// that the arguments asked for a sample, and the caller should then end the process with status.
// False leaves status untouched.
bool RunDiscSampleIfAsked(int argc, char** argv, int& status)
{
    if (argc < 2 || std::strcmp(argv[1], "--disc-sample") != 0)
        return false;
    // Failure is assumed until a sample succeeds, so a wrong number of arguments ends with 1; an
    // unknown kind does too, since ok then stays false.
    status = 1;
    if (argc != 4)
        return true;
    const std::string what = argv[2], root = argv[3];
    if (what == "memory") {
        // What the disc holds once loaded, and the most the process held at once during the load,
        // above what it held before: what stays with the library after the disc is gone (buffers
        // it keeps for the next load) counts as taken by the load, not as held by the disc.
        // A copy of the disc holds its contents alone, without the buffers a loaded disc keeps.
        std::int64_t withDisc = 0, after = 0, peak = 0, contents = 0;
        bool loaded = false;
        {
            // The outer scope outlives the disc, so that the bytes still held after its
            // destruction can be read from it.
            AllocScope scope;
            {
                // Allocated on the heap so that the object itself is counted along with its
                // tables.
                std::unique_ptr<ZERLIN::CDiscInfo> disc(new ZERLIN::CDiscInfo);
                loaded = disc->LoadFromFolder(root.c_str());
                withDisc = scope.HeldBytes();
                // The peak must be read before copyScope opens: an AllocScope resets the shared
                // peak to the bytes live at that moment, and the load's maximum would be lost.
                peak = scope.PeakBytes();
                // Counts from the bytes live now, so what the loaded disc holds does not enter the
                // size of the copy. The copy object itself is on the stack and is not counted.
                AllocScope copyScope;
                const ZERLIN::CDiscInfo copy(*disc);
                contents = copyScope.HeldBytes();
            }
            after = scope.HeldBytes();
        }
        // With 900 bytes held while the disc lived and 100 after it was gone, 800 belong to the
        // disc. The order of the three numbers must match the sscanf in MeasureDiscProcesses.
        std::printf("%lld %lld %lld\n", static_cast<long long>(withDisc - after), static_cast<long long>(peak),
                    static_cast<long long>(contents));
        status = loaded ? 0 : 1;
        return true;
    }
    // The files are listed before the clock starts, because the floor covers reading them and not
    // finding them.
    std::vector<std::string> files;
    if (what == "floor")
        files = InfoFiles(root);
    // The fault counter is read outside the two clock readings, so its own system call is not in
    // the time.
    const long faultsBefore = MinorFaults();
    const auto begin = std::chrono::steady_clock::now();
    bool ok = false;
    // The disc, or the floor's buffers, are destroyed at the end of their block, before the clock
    // is read again. Freeing the memory is thus part of the time for both kinds.
    if (what == "load") {
        ZERLIN::CDiscInfo disc;
        ok = disc.LoadFromFolder(root.c_str());
    } else if (what == "floor") {
        std::vector<std::vector<unsigned char>> buffers;
        ok = ReadEvery(files, buffers);
    }
    const auto end = std::chrono::steady_clock::now();
    const long faults = MinorFaults() - faultsBefore;
    // Nanoseconds, then page faults; MeasureDiscProcesses parses the line in this order.
    std::printf("%lld %ld\n", static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(end - begin).count()),
                faults);
    status = ok ? 0 : 1;
    return true;
}

// Runs the samples that need a process of their own and stores the medians and spreads in results
// under the names the targets and the report look up. It needs the list and the lsdvd check from
// RegisterDiscs, so it must come after it.
void MeasureDiscProcesses(const std::string& ifotool, int samples, Results& results)
{
    // Without a path to itself, or with no samples asked for, it returns before measuring
    // anything, the command comparison included.
    const std::string self = SelfPath();
    if (self.empty() || samples <= 0)
        return;
    for (Disc& d : g_Discs) {
        // Memory: one process, as the first load of a host.
        std::string output;
        if (Spawn({self, "--disc-sample", "memory", d.root}, &output) >= 0) {
            long long held = -1, peak = -1, contents = -1;
            // The three figures are taken together or not at all; otherwise they keep their −1.
            if (std::sscanf(output.c_str(), "%lld %lld %lld", &held, &peak, &contents) == 3) {
                d.heldBytes = static_cast<long>(held);
                d.peakBytes = static_cast<long>(peak);
                d.contentBytes = static_cast<long>(contents);
            }
        }
        // Beyond the SMALL and FILM discs, the largest growth disc is sampled too, and DiscTargets
        // makes the same choice.
        if (!(Timed(d.group) || d.key == "disc/map-65535"))
            continue;
        const char* kinds[] = {"load", "floor"};
        const char* names[] = {FRESH_LOAD, FRESH_FLOOR};
        std::vector<double> times[2], faults[2];
        for (int s = 0; s < samples; ++s) {
            for (int k = 0; k < 2; ++k) {
                // The order flips with each round: round 0 runs load then floor, round 1 floor
                // then load. A slow drift of the machine, or an effect of running second, then
                // falls on both kinds alike.
                const int which = (k + s) % 2;
                std::string sample;
                // A failed sample is dropped, so a median may rest on fewer values than were asked
                // for.
                if (Spawn({self, "--disc-sample", kinds[which], d.root}, &sample) < 0)
                    continue;
                long long ns = -1;
                long pageFaults = 0;
                if (std::sscanf(sample.c_str(), "%lld %ld", &ns, &pageFaults) == 2) {
                    // A time and its faults are added together, so the two lists have the same
                    // length and one emptiness check below serves both.
                    times[which].push_back(static_cast<double>(ns));
                    faults[which].push_back(static_cast<double>(pageFaults));
                }
            }
        }
        for (int k = 0; k < 2; ++k) {
            if (times[k].empty())
                continue;
            // names[k] and freshFaults[k] follow the order of kinds: 0 is the load, 1 the floor.
            results.Store(Name(d, names[k]), Median(times[k]), 0);
            results.StoreCv(Name(d, names[k]), Spread(times[k]));
            d.freshFaults[k] = static_cast<long>(Median(faults[k]));
        }
    }
    // ifotool info against lsdvd: the whole command, from the spawn to its end, interleaved.
    if (ifotool.empty() || !g_HaveLsdvd)
        return;
    for (const Disc& d : g_Discs) {
        if (!Timed(d.group))
            continue;
        std::vector<double> tool, lsdvd;
        // Twice as many rounds as samples, each running both commands once.
        for (int s = 0; s < 2 * samples; ++s) {
            const bool toolFirst = s % 2 == 0;
            for (int k = 0; k < 2; ++k) {
                // In even rounds k = 0 runs ifotool and k = 1 lsdvd; in odd rounds the comparison
                // turns out the other way and lsdvd goes first.
                const bool runTool = (k == 0) == toolFirst;
                const double ns = runTool ? Spawn({ifotool, "info", d.root}) : Spawn({"lsdvd", d.root});
                if (ns >= 0)
                    (runTool ? tool : lsdvd).push_back(ns);
            }
        }
        // Each command is stored on its own, so one that failed throughout simply has no entry,
        // and the verdict then reads "not measured".
        if (!tool.empty()) {
            results.Store(Name(d, IFOTOOL), Median(tool), 0);
            results.StoreCv(Name(d, IFOTOOL), Spread(tool));
        }
        if (!lsdvd.empty()) {
            results.Store(Name(d, LSDVD), Median(lsdvd), 0);
            results.StoreCv(Name(d, LSDVD), Spread(lsdvd));
        }
    }
}

namespace {

// A spread above 20 % of the mean marks a comparison as noisy.
const double NOISY = 0.20;

// One noisy side is enough, since the ratio depends on both times.
bool Noisy(const Results& results, const std::string& a, const std::string& b)
{
    return results.Cv(a) > NOISY || results.Cv(b) > NOISY;
}

std::string SpreadText(const Results& results, const std::string& a, const std::string& b)
{
    // A negative value means that no spread was recorded, and the text is then left out. A spread
    // of 0.05 is shown as 5.0 %.
    const double ca = results.Cv(a), cb = results.Cv(b);
    if (ca < 0 || cb < 0)
        return "";
    return " (spread " + Fixed(100 * ca, 1) + " % / " + Fixed(100 * cb, 1) + " %)";
}

// A target that one time stays within limit times another.
Verdict Within(const Results& results, const std::string& target, const std::string& subject, const std::string& measured,
               const std::string& compared, double limit)
{
    // With a limit of 1.5, a measured 1.4 ms against 1.0 ms is met and 1.6 ms is not. A missing
    // time leaves the verdict unknown and not met; the compared time must also be above 0, because
    // it is the divisor of the ratio. Noise is flagged separately and does not change met.
    Verdict v;
    v.target = target;
    v.subject = subject;
    const double a = results.Ns(measured), b = results.Ns(compared);
    v.known = a >= 0 && b > 0;
    v.measured = v.known ? Duration(a) + " vs " + Duration(b) + ": " + Ratio(a, b) + SpreadText(results, measured, compared)
                         : "not measured";
    v.met = v.known && a <= limit * b;
    v.noisy = v.known && Noisy(results, measured, compared);
    return v;
}

// The cost of each map entry between two sizes of the growth discs, from the medians of op.
std::vector<double> Slopes(const Results& results, const char* op)
{
    // Taking differences cancels the cost that does not depend on the map: 100 µs at 1000 entries
    // and 250 µs at 4000 give 150000 ns / 3000 = 50 ns an entry. Five sizes give at most four
    // slopes.
    std::vector<double> slopes;
    const Disc* previous = nullptr;
    for (const Disc& d : g_Discs) {
        if (d.group != Group::GROWTH)
            continue;
        if (previous != nullptr && results.Has(Name(d, op)) && results.Has(Name(*previous, op)))
            slopes.push_back((results.Ns(Name(d, op)) - results.Ns(Name(*previous, op))) /
                             static_cast<double>(d.mapEntries - previous->mapEntries));
        // Moves on even when this disc has no time, so a missing size removes the slopes on both
        // sides of it and no slope spans the gap.
        previous = &d;
    }
    return slopes;
}

} // namespace

// Turns the stored times and memory figures into verdicts: first the time ratios disc by disc,
// then the growth per entry, then the memory of the growth discs.
std::vector<Verdict> DiscTargets(const Results& results)
{
    std::vector<Verdict> verdicts;
    for (const Disc& d : g_Discs) {
        if (!Timed(d.group) && d.key != "disc/map-65535")
            continue;
        verdicts.push_back(Within(results, "`LoadFromFolder` into the same disc again ≤ 1.5 × reading every IFO and BUP", d.label,
                                  Name(d, LOAD), Name(d, FLOOR), 1.5));
        verdicts.push_back(Within(results, "`LoadFromFolder` into a new disc ≤ 1.5 × reading every IFO and BUP", d.label,
                                  Name(d, LOAD_NEW), Name(d, FLOOR), 1.5));
        // Kept in a variable so that the page faults can be added to the text; they are shown for
        // information and do not affect whether the target is met.
        Verdict fresh = Within(results, "one `LoadFromFolder` in a fresh process ≤ 1.5 × the floor in a fresh process", d.label,
                               Name(d, FRESH_LOAD), Name(d, FRESH_FLOOR), 1.5);
        if (fresh.known)
            fresh.measured += ", page faults " + std::to_string(d.freshFaults[0]) + " vs " + std::to_string(d.freshFaults[1]);
        verdicts.push_back(fresh);
        // The new-object load is compared here because libdvdread's side also opens and closes its
        // reader in each iteration. A limit of 1.0 lets an equal time pass.
        if (HaveDvdread()) {
            Verdict dvdread =
                Within(results, "`LoadFromFolder` into a new disc faster than libdvdread's `DVDOpen` + `ifoOpen` of every file",
                       d.label, Name(d, LOAD_NEW), Name(d, DVDREAD), 1.0);
            verdicts.push_back(dvdread);
        }
        if (!Timed(d.group))
            continue;
        verdicts.push_back(Within(results, "`SaveToFolder` ≤ 1.1 × writing every IFO and BUP with the same durability", d.label,
                                  Name(d, SAVE), Name(d, SAVE_FLOOR), 1.1));
        // One stored command is enough to list the target, which then reads "not measured" if the
        // other is missing. With neither stored, the target is left out.
        if (results.Has(Name(d, IFOTOOL)) || results.Has(Name(d, LSDVD)))
            verdicts.push_back(Within(results, "`ifotool info DIR` no slower than `lsdvd DIR` (whole commands)", d.label,
                                      Name(d, IFOTOOL), Name(d, LSDVD), 1.0));
    }
    for (const char* op : {LOAD, LOAD_NEW}) {
        const std::vector<double> slopes = Slopes(results, op);
        Verdict v;
        v.target = "load time per map entry constant within 25 % (largest ÷ smallest cost of an entry between two sizes ≤ 1.25)";
        v.subject = std::string("`") + op + "`, 1 000 → 65 535 map entries";
        // A comparison needs two slopes, and the smallest must be positive because it is the
        // divisor. The size check comes first, so min_element is never dereferenced on an empty
        // list.
        v.known = slopes.size() >= 2 && *std::min_element(slopes.begin(), slopes.end()) > 0;
        if (v.known) {
            const double low = *std::min_element(slopes.begin(), slopes.end());
            // Slopes of 40, 44 and 48 ns give 48 / 40 = 1.20, within the limit; 40 and 52 give
            // 1.30 and miss it.
            const double high = *std::max_element(slopes.begin(), slopes.end());
            for (double s : slopes)
                v.measured += (v.measured.empty() ? "" : ", ") + Fixed(s, 2);
            v.measured += " ns an entry: " + Fixed(high / low, 2) + "×";
            v.met = high <= 1.25 * low;
        } else {
            v.measured = "not measured";
        }
        verdicts.push_back(v);
    }
    // The memory verdicts cover the growth discs whose memory sample succeeded.
    for (const Disc& d : g_Discs) {
        if (d.group != Group::GROWTH || d.heldBytes < 0)
            continue;
        Verdict v;
        v.target =
            "peak memory of a load into a new disc ≤ 6 bytes per entry above the bytes its contents hold (a "
            "copy of the disc, without the read buffer it keeps)";
        v.subject = d.label + " (" + Grouped(d.entries) + " entries)";
        v.known = d.entries > 0 && d.contentBytes >= 0;
        const double perEntry = static_cast<double>(d.entries);
        // For example, a peak of 1000000 bytes over contents of 700000 with 100000 entries is 3
        // bytes per entry above, within the limit of 6. The read buffer that a loaded disc keeps
        // is in the peak but not in the contents, so it counts against the limit.
        const double above = static_cast<double>(d.peakBytes - d.contentBytes) / perEntry;
        v.measured = Fixed(static_cast<double>(d.contentBytes) / perEntry, 2) + " held by the contents (" +
                     Fixed(static_cast<double>(d.heldBytes) / perEntry, 2) + " with the kept read buffer), " +
                     Fixed(static_cast<double>(d.peakBytes) / perEntry, 2) + " at the peak: " + Fixed(above, 2) + " above";
        v.met = above <= 6;
        verdicts.push_back(v);
    }
    return verdicts;
}

// Writes two data files and a gnuplot script into work/plot and runs it to make png. On false, why
// holds the reason, which ReportDiscs prints in place of the picture.
bool PlotDiscs(const Results& results, const std::string& work, const std::string& png, std::string& why)
{
    if (std::system("command -v gnuplot >/dev/null 2>&1") != 0) {
        why = "gnuplot is not installed (`bash scripts/setup.sh bench` installs it)";
        return false;
    }
    const std::string folder = work + "/plot";
    fs::create_directories(folder);
    // One line per disc: x, then the medians in µs of the same-disc load, the new-disc load, the
    // floor and libdvdread ("?" where not measured).
    auto write = [&](const char* file, std::vector<const Disc*> discs, long (*x)(const Disc&)) {
        // gnuplot joins the points in file order, so the rows have to ascend in x; the FILM and
        // SETS discs are otherwise in no order this function relies on.
        std::sort(discs.begin(), discs.end(), [x](const Disc* a, const Disc* b) { return x(*a) < x(*b); });
        std::ofstream out(folder + "/" + file);
        for (const Disc* d : discs) {
            out << x(*d);
            for (const char* op : {LOAD, LOAD_NEW, FLOOR, DVDREAD}) {
                const double ns = results.Ns(Name(*d, op));
                // The "?" keeps the column count fixed when a time is missing, and the script
                // declares it as the missing-data mark. The operations fill columns 2 to 5 in the
                // order of the list above, which the "using" clauses depend on.
                out << " " << (ns < 0 ? std::string("?") : Fixed(ns / 1000, 3));
            }
            out << "\n";
        }
    };
    std::vector<const Disc*> growth, sets;
    for (const Disc& d : g_Discs) {
        if (d.group == Group::GROWTH)
            growth.push_back(&d);
        // Both groups are needed for a full curve over 1, 3, 9, 33 and 99 sets, since 3 and 9 are
        // in FILM.
        if (d.group == Group::SETS || d.group == Group::FILM)
            sets.push_back(&d);
    }
    write("entries.dat", growth, [](const Disc& d) { return d.mapEntries; });
    write("sets.dat", sets, [](const Disc& d) { return static_cast<long>(d.sets); });
    const std::string script = folder + "/discs.gp";
    {
        // The block closes the script, and with it flushes the text, before gnuplot opens it.
        std::ofstream out(script);
        // The empty file name in a plot command repeats the previous data file. The libdvdread
        // curve, column 5, is added just when that library is in use.
        out << "set terminal pngcairo size 1200,480 font ',10'\n"
            << "set output '" << png << "'\n"
            << "set multiplot layout 1,2\n"
            << "set grid\nset key top left\nset ylabel 'median time of a load (µs)'\n"
            << "set datafile missing '?'\n"
            << "set title 'One title set: load time against VOBU map entries'\nset xlabel 'map entries'\n"
            << "plot '" << folder << "/entries.dat' using 1:2 with linespoints title 'LoadFromFolder, same disc', "
            << "'' using 1:3 with linespoints title 'LoadFromFolder, new disc', "
            << "'' using 1:4 with linespoints title 'floor: read every IFO and BUP'"
            << (HaveDvdread() ? ", '' using 1:5 with linespoints title 'libdvdread DVDOpen + ifoOpen of every file'" : "") << "\n"
            << "set title '99 titles, 40k-entry maps: load time against title sets'\nset xlabel 'title sets'\n"
            << "plot '" << folder << "/sets.dat' using 1:2 with linespoints title 'LoadFromFolder, same disc', "
            << "'' using 1:3 with linespoints title 'LoadFromFolder, new disc', "
            << "'' using 1:4 with linespoints title 'floor: read every IFO and BUP'"
            << (HaveDvdread() ? ", '' using 1:5 with linespoints title 'libdvdread DVDOpen + ifoOpen of every file'" : "") << "\n"
            << "unset multiplot\n";
    }
    if (std::system(("gnuplot '" + script + "' 2>/dev/null").c_str()) != 0) {
        why = "gnuplot failed on " + script;
        return false;
    }
    return true;
}

// Writes the section as Markdown from the stored results, measuring nothing itself. With a plot
// path it links the picture, otherwise it gives why as the reason for its absence.
void ReportDiscs(const Results& results, const std::string& plot, const std::string& why, std::ostream& out)
{
    out << "\n`CDiscInfo::LoadFromFolder` of whole `VIDEO_TS` folders: the dvdauthor fixtures of the tests, and "
           "generated discs (`bench/generate_disc.cpp`: 99 titles spread over 1 to 99 title sets, each set with a "
           "40,000-entry VOBU map, and single title sets with maps of 1,000 to 65,535 entries; sparse VOB files of the "
           "sizes the information files give). \"Same disc\": one `CDiscInfo` loaded again and again; \"new disc\": one "
           "constructed, loaded and destroyed per call. Floor: `open`, `fstat`, one `read` into a kept buffer and `close` "
           "of every IFO and BUP file of the disc (the listing and the VOB sizes are not in it). Save floor: every IFO "
           "and BUP written beside its target, `fsync`ed and closed, then each renamed into place and the folder "
           "`fsync`ed, the durability `SaveToFolder` gives. The allocator is glibc's with its defaults.\n\n";
    out << "| disc | sets | map entries | same disc | new disc | floor | libdvdread `DVDOpen` + `ifoOpen` of every file | "
           "`SaveToFolder` | save floor |\n|---|---|---|---|---|---|---|---|---|\n";
    for (const Disc& d : g_Discs) {
        const double floor = results.Ns(Name(d, FLOOR));
        // A missing time becomes a dash. The ratio is added when base is above 0, so passing −1
        // for the floor columns leaves it out, and so does a floor that was not measured.
        auto cell = [&](const char* op, double base) {
            const double ns = results.Ns(Name(d, op));
            return ns < 0 ? std::string("—") : Duration(ns) + (base > 0 ? " · " + Ratio(ns, base) : "");
        };
        // The loads and libdvdread are set against the read floor, while SaveToFolder is set
        // against its own floor. Discs outside SMALL and FILM have no save times and show dashes
        // there.
        out << "| " << d.label << " | " << d.sets << " | " << Grouped(d.mapEntries) << " | " << cell(LOAD, floor) << " | "
            << cell(LOAD_NEW, floor) << " | " << cell(FLOOR, -1) << " | " << cell(DVDREAD, floor) << " | "
            << cell(SAVE, results.Ns(Name(d, SAVE_FLOOR))) << " | " << cell(SAVE_FLOOR, -1) << " |\n";
    }
    out << "\nEach time cell: median · ratio to the floor of its kind.\n";

    out << "\nOne load in a fresh process (the bench binary started again for each sample, which loads the disc once "
           "into a new `CDiscInfo` or runs the floor, and counts the page faults of the timed part):\n\n"
        << "| disc | `LoadFromFolder` | floor | ratio | page faults |\n|---|---|---|---|---|\n";
    // Discs without fresh-process samples are left out of this table rather than listed with
    // dashes.
    for (const Disc& d : g_Discs) {
        if (!results.Has(Name(d, FRESH_LOAD)))
            continue;
        out << "| " << d.label << " | " << Duration(results.Ns(Name(d, FRESH_LOAD))) << " | "
            << Duration(results.Ns(Name(d, FRESH_FLOOR))) << " | "
            << Ratio(results.Ns(Name(d, FRESH_LOAD)), results.Ns(Name(d, FRESH_FLOOR))) << " | " << d.freshFaults[0] << " vs "
            << d.freshFaults[1] << " |\n";
    }

    out << "\nGrowth with the map entries (one title set, one title; the cost of an entry is the difference of the "
           "medians of two sizes over the difference of their map entries):\n\n"
        << "| map entries | entries in all | same disc | new disc | floor | bytes of the contents (a copy) | bytes held by "
           "the disc (with its read buffer) | peak of the load | peak above the contents, per entry |\n"
           "|---|---|---|---|---|---|---|---|---|\n";
    // The last column is the figure that DiscTargets holds against its limit of 6 bytes.
    for (const Disc& d : g_Discs) {
        if (d.group != Group::GROWTH)
            continue;
        out << "| " << Grouped(d.mapEntries) << " | " << Grouped(d.entries) << " | " << Duration(results.Ns(Name(d, LOAD)))
            << " | " << Duration(results.Ns(Name(d, LOAD_NEW))) << " | " << Duration(results.Ns(Name(d, FLOOR))) << " | "
            << (d.contentBytes < 0 ? std::string("—") : Grouped(d.contentBytes)) << " | "
            << (d.heldBytes < 0 ? std::string("—") : Grouped(d.heldBytes)) << " | "
            << (d.peakBytes < 0 ? std::string("—") : Grouped(d.peakBytes)) << " | "
            << (d.contentBytes < 0 || d.entries == 0
                    ? std::string("—")
                    : Fixed(static_cast<double>(d.peakBytes - d.contentBytes) / static_cast<double>(d.entries), 2))
            << " |\n";
    }
    // Lists the slopes behind the growth verdict one by one, so that a reader can see between
    // which sizes the cost changes.
    for (const char* op : {LOAD, LOAD_NEW}) {
        const std::vector<double> slopes = Slopes(results, op);
        out << "\nCost of a map entry between consecutive sizes, `" << op << "`:";
        for (double s : slopes)
            out << " " << Fixed(s, 2) << " ns";
        out << (slopes.empty() ? " not measured" : "") << ".\n";
    }

    out << "\n`ifotool info DIR` against `lsdvd DIR`, whole commands from the spawn to the end of the wait (output to "
           "`/dev/null`), interleaved:\n\n| disc | `ifotool info` | `lsdvd` | ratio |\n|---|---|---|---|\n";
    for (const Disc& d : g_Discs) {
        // A disc appears once either command has a time; with neither stored, the table stays
        // empty.
        if (!results.Has(Name(d, IFOTOOL)) && !results.Has(Name(d, LSDVD)))
            continue;
        out << "| " << d.label << " | " << Duration(results.Ns(Name(d, IFOTOOL))) << " | " << Duration(results.Ns(Name(d, LSDVD)))
            << " | " << Ratio(results.Ns(Name(d, IFOTOOL)), results.Ns(Name(d, LSDVD))) << " |\n";
    }
    if (!plot.empty())
        out << "\n![Load time against map entries and against title sets](" << plot << ")\n";
    else
        out << "\nNo plot in this run: " << why << ".\n";
}

} // namespace zerlin_bench
