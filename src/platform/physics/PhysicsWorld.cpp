/*
 * Keeps Bullet's world in step with the game's colliders, bodies and wheels, and answers ray and
 * trigger queries on it. Add gives a component a slot; Attach then makes a collider a part of a
 * body, a wheel of one or an object of its own, and Detach undoes that. Step carries what code
 * changed into Bullet, runs the wheels, lets Bullet step, writes the results back and dispatches
 * trigger events. Changes are found by comparing fields with copies in the slots, so code that
 * writes to Bullet must keep those copies up to date.
 */
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "platform/engine/Prefetch.h"
#include "platform/physics/BulletAllocator.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/BulletWorld.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsSlots.h"
#include "platform/physics/RayQueries.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/TriggerEvents.h"
#include "platform/physics/WheelCollider.h"

namespace roamer {

using physics_detail::BodySlot;
using physics_detail::ColliderSlot;
using physics_detail::FilteredRay;
using physics_detail::kBodyObject;
using physics_detail::kStandaloneObject;
using physics_detail::LayerBit;
using physics_detail::StandaloneCollider;
using physics_detail::ToBt;
using physics_detail::ToGlm;

namespace {

// Rays longer than this are cut short: Bullet needs an end point.
constexpr float kLongestRay = 1.0e6f;

// The object's scale in the world, as the product of the local scales (a
// rotated parent's non-uniform scale is not undone: shapes stay boxes).
glm::vec3 LossyScale(const Transform& t) {
    // Signs are dropped, so a mirrored object gets the same shape as an unmirrored one. A local
    // scale of (1, -3, 1) under a parent scaled by 2 gives (2, 6, 2).
    glm::vec3 scale = glm::abs(t.localScale);
    for (const Transform* p = t.parent(); p != nullptr; p = p->parent())
        scale *= glm::abs(p->localScale);
    return scale;
}

} // namespace

// One worker's scratch space for the wheel phase. Workers run different bodies at the same time,
// so each has its own ray stack, its own list of ground and its own list of pushes on other
// bodies.
struct PhysicsWorld::WheelWork {
    // A push on a body underneath, waiting for the end of the phase; in the
    // order of the pushing body (its place in `bodies`) and of its wheels.
    struct Push {
        std::size_t body;
        // The place in the worker's own push list. A body is run whole by one worker, so among the
        // pushes of one body this number rises in the order its wheels made them.
        std::size_t sequence;
        btRigidBody* under;
        glm::vec3 force, point;
        bool operator<(const Push& o) const { return body != o.body ? body < o.body : sequence < o.sequence; }
    };

    std::vector<physics_detail::TreeEntry> rayStack = std::vector<physics_detail::TreeEntry>(64);
    // What the wheels of the body being run may stand on (see SimulateWheels).
    std::vector<const btBroadphaseProxy*> ground = std::vector<const btBroadphaseProxy*>(64);
    // How many entries of ground are filled; the vector is longer and may hold old pointers past
    // this count.
    std::size_t groundCount = 0;
    // The body the gathered ground holds for. It goes back to null at the end of a chunk, so that
    // a list from an earlier step, whose proxies may be gone, is not used again.
    const Rigidbody* groundOf = nullptr;
    std::size_t body = 0; // the place in `bodies` of the body being run
    std::vector<Push> pushes;
};

struct PhysicsWorld::Native {
    physics_detail::BulletWorld bt;
    physics_detail::PhysicsSlots slots; // after bt: its objects go before Bullet's world
    physics_detail::TriggerEvents triggers;
    std::vector<WheelWork> wheelWork;    // one per thread of the engine's job pool
    std::vector<WheelWork::Push> pushes; // all workers' pushes of a step, merged
};

namespace {
// Bodies per chunk of the wheel phase: enough work per chunk that handing it
// out costs little (never fewer than this), and a few chunks per thread, so
// that a worker the system holds up halfway keeps only a small share waiting.
constexpr std::size_t kFewestBodiesPerChunk = 8;
constexpr std::size_t kMostBodiesPerChunk = 64;
constexpr std::size_t kChunksPerThread = 4;
// Room set aside at the start in the push lists, so that up to 64 pushes in a list need no
// allocation.
constexpr std::size_t kPushRoom = 64;
} // namespace

// PartsOf and WheelsOf return references, so a handle that finds no slot needs an empty list that
// outlives the call.
const std::vector<Collider*> PhysicsWorld::kNoParts;
const std::vector<WheelCollider*> PhysicsWorld::kNoWheels;

// ---- lifetime -----------------------------------------------------------------

PhysicsWorld::PhysicsWorld(Engine& engine) : engine(engine) {
    // Comes before Native is made, whose members already construct Bullet objects.
    BulletAllocator::Install();
    native = std::make_unique<Native>();
    // ParallelFor's worker number indexes this list, so there is one entry per thread.
    native->wheelWork.resize(static_cast<std::size_t>(engine.jobs.ThreadCount()));
    for (WheelWork& work : native->wheelWork)
        work.pushes.reserve(kPushRoom);
    native->pushes.reserve(kPushRoom);
    native->bt.world.setGravity(ToBt(gravity));
    appliedGravity = gravity;
    // Bit b of row a says whether layer a collides with layer b. With all bits set, every pair
    // collides until IgnoreLayerCollision clears it.
    layerCollides.fill(0xFFFFFFFFu);
    // The lambda holds a pointer to this world, which is why the destructor takes it out of the
    // engine again.
    engine.physicsStep = [this](float dt) { Step(dt); };
}

PhysicsWorld::~PhysicsWorld() {
    if (engine.physicsStep)
        engine.physicsStep = nullptr;
    // Everything should have left with its object; whatever is left is let
    // go here, and its component no longer thinks itself in the world.
    btDiscreteDynamicsWorld& world = native->bt.world;
    // Bullet's world keeps bare pointers to these objects, which the slots own and destroy soon
    // after, so they are taken out first.
    for (Collider* c : colliders)
        world.removeCollisionObject(SlotOf(*c).object.get());
    for (Rigidbody* b : bodies)
        world.removeRigidBody(SlotOf(*b).native.get());
    // Goes over the slots and not over the lists above, because wheels and the parts of bodies
    // have a slot and a link but do not stand in colliders.
    native->slots.colliders.ForEachInUse([](ColliderSlot& slot) { *slot.link = {}; });
    native->slots.bodies.ForEachInUse([](BodySlot& slot) { *slot.handle = {}; });
}

PhysicsWorld& PhysicsWorld::Get() {
    return Engine::Current().Service<PhysicsWorld>();
}

std::size_t PhysicsWorld::LibraryAllocationCount() {
    return BulletAllocator::HeapAllocations();
}

// The collider must be in the world: the look-up's result is used without a check. The reference
// holds until the next Add to the table, which may move the slots.
ColliderSlot& PhysicsWorld::SlotOf(const Collider& collider) const {
    return *native->slots.colliders.Get(collider.Slot());
}

BodySlot& PhysicsWorld::SlotOf(const Rigidbody& body) const {
    return *native->slots.bodies.Get(body.Slot());
}

// ---- what components ask --------------------------------------------------------

btRigidBody* PhysicsWorld::NativeOf(PhysicsHandle body) const {
    // A stale handle gives null; Raycast then skips no body and PushBack drops the push.
    const BodySlot* slot = native->slots.bodies.Get(body);
    return slot != nullptr ? slot->native.get() : nullptr;
}

const std::vector<Collider*>& PhysicsWorld::PartsOf(PhysicsHandle body) const {
    const BodySlot* slot = native->slots.bodies.Get(body);
    return slot != nullptr ? slot->parts : kNoParts;
}

const std::vector<WheelCollider*>& PhysicsWorld::WheelsOf(PhysicsHandle body) const {
    const BodySlot* slot = native->slots.bodies.Get(body);
    return slot != nullptr ? slot->wheels : kNoWheels;
}

// Zeroes Bullet's velocities and the copies that SyncBodies compares with, and drops forces
// waiting for the next step. The component's own velocity fields are not touched here: on a body
// that is not kinematic, a field still holding another value counts as newly written and is
// applied at the next step.
void PhysicsWorld::StopMotion(PhysicsHandle body) {
    BodySlot* slot = native->slots.bodies.Get(body);
    if (slot == nullptr)
        return;
    slot->velocityLeft = glm::vec3(0.0f);
    slot->angularVelocityLeft = glm::vec3(0.0f);
    btRigidBody& rb = *slot->native;
    rb.setLinearVelocity(btVector3(0, 0, 0));
    rb.setAngularVelocity(btVector3(0, 0, 0));
    rb.clearForces();
}

// Works from the poses Bullet holds, not from the transform, so a move made by code shows only
// once it has been carried over. Returns false and leaves min and max alone for a stale handle and
// for a collider without a shape, such as a wheel.
bool PhysicsWorld::WorldBounds(PhysicsHandle collider, glm::vec3& min, glm::vec3& max) const {
    const ColliderSlot* slot = native->slots.colliders.Get(collider);
    if (slot == nullptr || slot->shape == nullptr)
        return false;
    const BodySlot* body =
        slot->attached != nullptr ? native->slots.bodies.Get(slot->attached->Slot()) : nullptr;
    btTransform pose;
    if (slot->object != nullptr) {
        pose = slot->object->getWorldTransform();
    } else if (body != nullptr && body->native->getCollisionShape() == slot->shape.get()) {
        pose = body->native->getWorldTransform(); // the body's one shape, already placed
    } else if (body != nullptr && slot->partIndex >= 0 &&
               slot->partIndex < body->compound->getNumChildShapes()) {
        // The child's transform is relative to the centre of mass, and so is the body's pose, so
        // their product is the part's place in the world.
        pose = body->native->getWorldTransform() * body->compound->getChildTransform(slot->partIndex);
    } else {
        return false;
    }
    btVector3 lo, hi;
    slot->shape->getAabb(pose, lo, hi);
    min = ToGlm(lo);
    max = ToGlm(hi);
    return true;
}

// ---- layers ---------------------------------------------------------------------

void PhysicsWorld::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
    if (layer1 < 0 || layer1 > 31 || layer2 < 0 || layer2 > 31) {
        // Names the first layer that is out of range: for 40 and 50 the message says 40.
        engine.log.Error("Physics.IgnoreLayerCollision: no layer " +
                         std::to_string(layer1 < 0 || layer1 > 31 ? layer1 : layer2));
        return;
    }
    // An unchanged setting stops here, as RefilterAll takes the whole world out of the broadphase
    // and puts it back.
    const bool was = GetIgnoreLayerCollision(layer1, layer2);
    if (was == ignore)
        return;
    // Ignoring layers 0 and 3 clears bit 3 in row 0 and bit 0 in row 3. Both rows are written to
    // keep the matrix symmetric, since an object's mask is built from the rows of its own layers
    // alone.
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
    // Layers outside 0 to 31 ignore nothing. The check also keeps the index and the shift below in
    // range.
    if (layer1 < 0 || layer1 > 31 || layer2 < 0 || layer2 > 31)
        return false;
    return (layerCollides[layer1] & (1u << layer2)) == 0;
}

