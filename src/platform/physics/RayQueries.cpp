/*
 * Finds the closest thing a filtered ray meets in Bullet's broadphase trees. CastFiltered walks
 * its roots one after the other with the same ray, so a hit in the first tree shortens the search
 * in the second. A leaf has to pass the filter and its object's own bounds before its shape is
 * tested. Accepted hits end in FilteredRay::addSingleResult, which lowers m_closestHitFraction,
 * the limit by which the walk prunes boxes, and ReadHit turns what is left into a RaycastHit.
 */
#include "platform/physics/RayQueries.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/Collider.h"
#include "platform/physics/PlacedBoxShape.h"

namespace roamer::physics_detail {

bool RayAgainstBox(const btTransform& pose, const btVector3& halfExtents, const btVector3& from,
                   const btVector3& to, btScalar& fraction, btVector3& normal) {
    // A rigid transform keeps fractions along the ray, so the result needs no conversion back.
    // With half size 1 and a ray from x = -3 to x = 1, `along` is 4, near is 0.5 and far is 1: it
    // enters at 0.5 with normal -x.
    const btTransform toLocal = pose.inverse();
    const btVector3 start = toLocal(from);
    const btVector3 along = toLocal(to) - start;
    btScalar enter = 0.0, leave = 1.0;
    int axis = -1;
    btScalar side = 0.0;
    for (int i = 0; i < 3; ++i) {
        const btScalar h = halfExtents[i];
        // Parallel to this pair of faces: dividing would blow up, and the ray is between them for
        // its whole length or not at all.
        if (std::abs(along[i]) < 1e-12) {
            if (start[i] < -h || start[i] > h)
                return false;
            continue;
        }
        btScalar near = (-h - start[i]) / along[i];
        btScalar far = (h - start[i]) / along[i];
        btScalar faceSide = -1.0;
        // Moving down the axis, the ray meets the +h face first, so the normal flips to keep
        // facing the ray's start.
        if (near > far) {
            std::swap(near, far);
            faceSide = 1.0;
        }
        if (near > enter) {
            enter = near;
            axis = i;
            side = faceSide;
        }
        leave = std::min(leave, far);
        if (enter > leave)
            return false;
    }
    // No face was crossed after fraction 0, so there is no normal to give. A start exactly on the
    // face it enters by ends here too.
    if (axis < 0)
        return false;
    btVector3 local(0, 0, 0);
    local[axis] = side;
    normal = pose.getBasis() * local;
    fraction = enter;
    return true;
}

bool EntersBox(const btVector3& from, const btVector3& inverse, const btVector3& min, const btVector3& max,
               btScalar limit, btScalar& entry) {
    // Starting `leave` at the limit prunes boxes behind a known hit: on a ray of length 10, a box
    // from 2 to 4 gives 0.2 to 0.4, and a limit of 0.15 makes it a miss.
    btScalar enter = 0.0, leave = limit;
    for (int i = 0; i < 3; ++i) {
        btScalar near = (min[i] - from[i]) * inverse[i];
        btScalar far = (max[i] - from[i]) * inverse[i];
        if (near > far)
            std::swap(near, far);
        enter = std::max(enter, near);
        leave = std::min(leave, far);
        if (enter > leave)
            return false;
    }
    entry = enter;
    return true;
}

bool FilteredRay::needsCollision(btBroadphaseProxy* proxy) const {
    const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (object == ignore)
        return false;
    if (const Collider* c = StandaloneCollider(object)) {
        if (c->isTrigger && !hitTriggers)
            return false;
        return (layerMask & LayerBit(c->gameObject().layer)) != 0;
    }
    // Objects without a standalone collider are judged here by their broadphase group alone;
    // addSingleResult checks the layer of the part that was hit.
    return (proxy->m_collisionFilterGroup & layerMask) != 0;
}

btScalar FilteredRay::addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) {
    Collider* c = StandaloneCollider(result.m_collisionObject);
    if (c == nullptr) {
        const btCollisionObject* object = result.m_collisionObject;
        // Returning the fraction unchanged rejects a hit without shortening the ray, so whatever
        // lies behind it can still be found.
        if (object->getUserIndex() != kBodyObject)
            return m_closestHitFraction;
        const std::vector<Collider*>& parts = slots.bodies.At(SlotIndexOf(*object)).parts;
        const bool compound = object->getCollisionShape()->isCompound();
        // For a compound, Bullet puts the child's index in m_triangleIndex. On a lone mesh the
        // same field numbers a triangle, so it must not pick the part there.
        const int part =
            compound && result.m_localShapeInfo != nullptr ? result.m_localShapeInfo->m_triangleIndex : 0;
        if (part < 0 || part >= static_cast<int>(parts.size()))
            return m_closestHitFraction;
        c = parts[static_cast<std::size_t>(part)];
        if ((layerMask & LayerBit(c->gameObject().layer)) == 0)
            return m_closestHitFraction;
    }
    // The base class takes the hit it is given as the new closest, so the collider is set along
    // with it, and callers must pass nearer hits only.
    collider = c;
    return ClosestRayResultCallback::addSingleResult(result, normalInWorldSpace);
}

