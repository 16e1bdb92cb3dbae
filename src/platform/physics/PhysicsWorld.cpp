#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/engine/Prefetch.h"
#include "platform/physics/BulletAllocator.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/Collider.h"
#include "platform/physics/FixedTreeBuilder.h"
#include "platform/physics/PlacedBoxShape.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"

namespace roamer {

using physics_detail::PlacedBoxShape;
using physics_detail::ToBt;
using physics_detail::ToGlm;

namespace {

// What a Bullet object's user index says its user pointer is.
constexpr int kStandaloneObject = 1; // a Collider with its own object
constexpr int kBodyObject = 2;       // a Rigidbody

// Rays longer than this are cut short: Bullet needs an end point.
constexpr float kLongestRay = 1.0e6f;
// How far ahead of a moving object its broadphase box reaches, as a part of
// its half size along each axis it moves on.
constexpr btScalar kBroadphasePrediction = 0.5;

// The object's scale in the world, as the product of the local scales (a
// rotated parent's non-uniform scale is not undone: shapes stay boxes).
glm::vec3 LossyScale(const Transform& t) {
    glm::vec3 scale = glm::abs(t.localScale);
    for (const Transform* p = t.parent(); p != nullptr; p = p->parent())
        scale *= glm::abs(p->localScale);
    return scale;
}

// A layer's bit in Bullet's filter groups (a layer set out of range by code
// wraps rather than shifting past the word).
int LayerBit(int layer) {
    return static_cast<int>(1u << (static_cast<unsigned>(layer) & 31u));
}

Collider* StandaloneCollider(const btCollisionObject* object) {
    return object->getUserIndex() == kStandaloneObject ? static_cast<Collider*>(object->getUserPointer())
                                                       : nullptr;
}
Rigidbody* BodyOf(const btCollisionObject* object) {
    return object->getUserIndex() == kBodyObject ? static_cast<Rigidbody*>(object->getUserPointer())
                                                 : nullptr;
}

} // namespace

// ---- Bullet glue ----------------------------------------------------------------

namespace {

// Which Bullet pairs are worth a narrow phase: the layers must collide (the
// groups and masks say so), a collider never meets its own body, a trigger
// meets only what belongs to a body or rides on one (or when it does itself),
// and solids meet only when one of them is a dynamic body.
struct PairFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        if ((p0->m_collisionFilterGroup & p1->m_collisionFilterMask) == 0)
            return false;
        if ((p1->m_collisionFilterGroup & p0->m_collisionFilterMask) == 0)
            return false;
        return Interact(static_cast<const btCollisionObject*>(p0->m_clientObject),
                        static_cast<const btCollisionObject*>(p1->m_clientObject));
    }

    struct Side {
        const Rigidbody* body = nullptr; // owning or ridden body
        bool trigger = false;
        bool dynamic = false;
    };
    static Side Describe(const btCollisionObject* object) {
        Side side;
        if (const Collider* c = StandaloneCollider(object)) {
            side.body = c->attachedRigidbody();
            side.trigger = c->isTrigger;
        } else if (const Rigidbody* b = BodyOf(object)) {
            side.body = b;
            side.dynamic = !b->isKinematic;
        }
        return side;
    }
    static bool Interact(const btCollisionObject* a, const btCollisionObject* b) {
        const Side sa = Describe(a), sb = Describe(b);
        if (sa.body != nullptr && sa.body == sb.body)
            return false;
        if (sa.trigger || sb.trigger)
            return sa.body != nullptr || sb.body != nullptr;
        return sa.dynamic || sb.dynamic;
    }
};

// A ray that skips what the caller does not want: triggers (unless asked),
// layers outside the mask (checked per part of a body), one body (a wheel's own).
struct FilteredRay : btCollisionWorld::ClosestRayResultCallback {
    FilteredRay(const btVector3& from, const btVector3& to, int layerMask, bool hitTriggers,
                const btCollisionObject* ignore)
        : ClosestRayResultCallback(from, to),
          layerMask(layerMask),
          hitTriggers(hitTriggers),
          ignore(ignore) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (object == ignore)
            return false;
        if (const Collider* c = StandaloneCollider(object)) {
            if (c->isTrigger && !hitTriggers)
                return false;
            return (layerMask & LayerBit(c->gameObject().layer)) != 0;
        }
        return (proxy->m_collisionFilterGroup & layerMask) != 0;
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
        Collider* c = StandaloneCollider(result.m_collisionObject);
        if (c == nullptr) {
            const Rigidbody* body = BodyOf(result.m_collisionObject);
            const bool compound = result.m_collisionObject->getCollisionShape()->isCompound();
            const int part =
                compound && result.m_localShapeInfo != nullptr ? result.m_localShapeInfo->m_triangleIndex : 0;
            if (body == nullptr || part < 0 || part >= static_cast<int>(body->Parts().size()))
                return m_closestHitFraction;
            c = body->Parts()[static_cast<std::size_t>(part)];
            if ((layerMask & LayerBit(c->gameObject().layer)) == 0)
                return m_closestHitFraction;
        }
        collider = c;
        return ClosestRayResultCallback::addSingleResult(result, normalInWorldSpace);
    }

    int layerMask;
    bool hitTriggers;
    const btCollisionObject* ignore;
    Collider* collider = nullptr;
};