// A body has one broadphase entry for all its parts, so its group is the union of their layers:
// parts on layers 0 and 3 give binary 1001, which is 9. A body without parts gives 0.
int PhysicsWorld::LayerBits(const BodySlot& body) const {
    std::uint32_t bits = 0;
    for (const Collider* part : body.parts)
        bits |= static_cast<std::uint32_t>(LayerBit(part->gameObject().layer));
    return static_cast<int>(bits);
}

// The union of the rows of the layers that are set, so a body on several layers is filtered
// coarsely: if layer 0 ignores layer 5 but layer 3 does not, a body with parts on both still has
// bit 5 in its mask. The bits are shifted as unsigned because layer 31 is the sign bit of an int.
int PhysicsWorld::LayerMaskFor(int layerBits) const {
    std::uint32_t mask = 0;
    for (int layer = 0; layer < 32; ++layer)
        if ((static_cast<std::uint32_t>(layerBits) >> layer) & 1u)
            mask |= layerCollides[layer];
    return static_cast<int>(mask);
}

// Callers give either standalone or body and pass null for the other. Group and mask are worked
// out at this moment, so a new layer or a changed matrix takes effect only when the object leaves
// the broadphase and comes back through here.
void PhysicsWorld::AddToBroadphase(btCollisionObject& object, const Collider* standalone,
                                   const BodySlot* body) {
    btDiscreteDynamicsWorld& world = native->bt.world;
    if (standalone != nullptr) {
        const int group = LayerBit(standalone->gameObject().layer);
        world.addCollisionObject(&object, group, LayerMaskFor(group));
        return;
    }
    const int group = LayerBits(*body);
    // A body without solid colliders still moves, but touches nothing.
    const int mask = group == 0 ? 0 : LayerMaskFor(group);
    world.addRigidBody(static_cast<btRigidBody*>(&object), group == 0 ? 1 : group, mask);
}

void PhysicsWorld::RefilterAll() {
    // Pairs once refused by the filter are only looked at again when an
    // object re-enters the broadphase.
    btDiscreteDynamicsWorld& world = native->bt.world;
    // Only Bullet's world is left and re-entered; the slots and the two lists stay as they are, so
    // looping over them is fine.
    for (Collider* c : colliders) {
        btCollisionObject& object = *SlotOf(*c).object;
        world.removeCollisionObject(&object);
        AddToBroadphase(object, c, nullptr);
    }
    for (Rigidbody* b : bodies) {
        BodySlot& slot = SlotOf(*b);
        world.removeRigidBody(slot.native.get());
        AddToBroadphase(*slot.native, nullptr, &slot);
    }
}

// ---- structure ------------------------------------------------------------------

Rigidbody* PhysicsWorld::FindBodyFor(const Collider& collider) const {
    // Starts at the collider's own object and climbs to the root, so with nested bodies the
    // nearest one wins. A body that is not in the world is passed over and the search goes on
    // above it, which is why Remove clears a body's handle before it attaches the colliders again.
    for (const Transform* t = &collider.transform(); t != nullptr; t = t->parent()) {
        for (const auto& component : t->gameObject().Components()) {
            auto* body = dynamic_cast<Rigidbody*>(component.get());
            if (body != nullptr && body->IsInWorld())
                return body;
        }
    }
    return nullptr;
}

