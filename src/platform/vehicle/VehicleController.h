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
//
// Each fixed step, before the physics step, in this order:
//   1. inputs: from `controls` while controllable (the gear change request is
//      consumed); otherwise throttle, brake, steer and handbrake are 0 and the
//      car brakes gently to rest; lights and indicators follow the controls
//      only while controllable;
//   2. the fuel rule, then the engine (the pedal that drives, the throttle or
//      the brake with the automatic in reverse, starts a stopped engine that
//      has fuel, when autoStartEngine is on);
//   3. road speed; the gearbox: automatic (upshift at gearShiftingThreshold x
//      maxEngineRPM, or where the rev limiter would cut if that comes first;
//      downshift at half that; reverse when braking at a standstill, forward
//      again on the throttle; with reverse engaged the brake pedal drives
//      backwards and the throttle brakes) or manual (controls.gearChange);
//      a shift takes gearShiftDelay seconds without drive (changingGear);
//   4. engine speed from the driven wheels through the gear (the clutch lets
//      it rev above that when pulling away); the rev limiter;
//   5. the effective throttle (fuelInput), the turbo step, fuel use and heat;
//   6. wheels: drive torque from the torque curve, brakes (ABS and traction
//      control as the handling preset says), handbrake on its wheels, steering
//      narrowed with speed; then the preset's aids (anti-roll, steering help,
//      downforce) and air drag on the body.
// Every frame (Update) the wheels' visual models take their wheel's pose, then
// revLimiterSpeed is copied from the record.
//
// A car at rest whose body has fallen asleep is sleeping: nothing above runs
// until an input or WakeUp wakes it.

#include <cstdint>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/engine/Component.h"
#include "platform/physics/WheelCollider.h" // complete, for VehicleWheel's reflected reference
#include "platform/vehicle/VehicleControls.h"

namespace roamer {

class GameObject;
class Rigidbody;
class VehicleCarRecord;
class VehicleSettings;

// One wheel of a car: its physics wheel, its visual model, and its roles.
struct VehicleWheel {
    static constexpr std::string_view kTypeName = "VehicleWheel";
    Ref<WheelCollider> collider;
    Ref<GameObject> model;
    bool steer = false;
    bool drive = false;
    bool handbrake = false; // the handbrake locks this wheel
    void Reflect(Reflector& r) {
        r("collider", collider)("model", model)("steer", steer)("drive", drive)("handbrake", handbrake);
    }
};

class VehicleController : public Component {
    ROAMER_COMPONENT(VehicleController)

public:
    // Engine
    float engineTorque = 300.0f; // Nm at the top of the torque curve
    float minEngineRPM = 800.0f;
    float maxEngineRPM = 7000.0f;
    float engineRPM = 0.0f;     // read
    float engineInertia = 0.2f; // seconds for the engine speed to follow
    bool engineRunning = true;
    bool autoStartEngine = true; // the pedal that drives starts a stopped engine that has fuel
    // Torque as a fraction of engineTorque (y) at a fraction of maxEngineRPM (x), in rising x.
    std::vector<glm::vec2> torqueCurve{
        {0.0f, 0.55f}, {0.15f, 0.7f}, {0.6f, 1.0f}, {0.85f, 0.92f}, {1.0f, 0.75f}};
    float engineBraking =
        0.12f; // fraction of engineTorque the engine drags with at top speed, off the throttle
    // Gearbox
    std::vector<float> gearRatios{3.6f, 2.2f, 1.5f, 1.15f, 0.9f, 0.75f};
    float reverseRatio = 3.2f;
    float finalDriveRatio = 3.7f;
    int currentGear = 0;                 // 0 is first gear; -1 reverse
    bool changingGear = false;           // read: a shift is under way (no drive meanwhile)
    float gearShiftDelay = 0.25f;        // seconds a shift takes
    float gearShiftingThreshold = 0.85f; // automatic: upshift at this fraction of maxEngineRPM
    // Speed and brakes
    float speed = 0.0f;            // read: road speed in km/h
    float forwardSpeed = 0.0f;     // read: km/h along the car, negative backwards
    float maxSpeed = 220.0f;       // km/h
    float maxReverseSpeed = 40.0f; // km/h
    float brakeTorque = 2500.0f;   // Nm per wheel at full brake
    float handbrakeTorque = 5000.0f;
    bool useABS = true;               // when the handling preset allows it
    bool useTractionControl = true;   // when the handling preset allows it
    float maxSteerAngle = 35.0f;      // degrees
    float highSpeedSteerAngle = 8.0f; // degrees of steering left at steerLimitSpeed and above
    float steerLimitSpeed = 140.0f;   // km/h
    float airDrag = 0.4f;             // N per (m/s)^2
    // Fuel
    bool useFuelConsumption = true;
    float fuelTankCapacity = 62.0f;
    float fuelTank = 62.0f;           // level, in the same units as the capacity
    float fuelConsumptionRate = 0.1f; // units per second at full throttle and top engine speed
    // Inputs (copied from `controls` each step when controllable) and the result
    float throttleInput = 0.0f;
    float brakeInput = 0.0f;
    float steerInput = 0.0f;
    float handbrakeInput = 0.0f;
    float fuelInput =
        0.0f; // read: the effective throttle (0 without fuel, while shifting, while the limiter cuts)
    // Lights
    bool lowBeamHeadLightsOn = false;
    bool highBeamHeadLightsOn = false;
    IndicatorState indicatorsOn = IndicatorState::Off;
    // Turbo
    bool useTurbo = false;        // the car has a turbo
    bool turboSwitch = true;      // switched on
    float turboBoost = 0.0f;      // read, 0..30
    int turboBlowOffClip = 0;     // read: the clip index, from the car record
    bool withoutTurboBov = true;  // copy from the car record
    float turboTorqueGain = 0.3f; // extra torque fraction at full boost
    // Read: how often the turbo called for its blow-off, and how often it
    // played it (not without a blow-off sound), with the clip of the last one.
    // The audio layer plays a clip each time blowOffPlayedCount goes up.
    int blowOffCount = 0;
    int blowOffPlayedCount = 0;
    int lastBlowOffClip = -1;
    // Engine heat
    float engineHeat = 15.0f; // read
    float engineHeatRate = 1.0f;
    // Rev limiter
    bool useRevLimiter = true;
    bool cutGas = false;           // read: the limiter holds the throttle back
    float revLimiterSpeed = 0.95f; // copy from the car record
    // Switches
    bool useDamage = true;   // damage deformation
    bool canControl = true;  // controllable: off, the player's inputs no longer drive the car
    bool isSleeping = false; // asleep: wheels not updated until woken
    // Wheels
    std::vector<VehicleWheel> wheels;
    // The cockpit's steering wheel, turned about its own forward axis with the
    // steering input (full lock = steeringWheelAngle degrees, right positive).
    Ref<GameObject> steeringWheel;
    float steeringWheelAngle = 120.0f;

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
    void WakeUp();
    void ShiftUp();
    void ShiftDown();
    Rigidbody* Body() const;

