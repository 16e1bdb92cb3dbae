/*
 * Simulates a car in fixed steps on a rigid body and its wheel colliders. Each step reads the
 * controls, updates engine state, gearbox, engine speed, limiter, turbo and heat, then writes
 * torques and steering to the colliders and adds aid forces to the body. Later stages read what
 * earlier ones left in shared members such as gearboxRPM, engineRPM and fuelInput, so their order
 * matters. The frame update poses the visible wheels and steering wheel and rereads the limiter
 * setting.
 */
#include "platform/vehicle/VehicleController.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/vehicle/VehicleCarRecord.h"
#include "platform/vehicle/VehicleSettings.h"

namespace roamer {
namespace {

constexpr float kKmh = 3.6f;         // km/h per m/s
constexpr float kRevLimit = 0.9f;    // of maxEngineRPM, where the limiter cuts
constexpr float kStandstill = 2.0f;  // km/h below which the automatic may engage reverse
constexpr float kShiftSettle = 0.5f; // seconds after a shift before the automatic shifts again
constexpr float kLaunchRPM = 0.45f;  // of maxEngineRPM: how far the clutch lets the engine rev pulling away
constexpr float kGentleBrake = 0.3f; // of brakeTorque, for a car nobody controls
// RunTurbo clamps turboBoost between 0 and this value, and DriveWheels divides by it to scale the
// torque gain.
constexpr float kBoostMax = 30.0f;
constexpr float kBlowOffBoost = 10.0f; // boost below which lifting off makes no blow-off
constexpr float kAmbientHeat = 15.0f;
constexpr float kGravity = 9.81f;

float Sign(float v) {
    return v < 0.0f ? -1.0f : 1.0f;
}

// Moves `value` toward `target` by the fraction dt / seconds, never past it.
float Follow(float value, float target, float dt, float seconds) {
    // The floor on seconds prevents a division by zero. With dt 0.02 and seconds 0.4, each call
    // closes 5% of the remaining gap.
    return value + (target - value) * std::min(1.0f, dt / std::max(seconds, 1e-4f));
}

} // namespace

void VehicleController::Reflect(Reflector& r) {
    r("engineTorque", engineTorque)("minEngineRPM", minEngineRPM)("maxEngineRPM", maxEngineRPM);
    r("engineRPM", engineRPM)("engineInertia", engineInertia)("engineRunning", engineRunning);
    r("autoStartEngine", autoStartEngine)("torqueCurve", torqueCurve)("engineBraking", engineBraking);
    r("gearRatios", gearRatios)("reverseRatio", reverseRatio)("finalDriveRatio", finalDriveRatio);
    r("currentGear", currentGear)("changingGear", changingGear)("gearShiftDelay", gearShiftDelay);
    r("gearShiftingThreshold", gearShiftingThreshold);
    r("speed", speed)("forwardSpeed", forwardSpeed)("maxSpeed", maxSpeed)("maxReverseSpeed", maxReverseSpeed);
    r("brakeTorque", brakeTorque)("handbrakeTorque", handbrakeTorque)("useABS", useABS);
    r("useTractionControl", useTractionControl)("maxSteerAngle", maxSteerAngle);
    r("highSpeedSteerAngle", highSpeedSteerAngle)("steerLimitSpeed", steerLimitSpeed)("airDrag", airDrag);
    r("useFuelConsumption", useFuelConsumption)("fuelTankCapacity", fuelTankCapacity)("fuelTank", fuelTank);
    r("fuelConsumptionRate", fuelConsumptionRate);
    r("throttleInput", throttleInput)("brakeInput", brakeInput)("steerInput", steerInput);
    r("handbrakeInput", handbrakeInput)("fuelInput", fuelInput);
    r("lowBeamHeadLightsOn", lowBeamHeadLightsOn)("highBeamHeadLightsOn", highBeamHeadLightsOn);
    r("indicatorsOn", indicatorsOn);
    r("useTurbo", useTurbo)("turboSwitch", turboSwitch)("turboBoost", turboBoost);
    r("turboBlowOffClip", turboBlowOffClip)("withoutTurboBov", withoutTurboBov)("turboTorqueGain",
                                                                                turboTorqueGain);
    r("blowOffCount", blowOffCount)("blowOffPlayedCount", blowOffPlayedCount)("lastBlowOffClip",
                                                                              lastBlowOffClip);
    r("engineHeat", engineHeat)("engineHeatRate", engineHeatRate);
    r("useRevLimiter", useRevLimiter)("cutGas", cutGas)("revLimiterSpeed", revLimiterSpeed);
    r("useDamage", useDamage)("canControl", canControl)("isSleeping", isSleeping);
    r("wheels", wheels);
    r("steeringWheel", steeringWheel)("steeringWheelAngle", steeringWheelAngle);
    r.Op("StartEngine", this, &VehicleController::StartEngine);
    r.Op("KillEngine", this, &VehicleController::KillEngine);
    r.Op("WakeUp", this, &VehicleController::WakeUp);
    r.Op("ShiftUp", this, &VehicleController::ShiftUp);
    r.Op("ShiftDown", this, &VehicleController::ShiftDown);
    r.Op("SetCanControl", this, &VehicleController::SetCanControl);
}

// ---- lifecycle ------------------------------------------------------------------

void VehicleController::Awake() {
    // FixedUpdate does nothing while settings is null, so the car cannot run before this.
    settings = &VehicleSettings::Get();
    body = GetComponent<Rigidbody>();
    FindRecord();
    // The record is optional; without one these two fields keep the values they already have.
    if (record == nullptr)
        return;
    withoutTurboBov = record->WithoutTurboBov();
    revLimiterSpeed = record->RevLimiterSpeed();
}

void VehicleController::Start() {
    // A record or body added after this component woke (cars built in code).
    if (record == nullptr) {
        FindRecord();
        if (record != nullptr) {
            withoutTurboBov = record->WithoutTurboBov();
            revLimiterSpeed = record->RevLimiterSpeed();
        }
    }
    if (!body)
        body = GetComponent<Rigidbody>();
    // On this first call the wheels' present stiffness is stored as their base, before a preset
    // scales it.
    PrepareWheels();
}

void VehicleController::FindRecord() {
    for (const auto& c : gameObject().Components()) {
        // The record interface is no Component itself, so the cast asks each component whether it
        // also implements it. The first match wins.
        if (auto* found = dynamic_cast<VehicleCarRecord*>(c.get())) {
            record = found;
            // Kept beside the raw interface pointer because Update and RunTurbo test both before
            // they read the record again.
            recordComponent = c.get();
            return;
        }
    }
}

void VehicleController::FixedUpdate() {
    Rigidbody* rb = body.Get();
    if (rb == nullptr || settings == nullptr)
        return;
    // ApplyPreset and ApplyAids index wheels and wheelStates together, so the two must have the
    // same length before the step goes on.
    if (wheelStates.size() != wheels.size())
        PrepareWheels();
    // Must come before the sleep checks, since AnyInput looks at the values read here.
    ReadInputs();
    if (!isSleeping && rb->IsSleeping() && !AnyInput())
        isSleeping = true;
    // While asleep the whole step is skipped, so engine speed, boost and heat hold still. Either
    // an input or a body that something else has woken ends the sleep.
    if (isSleeping) {
        if (!AnyInput() && rb->IsSleeping())
            return;
        WakeUp();
    }
    const float dt = Engine::Current().time.fixedDeltaTime;
    if (static_cast<int>(settings->handlingPreset) != appliedPreset)
        ApplyPreset();

    const glm::vec3 up = transform().up();
    const glm::vec3 v = rb->velocity;
    // Signed, so it is negative when rolling backwards; 10 m/s forward gives 36. The other speed
    // below has no sign and leaves out motion along the car's up axis, so bouncing on the
    // suspension does not count.
    forwardSpeed = glm::dot(v, transform().forward()) * kKmh;
    speed = glm::length(v - up * glm::dot(v, up)) * kKmh;

    RunFuelAndEngine();
    // Shifts are decided on the gearboxRPM of the previous step; RunEngineSpeed then recomputes it
    // with whatever gear is now engaged.
    RunGearbox(dt);
    RunEngineSpeed(dt);
    // Needs this step's engineRPM and last step's cutGas, because the limiter holds its state
    // between its two limits.
    cutGas = useRevLimiter && RevLimiterCut(cutGas, engineRPM, maxEngineRPM, revLimiterSpeed);
    const bool automaticReverse = settings->useAutomaticGear && currentGear < 0;
    const float pedal = automaticReverse ? brakeInput : throttleInput;
    const bool hasFuel = !useFuelConsumption || fuelTank > 0.0f;
    // Boost, fuel use and drive torque read fuelInput rather than the pedal, so a shift, a limiter
    // cut or a stopped engine removes drive while the pedal values stay as the driver set them.
    fuelInput = engineRunning && hasFuel && !changingGear && !cutGas ? pedal : 0.0f;
    RunTurbo(dt);
    RunHeatAndFuelUse(dt);
    DriveWheels();
    ApplyAids(*rb);
}

void VehicleController::Update() {
    if (!isSleeping) {
        for (const VehicleWheel& w : wheels) {
            const WheelCollider* collider = w.collider.Get();
            GameObject* model = w.model.Get();
            if (collider == nullptr || model == nullptr)
                continue;
            glm::vec3 position;
            glm::quat rotation;
            collider->GetWorldPose(position, rotation);
            model->transform().SetPositionAndRotation(position, rotation);
        }
    }
    if (GameObject* wheel = steeringWheel.Get()) {
        Transform& t = wheel->transform();
        // The rest rotation is captured once and each frame turns from it, so the angle never
        // accumulates. With steerInput 0.5 and steeringWheelAngle 90 the wheel stands 45 degrees
        // from rest about its local z axis.
        if (!steeringWheelRestKnown) {
            steeringWheelRest = t.localRotation;
            steeringWheelRestKnown = true;
        }
        t.localRotation = steeringWheelRest *
                          glm::angleAxis(glm::radians(steerInput * steeringWheelAngle), glm::vec3(0, 0, 1));
    }
    // Reread each frame so that a change in the car record takes effect while driving.
    if (record != nullptr && recordComponent)
        revLimiterSpeed = record->RevLimiterSpeed();
}

// ---- operations -----------------------------------------------------------------

void VehicleController::StartEngine() {
    if (useFuelConsumption && fuelTank <= 0.0f)
        return;
    engineRunning = true;
}

void VehicleController::KillEngine() {
    engineRunning = false;
}

void VehicleController::WakeUp() {
    isSleeping = false;
    // The body must wake too: with it still asleep and no input, the next FixedUpdate would put
    // the controller straight back to sleep.
    if (Rigidbody* rb = body.Get())
        rb->WakeUp();
}

void VehicleController::ShiftUp() {
    if (changingGear)
        return;
    // Gears run from -1 (reverse) through 0 (first) to the last index of gearRatios, with no
    // neutral between. With no ratios the last index is -1 and no upshift happens.
    const int last = static_cast<int>(gearRatios.size()) - 1;
    if (currentGear < last)
        BeginShift(currentGear + 1);
}

void VehicleController::ShiftDown() {
    if (changingGear)
        return;
    if (currentGear > -1)
        BeginShift(currentGear - 1);
}

Rigidbody* VehicleController::Body() const {
    return body.Get();
}

float VehicleController::TorqueFraction(float rpm) const {
    // Without a usable curve the engine gives full torque at any speed.
    if (torqueCurve.empty() || maxEngineRPM <= 0.0f)
        return 1.0f;
    const float x = rpm / maxEngineRPM;
    if (x <= torqueCurve.front().x)
        return torqueCurve.front().y;
    // Points must be sorted by x, the fraction of maxEngineRPM. Between (0.2, 0.6) and (0.6, 1.0),
    // 2800 of 7000 rpm is x 0.4 and yields 0.8. Two points with the same x return the later y
    // instead of dividing by zero.
    for (std::size_t i = 1; i < torqueCurve.size(); ++i) {
        const glm::vec2 a = torqueCurve[i - 1], b = torqueCurve[i];
        if (x <= b.x)
            return b.x > a.x ? a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x) : b.y;
    }
    return torqueCurve.back().y;
}

