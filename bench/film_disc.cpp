// Writes the information files of a film-sized disc and times how long the library takes to load
// it as a whole disc, for the comparison with a load through the Python module
// (bench/python_load.py).
//
//   zerlin_film_disc FOLDER [LOADS]   writes FOLDER/VIDEO_TS, prints the median load in ms
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "generate.h"
#include "zerlin/zerlin.h"

namespace {

bool Write(const std::filesystem::path& path, const std::vector<unsigned char>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FOLDER [LOADS]\n", argv[0]);
        return 2;
    }
    const int loads = argc > 2 ? std::max(1, std::atoi(argv[2])) : 50;
    const std::filesystem::path folder = std::filesystem::path(argv[1]) / "VIDEO_TS";
    std::filesystem::create_directories(folder);
    // A two-hour film: 40000 video object units, a time map entry every 2 s, 1000 cells in four
    // title chains, chapter menus in one language; one title in the video manager.
    const zerlin_bench::Generated vts = zerlin_bench::GenerateTitleSet({4, 250, 125, 1, 4, 8, 40000, 4000});
    const zerlin_bench::Generated vmg = zerlin_bench::GenerateManager({1, 1, 1, 4, 8});
    for (const char* name : {"VIDEO_TS.IFO", "VIDEO_TS.BUP"}) {
        if (!Write(folder / name, vmg.bytes))
            return 1;
    }
    for (const char* name : {"VTS_01_0.IFO", "VTS_01_0.BUP"}) {
        if (!Write(folder / name, vts.bytes))
            return 1;
    }

    std::vector<double> times;
    for (int i = 0; i < loads; ++i) {
        ZERLIN::CDiscInfo disc;
        const auto start = std::chrono::steady_clock::now();
        const bool loaded = disc.LoadFromFolder(argv[1]);
        const auto end = std::chrono::steady_clock::now();
        if (!loaded)
            return 1;
        times.push_back(std::chrono::duration<double, std::milli>(end - start).count());
    }
    std::sort(times.begin(), times.end());
    std::printf("%.4f\n", times[times.size() / 2]);
    return 0;
}
