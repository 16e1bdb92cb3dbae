#include "platform/input/ThrottleSlider.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/input/PlayerControls.h"
#include "platform/ui/Slider.h"
#include "platform/vehicle/VehicleControls.h"

namespace roamer {

float ThrottleSlider::ThrottleOf(const Slider& slider) {
    const float span = slider.maxValue - slider.minValue;
    if (!std::isfinite(span) || span == 0.0f || !std::isfinite(slider.value))
        return 0.0f;
    return std::clamp((slider.value - slider.minValue) / span, 0.0f, 1.0f);
}

void ThrottleSlider::Awake() {
    slider = GetComponent<Slider>();
}

void ThrottleSlider::OnEnable() {
    written = -1.0f;
}

void ThrottleSlider::Update() {
    if (slider == nullptr)
        return;
    const float throttle = ThrottleOf(*slider);
    if (throttle == written)
        return;
    VehicleControls* controls = ActivePlayerControls();
    if (controls == nullptr)
        return; // no car yet: written stays, so the car gets it once it is there
    controls->throttle = throttle;
    written = throttle;
}

void ThrottleSlider::OnDisable() {
    if (written > 0.0f)
        if (VehicleControls* controls = ActivePlayerControls())
            controls->throttle = 0.0f;
    written = -1.0f;
}

} // namespace roamer