std::string_view VehicleController::BlowOffClip() const {
    return settings != nullptr ? settings->BlowoffClip(turboBlowOffClip) : std::string_view();
}

bool VehicleController::RevLimiterCut(bool wasCut, float rpm, float maxRPM, float revLimiterSpeed) {
    // Two limits keep the throttle from flickering. With maxRPM 8000 and revLimiterSpeed 0.95 the
    // cut starts at 7200 and ends below 6840; in between the previous state stands.
    const float cut = kRevLimit * maxRPM;
    if (rpm >= cut)
        return true;
    if (rpm < cut * revLimiterSpeed)
        return false;
    return wasCut;
}

// ---- the step ---------------------------------------------------------------------

bool VehicleController::AnyInput() const {
    // Values up to 0.01 count as no input. The handbrake counts as well, so a car held by it stays
    // awake.
    return throttleInput > 0.01f || brakeInput > 0.01f || std::abs(steerInput) > 0.01f ||
           handbrakeInput > 0.01f;
}

void VehicleController::ReadInputs() {
    if (!canControl) {
        // A car nobody controls also drops its pending gear request, so it cannot shift later when
        // control returns. The lights keep their last state.
        throttleInput = brakeInput = steerInput = handbrakeInput = 0.0f;
        controls.gearChange = 0;
        return;
    }
    throttleInput = std::clamp(controls.throttle, 0.0f, 1.0f);
    brakeInput = std::clamp(controls.brake, 0.0f, 1.0f);
    steerInput = std::clamp(controls.steer, -1.0f, 1.0f);
    handbrakeInput = std::clamp(controls.handbrake, 0.0f, 1.0f);
    lowBeamHeadLightsOn = controls.lowBeam;
    highBeamHeadLightsOn = controls.highBeam;
    indicatorsOn = controls.indicator;
    if (controls.gearChange != 0 && !settings->useAutomaticGear) {
        if (controls.gearChange > 0)
            ShiftUp();
        else
            ShiftDown();
    }
    // Clearing the request makes one press shift once, even when several fixed steps run before
    // the controls are written again. Under the automatic gearbox it is dropped unused.
    controls.gearChange = 0;
}

