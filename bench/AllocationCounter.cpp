/*
 * Replaces the global heap operators with malloc and free, counting each operator new call in one
 * process-wide counter that callers read before and after the work they measure.
 */
#include "AllocationCounter.h"

#include <cstdlib>
#include <new>

namespace {
std::atomic<std::size_t> allocations{0};
std::atomic<roamer::bench::AllocationHook> hook{nullptr};
} // namespace

std::size_t roamer::bench::AllocationCount() {
    return allocations.load(std::memory_order_relaxed);
}

void roamer::bench::SetAllocationHook(AllocationHook h) {
    hook.store(h, std::memory_order_relaxed);
}

void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    // Loaded once, so a concurrent reset to nullptr cannot fall between the test and the call.
    if (const roamer::bench::AllocationHook h = hook.load(std::memory_order_relaxed))
        h();
    // malloc(0) may return null, which would throw here as if memory had run out.
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void* operator new[](std::size_t size) {
    // Array requests are counted there, once each.
    return operator new(size);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
