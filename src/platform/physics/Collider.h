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

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "platform/engine/Component.h"

class btCollisionObject;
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
    Rigidbody* attachedRigidbody() const { return attached; }
    // The shape's world-space bounding box; false when not in the world.
    bool GetWorldBounds(glm::vec3& min, glm::vec3& max) const;
    bool IsInWorld() const { return inWorld; }

protected:
    friend class PhysicsWorld;
    friend class WheelCollider;

    // A new Bullet shape for the given world scale of the object; null for
    // colliders without a shape of their own (wheels cast rays instead).
    virtual btCollisionShape* CreateShape(glm::vec3 scale) const = 0;
    // The same shape moved by `placement` into the body's frame, as one convex
    // shape; null where that cannot be done (the body then uses a compound).
    virtual btCollisionShape* CreatePlacedShape(glm::vec3 scale, const btTransform& placement) const {
        (void)scale;
        (void)placement;
        return nullptr;
    }
    // The shape's own size settings, compared each step to see a change.
    virtual glm::vec3 ShapeSize() const = 0;
    virtual bool IsWheel() const { return false; }

private:
    // World bookkeeping, owned and kept by PhysicsWorld.
    Rigidbody* attached = nullptr;
    btCollisionShape* shape = nullptr;
    btCollisionObject* object = nullptr; // own Bullet object (static or trigger); null for parts of a body
    int partIndex = -1;                  // child index in the body's compound shape
    std::uint64_t sequence = 0;          // order of joining the world; names this stay in the world
    bool inWorld = false;
    bool builtTrigger = false;
    int builtLayer = 0;
    glm::vec3 builtSize{0.0f};
    glm::vec3 builtCenter{0.0f};
    glm::vec3 lastPosition{0.0f};
    glm::quat lastRotation{1.0f, 0.0f, 0.0f, 0.0f};
};

} // namespace roamer
