#include "platform/physics/PlacedBoxShape.h"

#include <BulletCollision/CollisionDispatch/btActivatingCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btBoxBoxDetector.h>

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

bool BothBoxes(const btCollisionObjectWrapper& a, const btCollisionObjectWrapper& b) {
    btTransform ignored;
    return BoxOf(a, ignored) != nullptr && BoxOf(b, ignored) != nullptr;
}

// Two boxes, at least one of them placed, meet as Bullet's box-box pairs do:
// contacts kept from step to step in one manifold, refreshed as the boxes move.
class PlacedBoxContact : public btActivatingCollisionAlgorithm {
public:
    PlacedBoxContact(const btCollisionAlgorithmConstructionInfo& info, const btCollisionObjectWrapper* a,
                     const btCollisionObjectWrapper* b)
        : btActivatingCollisionAlgorithm(info, a, b) {
        if (m_dispatcher->needsCollision(a->getCollisionObject(), b->getCollisionObject()))
            manifold = m_dispatcher->getNewManifold(a->getCollisionObject(), b->getCollisionObject());
    }
    ~PlacedBoxContact() override {
        if (manifold != nullptr)
            m_dispatcher->releaseManifold(manifold);
    }
    PlacedBoxContact(const PlacedBoxContact&) = delete;
    PlacedBoxContact& operator=(const PlacedBoxContact&) = delete;

    void processCollision(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b,
                          const btDispatcherInfo& info, btManifoldResult* out) override {
        if (manifold == nullptr)
            return;
        out->setPersistentManifold(manifold);
        btDiscreteCollisionDetectorInterface::ClosestPointInput input;
        input.m_maximumDistanceSquared = BT_LARGE_FLOAT;
        const btBoxShape* boxA = BoxOf(*a, input.m_transformA);
        const btBoxShape* boxB = BoxOf(*b, input.m_transformB);
        if (boxA == nullptr || boxB == nullptr)
            return;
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
    btPersistentManifold* manifold = nullptr;
};

// Chooses per pair, once, when Bullet first meets it: box contacts where both
// shapes are boxes, what Bullet would have used otherwise.
struct PlacedBoxCreateFunc : btCollisionAlgorithmCreateFunc {
    explicit PlacedBoxCreateFunc(btCollisionAlgorithmCreateFunc* fallback) : fallback(fallback) {}

    btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& info,
                                                   const btCollisionObjectWrapper* a,
                                                   const btCollisionObjectWrapper* b) override {
        if (!BothBoxes(*a, *b))
            return fallback->CreateCollisionAlgorithm(info, a, b);
        void* memory = info.m_dispatcher1->allocateCollisionAlgorithm(sizeof(PlacedBoxContact));
        return new (memory) PlacedBoxContact(info, a, b);
    }

    btCollisionAlgorithmCreateFunc* fallback;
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

PlacedBoxContacts::PlacedBoxContacts(btCollisionDispatcher& dispatcher) : dispatcher(dispatcher) {
    btCollisionConfiguration& configuration = *dispatcher.getCollisionConfiguration();
    for (int i = 0; i < kPairs; ++i) {
        const auto [first, second] = kShapePairs[i];
        bullets[i] = configuration.getCollisionAlgorithmCreateFunc(first, second);
        ours[i] = std::make_unique<PlacedBoxCreateFunc>(bullets[i]);
        dispatcher.registerCollisionCreateFunc(first, second, ours[i].get());
    }
}

PlacedBoxContacts::~PlacedBoxContacts() {
    for (int i = 0; i < kPairs; ++i)
        dispatcher.registerCollisionCreateFunc(kShapePairs[i][0], kShapePairs[i][1], bullets[i]);
}

} // namespace roamer::physics_detail