void VehicleController::RunFuelAndEngine() {
    if (useFuelConsumption) {
        if (fuelTank <= 1.0f)
            fuelTank = fuelTankCapacity;
        if (fuelTank <= 0.0f)
            KillEngine();
    }
    // The pedal that drives starts the engine: with the automatic in reverse
    // that is the brake, or a car put down with its engine off would sit in
    // reverse under a held brake until the throttle was touched.
    const bool automaticReverse = settings->useAutomaticGear && currentGear < 0;
    const float drivePedal = automaticReverse ? brakeInput : throttleInput;
    if (!engineRunning && autoStartEngine && canControl && drivePedal > 0.05f)
        StartEngine();
}

float VehicleController::GearRatio() const {
    // The negative ratio turns drive torque backwards in DriveWheels; code that needs only a speed
    // or a drag size takes its absolute value.
    if (currentGear < 0)
        return -reverseRatio;
    if (gearRatios.empty())
        return 1.0f;
    return gearRatios[static_cast<std::size_t>(
        std::min<int>(currentGear, static_cast<int>(gearRatios.size()) - 1))];
}

float VehicleController::DrivenWheelRPM() const {
    float sum = 0.0f;
    int count = 0;
    for (const VehicleWheel& w : wheels) {
        // Wheels without a collider are left out of both sum and count, so they do not drag the
        // average down. The result keeps its sign, and it is 0 when no driven wheel is usable.
        const WheelCollider* collider = w.collider.Get();
        if (!w.drive || collider == nullptr)
            continue;
        sum += collider->rpm;
        ++count;
    }
    return count > 0 ? sum / static_cast<float>(count) : 0.0f;
}