void PhysicsWorld::Add(Collider& collider, Collider::WorldLink& link) {
    if (link.slot)
        return;
    // Adding may move other slots in memory, so the slot is looked up only afterwards. It is
    // filled in before Attach, which reads the owner and writes through the link.
    link.slot = native->slots.colliders.Add();
    ColliderSlot& slot = *native->slots.colliders.Get(link.slot);
    slot.owner = &collider;
    slot.link = &link;
    slot.sequence = ++nextSequence;
    link.sequence = slot.sequence;
    if (collider.IsWheel())
        wheels.push_back(static_cast<WheelCollider*>(&collider));
    Attach(slot);
}

void PhysicsWorld::Remove(Collider& collider, Collider::WorldLink& link) {
    if (native->slots.colliders.Get(link.slot) == nullptr)
        return;
    // Detach needs the slot's contents, so it comes before the slot is freed. Freeing raises the
    // generation, and copies of the old handle then find nothing.
    Detach(*native->slots.colliders.Get(link.slot));
    if (collider.IsWheel())
        std::erase(wheels, static_cast<WheelCollider*>(&collider));
    native->slots.colliders.Remove(link.slot);
    link = {};
}

// Keeps the records of a collider's body in agreement: the slot, the component's link and the
// index on the Bullet object. The index is stored plus one so that 0 can mean none: the body in
// slot 0 is stored as 1. An object made later takes the value from the slot in MakeStandalone.
void PhysicsWorld::SetAttached(ColliderSlot& slot, Rigidbody* body) {
    slot.attached = body;
    slot.link->attached = body;
    slot.attachedIndex = body != nullptr ? body->Slot().index + 1 : 0;
    if (slot.object != nullptr)
        slot.object->setUserIndex3(static_cast<int>(slot.attachedIndex));
}

// Decides what a collider becomes. A wheel joins its body's wheels and gets no shape, a solid
// under a body becomes a part of it, and the rest, triggers under a body included, get an object
// of their own. The made values record the state this was decided on, and the sync methods compare
// with them to notice a change.
void PhysicsWorld::Attach(ColliderSlot& slot) {
    Collider& collider = *slot.owner;
    Rigidbody* body = FindBodyFor(collider);
    SetAttached(slot, body);
    slot.madeTrigger = collider.isTrigger;
    slot.madeLayer = collider.gameObject().layer;
    slot.madeSize = collider.ShapeSize();
    slot.madeCenter = collider.center;
    if (collider.IsWheel()) {
        if (body != nullptr) {
            auto& wheel = static_cast<WheelCollider&>(collider);
            SlotOf(*body).wheels.push_back(&wheel);
            PlaceWheel(wheel, *body);
        }
        return;
    }
    if (body != nullptr && !collider.isTrigger) {
        BodySlot& bodySlot = SlotOf(*body);
        bodySlot.parts.push_back(&collider);
        ++parts;
        // The whole shape is made anew, because the centre of mass and the inertia depend on all
        // the parts together.
        RebuildBody(bodySlot);
        return;
    }
    MakeStandalone(slot);
}

// Goes by what the slot holds and not by the component's fields: isTrigger may have changed since
// Attach, and that may be the very reason for the call. The slot stays in use, so the caller may
// attach it again.
void PhysicsWorld::Detach(ColliderSlot& slot) {
    Rigidbody* body = slot.attached;
    if (slot.owner->IsWheel()) {
        if (body != nullptr)
            std::erase(SlotOf(*body).wheels, static_cast<WheelCollider*>(slot.owner));
    } else if (slot.object != nullptr) {
        RemoveStandalone(slot);
    } else if (body != nullptr && slot.partIndex >= 0) {
        BodySlot& bodySlot = SlotOf(*body);
        // Leaves the list before the rebuild, which numbers the remaining parts anew: of A, B and
        // C, taking out B moves C from index 2 to 1.
        std::erase(bodySlot.parts, slot.owner);
        --parts;
        slot.shape.reset();
        slot.partIndex = -1;
        SetAttached(slot, nullptr);
        RebuildBody(bodySlot);
    }
    SetAttached(slot, nullptr);
}

void PhysicsWorld::MakeStandalone(ColliderSlot& slot) {
    Collider& collider = *slot.owner;
    const Transform& t = collider.transform();
    slot.shape = collider.CreateShape(LossyScale(t));
    // Without a shape the collider keeps its slot but gets no object and does not enter the list,
    // so whatever stands in colliders has an object.
    if (slot.shape == nullptr)
        return;
    slot.object = std::make_unique<btCollisionObject>();
    btCollisionObject& object = *slot.object;
    object.setCollisionShape(slot.shape.get());
    object.setUserPointer(&collider);
    object.setUserIndex(kStandaloneObject);
    object.setUserIndex2(static_cast<int>(collider.Slot().index));
    object.setUserIndex3(static_cast<int>(slot.attachedIndex));
    // Static even if its transform moves: Bullet does not integrate it, FollowTransform places it
    // instead. A trigger still gets contacts but pushes nothing away.
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    if (collider.isTrigger)
        flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    object.setCollisionFlags(flags);
    slot.lastPosition = t.TransformPoint(collider.center);
    slot.lastRotation = t.rotation();
    object.setWorldTransform(ToBt(slot.lastPosition, slot.lastRotation));
    // Asleep until it moves or rides on an awake body: Bullet then neither
    // refreshes its box nor pairs it with other sleepers.
    object.forceActivationState(ISLAND_SLEEPING);
    AddToBroadphase(object, &collider, nullptr);
    // The two lists share their indices: SyncStandalone finds the slot of colliders[i] through
    // colliderSlots[i], so they must grow and shrink together.
    colliders.push_back(&collider);
    colliderSlots.push_back(collider.Slot().index);
    slot.seenPose = t.PoseVersion();
}

void PhysicsWorld::RemoveStandalone(ColliderSlot& slot) {
    // Order matters: first out of Bullet's world, then the object is freed, and last the shape it
    // points to.
    native->bt.world.removeCollisionObject(slot.object.get());
    const auto at = std::find(colliders.begin(), colliders.end(), slot.owner);
    if (at != colliders.end()) {
        // Uses the iterator's position while it is still valid, so colliderSlots is erased from
        // before colliders. Erasing closes the gap and keeps the order, on which SyncStandalone
        // counts when it steps its index back.
        colliderSlots.erase(colliderSlots.begin() + (at - colliders.begin()));
        colliders.erase(at);
    }
    slot.object.reset();
    slot.shape.reset();
}

