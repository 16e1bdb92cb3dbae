#include "platform/input/PlayerInput.h"

#include <algorithm>
#include <cmath>

namespace roamer {
namespace {

float Toward(float value, float target, float step) {
    if (value < target)
        return std::min(target, value + step);
    return std::max(target, value - step);
}

// A pedal: follows the axis when it is pressed, else ramps with the key.
float Pedal(float value, bool key, float axis, float deadZone, float rise, float fall, float dt) {
    if (axis > deadZone)
        return std::min(axis, 1.0f);
    const float target = key ? 1.0f : 0.0f;
    return Toward(value, target, (target > value ? rise : fall) * dt);
}

IndicatorState Toggle(IndicatorState current, IndicatorState pressed) {
    return current == pressed ? IndicatorState::Off : pressed;
}

} // namespace

void PlayerInput::Update(const DrivingKeys& keys, float dt, VehicleControls& controls) {
    throttle = Pedal(throttle, keys.throttle, keys.throttleAxis, deadZone, throttleRise, throttleFall, dt);
    brake = Pedal(brake, keys.brake, keys.brakeAxis, deadZone, throttleRise, throttleFall, dt);

    if (std::abs(keys.steerAxis) > deadZone) {
        steer = std::clamp(keys.steerAxis, -1.0f, 1.0f);
    } else {
        const float target = (keys.right ? 1.0f : 0.0f) - (keys.left ? 1.0f : 0.0f);
        // Back through the centre at the return speed plus the turning one.
        const bool crossing = target != 0.0f && steer * target < 0.0f;
        const float rate = target == 0.0f ? steerReturn : steerSpeed + (crossing ? steerReturn : 0.0f);
        steer = Toward(steer, target, rate * dt);
    }

    controls.throttle = throttle;
    controls.brake = brake;
    controls.steer = steer;
    controls.handbrake = keys.handbrake ? 1.0f : 0.0f;
    controls.horn = keys.horn;
    if (Pressed(keys.lowBeam, previous.lowBeam))
        controls.lowBeam = !controls.lowBeam;
    if (Pressed(keys.highBeam, previous.highBeam))
        controls.highBeam = !controls.highBeam;
    if (Pressed(keys.indicatorLeft, previous.indicatorLeft))
        controls.indicator = Toggle(controls.indicator, IndicatorState::Left);
    if (Pressed(keys.indicatorRight, previous.indicatorRight))
        controls.indicator = Toggle(controls.indicator, IndicatorState::Right);
    if (Pressed(keys.hazard, previous.hazard))
        controls.indicator = Toggle(controls.indicator, IndicatorState::All);
    if (Pressed(keys.shiftUp, previous.shiftUp))
        controls.gearChange = 1;
    if (Pressed(keys.shiftDown, previous.shiftDown))
        controls.gearChange = -1;
    previous = keys;
}

} // namespace roamer
