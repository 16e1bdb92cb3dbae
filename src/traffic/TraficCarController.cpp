#include "traffic/TraficCarController.h"

#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/engine/Layers.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "traffic/PathCarController.h"

namespace roamer {

namespace {
// Below this squared distance two positions count as the same point.
constexpr float kSamePointSquared = 9.9999994e-11f;
// A traffic car closer than this in front makes the car half-brake.
constexpr float kFollowingDistance = 7.0f;
// The probe's ray starts this far behind the probe point, inside the car's
// own body (which it passes through): a car whose nose already touches or
// overlaps another contains the probe point, and a ray starting inside a box
// does not see that box, so the car would drive on into it. Distances are
// still measured from the probe point; a hit behind it reads as negative.
constexpr float kProbeBackOff = 1.0f;
constexpr float kHalfBrake = 0.5f;
} // namespace

void TraficCarController::Reflect(Reflector& r) {
    r("pathToGo", pathToGo)("frontRight", frontRight)("frontLeft", frontLeft);
    r("RayCasterPosFront", RayCasterPosFront)("motricWheels", motricWheels)("allWheels", allWheels);
    r("enginePower", enginePower)("input", input)("inputBrake", inputBrake);
    r("isSemaforInput", isSemaforInput)("forceDirection", forceDirection)("breakPower", breakPower);
    r("angle", angle)("raycastDistanceDefault", raycastDistanceDefault);
    r("raycastDistanceSteering", raycastDistanceSteering);
    r("raycastDistanceSteeringShort", raycastDistanceSteeringShort);
    r("layer_mask_traffic", layer_mask_traffic);
    r.Op("Accelereaza", this, &TraficCarController::Accelereaza);
    r.Op("Franeaza", this, &TraficCarController::Franeaza);
    r.Op("FraneazaJumate", this, &TraficCarController::FraneazaJumate);
}

void TraficCarController::Awake() {
    layer_mask_traffic = Layers::NameToLayer("TrafficCollider");
    world = &PhysicsWorld::Get();
    body = gameObject().GetComponent<Rigidbody>();
}

void TraficCarController::OnDisable() {
    // A car switched off leaves the physics world; when it comes back, its
    // wheels are placed on the body as their objects then stand. Straight
    // wheels keep the steer angle the only steering.
    for (const Ref<GameObject>& wheel : {frontLeft, frontRight})
        if (GameObject* object = wheel.Get())
            object->transform().localRotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
}

void TraficCarController::Accelereaza() {
    input = 1.0f;
    inputBrake = 0.0f;
}

void TraficCarController::Franeaza() {
    input = 0.0f;
    inputBrake = 1.0f;
}

void TraficCarController::FraneazaJumate() {
    input = 0.0f;
    inputBrake = kHalfBrake;
}

float TraficCarController::WrapAngle(float value) {
    const float remainder = std::fmod(value, 360.0f);
    return remainder > 180.0f ? remainder - 360.0f : remainder;
}

float TraficCarController::DiagnosticLength() const {
    if (angle > 40.0f)
        return raycastDistanceSteeringShort;
    if (angle > 15.0f)
        return raycastDistanceSteering;
    return raycastDistanceDefault;
}

bool TraficCarController::UpdateInParallel() {
    const PathCarController* target = pathToGo.Get();
    const GameObject* origin = RayCasterPosFront.Get();
    if (target == nullptr || origin == nullptr || !ResolveFrontWheels())
        return false;
    // Aiming turns the front wheels' objects: on the job pool only this car's own.
    if (!frontLeftWheel.Get()->transform().IsChildOf(transform()) ||
        !frontRightWheel.Get()->transform().IsChildOf(transform()))
        return false;
    Drive(*target, *origin);
    return true;
}

void TraficCarController::Drive(const PathCarController& target, const GameObject& origin) {
    const glm::vec3 offset = transform().position() - target.transform().position();
    const bool onTarget = glm::dot(offset, offset) < kSamePointSquared;
    if (!onTarget)
        Steer(target, *frontLeftWheel.Get(), *frontRightWheel.Get());
    Probe(origin);
    if (onTarget)
        SetMotorTorque(0.0f);
    else
        ApplyInputs();
}

void TraficCarController::Update() {
    const PathCarController* target = pathToGo.Get();
    if (target == nullptr) {
        ReportOnce("has no pathToGo");
        return;
    }
    if (!ResolveFrontWheels()) {
        ReportOnce("needs front wheel objects that carry a WheelCollider");
        return;
    }
    const glm::vec3 offset = transform().position() - target->transform().position();
    const bool onTarget = glm::dot(offset, offset) < kSamePointSquared;
    if (!onTarget)
        Steer(*target, *frontLeftWheel.Get(), *frontRightWheel.Get());
    Probe();
    // The torques follow the inputs as the probe leaves them. Taken before
    // the probe (that is, from the last frame's inputs), they would carry
    // what the nodes' stay reactions wrote in this frame's physics step: a
    // green node releases a car on every step, so a car inside one could
    // never brake for the car ahead and would drive into it.
    if (onTarget)
        SetMotorTorque(0.0f);
    else
        ApplyInputs();
}

bool TraficCarController::ResolveFrontWheels() {
    if (frontLeft.Handle() != resolvedLeft || frontRight.Handle() != resolvedRight) {
        resolvedLeft = frontLeft.Handle();
        resolvedRight = frontRight.Handle();
        GameObject* left = frontLeft.Get();
        GameObject* right = frontRight.Get();
        frontLeftWheel = left != nullptr ? left->GetComponent<WheelCollider>() : nullptr;
        frontRightWheel = right != nullptr ? right->GetComponent<WheelCollider>() : nullptr;
    }
    // A wheel's collider lives no longer than its object.
    return frontLeftWheel.Get() != nullptr && frontRightWheel.Get() != nullptr;
}

void TraficCarController::Steer(const PathCarController& target, WheelCollider& left, WheelCollider& right) {
    Transform& rightWheel = right.transform();
    float yaw = rightWheel.localEulerAngles().y;
    if (yaw < 0.0f)
        yaw += 360.0f;
    angle = WrapAngle(yaw);

    constexpr glm::vec3 kWorldUp{0.0f, 1.0f, 0.0f};
    if (const GameObject* point = target.LPoint.Get())
        left.transform().LookAt(point->transform().position(), kWorldUp);
    if (const GameObject* point = target.RPoint.Get())
        rightWheel.LookAt(point->transform().position(), kWorldUp);

    left.steerAngle = angle;
    right.steerAngle = angle;
}

void TraficCarController::ApplyInputs() {
    SetMotorTorque(enginePower * input);
    const float brake = enginePower * inputBrake * breakPower;
    for (const Ref<WheelCollider>& wheel : allWheels)
        if (WheelCollider* w = wheel.Get())
            w->brakeTorque = brake;
}

void TraficCarController::SetMotorTorque(float torque) {
    for (const Ref<WheelCollider>& wheel : motricWheels)
        if (WheelCollider* w = wheel.Get())
            w->motorTorque = torque;
}

void TraficCarController::Probe() {
    const GameObject* origin = RayCasterPosFront.Get();
    if (origin == nullptr) {
        ReportOnce("has no RayCasterPosFront");
        return;
    }
    Probe(*origin);
}

void TraficCarController::Probe(const GameObject& origin) {
    // The probe looks without limit, but only a car held by a light reacts to
    // a hit beyond the following distance: any other car reacts to the same
    // closest hit within that distance, and to nothing beyond it, so its ray
    // stops there (a ray of unlimited reach passes half a city of boxes).
    const float reach = isSemaforInput ? Physics::kInfinity : kFollowingDistance + kProbeBackOff;
    const glm::vec3 forward = transform().forward();
    RaycastHit hit;
    const bool found =
        world->Raycast(origin.transform().position() - forward * kProbeBackOff, forward, reach, hit,
                       Physics::kDefaultRaycastLayers, QueryTriggerInteraction::UseGlobal, body);
    if (found)
        hit.distance -= kProbeBackOff;
    ReactToProbe(found ? &hit : nullptr);
}

void TraficCarController::ReactToProbe(const RaycastHit* hit) {
    const bool traffic =
        hit != nullptr && hit->collider != nullptr && hit->collider->gameObject().layer == layer_mask_traffic;
    if (traffic && (hit->distance < kFollowingDistance || isSemaforInput)) {
        FraneazaJumate();
        return;
    }
    // A car held by a red node stays as the node left it.
    if (!isSemaforInput)
        Accelereaza();
}

void TraficCarController::ReportOnce(const char* fault) {
    if (reportedFault == fault)
        return;
    reportedFault = fault;
    Engine::Current().log.Error("TraficCarController on " + gameObject().Path() + " " + fault);
}

} // namespace roamer