RayWalk::RayWalk(FilteredRay& result) : result(result) {
    const btVector3 span = result.m_rayToWorld - result.m_rayFromWorld;
    // A large finite number instead of infinity: a start exactly on a box's face gives 0 times it,
    // which is 0 and not NaN.
    for (int i = 0; i < 3; ++i)
        inverse[i] = span[i] == 0.0 ? BT_LARGE_FLOAT : 1.0 / span[i];
    from.setIdentity();
    from.setOrigin(result.m_rayFromWorld);
    to.setIdentity();
    to.setOrigin(result.m_rayToWorld);
}

// `stack` must come with at least one entry, since the root is written before any growth. Its old
// contents don't matter, as `depth` starts at 0.
void RayWalk::Walk(const btDbvtNode* root, std::vector<TreeEntry>& stack) {
    btScalar entry = 0.0;
    if (root == nullptr || !Enters(root->volume.Mins(), root->volume.Maxs(), entry))
        return;
    std::size_t depth = 0;
    stack[depth++] = {root, entry};
    while (depth > 0) {
        const TreeEntry top = stack[--depth];
        // A hit found since this node was pushed may now lie before it: pushed at 0.6, hit at 0.4,
        // skipped. The walk goes on, because entries further down the stack are not sorted and may
        // be nearer.
        if (top.entry > result.m_closestHitFraction)
            continue;
        if (top.node->isleaf()) {
            if (!Process(*static_cast<const btBroadphaseProxy*>(top.node->data)))
                return;
            continue;
        }
        TreeEntry children[2];
        int found = 0;
        for (const btDbvtNode* child : top.node->childs)
            if (Enters(child->volume.Mins(), child->volume.Maxs(), entry))
                children[found++] = {child, entry};
        if (found == 2 && children[1].entry > children[0].entry)
            std::swap(children[0], children[1]);
        // A tree deeper than any before needs more room, once.
        if (depth + 2 > stack.size())
            stack.resize(stack.size() * 2);
        for (int k = 0; k < found; ++k)
            stack[depth++] = children[k]; // the nearer last, so it comes off first
    }
}

bool RayWalk::Process(const btBroadphaseProxy& proxy) {
    // Nothing can be nearer than fraction 0, so the walk can end.
    if (result.m_closestHitFraction == 0.0)
        return false;
    auto* object = static_cast<btCollisionObject*>(proxy.m_clientObject);
    if (!result.needsCollision(object->getBroadphaseHandle()))
        return true;
    // A leaf's box in the tree may be larger than the object's own.
    btScalar entry = 0.0;
    if (!Enters(proxy.m_aabbMin, proxy.m_aabbMax, entry))
        return true;
    const btCollisionShape* shape = object->getCollisionShape();
    btTransform pose = object->getWorldTransform();
    const btBoxShape* box = nullptr;
    if (const PlacedBoxShape* placed = PlacedBoxShape::Of(shape)) {
        // The placement is in the body's frame, so it is multiplied on the right of the body's
        // pose.
        pose = pose * placed->Placement();
        box = &placed->Box();
    } else if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE) {
        box = static_cast<const btBoxShape*>(shape);
    }
    // Other shapes go to Bullet's own cast, which reports its hits through `result` itself.
    if (box == nullptr) {
        btCollisionWorld::rayTestSingle(from, to, object, shape, pose, result);
        return true;
    }
    btScalar fraction = 1.0;
    btVector3 normal;
    if (RayAgainstBox(pose, box->getHalfExtentsWithMargin(), result.m_rayFromWorld, result.m_rayToWorld,
                      fraction, normal) &&
        fraction < result.m_closestHitFraction) {
        // No shape info is passed, which addSingleResult reads as part 0. The normal is already in
        // world space, hence the `true`.
        btCollisionWorld::LocalRayResult hit(object, nullptr, normal, fraction);
        result.addSingleResult(hit, true);
    }
    return true;
}

bool ReadHit(const FilteredRay& ray, float reach, RaycastHit& hit) {
    if (!ray.hasHit() || ray.collider == nullptr)
        return false;
    // `hit` is written only once there is a hit; on a miss it keeps what the caller had in it.
    hit.collider = ray.collider;
    hit.rigidbody = ray.collider->attachedRigidbody();
    hit.point = ToGlm(ray.m_hitPointWorld);
    hit.normal = glm::normalize(ToGlm(ray.m_hitNormalWorld));
    // `reach` must be the length between the ray's two ends: fraction 0.25 of a reach of 40 is a
    // distance of 10.
    hit.distance = static_cast<float>(ray.m_closestHitFraction) * reach;
    return true;
}

bool CastFiltered(const QueryRoots& roots, std::vector<TreeEntry>& stack, FilteredRay& ray, float reach,
                  RaycastHit& hit) {
    RayWalk walk(ray);
    for (const btDbvtNode* root : roots)
        walk.Walk(root, stack);
    return ReadHit(ray, reach, hit);
}

} // namespace roamer::physics_detail