void VehicleController::BeginShift(int gear) {
    if (gear == currentGear)
        return;
    // Restarts the settling time that holds back the automatic's next shift between forward gears.
    sinceShift = 0.0f;
    // Without a delay the gear changes at once and changingGear is never set, so drive is not
    // interrupted.
    if (gearShiftDelay <= 0.0f) {
        currentGear = gear;
        return;
    }
    // The old gear stays in currentGear until RunGearbox has run the timer down, while
    // changingGear cuts fuelInput and makes ShiftUp and ShiftDown ignore requests.
    changingGear = true;
    shiftTimer = gearShiftDelay;
    shiftTarget = gear;
}

void VehicleController::RunGearbox(float dt) {
    sinceShift += dt;
    if (changingGear) {
        shiftTimer -= dt;
        if (shiftTimer > 0.0f)
            return;
        changingGear = false;
        currentGear = shiftTarget;
        // Settling counts from the end of the shift: with a 0.35 s delay the automatic's next
        // shift between forward gears comes at least 0.85 s after this one began.
        sinceShift = 0.0f;
        return;
    }
    if (!settings->useAutomaticGear)
        return;
    // Changes of direction are tested before the settling time, so they do not wait for it.
    // Requiring one pedal pressed and the other released keeps the gearbox from swinging between
    // reverse and first when both are held.
    const bool standstill = std::abs(forwardSpeed) < kStandstill;
    if (currentGear < 0) {
        if (standstill && throttleInput > 0.1f && brakeInput < 0.05f)
            BeginShift(0);
        return;
    }
    if (standstill && brakeInput > 0.1f && throttleInput < 0.05f) {
        BeginShift(-1);
        return;
    }
    if (sinceShift < kShiftSettle)
        return;
    // Where the limiter would cut comes first when the threshold lies beyond it.
    const float ceiling = useRevLimiter ? kRevLimit * 0.99f : 0.98f;
    // With 7000 rpm and a threshold of 0.8 the upshift comes at 5600. A threshold of 1.2 is capped
    // at 0.891 with the limiter on, giving 6237, just under the cut at 6300, so the car still
    // shifts up.
    const float upshift = maxEngineRPM * std::min(gearShiftingThreshold, ceiling);
    const int last = static_cast<int>(gearRatios.size()) - 1;
    // Compares the speed the wheels impose, not engineRPM, so an engine revving on a slipping
    // clutch does not cause an upshift.
    if (currentGear < last && gearboxRPM >= upshift) {
        BeginShift(currentGear + 1);
        return;
    }
    // The lower gear must also land well short of the next upshift, or the gearbox would hunt.
    // With upshift 6000 and gearboxRPM 2500, going from ratio 2.0 to 3.0 gives 3750, under 5100,
    // so it shifts; a 4.5 ratio would give 5625, so it stays.
    if (currentGear > 0 && gearboxRPM < 0.5f * upshift) {
        const float lower = gearboxRPM * gearRatios[static_cast<std::size_t>(currentGear - 1)] /
                            gearRatios[static_cast<std::size_t>(currentGear)];
        if (lower < 0.85f * upshift)
            BeginShift(currentGear - 1);
    }
}

