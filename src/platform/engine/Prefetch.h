#pragma once

#include <cstddef>
#include <vector>

namespace roamer {

// Asks the memory system for an object's cache lines ahead of its use. The
// per-step loops over thousands of cars, wheels, colliders and components
// chase pointers to objects spread over the heap; with thousands of them the
// objects no longer stay in the cache from one step to the next, and each
// first read would wait for memory. A hint only: it reads nothing, faults on
// nothing, and changes no result.
template <class T> inline void Prefetch(const T* object, std::size_t bytes = sizeof(T)) {
    if (object == nullptr)
        return;
    constexpr std::size_t kLine = 64;
    const char* at = reinterpret_cast<const char*>(object);
    for (std::size_t offset = 0; offset < bytes; offset += kLine)
        __builtin_prefetch(at + offset);
}

// For a loop at `i` over a list of objects: asks for `bytes` of the object
// 2 x `ahead` places down the list, and has `then` ask for what that object
// points to once it has come, `ahead` places down. The loop's work on the
// objects in between hides the wait.
template <class T, class Then>
inline void PrefetchAhead(const std::vector<T*>& list, std::size_t i, std::size_t ahead, std::size_t bytes,
                          Then then) {
    if (i + 2 * ahead < list.size())
        Prefetch(list[i + 2 * ahead], bytes);
    if (i + ahead < list.size())
        then(*list[i + ahead]);
}

} // namespace roamer
