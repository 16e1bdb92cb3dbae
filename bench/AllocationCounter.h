#pragma once

#include <atomic>
#include <cstddef>

namespace roamer::bench {

// Heap allocations made by this process so far (counted by the replaced
// global operator new in AllocationCounter.cpp).
std::size_t AllocationCount();

// Called on every counted allocation while set (nullptr: none), on the
// allocating thread; it must not allocate with operator new itself.
using AllocationHook = void (*)();
void SetAllocationHook(AllocationHook hook);

} // namespace roamer::bench
