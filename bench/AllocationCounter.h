#pragma once

#include <atomic>
#include <cstddef>

namespace roamer::bench {

// Heap allocations made by this process so far (counted by the replaced
// global operator new in AllocationCounter.cpp).
std::size_t AllocationCount();

} // namespace roamer::bench
