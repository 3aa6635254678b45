// Counts the bytes and blocks that operator new hands out while an AllocationCount lives, so that
// a test can bound what loading a hostile file costs. The test binary replaces the global
// operator new and delete for this (allocation_counter.cpp); outside a count they only pass
// through to malloc and free.
#ifndef ZERLIN_TEST_ALLOCATION_COUNTER_H
#define ZERLIN_TEST_ALLOCATION_COUNTER_H

#include <cstddef>

class AllocationCount {
public:
    AllocationCount();
    AllocationCount(const AllocationCount&) = delete;
    AllocationCount& operator=(const AllocationCount&) = delete;
    ~AllocationCount();

    // Totals since construction; freed blocks are not subtracted.
    std::size_t Bytes() const;
    std::size_t Blocks() const;
};

// While an AllocationFailure lives, operator new hands out the first `allowed` blocks and then
// throws std::bad_alloc for every later one, as a heap that has run out would.
class AllocationFailure {
public:
    explicit AllocationFailure(std::size_t allowed);
    AllocationFailure(const AllocationFailure&) = delete;
    AllocationFailure& operator=(const AllocationFailure&) = delete;
    ~AllocationFailure();

    // True once an allocation was refused.
    bool Refused() const;
};

// What loading size bytes may cost: a small multiple of the bytes plus the objects of an empty
// file. A file of one-byte entries (program maps) takes a pointer and a slot per byte in memory,
// and growing containers copy, hence the factor.
inline std::size_t AllocationAllowance(std::size_t size) { return 32 * size + 256 * 1024; }

#endif
