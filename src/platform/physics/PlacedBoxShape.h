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
#include <vector>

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

// A pair of boxes of which one is a trigger: whether they overlap, found
// afresh each step the pair is looked at. A trigger needs no contact points,
// and a manifold for each (over a kilobyte, written every step) would be
// most of what a car passing trigger volumes costs.
struct TriggerTouch {
    const btCollisionObject* a = nullptr;
    const btCollisionObject* b = nullptr;
    int partA = -1, partB = -1; // the parts of compound bodies, as in a contact point
    bool touching = false;
    std::size_t slot = 0; // in PlacedBoxContacts::Touches()
};

// While it lives, takes over a dispatcher's contact tests of hulls with boxes
// and hulls for the pairs in which every hull is a placed box; other pairs
// keep Bullet's own tests.
class PlacedBoxContacts {
public:
    // `triggerPairs`: room for this many trigger pairs from the start.
    PlacedBoxContacts(btCollisionDispatcher& dispatcher, std::size_t triggerPairs);
    ~PlacedBoxContacts();
    PlacedBoxContacts(const PlacedBoxContacts&) = delete;
    PlacedBoxContacts& operator=(const PlacedBoxContacts&) = delete;

    // The trigger pairs among those pairs, as long as Bullet keeps them.
    const std::vector<TriggerTouch*>& Touches() const { return touches; }
    // Before each step's contact search, as Bullet's dispatcher empties a
    // manifold: a pair with an awake side is found again or not at all.
    void ForgetAwakeTouches();

    void Join(TriggerTouch& touch);
    void Leave(TriggerTouch& touch);

private:
    static constexpr int kPairs = 3;
    btCollisionDispatcher& dispatcher;
    std::array<std::unique_ptr<btCollisionAlgorithmCreateFunc>, kPairs> ours;
    std::array<btCollisionAlgorithmCreateFunc*, kPairs> bullets{};
    std::vector<TriggerTouch*> touches;
};

} // namespace roamer::physics_detail
