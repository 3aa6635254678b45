// Counts what the process allocates through the global operator new, so that the benchmark can
// say how many bytes and allocations a table holds per entry. The bench binary replaces every
// form of the global operator new and delete; the library, loaded as a shared object, allocates
// through them too.
#ifndef ZERLIN_BENCH_ALLOC_COUNT_H
#define ZERLIN_BENCH_ALLOC_COUNT_H

#include <cstdint>

namespace zerlin_bench {

// Counts while it lives: the allocations made since it was opened and the bytes they hold now,
// less the bytes released meanwhile.
class AllocScope {
public:
    AllocScope();
    AllocScope(const AllocScope&) = delete;
    AllocScope& operator=(const AllocScope&) = delete;
    ~AllocScope();
    std::int64_t Allocations() const;
    std::int64_t HeldBytes() const;
    // The most bytes held at once since the scope opened, above what was held when it opened.
    std::int64_t PeakBytes() const;

private:
    std::int64_t m_Allocations;
    std::int64_t m_LiveBytes;
};

} // namespace zerlin_bench

#endif
