#include "platform/physics/PlacedBoxShape.h"

#include <BulletCollision/CollisionDispatch/btActivatingCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btBoxBoxDetector.h>

#include <algorithm>
#include <cmath>

namespace roamer::physics_detail {

namespace {

// Marks a hull as a placed box in the shape's user index, which nothing else sets.
constexpr int kPlacedBoxTag = 0x504c4278;

// The box a wrapped object's shape stands for and its pose in the world; null
// when it is no box.
const btBoxShape* BoxOf(const btCollisionObjectWrapper& wrapper, btTransform& pose) {
    const btCollisionShape* shape = wrapper.getCollisionShape();
    if (const PlacedBoxShape* placed = PlacedBoxShape::Of(shape)) {
        pose = wrapper.getWorldTransform() * placed->Placement();
        return &placed->Box();
    }
    if (shape->getShapeType() != BOX_SHAPE_PROXYTYPE)
        return nullptr;
    pose = wrapper.getWorldTransform();
    return static_cast<const btBoxShape*>(shape);
}

// Whether two boxes (half sizes, poses) overlap, by the separating axes of
// two boxes: their six face normals and the nine crossings of their edges.
// Where they do, `depth` is the least overlap along a face normal, `normal`
// that normal (from b towards a).
bool BoxesOverlap(const btVector3& halfA, const btTransform& poseA, const btVector3& halfB,
                  const btTransform& poseB, btScalar& depth, btVector3& normal) {
    const btMatrix3x3& axesA = poseA.getBasis();
    const btMatrix3x3& axesB = poseB.getBasis();
    // b's axes in a's frame, and b's centre there.
    const btMatrix3x3 r = axesA.transposeTimes(axesB);
    const btVector3 t = axesA.transpose() * (poseB.getOrigin() - poseA.getOrigin());
    btMatrix3x3 absR;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            absR[i][j] = std::abs(r[i][j]) + 1e-9; // parallel edges give no false axis
    depth = BT_LARGE_FLOAT;
    auto face = [&](btScalar reach, btScalar distance, const btVector3& axis) {
        const btScalar overlap = reach - std::abs(distance);
        if (overlap < 0.0)
            return false;
        if (overlap < depth) {
            depth = overlap;
            normal = distance > 0.0 ? -axis : axis;
        }
        return true;
    };
    for (int i = 0; i < 3; ++i) {
        const btScalar reachB = halfB[0] * absR[i][0] + halfB[1] * absR[i][1] + halfB[2] * absR[i][2];
        if (!face(halfA[i] + reachB, t[i], axesA.getColumn(i)))
            return false;
    }
    for (int j = 0; j < 3; ++j) {
        const btScalar reachA = halfA[0] * absR[0][j] + halfA[1] * absR[1][j] + halfA[2] * absR[2][j];
        const btScalar distance = t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j];
        if (!face(reachA + halfB[j], distance, axesB.getColumn(j)))
            return false;
    }
    for (int i = 0; i < 3; ++i) {
        const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            const btScalar reach = halfA[i1] * absR[i2][j] + halfA[i2] * absR[i1][j] +
                                   halfB[j1] * absR[i][j2] + halfB[j2] * absR[i][j1];
            const btScalar distance = t[i2] * r[i1][j] - t[i1] * r[i2][j];
            if (std::abs(distance) > reach)
                return false;
        }
    }
    return true;
}

bool BothBoxes(const btCollisionObjectWrapper& a, const btCollisionObjectWrapper& b) {
    btTransform ignored;
    return BoxOf(a, ignored) != nullptr && BoxOf(b, ignored) != nullptr;
}