// Makes the body's shape, mass, centre of mass and pose anew from its parts and its transform;
// velocities stay as they are. Bullet puts a body's origin at its centre of mass, so the parts are
// shifted by minus com and the body's pose by plus com.
void PhysicsWorld::RebuildBody(BodySlot& body) {
    Rigidbody& owner = *body.owner;
    btRigidBody& rb = *body.native;
    const Transform& t = owner.transform();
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
        ColliderSlot& partSlot = SlotOf(*part);
        partSlot.shape.reset();
        const Transform& pt = part->transform();
        partSlot.shape = part->CreateShape(LossyScale(pt));
        partSlot.madeTrigger = part->isTrigger;
        partSlot.madeLayer = part->gameObject().layer;
        partSlot.madeSize = part->ShapeSize();
        partSlot.madeCenter = part->center;
        btVector3 min, max;
        partSlot.shape->getAabb(btTransform::getIdentity(), min, max);
        const btVector3 extent = max - min;
        // The box around the shape stands in for its volume, so a sphere counts as the cube around
        // it. The floor of 1e-6 keeps a flat part in the average.
        const float v = std::max(1e-6f, static_cast<float>(extent.x() * extent.y() * extent.z()));
        // The place in the body's frame with its rotation undone but not its scale, since the
        // shapes already carry the world scale.
        const glm::vec3 local = inverse * (pt.TransformPoint(part->center) - position);
        placed.push_back({local, inverse * pt.rotation(), v});
        weighted += local * v;
        volume += v;
    }
    // The average of the parts' places weighted by volume: volume 1 at x = 0 and volume 3 at x = 4
    // give 12 / 4 = 3. It is written to the component, so code reads the value in use. Without
    // parts it is the object's origin.
    if (owner.automaticCenterOfMass)
        owner.centerOfMass = volume > 0.0f ? weighted / volume : glm::vec3(0.0f);
    const glm::vec3 com = owner.centerOfMass;
    body.appliedCenterOfMass = com;

    native->bt.world.removeRigidBody(&rb);
    body.compound.reset();
    body.compound = std::make_unique<btCompoundShape>(false, static_cast<int>(body.parts.size()));
    btCollisionShape* shape = body.compound.get();
    if (body.parts.size() == 1) {
        // One collider: its own shape, placed about the centre of mass, not a
        // compound (Bullet's compound contacts allocate on every step).
        Collider& part = *body.parts.front();
        ColliderSlot& partSlot = SlotOf(part);
        const btTransform placement = ToBt(placed[0].position - com, placed[0].rotation);
        // Already at the centre of mass and unrotated, so the shape serves as it is. A w of 1 or
        // -1 means no rotation, because a quaternion and its negative turn the same way.
        const bool centred = glm::length(placed[0].position - com) < 1e-6f &&
                             std::abs(std::abs(placed[0].rotation.w) - 1.0f) < 1e-6f;
        std::unique_ptr<btCollisionShape> single =
            centred ? nullptr : part.CreatePlacedShape(LossyScale(part.transform()), placement);
        // If the part is off centre and no placed shape came back, shape still points to the
        // compound and the block below fills it.
        if (centred || single != nullptr) {
            if (single != nullptr)
                partSlot.shape = std::move(single);
            shape = partSlot.shape.get();
            partSlot.partIndex = 0;
        }
    }
    if (shape == body.compound.get()) {
        for (std::size_t i = 0; i < body.parts.size(); ++i) {
            ColliderSlot& partSlot = SlotOf(*body.parts[i]);
            // The compound keeps only pointers to its children; the shapes belong to the parts'
            // slots.
            body.compound->addChildShape(ToBt(placed[i].position - com, placed[i].rotation),
                                         partSlot.shape.get());
            partSlot.partIndex = static_cast<int>(i);
        }
    }
    rb.setCollisionShape(shape);

    body.appliedKinematic = owner.isKinematic;
    body.appliedMass = owner.mass;
    if (owner.isKinematic) {
        // Bullet takes mass 0 as immovable and sets the static flag in setMassProps, so the flags
        // are put right after it and not before.
        rb.setMassProps(0.0, btVector3(0, 0, 0));
        rb.setCollisionFlags((rb.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT) &
                             ~btCollisionObject::CF_STATIC_OBJECT);
        // Must not fall asleep, as Bullet derives a kinematic body's velocity from its moves only
        // while it is awake.
        rb.forceActivationState(DISABLE_DEACTIVATION);
    } else {
        // The floor keeps a mass of 0 from turning the body static.
        const btScalar mass = std::max(1e-3f, owner.mass);
        btVector3 inertia(0, 0, 0);
        // With no shape to work it out from, an inertia of a tenth of the mass still lets the body
        // turn: mass 10 gives 1 about each axis.
        if (body.parts.empty())
            inertia.setValue(0.1 * mass, 0.1 * mass, 0.1 * mass);
        else
            shape->calculateLocalInertia(mass, inertia);
        rb.setMassProps(mass, inertia);
        rb.setCollisionFlags(rb.getCollisionFlags() &
                             ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT));
        // Coming from kinematic, the state has to be forced: Bullet's ordinary setter, which
        // activate uses, does not leave DISABLE_DEACTIVATION.
        if (rb.getActivationState() == DISABLE_DEACTIVATION)
            rb.forceActivationState(ACTIVE_TAG);
        rb.activate(true);
    }
    rb.updateInertiaTensor();
    // An unrotated object at (10, 0, 0) with com (0, -0.5, 0) puts Bullet's body at (10, -0.5, 0).
    // The interpolation pose is set to the same, so a kinematic body gets no velocity from the
    // jump.
    const btTransform pose = ToBt(position + rotation * com, rotation);
    rb.setWorldTransform(pose);
    rb.setInterpolationWorldTransform(pose);
    AddToBroadphase(rb, nullptr, &body);
    // addRigidBody resets gravity to the world's.
    body.appliedGravity = owner.useGravity;
    rb.setGravity(owner.useGravity ? ToBt(gravity) : btVector3(0, 0, 0));
    if (owner.useGravity)
        rb.setFlags(rb.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    else
        rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    // The pose counts as seen from here on, so a move that this rebuild has taken in is not
    // carried over a second time by SyncBodies.
    body.poseLeftPosition = position;
    body.poseLeftRotation = rotation;
    body.seenPose = t.PoseVersion();

    for (WheelCollider* wheel : body.wheels)
        PlaceWheel(*wheel, owner);
}

// Gives the wheel its place in the body's frame, so that it can later be placed from Bullet's pose
// alone, as GatherWheelGround does.
void PhysicsWorld::PlaceWheel(WheelCollider& wheel, const Rigidbody& body) {
    const Transform& t = body.transform();
    const glm::quat inverse = glm::inverse(t.rotation());
    const Transform& wt = wheel.transform();
    wheel.PlaceOnBody(inverse * (wt.position() - t.position()), inverse * wt.rotation());
}

void PhysicsWorld::Add(Rigidbody& body, PhysicsHandle& handle) {
    if (handle)
        return;
    handle = native->slots.bodies.Add();
    BodySlot& slot = *native->slots.bodies.Get(handle);
    slot.owner = &body;
    slot.handle = &handle;
    slot.sequence = ++nextSequence;
    slot.compound = std::make_unique<btCompoundShape>(false, 0);
    btRigidBody::btRigidBodyConstructionInfo info(std::max(1e-3f, body.mass), nullptr, slot.compound.get());
    slot.native = std::make_unique<btRigidBody>(info);
    btRigidBody& rb = *slot.native;
    rb.setUserPointer(&body);
    rb.setUserIndex(kBodyObject);
    rb.setUserIndex2(static_cast<int>(handle.index));
    rb.setUserIndex3(static_cast<int>(handle.index + 1));
    rb.setSleepingThresholds(0.05, 0.05);
    // Enters the world with an empty compound, because RebuildBody begins by taking the body out
    // of it.
    native->bt.world.addRigidBody(&rb);
    bodies.push_back(&body);
    bodySlots.push_back(handle.index);
    slot.appliedDrag = -1.0f; // damping applied at the next step
    RebuildBody(slot);
    // Colliders already in the world below this body now belong to it.
    ReattachSubtree(body.gameObject());
    const glm::vec3 v = body.velocity, w = body.angularVelocity;
    if (!body.isKinematic) {
        rb.setLinearVelocity(ToBt(v));
        rb.setAngularVelocity(ToBt(w));
    }
    // Recorded as already applied, so that the first step does not take them for a change. For a
    // kinematic body they are recorded but not given to Bullet.
    slot.velocityLeft = v;
    slot.angularVelocityLeft = w;
}