// A ray against a box in the box's own frame (the slab test). Bullet's
// general convex cast iterates towards the surface, and takes ever more
// steps the larger the box is against the ray; wheels cast four rays a step
// at the ground, often one box the size of the map. A ray that starts inside
// the box does not hit it, as with Bullet's cast.
bool RayAgainstBox(const btTransform& pose, const btVector3& halfExtents, const btVector3& from,
                   const btVector3& to, btScalar& fraction, btVector3& normal) {
    const btTransform toLocal = pose.inverse();
    const btVector3 start = toLocal(from);
    const btVector3 along = toLocal(to) - start;
    btScalar enter = 0.0, leave = 1.0;
    int axis = -1;
    btScalar side = 0.0;
    for (int i = 0; i < 3; ++i) {
        const btScalar h = halfExtents[i];
        if (std::abs(along[i]) < 1e-12) {
            if (start[i] < -h || start[i] > h)
                return false;
            continue;
        }
        btScalar near = (-h - start[i]) / along[i];
        btScalar far = (h - start[i]) / along[i];
        btScalar faceSide = -1.0;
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
    if (axis < 0)
        return false;
    btVector3 local(0, 0, 0);
    local[axis] = side;
    normal = pose.getBasis() * local;
    fraction = enter;
    return true;
}

// Where a ray enters a box, as a fraction of the ray; false when it misses
// the box before `limit`. `inverse` is one over the ray per axis (huge, with
// the sign kept, along an axis the ray does not move on). A ray that starts
// inside enters at 0.
bool EntersBox(const btVector3& from, const btVector3& inverse, const btVector3& min, const btVector3& max,
               btScalar limit, btScalar& entry) {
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

// A node of one of Bullet's trees waiting to be looked into, with where the
// ray enters its box.
struct TreeEntry {
    const btDbvtNode* node;
    btScalar entry;
};

// Walks Bullet's trees along a ray nearest box first, leaving out every box
// the ray enters beyond the closest hit so far (Bullet's own walk visits
// every box along the whole ray in tree order, and a probe of unlimited
// reach passes half a city of them), and meets boxes with the slab test
// above.
struct RayWalk {
    explicit RayWalk(FilteredRay& result) : result(result) {
        const btVector3 span = result.m_rayToWorld - result.m_rayFromWorld;
        for (int i = 0; i < 3; ++i)
            inverse[i] = span[i] == 0.0 ? BT_LARGE_FLOAT : 1.0 / span[i];
        from.setIdentity();
        from.setOrigin(result.m_rayFromWorld);
        to.setIdentity();
        to.setOrigin(result.m_rayToWorld);
    }

    bool Enters(const btVector3& min, const btVector3& max, btScalar& entry) const {
        return EntersBox(result.m_rayFromWorld, inverse, min, max, result.m_closestHitFraction, entry);
    }

    void Walk(const btDbvtNode* root, std::vector<TreeEntry>& stack) {
        btScalar entry = 0.0;
        if (root == nullptr || !Enters(root->volume.Mins(), root->volume.Maxs(), entry))
            return;
        std::size_t depth = 0;
        stack[depth++] = {root, entry};
        while (depth > 0) {
            const TreeEntry top = stack[--depth];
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

    // False once a hit at the ray's very start leaves nothing to look for.
    bool Process(const btBroadphaseProxy& proxy) {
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
            pose = pose * placed->Placement();
            box = &placed->Box();
        } else if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE) {
            box = static_cast<const btBoxShape*>(shape);
        }
        if (box == nullptr) {
            btCollisionWorld::rayTestSingle(from, to, object, shape, pose, result);
            return true;
        }
        btScalar fraction = 1.0;
        btVector3 normal;
        if (RayAgainstBox(pose, box->getHalfExtentsWithMargin(), result.m_rayFromWorld, result.m_rayToWorld,
                          fraction, normal) &&
            fraction < result.m_closestHitFraction) {
            btCollisionWorld::LocalRayResult hit(object, nullptr, normal, fraction);
            result.addSingleResult(hit, true);
        }
        return true;
    }

    FilteredRay& result;
    btVector3 inverse;
    btTransform from, to;
};

// Reads the ray's closest hit; `reach` is the ray's length.
bool ReadHit(const FilteredRay& ray, float reach, RaycastHit& hit) {
    if (!ray.hasHit() || ray.collider == nullptr)
        return false;
    hit.collider = ray.collider;
    hit.rigidbody = ray.collider->attachedRigidbody();
    hit.point = ToGlm(ray.m_hitPointWorld);
    hit.normal = glm::normalize(ToGlm(ray.m_hitNormalWorld));
    hit.distance = static_cast<float>(ray.m_closestHitFraction) * reach;
    return true;
}

// The tops of the parts of Bullet's trees a query walks (either may be null).
using QueryRoots = std::array<const btDbvtNode*, 2>;

// Casts the ray through the given trees and reads its closest hit.
bool CastFiltered(const QueryRoots& roots, std::vector<TreeEntry>& stack, FilteredRay& ray, float reach,
                  RaycastHit& hit) {
    RayWalk walk(ray);
    for (const btDbvtNode* root : roots)
        walk.Walk(root, stack);
    return ReadHit(ray, reach, hit);
}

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

} // namespace

// Room made at the start for this many pairs and contact manifolds: Bullet
// otherwise grows its lists (and allocates) in whichever step first sees one
// more than ever before, however late in a drive that comes.
constexpr int kPresizedPairs = 8192; // a power of two: the pair cache hashes by its capacity

struct PresizedPairCache : btHashedOverlappingPairCache {
    PresizedPairCache() {
        getOverlappingPairArray().reserve(kPresizedPairs);
        // As Bullet's own growth leaves the tables for an empty cache.
        m_hashTable.resize(kPresizedPairs);
        m_next.resize(kPresizedPairs);
        for (int i = 0; i < kPresizedPairs; ++i)
            m_hashTable[i] = m_next[i] = BT_NULL_PAIR;
    }
};

struct PresizedDispatcher : btCollisionDispatcher {
    explicit PresizedDispatcher(btCollisionConfiguration* configuration)
        : btCollisionDispatcher(configuration) {
        m_manifoldsPtr.reserve(kPresizedPairs);
    }

    // A trigger's contacts are found afresh every step. Kept from step to
    // step, as Bullet keeps a solid pair's, a point found deep inside stays
    // deep inside while the objects slide apart along its face, and the
    // trigger would go on reporting the object for steps after it left. A
    // pair of two objects at rest is not looked at again, and keeps its points.
    // Box triggers keep no points, only whether they touch: the same holds.
    void dispatchAllCollisionPairs(btOverlappingPairCache* pairs, const btDispatcherInfo& info,
                                   btDispatcher* dispatcher) override {
        for (int i = 0; i < m_manifoldsPtr.size(); ++i) {
            btPersistentManifold& m = *m_manifoldsPtr[i];
            const btCollisionObject* a = m.getBody0();
            const btCollisionObject* b = m.getBody1();
            if (((a->getCollisionFlags() | b->getCollisionFlags()) &
                 btCollisionObject::CF_NO_CONTACT_RESPONSE) &&
                (a->isActive() || b->isActive()))
                m.clearManifold();
        }
        if (boxContacts != nullptr)
            boxContacts->ForgetAwakeTouches();
        btCollisionDispatcher::dispatchAllCollisionPairs(pairs, info, dispatcher);
    }

    physics_detail::PlacedBoxContacts* boxContacts = nullptr; // made after the dispatcher
};

// Bullet's solver and island builder keep their working lists between steps
// and grow them, allocating, in whichever step first meets a bigger pile of
// touching bodies than ever before (a long queue at a light). A new world
// meets one such pile at once, far from everything and gone before anything
// else joins: this many boxes in a row, each touching the next.
constexpr int kWarmUpPile = 512;

void WarmUp(btDiscreteDynamicsWorld& world) {
    btBoxShape box(btVector3(0.5, 0.5, 0.5));
    btVector3 inertia(0, 0, 0);
    box.calculateLocalInertia(1.0, inertia);
    std::vector<std::unique_ptr<btRigidBody>> pile;
    pile.reserve(kWarmUpPile);
    for (int i = 0; i < kWarmUpPile; ++i) {
        btTransform pose;
        pose.setIdentity();
        pose.setOrigin(btVector3(0.9 * i, -1.0e5, 0.0));
        pile.push_back(std::make_unique<btRigidBody>(
            btRigidBody::btRigidBodyConstructionInfo(1.0, nullptr, &box, inertia)));
        pile.back()->setWorldTransform(pose);
        world.addRigidBody(pile.back().get());
    }
    const btVector3 gravity = world.getGravity();
    world.setGravity(btVector3(0, 0, 0));
    world.stepSimulation(1.0 / 60.0, 0, 1.0 / 60.0);
    world.setGravity(gravity);
    for (const auto& body : pile)
        world.removeRigidBody(body.get());
}

// Bullet's world, refreshing only the boxes of objects that may have moved.
// Bullet's own loops (boxes twice a step, kinematic bodies' last poses once)
// look at every object it holds, and a city holds thousands of fixed objects
// that never move; during a step the physics world hands it the list of
// those that can be awake: every body, and the colliders of their own it
// woke for the step. Such an object asleep is passed over as Bullet would.
struct AwakeOnlyWorld : btDiscreteDynamicsWorld {
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

    void updateAabbs() override {
        if (awake == nullptr) {
            btDiscreteDynamicsWorld::updateAabbs();
            return;
        }
        for (btCollisionObject* object : *awake)
            if (object->isActive())
                updateSingleAabb(object);
    }

    void saveKinematicState(btScalar timeStep) override {
        if (awake == nullptr) {
            btDiscreteDynamicsWorld::saveKinematicState(timeStep);
            return;
        }
        for (btCollisionObject* object : *awake)
            if (btRigidBody* body = btRigidBody::upcast(object);
                body != nullptr && body->getActivationState() != ISLAND_SLEEPING && body->isKinematicObject())
                body->saveKinematicState(timeStep); // for the velocity of its next move
    }

    const std::vector<btCollisionObject*>* awake = nullptr; // set for a step only
};

struct PhysicsWorld::Native {
    btDefaultCollisionConfiguration configuration;
    PresizedDispatcher dispatcher{&configuration};
    physics_detail::PlacedBoxContacts boxContacts{dispatcher, kPresizedPairs};
    PresizedPairCache pairCache;
    btDbvtBroadphase broadphase{&pairCache};
    btSequentialImpulseConstraintSolver solver;
    AwakeOnlyWorld world{&dispatcher, &broadphase, &solver, &configuration};
    std::vector<btCollisionObject*> awake; // this step's: see AwakeOnlyWorld
    PairFilter filter;
    FixedTreeBuilder fixedTree;
    std::vector<TreeEntry> rayStack = std::vector<TreeEntry>(64);
    // What the wheels of one body may stand on this step (see SimulateWheels).
    std::vector<const btBroadphaseProxy*> wheelGround = std::vector<const btBroadphaseProxy*>(64);
    std::size_t wheelGroundCount = 0;

    // Where a query walks: the tree of moving objects, and the tree of fixed
    // ones, or only its solid side for a query that passes through triggers.
    QueryRoots Roots(bool withTriggers) const {
        const btDbvt& fixed = broadphase.m_sets[btDbvtBroadphase::FIXED_SET];
        // Objects that joined the fixed tree since its rebuild may lie on
        // either side of its top (m_fixedleft tells): the whole tree then.
        const btDbvtNode* fixedRoot =
            withTriggers || broadphase.m_fixedleft != 0 ? fixed.m_root : fixedTree.SolidPart(fixed);
        return {broadphase.m_sets[btDbvtBroadphase::DYNAMIC_SET].m_root, fixedRoot};
    }
};

// ---- lifetime -----------------------------------------------------------------

PhysicsWorld::PhysicsWorld(Engine& engine) : engine(engine) {
    BulletAllocator::Install();
    bullet = std::make_unique<Native>();
    bullet->dispatcher.boxContacts = &bullet->boxContacts;
    WarmUp(bullet->world); // before the pair filter, which knows only our own objects
    bullet->world.setForceUpdateAllAabbs(false);
    // A moving object's box in the broadphase tree reaches ahead of it, so
    // that a car at city speed is put back into the tree (and its pairs
    // looked for) every few steps instead of every step.
    bullet->broadphase.setVelocityPrediction(kBroadphasePrediction);
    bullet->world.getPairCache()->setOverlapFilterCallback(&bullet->filter);
    bullet->world.setGravity(ToBt(gravity));
    appliedGravity = gravity;
    layerCollides.fill(0xFFFFFFFFu);
    engine.physicsStep = [this](float dt) { Step(dt); };
}

PhysicsWorld::~PhysicsWorld() {
    if (engine.physicsStep)
        engine.physicsStep = nullptr;
    // Everything should have left with its object; whatever is left is let go here.
    for (Collider* c : colliders) {
        bullet->world.removeCollisionObject(c->object);
        delete c->object;
        delete c->shape;
        c->object = nullptr;
        c->shape = nullptr;
        c->inWorld = false;
    }
    for (Rigidbody* b : bodies) {
        bullet->world.removeRigidBody(b->native);
        for (Collider* part : b->parts) {
            delete part->shape;
            part->shape = nullptr;
            part->inWorld = false;
        }
        delete b->native;
        delete b->compound;
        b->native = nullptr;
        b->compound = nullptr;
    }
}

PhysicsWorld& PhysicsWorld::Get() {
    return Engine::Current().Service<PhysicsWorld>();
}

std::size_t PhysicsWorld::LibraryAllocationCount() {
    return BulletAllocator::HeapAllocations();
}

// ---- layers ---------------------------------------------------------------------

void PhysicsWorld::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
    if (layer1 < 0 || layer1 > 31 || layer2 < 0 || layer2 > 31) {
        engine.log.Error("Physics.IgnoreLayerCollision: no layer " +
                         std::to_string(layer1 < 0 || layer1 > 31 ? layer1 : layer2));
        return;
    }
    const bool was = GetIgnoreLayerCollision(layer1, layer2);
    if (was == ignore)
        return;
    const std::uint32_t bit1 = 1u << layer1, bit2 = 1u << layer2;
    if (ignore) {
        layerCollides[layer1] &= ~bit2;
        layerCollides[layer2] &= ~bit1;
    } else {
        layerCollides[layer1] |= bit2;
        layerCollides[layer2] |= bit1;
    }
    RefilterAll();
}

