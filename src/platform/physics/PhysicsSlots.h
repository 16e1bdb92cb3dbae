#pragma once

// The physics world's records of its colliders and bodies, one slot each,
// and the Bullet objects made for them: every Bullet object belongs to
// exactly one slot and goes with it. Components hold only their slot's
// handle. Only the physics library's own sources include this (and with it
// Bullet).
//
// Each Bullet object says what it stands for in its user fields: the user
// pointer is its component (a typed back-pointer, so that a contact or a ray
// hit leads straight to the game object), the user index its kind, the second
// user index its slot, and the third the slot of the body it belongs to or
// rides on, plus one (0: none). A broadphase pair is judged from the two
// objects alone, without a walk to the components.

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "platform/physics/BulletMath.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsHandle.h"

namespace roamer {
class Rigidbody;
class WheelCollider;
} // namespace roamer

namespace roamer::physics_detail {

// What a Bullet object's user index says its user pointer is.
constexpr int kStandaloneObject = 1; // a Collider with its own object
constexpr int kBodyObject = 2;       // a Rigidbody

// Slots reused under a new generation, so that handles to a freed slot find
// nothing. A slot's address holds until the next Add.
template <class Slot> class SlotTable {
public:
    PhysicsHandle Add() {
        std::uint32_t index;
        if (!freeSlots.empty()) {
            index = freeSlots.back();
            freeSlots.pop_back();
        } else {
            index = static_cast<std::uint32_t>(entries.size());
            entries.emplace_back();
        }
        entries[index].used = true;
        return {index, entries[index].generation};
    }
    // Frees the slot and what it owns.
    void Remove(PhysicsHandle handle) {
        if (Get(handle) == nullptr)
            return;
        Entry& entry = entries[handle.index];
        entry.slot = Slot{};
        entry.used = false;
        if (++entry.generation == 0)
            entry.generation = 1;
        freeSlots.push_back(handle.index);
    }
    Slot* Get(PhysicsHandle handle) {
        return const_cast<Slot*>(static_cast<const SlotTable&>(*this).Get(handle));
    }
    const Slot* Get(PhysicsHandle handle) const {
        if (handle.index >= entries.size())
            return nullptr;
        const Entry& entry = entries[handle.index];
        return entry.used && entry.generation == handle.generation ? &entry.slot : nullptr;
    }
    // By the index a Bullet object carries: its slot is in use while it is in the world.
    Slot& At(std::uint32_t index) { return entries[index].slot; }
    const Slot& At(std::uint32_t index) const { return entries[index].slot; }
    std::size_t InUse() const { return entries.size() - freeSlots.size(); }
    template <class Visit> void ForEachInUse(Visit visit) {
        for (Entry& entry : entries)
            if (entry.used)
                visit(entry.slot);
    }

private:
    // The check comes before the slot: a look-up reads the slot's first
    // cache line, not its last as well.
    struct Entry {
        std::uint32_t generation = 1;
        bool used = false;
        Slot slot;
    };
    std::vector<Entry> entries;
    std::vector<std::uint32_t> freeSlots;
};

// A collider in the world: a static or trigger object of its own, a part of a
// body's shape, or a wheel (no Bullet object; it casts rays).
struct ColliderSlot {
    Collider* owner = nullptr;
    std::unique_ptr<btCollisionObject> object; // own object; null for parts of a body and wheels
    Rigidbody* attached = nullptr;             // the body it belongs to (a trigger: rides on)
    std::uint64_t sequence = 0;                // order of joining the world; names this stay in it
    // The pose version an own object was last put after.
    std::uint64_t seenPose = 0;
    // What the Bullet objects were made from: a change rebuilds them.
    int madeLayer = 0;
    bool madeTrigger = false;
    glm::vec3 madeSize{0.0f};
    glm::vec3 madeCenter{0.0f};
    // Where an own object was put last.
    glm::vec3 lastPosition{0.0f};
    glm::quat lastRotation{1.0f, 0.0f, 0.0f, 0.0f};

    std::unique_ptr<btCollisionShape> shape;
    int partIndex = -1;                  // child index in the body's compound shape
    std::uint32_t attachedIndex = 0;     // the attached body's slot, plus one; 0: none
    Collider::WorldLink* link = nullptr; // the owner's, kept up to date; cleared if the world goes first
};

// A rigid body in the world. What every step reads comes first.
struct BodySlot {
    Rigidbody* owner = nullptr;
    std::unique_ptr<btRigidBody> native;
    std::vector<WheelCollider*> wheels;
    glm::vec3 appliedCenterOfMass{0.0f};
    // What the last step (or a rebuild) left in the transform and the
    // velocity fields: code that wrote them since moves the body. The pose is
    // only compared when the transform's pose version changed.
    std::uint64_t seenPose = 0;
    glm::vec3 poseLeftPosition{0.0f};
    glm::quat poseLeftRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 velocityLeft{0.0f};
    glm::vec3 angularVelocityLeft{0.0f};
    // The settings Bullet holds: a change is applied at the next step.
    bool appliedKinematic = false;
    bool appliedGravity = true;
    float appliedMass = 0.0f;
    float appliedDrag = -1.0f;
    float appliedAngularDrag = -1.0f;

    std::vector<Collider*> parts; // solid colliders, in compound child order
    std::unique_ptr<btCompoundShape> compound;
    std::uint64_t sequence = 0;
    PhysicsHandle* handle = nullptr; // the owner's, cleared if the world goes first
};

// The slot of the object's collider (standalone objects) or body.
inline std::uint32_t SlotIndexOf(const btCollisionObject& object) {
    return static_cast<std::uint32_t>(object.getUserIndex2());
}
// The slot of the body the object belongs to or rides on, plus one (0: none).
inline std::uint32_t BodyKeyOf(const btCollisionObject& object) {
    return static_cast<std::uint32_t>(object.getUserIndex3());
}
inline Collider* StandaloneCollider(const btCollisionObject* object) {
    return object->getUserIndex() == kStandaloneObject ? static_cast<Collider*>(object->getUserPointer())
                                                       : nullptr;
}
inline Rigidbody* BodyOf(const btCollisionObject* object) {
    return object->getUserIndex() == kBodyObject ? static_cast<Rigidbody*>(object->getUserPointer())
                                                 : nullptr;
}

// The physics world's two tables.
struct PhysicsSlots {
    SlotTable<ColliderSlot> colliders;
    SlotTable<BodySlot> bodies;

    // The collider a Bullet object (and, for a body, its compound part) stands for.
    Collider* ColliderOf(const btCollisionObject* object, int part) const {
        if (Collider* c = StandaloneCollider(object))
            return c;
        if (object->getUserIndex() != kBodyObject)
            return nullptr;
        const std::vector<Collider*>& list = bodies.At(SlotIndexOf(*object)).parts;
        if (part < 0 && list.size() == 1)
            part = 0; // a body of one shape, not a compound
        if (part < 0 || part >= static_cast<int>(list.size()))
            return nullptr;
        return list[static_cast<std::size_t>(part)];
    }
};

} // namespace roamer::physics_detail
