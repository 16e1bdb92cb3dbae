#pragma once

// The vehicle package's car controller, one on every drivable car object.
//
// It simulates the car from its controls: an engine (torque curve up to the
// maximum engine speed), a gearbox (automatic or manual), driven and braked
// wheels on wheel colliders of the physics layer, fuel, engine heat, a turbo
// and a rev limiter; and it holds the car's light and indicator states.
//
// Three additions read the game's car record (VehicleCarRecord on the same
// object): when created it copies withoutTurboBov and revLimiterSpeed, and it
// copies revLimiterSpeed again at the end of every update; the rev limiter cuts
// the throttle at 0.9 x maxEngineRPM and gives it back below 0.9 x maxEngineRPM
// x revLimiterSpeed, keeping its state in between; each turbo step takes
// turboBov as its blow-off clip index. The fuel rule: whenever the fuel input
// is read and the tank holds 1 or less it is refilled to its capacity; at 0 or
// less the engine stops.

#include <string_view>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/vehicle/VehicleControls.h"

namespace roamer {

class GameObject;
class Rigidbody;
class VehicleCarRecord;
class WheelCollider;

// One wheel of a car: its physics wheel, its visual model, and its roles.
struct VehicleWheel {
    static constexpr std::string_view kTypeName = "VehicleWheel";
    Ref<WheelCollider> collider;
    Ref<GameObject> model;
    bool steer = false;
    bool drive = false;
    bool handbrake = false;  // the handbrake locks this wheel
    void Reflect(Reflector& r) {
        r("collider", collider)("model", model)("steer", steer)("drive", drive)("handbrake", handbrake);
    }
};

class VehicleController : public Component {
    ROAMER_COMPONENT(VehicleController)

public:
    // Engine
    float engineTorque = 300.0f;  // Nm at the top of the torque curve
    float minEngineRPM = 800.0f;
    float maxEngineRPM = 7000.0f;
    float engineRPM = 0.0f;  // read
    float engineInertia = 0.2f;
    bool engineRunning = true;
    // Gearbox
    std::vector<float> gearRatios{3.6f, 2.2f, 1.5f, 1.15f, 0.9f, 0.75f};
    float reverseRatio = 3.2f;
    float finalDriveRatio = 3.7f;
    int currentGear = 0;  // 0 is first gear; -1 reverse
    bool changingGear = false;  // read: a shift is under way (no drive meanwhile)
    float gearShiftDelay = 0.25f;  // seconds a shift takes
    float gearShiftingThreshold = 0.85f;  // automatic: upshift at this fraction of maxEngineRPM
    // Speed and brakes
    float speed = 0.0f;  // read: road speed in km/h
    float maxSpeed = 220.0f;  // km/h
    float brakeTorque = 2500.0f;
    float handbrakeTorque = 5000.0f;
    float maxSteerAngle = 35.0f;  // degrees
    // Fuel
    bool useFuelConsumption = true;
    float fuelTankCapacity = 62.0f;
    float fuelTank = 62.0f;  // level, in the same units as the capacity
    float fuelConsumptionRate = 0.1f;  // units per second at full throttle and top engine speed
    // Inputs (copied from `controls` each step when controllable) and the result
    float throttleInput = 0.0f;
    float brakeInput = 0.0f;
    float steerInput = 0.0f;
    float handbrakeInput = 0.0f;
    float fuelInput = 0.0f;  // read: the effective throttle (0 without fuel, while shifting, while the limiter cuts)
    // Lights
    bool lowBeamHeadLightsOn = false;
    bool highBeamHeadLightsOn = false;
    IndicatorState indicatorsOn = IndicatorState::Off;
    // Turbo
    bool useTurbo = false;  // the car has a turbo
    bool turboSwitch = true;  // switched on
    float turboBoost = 0.0f;  // read, 0..30
    int turboBlowOffClip = 0;  // read: the clip index, from the car record
    bool withoutTurboBov = true;  // copy from the car record
    // Engine heat
    float engineHeat = 15.0f;  // read
    float engineHeatRate = 1.0f;
    // Rev limiter
    bool useRevLimiter = true;
    bool cutGas = false;  // read: the limiter holds the throttle back
    float revLimiterSpeed = 0.95f;  // copy from the car record
    // Switches
    bool useDamage = true;  // damage deformation
    bool canControl = true;  // controllable: off, the player's inputs no longer drive the car
    bool isSleeping = false;  // asleep: wheels not updated until woken
    // Wheels
    std::vector<VehicleWheel> wheels;

    // What the driver asks for; written by the input layer, the autopilot or AI.
    VehicleControls controls;

    void Reflect(Reflector& r) override;
    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void Update() override;

    void StartEngine();
    void KillEngine();
    void SetCanControl(bool value) { canControl = value; }
    void WakeUp() { isSleeping = false; }
    void ShiftUp();
    void ShiftDown();
    Rigidbody* Body() const;

private:
    VehicleCarRecord* record = nullptr;
};

}  // namespace roamer