bool PhysicsWorld::GetIgnoreLayerCollision(int layer1, int layer2) const {
    if (layer1 < 0 || layer1 > 31 || layer2 < 0 || layer2 > 31)
        return false;
    return (layerCollides[layer1] & (1u << layer2)) == 0;
}

int PhysicsWorld::LayerBits(const Rigidbody& body) const {
    std::uint32_t bits = 0;
    for (const Collider* part : body.parts)
        bits |= static_cast<std::uint32_t>(LayerBit(part->gameObject().layer));
    return static_cast<int>(bits);
}

int PhysicsWorld::LayerMaskFor(int layerBits) const {
    std::uint32_t mask = 0;
    for (int layer = 0; layer < 32; ++layer)
        if ((static_cast<std::uint32_t>(layerBits) >> layer) & 1u)
            mask |= layerCollides[layer];
    return static_cast<int>(mask);
}

void PhysicsWorld::AddToBroadphase(btCollisionObject& object, const Collider* standalone,
                                   const Rigidbody* body) {
    if (standalone != nullptr) {
        const int group = LayerBit(standalone->gameObject().layer);
        bullet->world.addCollisionObject(&object, group, LayerMaskFor(group));
        return;
    }
    const int group = LayerBits(*body);
    // A body without solid colliders still moves, but touches nothing.
    const int mask = group == 0 ? 0 : LayerMaskFor(group);
    bullet->world.addRigidBody(static_cast<btRigidBody*>(&object), group == 0 ? 1 : group, mask);
}

