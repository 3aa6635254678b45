// The replaced global operator new and delete. Each block carries its requested size in a header
// in front of the bytes handed out, so that every form of delete can subtract what it releases.
#include "alloc_count.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// The process has one thread while anything is counted (the benchmarks run single-threaded), but
// the library under test and the benchmark framework may allocate from anywhere; relaxed atomics
// keep the counts exact at little cost.
std::atomic<std::int64_t> g_Allocations{0};
std::atomic<std::int64_t> g_LiveBytes{0};

// The header keeps the size and the distance back to the start of the malloc block.
struct Header {
    std::size_t size;
    std::size_t offset;
};

constexpr std::size_t BASIC_ALIGN = alignof(std::max_align_t);

void* Allocate(std::size_t size, std::size_t alignment)
{
    if (alignment < BASIC_ALIGN)
        alignment = BASIC_ALIGN;
    // The header must fit in front of the aligned bytes; whole alignment units keep them aligned.
    const std::size_t front = ((sizeof(Header) + alignment - 1) / alignment) * alignment;
    void* base = nullptr;
    if (alignment == BASIC_ALIGN)
        base = std::malloc(front + size);
    else if (posix_memalign(&base, alignment, front + size) != 0)
        base = nullptr;
    if (base == nullptr)
        return nullptr;
    unsigned char* bytes = static_cast<unsigned char*>(base) + front;
    Header* header = reinterpret_cast<Header*>(bytes) - 1;
    header->size = size;
    header->offset = front;
    g_Allocations.fetch_add(1, std::memory_order_relaxed);
    g_LiveBytes.fetch_add(static_cast<std::int64_t>(size), std::memory_order_relaxed);
    return bytes;
}

void Release(void* p)
{
    if (p == nullptr)
        return;
    Header* header = static_cast<Header*>(p) - 1;
    g_LiveBytes.fetch_sub(static_cast<std::int64_t>(header->size), std::memory_order_relaxed);
    std::free(static_cast<unsigned char*>(p) - header->offset);
}

void* AllocateOrThrow(std::size_t size, std::size_t alignment)
{
    void* p = Allocate(size == 0 ? 1 : size, alignment);
    if (p == nullptr)
        throw std::bad_alloc();
    return p;
}

} // namespace

namespace zerlin_bench {

AllocTotals CurrentAllocTotals()
{
    AllocTotals totals;
    totals.allocations = g_Allocations.load(std::memory_order_relaxed);
    totals.liveBytes = g_LiveBytes.load(std::memory_order_relaxed);
    return totals;
}

} // namespace zerlin_bench

void* operator new(std::size_t size) { return AllocateOrThrow(size, BASIC_ALIGN); }
void* operator new[](std::size_t size) { return AllocateOrThrow(size, BASIC_ALIGN); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size == 0 ? 1 : size, BASIC_ALIGN); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size == 0 ? 1 : size, BASIC_ALIGN); }
void* operator new(std::size_t size, std::align_val_t a) { return AllocateOrThrow(size, static_cast<std::size_t>(a)); }
void* operator new[](std::size_t size, std::align_val_t a) { return AllocateOrThrow(size, static_cast<std::size_t>(a)); }
void* operator new(std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept
{
    return Allocate(size == 0 ? 1 : size, static_cast<std::size_t>(a));
}
void* operator new[](std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept
{
    return Allocate(size == 0 ? 1 : size, static_cast<std::size_t>(a));
}

void operator delete(void* p) noexcept { Release(p); }
void operator delete[](void* p) noexcept { Release(p); }
void operator delete(void* p, std::size_t) noexcept { Release(p); }
void operator delete[](void* p, std::size_t) noexcept { Release(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { Release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { Release(p); }
void operator delete(void* p, std::align_val_t) noexcept { Release(p); }
void operator delete[](void* p, std::align_val_t) noexcept { Release(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { Release(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { Release(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { Release(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { Release(p); }