void PhysicsWorld::ReattachSubtree(GameObject& root) {
    std::vector<Collider*> found;
    root.GetComponentsInChildren<Collider>(found);
    for (Collider* c : found) {
        if (!c->IsInWorld())
            continue;
        ColliderSlot& slot = SlotOf(*c);
        // Colliders that already have the right body are left alone, so a nested body keeps its
        // parts and is not rebuilt for nothing.
        if (FindBodyFor(*c) == slot.attached)
            continue;
        Detach(slot);
        Attach(slot);
    }
}

// First the body goes, then its colliders find a new place. They are copied to a list beforehand,
// since the slot's own lists are cleared and the slot is freed on the way.
void PhysicsWorld::Remove(Rigidbody& body, PhysicsHandle& handle) {
    BodySlot* found = native->slots.bodies.Get(handle);
    if (found == nullptr)
        return;
    BodySlot& slot = *found;
    std::vector<Collider*> affected(slot.parts.begin(), slot.parts.end());
    for (WheelCollider* w : slot.wheels)
        affected.push_back(w);
    // Triggers riding on the body have objects of their own and stand in neither of the slot's
    // lists, so they are found by their attached body.
    for (Collider* c : colliders)
        if (SlotOf(*c).attached == &body)
            affected.push_back(c);
    native->bt.world.removeRigidBody(slot.native.get());
    for (Collider* part : slot.parts) {
        ColliderSlot& partSlot = SlotOf(*part);
        partSlot.shape.reset();
        partSlot.partIndex = -1;
        SetAttached(partSlot, nullptr);
        --parts;
    }
    slot.parts.clear();
    slot.wheels.clear();
    if (const auto at = std::find(bodies.begin(), bodies.end(), &body); at != bodies.end()) {
        bodySlots.erase(bodySlots.begin() + (at - bodies.begin()));
        bodies.erase(at);
    }
    slot.native.reset();
    slot.compound.reset();
    native->slots.bodies.Remove(handle);
    handle = {};
    // Colliders that stay find their place again: under another body or as
    // scenery. When the whole object is going, they are about to leave too.
    const bool objectStays = body.gameObject().activeInHierarchy() && !body.gameObject().IsBeingDestroyed();
    for (Collider* c : affected) {
        ColliderSlot& cs = SlotOf(*c);
        // A trigger has an object already. If the game object stays, that object must go first,
        // because Attach makes another; if not, the trigger only forgets the body.
        if (cs.object != nullptr) {
            SetAttached(cs, nullptr);
            if (!objectStays)
                continue;
            RemoveStandalone(cs);
        }
        SetAttached(cs, nullptr);
        if (objectStays)
            Attach(cs);
    }
}

// ---- the step -----------------------------------------------------------------

void PhysicsWorld::Step(float dt) {
    if (dt <= 0.0f)
        return;
    physics_detail::BulletWorld& bt = native->bt;
    if (gravity != appliedGravity) {
        bt.world.setGravity(ToBt(gravity));
        appliedGravity = gravity;
    }
    // The list may hold pointers to objects destroyed since the last step, so it is emptied first.
    // The order of the three syncs matters too: a part that turned trigger gets its own object in
    // SyncBodyParts and is then handled by SyncStandalone within the same step.
    bt.awake.clear();
    SyncBodies();
    SyncBodyParts();
    SyncStandalone(); // adds the colliders it wakes to the awake list
    for (const std::uint32_t slot : bodySlots)
        bt.awake.push_back(
            native->slots.bodies.At(slot).native.get()); // as they stand once all rebuilding is done
    // Runs before Bullet steps, so the pushes noted by the wheels act in this very step.
    SimulateWheels(dt);
    bt.world.awake = &bt.awake;
    // With 0 substeps Bullet takes one step of exactly dt and carries no leftover time into the
    // next call.
    bt.world.stepSimulation(dt, 0, dt);
    // Boxes of moved bodies, so that queries until the next step see them where they are.
    bt.world.updateAabbs();
    bt.world.awake = nullptr;
    // Poses and velocities go back before the events are dispatched, so handlers see the world
    // after the step. What they change is picked up by the syncs of the next step.
    WriteBack();
    GatherImpacts();
    native->triggers.Collect(bt.dispatcher, bt.boxContacts, native->slots, layerCollides);
    native->triggers.Dispatch(engine);
    bt.RebuildFixedTree();
}

void PhysicsWorld::PrefetchBodyAhead(std::size_t i) const {
    // Thousands of cars: their components and slots lie all over the heap.
    constexpr std::size_t kAhead = 4;
    if (i + kAhead >= bodies.size())
        return;
    Prefetch(bodies[i + kAhead], 128);
    const BodySlot& ahead = native->slots.bodies.At(bodySlots[i + kAhead]);
    Prefetch(&ahead, 128);
}

