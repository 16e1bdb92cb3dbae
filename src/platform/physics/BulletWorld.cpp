#include "platform/physics/BulletWorld.h"

#include <memory>

namespace roamer::physics_detail {

namespace {

// How far ahead of a moving object its broadphase box reaches, as a part of
// its half size along each axis it moves on.
constexpr btScalar kBroadphasePrediction = 0.5;

struct Side {
    std::uint32_t body = 0; // owning or ridden body's slot plus one; 0: none
    bool trigger = false;
    bool dynamic = false;
};

Side Describe(const btCollisionObject& object) {
    Side side;
    const int kind = object.getUserIndex();
    if (kind == kStandaloneObject) {
        side.body = BodyKeyOf(object);
        side.trigger = (object.getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) != 0;
    } else if (kind == kBodyObject) {
        side.body = BodyKeyOf(object);
        side.dynamic = !object.isStaticOrKinematicObject();
    }
    return side;
}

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

} // namespace

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    if ((p0->m_collisionFilterGroup & p1->m_collisionFilterMask) == 0)
        return false;
    if ((p1->m_collisionFilterGroup & p0->m_collisionFilterMask) == 0)
        return false;
    return Interact(*static_cast<const btCollisionObject*>(p0->m_clientObject),
                    *static_cast<const btCollisionObject*>(p1->m_clientObject));
}

bool PairFilter::Interact(const btCollisionObject& a, const btCollisionObject& b) {
    const Side sa = Describe(a), sb = Describe(b);
    if (sa.body != 0 && sa.body == sb.body)
        return false;
    if (sa.trigger || sb.trigger)
        return sa.body != 0 || sb.body != 0;
    return sa.dynamic || sb.dynamic;
}

PresizedPairCache::PresizedPairCache() {
    getOverlappingPairArray().reserve(kPresizedPairs);
    // As Bullet's own growth leaves the tables for an empty cache.
    m_hashTable.resize(kPresizedPairs);
    m_next.resize(kPresizedPairs);
    for (int i = 0; i < kPresizedPairs; ++i)
        m_hashTable[i] = m_next[i] = BT_NULL_PAIR;
}

PresizedDispatcher::PresizedDispatcher(btCollisionConfiguration* configuration)
    : btCollisionDispatcher(configuration) {
    m_manifoldsPtr.reserve(kPresizedPairs);
}

void PresizedDispatcher::dispatchAllCollisionPairs(btOverlappingPairCache* pairs,
                                                   const btDispatcherInfo& info, btDispatcher* dispatcher) {
    for (int i = 0; i < m_manifoldsPtr.size(); ++i) {
        btPersistentManifold& m = *m_manifoldsPtr[i];
        const btCollisionObject* a = m.getBody0();
        const btCollisionObject* b = m.getBody1();
        if (((a->getCollisionFlags() | b->getCollisionFlags()) & btCollisionObject::CF_NO_CONTACT_RESPONSE) &&
            (a->isActive() || b->isActive()))
            m.clearManifold();
    }
    if (boxContacts != nullptr)
        boxContacts->ForgetAwakeTouches();
    btCollisionDispatcher::dispatchAllCollisionPairs(pairs, info, dispatcher);
}

void AwakeOnlyWorld::updateAabbs() {
    if (awake == nullptr) {
        btDiscreteDynamicsWorld::updateAabbs();
        return;
    }
    for (btCollisionObject* object : *awake)
        if (object->isActive())
            updateSingleAabb(object);
}

void AwakeOnlyWorld::saveKinematicState(btScalar timeStep) {
    if (awake == nullptr) {
        btDiscreteDynamicsWorld::saveKinematicState(timeStep);
        return;
    }
    for (btCollisionObject* object : *awake)
        if (btRigidBody* body = btRigidBody::upcast(object);
            body != nullptr && body->getActivationState() != ISLAND_SLEEPING && body->isKinematicObject())
            body->saveKinematicState(timeStep); // for the velocity of its next move
}

BulletWorld::BulletWorld() {
    dispatcher.boxContacts = &boxContacts;
    WarmUp(world); // before the pair filter, which knows only our own objects
    world.setForceUpdateAllAabbs(false);
    // A moving object's box in the broadphase tree reaches ahead of it, so
    // that a car at city speed is put back into the tree (and its pairs
    // looked for) every few steps instead of every step.
    broadphase.setVelocityPrediction(kBroadphasePrediction);
    world.getPairCache()->setOverlapFilterCallback(&filter);
}

QueryRoots BulletWorld::Roots(bool withTriggers) const {
    const btDbvt& fixed = broadphase.m_sets[btDbvtBroadphase::FIXED_SET];
    // Objects that joined the fixed tree since its rebuild may lie on
    // either side of its top (m_fixedleft tells): the whole tree then.
    const btDbvtNode* fixedRoot =
        withTriggers || broadphase.m_fixedleft != 0 ? fixed.m_root : fixedTree.SolidPart(fixed);
    return {broadphase.m_sets[btDbvtBroadphase::DYNAMIC_SET].m_root, fixedRoot};
}
void BulletWorld::RebuildFixedTree() {
    // Objects came to rest and joined Bullet's tree of fixed objects this
    // step (a car stopped at a light, scenery after a load). Bullet would now
    // refine that tree a few leaves a step for the next hundred steps; it is
    // rebuilt whole instead, at once (about a millisecond for a city map):
    // every probe and every wheel walks this tree every step, and leaves
    // added one by one make it measurably slower to walk.
    // It is rebuilt too when taking objects out broke its top apart.
    btDbvt& fixed = broadphase.m_sets[btDbvtBroadphase::FIXED_SET];
    if (broadphase.m_fixedleft == 0 && fixedTree.Intact(fixed))
        return;
    broadphase.m_fixedleft = 0;
    fixedTree.Rebuild(fixed);
}

} // namespace roamer::physics_detail
