#pragma once

// The player's driving input: keys (and a game controller's sticks and
// triggers) turned into a car's controls, so that a car is pleasant to drive
// with a keyboard. The window's event pump fills DrivingKeys from real input
// through KeyboardDriving; tests and tools fill it by hand.
//
// Keymap:
//   W or Up       throttle            S or Down   brake (at a standstill the
//   A or Left     steer left                       automatic gearbox reverses)
//   D or Right    steer right         Space       handbrake
//   L             low beam on/off     H           high beam on/off
//   Q             left indicator      E           right indicator
//   X             hazard lights       R / F       shift up / down (manual gearbox)
//   N             horn (while held)
// The indicator and hazard keys toggle: pressing the key of the state shown
// switches it off, any other switches to it.
//
// Throttle and brake ramp up and down instead of jumping (a key is all or
// nothing); steering swings toward the key held, faster back through the
// centre, and returns to centre when no steering key is held. A game
// controller's axes, moved past the dead zone, set the values directly.

#include "platform/vehicle/VehicleControls.h"

namespace roamer {

struct DrivingKeys {
    bool throttle = false;
    bool brake = false;
    bool left = false;
    bool right = false;
    bool handbrake = false;
    bool lowBeam = false;
    bool highBeam = false;
    bool indicatorLeft = false;
    bool indicatorRight = false;
    bool hazard = false;
    bool shiftUp = false;
    bool shiftDown = false;
    bool horn = false;
    // A game controller: 0..1 triggers, -1..1 stick.
    float throttleAxis = 0.0f;
    float brakeAxis = 0.0f;
    float steerAxis = 0.0f;
};

class PlayerInput {
public:
    float throttleRise = 3.0f; // per second, 0 to full in a third of a second
    float throttleFall = 6.0f;
    float steerSpeed = 2.5f;  // per second toward the held side
    float steerReturn = 4.0f; // per second back to centre
    float deadZone = 0.15f;

    // One frame of input: writes the controls for the next fixed steps.
    void Update(const DrivingKeys& keys, float dt, VehicleControls& controls);

private:
    bool Pressed(bool now, bool before) const { return now && !before; }

    DrivingKeys previous;
    float throttle = 0.0f;
    float brake = 0.0f;
    float steer = 0.0f;
};

} // namespace roamer
