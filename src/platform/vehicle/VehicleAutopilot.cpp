#include "platform/vehicle/VehicleAutopilot.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleSettings.h"

namespace roamer {
namespace {

constexpr float kKmh = 3.6f;
constexpr float kAtRest = 0.3f; // m/s
constexpr float kPi = 3.14159265f;

float Clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

} // namespace

void VehicleAutopilot::SetTarget(glm::vec3 point) {
    target = point;
    mode = Mode::Forward;
    modeTime = 0.0f;
    stuckTime = 0.0f;
}

float VehicleAutopilot::DistanceTo(const VehicleController& car) const {
    const glm::vec3 local = car.transform().InverseTransformPoint(target);
    return std::sqrt(local.x * local.x + local.z * local.z);
}

void VehicleAutopilot::Pedals(VehicleController& car, bool forward, float accelerate, float brake) const {
    VehicleControls& c = car.controls;
    c.handbrake = 0.0f;
    c.throttle = c.brake = 0.0f;
    if (VehicleSettings::Get().useAutomaticGear) {
        // With reverse engaged the pedals swap: the brake drives backwards, the throttle brakes.
        const bool inReverse = car.currentGear < 0;
        const float drivePedal = accelerate, brakePedal = brake;
        if (forward) {
            c.throttle = inReverse ? std::max(drivePedal, brakePedal) : drivePedal;
            if (!inReverse)
                c.brake = brakePedal;
        } else {
            c.brake = inReverse ? drivePedal : std::max(drivePedal, brakePedal);
            if (inReverse)
                c.throttle = brakePedal;
        }
        return;
    }
    // A manual gearbox: stop, pick the gear for the direction, then drive
    // (in first: the package's manual gearbox never shifts by itself).
    const bool rightGear = forward != (car.currentGear < 0);
    if (!rightGear) {
        c.brake = std::abs(car.forwardSpeed) > 2.0f ? 1.0f : 0.0f;
        if (c.brake == 0.0f && !car.changingGear)
            c.gearChange = forward ? 1 : -1;
        return;
    }
    if (forward && car.currentGear > 0 && !car.changingGear)
        c.gearChange = -1;
    c.throttle = accelerate;
    c.brake = brake;
}

bool VehicleAutopilot::Drive(VehicleController& car) {
    const float dt = Engine::Current().time.deltaTime;
    const glm::vec3 local = car.transform().InverseTransformPoint(target);
    const float distance = std::sqrt(local.x * local.x + local.z * local.z);
    const float v = car.forwardSpeed / kKmh; // m/s, negative backwards
    VehicleControls& c = car.controls;
    c.gearChange = 0;

    if (distance <= arriveDistance) {
        c.steer = 0.0f;
        if (std::abs(v) <= kAtRest) {
            c.throttle = c.brake = 0.0f;
            c.handbrake = 1.0f;
            return true;
        }
        Pedals(car, v > 0.0f, 0.0f, 1.0f);
        return false;
    }

    // Where the target lies: the angle from the nose (right positive), and
    // whether the car's tightest circle on that side would miss it.
    const float angle = std::atan2(local.x, local.z);
    const float wheelbase = 2.6f;
    const float radius = wheelbase / std::tan(glm::radians(std::max(5.0f, car.maxSteerAngle)));
    const float side = local.x >= 0.0f ? 1.0f : -1.0f;
    const float toCentre = std::hypot(local.x - side * radius, local.z);
    const bool insideCircle = toCentre < radius * 0.95f;
    const bool closeBehind = std::abs(angle) > 0.6f * kPi && distance < 12.0f;

    modeTime += dt;
    const bool wantReverse = insideCircle || closeBehind;
    if (mode == Mode::Forward && wantReverse && modeTime > 0.5f) {
        mode = Mode::Reverse;
        modeTime = 0.0f;
    } else if (mode == Mode::Reverse && !wantReverse && modeTime > 1.0f) {
        mode = Mode::Forward;
        modeTime = 0.0f;
    }
    // Pressing on without moving (against a wall): try the other way a while.
    const bool pressing = c.throttle > 0.2f || c.brake > 0.2f;
    stuckTime = pressing && std::abs(v) < 0.2f && !car.changingGear ? stuckTime + dt : 0.0f;
    if (stuckTime > 3.0f) {
        mode = mode == Mode::Forward ? Mode::Reverse : Mode::Forward;
        modeTime = -1.0f; // hold the new mode a while
        stuckTime = 0.0f;
    }

    const float steerRange = glm::radians(std::max(5.0f, car.maxSteerAngle));
    float wanted; // speed along the way the car faces, m/s
    if (mode == Mode::Forward) {
        c.steer = std::clamp(angle / steerRange * 1.5f, -1.0f, 1.0f);
        const float stopping =
            std::sqrt(2.0f * comfortableBraking * std::max(0.0f, distance - 0.5f * arriveDistance));
        const float turning = std::max(0.3f, std::cos(std::min(std::abs(angle), 1.4f)));
        wanted = std::max(1.5f, std::min(cruiseSpeed / kKmh * turning, stopping));
    } else {
        // Backing up: toward a point behind, or out of the turning circle
        // with the wheels turned away from the target.
        const float rearAngle = std::atan2(local.x, -local.z);
        c.steer =
            closeBehind && !insideCircle ? std::clamp(-rearAngle / steerRange * 1.5f, -1.0f, 1.0f) : -side;
        const float stopping =
            std::sqrt(2.0f * comfortableBraking * std::max(0.0f, distance - 0.5f * arriveDistance));
        wanted = -std::max(1.0f, std::min(reverseSpeed / kKmh, stopping));
    }

    const bool forward = wanted > 0.0f;
    const float along = forward ? v : -v; // speed in the wanted direction
    const float error = std::abs(wanted) - along;
    float accelerate = 0.0f, brake = 0.0f;
    if (along < -0.5f)
        brake = 1.0f; // still rolling the other way
    else if (error > 0.0f)
        accelerate = Clamp01(0.25f + error * 0.35f);
    else if (error < -0.8f)
        brake = Clamp01(-error * 0.3f);
    Pedals(car, forward, accelerate, brake);
    return false;
}

} // namespace roamer
