#pragma once

#include <array>

#include <glm/vec3.hpp>

namespace roamer {

// The few big opaque boxes on the world's axes (buildings) nearest the eye
// in a view, and whether one of them hides a mesh from it. On a software
// renderer every pixel of every triangle in view costs its depth test, even
// where a nearer wall covers it: down a street, the blocks behind the first
// row of buildings cost more than the street itself. A mesh left out here is
// one the depth test would have hidden whole, so the picture is the same.
class OccluderSet {
public:
    static constexpr int kMost = 8;
    // Walls thinner than this, or boxes nearer the eye than the near plane
    // might clip, are not taken.
    static constexpr float kLeastHalfExtent = 1.0f;

    // Starts a view from `eye`, whose near plane is `nearPlane` away and
    // whose pixels span `pixelAngle` radians (a metre at a distance of one).
    void Begin(glm::vec3 eye, float nearPlane, float pixelAngle);
    // Offers a box (centre, half its size along each axis); the kMost that
    // look largest from the eye are kept.
    void Offer(glm::vec3 centre, glm::vec3 halfExtent);
    int Count() const { return count; }
    // Whether the box (centre, halfExtent) round a mesh lies wholly behind
    // one of the kept boxes, seen from the eye: every line of sight to it
    // passes through that box first (a box never hides itself).
    bool Hides(glm::vec3 centre, glm::vec3 halfExtent) const;

private:
    struct Box {
        glm::vec3 low, high;
        // Drawn less a margin of two pixels all round, so that a line of
        // sight which only grazes the box's edge never counts.
        glm::vec3 innerLow, innerHigh;
        float apparent; // size over distance
    };
    // Whether the line from the eye to `point` passes through `box`.
    bool Crosses(const Box& box, glm::vec3 point) const;
    std::array<Box, kMost> boxes{};
    int count = 0;
    glm::vec3 eye{0.0f};
    float nearPlane = 0.0f;
    float pixelAngle = 0.0f;
};

} // namespace roamer
