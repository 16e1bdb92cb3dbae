#pragma once

// A wheel of a car: a ray cast down from the wheel's object along the body's
// suspension axis, a spring and damper that hold the body up, and a tyre that
// pushes the body along the ground by friction. It belongs to the Rigidbody
// on its object or above it; without one it does nothing.
//
// Frame: the object's position (plus `center`) is the top of the suspension
// travel; the wheel's centre hangs up to suspensionDistance below it along the
// object's down axis, and the tyre touches the ground `radius` below that. The
// object's forward (+Z) is the rolling direction before steering.
//
// Each physics step, before the bodies move:
//   1. the ray (our own, which passes through trigger volumes and the wheel's
//      own body) finds the ground within suspensionDistance + radius;
//   2. suspension: force = spring x (compression - targetPosition x travel)
//      + the wheel's share of the body's weight + damper x compression speed,
//      never pulling; so a car rests at its target position whatever its mass,
//      and spring and damper set how it moves about that;
//   3. the wheel's spin takes motor torque, then brake torque and rolling
//      resistance (which stop it, never reverse it);
//   4. the tyre: the force that would make the contact patch stop slipping,
//      limited by the friction curves times the load: along the wheel by the
//      forward curve (full grip until the slip passes the curve's extremum,
//      then what the curve gives at that slip, so a spinning or locked wheel
//      slides), across it by the sideways curve of the slip angle; and both
//      together within the friction ellipse. The forces (the suspension's
//      along the road's normal) go to the body at the contact point raised by
//      forceAppPointDistance, their reaction to a dynamic body underneath, and
//      the tyre's torque back into the spin; brake torque the spin did not use
//      before the tyre holds it after, so a locked wheel stays locked.
// A body that sleeps keeps its wheels as they were; a motor torque wakes it.

#include <memory>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"

class btRigidBody;

namespace roamer {

// Spring of a suspension. targetPosition is where along its travel the
// suspension rests: 0 fully extended, 1 fully compressed.
struct JointSpring {
    static constexpr std::string_view kTypeName = "JointSpring";
    float spring = 35000.0f; // N/m
    float damper = 4500.0f;  // N s/m
    float targetPosition = 0.5f;
    void Reflect(Reflector& r) { r("spring", spring)("damper", damper)("targetPosition", targetPosition); }
};

// Grip against slip: rises from 0 to extremumValue at extremumSlip, then
// falls to asymptoteValue at asymptoteSlip and stays there; the whole curve is
// scaled by stiffness (the handling presets set it). Values are friction
// coefficients (force per newton of load). Forward slip is the slip ratio
// (contact speed over road speed, floored at 1 m/s); sideways slip is the
// tangent of the slip angle.
struct WheelFrictionCurve {
    static constexpr std::string_view kTypeName = "WheelFrictionCurve";
    float extremumSlip = 0.15f;
    float extremumValue = 1.0f;
    float asymptoteSlip = 0.6f;
    float asymptoteValue = 0.75f;
    float stiffness = 1.0f;
    void Reflect(Reflector& r) {
        r("extremumSlip", extremumSlip)("extremumValue", extremumValue)("asymptoteSlip", asymptoteSlip);
        r("asymptoteValue", asymptoteValue)("stiffness", stiffness);
    }
    float Evaluate(float slip) const; // of |slip|
    float Peak() const { return extremumValue * stiffness; }
};

// The wheel's contact with the ground at the last physics step.
struct WheelHit {
    Collider* collider = nullptr; // valid until objects are next destroyed
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
    glm::vec3 forwardDir{0.0f, 0.0f, 1.0f};
    glm::vec3 sidewaysDir{1.0f, 0.0f, 0.0f};
    float force = 0.0f; // suspension force, N (the tyre's load)
    float forwardSlip = 0.0f;
    float sidewaysSlip = 0.0f;
};

class WheelCollider : public Collider {
    ROAMER_COMPONENT(WheelCollider)

public:
    float radius = 0.5f;
    float mass = 20.0f;                 // kg, for the wheel's spin inertia
    float wheelDampingRate = 0.25f;     // N m s: spin lost to bearings and drag
    float suspensionDistance = 0.3f;    // travel, m
    float forceAppPointDistance = 0.0f; // height of the tyre forces' point above the contact, m
    JointSpring suspensionSpring;
    WheelFrictionCurve forwardFriction;
    WheelFrictionCurve sidewaysFriction{0.15f, 1.0f, 0.5f, 0.75f, 1.0f};
    float rollingResistance = 0.015f; // of the load
    float steerAngle = 0.0f;          // degrees, positive to the right
    float motorTorque = 0.0f;         // N m, positive drives forward
    float brakeTorque = 0.0f;         // N m, >= 0
    // Read: the last physics step's results.
    float rpm = 0.0f;
    bool isGrounded = false;

    void Reflect(Reflector& r) override;

    // Where the wheel's visual model goes: its centre on the suspension and
    // its rotation with steering and spin.
    void GetWorldPose(glm::vec3& position, glm::quat& rotation) const;
    bool GetGroundHit(WheelHit& hit) const;
    // 0 fully extended (or in the air) .. 1 fully compressed.
    float SuspensionCompression() const;
    // The body's mass carried by this wheel at rest (an equal share).
    float sprungMass() const;
    // Stops the spin (a car placed at rest).
    void ResetSpin() {
        angularVelocity = 0.0f;
        rpm = 0.0f;
    }

    std::unique_ptr<btCollisionShape> CreateShape(glm::vec3 scale) const override;
    glm::vec3 ShapeSize() const override { return glm::vec3(radius); }
    bool IsWheel() const override { return true; }

    // The physics world's step, body by body (see PhysicsWorld::SimulateWheels).
    // Where the wheel sits on its body's object, taken when the body is built.
    void PlaceOnBody(glm::vec3 position, glm::quat rotation) {
        localPosition = position;
        localRotation = rotation;
    }
    // The top of the suspension's travel and the wheel's frame there, from
    // the body's pose (its object's position and rotation) now; the ground
    // ray goes down the frame's axis from it. Kept for the step.
    void PlaceTop(glm::vec3 bodyPosition, glm::quat bodyRotation);
    glm::vec3 TopOrigin() const { return topOrigin; }
    glm::quat TopFrame() const { return topFrame; }
    float RayLength() const; // travel plus radius
    // Simulates one step of the wheel on `body` (in the world, dynamic, its
    // Bullet body `native`) from the suspension top PlaceTop left.
    // Runs in the world's wheel phase, which says what it may touch.
    void Simulate(PhysicsWorld& world, PhysicsWorld::WheelWork& work, Rigidbody& body, btRigidBody& native,
                  float dt);

private:
    void SpinFree(float dt);

    // Pose relative to the body's object, taken when the body is built.
    glm::vec3 localPosition{0.0f};
    glm::quat localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    // This step's suspension top (see PlaceTop).
    glm::quat topFrame{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 topOrigin{0.0f};
    // Spin state and the last contact.
    float angularVelocity = 0.0f; // rad/s
    float spinAngle = 0.0f;       // radians
    float travel = 0.0f;          // wheel centre below the top of the travel, m
    float lastForwardSlip = 0.0f;
    bool simulated = false;
    WheelHit hit;
};

} // namespace roamer