// Two boxes, at least one of them placed, meet as Bullet's box-box pairs do:
// contacts kept from step to step in one manifold, refreshed as the boxes
// move. The manifold is held only while the boxes are within contact
// distance: most pairs the broadphase finds are boxes near each other but
// apart (a car's hull above the road, two cars in a queue), and those cost a
// quick separation test, no contact search, and no manifold for the solver's
// islands to carry.
//
// A pair with a trigger in it keeps no manifold at all: only whether the
// boxes overlap, in a TriggerTouch the physics world reads.
class PlacedBoxContact : public btActivatingCollisionAlgorithm {
public:
    PlacedBoxContact(const btCollisionAlgorithmConstructionInfo& info, const btCollisionObjectWrapper* a,
                     const btCollisionObjectWrapper* b, PlacedBoxContacts& owner)
        : btActivatingCollisionAlgorithm(info, a, b),
          collides(m_dispatcher->needsCollision(a->getCollisionObject(), b->getCollisionObject())),
          trigger(
              ((a->getCollisionObject()->getCollisionFlags() | b->getCollisionObject()->getCollisionFlags()) &
               btCollisionObject::CF_NO_CONTACT_RESPONSE) != 0),
          owner(owner) {
        if (trigger)
            owner.Join(touch);
    }
    ~PlacedBoxContact() override {
        Release();
        if (trigger)
            owner.Leave(touch);
    }
    PlacedBoxContact(const PlacedBoxContact&) = delete;
    PlacedBoxContact& operator=(const PlacedBoxContact&) = delete;

    void processCollision(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b,
                          const btDispatcherInfo& info, btManifoldResult* out) override {
        if (!collides)
            return;
        btDiscreteCollisionDetectorInterface::ClosestPointInput input;
        input.m_maximumDistanceSquared = BT_LARGE_FLOAT;
        const btBoxShape* boxA = BoxOf(*a, input.m_transformA);
        const btBoxShape* boxB = BoxOf(*b, input.m_transformB);
        if (boxA == nullptr || boxB == nullptr)
            return;
        const btCollisionObject* objectA = a->getCollisionObject();
        const btCollisionObject* objectB = b->getCollisionObject();
        const btVector3 halfA = boxA->getHalfExtentsWithMargin();
        const btVector3 halfB = boxB->getHalfExtentsWithMargin();
        btScalar depth = 0.0;
        btVector3 normal;
        if (trigger) {
            touch.a = objectA;
            touch.b = objectB;
            touch.partA = a->m_index;
            touch.partB = b->m_index;
            touch.touching =
                BoxesOverlap(halfA, input.m_transformA, halfB, input.m_transformB, depth, normal);
            return;
        }
        // Apart by more than the distance contacts are kept at: none to find or keep.
        const btScalar reach =
            std::min(a->getCollisionShape()->getContactBreakingThreshold(gContactBreakingThreshold),
                     b->getCollisionShape()->getContactBreakingThreshold(gContactBreakingThreshold));
        if (!BoxesOverlap(halfA + btVector3(reach, reach, reach), input.m_transformA, halfB,
                          input.m_transformB, depth, normal)) {
            Release();
            return;
        }
        Hold(objectA, objectB, *out);
        btBoxBoxDetector detector(boxA, boxB);
        detector.getClosestPoints(input, *out, info.m_debugDraw);
        out->refreshContactPoints();
    }

    btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                   btManifoldResult*) override {
        return 1.0; // no continuous collision, as for Bullet's boxes
    }

    void getAllContactManifolds(btManifoldArray& manifolds) override {
        if (manifold != nullptr)
            manifolds.push_back(manifold);
    }

private:
    void Hold(const btCollisionObject* a, const btCollisionObject* b, btManifoldResult& out) {
        if (manifold == nullptr)
            manifold = m_dispatcher->getNewManifold(a, b);
        out.setPersistentManifold(manifold);
    }
    void Release() {
        if (manifold != nullptr)
            m_dispatcher->releaseManifold(manifold);
        manifold = nullptr;
    }

    const bool collides;
    const bool trigger;
    PlacedBoxContacts& owner;
    TriggerTouch touch;
    btPersistentManifold* manifold = nullptr;
};

