// The buttons benchmark's disc: the buttons fixture with its video manager menu stretched to many
// VOBUs, each a copy of the menu's first navigation pack followed by sectors of zeros that the
// file leaves as holes, and its VOBU map and cell grown to match.
#include "buttons_bench.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include <benchmark/benchmark.h>

#include "common/byte_order.h"
#include "format.h"
#include "zerlin/buttons.h"
#include "zerlin/disc.h"

namespace zerlin_bench {

namespace {

// The stretched menu spans 8192 × 16 = 131072 sectors, which at 2048 bytes each makes a 256 MiB
// VOB. A 2048-byte pack is stored per VOBU, so about 16 MiB of it is real data.
const int VOBUS = 8192;
const int SECTORS_PER_VOBU = 16;
const std::size_t SECTOR = 2048;
// The fields of a navigation pack of dvdauthor's layout that differ from VOBU to VOBU: the PCI
// data at 0x2D, the DSI data at 0x407.
const std::size_t PCI_LBN = 0x2D, DSI_LBN = 0x407 + 4, DSI_VOBU_EA = 0x407 + 8;

// Each string is both the name a benchmark is registered under and the key ReportButtons looks its
// time up by, so the two uses must stay identical.
const char* const LOAD = "buttons/load";
const char* const LOAD_FLOOR = "buttons/load_floor";

// The benchmark bodies are lambdas without captures, so the disc's path and the button count reach
// them, and later the report, through these globals.
std::string g_Root;
bool g_Made = false;
int g_Buttons = 0;

// Builds the disc under root from scratch: whatever an earlier run left there is deleted first.
// Gives false when the pack cannot be read, the VOB cannot be written, or the disc does not load
// or save.
bool MakeDisc(const std::string& root)
{
    namespace fs = std::filesystem;
    const std::string folder = root + "/VIDEO_TS";
    fs::remove_all(root);
    fs::create_directories(folder);
    fs::copy(std::string(ZERLIN_BENCH_FIXTURE_DIR) + "/discs/buttons/VIDEO_TS", folder);
    std::vector<unsigned char> pack(SECTOR);
    {
        // The first sector has to be read before the fopen below truncates this same file; the
        // inner block closes the stream by then.
        std::ifstream in(folder + "/VIDEO_TS.VOB", std::ios::binary);
        if (!in.read(reinterpret_cast<char*>(pack.data()), static_cast<std::streamsize>(SECTOR)))
            return false;
    }
    std::FILE* out = std::fopen((folder + "/VIDEO_TS.VOB").c_str(), "wb");
    if (out == nullptr)
        return false;
    bool written = true;
    for (int v = 0; v < VOBUS && written; ++v) {
        // VOBU v starts at sector 16 v: VOBU 3 starts at sector 48, byte 98304. Seeking there past
        // the previous pack leaves the 15 sectors between them as a hole.
        const std::uint32_t sector = static_cast<std::uint32_t>(v * SECTORS_PER_VOBU);
        ZERLIN::StoreBE32(&pack[PCI_LBN], sector);
        ZERLIN::StoreBE32(&pack[DSI_LBN], sector);
        // The end is stored relative to the VOBU's own start, so it is 15 in every pack, unlike
        // the two absolute sector numbers above.
        ZERLIN::StoreBE32(&pack[DSI_VOBU_EA], SECTORS_PER_VOBU - 1);
        written = std::fseek(out, static_cast<long>(sector) * static_cast<long>(SECTOR), SEEK_SET) == 0 &&
                  std::fwrite(pack.data(), 1, SECTOR, out) == SECTOR;
    }
    // The last pack ends 15 sectors short of the intended size. One zero byte at offset 268435455
    // brings the file to its full 268435456 bytes and leaves the tail a hole.
    written = written &&
              std::fseek(out, static_cast<long>(VOBUS) * SECTORS_PER_VOBU * static_cast<long>(SECTOR) - 1, SEEK_SET) == 0 &&
              std::fputc(0, out) == 0;
    // fclose comes first in the condition so that the file is closed even after a failed write; it
    // also reports errors of data still buffered until then.
    if (std::fclose(out) != 0 || !written)
        return false;

    // The menu's cell and maps name every VOBU of the stretched file.
    ZERLIN::CDiscInfo disc;
    if (!disc.LoadFromFolder(root.c_str()))
        return false;
    ZERLIN::CVMGInfo& vmg = disc.GetVMG();
    ZERLIN::CVOBUAddrMap& map = vmg.GetMenuVOBUAddrMap();
    // The fixture's own entries must go first, since the loop appends one start sector per VOBU:
    // 0, 16, 32 and so on up to 131056.
    map.Clear();
    for (int v = 0; v < VOBUS; ++v)
        *map.AddNode() = static_cast<std::uint32_t>(v * SECTORS_PER_VOBU);
    // Sector numbers count from 0, so the last is 131071. The cell's last VOBU then starts at
    // 131071 + 1 − 16 = 131056 and ends at 131071.
    const std::uint32_t last = static_cast<std::uint32_t>(VOBUS * SECTORS_PER_VOBU - 1);
    vmg.GetMenuCellAddrTable().GetNode(0)->C_EA = last;
    ZERLIN::tag_C_INFO& cell = *vmg.GetMenuPGCIUnitTable().GetNode(0)->languageUnit.GetPGC(0)->GetCellTable().GetNode(0);
    cell.C_LVOBU_SA = last + 1 - SECTORS_PER_VOBU;
    cell.C_LVOBU_EA = last;
    disc.AutoComplete();
    return disc.SaveToFolder(root.c_str());
}

} // namespace

void RegisterButtons(const std::string& work)
{
    g_Root = work + "/buttons";
    g_Made = MakeDisc(g_Root);
    // After a failure no benchmark is registered, and the report shows a dash for each time.
    if (!g_Made) {
        std::fprintf(stderr, "zerlin_bench: cannot make the buttons disc in %s\n", g_Root.c_str());
        return;
    }
    benchmark::RegisterBenchmark(LOAD, [](benchmark::State& state) {
        // The information files are loaded once, outside the timed loop, so the measured time
        // covers the buttons and not LoadFromFolder.
        ZERLIN::CDiscInfo disc;
        if (!disc.LoadFromFolder(g_Root.c_str())) {
            state.SkipWithError("the disc does not load");
            return;
        }
        for (auto _ : state) {
            ZERLIN::CDiscButtons buttons;
            // A load that succeeds but reports findings also stops the benchmark, because its time
            // would describe a different amount of work.
            if (!buttons.Load(disc, g_Root.c_str()) || !buttons.GetFindings().empty()) {
                state.SkipWithError("the buttons do not load cleanly");
                return;
            }
            // Reset in each iteration, so that the reported number is the buttons of one load and
            // not a sum over iterations. The counting itself is part of the timed loop.
            g_Buttons = 0;
            for (const ZERLIN::tag_CELL_BUTTONS& cell : buttons.GetCells())
                for (const ZERLIN::tag_HIGHLIGHT_SET& set : cell.sets)
                    g_Buttons += set.pci.GetButtonCount();
        }
    });
    // The same navigation packs read alone: the menu VOB's, then the title set's few.
    benchmark::RegisterBenchmark(LOAD_FLOOR, [](benchmark::State& state) {
        ZERLIN::CDiscInfo disc;
        if (!disc.LoadFromFolder(g_Root.c_str())) {
            state.SkipWithError("the disc does not load");
            return;
        }
        unsigned char sector[SECTOR];
        // The map pointers refer to tables inside disc, which must therefore outlive the loop
        // below.
        const struct {
            const char* name;
            const ZERLIN::CVOBUAddrMap* map;
        } sets[] = {{"VIDEO_TS.VOB", &disc.GetVMG().GetMenuVOBUAddrMap()},
                    {"VTS_01_0.VOB", &disc.GetVTS(1)->GetMenuVOBUAddrMap()},
                    {"VTS_01_1.VOB", &disc.GetVTS(1)->GetVOBUAddrMap()}};
        for (auto _ : state) {
            for (const auto& set : sets) {
                const int fd = ::open((g_Root + "/VIDEO_TS/" + set.name).c_str(), O_RDONLY);
                // Each map entry is a sector number, so entry 48 is read at byte 98304.
                // DoNotOptimize keeps the result of pread in use.
                for (int i = 0; i < set.map->GetCount(); ++i)
                    benchmark::DoNotOptimize(
                        ::pread(fd, sector, SECTOR, static_cast<off_t>(*set.map->GetNode(i)) * static_cast<off_t>(SECTOR)));
                ::close(fd);
            }
        }
    });
}

// Bytes read are computed from the constants and not measured: 8192 × 2048 = 16777216 of
// 268435456.
void ReportButtons(const Results& results, std::ostream& out)
{
    out << "\nThe buttons fixture disc with its video manager menu stretched to " << VOBUS << " VOBUs of " << SECTORS_PER_VOBU
        << " sectors (" << Fixed(double(VOBUS) * SECTORS_PER_VOBU * SECTOR / (1 << 20), 0)
        << " MiB, sparse), each VOBU's navigation pack a copy of the menu's first, read with `CDiscButtons::Load`, which reads "
           "one "
           "sector per VOBU of every set (a test counts the reads); "
        << g_Buttons << " buttons listed.\n\n"
        << "| what | time | bytes read of the menu VOB |\n|---|---|---|\n"
        << "| `CDiscButtons::Load` (every pack read, validated and parsed, highlights compared) | "
        << (results.Has(LOAD) ? Duration(results.Ns(LOAD)) : std::string("—")) << " | "
        << Grouped(static_cast<long long>(VOBUS) * 2048) << " of "
        << Grouped(static_cast<long long>(VOBUS) * SECTORS_PER_VOBU * 2048) << " |\n"
        << "| floor: the same sectors read alone (open, pread each, close, per set) | "
        << (results.Has(LOAD_FLOOR) ? Duration(results.Ns(LOAD_FLOOR)) : std::string("—")) << " | the same |\n"
        << "\nThe load costs " << Ratio(results.Ns(LOAD), results.Ns(LOAD_FLOOR)) << " the floor.\n";
}

} // namespace zerlin_bench