void VehicleController::RunEngineSpeed(float dt) {
    const float wheelRPM = std::abs(DrivenWheelRPM());
    // The engine speed the wheels would force through the engaged gear: 500 wheel rpm with ratio 3
    // and final drive 4 gives 6000. It has no upper cap, unlike engineRPM.
    gearboxRPM = wheelRPM * std::abs(GearRatio()) * finalDriveRatio;
    if (!engineRunning) {
        engineRPM = Follow(engineRPM, 0.0f, dt, engineInertia);
        return;
    }
    const bool automaticReverse = settings->useAutomaticGear && currentGear < 0;
    const float pedal = automaticReverse ? brakeInput : throttleInput;
    if (changingGear) {
        // Clutch open: the engine settles toward the speed of the gear to come.
        const float next = shiftTarget < 0      ? reverseRatio
                           : gearRatios.empty() ? 1.0f
                                                : gearRatios[static_cast<std::size_t>(std::min<int>(
                                                      shiftTarget, static_cast<int>(gearRatios.size()) - 1))];
        // The clamp keeps the engine between idle and its maximum even if the coming gear would
        // ask for less or more.
        const float target = std::clamp(wheelRPM * next * finalDriveRatio, minEngineRPM, maxEngineRPM);
        engineRPM = Follow(engineRPM, target, dt, engineInertia);
        return;
    }
    // Pulling away the clutch slips and lets the engine rev above the wheels;
    // once they catch up it is locked to them.
    const float clutch = minEngineRPM + pedal * (kLaunchRPM * maxEngineRPM - minEngineRPM);
    // With 1000 to 7000 rpm, full pedal lets the clutch slip up to 3150 and half pedal up to 2075.
    // Below that engineRPM eases toward the slip speed; from there on it equals gearboxRPM, capped
    // at maxEngineRPM.
    if (gearboxRPM >= clutch)
        engineRPM = std::min(gearboxRPM, maxEngineRPM);
    else
        engineRPM = Follow(engineRPM, clutch, dt, engineInertia);
}