// Chooses per pair, once, when Bullet first meets it: box contacts where both
// shapes are boxes, what Bullet would have used otherwise.
struct PlacedBoxCreateFunc : btCollisionAlgorithmCreateFunc {
    PlacedBoxCreateFunc(btCollisionAlgorithmCreateFunc* fallback, PlacedBoxContacts& owner)
        : fallback(fallback),
          owner(owner) {}

    btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& info,
                                                   const btCollisionObjectWrapper* a,
                                                   const btCollisionObjectWrapper* b) override {
        if (!BothBoxes(*a, *b))
            return fallback->CreateCollisionAlgorithm(info, a, b);
        void* memory = info.m_dispatcher1->allocateCollisionAlgorithm(sizeof(PlacedBoxContact));
        return new (memory) PlacedBoxContact(info, a, b, owner);
    }

    btCollisionAlgorithmCreateFunc* fallback;
    PlacedBoxContacts& owner;
};

} // namespace

PlacedBoxShape::PlacedBoxShape(const btVector3& halfExtents, const btTransform& placement, btScalar margin)
    : box(halfExtents),
      placement(placement) {
    // A hull's margin lies outside its points: the corners are pulled in by it.
    const btVector3 inner = halfExtents - btVector3(margin, margin, margin);
    for (int corner = 0; corner < 8; ++corner) {
        const btVector3 local((corner & 1) ? inner.x() : -inner.x(), (corner & 2) ? inner.y() : -inner.y(),
                              (corner & 4) ? inner.z() : -inner.z());
        addPoint(placement * local, false);
    }
    recalcLocalAabb();
    setMargin(margin);
    box.setMargin(margin);
    setUserIndex(kPlacedBoxTag);
}

const PlacedBoxShape* PlacedBoxShape::Of(const btCollisionShape* shape) {
    if (shape == nullptr || shape->getShapeType() != CONVEX_HULL_SHAPE_PROXYTYPE ||
        shape->getUserIndex() != kPlacedBoxTag)
        return nullptr;
    return static_cast<const PlacedBoxShape*>(shape);
}

namespace {
constexpr int kShapePairs[][2] = {{CONVEX_HULL_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE},
                                  {BOX_SHAPE_PROXYTYPE, CONVEX_HULL_SHAPE_PROXYTYPE},
                                  {CONVEX_HULL_SHAPE_PROXYTYPE, CONVEX_HULL_SHAPE_PROXYTYPE}};
} // namespace

PlacedBoxContacts::PlacedBoxContacts(btCollisionDispatcher& dispatcher, std::size_t triggerPairs)
    : dispatcher(dispatcher) {
    touches.reserve(triggerPairs);
    btCollisionConfiguration& configuration = *dispatcher.getCollisionConfiguration();
    for (int i = 0; i < kPairs; ++i) {
        const auto [first, second] = kShapePairs[i];
        bullets[i] = configuration.getCollisionAlgorithmCreateFunc(first, second);
        ours[i] = std::make_unique<PlacedBoxCreateFunc>(bullets[i], *this);
        dispatcher.registerCollisionCreateFunc(first, second, ours[i].get());
    }
}

PlacedBoxContacts::~PlacedBoxContacts() {
    for (int i = 0; i < kPairs; ++i)
        dispatcher.registerCollisionCreateFunc(kShapePairs[i][0], kShapePairs[i][1], bullets[i]);
}

void PlacedBoxContacts::Join(TriggerTouch& touch) {
    touch.slot = touches.size();
    touches.push_back(&touch);
}

void PlacedBoxContacts::Leave(TriggerTouch& touch) {
    TriggerTouch* last = touches.back();
    touches[touch.slot] = last;
    last->slot = touch.slot;
    touches.pop_back();
}

void PlacedBoxContacts::ForgetAwakeTouches() {
    for (TriggerTouch* touch : touches)
        if (touch->touching && (touch->a->isActive() || touch->b->isActive()))
            touch->touching = false;
}

} // namespace roamer::physics_detail
