#pragma once

// Bullet's world as the physics world runs it: made once with room for a
// city's pairs and contacts, warmed up so that no later step grows a list,
// refreshing only objects that can be awake, and judging pairs by our rules.
// Only the physics library's own sources include this (and with it Bullet).

#include <vector>

#include "platform/physics/BulletMath.h"
#include "platform/physics/FixedTreeBuilder.h"
#include "platform/physics/PlacedBoxShape.h"
#include "platform/physics/RayQueries.h"

namespace roamer::physics_detail {

// Room made at the start for this many pairs and contact manifolds: Bullet
// otherwise grows its lists (and allocates) in whichever step first sees one
// more than ever before, however late in a drive that comes.
constexpr int kPresizedPairs = 8192; // a power of two: the pair cache hashes by its capacity

// Which Bullet pairs are worth a narrow phase: the layers must collide (the
// groups and masks say so), a collider never meets its own body, a trigger
// meets only what belongs to a body or rides on one (or when it does itself),
// and solids meet only when one of them is a dynamic body. Judged from the
// two Bullet objects alone (see PhysicsSlots.h): the broadphase asks for
// every new pair of boxes.
struct PairFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
    static bool Interact(const btCollisionObject& a, const btCollisionObject& b);
};

struct PresizedPairCache : btHashedOverlappingPairCache {
    PresizedPairCache();
};

struct PresizedDispatcher : btCollisionDispatcher {
    explicit PresizedDispatcher(btCollisionConfiguration* configuration);

    // A trigger's contacts are found afresh every step. Kept from step to
    // step, as Bullet keeps a solid pair's, a point found deep inside stays
    // deep inside while the objects slide apart along its face, and the
    // trigger would go on reporting the object for steps after it left. A
    // pair of two objects at rest is not looked at again, and keeps its points.
    // Box triggers keep no points, only whether they touch: the same holds.
    void dispatchAllCollisionPairs(btOverlappingPairCache* pairs, const btDispatcherInfo& info,
                                   btDispatcher* dispatcher) override;

    PlacedBoxContacts* boxContacts = nullptr; // made after the dispatcher
};

// Bullet's world, refreshing only the boxes of objects that may have moved.
// Bullet's own loops (boxes twice a step, kinematic bodies' last poses once)
// look at every object it holds, and a city holds thousands of fixed objects
// that never move; during a step the physics world hands it the list of
// those that can be awake: every body, and the colliders of their own it
// woke for the step. Such an object asleep is passed over as Bullet would.
struct AwakeOnlyWorld : btDiscreteDynamicsWorld {
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

    void updateAabbs() override;
    void saveKinematicState(btScalar timeStep) override;

    const std::vector<btCollisionObject*>* awake = nullptr; // set for a step only
};

struct BulletWorld {
    BulletWorld();
    BulletWorld(const BulletWorld&) = delete;
    BulletWorld& operator=(const BulletWorld&) = delete;

    // Where a query walks: the tree of moving objects, and the tree of fixed
    // ones, or only its solid side for a query that passes through triggers.
    QueryRoots Roots(bool withTriggers) const;
    // Rebuilds the fixed tree once objects joined it or its top broke apart.
    void RebuildFixedTree();

    btDefaultCollisionConfiguration configuration;
    PresizedDispatcher dispatcher{&configuration};
    PlacedBoxContacts boxContacts{dispatcher, kPresizedPairs};
    PresizedPairCache pairCache;
    btDbvtBroadphase broadphase{&pairCache};
    btSequentialImpulseConstraintSolver solver;
    AwakeOnlyWorld world{&dispatcher, &broadphase, &solver, &configuration};
    std::vector<btCollisionObject*> awake; // this step's: see AwakeOnlyWorld
    PairFilter filter;
    FixedTreeBuilder fixedTree;
    std::vector<TreeEntry> rayStack = std::vector<TreeEntry>(64); // for queries from the main thread
};

} // namespace roamer::physics_detail