// Carries what code wrote to the bodies' fields and transforms into Bullet. A setting is applied
// only where it differs from the slot's copy, so an untouched body costs comparisons and is not
// woken. A kinematic switch or a new hand-set centre of mass goes through RebuildBody, which takes
// in mass and pose as well.
void PhysicsWorld::SyncBodies() {
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        PrefetchBodyAhead(i);
        Rigidbody* b = bodies[i];
        BodySlot& slot = native->slots.bodies.At(bodySlots[i]);
        btRigidBody& rb = *slot.native;
        // An automatic centre of mass is left out, as RebuildBody writes that field itself.
        if (b->isKinematic != slot.appliedKinematic ||
            (!b->automaticCenterOfMass && b->centerOfMass != slot.appliedCenterOfMass)) {
            RebuildBody(slot);
        } else if (!b->isKinematic && b->mass != slot.appliedMass) {
            const btScalar mass = std::max(1e-3f, b->mass);
            btVector3 inertia(0.1 * mass, 0.1 * mass, 0.1 * mass);
            if (!slot.parts.empty())
                rb.getCollisionShape()->calculateLocalInertia(mass, inertia);
            rb.setMassProps(mass, inertia);
            rb.updateInertiaTensor();
            slot.appliedMass = b->mass;
            // Bullet holds gravity as a force, mass times acceleration, so it has to follow the
            // new mass.
            if (b->useGravity)
                rb.setGravity(ToBt(gravity));
        }
        // Bullet multiplies velocity by (1 - damping) to the power dt. With damping 1 - exp(-drag)
        // this is exp(-drag * dt), so the result does not hang on the step length: drag 1 gives
        // damping 0.632 and leaves 0.368 of the speed after one second. Negative drag counts as 0.
        if (b->drag != slot.appliedDrag || b->angularDrag != slot.appliedAngularDrag) {
            // Per-second drag as Bullet's per-step damping fraction.
            rb.setDamping(1.0 - std::exp(-std::max(0.0f, b->drag)),
                          1.0 - std::exp(-std::max(0.0f, b->angularDrag)));
            slot.appliedDrag = b->drag;
            slot.appliedAngularDrag = b->angularDrag;
        }
        if (b->useGravity != slot.appliedGravity) {
            slot.appliedGravity = b->useGravity;
            rb.setGravity(b->useGravity ? ToBt(gravity) : btVector3(0, 0, 0));
            // The flag keeps Bullet from handing the body the world's gravity again when it
            // re-enters the world or that gravity changes.
            if (b->useGravity)
                rb.setFlags(rb.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
            else
                rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
            rb.activate(true);
        }

        // Code moved the object only if its pose version moved on (a car
        // driving on its own leaves it as the last write-back made it).
        const Transform& t = b->transform();
        const std::uint64_t version = t.PoseVersion();
        bool moved = false;
        glm::vec3 position = slot.poseLeftPosition;
        glm::quat rotation = slot.poseLeftRotation;
        if (version != slot.seenPose) {
            slot.seenPose = version;
            position = t.position();
            rotation = t.rotation();
            moved = position != slot.poseLeftPosition || rotation != slot.poseLeftRotation;
        }
        // A target wins over a pose written to the transform, separately for position and
        // rotation: with only a position given, the rotation found above stays.
        const Rigidbody::MoveTarget target = b->TakeMoveTarget();
        if (target.hasPosition)
            position = target.position;
        if (target.hasRotation)
            rotation = target.rotation;
        const bool targeted = target.hasPosition || target.hasRotation;
        if (moved || targeted) {
            const btTransform pose = ToBt(position + rotation * slot.appliedCenterOfMass, rotation);
            rb.setWorldTransform(pose);
            // A kinematic body keeps its last pose as the interpolation pose,
            // so Bullet gives it the velocity of the move.
            if (!b->isKinematic) {
                rb.setInterpolationWorldTransform(pose);
                rb.activate(true);
            }
            if (targeted) {
                Transform& moving = b->transform();
                // Unlike a move made by code, a target has not reached the transform yet. The pose
                // is read back after writing, since going through a parent may round it, and the
                // slot must hold what the transform will report.
                moving.SetPositionAndRotation(position, rotation);
                position = moving.position();
                rotation = moving.rotation();
                slot.seenPose = moving.PoseVersion();
            }
            slot.poseLeftPosition = position;
            slot.poseLeftRotation = rotation;
        }
        // A kinematic body gets its velocity from its moves, so its velocity fields are not
        // applied.
        if (b->isKinematic)
            continue;
        // An exact comparison will do: WriteBack puts the same value into field and copy, so a
        // difference means that code wrote the field.
        if (b->velocity != slot.velocityLeft) {
            rb.setLinearVelocity(ToBt(b->velocity));
            slot.velocityLeft = b->velocity;
            rb.activate(true);
        }
        if (b->angularVelocity != slot.angularVelocityLeft) {
            rb.setAngularVelocity(ToBt(b->angularVelocity));
            slot.angularVelocityLeft = b->angularVelocity;
            rb.activate(true);
        }
    }
}

void PhysicsWorld::SyncBodyParts() {
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        BodySlot& b = native->slots.bodies.At(bodySlots[i]);
        bool rebuild = false;
        // Only one part is moved out per pass, since Detach and Attach change b.parts and must not
        // run inside the loop over it. Two parts that turned trigger take two passes, and a third
        // finds none.
        Collider* becameTrigger = nullptr;
        for (Collider* part : b.parts) {
            if (part->isTrigger)
                becameTrigger = part;
            const ColliderSlot& made = SlotOf(*part);
            rebuild = rebuild || part->gameObject().layer != made.madeLayer ||
                      part->ShapeSize() != made.madeSize || part->center != made.madeCenter;
        }
        if (becameTrigger != nullptr) {
            // Leaves the body's shape for an object of its own.
            ColliderSlot& slot = SlotOf(*becameTrigger);
            Detach(slot);
            Attach(slot);
            // For i = 0 the unsigned index wraps round, and the loop's increment brings it back to
            // 0.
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
        ColliderSlot& slot = native->slots.colliders.At(colliderSlots[i]);
        if (c.isTrigger != slot.madeTrigger || c.gameObject().layer != slot.madeLayer ||
            c.ShapeSize() != slot.madeSize || c.center != slot.madeCenter) {
            // Rebuilt from scratch: a solid may now join a body, a new layer needs new pairs.
            Detach(slot);
            Attach(slot);
            --i; // the list moved up by one; a re-made object comes again at the end
            continue;
        }
        // A solid under a body becomes a part of it, so an attached collider in this list is a
        // trigger riding along.
        const bool riding = slot.attached != nullptr && SlotOf(*slot.attached).native->isActive();
        // Kept apart from the test below because the call also moves the object; inside the
        // condition it would be skipped for riders.
        const bool moved = FollowTransform(slot);
        // Awake for the steps it moves or rides on an awake body, so that its
        // pairs are looked at again; asleep otherwise, like static scenery.
        const int wanted = riding || moved ? ACTIVE_TAG : ISLAND_SLEEPING;
        if (slot.object->getActivationState() != wanted)
            slot.object->forceActivationState(wanted);
        if (wanted == ACTIVE_TAG)
            native->bt.awake.push_back(slot.object.get());
    }
}

bool PhysicsWorld::FollowTransform(ColliderSlot& slot) {
    // Scenery is thousands of colliders that never move: an unchanged pose
    // version skips working out the world pose at all.
    const Collider& c = *slot.owner;
    const Transform& t = c.transform();
    const std::uint64_t pose = t.PoseVersion();
    if (pose == slot.seenPose)
        return false;
    slot.seenPose = pose;
    const glm::vec3 position = t.TransformPoint(c.center);
    const glm::quat rotation = t.rotation();
    // A new version need not mean a new pose, so the poses decide whether the object counts as
    // moved.
    if (position == slot.lastPosition && rotation == slot.lastRotation)
        return false;
    slot.lastPosition = position;
    slot.lastRotation = rotation;
    slot.object->setWorldTransform(ToBt(position, rotation));
    // Refreshed right here, so that the wheels' rays, cast before Bullet steps, find the object at
    // its new place.
    native->bt.world.updateSingleAabb(slot.object.get());
    return true;
}

