#include "app/RouteDriver.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "platform/engine/Layers.h"
#include "platform/physics/Physics.h"
#include "platform/vehicle/VehicleController.h"

namespace roamer {
namespace {

// Beyond this, a target that moves (a marker placed anew) is aimed at
// afresh; small moves keep the autopilot's manoeuvre going.
constexpr float kRetargetDistance = 0.5f;
// Backing up aims at a point this far straight behind the car.
constexpr float kBackUpBehind = 7.0f;

// The look ahead for traffic: three rays from the front of the car, at
// bonnet height, across its width, as far as it needs to stop and a gap.
constexpr float kNose = 2.3f;
constexpr float kProbeHeight = 0.7f;
constexpr float kProbeAside = 0.7f;
constexpr float kGap = 5.0f;
constexpr float kBraking = 4.0f; // m/s^2
constexpr float kRolling = 0.5f; // m/s: below this, the handbrake holds the car
constexpr float kKmh = 3.6f;
constexpr float kTurning = 0.5f; // steering beyond this is a sharp turn

bool TrafficAhead(const VehicleController& car) {
    const Transform& t = car.transform();
    const float v = std::max(0.0f, car.forwardSpeed / kKmh);
    const float reach = kGap + v * v / (2.0f * kBraking);
    const glm::vec3 forward = t.forward();
    const glm::vec3 nose = t.position() + forward * kNose + glm::vec3(0.0f, kProbeHeight, 0.0f);
    for (const float aside : {-kProbeAside, 0.0f, kProbeAside})
        if (Physics::Raycast(nose + t.right() * aside, forward, reach, 1 << Layers::kTrafficCollider))
            return true;
    return false;
}

} // namespace

void RouteDriver::Aim(glm::vec3 point) {
    // Set afresh only when the point changes: the autopilot's reversing
    // needs it to keep its state from frame to frame.
    if (aimed && glm::length(point - aim) <= kRetargetDistance)
        return;
    autopilot.SetTarget(point);
    aim = point;
    aimed = true;
}

// Brakes (at a standstill: holds with the handbrake, since the brake pedal
// of an automatic gearbox would engage reverse) while traffic is close
// ahead of a car going forward.
bool RouteDriver::WaitForTraffic(VehicleController& car, float seconds) {
    // In a sharp turn the straight look ahead sees the cars beside the way, not on it.
    const bool turning = std::abs(car.controls.steer) > kTurning;
    if (car.currentGear < 0 || car.controls.throttle <= 0.0f || turning || waited > kMaxWait ||
        !TrafficAhead(car))
        return false;
    waited += seconds;
    VehicleControls& c = car.controls;
    c.throttle = 0.0f;
    const bool rolling = car.forwardSpeed / kKmh > kRolling;
    c.brake = rolling ? 1.0f : 0.0f;
    c.handbrake = rolling ? 0.0f : 1.0f;
    return true;
}

void RouteDriver::WatchHeadway(const VehicleController& car, float seconds) {
    const glm::vec3 position = car.transform().position();
    if (!watching || glm::length(position - lastHeadway) > kHeadway) {
        watching = true;
        lastHeadway = position;
        still = 0.0f;
        waited = 0.0f;
        return;
    }
    still += seconds;
    if (still < kStuckSeconds)
        return;
    // A turn cut short, as in a turn in the road: backing up with the
    // wheels turned the other way swings the nose on round, clear of what
    // stopped it, and the turn goes on from there. The autopilot works the
    // pedals towards a point straight behind; the steering is set here.
    backUpSteer = car.controls.steer >= 0.0f ? -1.0f : 1.0f;
    autopilot.SetTarget(position - car.transform().forward() * kBackUpBehind);
    aimed = false;
    backingUp = kBackUpSeconds;
    still = 0.0f;
    lastHeadway = position;
}

bool RouteDriver::Step(VehicleController& car, glm::vec3 target, float seconds) {
    if (backingUp > 0.0f) {
        backingUp -= seconds;
        if (autopilot.Drive(car))
            backingUp = 0.0f;
        car.controls.steer = backUpSteer;
        return false;
    }
    route.MoveTarget(target);
    Aim(route.Aim(car.transform().position()));
    const bool atRest = autopilot.Drive(car);
    if (atRest && route.OnLastLeg())
        return true;
    if (WaitForTraffic(car, seconds)) {
        still = 0.0f; // waiting is no sign of being stuck
        return false;
    }
    WatchHeadway(car, seconds);
    return false;
}

} // namespace roamer
