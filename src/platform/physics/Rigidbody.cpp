/*
 * Passes forces, torques and queries on to the Bullet body that the physics world holds for this
 * component. OnEnable registers it and OnDisable takes it out; in between, `slot` is the key by
 * which the body, its parts and its wheels are looked up. Without a slot, forces are dropped and
 * queries fall back to the component's own fields or to empty values.
 */
#include "platform/physics/Rigidbody.h"

#include "platform/physics/BulletMath.h"
#include "platform/physics/PhysicsWorld.h"

namespace roamer {

using physics_detail::ToBt;
using physics_detail::ToGlm;

void Rigidbody::Reflect(Reflector& r) {
    r("mass", mass)("drag", drag)("angularDrag", angularDrag)("useGravity", useGravity)("isKinematic",
                                                                                        isKinematic);
    r("automaticCenterOfMass", automaticCenterOfMass)("centerOfMass", centerOfMass);
    r("velocity", velocity)("angularVelocity", angularVelocity);
}

void Rigidbody::OnEnable() {
    // A second call while registered must not add the body twice.
    if (slot)
        return;
    world = &PhysicsWorld::Get();
    world->Add(*this, slot);
}

void Rigidbody::OnDisable() {
    if (slot)
        world->Remove(*this, slot);
    // The other methods use `world` only behind a check of `slot`, so they count on Remove having
    // emptied it by now.
    world = nullptr;
}

btRigidBody* Rigidbody::Native() const {
    return slot ? world->NativeOf(slot) : nullptr;
}

const std::vector<Collider*>& Rigidbody::Parts() const {
    // The result is a reference, so the empty case needs a list that outlives the call, not a
    // temporary.
    return slot ? world->PartsOf(slot) : PhysicsWorld::kNoParts;
}

const std::vector<WheelCollider*>& Rigidbody::Wheels() const {
    return slot ? world->WheelsOf(slot) : PhysicsWorld::kNoWheels;
}

// Bullet takes forces and impulses, so the two modes that ignore mass are multiplied by it first.
// With mass 1200, a VelocityChange of 2 becomes an impulse of 2400, which Bullet divides by its
// mass to get 2 again; `mass` must therefore match the native body's.
void Rigidbody::AddForce(glm::vec3 force, ForceMode mode) {
    btRigidBody* native = Native();
    if (native == nullptr || isKinematic)
        return;
    // Bullet does not move a sleeping body, so it is woken before the push.
    native->activate(true);
    switch (mode) {
    case ForceMode::Force:
        native->applyCentralForce(ToBt(force));
        break;
    case ForceMode::Acceleration:
        native->applyCentralForce(ToBt(force * mass));
        break;
    case ForceMode::Impulse:
        native->applyCentralImpulse(ToBt(force));
        break;
    case ForceMode::VelocityChange:
        native->applyCentralImpulse(ToBt(force * mass));
        break;
    }
}

void Rigidbody::AddForceAtPosition(glm::vec3 force, glm::vec3 worldPosition, ForceMode mode) {
    btRigidBody* native = Native();
    if (native == nullptr || isKinematic)
        return;
    native->activate(true);
    // Bullet wants the offset from the centre of mass in world axes, not a world position. An arm
    // of (2, 0, 0) with a force of (0, 0, 10) gives a torque of (0, -20, 0).
    const btVector3 arm = ToBt(worldPosition) - native->getCenterOfMassPosition();
    switch (mode) {
    case ForceMode::Force:
        native->applyForce(ToBt(force), arm);
        break;
    case ForceMode::Acceleration:
        native->applyForce(ToBt(force * mass), arm);
        break;
    case ForceMode::Impulse:
        native->applyImpulse(ToBt(force), arm);
        break;
    case ForceMode::VelocityChange:
        native->applyImpulse(ToBt(force * mass), arm);
        break;
    }
}

void Rigidbody::AddTorque(glm::vec3 torque, ForceMode mode) {
    btRigidBody* native = Native();
    if (native == nullptr || isKinematic)
        return;
    native->activate(true);
    // Bullet keeps the inverse tensor, so it is inverted back. It does here what mass does in
    // AddForce: Bullet's own multiplication by the inverse cancels it and leaves the angular
    // acceleration or velocity change asked for.
    const btMatrix3x3 inertia = native->getInvInertiaTensorWorld().inverse();
    switch (mode) {
    case ForceMode::Force:
        native->applyTorque(ToBt(torque));
        break;
    case ForceMode::Acceleration:
        native->applyTorque(inertia * ToBt(torque));
        break;
    case ForceMode::Impulse:
        native->applyTorqueImpulse(ToBt(torque));
        break;
    case ForceMode::VelocityChange:
        native->applyTorqueImpulse(inertia * ToBt(torque));
        break;
    }
}

// Only notes the target and leaves the native body alone; a later call replaces an earlier one.
// Position and rotation have separate flags, so either can be asked for without the other.
void Rigidbody::MovePosition(glm::vec3 position) {
    move.hasPosition = true;
    move.position = position;
}

void Rigidbody::MoveRotation(glm::quat rotation) {
    move.hasRotation = true;
    move.rotation = glm::normalize(rotation);
}

glm::vec3 Rigidbody::GetPointVelocity(glm::vec3 worldPoint) const {
    btRigidBody* native = Native();
    if (native == nullptr)
        return velocity;
    // Adds the spin's share to the linear velocity: turning at 2 rad/s about y, a point 3 along x
    // gains (0, 0, -6).
    return ToGlm(native->getVelocityInLocalPoint(ToBt(worldPoint) - native->getCenterOfMassPosition()));
}

glm::vec3 Rigidbody::worldCenterOfMass() const {
    btRigidBody* native = Native();
    if (native == nullptr)
        return transform().TransformPoint(centerOfMass);
    return ToGlm(native->getCenterOfMassPosition());
}

glm::vec3 Rigidbody::inertiaTensor() const {
    btRigidBody* native = Native();
    if (native == nullptr)
        return glm::vec3(0.0f);
    const btVector3& inverse = native->getInvInertiaDiagLocal();
    // An inverse of 0 means the axis cannot be turned, and is reported as 0 instead of dividing by
    // zero; 0.002 gives 500.
    auto invert = [](btScalar v) { return v > 0.0 ? static_cast<float>(1.0 / v) : 0.0f; };
    return {invert(inverse.x()), invert(inverse.y()), invert(inverse.z())};
}

bool Rigidbody::IsSleeping() const {
    btRigidBody* native = Native();
    return native != nullptr && !native->isActive();
}

void Rigidbody::Sleep() {
    btRigidBody* native = Native();
    if (native == nullptr || isKinematic)
        return;
    // Stopped first, so that no old velocity is left to carry on with when the body wakes. The
    // forced call also works on a body whose deactivation is disabled, where Bullet's plain setter
    // does nothing.
    StopMotion();
    native->forceActivationState(ISLAND_SLEEPING);
}

void Rigidbody::WakeUp() {
    btRigidBody* native = Native();
    if (native != nullptr)
        native->activate(true);
}

// Clears the component's fields even without a slot, and the world's side when there is one, so
// the two agree.
void Rigidbody::StopMotion() {
    velocity = glm::vec3(0.0f);
    angularVelocity = glm::vec3(0.0f);
    if (slot)
        world->StopMotion(slot);
}

} // namespace roamer
