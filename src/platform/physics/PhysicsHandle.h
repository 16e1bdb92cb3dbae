#pragma once

// A collider's or body's place in the physics world: the index of its slot
// and the slot's generation, as object handles work. A handle kept after its
// slot was freed (and perhaps given to another) finds nothing.

#include <cstdint>

namespace roamer {

struct PhysicsHandle {
    std::uint32_t index = 0;
    std::uint32_t generation = 0; // 0: no slot at all

    explicit operator bool() const { return generation != 0; }
    friend bool operator==(const PhysicsHandle&, const PhysicsHandle&) = default;
};

} // namespace roamer
