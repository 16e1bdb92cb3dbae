// Bullet's small blocks come back from a free list of their size: once as
// many live at once as ever before, taking and giving back blocks never asks
// the heap again. Large blocks are the heap's.

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "platform/physics/BulletAllocator.h"

namespace roamer {
namespace {

TEST(BulletAllocatorTest, SmallBlocksAreReusedWithoutTheHeap) {
    // A working set of tree-node and manifold sized blocks, freed and taken again.
    const std::size_t sizes[] = {1, 16, 17, 120, 250, BulletAllocator::kLargestPooled};
    std::vector<void*> blocks;
    for (int round = 0; round < 2; ++round)
        for (std::size_t size : sizes)
            blocks.push_back(BulletAllocator::Allocate(size));
    for (void* b : blocks) {
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(b) % 16, 0u);
    }
    for (void* b : blocks)
        BulletAllocator::Free(b);

    const std::size_t before = BulletAllocator::HeapAllocations();
    for (int cycle = 0; cycle < 100; ++cycle) {
        std::vector<void*> again;
        for (int round = 0; round < 2; ++round)
            for (std::size_t size : sizes) {
                auto* bytes = static_cast<unsigned char*>(BulletAllocator::Allocate(size));
                bytes[0] = bytes[size - 1] = 0xAB; // the whole block is usable
                again.push_back(bytes);
            }
        for (void* b : again)
            BulletAllocator::Free(b);
    }
    EXPECT_EQ(BulletAllocator::HeapAllocations(), before);
}

TEST(BulletAllocatorTest, LargeBlocksGoToTheHeap) {
    const std::size_t before = BulletAllocator::HeapAllocations();
    for (int i = 0; i < 3; ++i) {
        void* b = BulletAllocator::Allocate(BulletAllocator::kLargestPooled + 1);
        ASSERT_NE(b, nullptr);
        BulletAllocator::Free(b);
    }
    EXPECT_EQ(BulletAllocator::HeapAllocations(), before + 3);
    BulletAllocator::Free(nullptr); // as free(): nothing
    // A size with no room left for the block's header is refused, not wrapped round.
    EXPECT_EQ(BulletAllocator::Allocate(std::numeric_limits<std::size_t>::max() - 8), nullptr);
}

} // namespace
} // namespace roamer