void PhysicsWorld::RefilterAll() {
    // Pairs once refused by the filter are only looked at again when an
    // object re-enters the broadphase.
    for (Collider* c : colliders) {
        bullet->world.removeCollisionObject(c->object);
        AddToBroadphase(*c->object, c, nullptr);
    }
    for (Rigidbody* b : bodies) {
        bullet->world.removeRigidBody(b->native);
        AddToBroadphase(*b->native, nullptr, b);
    }
}

// ---- structure ------------------------------------------------------------------

Rigidbody* PhysicsWorld::FindBodyFor(const Collider& collider) const {
    for (const Transform* t = &collider.transform(); t != nullptr; t = t->parent()) {
        for (const auto& component : t->gameObject().Components()) {
            auto* body = dynamic_cast<Rigidbody*>(component.get());
            if (body != nullptr && body->native != nullptr)
                return body;
        }
    }
    return nullptr;
}

void PhysicsWorld::Add(Collider& collider) {
    if (collider.inWorld)
        return;
    collider.inWorld = true;
    collider.sequence = ++nextSequence;
    if (collider.IsWheel()) {
        auto& wheel = static_cast<WheelCollider&>(collider);
        wheels.push_back(&wheel);
        Attach(collider);
        return;
    }
    Attach(collider);
}

void PhysicsWorld::Remove(Collider& collider) {
    if (!collider.inWorld)
        return;
    Detach(collider);
    if (collider.IsWheel())
        std::erase(wheels, static_cast<WheelCollider*>(&collider));
    collider.inWorld = false;
}

void PhysicsWorld::Attach(Collider& collider) {
    Rigidbody* body = FindBodyFor(collider);
    collider.attached = body;
    collider.builtTrigger = collider.isTrigger;
    collider.builtLayer = collider.gameObject().layer;
    collider.builtSize = collider.ShapeSize();
    collider.builtCenter = collider.center;
    if (collider.IsWheel()) {
        if (body != nullptr) {
            auto& wheel = static_cast<WheelCollider&>(collider);
            body->wheels.push_back(&wheel);
            PlaceWheel(wheel, *body);
        }
        return;
    }
    if (body != nullptr && !collider.isTrigger) {
        body->parts.push_back(&collider);
        ++parts;
        RebuildBody(*body);
        return;
    }
    MakeStandalone(collider);
}

void PhysicsWorld::Detach(Collider& collider) {
    Rigidbody* body = collider.attached;
    if (collider.IsWheel()) {
        if (body != nullptr)
            std::erase(body->wheels, static_cast<WheelCollider*>(&collider));
    } else if (collider.object != nullptr) {
        RemoveStandalone(collider);
    } else if (body != nullptr && collider.partIndex >= 0) {
        std::erase(body->parts, &collider);
        --parts;
        delete collider.shape;
        collider.shape = nullptr;
        collider.partIndex = -1;
        collider.attached = nullptr;
        RebuildBody(*body);
    }
    collider.attached = nullptr;
}

void PhysicsWorld::MakeStandalone(Collider& collider) {
    const Transform& t = collider.transform();
    collider.shape = collider.CreateShape(LossyScale(t));
    if (collider.shape == nullptr)
        return;
    auto* object = new btCollisionObject();
    object->setCollisionShape(collider.shape);
    object->setUserPointer(&collider);
    object->setUserIndex(kStandaloneObject);
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    if (collider.isTrigger)
        flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    object->setCollisionFlags(flags);
    collider.lastPosition = t.TransformPoint(collider.center);
    collider.lastRotation = t.rotation();
    object->setWorldTransform(ToBt(collider.lastPosition, collider.lastRotation));
    // Asleep until it moves or rides on an awake body: Bullet then neither
    // refreshes its box nor pairs it with other sleepers.
    object->forceActivationState(ISLAND_SLEEPING);
    collider.object = object;
    AddToBroadphase(*object, &collider, nullptr);
    colliders.push_back(&collider);
    seenPoses.push_back(t.PoseVersion());
}

void PhysicsWorld::RemoveStandalone(Collider& collider) {
    bullet->world.removeCollisionObject(collider.object);
    const auto at = std::find(colliders.begin(), colliders.end(), &collider);
    if (at != colliders.end()) {
        seenPoses.erase(seenPoses.begin() + (at - colliders.begin()));
        colliders.erase(at);
    }
    delete collider.object;
    delete collider.shape;
    collider.object = nullptr;
    collider.shape = nullptr;
}

void PhysicsWorld::RebuildBody(Rigidbody& body) {
    btRigidBody& rb = *body.native;
    const Transform& t = body.transform();
    const glm::vec3 position = t.position();
    const glm::quat rotation = t.rotation();
    const glm::quat inverse = glm::inverse(rotation);

    // Shapes first, each at its place on the body's object.
    struct Placed {
        glm::vec3 position;
        glm::quat rotation;
        float volume;
    };
    std::vector<Placed> placed;
    placed.reserve(body.parts.size());
    glm::vec3 weighted{0.0f};
    float volume = 0.0f;
    for (Collider* part : body.parts) {
        delete part->shape;
        const Transform& pt = part->transform();
        part->shape = part->CreateShape(LossyScale(pt));
        part->builtTrigger = part->isTrigger;
        part->builtLayer = part->gameObject().layer;
        part->builtSize = part->ShapeSize();
        part->builtCenter = part->center;
        btVector3 min, max;
        part->shape->getAabb(btTransform::getIdentity(), min, max);
        const btVector3 extent = max - min;
        const float v = std::max(1e-6f, static_cast<float>(extent.x() * extent.y() * extent.z()));
        const glm::vec3 local = inverse * (pt.TransformPoint(part->center) - position);
        placed.push_back({local, inverse * pt.rotation(), v});
        weighted += local * v;
        volume += v;
    }
    if (body.automaticCenterOfMass)
        body.centerOfMass = volume > 0.0f ? weighted / volume : glm::vec3(0.0f);
    const glm::vec3 com = body.centerOfMass;
    body.builtCenterOfMass = com;

    bullet->world.removeRigidBody(&rb);
    delete body.compound;
    body.compound = new btCompoundShape(false, static_cast<int>(body.parts.size()));
    btCollisionShape* shape = body.compound;
    if (body.parts.size() == 1) {
        // One collider: its own shape, placed about the centre of mass, not a
        // compound (Bullet's compound contacts allocate on every step).
        Collider& part = *body.parts.front();
        const btTransform placement = ToBt(placed[0].position - com, placed[0].rotation);
        const bool centred = glm::length(placed[0].position - com) < 1e-6f &&
                             std::abs(std::abs(placed[0].rotation.w) - 1.0f) < 1e-6f;
        btCollisionShape* single =
            centred ? nullptr : part.CreatePlacedShape(LossyScale(part.transform()), placement);
        if (centred || single != nullptr) {
            if (single != nullptr) {
                delete part.shape;
                part.shape = single;
            }
            shape = part.shape;
            part.partIndex = 0;
        }
    }
    if (shape == body.compound) {
        for (std::size_t i = 0; i < body.parts.size(); ++i) {
            body.compound->addChildShape(ToBt(placed[i].position - com, placed[i].rotation),
                                         body.parts[i]->shape);
            body.parts[i]->partIndex = static_cast<int>(i);
        }
    }
    rb.setCollisionShape(shape);

    body.builtKinematic = body.isKinematic;
    body.builtMass = body.mass;
    if (body.isKinematic) {
        rb.setMassProps(0.0, btVector3(0, 0, 0));
        rb.setCollisionFlags((rb.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT) &
                             ~btCollisionObject::CF_STATIC_OBJECT);
        rb.forceActivationState(DISABLE_DEACTIVATION);
    } else {
        const btScalar mass = std::max(1e-3f, body.mass);
        btVector3 inertia(0, 0, 0);
        if (body.parts.empty())
            inertia.setValue(0.1 * mass, 0.1 * mass, 0.1 * mass);
        else
            shape->calculateLocalInertia(mass, inertia);
        rb.setMassProps(mass, inertia);
        rb.setCollisionFlags(rb.getCollisionFlags() &
                             ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT));
        if (rb.getActivationState() == DISABLE_DEACTIVATION)
            rb.forceActivationState(ACTIVE_TAG);
        rb.activate(true);
    }
    rb.updateInertiaTensor();
    const btTransform pose = ToBt(position + rotation * com, rotation);
    rb.setWorldTransform(pose);
    rb.setInterpolationWorldTransform(pose);
    AddToBroadphase(rb, nullptr, &body);
    // addRigidBody resets gravity to the world's.
    body.builtGravity = body.useGravity;
    rb.setGravity(body.useGravity ? ToBt(gravity) : btVector3(0, 0, 0));
    if (body.useGravity)
        rb.setFlags(rb.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    else
        rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    body.writtenPosition = position;
    body.writtenRotation = rotation;

    for (WheelCollider* wheel : body.wheels)
        PlaceWheel(*wheel, body);
}

