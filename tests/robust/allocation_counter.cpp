// The allocation counter of the robustness tests: a replaced operator new that counts.
#include "robust/allocation_counter.h"

#include <cstdlib>
#include <new>

namespace {

bool g_Counting = false;
std::size_t g_Bytes = 0;
std::size_t g_Blocks = 0;
bool g_Failing = false;
std::size_t g_Allowed = 0;
bool g_Refused = false;

void* Allocate(std::size_t size)
{
    // Refusal is decided before counting, so a refused block adds nothing to the totals.
    if (g_Failing) {
        if (g_Allowed == 0) {
            g_Refused = true;
            return nullptr;
        }
        --g_Allowed;
    }
    if (g_Counting) {
        g_Bytes += size;
        ++g_Blocks;
    }
    // malloc(0) may return null, which operator new would take for exhaustion, so a request for
    // zero bytes becomes one byte.
    return std::malloc(size ? size : 1);
}

} // namespace

AllocationCount::AllocationCount()
{
    g_Bytes = 0;
    g_Blocks = 0;
    g_Counting = true;
}

AllocationCount::~AllocationCount() { g_Counting = false; }

std::size_t AllocationCount::Bytes() const { return g_Bytes; }
std::size_t AllocationCount::Blocks() const { return g_Blocks; }

AllocationFailure::AllocationFailure(std::size_t allowed)
{
    g_Allowed = allowed;
    g_Refused = false;
    g_Failing = true;
}

AllocationFailure::~AllocationFailure() { g_Failing = false; }

bool AllocationFailure::Refused() const { return g_Refused; }

// The replaceable global allocation functions (the aligned forms are left to the runtime: they
// pair with their own delete).
void* operator new(std::size_t size)
{
    if (void* p = Allocate(size))
        return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
