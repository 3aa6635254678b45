// The editing benchmarks: insertions and deletions in full maps, appended cells, copied titles.
#include "editing_bench.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include <benchmark/benchmark.h>

#include "alloc_count.h"
#include "common/byte_order.h"
#include "format.h"
#include "pointer_index_list.h"
#include "zerlin/maps.h"
#include "zerlin/pgc.h"

namespace zerlin_bench {

namespace {

using ZERLIN::CCellAddrTable;
using ZERLIN::CNodeList;
using ZERLIN::CPGCCellTable;
using ZERLIN::CVOBUAddrMap;
using ZERLIN::tag_C_INFO;

// Measures what edits of the map and cell tables cost in time and memory, and whether an edit at
// the front disturbs the other entries. PrepareEditing fills g_Memory and g_FrontEdits by
// counting, with no timing; RegisterEditing registers the timed benchmarks under names built by
// MapName and ListName. EditingTargets and the two report functions then read those vectors and
// look the timings up by the same names, so they need PrepareEditing and the benchmark run to come
// first. The inputs are synthetic file images whose values follow from the entry's index, which
// lets an entry be recognised after it has shifted.
const int FULL_MAP = 65535;
// Cell numbers are stored in one byte as i + 1, so 255 is the largest count that does not wrap.
const int FULL_CELLS = 255;
const int FILM_CELLS = 4000; // the cell pieces of the largest film input
// Kept in ascending order: the targets take the first as the smallest size, and the report divides
// the last by the first.
const int MAP_SIZES[] = {4096, 16384, FULL_MAP};

// The file image of a VOBU map of count entries: end address, then the sectors 16 x i.
std::vector<unsigned char> MapImage(int count)
{
    std::vector<unsigned char> bytes(4 + 4 * static_cast<std::size_t>(count));
    // The end address is the offset of the last byte, not the size: 65535 entries take 262144
    // bytes and store 262143.
    ZERLIN::StoreBE32(bytes.data(), static_cast<std::uint32_t>(bytes.size() - 1));
    for (int i = 0; i < count; ++i)
        ZERLIN::StoreBE32(bytes.data() + 4 + 4 * i, 16u * static_cast<std::uint32_t>(i));
    return bytes;
}

// The image of count cells: the 24-byte playback records, then the 4-byte position records.
std::vector<unsigned char> CellImage(int count)
{
    // Zeroed, so the fields not written below read as 0.
    std::vector<unsigned char> bytes(28 * static_cast<std::size_t>(count), 0);
    for (int i = 0; i < count; ++i) {
        unsigned char* playback = bytes.data() + 24 * i;
        // The ranges adjoin: the cell at index 2 gets 2000 at offset 8 and 2999 at offset 20.
        ZERLIN::StoreBE32(playback + 8, 1000u * static_cast<std::uint32_t>(i));
        ZERLIN::StoreBE32(playback + 20, 1000u * static_cast<std::uint32_t>(i) + 999);
        // The position records start after the last playback record: for 255 cells at byte 24 x
        // 255 = 6120 of 7140.
        unsigned char* position = bytes.data() + 24 * count + 4 * i;
        ZERLIN::StoreBE16(position, 1);
        position[3] = static_cast<unsigned char>(i + 1);
    }
    return bytes;
}

// The image of a cell address table of count cell pieces of 16 sectors each, 250 cells to a VOB.
std::vector<unsigned char> CellAddressImage(int count)
{
    std::vector<unsigned char> bytes(8 + 12 * static_cast<std::size_t>(count), 0);
    // The number of VOBs, rounded up: 4000 pieces give 4249 / 250 = 16, and 251 would give 2.
    ZERLIN::StoreBE16(bytes.data(), static_cast<std::uint16_t>((count + 249) / 250));
    ZERLIN::StoreBE32(bytes.data() + 4, static_cast<std::uint32_t>(bytes.size() - 1));
    for (int i = 0; i < count; ++i) {
        unsigned char* piece = bytes.data() + 8 + 12 * i;
        // VOB and cell numbers both start at 1, so piece 249 is VOB 1 cell 250 and piece 250 is
        // VOB 2 cell 1.
        ZERLIN::StoreBE16(piece, static_cast<std::uint16_t>(i / 250 + 1));
        piece[2] = static_cast<unsigned char>(i % 250 + 1);
        ZERLIN::StoreBE32(piece + 4, 16u * static_cast<std::uint32_t>(i));
        ZERLIN::StoreBE32(piece + 8, 16u * static_cast<std::uint32_t>(i) + 15);
    }
    return bytes;
}

// Leaves entry i holding 16 x i, the value CheckFrontEdit expects to find again.
void FillMap(CVOBUAddrMap& map, int count)
{
    const std::vector<unsigned char> image = MapImage(count);
    map.Parse(image.data(), image.size());
}

struct MemoryRow {
    std::string table;
    std::string how;
    int entries = 0;
    // Bytes of one entry on disc; the general memory limit is derived from it.
    int discSize = 0;
    std::int64_t heldBytes = 0;
    std::int64_t allocations = 0;
    double tightLimit = 0; // bytes per entry that a parsed table must stay within; 0: none
};

// Filled by PrepareEditing, read by EditingTargets and ReportMemory; while it is empty there are
// no memory verdicts and no table rows.
std::vector<MemoryRow> g_Memory;

// An edit at the front of a full map: how many entries changed address or contents.
struct FrontEdit {
    // Only the pointer is kept, so the text has to outlive g_FrontEdits; the callers pass string
    // literals.
    const char* what;
    // One less after a delete than after an insert, because the deleted entry cannot be looked up.
    int checked = 0;
    int moved = 0;
    int changed = 0;
    std::int64_t allocations = 0;
    std::int64_t heldBytes = 0;
};

std::vector<FrontEdit> g_FrontEdits;

// Counts what fill allocates in a new Table. The row's strings are set and the table is
// constructed before the scope opens, so neither is counted, and the counters are read while the
// table is still alive and holding its memory.
template <class Table, class Fill> MemoryRow Measure(const char* table, const char* how, int entries, int discSize, Fill fill)
{
    MemoryRow row;
    row.table = table;
    row.how = how;
    row.entries = entries;
    row.discSize = discSize;
    Table t;
    AllocScope scope;
    fill(t);
    row.heldBytes = scope.HeldBytes();
    row.allocations = scope.Allocations();
    benchmark::DoNotOptimize(&t);
    return row;
}

// Remembers the address of each entry of a full map, makes one edit at the front, then finds the
// old entries at their shifted positions and compares address and value.
FrontEdit CheckFrontEdit(const char* what, bool insert)
{
    FrontEdit edit;
    edit.what = what;
    CVOBUAddrMap map;
    FillMap(map, FULL_MAP);
    std::vector<std::uint32_t*> before(FULL_MAP);
    for (int i = 0; i < FULL_MAP; ++i)
        before[i] = map.GetNode(i);
    // Opened after the map and the address list are built, so that it sees the edit alone.
    AllocScope scope;
    if (insert)
        map.InsertNode(0);
    else
        map.DeleteNode(0);
    edit.allocations = scope.Allocations();
    edit.heldBytes = scope.HeldBytes();
    // After an insert old entry i sits at i + 1; after a delete old entry i (from 1) sits at i - 1.
    const int shift = insert ? 1 : -1;
    // Old entry 0 is gone after a delete, so 65534 entries are checked; after an insert all 65535
    // are, the last of them at index 65535.
    for (int i = insert ? 0 : 1; i < FULL_MAP; ++i) {
        std::uint32_t* now = map.GetNode(i + shift);
        ++edit.checked;
        edit.moved += now != before[i];
        // The null test comes before the read of the value; a missing entry counts as changed.
        edit.changed += now == nullptr || *now != 16u * static_cast<std::uint32_t>(i);
    }
    return edit;
}

} // namespace

// Runs the counted measurements. The images are built outside Measure so that their own buffers
// stay out of the counts, and both vectors are cleared first so that a second call replaces the
// rows instead of doubling them.
void PrepareEditing()
{
    const std::vector<unsigned char> map = MapImage(FULL_MAP);
    const std::vector<unsigned char> cells = CellImage(FULL_CELLS);
    g_Memory.clear();
    g_Memory.push_back(Measure<CVOBUAddrMap>("VOBU address map", "`Parse` of the file image", FULL_MAP, 4,
                                             [&](CVOBUAddrMap& t) { t.Parse(map.data(), map.size()); }));
    // Applies to the row just pushed, so it has to stay directly after that push_back. For 65535
    // entries it allows 327675 bytes, against 262140 for the bare 4-byte values.
    g_Memory.back().tightLimit = 5;
    const std::vector<unsigned char> pieces = CellAddressImage(FILM_CELLS);
    g_Memory.push_back(Measure<CCellAddrTable>("cell address table (C_ADT)", "`Parse` of the file image", FILM_CELLS, 12,
                                               [&](CCellAddrTable& t) { t.Parse(pieces.data(), pieces.size()); }));
    // For 4000 pieces this allows 56000 bytes, against 48000 for the 12-byte records.
    g_Memory.back().tightLimit = 14;
    // Gets no tight limit: a table grown entry by entry is held only to the general one.
    g_Memory.push_back(Measure<CVOBUAddrMap>("VOBU address map", "`AddNode()` one at a time", FULL_MAP, 4, [&](CVOBUAddrMap& t) {
        for (int i = 0; i < FULL_MAP; ++i)
            *t.AddNode() = 16u * static_cast<std::uint32_t>(i);
    }));
    g_Memory.push_back(Measure<CPGCCellTable>("cell table (C_PBIT + C_POSIT)", "`Parse` of the file image", FULL_CELLS, 28,
                                              [&](CPGCCellTable& t) { t.Parse(cells.data(), cells.size(), FULL_CELLS); }));
    g_Memory.push_back(Measure<CPGCCellTable>("cell table (C_PBIT + C_POSIT)", "`AddNode()` one at a time", FULL_CELLS, 28,
                                              [&](CPGCCellTable& t) {
                                                  for (int i = 0; i < FULL_CELLS; ++i)
                                                      t.AddNode()->C_CELL_IDN = static_cast<unsigned char>(i + 1);
                                              }));
    g_FrontEdits.clear();
    g_FrontEdits.push_back(CheckFrontEdit("`InsertNode(0)`", true));
    g_FrontEdits.push_back(CheckFrontEdit("`DeleteNode(0)`", false));
}

namespace {

// The name is also the key under which the timing is looked up, so registration, targets and
// report all go through here. Example: edit/VOBU_ADMAP:4096/InsertNode(0).
std::string MapName(int size, const char* what) { return "edit/VOBU_ADMAP:" + std::to_string(size) + "/" + what; }

// Part of the benchmark names of both the maps and the bare lists, although the lists call Insert
// and Delete.
const char* const INSERT_FRONT = "InsertNode(0)";
const char* const DELETE_FRONT = "DeleteNode(0)";
const char* const APPEND_ALL = "AddNode*n";
// A complete benchmark name, unlike the three above, which MapName or ListName has to complete.
const char* const APPEND_CELLS = "edit/C_PBIT/AddNode*255";

// Edits are timed one by one; every batch edits the map back to its size untimed.
int Batch(int size) { return std::min(4096, size / 16); }

// The size is written into the text and has to agree with FULL_MAP, which the list benchmarks use
// for filling.
std::string ListName(const char* layout, const char* what) { return std::string("edit/list:65535:") + layout + "/" + what; }

const char* const RUNS = "runs";
const char* const POINTER_INDEX = "pointer-index";

// Front edits on a list of FULL_MAP entries filled at once, timed one by one like those of the map.
template <class List> void RegisterListEdits(const char* layout)
{
    // One AddRun call constructs all the entries in the slots it hands out, entry k with the value
    // 16 x k. The lambda captures nothing and is copied into the benchmarks, which run after this
    // function has returned.
    auto fill = [](List& list) {
        list.AddRun(FULL_MAP, [](std::uint32_t* slot, std::size_t k) {
            return new (slot) std::uint32_t(16u * static_cast<std::uint32_t>(k));
        });
    };
    benchmark::RegisterBenchmark(ListName(layout, INSERT_FRONT).c_str(), [fill](benchmark::State& state) {
        List list;
        fill(list);
        // Batch(65535) is the smaller of 4096 and 4095, so the list grows by at most a sixteenth
        // before it is cut back.
        const int batch = Batch(FULL_MAP);
        int done = 0;
        for (auto _ : state) {
            benchmark::DoNotOptimize(list.Insert(0));
            if (++done == batch) {
                state.PauseTiming();
                // Removes from the back as many entries as were inserted at the front. This
                // restores the count, not the contents, and leaves done at 0 for the next batch.
                for (; done > 0; --done)
                    list.Delete(list.GetCount() - 1);
                state.ResumeTiming();
            }
        }
    });
    benchmark::RegisterBenchmark(ListName(layout, DELETE_FRONT).c_str(), [fill](benchmark::State& state) {
        List list;
        fill(list);
        const int batch = Batch(FULL_MAP);
        int done = 0;
        for (auto _ : state) {
            benchmark::DoNotOptimize(list.Delete(0));
            if (++done == batch) {
                state.PauseTiming();
                // Refills at the back one entry at a time, so the entries left from the single
                // AddRun dwindle as batches go by.
                for (; done > 0; --done)
                    list.Add();
                state.ResumeTiming();
            }
        }
    });
}

} // namespace

// Only registers; the bodies run later, which is why they capture size by value. A new name has to
// be built the same way here and in the functions that read the results.
void RegisterEditing()
{
    RegisterListEdits<CNodeList<std::uint32_t>>(RUNS);
    RegisterListEdits<PointerIndexList<std::uint32_t>>(POINTER_INDEX);
    for (int size : MAP_SIZES) {
        benchmark::RegisterBenchmark(MapName(size, INSERT_FRONT).c_str(), [size](benchmark::State& state) {
            CVOBUAddrMap map;
            FillMap(map, size);
            // Pausing the timer has a cost of its own, so the map is restored once per batch:
            // every 256 edits at 4096 entries, every 1024 at 16384.
            const int batch = Batch(size);
            int done = 0;
            for (auto _ : state) {
                benchmark::DoNotOptimize(map.InsertNode(0));
                if (++done == batch) {
                    state.PauseTiming();
                    // Trims at the back, so the untimed repair does not itself edit the front
                    // being measured.
                    for (; done > 0; --done)
                        map.DeleteNode(map.GetCount() - 1);
                    state.ResumeTiming();
                }
            }
        });
        benchmark::RegisterBenchmark(MapName(size, DELETE_FRONT).c_str(), [size](benchmark::State& state) {
            CVOBUAddrMap map;
            FillMap(map, size);
            const int batch = Batch(size);
            int done = 0;
            for (auto _ : state) {
                benchmark::DoNotOptimize(map.DeleteNode(0));
                if (++done == batch) {
                    state.PauseTiming();
                    // The appended entries bring back only the count; their values are left unset
                    // because the timing does not depend on them.
                    for (; done > 0; --done)
                        map.AddNode();
                    state.ResumeTiming();
                }
            }
        });
        benchmark::RegisterBenchmark(MapName(size, APPEND_ALL).c_str(), [size](benchmark::State& state) {
            for (auto _ : state) {
                // The map is created and destroyed inside the iteration, so the time covers
                // building from empty, with all the growth, and freeing.
                CVOBUAddrMap map;
                for (int i = 0; i < size; ++i)
                    *map.AddNode() = static_cast<std::uint32_t>(i);
                benchmark::DoNotOptimize(&map);
            }
        })->Unit(benchmark::kMicrosecond);
    }
    benchmark::RegisterBenchmark(APPEND_CELLS, [](benchmark::State& state) {
        for (auto _ : state) {
            // As with the maps, a new table per iteration: 255 appends and the destruction are
            // timed together.
            CPGCCellTable cells;
            for (int i = 0; i < FULL_CELLS; ++i)
                cells.AddNode()->C_CELL_IDN = static_cast<unsigned char>(i + 1);
            benchmark::DoNotOptimize(&cells);
        }
    })->Unit(benchmark::kMicrosecond);
}

// Gives the verdicts in a fixed order: front edits by count, front edits by size, runs against
// pointers, the tight limits, the general limit. Timings that are absent yield a verdict with
// known false and "not measured", not a failure to return one.
std::vector<Verdict> EditingTargets(const Results& results)
{
    std::vector<Verdict> verdicts;
    for (const FrontEdit& edit : g_FrontEdits) {
        Verdict v;
        v.target = "an edit at the front moves no entry contents";
        v.subject = std::string(edit.what) + ", VOBU map of 65535 entries";
        v.measured = std::to_string(edit.moved) + " of " + std::to_string(edit.checked) + " entries changed address, " +
                     std::to_string(edit.changed) + " changed value";
        v.met = edit.moved == 0 && edit.changed == 0;
        // Comes from counting in PrepareEditing, so no timing has to be present.
        v.known = true;
        verdicts.push_back(v);
    }
    for (const char* what : {INSERT_FRONT, DELETE_FRONT}) {
        const double small = results.Ns(MapName(MAP_SIZES[0], what));
        const double large = results.Ns(MapName(FULL_MAP, what));
        Verdict v;
        v.target = "an edit at the front costs the same at every size (largest ÷ smallest ≤ 1.5)";
        v.subject = std::string("`") + what + "`, " + Grouped(MAP_SIZES[0]) + " and " + Grouped(FULL_MAP) + " entries";
        // The smaller size is the divisor, so it must be above 0; a negative value marks a timing
        // that is absent.
        v.known = small > 0 && large >= 0;
        v.measured = v.known ? Duration(small) + " and " + Duration(large) + ": " + Ratio(large, small) : "not measured";
        // With 40 ns at 4096 entries, up to 60 ns at 65535 meets the target.
        v.met = v.known && large <= 1.5 * small;
        verdicts.push_back(v);
    }
    for (const char* what : {INSERT_FRONT, DELETE_FRONT}) {
        const std::string runs = ListName(RUNS, what), index = ListName(POINTER_INDEX, what);
        // now is the layout of runs; before is the pointer index, the divisor of the ratio, and so
        // has to be above 0.
        const double now = results.Ns(runs), before = results.Ns(index);
        Verdict v;
        v.target = "an edit at the front costs no more with runs than with one pointer per entry (the layout before)";
        v.subject = std::string("`") + what + "`, list of 65535 entries filled at once";
        v.known = now >= 0 && before > 0;
        v.measured = v.known ? Duration(now) + " vs " + Duration(before) + ": " + Ratio(now, before) + " (spread " +
                                   Fixed(100 * results.Cv(runs), 1) + " % / " + Fixed(100 * results.Cv(index), 1) + " %)"
                             : "not measured";
        v.met = v.known && now <= before;
        // A spread above 20 % on either side marks the comparison as noisy; met keeps its value.
        v.noisy = results.Cv(runs) > 0.20 || results.Cv(index) > 0.20;
        verdicts.push_back(v);
    }
    for (const MemoryRow& row : g_Memory) {
        // A limit of 0 means none was set, so only the two parsed tables with a tight limit pass.
        if (row.tightLimit <= 0)
            continue;
        const double perEntry = static_cast<double>(row.heldBytes) / row.entries;
        Verdict v;
        v.target = "bytes held per entry of a parsed table ≤ " + Fixed(row.tightLimit, 0);
        v.subject =
            row.table + ", " + Grouped(row.entries) + " entries of " + std::to_string(row.discSize) + " bytes, " + row.how;
        v.measured = Fixed(perEntry, 2) + " ≤ " + Fixed(row.tightLimit, 0);
        v.met = perEntry <= row.tightLimit;
        v.known = true;
        verdicts.push_back(v);
    }
    // Covers all the rows, so a table with a tight limit receives a second verdict here.
    for (const MemoryRow& row : g_Memory) {
        const double perEntry = static_cast<double>(row.heldBytes) / row.entries;
        // With 8-byte pointers this is 16 for a map entry, 32 for a cell address and 64 for a
        // cell. ReportMemory repeats the formula, and the two must change together.
        const double limit = 2.0 * row.discSize + sizeof(void*);
        Verdict v;
        v.target = "bytes held per entry ≤ 2 × size on disc + one pointer";
        v.subject = row.table + ", " + Grouped(row.entries) + " entries, " + row.how;
        v.measured = Fixed(perEntry, 2) + " ≤ " + Fixed(limit, 0);
        v.met = perEntry <= limit;
        v.known = true;
        verdicts.push_back(v);
    }
    return verdicts;
}

void ReportMemory(std::ostream& out)
{
    out << "\nBytes counted by the bench binary's replacement of the global `operator new`: what the table "
           "holds on the heap after it was filled, divided by its entries (the table object itself, on the "
           "stack, is not counted). The limit is twice the entry's size on disc plus one "
        << sizeof(void*) << "-byte pointer that indexes it.\n\n";
    out << "| table | filled by | entries | bytes held | per entry | allocations | limit per entry | within |\n";
    out << "|---|---|---|---|---|---|---|---|\n";
    for (const MemoryRow& row : g_Memory) {
        const double perEntry = static_cast<double>(row.heldBytes) / row.entries;
        const double limit = 2.0 * row.discSize + sizeof(void*);
        // The general limit only; the last column says yes when the tight limit, if the row has
        // one, is met as well.
        const bool within = perEntry <= limit;
        out << "| " << row.table << " | " << row.how << " | " << Grouped(row.entries) << " | " << Grouped(row.heldBytes) << " | "
            << Fixed(perEntry, 2) << " | " << Grouped(row.allocations) << " | " << Fixed(limit, 0) << " (2 × " << row.discSize
            << " + " << sizeof(void*) << ")"
            << (row.tightLimit > 0 ? "; a parsed table: " + Fixed(row.tightLimit, 0) : std::string()) << " | "
            << (within && (row.tightLimit <= 0 || perEntry <= row.tightLimit) ? "yes" : "**no**") << " |\n";
    }
}

// Writes the front edit counts, the timings by map size, the comparison of the list layouts, and
// the cell and copy timings. The two names for the copy come from the caller because those
// benchmarks are not registered here.
void ReportEditing(const Results& results, const std::string& copyName, const std::string& floorName, std::ostream& out)
{
    out << "\nA map of 65535 entries whose sectors are known, edited once at the front; then every entry "
           "is looked up at its new position:\n\n";
    out << "| edit | entries that changed address | entries whose value changed | allocations | bytes held afterwards |\n";
    out << "|---|---|---|---|---|\n";
    for (const FrontEdit& edit : g_FrontEdits) {
        out << "| " << edit.what << " | " << edit.moved << " of " << edit.checked << " | " << edit.changed << " | "
            << edit.allocations << " | " << edit.heldBytes << " |\n";
    }
    out << "\nMedian time of one edit, by map size (inserts and deletes are timed one at a time; the map is "
           "brought back to its size, untimed, every "
        << Batch(FULL_MAP) << " edits at the largest size):\n\n";
    out << "| edit |";
    for (int size : MAP_SIZES)
        out << " " << Grouped(size) << " entries |";
    out << " largest ÷ smallest |\n|---|";
    // Runs one step past the number of sizes to cover the ratio column: three sizes give four
    // separators after the one for the edit.
    for (std::size_t i = 0; i <= sizeof MAP_SIZES / sizeof MAP_SIZES[0]; ++i)
        out << "---|";
    out << "\n";
    // The first of each pair is the key for MapName, the second the label printed in the table.
    const std::pair<const char*, const char*> rows[] = {
        {INSERT_FRONT, "`InsertNode(0)`"},
        {DELETE_FRONT, "`DeleteNode(0)`"},
        {APPEND_ALL, "build the map with `AddNode()`, per entry"},
    };
    for (const auto& [what, label] : rows) {
        out << "| " << label << " |";
        // Building is timed as a whole, so its time is divided by the size to compare sizes; the
        // other rows already are the time of one edit.
        const bool perEntry = std::strcmp(what, APPEND_ALL) == 0;
        double first = -1, last = -1;
        for (int size : MAP_SIZES) {
            double ns = results.Ns(MapName(size, what));
            // A negative value is left undivided so that it still reads as not measured.
            if (ns >= 0 && perEntry)
                ns /= size;
            // Takes the first size that has a timing, so if the smallest was not run the ratio
            // starts from the next one.
            if (first < 0)
                first = ns;
            last = ns;
            out << " " << Duration(ns) << " |";
        }
        out << " " << Ratio(last, first) << " |\n";
    }
    out << "\nThe same front edits on the entry container itself, a list of 65535 entries filled at once, in "
           "the layout of runs and in the layout before it (one pointer per entry, kept in the bench for this "
           "comparison):\n\n| edit | runs | one pointer per entry | runs ÷ pointers |\n|---|---|---|---|\n";
    for (const char* what : {INSERT_FRONT, DELETE_FRONT}) {
        const double now = results.Ns(ListName(RUNS, what)), before = results.Ns(ListName(POINTER_INDEX, what));
        out << "| `" << what << "` | " << Duration(now) << " | " << Duration(before) << " | " << Ratio(now, before) << " |\n";
    }
    const double cells = results.Ns(APPEND_CELLS);
    // The -1 passes the missing timing on to Duration instead of a quotient.
    out << "\nAppending " << FULL_CELLS << " cells to a new cell table with `AddNode()` (and destroying it): " << Duration(cells)
        << ", " << Duration(cells >= 0 ? cells / FULL_CELLS : -1) << " per cell.\n";
    const double copy = results.Ns(copyName);
    // The ratio sets the object copy against the benchmark named floorName, the plain copy with
    // byte swap.
    out << "\nCopying the largest title set object (`" << copyName << "`, copy construction and destruction): " << Duration(copy)
        << ", " << Ratio(copy, results.Ns(floorName)) << " the copy with byte swap of its file's bytes.\n";
}

} // namespace zerlin_bench