void PhysicsWorld::PlaceWheel(WheelCollider& wheel, const Rigidbody& body) {
    const Transform& t = body.transform();
    const glm::quat inverse = glm::inverse(t.rotation());
    const Transform& wt = wheel.transform();
    wheel.localPosition = inverse * (wt.position() - t.position());
    wheel.localRotation = inverse * wt.rotation();
}

void PhysicsWorld::Add(Rigidbody& body) {
    if (body.native != nullptr)
        return;
    body.sequence = ++nextSequence;
    body.compound = new btCompoundShape(false, 0);
    btRigidBody::btRigidBodyConstructionInfo info(std::max(1e-3f, body.mass), nullptr, body.compound);
    body.native = new btRigidBody(info);
    body.native->setUserPointer(&body);
    body.native->setUserIndex(kBodyObject);
    body.native->setSleepingThresholds(0.05, 0.05);
    bullet->world.addRigidBody(body.native);
    bodies.push_back(&body);
    body.builtDrag = -1.0f; // damping applied at the next step
    RebuildBody(body);
    // Colliders already in the world below this body now belong to it.
    ReattachSubtree(body.gameObject());
    const glm::vec3 v = body.velocity, w = body.angularVelocity;
    if (!body.isKinematic) {
        body.native->setLinearVelocity(ToBt(v));
        body.native->setAngularVelocity(ToBt(w));
    }
    body.writtenVelocity = v;
    body.writtenAngularVelocity = w;
}

void PhysicsWorld::ReattachSubtree(GameObject& root) {
    std::vector<Collider*> found;
    root.GetComponentsInChildren<Collider>(found);
    for (Collider* c : found) {
        if (!c->inWorld)
            continue;
        if (FindBodyFor(*c) == c->attached)
            continue;
        Detach(*c);
        Attach(*c);
    }
}

void PhysicsWorld::Remove(Rigidbody& body) {
    if (body.native == nullptr)
        return;
    std::vector<Collider*> affected(body.parts.begin(), body.parts.end());
    for (WheelCollider* w : body.wheels)
        affected.push_back(w);
    for (Collider* c : colliders)
        if (c->attached == &body)
            affected.push_back(c);
    bullet->world.removeRigidBody(body.native);
    for (Collider* part : body.parts) {
        delete part->shape;
        part->shape = nullptr;
        part->partIndex = -1;
        part->attached = nullptr;
        --parts;
    }
    body.parts.clear();
    body.wheels.clear();
    std::erase(bodies, &body);
    delete body.native;
    delete body.compound;
    body.native = nullptr;
    body.compound = nullptr;
    // Colliders that stay find their place again: under another body or as
    // scenery. When the whole object is going, they are about to leave too.
    const bool objectStays = body.gameObject().activeInHierarchy() && !body.gameObject().IsBeingDestroyed();
    for (Collider* c : affected) {
        if (c->object != nullptr) {
            c->attached = nullptr;
            if (!objectStays)
                continue;
            RemoveStandalone(*c);
        }
        c->attached = nullptr;
        if (objectStays && c->inWorld)
            Attach(*c);
    }
}

// ---- the step -----------------------------------------------------------------

void PhysicsWorld::Step(float dt) {
    if (dt <= 0.0f)
        return;
    if (gravity != appliedGravity) {
        bullet->world.setGravity(ToBt(gravity));
        appliedGravity = gravity;
    }
    bullet->awake.clear();
    SyncBodies();
    SyncBodyParts();
    SyncStandalone(); // adds the colliders it wakes to the awake list
    for (Rigidbody* b : bodies)
        bullet->awake.push_back(b->native); // as they stand once all rebuilding is done
    SimulateWheels(dt);
    bullet->world.awake = &bullet->awake;
    bullet->world.stepSimulation(dt, 0, dt);
    // Boxes of moved bodies, so that queries until the next step see them where they are.
    bullet->world.updateAabbs();
    bullet->world.awake = nullptr;
    WriteBack();
    GatherImpacts();
    CollectTriggerPairs();
    DispatchTriggerEvents();
    RebuildFixedTree();
}

void PhysicsWorld::RebuildFixedTree() {
    // Objects came to rest and joined Bullet's tree of fixed objects this
    // step (a car stopped at a light, scenery after a load). Bullet would now
    // refine that tree a few leaves a step for the next hundred steps; it is
    // rebuilt whole instead, at once (about a millisecond for a city map):
    // every probe and every wheel walks this tree every step, and leaves
    // added one by one make it measurably slower to walk.
    // It is rebuilt too when taking objects out broke its top apart.
    btDbvtBroadphase& broadphase = bullet->broadphase;
    btDbvt& fixed = broadphase.m_sets[btDbvtBroadphase::FIXED_SET];
    if (broadphase.m_fixedleft == 0 && bullet->fixedTree.Intact(fixed))
        return;
    broadphase.m_fixedleft = 0;
    bullet->fixedTree.Rebuild(fixed);
}

