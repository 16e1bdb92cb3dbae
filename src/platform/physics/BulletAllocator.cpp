#include "platform/physics/BulletAllocator.h"

#include <LinearMath/btAlignedAllocator.h>

#include <array>
#include <atomic>
#include <cstdlib>
#include <limits>
#include <mutex>

namespace roamer {

namespace {

// Pooled sizes go up in steps of this much; it is also the header's size,
// which keeps every block as aligned as malloc's.
constexpr std::size_t kStep = 16;
constexpr std::size_t kClasses = BulletAllocator::kLargestPooled / kStep;
// What a header says of a block that is not pooled.
constexpr std::size_t kUnpooled = kClasses;

// Sits in front of every block handed to Bullet: which free list it goes
// back to, or kUnpooled; while the block is free, the next free block.
union alignas(kStep) Header {
    std::size_t sizeClass;
    Header* nextFree;
};
static_assert(sizeof(Header) == kStep);

struct Pool {
    std::mutex lock; // Bullet is used from one thread at a time, but nothing forbids two worlds
    std::array<Header*, kClasses> freeLists{};
    std::atomic<std::size_t> heapAllocations{0};
};

Pool& ThePool() {
    static Pool* pool = new Pool; // never destroyed: Bullet may free blocks during exit
    return *pool;
}

void* AllocateForBullet(std::size_t size) {
    return BulletAllocator::Allocate(size);
}
void FreeForBullet(void* block) {
    BulletAllocator::Free(block);
}

// Installed when the program starts, before anything can reach Bullet.
const bool installedAtStart = (BulletAllocator::Install(), true);

} // namespace

void BulletAllocator::Install() {
    static const bool installed = [] {
        btAlignedAllocSetCustom(AllocateForBullet, FreeForBullet);
        return true;
    }();
    (void)installed;
    (void)installedAtStart;
}

std::size_t BulletAllocator::HeapAllocations() {
    return ThePool().heapAllocations.load(std::memory_order_relaxed);
}

void* BulletAllocator::Allocate(std::size_t size) {
    Pool& pool = ThePool();
    const std::size_t sizeClass = size == 0 ? 0 : (size - 1) / kStep;
    if (sizeClass < kClasses) {
        std::lock_guard<std::mutex> guard(pool.lock);
        if (Header* block = pool.freeLists[sizeClass]) {
            pool.freeLists[sizeClass] = block->nextFree;
            block->sizeClass = sizeClass;
            return block + 1;
        }
    }
    const std::size_t payload = sizeClass < kClasses ? (sizeClass + 1) * kStep : size;
    if (payload > std::numeric_limits<std::size_t>::max() - sizeof(Header))
        return nullptr; // no room for the header: as malloc does when out of memory
    pool.heapAllocations.fetch_add(1, std::memory_order_relaxed);
    auto* block = static_cast<Header*>(std::malloc(sizeof(Header) + payload));
    if (block == nullptr)
        return nullptr; // as malloc: Bullet's own allocator does not check either
    block->sizeClass = sizeClass < kClasses ? sizeClass : kUnpooled;
    return block + 1;
}

void BulletAllocator::Free(void* memory) {
    if (memory == nullptr)
        return;
    Header* block = static_cast<Header*>(memory) - 1;
    const std::size_t sizeClass = block->sizeClass;
    if (sizeClass >= kClasses) {
        std::free(block);
        return;
    }
    Pool& pool = ThePool();
    std::lock_guard<std::mutex> guard(pool.lock);
    block->nextFree = pool.freeLists[sizeClass];
    pool.freeLists[sizeClass] = block;
}

} // namespace roamer