void VehicleController::RunTurbo(float dt) {
    if (record != nullptr && recordComponent)
        turboBlowOffClip = record->TurboBov();
    const bool spooling = useTurbo && turboSwitch && engineRunning;
    float target = 0.0f;
    if (spooling) {
        // Load is 0 up to 35% of maxEngineRPM and full from 75%. At 3850 of 7000 rpm it is 0.5, so
        // a full pedal aims for a boost of 15.
        const float load = std::clamp((engineRPM / std::max(1.0f, maxEngineRPM) - 0.35f) / 0.4f, 0.0f, 1.0f);
        target = kBoostMax * fuelInput * load;
    }
    turboBoost =
        std::clamp(Follow(turboBoost, target, dt, target > turboBoost ? 0.4f : 0.15f), 0.0f, kBoostMax);
    // Lifting off with boost built up vents it through the blow-off valve.
    const bool lifted = previousThrottle >= 0.3f && throttleInput < 0.1f;
    // Stored before the early return so that the comparison is with the step just before, whether
    // or not the turbo is spooling.
    previousThrottle = throttleInput;
    // Boost has already fallen for one step here. With a 0.02 s step and the pedal fully released,
    // 12 is down to 10.4 and still vents, while 11 is down to about 9.5 and does not.
    if (!spooling || !lifted || turboBoost <= kBlowOffBoost)
        return;
    // Counts each vent, heard or not. The played count and the clip below change only when
    // withoutTurboBov is off.
    ++blowOffCount;
    turboBoost = 0.0f;
    if (withoutTurboBov)
        return;
    ++blowOffPlayedCount;
    lastBlowOffClip = turboBlowOffClip;
}

void VehicleController::RunHeatAndFuelUse(float dt) {
    const float load =
        engineRunning ? std::clamp(engineRPM / std::max(1.0f, maxEngineRPM), 0.0f, 1.0f) : 0.0f;
    // A closed throttle still burns 3% of the full-pedal amount at the same engine speed, and the
    // tank never goes below zero.
    if (useFuelConsumption && engineRunning)
        fuelTank = std::max(0.0f, fuelTank - fuelConsumptionRate * (0.03f + 0.97f * fuelInput) * load * dt);
    // Heat climbs to a level set by the engine speed and cools back to the air's, slower.
    const float target = kAmbientHeat + (engineRunning ? engineHeatRate * 110.0f * std::sqrt(load) : 0.0f);
    // With engineHeatRate 1 and a quarter of maximum rpm the target is 15 + 110 * 0.5 = 70. The
    // square root makes heat rise quickly at low engine speed and flatten out higher up.
    engineHeat = Follow(engineHeat, target, dt, target > engineHeat ? 20.0f : 40.0f);
}

