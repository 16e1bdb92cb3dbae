#pragma once

// A rigid body: its object (and the colliders on it and its children) moves
// under physics. Dynamic bodies are simulated and their pose is written back
// to the object's transform after every physics step; kinematic bodies follow
// their transform (or MovePosition/MoveRotation) and push dynamic ones.
//
// Fields are plain data, read and written at any time; the physics step takes
// up what changed since the last one: a transform moved by code teleports the
// body (keeping its velocity), a velocity written replaces the body's, and
// mass, drag, gravity and the kinematic switch apply from that step on. After
// the step, velocity and angularVelocity hold the body's.

#include <cstdint>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "platform/engine/Component.h"
#include "platform/physics/PhysicsHandle.h"

class btRigidBody;

namespace roamer {

class Collider;
class PhysicsWorld;
class WheelCollider;

enum class ForceMode { Force = 0, Acceleration = 5, Impulse = 1, VelocityChange = 2 };

class Rigidbody : public Component {
    ROAMER_COMPONENT(Rigidbody)

public:
    float mass = 1.0f;         // kg
    float drag = 0.0f;         // linear damping, per second
    float angularDrag = 0.05f; // angular damping, per second
    bool useGravity = true;
    bool isKinematic = false;
    // While automatic, the centre of mass is the volume-weighted centre of the
    // body's solid colliders, written here when the body is built.
    bool automaticCenterOfMass = true;
    glm::vec3 centerOfMass{0.0f};    // in the object's local space
    glm::vec3 velocity{0.0f};        // m/s, world
    glm::vec3 angularVelocity{0.0f}; // rad/s, world axes
    // Read: the strongest impulse (N s) that one solid object touching the
    // body gave it in the last physics step (wheels and triggers aside); a
    // crash's sound follows it.
    float impactImpulse = 0.0f;

    void Reflect(Reflector& r) override;
    void OnEnable() override;
    void OnDisable() override;

    // Forces act over the next physics step; impulses change the velocity now.
    // A body that is not in the world (inactive, disabled) ignores them.
    void AddForce(glm::vec3 force, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(glm::vec3 force, glm::vec3 worldPosition, ForceMode mode = ForceMode::Force);
    void AddTorque(glm::vec3 torque, ForceMode mode = ForceMode::Force);
    // Where a kinematic body goes at the next step (it moves there with the
    // velocity that takes, so it pushes what is in the way); a dynamic body is
    // put there.
    void MovePosition(glm::vec3 position);
    void MoveRotation(glm::quat rotation);

    // Velocity of a world point moving with the body.
    glm::vec3 GetPointVelocity(glm::vec3 worldPoint) const;
    glm::vec3 worldCenterOfMass() const;
    // Principal moments of inertia (kg m^2) about the centre of mass, local axes.
    glm::vec3 inertiaTensor() const;
    bool IsInWorld() const { return static_cast<bool>(slot); }
    bool IsSleeping() const;
    void Sleep();
    void WakeUp();
    // Zero velocities, at once (not waiting for the next step).
    void StopMotion();
    // The solid colliders that make up the body's shape, in its order (empty
    // out of the world).
    const std::vector<Collider*>& Parts() const;
    const std::vector<WheelCollider*>& Wheels() const;
    // Its slot in the physics world while it is in it.
    PhysicsHandle Slot() const { return slot; }

    // Where MovePosition and MoveRotation asked the body to go, taken (and
    // forgotten) by the physics step.
    struct MoveTarget {
        bool hasPosition = false;
        bool hasRotation = false;
        glm::vec3 position{0.0f};
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    };
    MoveTarget TakeMoveTarget() {
        const MoveTarget taken = move;
        move.hasPosition = move.hasRotation = false;
        return taken;
    }

private:
    btRigidBody* Native() const; // null out of the world

    PhysicsWorld* world = nullptr; // the world it is in, while slot is set
    PhysicsHandle slot;
    MoveTarget move;
};

} // namespace roamer

#include "platform/engine/Reflection.h"
ROAMER_ENUM(roamer::ForceMode, {"Force", 0}, {"Acceleration", 5}, {"Impulse", 1}, {"VelocityChange", 2})
