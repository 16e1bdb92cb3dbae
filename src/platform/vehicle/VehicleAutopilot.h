#pragma once

// Drives a car to a point by its own controls (throttle, brake, steering,
// handbrake), as a player would: the scenario runner's `drive`, the demo and
// the tests use it. Call Drive once a frame; it writes the car's controls and
// says when the car stands within arriveDistance of the target.
//
// It steers toward the target and keeps to cruiseSpeed, slowing so it can
// stop at the target with comfortableBraking; a target inside the car's
// turning circle or close behind it is reached by reversing. At the target it
// brakes to a stop and holds the car with the handbrake (a brake held at a
// standstill would engage reverse in an automatic gearbox).

#include <glm/vec3.hpp>

namespace roamer {

class VehicleController;

class VehicleAutopilot {
public:
    float cruiseSpeed = 50.0f;       // km/h
    float reverseSpeed = 10.0f;      // km/h
    float arriveDistance = 2.0f;     // units, on the ground plane
    float comfortableBraking = 3.5f; // m/s^2

    void SetTarget(glm::vec3 point);
    glm::vec3 Target() const { return target; }
    // One frame: true once the car is at rest within arriveDistance.
    bool Drive(VehicleController& car);
    // Distance from the car to the target on the car's ground plane.
    float DistanceTo(const VehicleController& car) const;

private:
    enum class Mode { Forward, Reverse };
    void Pedals(VehicleController& car, bool forward, float accelerate, float brake) const;

    glm::vec3 target{0.0f};
    Mode mode = Mode::Forward;
    float modeTime = 0.0f;  // seconds in the current mode
    float stuckTime = 0.0f; // seconds pressing on without moving
};

} // namespace roamer
