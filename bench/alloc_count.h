// Counts what the process allocates through the global operator new, so that a benchmark can say
// how many bytes and allocations a table holds per entry. The bench binary replaces every form of
// the global operator new and delete; the library, loaded as a shared object, allocates through
// them too.
#ifndef ZERLIN_BENCH_ALLOC_COUNT_H
#define ZERLIN_BENCH_ALLOC_COUNT_H

#include <cstddef>
#include <cstdint>

namespace zerlin_bench {

struct AllocTotals {
    std::int64_t allocations = 0;  // calls of operator new since the program started
    std::int64_t liveBytes = 0;    // bytes requested and not yet released
};

AllocTotals CurrentAllocTotals();

// What happened between construction and Held(): allocations made and bytes still held.
class AllocScope {
public:
    AllocScope() : m_Start(CurrentAllocTotals()) {}
    std::int64_t Allocations() const { return CurrentAllocTotals().allocations - m_Start.allocations; }
    std::int64_t HeldBytes() const { return CurrentAllocTotals().liveBytes - m_Start.liveBytes; }

private:
    AllocTotals m_Start;
};

} // namespace zerlin_bench

#endif
