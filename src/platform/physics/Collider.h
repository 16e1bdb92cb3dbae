#pragma once

// The base of every collider: a shape on a game object, solid or a trigger
// volume.
//
// A solid collider on an object with a Rigidbody, or on any child of it (down
// to the next Rigidbody), is part of that body: the body moves as one compound
// of all its colliders. A collider without a body is static scenery that
// follows its object's transform (moved by code, it is moved in the world at
// the next physics step). A trigger is never part of a body's shape: it
// follows its object's transform in the same way, so a volume riding on a car
// moves with the car, and it is still "attached" to the body above it for the
// trigger events.
//
// Trigger events (OnTriggerEnter, OnTriggerStay every physics step while
// overlapping, OnTriggerExit) come from exact contact, not bounding boxes,
// between a trigger and another collider when at least one of the two belongs
// to a Rigidbody (dynamic or kinematic) and their layers collide. They go to
// the components of both objects, and to the body's object too when a
// collider sits on a child of it. A collider whose object is deactivated or
// destroyed, or which is disabled, leaves the world at once: its pairs end
// without OnTriggerExit, as in a mainstream engine; activated again inside a
// volume it enters anew.
//
// The shape (size, radius, center, trigger flag) and the object's layer may
// change at any time and are taken up at the next physics step; the object's
// scale and, for a part of a body, its place on the body are taken when the
// body is built (when a collider or body joins or leaves).

#include <cstdint>
#include <memory>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "platform/engine/Component.h"
#include "platform/physics/PhysicsHandle.h"

class btCollisionShape;
class btTransform;

namespace roamer {

class PhysicsWorld;
class Rigidbody;

class Collider : public Component {
public:
    bool isTrigger = false;
    glm::vec3 center{0.0f}; // of the shape, in the object's local space

    void Reflect(Reflector& r) override;
    void OnEnable() override;
    void OnDisable() override;

    // The body this collider belongs to (for a trigger: rides on), if any.
    Rigidbody* attachedRigidbody() const { return link.attached; }
    // The shape's world-space bounding box; false when not in the world.
    bool GetWorldBounds(glm::vec3& min, glm::vec3& max) const;
    bool IsInWorld() const { return static_cast<bool>(link.slot); }
    // Its slot in the physics world while it is in it.
    PhysicsHandle Slot() const { return link.slot; }

    // What the physics world keeps up to date in the collider while it is in
    // the world (it is handed over on joining): asked for every step by the
    // wheels, the rays and the trigger events.
    struct WorldLink {
        PhysicsHandle slot;
        Rigidbody* attached = nullptr;
        std::uint64_t sequence = 0; // the order in which it joined the world
    };
    // When it joined the world, against other colliders (0: not in it).
    std::uint64_t JoinOrder() const { return link.sequence; }

    // What the physics world builds its Bullet objects from.
    // A new Bullet shape for the given world scale of the object; null for
    // colliders without a shape of their own (wheels cast rays instead).
    virtual std::unique_ptr<btCollisionShape> CreateShape(glm::vec3 scale) const = 0;
    // The same shape moved by `placement` into the body's frame, as one convex
    // shape; null where that cannot be done (the body then uses a compound).
    virtual std::unique_ptr<btCollisionShape> CreatePlacedShape(glm::vec3 scale,
                                                                const btTransform& placement) const;
    // The shape's own size settings, compared each step to see a change.
    virtual glm::vec3 ShapeSize() const = 0;
    virtual bool IsWheel() const { return false; }

private:
    PhysicsWorld* world = nullptr; // the world it is in, while link.slot is set
    WorldLink link;
};

} // namespace roamer
