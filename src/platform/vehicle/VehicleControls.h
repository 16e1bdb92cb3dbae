#pragma once

namespace roamer {

// Indicator state of a car: off, right, left, or all four (hazard lights).
enum class IndicatorState { Off = 0, Right = 1, Left = 2, All = 3 };

// What the driver wants, written by whoever decides (the player's input, the
// scenario runner's autopilot, a traffic driver) and read by the vehicle
// controller's simulation. Plain data, no behaviour.
struct VehicleControls {
    float throttle = 0.0f;  // 0..1
    float brake = 0.0f;     // 0..1
    float steer = 0.0f;     // -1 (full left) .. 1 (full right)
    float handbrake = 0.0f; // 0..1
    bool lowBeam = false;
    bool highBeam = false;
    IndicatorState indicator = IndicatorState::Off;
    bool horn = false;  // sounds while held
    int gearChange = 0; // manual gearbox: +1 shift up, -1 shift down, consumed by the controller
};

} // namespace roamer

#include "platform/engine/Reflection.h"
ROAMER_ENUM(roamer::IndicatorState, {"off", 0}, {"right", 1}, {"left", 2}, {"all", 3})
