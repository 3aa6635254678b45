// The replaced global operator new and delete. They count only while an AllocScope is open, so
// that the timed benchmarks allocate exactly as a host would, through malloc and free; what a
// block holds is what the allocator reports for it (malloc_usable_size), so the counts include
// its rounding.
#include "alloc_count.h"

#include <cstddef>
#include <cstdlib>
#include <malloc.h>
#include <new>

namespace {

// The benchmarks run on one thread and count nothing; counting happens before them, on the main
// thread only.
int g_Scopes = 0;
std::int64_t g_Allocations = 0;
std::int64_t g_LiveBytes = 0;
std::int64_t g_PeakBytes = 0;

void* Allocate(std::size_t size, std::size_t alignment)
{
    if (size == 0)
        size = 1;
    void* p = alignment <= alignof(std::max_align_t)
                  ? std::malloc(size)
                  : std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment);
    if (p != nullptr && g_Scopes > 0) {
        ++g_Allocations;
        g_LiveBytes += static_cast<std::int64_t>(malloc_usable_size(p));
        if (g_LiveBytes > g_PeakBytes)
            g_PeakBytes = g_LiveBytes;
    }
    return p;
}

void* AllocateOrThrow(std::size_t size, std::size_t alignment)
{
    void* p = Allocate(size, alignment);
    if (p == nullptr)
        throw std::bad_alloc();
    return p;
}

void Release(void* p)
{
    if (p != nullptr && g_Scopes > 0)
        g_LiveBytes -= static_cast<std::int64_t>(malloc_usable_size(p));
    std::free(p);
}

} // namespace

namespace zerlin_bench {

AllocScope::AllocScope()
{
    ++g_Scopes;
    m_Allocations = g_Allocations;
    m_LiveBytes = g_LiveBytes;
    g_PeakBytes = g_LiveBytes;
}

AllocScope::~AllocScope() { --g_Scopes; }

std::int64_t AllocScope::Allocations() const { return g_Allocations - m_Allocations; }

std::int64_t AllocScope::HeldBytes() const { return g_LiveBytes - m_LiveBytes; }

std::int64_t AllocScope::PeakBytes() const { return g_PeakBytes - m_LiveBytes; }

} // namespace zerlin_bench

void* operator new(std::size_t size) { return AllocateOrThrow(size, alignof(std::max_align_t)); }
void* operator new[](std::size_t size) { return AllocateOrThrow(size, alignof(std::max_align_t)); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size, alignof(std::max_align_t)); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size, alignof(std::max_align_t)); }
void* operator new(std::size_t size, std::align_val_t a) { return AllocateOrThrow(size, static_cast<std::size_t>(a)); }
void* operator new[](std::size_t size, std::align_val_t a) { return AllocateOrThrow(size, static_cast<std::size_t>(a)); }
void* operator new(std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept
{
    return Allocate(size, static_cast<std::size_t>(a));
}
void* operator new[](std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept
{
    return Allocate(size, static_cast<std::size_t>(a));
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
