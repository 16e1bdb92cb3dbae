/*
 * Runs the held keys and stick axes through PlayerInput each frame and copies the outcome to the
 * car, holding back pedals and steering while nothing is in play.
 */
#include "platform/render/KeyboardDriving.h"

#include <cmath>

#include "platform/vehicle/VehicleControls.h"

namespace roamer {

void KeyboardDriving::Apply(VehicleControls* controls, float deltaTime) {
    // Starting from the car's present values lets the update work on what other controls last set.
    // Without a car it works on a scratch copy, so the ramps still advance.
    VehicleControls result = controls != nullptr ? *controls : VehicleControls{};
    input.Update(keys, deltaTime, result);
    const bool held = keys.throttle || keys.brake || keys.left || keys.right || keys.handbrake ||
                      keys.throttleAxis > input.deadZone || keys.brakeAxis > input.deadZone ||
                      std::abs(keys.steerAxis) > input.deadZone;
    const bool settling = result.throttle != 0.0f || result.brake != 0.0f || result.steer != 0.0f;
    const bool inPlay = held || settling;
    if (controls != nullptr) {
        // The extra frame after play ends delivers the final zeros and the released handbrake.
        if (inPlay || wasInPlay) {
            controls->throttle = result.throttle;
            controls->brake = result.brake;
            controls->steer = result.steer;
            controls->handbrake = result.handbrake;
        }
        // These change only on a key's press, so copying them back is otherwise a no-op.
        controls->lowBeam = result.lowBeam;
        controls->highBeam = result.highBeam;
        controls->indicator = result.indicator;
        controls->gearChange = result.gearChange;
        controls->horn = result.horn;
    }
    wasInPlay = inPlay;
}

} // namespace roamer