void PhysicsWorld::SyncBodies() {
    for (Rigidbody* b : bodies) {
        btRigidBody& rb = *b->native;
        if (b->isKinematic != b->builtKinematic ||
            (!b->automaticCenterOfMass && b->centerOfMass != b->builtCenterOfMass)) {
            RebuildBody(*b);
        } else if (!b->isKinematic && b->mass != b->builtMass) {
            const btScalar mass = std::max(1e-3f, b->mass);
            btVector3 inertia(0.1 * mass, 0.1 * mass, 0.1 * mass);
            if (!b->parts.empty())
                rb.getCollisionShape()->calculateLocalInertia(mass, inertia);
            rb.setMassProps(mass, inertia);
            rb.updateInertiaTensor();
            b->builtMass = b->mass;
            if (b->useGravity)
                rb.setGravity(ToBt(gravity));
        }
        if (b->drag != b->builtDrag || b->angularDrag != b->builtAngularDrag) {
            // Per-second drag as Bullet's per-step damping fraction.
            rb.setDamping(1.0 - std::exp(-std::max(0.0f, b->drag)),
                          1.0 - std::exp(-std::max(0.0f, b->angularDrag)));
            b->builtDrag = b->drag;
            b->builtAngularDrag = b->angularDrag;
        }
        if (b->useGravity != b->builtGravity) {
            b->builtGravity = b->useGravity;
            rb.setGravity(b->useGravity ? ToBt(gravity) : btVector3(0, 0, 0));
            if (b->useGravity)
                rb.setFlags(rb.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
            else
                rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
            rb.activate(true);
        }

        const Transform& t = b->transform();
        glm::vec3 position = t.position();
        glm::quat rotation = t.rotation();
        const bool moved = position != b->writtenPosition || rotation != b->writtenRotation;
        if (b->hasMovePosition)
            position = b->movePosition;
        if (b->hasMoveRotation)
            rotation = b->moveRotation;
        const bool targeted = b->hasMovePosition || b->hasMoveRotation;
        b->hasMovePosition = b->hasMoveRotation = false;
        if (moved || targeted) {
            const btTransform pose = ToBt(position + rotation * b->builtCenterOfMass, rotation);
            rb.setWorldTransform(pose);
            // A kinematic body keeps its last pose as the interpolation pose,
            // so Bullet gives it the velocity of the move.
            if (!b->isKinematic) {
                rb.setInterpolationWorldTransform(pose);
                rb.activate(true);
            }
            if (targeted) {
                Transform& moved = b->transform();
                moved.SetPositionAndRotation(position, rotation);
                position = moved.position();
                rotation = moved.rotation();
            }
            b->writtenPosition = position;
            b->writtenRotation = rotation;
        }
        if (b->isKinematic)
            continue;
        if (b->velocity != b->writtenVelocity) {
            rb.setLinearVelocity(ToBt(b->velocity));
            b->writtenVelocity = b->velocity;
            rb.activate(true);
        }
        if (b->angularVelocity != b->writtenAngularVelocity) {
            rb.setAngularVelocity(ToBt(b->angularVelocity));
            b->writtenAngularVelocity = b->angularVelocity;
            rb.activate(true);
        }
    }
}

void PhysicsWorld::SyncBodyParts() {
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        Rigidbody& b = *bodies[i];
        bool rebuild = false;
        Collider* becameTrigger = nullptr;
        for (Collider* part : b.parts) {
            if (part->isTrigger)
                becameTrigger = part;
            rebuild = rebuild || part->gameObject().layer != part->builtLayer ||
                      part->ShapeSize() != part->builtSize || part->center != part->builtCenter;
        }
        if (becameTrigger != nullptr) {
            // Leaves the body's shape for an object of its own.
            Detach(*becameTrigger);
            Attach(*becameTrigger);
            --i; // look at this body again
            continue;
        }
        if (rebuild)
            RebuildBody(b);
    }
}

void PhysicsWorld::SyncStandalone() {
    // Every fixed collider is looked at every step, thousands on a city map.
    for (std::size_t i = 0; i < colliders.size(); ++i) {
        PrefetchAhead(colliders, i, 8, sizeof(Collider),
                      [](const Collider& next) { Prefetch(&next.gameObject(), GameObject::kHotBytes); });
        Collider& c = *colliders[i];
        if (c.isTrigger != c.builtTrigger || c.gameObject().layer != c.builtLayer ||
            c.ShapeSize() != c.builtSize || c.center != c.builtCenter) {
            // Rebuilt from scratch: a solid may now join a body, a new layer needs new pairs.
            Detach(c);
            Attach(c);
            --i; // the list moved up by one; a re-made object comes again at the end
            continue;
        }
        const bool riding =
            c.attached != nullptr && c.attached->native != nullptr && c.attached->native->isActive();
        const bool moved = FollowTransform(c, seenPoses[i]);
        // Awake for the steps it moves or rides on an awake body, so that its
        // pairs are looked at again; asleep otherwise, like static scenery.
        const int wanted = riding || moved ? ACTIVE_TAG : ISLAND_SLEEPING;
        if (c.object->getActivationState() != wanted)
            c.object->forceActivationState(wanted);
        if (wanted == ACTIVE_TAG)
            bullet->awake.push_back(c.object);
    }
}

bool PhysicsWorld::FollowTransform(Collider& c, std::uint64_t& seenPose) {
    // Scenery is thousands of colliders that never move: an unchanged pose
    // version skips working out the world pose at all.
    const Transform& t = c.transform();
    const std::uint64_t pose = t.PoseVersion();
    if (pose == seenPose)
        return false;
    seenPose = pose;
    const glm::vec3 position = t.TransformPoint(c.center);
    const glm::quat rotation = t.rotation();
    if (position == c.lastPosition && rotation == c.lastRotation)
        return false;
    c.lastPosition = position;
    c.lastRotation = rotation;
    c.object->setWorldTransform(ToBt(position, rotation));
    bullet->world.updateSingleAabb(c.object);
    return true;
}

void PhysicsWorld::SimulateWheels(float dt) {
    // The wheels of a body look for the ground among what lies about all of
    // them, gathered once per body, instead of each walking the whole world.
    // Nothing moves until Bullet steps, so the gathering holds for the body's
    // every wheel; wheels of one body join the world together, so their
    // body changes rarely along the list.
    wheelGroundOf = nullptr;
    for (std::size_t i = 0; i < wheels.size(); ++i) {
        // The next body is asked for once its first wheel has come.
        PrefetchAhead(wheels, i, 4, sizeof(WheelCollider), [&](const WheelCollider& next) {
            if (next.attached != nullptr && next.attached != wheels[i]->attached)
                Prefetch(next.attached->native);
        });
        WheelCollider* w = wheels[i];
        Rigidbody* body = w->attached;
        if (body == nullptr || body->native == nullptr || body->isKinematic)
            continue;
        if (!body->native->isActive()) {
            if (w->motorTorque == 0.0f)
                continue;
            body->native->activate(true);
        }
        if (body != wheelGroundOf)
            GatherWheelGround(*body);
        w->Simulate(*this, dt);
    }
    wheelGroundOf = nullptr;
}

