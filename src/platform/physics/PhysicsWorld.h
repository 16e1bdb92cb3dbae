#pragma once

// The physics world of one engine, on Bullet (double precision): an engine
// service (PhysicsWorld::Get()) that hooks the engine's fixed step.
//
// One physics step, in this order:
//   1. bodies take up what code changed since the last step (transform moved:
//      teleport; velocity, mass, drag, gravity, kinematic switch written;
//      kinematic targets), static colliders and triggers follow their
//      objects' transforms, and changed shapes or layers are rebuilt;
//   2. wheels cast their rays and apply suspension and tyre forces;
//   3. Bullet steps once by the fixed time (no sub-steps, no interpolation,
//      no motion states: poses are read from the bodies themselves);
//   4. dynamic bodies' poses and velocities are written back to their objects,
//      with the strongest contact impulse of the step (impactImpulse);
//   5. trigger events: the pairs of (trigger, collider) in exact contact are
//      sorted by the order in which the two joined the world and compared with
//      the last step's: OnTriggerEnter for new pairs, OnTriggerStay for pairs
//      still there, OnTriggerExit for pairs gone, walked in that sorted order.
//      Each event goes to the trigger's object (and its body's object, if the
//      trigger rides on a body), then to the other collider's object (and its
//      body's). Objects deactivated or destroyed by a callback stop receiving
//      at once; structure that callbacks change takes effect as the engine
//      says.
// A steady-state step allocates nothing: every list it needs is kept here.
//
// The world owns every Bullet object it makes, each in the slot of the
// collider or body it was made for (PhysicsSlots.h); the components hold
// their slot's handle. Its sources split along their seams: RayQueries
// (the rays' walk and box tests), BulletWorld (Bullet's world and its
// pre-sized caches), TriggerEvents (pairs and events), and this file, the
// structure and the step.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/engine/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"

class btCollisionObject;
class btRigidBody;

namespace roamer {

class WheelCollider;
namespace physics_detail {
struct ColliderSlot;
struct BodySlot;
} // namespace physics_detail

class PhysicsWorld : public EngineService {
public:
    explicit PhysicsWorld(Engine& engine);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The current engine's world, made on first use.
    static PhysicsWorld& Get();

    glm::vec3 gravity{0.0f, -9.81f, 0.0f};
    bool queriesHitTriggers = false;
    // Fewer bodies than this run their wheels on the calling thread alone
    // (measured on the ring road: below a few hundred bodies the pool's
    // wake-up costs more than it shares out).
    std::size_t parallelFromBodies = 256;

    void Step(float dt);

    // `ignore`: a body the ray passes through (a camera looking out of the car).
    bool Raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance, RaycastHit& hit, int layerMask,
                 QueryTriggerInteraction triggers, const Rigidbody* ignore = nullptr);
    void IgnoreLayerCollision(int layer1, int layer2, bool ignore);
    bool GetIgnoreLayerCollision(int layer1, int layer2) const;
    void PlaceAtRest(GameObject& root, glm::vec3 position, glm::quat rotation);
    void TouchingTriggers(const GameObject& root, std::vector<Collider*>& out) const;
    void TriggersInBox(glm::vec3 min, glm::vec3 max, std::vector<Collider*>& out) const;

    // Joining and leaving, called by the components as they are enabled and
    // disabled: `slot` (a collider's `link`) is the component's own, set on
    // joining (before anything else happens), kept up to date, and cleared on
    // leaving or when the world goes.
    void Add(Collider& collider, Collider::WorldLink& link);
    void Remove(Collider& collider, Collider::WorldLink& link);
    void Add(Rigidbody& body, PhysicsHandle& slot);
    void Remove(Rigidbody& body, PhysicsHandle& slot);

