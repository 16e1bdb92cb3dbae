#pragma once

// Rays through Bullet's broadphase trees: the box tests they are made of
// (pure functions), the ray that skips what its caller does not want, and
// the walk that visits the trees nearest box first. Only the physics
// library's own sources include this (and with it Bullet).

#include <array>
#include <vector>

#include "platform/physics/BulletMath.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsSlots.h"

namespace roamer::physics_detail {

// A layer's bit in Bullet's filter groups (a layer set out of range by code
// wraps rather than shifting past the word).
inline int LayerBit(int layer) {
    return static_cast<int>(1u << (static_cast<unsigned>(layer) & 31u));
}

// A ray from `from` to `to` against a box of `halfExtents` at `pose`, in the
// box's own frame (the slab test): where it enters, as a fraction of the ray,
// and the normal of the face it enters by. A ray that starts inside the box
// does not hit it, as with Bullet's cast.
bool RayAgainstBox(const btTransform& pose, const btVector3& halfExtents, const btVector3& from,
                   const btVector3& to, btScalar& fraction, btVector3& normal);

// Where a ray enters an axis-aligned box, as a fraction of the ray; false when
// it misses the box before `limit`. `inverse` is one over the ray per axis
// (huge, with the sign kept, along an axis the ray does not move on). A ray
// that starts inside enters at 0.
bool EntersBox(const btVector3& from, const btVector3& inverse, const btVector3& min, const btVector3& max,
               btScalar limit, btScalar& entry);

// A ray that skips what the caller does not want: triggers (unless asked),
// layers outside the mask (checked per part of a body), one body (a wheel's own).
struct FilteredRay : btCollisionWorld::ClosestRayResultCallback {
    FilteredRay(const PhysicsSlots& slots, const btVector3& from, const btVector3& to, int layerMask,
                bool hitTriggers, const btCollisionObject* ignore)
        : ClosestRayResultCallback(from, to),
          slots(slots),
          layerMask(layerMask),
          hitTriggers(hitTriggers),
          ignore(ignore) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override;
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override;

    const PhysicsSlots& slots;
    int layerMask;
    bool hitTriggers;
    const btCollisionObject* ignore;
    Collider* collider = nullptr;
};

// A node of one of Bullet's trees waiting to be looked into, with where the
// ray enters its box.
struct TreeEntry {
    const btDbvtNode* node;
    btScalar entry;
};

// Walks Bullet's trees along a ray nearest box first, leaving out every box
// the ray enters beyond the closest hit so far (Bullet's own walk visits
// every box along the whole ray in tree order, and a probe of unlimited
// reach passes half a city of them), and meets boxes with the slab test.
// `stack` grows (once) for a tree deeper than any before.
struct RayWalk {
    explicit RayWalk(FilteredRay& result);

    void Walk(const btDbvtNode* root, std::vector<TreeEntry>& stack);
    // One leaf's object; false once a hit at the ray's very start leaves
    // nothing to look for.
    bool Process(const btBroadphaseProxy& proxy);

    FilteredRay& result;
    btVector3 inverse;
    btTransform from, to;

private:
    bool Enters(const btVector3& min, const btVector3& max, btScalar& entry) const {
        return EntersBox(result.m_rayFromWorld, inverse, min, max, result.m_closestHitFraction, entry);
    }
};

// Reads the ray's closest hit; `reach` is the ray's length.
bool ReadHit(const FilteredRay& ray, float reach, RaycastHit& hit);

// The tops of the parts of Bullet's trees a query walks (either may be null).
using QueryRoots = std::array<const btDbvtNode*, 2>;

// Casts the ray through the given trees and reads its closest hit.
bool CastFiltered(const QueryRoots& roots, std::vector<TreeEntry>& stack, FilteredRay& ray, float reach,
                  RaycastHit& hit);

// Every leaf of a tree whose box meets the given box.
template <class Visit>
void LeavesInBox(const btDbvtNode* root, const btVector3& min, const btVector3& max,
                 std::vector<TreeEntry>& stack, Visit visit) {
    if (root == nullptr)
        return;
    const btDbvtVolume box = btDbvtVolume::FromMM(min, max);
    std::size_t depth = 0;
    stack[depth++] = {root, 0.0};
    while (depth > 0) {
        const btDbvtNode* node = stack[--depth].node;
        if (!Intersect(node->volume, box))
            continue;
        if (node->isleaf()) {
            visit(*static_cast<const btBroadphaseProxy*>(node->data));
            continue;
        }
        if (depth + 2 > stack.size())
            stack.resize(stack.size() * 2);
        stack[depth++] = {node->childs[0], 0.0};
        stack[depth++] = {node->childs[1], 0.0};
    }
}

} // namespace roamer::physics_detail
