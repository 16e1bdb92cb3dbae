#pragma once

#include "platform/vehicle/PlayerInput.h"

namespace roamer {

struct VehicleControls;

// The keyboard and a game controller as the player's driver, through the
// vehicle package's PlayerInput (which owns the keymap, the ramps and the
// toggles). It runs every frame so its ramps and key edges stay true, but its
// pedals and steering reach the car only while keys or sticks are in play (and
// once more as they settle at zero): the on-screen controls write only when
// pressed and released, and an idle keyboard must not undo them each frame.
class KeyboardDriving {
public:
    DrivingKeys keys; // what is held now, filled by the event pump

    void ReleaseAll() { keys = DrivingKeys{}; }
    // `controls` is the player car's, or null when there is none.
    void Apply(VehicleControls* controls, float deltaTime);

private:
    PlayerInput input;
    bool wasInPlay = false;
};

} // namespace roamer