void PhysicsWorld::WriteBack() {
    for (Rigidbody* b : bodies) {
        if (b->isKinematic)
            continue;
        btRigidBody& rb = *b->native;
        if (!rb.isActive()) {
            // Asleep: Bullet stopped it.
            b->velocity = b->writtenVelocity = glm::vec3(0.0f);
            b->angularVelocity = b->writtenAngularVelocity = glm::vec3(0.0f);
            continue;
        }
        const btTransform& pose = rb.getWorldTransform();
        const glm::quat rotation = glm::normalize(ToGlm(pose.getRotation()));
        const glm::vec3 position = ToGlm(pose.getOrigin()) - rotation * b->builtCenterOfMass;
        Transform& t = b->transform();
        t.SetPositionAndRotation(position, rotation);
        b->writtenPosition = t.position();
        b->writtenRotation = t.rotation();
        b->velocity = b->writtenVelocity = ToGlm(rb.getLinearVelocity());
        b->angularVelocity = b->writtenAngularVelocity = ToGlm(rb.getAngularVelocity());
    }
}

// Only reads what the solver left in the contacts: the step is the same with
// or without anyone listening.
void PhysicsWorld::GatherImpacts() {
    for (Rigidbody* b : bodies)
        b->impactImpulse = 0.0f;
    btCollisionDispatcher& dispatcher = bullet->dispatcher;
    const int count = dispatcher.getNumManifolds();
    for (int i = 0; i < count; ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        Rigidbody* a = BodyOf(m->getBody0());
        Rigidbody* b = BodyOf(m->getBody1());
        if (a == nullptr && b == nullptr)
            continue;
        // The points of one manifold share one touch between two objects.
        float impulse = 0.0f;
        for (int j = 0; j < m->getNumContacts(); ++j)
            impulse += static_cast<float>(m->getContactPoint(j).getAppliedImpulse());
        for (Rigidbody* body : {a, b})
            if (body != nullptr)
                body->impactImpulse = std::max(body->impactImpulse, impulse);
    }
}

// ---- trigger events ---------------------------------------------------------------

namespace {
Collider* ColliderOf(const btCollisionObject* object, int part) {
    if (Collider* c = StandaloneCollider(object))
        return c;
    const Rigidbody* body = BodyOf(object);
    if (body == nullptr)
        return nullptr;
    const std::vector<Collider*>& list = body->Parts();
    if (part < 0 && list.size() == 1)
        part = 0; // a body of one shape, not a compound
    if (part < 0 || part >= static_cast<int>(list.size()))
        return nullptr;
    return list[static_cast<std::size_t>(part)];
}
} // namespace

void PhysicsWorld::CollectTriggerPairs() {
    currentPairs.clear();
    btCollisionDispatcher& dispatcher = bullet->dispatcher;
    const int count = dispatcher.getNumManifolds();
    for (int i = 0; i < count; ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const btCollisionObject* a = m->getBody0();
        const btCollisionObject* b = m->getBody1();
        const bool triggerA = a->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE;
        const bool triggerB = b->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE;
        if (!triggerA && !triggerB)
            continue;
        for (int j = 0; j < m->getNumContacts(); ++j) {
            const btManifoldPoint& point = m->getContactPoint(j);
            if (point.getDistance() >= 0.0)
                continue;
            AddTriggerPair(a, point.m_index0, b, point.m_index1);
            break;
        }
    }
    for (const physics_detail::TriggerTouch* touch : bullet->boxContacts.Touches())
        if (touch->touching)
            AddTriggerPair(touch->a, touch->partA, touch->b, touch->partB);
    std::sort(currentPairs.begin(), currentPairs.end());
    currentPairs.erase(std::unique(currentPairs.begin(), currentPairs.end()), currentPairs.end());
}

void PhysicsWorld::AddTriggerPair(const btCollisionObject* a, int partA, const btCollisionObject* b,
                                  int partB) {
    Collider* ca = ColliderOf(a, partA);
    Collider* cb = ColliderOf(b, partB);
    if (ca == nullptr || cb == nullptr ||
        GetIgnoreLayerCollision(ca->gameObject().layer, cb->gameObject().layer))
        return;
    // The trigger side first; of two triggers, the one that joined first.
    if (!ca->isTrigger || (cb->isTrigger && cb->sequence < ca->sequence))
        std::swap(ca, cb);
    currentPairs.push_back({ca, cb, ca->sequence, cb->sequence, ca->Handle(), cb->Handle()});
}

bool PhysicsWorld::IsCurrent(const TriggerPair& pair) const {
    if (engine.registry.Find(pair.triggerHandle) != pair.trigger)
        return false;
    if (engine.registry.Find(pair.otherHandle) != pair.other)
        return false;
    return pair.trigger->inWorld && pair.trigger->sequence == pair.triggerSequence && pair.other->inWorld &&
           pair.other->sequence == pair.otherSequence;
}

void PhysicsWorld::DispatchTriggerEvents() {
    std::size_t i = 0, j = 0;
    while (i < previousPairs.size() || j < currentPairs.size()) {
        if (j == currentPairs.size() || (i < previousPairs.size() && previousPairs[i] < currentPairs[j])) {
            Dispatch(previousPairs[i++], TriggerEvent::Exit);
        } else if (i == previousPairs.size() || currentPairs[j] < previousPairs[i]) {
            Dispatch(currentPairs[j++], TriggerEvent::Enter);
        } else {
            Dispatch(currentPairs[j++], TriggerEvent::Stay);
            ++i;
        }
    }
    previousPairs.swap(currentPairs);
    currentPairs.clear();
}

void PhysicsWorld::Dispatch(const TriggerPair& pair, TriggerEvent event) {
    // Checked again after every object whose components were called: a
    // callback may take either collider out.
    if (!IsCurrent(pair))
        return;
    if (SendTo(pair.trigger->gameObject(), *pair.other, event) && !IsCurrent(pair))
        return;
    if (Rigidbody* body = pair.trigger->attached;
        body != nullptr && &body->gameObject() != &pair.trigger->gameObject())
        if (SendTo(body->gameObject(), *pair.other, event) && !IsCurrent(pair))
            return;
    if (SendTo(pair.other->gameObject(), *pair.trigger, event) && !IsCurrent(pair))
        return;
    if (Rigidbody* body = pair.other->attached;
        body != nullptr && &body->gameObject() != &pair.other->gameObject())
        SendTo(body->gameObject(), *pair.trigger, event);
}

