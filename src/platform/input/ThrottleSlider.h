#pragma once

#include "platform/engine/Component.h"

namespace roamer {

class Slider;

// Throttle from the slider on the same object, for when the HUD shows a
// throttle slider instead of a button (the acceleration-button switch off).
// The slider's position from its minimum to its maximum is throttle 0 to 1;
// it is written when the slider moves, however it moves (a drag, a script's
// `slide`), and released when the slider is hidden.
class ThrottleSlider : public Component {
    ROAMER_COMPONENT(ThrottleSlider)

public:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    // The throttle a slider's value stands for.
    static float ThrottleOf(const Slider& slider);

private:
    Slider* slider = nullptr; // a sibling: it lives as long as this one
    float written = -1.0f;    // what was last written; -1 for nothing yet
};

} // namespace roamer
