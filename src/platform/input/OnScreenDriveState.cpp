#include "platform/input/OnScreenDriveState.h"

#include "platform/input/PlayerControls.h"
#include "platform/vehicle/VehicleControls.h"

namespace roamer {

OnScreenDriveState& OnScreenDriveState::Get() {
    return Engine::Current().Service<OnScreenDriveState>();
}

int OnScreenDriveState::HeldCount(HoldControl control) const {
    const auto index = static_cast<std::size_t>(control);
    return index < held.size() ? held[index] : 0;
}

void OnScreenDriveState::Press(HoldControl control) {
    const auto index = static_cast<std::size_t>(control);
    if (index >= held.size())
        return;
    ++held[index];
    Apply(control);
}

void OnScreenDriveState::Release(HoldControl control) {
    const auto index = static_cast<std::size_t>(control);
    if (index >= held.size() || held[index] == 0)
        return;
    --held[index];
    Apply(control);
}

void OnScreenDriveState::Apply(HoldControl control) const {
    VehicleControls* controls = ActivePlayerControls();
    if (controls == nullptr)
        return;
    const float value = Held(control) ? 1.0f : 0.0f;
    switch (control) {
    case HoldControl::Throttle:
        controls->throttle = value;
        break;
    case HoldControl::Brake:
        controls->brake = value;
        break;
    case HoldControl::Handbrake:
        controls->handbrake = value;
        break;
    case HoldControl::Left:
    case HoldControl::Right:
        controls->steer = (Held(HoldControl::Right) ? 1.0f : 0.0f) - (Held(HoldControl::Left) ? 1.0f : 0.0f);
        break;
    }
}

} // namespace roamer