bool PhysicsWorld::SendTo(GameObject& target, Collider& other, TriggerEvent event) {
    bool called = false;
    const ObjectHandle targetHandle = target.Handle();
    const ObjectHandle otherHandle = other.Handle();
    const unsigned hook = event == TriggerEvent::Enter  ? kHookTriggerEnter
                          : event == TriggerEvent::Stay ? kHookTriggerStay
                                                        : kHookTriggerExit;
    for (std::size_t k = 0; k < target.Components().size(); ++k) {
        if (!target.activeInHierarchy())
            return called;
        Component& c = *target.Components()[k];
        // Most of an object's components (its colliders, its body) do not
        // listen: they are passed over without a call.
        if (!(c.Type().hooks & hook) || !c.isActiveAndEnabled() || c.IsBeingDestroyed())
            continue;
        switch (event) {
        case TriggerEvent::Enter:
            engine.Guard(c, "OnTriggerEnter", [&] { c.OnTriggerEnter(other); });
            break;
        case TriggerEvent::Stay:
            engine.Guard(c, "OnTriggerStay", [&] { c.OnTriggerStay(other); });
            break;
        case TriggerEvent::Exit:
            engine.Guard(c, "OnTriggerExit", [&] { c.OnTriggerExit(other); });
            break;
        }
        called = true;
        if (engine.registry.Find(targetHandle) != &target || engine.registry.Find(otherHandle) != &other)
            return called;
        if (!other.inWorld)
            return called;
    }
    return called;
}

void PhysicsWorld::TouchingTriggers(const GameObject& root, std::vector<Collider*>& out) const {
    auto under = [&](const Collider& c) {
        return &c.gameObject() == &root || c.transform().IsChildOf(root.transform());
    };
    auto add = [&](Collider* c) {
        if (std::find(out.begin(), out.end(), c) == out.end())
            out.push_back(c);
    };
    for (const TriggerPair& pair : previousPairs) {
        if (!IsCurrent(pair))
            continue;
        if (under(*pair.other))
            add(pair.trigger);
        else if (under(*pair.trigger) && pair.other->isTrigger)
            add(pair.other);
    }
}

void PhysicsWorld::TriggersInBox(glm::vec3 min, glm::vec3 max, std::vector<Collider*>& out) const {
    for (Collider* c : colliders) {
        glm::vec3 lo, hi;
        if (!c->isTrigger || !c->GetWorldBounds(lo, hi))
            continue;
        if (glm::all(glm::lessThanEqual(lo, max)) && glm::all(glm::lessThanEqual(min, hi)))
            out.push_back(c);
    }
}

// ---- queries ----------------------------------------------------------------------

bool PhysicsWorld::Raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance, RaycastHit& hit,
                           int layerMask, QueryTriggerInteraction triggers, const Rigidbody* ignore) {
    const float length = glm::length(direction);
    if (!(length > 1e-9f) || !(maxDistance > 0.0f))
        return false;
    const float reach = std::min(maxDistance, kLongestRay);
    const glm::vec3 end = origin + direction / length * reach;
    const bool hitTriggers = triggers == QueryTriggerInteraction::Collide ||
                             (triggers == QueryTriggerInteraction::UseGlobal && queriesHitTriggers);
    FilteredRay ray(ToBt(origin), ToBt(end), layerMask, hitTriggers,
                    ignore != nullptr ? ignore->native : nullptr);
    return CastFiltered(bullet->Roots(hitTriggers), bullet->rayStack, ray, reach, hit);
}

bool PhysicsWorld::CastWheelRay(glm::vec3 origin, glm::vec3 direction, float length, const Rigidbody& own,
                                int layer, RaycastHit& hit) {
    const glm::vec3 end = origin + direction * length;
    FilteredRay ray(ToBt(origin), ToBt(end), static_cast<int>(layerCollides[layer & 31]), false, own.native);
    if (&own != wheelGroundOf)
        return CastFiltered(bullet->Roots(false), bullet->rayStack, ray, length, hit);
    RayWalk walk(ray);
    for (std::size_t i = 0; i < bullet->wheelGroundCount; ++i)
        if (!walk.Process(*bullet->wheelGround[i]))
            break;
    return ReadHit(ray, length, hit);
}

void PhysicsWorld::GatherWheelGround(const Rigidbody& body) {
    // From the body's pose now (not the transform, which the last write-back
    // left and code may have moved since).
    const btTransform& pose = body.native->getWorldTransform();
    const glm::quat bodyRotation = ToGlm(pose.getRotation());
    const glm::vec3 bodyPosition = ToGlm(pose.getOrigin()) - bodyRotation * body.builtCenterOfMass;
    btVector3 min(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), max = -min;
    for (WheelCollider* wheel : body.wheels) {
        wheel->PlaceTop(bodyPosition, bodyRotation);
        const btVector3 top = ToBt(wheel->topOrigin);
        const btVector3 bottom =
            ToBt(wheel->topOrigin - wheel->topFrame * glm::vec3(0, wheel->RayLength(), 0));
        min.setMin(top);
        min.setMin(bottom);
        max.setMax(top);
        max.setMax(bottom);
    }
    std::vector<const btBroadphaseProxy*>& found = bullet->wheelGround;
    std::size_t& count = bullet->wheelGroundCount;
    count = 0;
    auto keep = [&](const btBroadphaseProxy& proxy) {
        const auto* object = static_cast<const btCollisionObject*>(proxy.m_clientObject);
        // The wheels' rays pass through triggers and their own body.
        const Collider* standalone = StandaloneCollider(object);
        if (object == body.native || (standalone != nullptr && standalone->isTrigger))
            return;
        if (count == found.size())
            found.resize(found.size() * 2);
        found[count++] = &proxy;
    };
    for (const btDbvtNode* root : bullet->Roots(false))
        LeavesInBox(root, min, max, bullet->rayStack, keep);
    wheelGroundOf = &body;
}

void PhysicsWorld::PlaceAtRest(GameObject& root, glm::vec3 position, glm::quat rotation) {
    root.transform().SetPositionAndRotation(position, rotation);
    const Transform& rootTransform = root.transform();
    auto under = [&](const Component& c) {
        return &c.gameObject() == &root || c.transform().IsChildOf(rootTransform);
    };
    for (Rigidbody* b : bodies) {
        if (!under(*b))
            continue;
        const Transform& t = b->transform();
        const glm::vec3 p = t.position();
        const glm::quat r = t.rotation();
        btRigidBody& rb = *b->native;
        const btTransform pose = ToBt(p + r * b->builtCenterOfMass, r);
        rb.setWorldTransform(pose);
        rb.setInterpolationWorldTransform(pose);
        rb.setLinearVelocity(btVector3(0, 0, 0));
        rb.setAngularVelocity(btVector3(0, 0, 0));
        rb.clearForces();
        if (!b->isKinematic)
            rb.activate(true);
        bullet->world.updateSingleAabb(&rb);
        b->writtenPosition = p;
        b->writtenRotation = r;
        b->velocity = b->writtenVelocity = glm::vec3(0.0f);
        b->angularVelocity = b->writtenAngularVelocity = glm::vec3(0.0f);
        b->hasMovePosition = b->hasMoveRotation = false;
    }
    for (WheelCollider* w : wheels)
        if (under(*w))
            w->ResetSpin();
    // Colliders of their own go there at once too; the next step still sees
    // them as moved (their last pose is left), so their pairs are looked at again.
    for (Collider* c : colliders) {
        if (!under(*c))
            continue;
        const Transform& t = c->transform();
        c->object->setWorldTransform(ToBt(t.TransformPoint(c->center), t.rotation()));
        bullet->world.updateSingleAabb(c->object);
    }
}

} // namespace roamer
