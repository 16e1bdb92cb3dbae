#pragma once

#include <utility>

#include <glm/vec3.hpp>

#include "platform/vehicle/VehicleAutopilot.h"
#include "traffic/StreetRoute.h"

namespace roamer {

class VehicleController;

// What `drive` does each frame: the car's own autopilot steers it along a
// street route, one bend at a time. It waits behind traffic as a driver
// would (traffic does not see the player's car), and a car that makes no
// headway (its nose against a kerb or a wall in a turn) backs up with its
// rear swinging away from the turn, as in a turn in the road, and goes on.
class RouteDriver {
public:
    // No headway for this long (less than kHeadway units) counts as stuck.
    static constexpr float kStuckSeconds = 2.0f;
    static constexpr float kHeadway = 1.0f;
    static constexpr float kBackUpSeconds = 3.0f;
    // Waiting behind traffic that does not move on for this long ends: the
    // car then makes its way as if stuck.
    static constexpr float kMaxWait = 5.0f;

    RouteDriver(StreetRoute route, float cruiseSpeed) : route(std::move(route)) {
        autopilot.cruiseSpeed = cruiseSpeed;
    }

    // One frame for the car, with the target where it stands now: writes
    // the car's controls; true once the car is at rest at the target.
    bool Step(VehicleController& car, glm::vec3 target, float seconds);

private:
    void Aim(glm::vec3 point);
    bool WaitForTraffic(VehicleController& car, float seconds);
    void WatchHeadway(const VehicleController& car, float seconds);

    StreetRoute route;
    VehicleAutopilot autopilot;
    bool aimed = false;
    glm::vec3 aim{0.0f};
    bool watching = false;
    glm::vec3 lastHeadway{0.0f};
    float still = 0.0f;     // seconds without headway
    float waited = 0.0f;    // seconds behind traffic since the last headway
    float backingUp = 0.0f; // seconds of backing up left
    float backUpSteer = 0.0f;
};

} // namespace roamer