void VehicleController::DriveWheels() {
    const HandlingSettings& h = settings->Handling();
    // An aid works only when both the car and the current handling preset allow it.
    const bool traction = useTractionControl && h.tractionControl;
    const bool antiLock = useABS && h.antiLockBrakes;
    // Only driven wheels that have a collider share the torque, so none of it is assigned to a
    // wheel that cannot apply it.
    int driven = 0;
    for (const VehicleWheel& w : wheels)
        if (w.drive && w.collider)
            ++driven;
    const float ratio = GearRatio() * finalDriveRatio;
    // Full boost adds the whole turboTorqueGain: with a gain of 0.3, boost 15 multiplies torque by
    // 1.15.
    const float boost = 1.0f + turboTorqueGain * turboBoost / kBoostMax;
    float wheelTorque =
        driven > 0 ? fuelInput * engineTorque * TorqueFraction(engineRPM) * boost * ratio / driven : 0.0f;
    // Reaching top speed removes drive but does not brake, so the car can still roll faster
    // downhill.
    if (currentGear >= 0 && forwardSpeed >= maxSpeed)
        wheelTorque = 0.0f;
    if (currentGear < 0 && -forwardSpeed >= maxReverseSpeed)
        wheelTorque = 0.0f;
    float engineDrag = 0.0f;
    // Engine braking needs a fully closed fuelInput and stops once the wheels turn the engine no
    // faster than idle, so it does not hold back a crawling car.
    if (engineRunning && !changingGear && fuelInput == 0.0f && gearboxRPM > minEngineRPM && driven > 0)
        engineDrag = engineBraking * engineTorque * gearboxRPM / maxEngineRPM * std::abs(ratio) / driven;

    const bool automaticReverse = settings->useAutomaticGear && currentGear < 0;
    const float brakePedal = automaticReverse ? throttleInput : brakeInput;
    // An uncontrolled car is slowed by a constant 30% of brakeTorque, since ReadInputs has zeroed
    // its pedals.
    const float brake = canControl ? brakePedal * brakeTorque : kGentleBrake * brakeTorque;
    const float reach = std::clamp(speed / std::max(1.0f, steerLimitSpeed), 0.0f, 1.0f);
    // Steering narrows with speed: with 35 degrees at rest, 10 at high speed and a steerLimitSpeed
    // of 120, full lock at 60 km/h is 22.5 degrees.
    steerAngle = steerInput * (maxSteerAngle + (highSpeedSteerAngle - maxSteerAngle) * reach);

    for (const VehicleWheel& w : wheels) {
        WheelCollider* collider = w.collider.Get();
        if (collider == nullptr)
            continue;
        WheelHit hit;
        const bool grounded = collider->GetGroundHit(hit);
        // What the tyre can pass to the road before it slips.
        const float gripTorque =
            grounded ? hit.force * collider->forwardFriction.Peak() * collider->radius : 0.0f;
        float motor = 0.0f;
        if (w.drive) {
            // The drag takes the sign of the wheel's rotation, so it slows the wheel in either
            // direction.
            motor = wheelTorque - Sign(collider->rpm) * engineDrag;
            // With 3000 N on the tyre, a friction peak of 1 and a radius of 0.3, grip is 900, so a
            // motor torque of 1800 is cut to 900. A wheel in the air is not limited.
            if (traction && grounded)
                motor = std::clamp(motor, -gripTorque, gripTorque);
        }
        float braking = brake;
        if (antiLock && grounded)
            braking = std::min(braking, 0.95f * gripTorque);
        // Added after the anti-lock limit, so the handbrake can still lock its wheels.
        if (w.handbrake)
            braking += handbrakeInput * handbrakeTorque;
        collider->motorTorque = motor;
        collider->brakeTorque = braking;
        if (w.steer)
            collider->steerAngle = steerAngle;
    }
}

void VehicleController::ApplyAids(Rigidbody& rb) {
    // A car standing still needs none, and a force would keep its body awake.
    if (speed < 0.5f && !AnyInput())
        return;
    const HandlingSettings& h = settings->Handling();
    const glm::vec3 up = transform().up();
    bool anyGrounded = false;
    for (std::size_t i = 0; i < wheels.size(); ++i) {
        WheelCollider* a = wheels[i].collider.Get();
        if (a == nullptr)
            continue;
        anyGrounded = anyGrounded || a->isGrounded;
        const WheelState& s = wheelStates[i];
        // Each pair is handled once, from its left wheel; a negative partner means no right wheel
        // was found for it.
        if (!s.left || s.partner < 0)
            continue;
        WheelCollider* b = wheels[static_cast<std::size_t>(s.partner)].collider.Get();
        if (b == nullptr)
            continue;
        // The anti-roll bar pushes the more compressed side up and the other down.
        const float force = (a->SuspensionCompression() - b->SuspensionCompression()) * h.antiRoll;
        // A wheel in the air gets no force, though its grounded partner still does.
        if (a->isGrounded)
            rb.AddForceAtPosition(up * force, a->transform().position());
        if (b->isGrounded)
            rb.AddForceAtPosition(-up * force, b->transform().position());
    }
    const glm::vec3 velocity = rb.velocity;
    const float v = forwardSpeed / kKmh;
    if (anyGrounded && h.steerHelp > 0.0f) {
        // Yaw pulled toward what the steering asks at this speed, within what grip allows.
        const float asked = v * std::tan(glm::radians(steerAngle)) / std::max(1.0f, wheelbase);
        // At 20 m/s with 10 degrees of steering and a 2.5 wheelbase the wheels ask for about 1.41
        // rad/s, but grip allows only about 0.64. The floor of 1 m/s avoids dividing by zero at a
        // standstill.
        const float grip = 1.3f * kGravity / std::max(std::abs(v), 1.0f);
        const float desired = std::clamp(asked, -grip, grip);
        const float yaw = glm::dot(rb.angularVelocity, up);
        // Scaling by the body's inertia lets the same steerHelp turn light and heavy cars at a
        // similar rate.
        rb.AddTorque(up * ((desired - yaw) * h.steerHelp * rb.inertiaTensor().y));
    }
    // Grows with the square of forward speed, so twice the speed presses four times as hard, and
    // only while a wheel is on the ground.
    if (anyGrounded && h.downforce > 0.0f)
        rb.AddForce(-up * (h.downforce * v * v));
    // Drag opposes the full velocity, sideways and vertical motion included, and also acts in the
    // air. At 30 m/s an airDrag of 0.5 gives 450.
    rb.AddForce(-velocity * (glm::length(velocity) * airDrag));
}

