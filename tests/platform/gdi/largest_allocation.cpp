// Global operator new and delete over malloc and free, noting the largest block asked for.
#include "largest_allocation.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// Atomic because any thread may call operator new, and constant-initialised, so it is ready for
// allocations made by other files' static constructors.
std::atomic<std::size_t> g_largest { 0 };

// The size is noted before malloc runs, so a request that fails counts too.
void* allocate(std::size_t size)
{
    std::size_t seen = g_largest.load(std::memory_order_relaxed);
    // A failed exchange reloads `seen`; the loop ends once the stored size is at least `size`, so
    // a smaller request cannot overwrite a larger one.
    while (size > seen && !g_largest.compare_exchange_weak(seen, size, std::memory_order_relaxed)) {}
    // malloc(0) may return null, which operator new would take for failure.
    return std::malloc(size ? size : 1);
}

} // namespace

namespace vq::test {

void watch_allocations() { g_largest = 0; }
std::size_t largest_allocation() { return g_largest; }

} // namespace vq::test

void* operator new(std::size_t size)
{
    if (void* p = allocate(size))
        return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
