#include "platform/physics/WheelCollider.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/BulletMath.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace roamer {

using physics_detail::ToBt;
using physics_detail::ToGlm;

namespace {

constexpr float kTwoPi = 6.28318530718f;
// Below this road speed slip is measured against it instead, so that a car
// at rest has finite slip.
constexpr float kSlipSpeedFloor = 1.0f;
// A wheel pushed up past its travel (a hard landing) meets a stop this many
// times stiffer than its spring.
constexpr float kBumpStopFactor = 5.0f;

float Sign(float v) {
    return v < 0.0f ? -1.0f : 1.0f;
}

// The spin angle turned on by `step`, kept within a turn either way (as
// fmod keeps it; fmod itself only once it has gone round).
float TurnOn(float angle, float step) {
    const float turned = angle + step;
    return std::abs(turned) < kTwoPi ? turned : std::fmod(turned, kTwoPi);
}

// Takes up to `budget` (rad/s of spin) out of the spin, never reversing it;
// returns what it did not need.
float Resist(float& angularVelocity, float budget) {
    if (std::abs(angularVelocity) <= budget) {
        const float left = budget - std::abs(angularVelocity);
        angularVelocity = 0.0f;
        return left;
    }
    angularVelocity -= Sign(angularVelocity) * budget;
    return 0.0f;
}

} // namespace

float WheelFrictionCurve::Evaluate(float slip) const {
    const float s = std::abs(slip);
    float value;
    if (extremumSlip <= 0.0f || s >= asymptoteSlip) {
        value = s <= extremumSlip ? extremumValue : asymptoteValue;
    } else if (s <= extremumSlip) {
        const float t = s / extremumSlip;
        value = extremumValue * t * (2.0f - t);
    } else {
        float t = (s - extremumSlip) / std::max(1e-6f, asymptoteSlip - extremumSlip);
        t = t * t * (3.0f - 2.0f * t);
        value = extremumValue + (asymptoteValue - extremumValue) * t;
    }
    return value * stiffness;
}

void WheelCollider::Reflect(Reflector& r) {
    Collider::Reflect(r);
    r("radius", radius)("mass", mass)("wheelDampingRate", wheelDampingRate)("suspensionDistance",
                                                                            suspensionDistance);
    r("forceAppPointDistance", forceAppPointDistance)("suspensionSpring", suspensionSpring);
    r("forwardFriction", forwardFriction)("sidewaysFriction", sidewaysFriction)("rollingResistance",
                                                                                rollingResistance);
    r("steerAngle", steerAngle)("motorTorque", motorTorque)("brakeTorque", brakeTorque);
    r("rpm", rpm)("isGrounded", isGrounded);
}

std::unique_ptr<btCollisionShape> WheelCollider::CreateShape(glm::vec3) const {
    return nullptr;
}

float WheelCollider::sprungMass() const {
    const Rigidbody* body = attachedRigidbody();
    if (body == nullptr || body->Wheels().empty())
        return 0.0f;
    return body->mass / static_cast<float>(body->Wheels().size());
}

float WheelCollider::SuspensionCompression() const {
    if (!isGrounded || suspensionDistance <= 0.0f)
        return 0.0f;
    return std::clamp((suspensionDistance - travel) / suspensionDistance, 0.0f, 1.0f);
}

bool WheelCollider::GetGroundHit(WheelHit& out) const {
    if (!isGrounded)
        return false;
    out = hit;
    return true;
}

void WheelCollider::GetWorldPose(glm::vec3& position, glm::quat& rotation) const {
    const Transform& t = transform();
    const glm::quat frame = t.rotation();
    const float along = simulated ? travel : suspensionDistance * (1.0f - suspensionSpring.targetPosition);
    position = t.position() + frame * center - frame * glm::vec3(0.0f, along, 0.0f);
    rotation = frame * glm::angleAxis(glm::radians(steerAngle), glm::vec3(0, 1, 0)) *
               glm::angleAxis(spinAngle, glm::vec3(1, 0, 0));
}

void WheelCollider::SpinFree(float dt) {
    const float r = std::max(0.01f, radius);
    const float inertia = std::max(0.05f, 0.5f * mass * r * r);
    angularVelocity += motorTorque / inertia * dt;
    Resist(angularVelocity,
           (std::max(0.0f, brakeTorque) + wheelDampingRate * std::abs(angularVelocity)) / inertia * dt);
    spinAngle = TurnOn(spinAngle, angularVelocity * dt);
    rpm = angularVelocity * 60.0f / kTwoPi;
    lastForwardSlip = 0.0f;
}

void WheelCollider::PlaceTop(glm::vec3 bodyPosition, glm::quat bodyRotation) {
    topFrame = bodyRotation * localRotation;
    topOrigin = bodyPosition + bodyRotation * localPosition + topFrame * center;
}

float WheelCollider::RayLength() const {
    return std::max(0.0f, suspensionDistance) + std::max(0.01f, radius);
}