    // The torque curve's fraction at an engine speed.
    float TorqueFraction(float rpm) const;
    // The name of the blow-off clip the turbo plays, or empty text.
    std::string_view BlowOffClip() const;
    // The rev limiter's rule: cut at 0.9 x maxRPM, give back below
    // 0.9 x maxRPM x revLimiterSpeed, keep the last state in between.
    static bool RevLimiterCut(bool wasCut, float rpm, float maxRPM, float revLimiterSpeed);

private:
    glm::quat steeringWheelRest{1.0f, 0.0f, 0.0f, 0.0f};
    bool steeringWheelRestKnown = false;
    struct WheelState {
        const WheelCollider* collider = nullptr; // which wheel this was made for
        bool front = false;
        bool left = false;
        int partner = -1;              // the other wheel of its axle, for the anti-roll bar
        float forwardStiffness = 1.0f; // the car's own, before the preset
        float sidewaysStiffness = 1.0f;
    };

    void FindRecord();
    void ReadInputs();
    void RunFuelAndEngine();
    void RunGearbox(float dt);
    void RunEngineSpeed(float dt);
    void RunTurbo(float dt);
    void RunHeatAndFuelUse(float dt);
    void DriveWheels();
    void ApplyAids(Rigidbody& body);
    void PrepareWheels();
    void ApplyPreset();
    void BeginShift(int gear);
    float GearRatio() const;
    float DrivenWheelRPM() const;
    bool AnyInput() const;

    VehicleCarRecord* record = nullptr;
    Ref<Component> recordComponent;
    Ref<Rigidbody> body;
    VehicleSettings* settings = nullptr;
    std::vector<WheelState> wheelStates;
    int appliedPreset = -1;
    float wheelbase = 2.6f;
    float shiftTimer = 0.0f;
    int shiftTarget = 0;
    float sinceShift = 10.0f;
    float previousThrottle = 0.0f;
    float gearboxRPM = 0.0f; // engine speed the wheels and gear alone give
    float steerAngle = 0.0f;
};

} // namespace roamer
