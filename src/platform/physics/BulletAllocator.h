#pragma once

#include <cstddef>

namespace roamer {

// Bullet's memory. Bullet frees and allocates small blocks all through a
// drive: a tree node each time an object moves between its trees of moving
// and of fixed objects (a car that stops, a pedestrian that walks on),
// collision algorithms and contact manifolds as pairs meet and part. Blocks
// up to kLargestPooled bytes go back to a free list of their size instead of
// the heap and are taken from there again, so that the heap is only asked
// for more when more blocks live at once than ever before: a steady-state
// step allocates nothing. Larger blocks (Bullet's growing arrays) go to the
// heap as they are. Pooled memory is kept for the process.
class BulletAllocator {
public:
    static constexpr std::size_t kLargestPooled = 512;

    // Makes Bullet allocate through this; once per process, before Bullet
    // allocates anything (the first physics world calls it; so does the
    // start of the program).
    static void Install();
    // Blocks taken from the heap so far, pooled or not (for the benchmarks).
    static std::size_t HeapAllocations();

    static void* Allocate(std::size_t size);
    static void Free(void* block);
};

} // namespace roamer
