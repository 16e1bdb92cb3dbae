#pragma once

// A box that sits off the centre of mass of the body it belongs to, when it
// is the body's only shape. Bullet sees the convex hull of its corners, placed
// in the body's frame (a compound of one child would allocate in every step's
// contacts); the box itself and its placement are kept beside the hull, so
// that rays meet it by the exact slab test and contacts with other boxes come
// from Bullet's box-box test, not from the general convex iterations that
// cost many times as much. Only the physics library's own sources include
// this (and with it Bullet).

#include <array>
#include <memory>

#include "platform/physics/BulletMath.h"

namespace roamer::physics_detail {

class PlacedBoxShape : public btConvexHullShape {
public:
    // `margin` is the hull's rounding, taken inside the box's faces.
    PlacedBoxShape(const btVector3& halfExtents, const btTransform& placement, btScalar margin);

    // The shape as a placed box; null for any other shape.
    static const PlacedBoxShape* Of(const btCollisionShape* shape);

    // The box centred on its own origin, and where it sits in the body's frame.
    const btBoxShape& Box() const { return box; }
    const btTransform& Placement() const { return placement; }

private:
    btBoxShape box;
    btTransform placement;
};

// While it lives, takes over a dispatcher's contact tests of hulls with boxes
// and hulls for the pairs in which every hull is a placed box; other pairs
// keep Bullet's own tests.
class PlacedBoxContacts {
public:
    explicit PlacedBoxContacts(btCollisionDispatcher& dispatcher);
    ~PlacedBoxContacts();
    PlacedBoxContacts(const PlacedBoxContacts&) = delete;
    PlacedBoxContacts& operator=(const PlacedBoxContacts&) = delete;

private:
    static constexpr int kPairs = 3;
    btCollisionDispatcher& dispatcher;
    std::array<std::unique_ptr<btCollisionAlgorithmCreateFunc>, kPairs> ours;
    std::array<btCollisionAlgorithmCreateFunc*, kPairs> bullets{};
};

} // namespace roamer::physics_detail