// A large world is cut into chunks of bodies / (4 * threads), held between 8 and 64: on 8 threads,
// 1000 bodies give 1000 / 32 = 31, 100 give 3 and so 8, and 10000 give 312 and so 64. Below
// parallelFromBodies the whole list is one chunk, and the floor of 1 keeps the grain above 0
// without bodies.
void PhysicsWorld::SimulateWheels(float dt) {
    // Body by body, in chunks of bodies over the job pool (see PhysicsWorld.h
    // for what a wheel may touch meanwhile); with one thread, inline in order.
    // A small world stays on this thread: waking the pool would cost more
    // than its wheels do.
    const std::size_t grain = bodies.size() < parallelFromBodies
                                  ? std::max<std::size_t>(1, bodies.size())
                                  : std::clamp(bodies.size() / (kChunksPerThread * native->wheelWork.size()),
                                               kFewestBodiesPerChunk, kMostBodiesPerChunk);
    engine.jobs.ParallelFor(bodies.size(), grain, [&](std::size_t begin, std::size_t end, int worker) {
        WheelWork& work = native->wheelWork[static_cast<std::size_t>(worker)];
        for (std::size_t i = begin; i < end; ++i) {
            if (i + 4 < end) {
                const BodySlot& ahead = native->slots.bodies.At(bodySlots[i + 4]);
                Prefetch(ahead.native.get(), 256);
                for (const WheelCollider* w : ahead.wheels)
                    Prefetch(w);
            }
            SimulateWheelsOf(work, i, dt);
        }
        work.groundOf = nullptr;
    });
    ApplyPushBacks();
}

void PhysicsWorld::SimulateWheelsOf(WheelWork& work, std::size_t bodyIndex, float dt) {
    // The wheels of a body look for the ground among what lies about all of
    // them, gathered once, instead of each walking the whole world. Nothing
    // moves until Bullet steps, so the gathering holds for every wheel.
    Rigidbody& body = *bodies[bodyIndex];
    BodySlot& slot = native->slots.bodies.At(bodySlots[bodyIndex]);
    if (slot.wheels.empty() || body.isKinematic)
        return;
    btRigidBody& rb = *slot.native;
    work.body = bodyIndex;
    bool gathered = false;
    for (WheelCollider* w : slot.wheels) {
        // A sleeping body stays asleep unless a wheel has motor torque. That wheel wakes it, and
        // the wheels after it then run as well.
        if (!rb.isActive()) {
            if (w->motorTorque == 0.0f)
                continue;
            rb.activate(true);
        }
        // Waits for the first wheel that really runs, so a body left asleep costs no gathering.
        if (!gathered) {
            GatherWheelGround(work, slot);
            gathered = true;
        }
        w->Simulate(*this, work, body, rb, dt);
    }
}

// Called by a wheel in the middle of the parallel phase, when another worker may be running the
// body underneath. The push is therefore only noted, and ApplyPushBacks carries it out later on
// one thread.
void PhysicsWorld::PushBack(WheelWork& work, Rigidbody& under, glm::vec3 force, glm::vec3 point) {
    btRigidBody* target = NativeOf(under.Slot());
    if (target != nullptr)
        work.pushes.push_back({work.body, work.pushes.size(), target, force, point});
}

void PhysicsWorld::ApplyPushBacks() {
    std::vector<WheelWork::Push>& all = native->pushes;
    all.clear();
    for (WheelWork& work : native->wheelWork) {
        all.insert(all.end(), work.pushes.begin(), work.pushes.end());
        work.pushes.clear();
    }
    // Which worker ran which body can differ from run to run, and adding floats in another order
    // can change the last bits. Sorted by body and wheel order, the forces add up the same for any
    // number of threads.
    std::sort(all.begin(), all.end());
    for (const WheelWork::Push& push : all) {
        push.under->activate(true);
        // applyForce takes the point relative to the centre of mass, in world axes.
        push.under->applyForce(ToBt(push.force), ToBt(push.point) - push.under->getCenterOfMassPosition());
    }
}

void PhysicsWorld::WriteBack() {
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        PrefetchBodyAhead(i);
        Rigidbody* b = bodies[i];
        if (b->isKinematic)
            continue;
        BodySlot& slot = native->slots.bodies.At(bodySlots[i]);
        btRigidBody& rb = *slot.native;
        if (!rb.isActive()) {
            // Asleep: Bullet stopped it.
            b->velocity = slot.velocityLeft = glm::vec3(0.0f);
            b->angularVelocity = slot.angularVelocityLeft = glm::vec3(0.0f);
            continue;
        }
        const btTransform& pose = rb.getWorldTransform();
        const glm::quat rotation = glm::normalize(ToGlm(pose.getRotation()));
        // Undoes the shift made in RebuildBody: Bullet's body at (10, -0.5, 0), unrotated and with
        // a centre of mass of (0, -0.5, 0), puts the object at (10, 0, 0).
        const glm::vec3 position = ToGlm(pose.getOrigin()) - rotation * slot.appliedCenterOfMass;
        Transform& t = b->transform();
        t.SetPositionAndRotation(position, rotation);
        // Read back from the transform, since a parent may round what was set. The version is read
        // after the write, so that this write does not look like a move by code.
        slot.poseLeftPosition = t.position();
        slot.poseLeftRotation = t.rotation();
        slot.seenPose = t.PoseVersion();
        b->velocity = slot.velocityLeft = ToGlm(rb.getLinearVelocity());
        b->angularVelocity = slot.angularVelocityLeft = ToGlm(rb.getAngularVelocity());
    }
}

// Only reads what the solver left in the contacts: the step is the same with
// or without anyone listening.
void PhysicsWorld::GatherImpacts() {
    // Sleeping and kinematic bodies are cleared too, so an impact does not outlast its step.
    for (Rigidbody* b : bodies)
        b->impactImpulse = 0.0f;
    btCollisionDispatcher& dispatcher = native->bt.dispatcher;
    const int count = dispatcher.getNumManifolds();
    for (int i = 0; i < count; ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        Rigidbody* a = physics_detail::BodyOf(m->getBody0());
        Rigidbody* b = physics_detail::BodyOf(m->getBody1());
        if (a == nullptr && b == nullptr)
            continue;
        // The points of one manifold share one touch between two objects.
        float impulse = 0.0f;
        for (int j = 0; j < m->getNumContacts(); ++j)
            impulse += static_cast<float>(m->getContactPoint(j).getAppliedImpulse());
        // Impulses add up within one manifold, but between manifolds the largest wins: four points
        // of 2 from one object and one point of 5 from another give 8, not 13.
        for (Rigidbody* body : {a, b})
            if (body != nullptr)
                body->impactImpulse = std::max(body->impactImpulse, impulse);
    }
}

// ---- queries ----------------------------------------------------------------------

void PhysicsWorld::TouchingTriggers(const GameObject& root, std::vector<Collider*>& out) const {
    native->triggers.Touching(root, engine, out);
}

void PhysicsWorld::TriggersInBox(glm::vec3 min, glm::vec3 max, std::vector<Collider*>& out) const {
    for (Collider* c : colliders) {
        glm::vec3 lo, hi;
        if (!c->isTrigger || !c->GetWorldBounds(lo, hi))
            continue;
        // Boxes that only touch count as meeting. Results are added to out, which is not cleared.
        if (glm::all(glm::lessThanEqual(lo, max)) && glm::all(glm::lessThanEqual(min, hi)))
            out.push_back(c);
    }
}

