// The image benchmarks: the images (genisoimage of the fixture discs, and of film-sized discs whose
// VOB files are holes), the loads, their floors, libdvdread's and the two tools.
#include "image_bench.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "dvdread_side.h"
#include "format.h"
#include "generate.h"
#include "zerlin/disc.h"

// Makes disc images, checks that they can be read, and times loading them against a bare read of
// the same bytes, libdvdread and two command line tools. RegisterImages comes first: it builds the
// images, lets Prepare collect what the floor must read, and keeps the usable ones in g_Images.
// The registered benchmarks point into that list, so it has to outlive their run. Afterwards
// ImageTargets and ReportImages walk the same list and find each measurement by the name it was
// registered under.
extern char** environ;

namespace zerlin_bench {

namespace {

namespace fs = std::filesystem;

// Has the type of vobBytes, since std::min takes two arguments of one type.
const std::uint64_t GiB = std::uint64_t(1) << 30;

// One image and what its floor reads: the byte ranges of its IFO and BUP files.
struct Image {
    // Names the benchmarks and the .iso file, so it must differ between images.
    std::string key;
    std::string path;
    std::string folder; // the same disc as a folder, for LoadFromFolder beside it
    std::string what;   // in words, for the report
    // The file's length with its holes counted, not the space it takes on the volume.
    std::uint64_t bytes = 0;
    // Title sets only; loops over the information files run from 0, the manager, up to and
    // including this number.
    int sets = 0;
    std::vector<std::pair<std::uint64_t, std::uint64_t>> infoFiles; // offset, size
    bool tools = false;                                             // ifotool and lsdvd both read it
};

// Holds pointers rather than values: the benchmarks keep the address of an Image, which must not
// move when the vector grows.
std::vector<std::unique_ptr<Image>> g_Images;

// Registration and lookup both build their names here, for example image/menus/load, so that a
// result cannot be missed through a different spelling.
std::string Name(const Image& image, const char* what) { return "image/" + image.key + "/" + what; }

// A failed open leaves the stream in its fail state, in which write does nothing, so that case
// also returns false.
bool Write(const fs::path& path, const std::vector<unsigned char>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

// genisoimage of folder into image, its holes kept as holes.
bool MakeImage(const std::string& folder, const std::string& image, bool dvdVideo)
{
    // The image goes through a pipe because cp is what turns the runs of zero bytes back into
    // holes; genisoimage would write them out.
    const std::string command = std::string("genisoimage -quiet ") + (dvdVideo ? "-dvd-video " : "") + "-udf -o /dev/stdout '" +
                                folder + "' | cp --sparse=always /dev/stdin '" + image + "'";
    return std::system(command.c_str()) == 0;
}

// A two-hour film's information files (the shape bench/film_disc.cpp writes) with title VOB
// files of vobBytes in all, at most 1 GiB each, that are holes.
bool MakeFilmFolder(const fs::path& root, std::uint64_t vobBytes)
{
    const fs::path folder = root / "VIDEO_TS";
    fs::create_directories(folder);
    const Generated vts = GenerateTitleSet({4, 250, 125, 1, 4, 8, 40000, 4000});
    const Generated vmg = GenerateManager({1, 1, 1, 4, 8});
    // The IFO and its BUP get the same bytes. The first failed write skips the rest and also the
    // VOB loop below.
    bool written = Write(folder / "VIDEO_TS.IFO", vmg.bytes) && Write(folder / "VIDEO_TS.BUP", vmg.bytes) &&
                   Write(folder / "VTS_01_0.IFO", vts.bytes) && Write(folder / "VTS_01_0.BUP", vts.bytes);
    for (int number = 1; written && vobBytes > 0; ++number) {
        // Cut down to whole 2048-byte sectors. Of 5900000000 bytes, five files take 1 GiB each and
        // the sixth gets 531290112 of the remaining 531290880.
        const std::uint64_t size = std::min(vobBytes, GiB) / 2048 * 2048;
        const fs::path vob = folder / ("VTS_01_" + std::to_string(number) + ".VOB");
        // resize_file needs an existing file, so an empty one is made first; growing it writes no
        // data.
        std::ofstream(vob, std::ios::binary).close();
        std::error_code error;
        fs::resize_file(vob, size, error);
        written = !error;
        // Subtracts the amount before rounding. Subtracting size would leave the last 768 bytes of
        // the example over, and the loop would go on making empty files without end.
        vobBytes -= std::min(vobBytes, GiB);
    }
    return written;
}

// Runs argv with its output thrown away; its exit status, or -1.
int RunQuietly(const std::vector<std::string>& args)
{
    // The pointers borrow the strings of args, which outlive the call. args must hold at least the
    // program's name, as argv[0] is used below.
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    // The variant with p searches PATH, which lets callers pass plain lsdvd as well as a full
    // path.
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    // waitpid runs only when a child was started, and it also reaps the child, so that repeated
    // runs leave no zombies.
    if (spawned != 0 || ::waitpid(pid, &status, 0) != pid)
        return -1;
    // A child ended by a signal has no exit status and counts as -1, which callers treat like any
    // other nonzero result.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Path of the ifotool program, set by RegisterImages before the first Prepare; empty means that
// the tools are not compared.
std::string g_Ifotool;

// Lists what the floor reads, and whether libdvdread and the tools read the image.
bool Prepare(Image& image)
{
    ZERLIN::CDiscInfo disc;
    // Loading once here keeps an image that cannot be loaded out of the benchmarks.
    if (!disc.LoadFromImage(image.path.c_str()))
        return false;
    image.sets = disc.GetVTSCount();
    image.bytes = fs::file_size(image.path);
    image.infoFiles.clear();
    // Number 0 stands for the video manager, whose files are named differently from those of the
    // title sets.
    for (int vts = 0; vts <= image.sets; ++vts) {
        for (const char* extension : {".IFO", ".BUP"}) {
            char name[32];
            if (vts == 0)
                std::snprintf(name, sizeof name, "VIDEO_TS%s", extension);
            else
                std::snprintf(name, sizeof name, "VTS_%02d_0%s", vts, extension);
            std::uint64_t size = 0;
            std::uint32_t sector = 0;
            // A missing IFO or BUP rejects the whole image, since the floor is defined as reading
            // both of every set.
            if (!disc.GetImageFile(name, size, sector))
                return false;
            // Widened before multiplying: sector 2097152 is already byte 4294967296, which does
            // not fit in 32 bits, and the larger film image reaches beyond that.
            image.infoFiles.emplace_back(std::uint64_t(sector) * 2048, size);
        }
    }
    // Where libdvdread is available it must read every information file too, so that both sides do
    // the same work; otherwise the image is dropped.
    if (HaveDvdread()) {
        DvdreadDisc dvd(image.path);
        for (int vts = 0; vts <= image.sets; ++vts) {
            if (!dvd.IsOpen() || !dvd.ReadInfo(vts))
                return false;
        }
    }
    // Unlike the checks above, a failure here only leaves out the tool benchmarks. lsdvd is not
    // started when ifotool is unset or fails.
    image.tools =
        !g_Ifotool.empty() && RunQuietly({g_Ifotool, "info", image.path}) == 0 && RunQuietly({"lsdvd", image.path}) == 0;
    return true;
}

// Registers one benchmark per way of reading the image. The lambdas run later and hold only a
// pointer, so image must stay at its address until then.
void Register(Image& image)
{
    const Image* self = &image;
    benchmark::RegisterBenchmark(Name(image, "load").c_str(), [self](benchmark::State& state) {
        for (auto _ : state) {
            // Made inside the loop, so that every iteration loads into a new object and its
            // construction and destruction are part of the time.
            ZERLIN::CDiscInfo disc;
            if (!disc.LoadFromImage(self->path.c_str())) {
                state.SkipWithError("LoadFromImage failed");
                return;
            }
            // Uses a result of the load, so that the compiler cannot drop the work as unused.
            benchmark::DoNotOptimize(disc.GetVTSCount());
        }
    })->UseRealTime();
    // The same disc from its folder: what the image's own part of the load costs.
    benchmark::RegisterBenchmark(Name(image, "folder_load").c_str(), [self](benchmark::State& state) {
        for (auto _ : state) {
            ZERLIN::CDiscInfo disc;
            if (!disc.LoadFromFolder(self->folder.c_str())) {
                state.SkipWithError("LoadFromFolder failed");
                return;
            }
            benchmark::DoNotOptimize(disc.GetVTSCount());
        }
    })->UseRealTime();
    // The floor: open, fstat, every IFO and BUP read whole into buffers that are kept, close.
    benchmark::RegisterBenchmark(Name(image, "floor").c_str(), [self](benchmark::State& state) {
        // Allocated before timing starts and reused, so that the floor holds no allocation cost.
        // Buffer i belongs to infoFiles[i].
        std::vector<std::vector<unsigned char>> buffers;
        for (const auto& file : self->infoFiles)
            buffers.emplace_back(file.second);
        for (auto _ : state) {
            const int fd = ::open(self->path.c_str(), O_RDONLY);
            struct stat st;
            bool read = fd >= 0 && ::fstat(fd, &st) == 0;
            // Stops at the first error; a short read counts as one, because the floor must cover
            // the full size of each file.
            for (std::size_t i = 0; read && i < buffers.size(); ++i)
                read = ::pread(fd, buffers[i].data(), buffers[i].size(), static_cast<off_t>(self->infoFiles[i].first)) ==
                       static_cast<ssize_t>(buffers[i].size());
            // Also reached after a failed read, so that the descriptor is closed on each path.
            if (fd >= 0)
                ::close(fd);
            if (!read) {
                state.SkipWithError("the floor's read failed");
                return;
            }
            benchmark::ClobberMemory();
        }
    })->UseRealTime();
    if (HaveDvdread()) {
        benchmark::RegisterBenchmark(Name(image, "dvdread").c_str(), [self](benchmark::State& state) {
            for (auto _ : state) {
                // Opened anew in each iteration, to match the new CDiscInfo of the load benchmark.
                DvdreadDisc dvd(self->path);
                for (int vts = 0; vts <= self->sets; ++vts) {
                    if (!dvd.ReadInfo(vts)) {
                        state.SkipWithError("ifoOpen failed");
                        return;
                    }
                }
            }
        })->UseRealTime();
    }
    if (image.tools) {
        // Real time is essential for the two tools: their work happens in a child process, whose
        // CPU time is not counted for this one.
        benchmark::RegisterBenchmark(Name(image, "ifotool_info").c_str(), [self](benchmark::State& state) {
            for (auto _ : state) {
                if (RunQuietly({g_Ifotool, "info", self->path}) != 0) {
                    state.SkipWithError("ifotool info failed");
                    return;
                }
            }
        })->UseRealTime();
        benchmark::RegisterBenchmark(Name(image, "lsdvd").c_str(), [self](benchmark::State& state) {
            for (auto _ : state) {
                if (RunQuietly({"lsdvd", self->path}) != 0) {
                    state.SkipWithError("lsdvd failed");
                    return;
                }
            }
        })->UseRealTime();
    }
}

} // namespace

// Makes the images under work/images and registers their benchmarks. It has to run before the
// benchmarks start; an image that fails is reported and skipped, and the others go on.
void RegisterImages(const std::string& work)
{
    const char* ifotool = std::getenv("ZERLIN_BENCH_IFOTOOL");
    g_Ifotool = ifotool ? ifotool : "";
    // Returning here leaves g_Images empty, so there are no verdicts and the report's table has no
    // rows.
    if (std::system("command -v genisoimage >/dev/null 2>&1") != 0) {
        std::fprintf(stderr, "zerlin_bench: no genisoimage, no image benchmarks\n");
        return;
    }
    const fs::path folder = fs::path(work) / "images";
    fs::create_directories(folder);
    struct Film {
        const char* key;
        std::uint64_t vobBytes;
        const char* what;
    };
    // Collects what could be made; only those that pass Prepare move on to g_Images.
    std::vector<std::unique_ptr<Image>> images;
    for (const char* disc : {"menus", "twosets", "threesets", "buttons"}) {
        auto image = std::make_unique<Image>();
        image->key = disc;
        image->path = (folder / (std::string(disc) + ".iso")).string();
        image->what = std::string("the ") + disc + " fixture disc";
        image->folder = std::string(ZERLIN_BENCH_FIXTURE_DIR) + "/discs/" + disc;
        if (!MakeImage(image->folder, image->path, true)) {
            std::fprintf(stderr, "zerlin_bench: cannot make %s\n", image->path.c_str());
            continue;
        }
        images.push_back(std::move(image));
    }
    // The sizes are decimal: 2000000000 bytes become two VOB files, 5900000000 become six.
    for (const Film& film : {Film{"film_2gb", 2000000000ull, "a film, 2.0 GB of VOB files (holes)"},
                             Film{"film_5900mb", 5900000000ull, "a film, 5.9 GB of VOB files (holes)"}}) {
        auto image = std::make_unique<Image>();
        image->key = film.key;
        image->path = (folder / (std::string(film.key) + ".iso")).string();
        image->what = film.what;
        // The folder is made each run; the image is kept between runs, as genisoimage reads every
        // byte of the holes.
        const fs::path source = folder / film.key;
        image->folder = source.string();
        fs::remove_all(source);
        // An empty marker file beside the image, written only after the image was made, so that a
        // half-written image from an interrupted run is not reused. After a change to the film's
        // shape, delete the marker; otherwise the old image is compared with the new folder.
        const fs::path made = image->path + ".made";
        if (!MakeFilmFolder(source, film.vobBytes) || (!fs::exists(made) && !MakeImage(source.string(), image->path, false))) {
            std::fprintf(stderr, "zerlin_bench: cannot make %s\n", image->path.c_str());
            continue;
        }
        std::ofstream(made).close();
        images.push_back(std::move(image));
    }
    for (auto& image : images) {
        if (!Prepare(*image)) {
            std::fprintf(stderr, "zerlin_bench: %s does not load (or libdvdread does not read it)\n", image->path.c_str());
            continue;
        }
        // The local pointer is null after the move, so Register takes the image from the list.
        g_Images.push_back(std::move(image));
        Register(*g_Images.back());
    }
}

// Gives three verdicts per image. A verdict lacking one of its two measurements, for example
// without libdvdread, is still returned, with known false and no measured text.
std::vector<Verdict> ImageTargets(const Results& results)
{
    std::vector<Verdict> verdicts;
    for (const auto& image : g_Images) {
        const std::string load = Name(*image, "load"), floor = Name(*image, "floor"), dvdread = Name(*image, "dvdread");
        const std::string subject = image->key + " image";
        Verdict nearFloor{"`LoadFromImage` within 2× its floor",   subject, "", false,
                          results.Has(load) && results.Has(floor), false};
        if (nearFloor.known) {
            nearFloor.measured = Duration(results.Ns(load)) + " vs " + Duration(results.Ns(floor)) + ": " +
                                 Ratio(results.Ns(load), results.Ns(floor));
            // Exactly twice the floor still passes: with a floor of 3 ms, a load of 6 ms meets the
            // target.
            nearFloor.met = results.Ns(load) <= 2 * results.Ns(floor);
            // One side spreading by more than 20 % is enough to mark the verdict noisy; met keeps
            // its value.
            nearFloor.noisy = results.Cv(load) > 0.2 || results.Cv(floor) > 0.2;
        }
        verdicts.push_back(nearFloor);
        Verdict faster{"`LoadFromImage` faster than libdvdread (`DVDOpen` + `ifoOpen` of every file)",
                       subject,
                       "",
                       false,
                       results.Has(load) && results.Has(dvdread),
                       false};
        if (faster.known) {
            faster.measured = Duration(results.Ns(load)) + " vs " + Duration(results.Ns(dvdread)) + ": " +
                              Ratio(results.Ns(load), results.Ns(dvdread));
            // Strict, unlike the other two targets: an equal time does not count as faster.
            faster.met = results.Ns(load) < results.Ns(dvdread);
            faster.noisy = results.Cv(load) > 0.2 || results.Cv(dvdread) > 0.2;
        }
        verdicts.push_back(faster);
        const std::string info = Name(*image, "ifotool_info"), lsdvd = Name(*image, "lsdvd");
        Verdict tool{"`ifotool info` of an image no slower than `lsdvd`",
                     subject,
                     "",
                     false,
                     results.Has(info) && results.Has(lsdvd),
                     false};
        if (tool.known) {
            tool.measured = Duration(results.Ns(info)) + " vs " + Duration(results.Ns(lsdvd)) + ": " +
                            Ratio(results.Ns(info), results.Ns(lsdvd));
            // Equal times pass, as the target asks only for no slower.
            tool.met = results.Ns(info) <= results.Ns(lsdvd);
            tool.noisy = results.Cv(info) > 0.2 || results.Cv(lsdvd) > 0.2;
        }
        verdicts.push_back(tool);
    }
    return verdicts;
}

void ReportImages(const Results& results, std::ostream& out)
{
    // This text describes what Register times and how MakeImage is called, so a change there needs
    // one here.
    out << "\nImages made with genisoimage (`-udf`; `-dvd-video` for the fixtures); the film-sized ones hold the "
           "information files of `bench/film_disc.cpp` and title VOB files that are holes, so that the image is "
           "sparse. `LoadFromImage`: a new `CDiscInfo` each time; `LoadFromFolder` beside it loads the same disc from "
           "its folder, which shows what the image's own part of the load costs. Floor: `open`, `fstat`, every IFO and BUP "
           "read whole with one `pread` each into kept buffers, `close`. libdvdread: `DVDOpen` of the image, "
           "`ifoOpen` + `ifoClose` of every information file, `DVDClose`. `ifotool info` and `lsdvd`: one "
           "process each time (`posix_spawn`, output to /dev/null), ifotool built in Release.\n\n"
        << "| image | bytes | `LoadFromImage` | `LoadFromFolder` of the same disc | floor | ratio | libdvdread | ratio | "
           "`ifotool info` | `lsdvd` | ratio |\n"
        << "|---|---|---|---|---|---|---|---|---|---|---|\n";
    for (const auto& image : g_Images) {
        const auto ns = [&](const char* what) { return results.Ns(Name(*image, what)); };
        // The eleven cells follow the order of the header above. Each ratio has the library's or
        // ifotool's time first, so a value below 1 means that side was faster.
        out << "| " << image->what << " | " << Grouped(static_cast<long long>(image->bytes)) << " | " << Duration(ns("load"))
            << " | " << Duration(ns("folder_load")) << " | " << Duration(ns("floor")) << " | " << Ratio(ns("load"), ns("floor"))
            << " | " << Duration(ns("dvdread")) << " | " << Ratio(ns("load"), ns("dvdread")) << " | "
            << Duration(ns("ifotool_info")) << " | " << Duration(ns("lsdvd")) << " | " << Ratio(ns("ifotool_info"), ns("lsdvd"))
            << " |\n";
    }
}

} // namespace zerlin_bench
