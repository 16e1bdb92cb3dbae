#pragma once

#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace roamer {

class PathCarController;
class PhysicsWorld;
class Rigidbody;
class WheelCollider;
struct RaycastHit;

// The driver of an AI traffic car. Every frame it steers the physics wheels
// by the angle the previous frame's aiming left and aims the front wheels at
// the aiming points of the node it heads for; then it probes straight ahead:
// another traffic car close in front (or any traffic car, while a red node
// holds this one) makes it half-brake; last it applies motor torque to the
// driven wheels and brake torque to all of them, from the inputs as the probe
// left them. Nodes (PathCarController) pick its next target, scale its engine
// power and hold or release it at their lights.
//
// Contact reactions (the nodes') run in the physics steps, before this frame
// step, so the probe has the last word on the inputs within a frame; the
// wheels take the inputs as the probe leaves them.
class TraficCarController : public Component {
    ROAMER_COMPONENT(TraficCarController)

public:
    Ref<PathCarController> pathToGo;
    Ref<GameObject> frontRight;
    Ref<GameObject> frontLeft;
    Ref<GameObject> RayCasterPosFront;
    std::vector<Ref<WheelCollider>> motricWheels;
    std::vector<Ref<WheelCollider>> allWheels;
    float enginePower = 0.0f; // torque scale, compounded by every node's procentajViteza
    float input = 1.0f;       // drive, 0 or 1
    float inputBrake = 0.0f;  // brake, 0, 0.5 or 1
    bool isSemaforInput = false;
    bool forceDirection = false;
    float breakPower = 1.0f;
    float angle = 0.0f; // degrees, (-180, 180]
    // Lengths of the diagnostic probe line by steering angle; they never limit the probe.
    float raycastDistanceDefault = 15.0f;
    float raycastDistanceSteering = 8.0f;
    float raycastDistanceSteeringShort = 4.0f;
    int layer_mask_traffic = 0; // index of the "TrafficCollider" layer

    void Reflect(Reflector& r) override;
    void Awake() override;
    void Update() override;
    // Update on the job pool, beside the other cars (see Component): it
    // writes only this car's fields, its wheels' transforms and its
    // WheelColliders, reads its target node's aiming points and casts its
    // probe; a car with a fault to report asks for the serial Update.
    bool UpdateInParallel() override;
    void OnDisable() override;

    void Accelereaza();
    void Franeaza();
    void FraneazaJumate();
    // Remainder of angle by 360 (keeping the sign of angle), less 360 above 180.
    static float WrapAngle(float angle);

    // The length of the diagnostic line for the current `angle`.
    float DiagnosticLength() const;

private:
    // The physics wheels on the front wheel objects, looked up again only
    // when the scene points frontLeft or frontRight at other objects.
    bool ResolveFrontWheels();
    void Drive(const PathCarController& target, const GameObject& origin);
    void Steer(const PathCarController& target, WheelCollider& left, WheelCollider& right);
    void ApplyInputs();
    void Probe();
    void Probe(const GameObject& origin);
    void ReactToProbe(const RaycastHit* hit);
    void SetMotorTorque(float torque);
    void ReportOnce(const char* fault);

    PhysicsWorld* world = nullptr;
    const Rigidbody* body = nullptr; // the probe passes through its own car
    ObjectHandle resolvedLeft, resolvedRight;
    Ref<WheelCollider> frontLeftWheel, frontRightWheel;
    const char* reportedFault = nullptr;
};

} // namespace roamer