    // What the components ask of their slots; a stale handle finds nothing.
    bool WorldBounds(PhysicsHandle collider, glm::vec3& min, glm::vec3& max) const;
    btRigidBody* NativeOf(PhysicsHandle body) const;
    const std::vector<Collider*>& PartsOf(PhysicsHandle body) const;
    const std::vector<WheelCollider*>& WheelsOf(PhysicsHandle body) const;
    // Zero velocities in Bullet at once (Rigidbody::StopMotion).
    void StopMotion(PhysicsHandle body);
    static const std::vector<Collider*> kNoParts;
    static const std::vector<WheelCollider*> kNoWheels;

    // The wheels' ray: the closest solid collider below, skipping triggers,
    // the wheel's own body and layers the wheel's layer ignores.
    bool CastWheelRay(glm::vec3 origin, glm::vec3 direction, float length, const Rigidbody& own, int layer,
                      RaycastHit& hit);

    // The wheel phase of the step runs body by body on the engine's job
    // pool. A wheel's Simulate may touch its own wheel and its own body
    // (forces, activation), read the world (rays, other bodies' poses and
    // velocities), and push a body underneath only through PushBack, whose
    // forces are applied after the phase in the order of the bodies and
    // wheels, so that any thread count gives the same step.
    struct WheelWork; // one worker's: its ray stack, the ground about the body, the pushes
    bool CastWheelRay(WheelWork& work, glm::vec3 origin, glm::vec3 direction, float length,
                      const Rigidbody& own, int layer, RaycastHit& hit);
    void PushBack(WheelWork& work, Rigidbody& under, glm::vec3 force, glm::vec3 point);

    std::size_t BodyCount() const { return bodies.size(); }
    std::size_t ColliderCount() const { return colliders.size() + parts; }
    // Heap allocations Bullet has made in this process (for the benchmarks).
    static std::size_t LibraryAllocationCount();

private:
    using ColliderSlot = physics_detail::ColliderSlot;
    using BodySlot = physics_detail::BodySlot;

    // Structure
    Rigidbody* FindBodyFor(const Collider& collider) const;
    void Attach(ColliderSlot& slot);
    void Detach(ColliderSlot& slot);
    void SetAttached(ColliderSlot& slot, Rigidbody* body);
    void MakeStandalone(ColliderSlot& slot);
    void RemoveStandalone(ColliderSlot& slot);
    void RebuildBody(BodySlot& body);
    void PlaceWheel(WheelCollider& wheel, const Rigidbody& body);
    void ReattachSubtree(GameObject& root);
    void AddToBroadphase(btCollisionObject& object, const Collider* standalone, const BodySlot* body);
    void RefilterAll();
    int LayerBits(const BodySlot& body) const;
    int LayerMaskFor(int layerBits) const;
    // The slot of a collider or body in the world.
    ColliderSlot& SlotOf(const Collider& collider) const;
    BodySlot& SlotOf(const Rigidbody& body) const;

    // Step phases
    void PrefetchBodyAhead(std::size_t i) const;
    void SyncBodies();
    void SyncStandalone();
    bool FollowTransform(ColliderSlot& slot);
    void SyncBodyParts();
    void SimulateWheels(float dt);
    void GatherWheelGround(WheelWork& work, const BodySlot& body);
    void SimulateWheelsOf(WheelWork& work, std::size_t bodyIndex, float dt);
    void ApplyPushBacks();
    void WriteBack();
    void GatherImpacts();

    Engine& engine;
    struct Native; // Bullet's world, the slot tables and the trigger events
    std::unique_ptr<Native> native;
    std::vector<Collider*> colliders; // with an own Bullet object (static or trigger), in joining order
    std::vector<Rigidbody*> bodies;   // in joining order
    // The slots of those two, in the same order: a step's loops go straight there.
    std::vector<std::uint32_t> colliderSlots, bodySlots;
    std::vector<WheelCollider*> wheels;          // in joining order
    std::size_t parts = 0;                       // colliders that are parts of a body
    std::array<std::uint32_t, 32> layerCollides; // bit j of entry i: layer i collides with layer j
    std::uint64_t nextSequence = 0;
    glm::vec3 appliedGravity{0.0f};
};

} // namespace roamer