void WheelCollider::Simulate(PhysicsWorld& world, PhysicsWorld::WheelWork& work, Rigidbody& body,
                             btRigidBody& rb, float dt) {
    simulated = true;

    const glm::quat frame = topFrame;
    const glm::vec3 origin = topOrigin;
    const glm::vec3 up = frame * glm::vec3(0, 1, 0);
    const glm::quat steer = glm::angleAxis(glm::radians(steerAngle), glm::vec3(0, 1, 0));
    const glm::vec3 heading = frame * steer * glm::vec3(0, 0, 1);

    const float length = std::max(0.0f, suspensionDistance);
    const float r = std::max(0.01f, radius);
    RaycastHit ground;
    if (!world.CastWheelRay(work, origin, -up, RayLength(), body, gameObject().layer, ground)) {
        isGrounded = false;
        travel = length;
        hit = WheelHit{};
        SpinFree(dt);
        return;
    }
    isGrounded = true;
    travel = std::clamp(ground.distance - r, 0.0f, length);
    const float compression = length - travel;
    const glm::vec3 n = ground.normal;
    const glm::vec3 contact = ground.point;
    const glm::vec3 application = contact + up * forceAppPointDistance;
    const btVector3 arm = ToBt(application) - rb.getCenterOfMassPosition();

    // Velocity of the contact patch over the ground (which may move itself).
    glm::vec3 v = ToGlm(rb.getVelocityInLocalPoint(arm));
    Rigidbody* under = ground.rigidbody;
    btRigidBody* underNative = under != nullptr ? world.NativeOf(under->Slot()) : nullptr;
    const bool pushesBack = underNative != nullptr && !under->isKinematic;
    if (underNative != nullptr)
        v -= under->GetPointVelocity(application);

    // Suspension
    const float sprung = body.mass / static_cast<float>(body.Wheels().size()); // as sprungMass()
    const float weight = body.useGravity ? sprung * glm::length(world.gravity) : 0.0f;
    const float compressionSpeed = -glm::dot(v, up);
    float suspension = suspensionSpring.spring * (compression - suspensionSpring.targetPosition * length) +
                       weight + suspensionSpring.damper * compressionSpeed;
    if (ground.distance < r)
        suspension += kBumpStopFactor * suspensionSpring.spring * (r - ground.distance);
    suspension = std::max(0.0f, suspension);
    const float load = suspension * std::max(0.0f, glm::dot(n, up));

    // Directions on the ground
    glm::vec3 forward = heading - n * glm::dot(heading, n);
    forward = glm::length(forward) > 1e-6f ? glm::normalize(forward)
                                           : glm::normalize(glm::cross(frame * glm::vec3(1, 0, 0), n));
    const glm::vec3 side = glm::cross(n, forward);
    const float vLong = glm::dot(v, forward);
    const float vLat = glm::dot(v, side);

    // Spin: drive, then brakes and rolling resistance
    const float inertia = std::max(0.05f, 0.5f * mass * r * r);
    // Brakes act before the tyre (so that braking reads as slip the tyre
    // answers) and again after it with what they had left over, so a locked
    // wheel stays locked while the road drags it.
    angularVelocity += motorTorque / inertia * dt;
    const float resisting = std::max(0.0f, brakeTorque) + rollingResistance * load * r +
                            wheelDampingRate * std::abs(angularVelocity);
    const float leftOver = Resist(angularVelocity, resisting / inertia * dt);

    // Every wheel of the body pushes on it in the same step: each takes its
    // share of the body's inertia, so together they do not overshoot.
    const float shares = static_cast<float>(std::max<std::size_t>(1, body.Wheels().size()));
    const float inverseMassLong =
        static_cast<float>(rb.computeImpulseDenominator(ToBt(application), ToBt(forward))) * shares;
    const float inverseMassLat =
        static_cast<float>(rb.computeImpulseDenominator(ToBt(application), ToBt(side))) * shares;

    // Along: the force that stops the patch slipping, within grip.
    const float slipSpeed = angularVelocity * r - vLong;
    const float stopSlip = slipSpeed / (dt * (r * r / inertia + inverseMassLong));
    const float peakLong = load * forwardFriction.Peak();
    const float gripLong = std::abs(lastForwardSlip) > forwardFriction.extremumSlip
                               ? load * forwardFriction.Evaluate(lastForwardSlip)
                               : peakLong;
    float forceLong = std::clamp(stopSlip, -gripLong, gripLong);

    // Across: the slip angle's grip, never more than stops the sliding.
    const float slipAngle = vLat / std::max(std::abs(vLong), kSlipSpeedFloor);
    const float stopSlide = std::abs(vLat) / (dt * std::max(1e-9f, inverseMassLat));
    float forceLat = -Sign(vLat) * std::min(stopSlide, load * sidewaysFriction.Evaluate(slipAngle));

    // Both within the friction ellipse
    const float peakLat = load * sidewaysFriction.Peak();
    if (peakLong > 0.0f && peakLat > 0.0f) {
        const float e =
            (forceLong / peakLong) * (forceLong / peakLong) + (forceLat / peakLat) * (forceLat / peakLat);
        if (e > 1.0f) {
            const float scale = 1.0f / std::sqrt(e);
            forceLong *= scale;
            forceLat *= scale;
        }
    }

    // The road pushes back along its normal: leaning on its springs, a car
    // standing on flat ground is not pushed along.
    const glm::vec3 force = n * suspension + forward * forceLong + side * forceLat;
    rb.applyForce(ToBt(force), arm);
    if (pushesBack)
        world.PushBack(work, *under, -force, application);

    angularVelocity -= forceLong * r / inertia * dt;
    Resist(angularVelocity, leftOver);
    const float vLongAfter = vLong + forceLong * dt * inverseMassLong;
    lastForwardSlip = (angularVelocity * r - vLongAfter) / std::max(std::abs(vLongAfter), kSlipSpeedFloor);
    spinAngle = TurnOn(spinAngle, angularVelocity * dt);
    rpm = angularVelocity * 60.0f / kTwoPi;

    hit.collider = ground.collider;
    hit.point = contact;
    hit.normal = n;
    hit.forwardDir = forward;
    hit.sidewaysDir = side;
    hit.force = suspension;
    hit.forwardSlip = lastForwardSlip;
    hit.sidewaysSlip = slipAngle;
}

} // namespace roamer
