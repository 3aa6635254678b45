// Loading, completing, writing and saving whole information files, next to libdvdread and the
// floors, for every input case.
#ifndef ZERLIN_BENCH_FILE_BENCH_H
#define ZERLIN_BENCH_FILE_BENCH_H

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "cases.h"
#include "results.h"

namespace zerlin_bench {

using CaseList = std::vector<std::shared_ptr<FileCase>>;

// Checks that the library loads the case and writes it back, and that libdvdread reads all of
// it; fills the check fields of the case.
void CheckFileCase(FileCase& fileCase);

// Registers the benchmarks of a checked case; scratch is a folder for the files that saving writes.
void RegisterFileCase(const std::shared_ptr<FileCase>& fileCase, const std::string& scratch);

// The names of the measurements of a case.
namespace op {
extern const char* const LOAD_FROM_BUFFER;
extern const char* const AUTO_COMPLETE;
extern const char* const GET_DATA;
extern const char* const ROUND_TRIP;
extern const char* const LOAD_FROM_FILE;
extern const char* const LOAD_FROM_FILE_FRESH;
extern const char* const SAVE_TO_FILE;
extern const char* const COPY;
extern const char* const IFO_OPEN;
extern const char* const DVD_OPEN_IFO_OPEN;
extern const char* const COPY_FLOOR;
extern const char* const FILE_FLOOR;
extern const char* const WRITE_FLOOR;
} // namespace op

std::string Name(const FileCase& fileCase, const char* operation);

// The targets on whole files: LoadFromFile against ifoOpen and the file floor, the round trip
// against the copy floor, and linear growth of each generated family.
std::vector<Verdict> FileTargets(const CaseList& cases, const Results& results);

// Nanoseconds per entry of each operation at every size of each generated family.
void ReportGrowth(const CaseList& cases, const Results& results, std::ostream& out);

// One section per family: the medians of every case, with their ratios to ifoOpen and the floors.
void ReportFileCases(const CaseList& cases, const Results& results, std::ostream& out);

} // namespace zerlin_bench

#endif