// ---- wheels and presets ------------------------------------------------------------

void VehicleController::PrepareWheels() {
    // A wheel seen before keeps its own stiffness, not the preset's scaled one.
    const std::vector<WheelState> before = wheelStates;
    wheelStates.assign(wheels.size(), WheelState{});
    std::vector<glm::vec3> places(wheels.size(), glm::vec3(0.0f));
    float frontZ = 0.0f, rearZ = 0.0f;
    int fronts = 0, rears = 0;
    for (std::size_t i = 0; i < wheels.size(); ++i) {
        const WheelCollider* c = wheels[i].collider.Get();
        if (c == nullptr)
            continue;
        // Measured in the car's own space, where positive z is the front and negative x the left,
        // so the car's pose in the world does not matter.
        places[i] = transform().InverseTransformPoint(c->transform().position());
        WheelState& s = wheelStates[i];
        s.front = places[i].z > 0.0f;
        s.left = places[i].x < 0.0f;
        s.collider = c;
        s.forwardStiffness = c->forwardFriction.stiffness;
        s.sidewaysStiffness = c->sidewaysFriction.stiffness;
        for (const WheelState& old : before) {
            if (old.collider != c)
                continue;
            s.forwardStiffness = old.forwardStiffness;
            s.sidewaysStiffness = old.sidewaysStiffness;
        }
        (s.front ? frontZ : rearZ) += places[i].z;
        ++(s.front ? fronts : rears);
    }
    // Distance between the average front and rear positions: 1.3 and -1.3 give 2.6. With wheels at
    // only one end the previous wheelbase stays.
    if (fronts > 0 && rears > 0)
        wheelbase = frontZ / fronts - rearZ / rears;
    for (std::size_t i = 0; i < wheels.size(); ++i) {
        if (!wheels[i].collider || !wheelStates[i].left)
            continue;
        float best = 1e9f;
        for (std::size_t j = 0; j < wheels.size(); ++j) {
            if (j == i || !wheels[j].collider || wheelStates[j].left ||
                wheelStates[j].front != wheelStates[i].front)
                continue;
            // Picks the right wheel closest along the car's length, so on a car with several rear
            // axles each left wheel pairs with the one on its own axle.
            const float d = std::abs(places[j].z - places[i].z);
            if (d < best) {
                best = d;
                wheelStates[i].partner = static_cast<int>(j);
            }
        }
    }
    // Marks the preset as not applied, so that FixedUpdate runs ApplyPreset for the refreshed
    // wheels.
    appliedPreset = -1;
}

void VehicleController::ApplyPreset() {
    const HandlingSettings& h = settings->Handling();
    for (std::size_t i = 0; i < wheels.size(); ++i) {
        WheelCollider* c = wheels[i].collider.Get();
        if (c == nullptr)
            continue;
        const WheelState& s = wheelStates[i];
        c->forwardFriction.stiffness = s.forwardStiffness * h.forwardGrip;
        // Scales the stored base, not the current value, so presets do not compound: a base of 1
        // goes to 1.2 under one preset and to 0.9 under the next, not 1.08.
        c->sidewaysFriction.stiffness =
            s.sidewaysStiffness * (s.front ? h.frontSidewaysGrip : h.rearSidewaysGrip);
    }
    appliedPreset = static_cast<int>(settings->handlingPreset);
}

} // namespace roamer