bool PhysicsWorld::Raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance, RaycastHit& hit,
                           int layerMask, QueryTriggerInteraction triggers, const Rigidbody* ignore) {
    const float length = glm::length(direction);
    // Written as negations so that a direction or distance that is not a number also ends here.
    // hit is left untouched.
    if (!(length > 1e-9f) || !(maxDistance > 0.0f))
        return false;
    // An infinite distance becomes 1e6. This also keeps infinity times a zero component, which is
    // not a number, out of the end point.
    const float reach = std::min(maxDistance, kLongestRay);
    const glm::vec3 end = origin + direction / length * reach;
    const bool hitTriggers = triggers == QueryTriggerInteraction::Collide ||
                             (triggers == QueryTriggerInteraction::UseGlobal && queriesHitTriggers);
    const btCollisionObject* skip = ignore != nullptr ? NativeOf(ignore->Slot()) : nullptr;
    FilteredRay ray(native->slots, ToBt(origin), ToBt(end), layerMask, hitTriggers, skip);
    // A ray only reads the world, so components updating on the job pool
    // (Component::UpdateInParallel) may cast at once, each worker with its own stack.
    const auto worker = static_cast<std::size_t>(JobSystem::CurrentWorker());
    std::vector<physics_detail::TreeEntry>& stack = worker == 0 || worker >= native->wheelWork.size()
                                                        ? native->bt.rayStack
                                                        : native->wheelWork[worker].rayStack;
    return CastFiltered(native->bt.Roots(hitTriggers), stack, ray, reach, hit);
}

// Walks the whole world with the stack in bt, so it must not run while another thread uses that
// stack. direction must be of unit length, as it is not normalised here. The mask is the matrix
// row of the wheel's layer, so the ray meets what that layer collides with.
bool PhysicsWorld::CastWheelRay(glm::vec3 origin, glm::vec3 direction, float length, const Rigidbody& own,
                                int layer, RaycastHit& hit) {
    physics_detail::BulletWorld& bt = native->bt;
    const glm::vec3 end = origin + direction * length;
    FilteredRay ray(native->slots, ToBt(origin), ToBt(end), static_cast<int>(layerCollides[layer & 31]),
                    false, NativeOf(own.Slot()));
    return CastFiltered(bt.Roots(false), bt.rayStack, ray, length, hit);
}

bool PhysicsWorld::CastWheelRay(WheelWork& work, glm::vec3 origin, glm::vec3 direction, float length,
                                const Rigidbody& own, int layer, RaycastHit& hit) {
    const glm::vec3 end = origin + direction * length;
    FilteredRay ray(native->slots, ToBt(origin), ToBt(end), static_cast<int>(layerCollides[layer & 31]),
                    false, NativeOf(own.Slot()));
    // The gathered list holds for one body only; a ray for another walks the whole world, on the
    // worker's own stack. When the list is used, the ray must lie inside the box GatherWheelGround
    // built, or it misses what is outside.
    if (&own != work.groundOf)
        return CastFiltered(native->bt.Roots(false), work.rayStack, ray, length, hit);
    physics_detail::RayWalk walk(ray);
    for (std::size_t i = 0; i < work.groundCount; ++i)
        if (!walk.Process(*work.ground[i]))
            break;
    return physics_detail::ReadHit(ray, length, hit);
}

void PhysicsWorld::GatherWheelGround(WheelWork& work, const BodySlot& body) {
    physics_detail::BulletWorld& bt = native->bt;
    // From the body's pose now (not the transform, which the last write-back
    // left and code may have moved since).
    const btTransform& pose = body.native->getWorldTransform();
    const glm::quat bodyRotation = ToGlm(pose.getRotation());
    const glm::vec3 bodyPosition = ToGlm(pose.getOrigin()) - bodyRotation * body.appliedCenterOfMass;
    // Starts inside out, so that the first point sets both corners.
    btVector3 min(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), max = -min;
    for (WheelCollider* wheel : body.wheels) {
        // Puts the wheel at the body's present pose first, as the top and the ray's end below it
        // are read from there.
        wheel->PlaceTop(bodyPosition, bodyRotation);
        const btVector3 top = ToBt(wheel->TopOrigin());
        const btVector3 bottom =
            ToBt(wheel->TopOrigin() - wheel->TopFrame() * glm::vec3(0, wheel->RayLength(), 0));
        min.setMin(top);
        min.setMin(bottom);
        max.setMax(top);
        max.setMax(bottom);
    }
    std::vector<const btBroadphaseProxy*>& found = work.ground;
    std::size_t& count = work.groundCount;
    count = 0;
    const btRigidBody* own = body.native.get();
    auto keep = [&](const btBroadphaseProxy& proxy) {
        const auto* object = static_cast<const btCollisionObject*>(proxy.m_clientObject);
        // The wheels' rays pass through triggers and their own body.
        const Collider* standalone = StandaloneCollider(object);
        if (object == own || (standalone != nullptr && standalone->isTrigger))
            return;
        // Doubles when full and does not shrink, so later steps seldom allocate here.
        if (count == found.size())
            found.resize(found.size() * 2);
        found[count++] = &proxy;
    };
    for (const btDbvtNode* root : bt.Roots(false))
        physics_detail::LeavesInBox(root, min, max, work.rayStack, keep);
    work.groundOf = body.owner;
}

// The root moves first, because the poses of the bodies and colliders below are read from their
// transforms afterwards. Bullet, the components and the slot copies all get the new state, so the
// next SyncBodies finds nothing to carry over for the bodies.
void PhysicsWorld::PlaceAtRest(GameObject& root, glm::vec3 position, glm::quat rotation) {
    root.transform().SetPositionAndRotation(position, rotation);
    const Transform& rootTransform = root.transform();
    auto under = [&](const Component& c) {
        return &c.gameObject() == &root || c.transform().IsChildOf(rootTransform);
    };
    for (Rigidbody* b : bodies) {
        if (!under(*b))
            continue;
        BodySlot& slot = SlotOf(*b);
        const Transform& t = b->transform();
        const glm::vec3 p = t.position();
        const glm::quat r = t.rotation();
        btRigidBody& rb = *slot.native;
        const btTransform pose = ToBt(p + r * slot.appliedCenterOfMass, r);
        rb.setWorldTransform(pose);
        rb.setInterpolationWorldTransform(pose);
        rb.setLinearVelocity(btVector3(0, 0, 0));
        rb.setAngularVelocity(btVector3(0, 0, 0));
        rb.clearForces();
        if (!b->isKinematic)
            rb.activate(true);
        native->bt.world.updateSingleAabb(&rb);
        slot.poseLeftPosition = p;
        slot.poseLeftRotation = r;
        slot.seenPose = t.PoseVersion();
        b->velocity = slot.velocityLeft = glm::vec3(0.0f);
        b->angularVelocity = slot.angularVelocityLeft = glm::vec3(0.0f);
        // Takes a waiting move target and drops it; the next step would otherwise move the body
        // away again.
        b->TakeMoveTarget();
    }
    for (WheelCollider* w : wheels)
        if (under(*w))
            w->ResetSpin();
    // Colliders of their own go there at once too; the next step still sees
    // them as moved (their last pose is left), so their pairs are looked at again.
    for (Collider* c : colliders) {
        if (!under(*c))
            continue;
        ColliderSlot& slot = SlotOf(*c);
        const Transform& t = c->transform();
        slot.object->setWorldTransform(ToBt(t.TransformPoint(c->center), t.rotation()));
        native->bt.world.updateSingleAabb(slot.object.get());
    }
}

} // namespace roamer
