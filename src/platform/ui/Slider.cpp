/*
 * Fits a new value to the slider's range and stores it if it differs. Apply does this for both
 * setters, and its result tells SetValue whether to run onValueChanged.
 */
#include "platform/ui/Slider.h"

#include <algorithm>
#include <cmath>

namespace roamer {

void Slider::Reflect(Reflector& r) {
    r("minValue", minValue);
    r("maxValue", maxValue);
    r("value", value);
    r("wholeNumbers", wholeNumbers);
    r("interactable", interactable);
    r("onValueChanged", onValueChanged);
    r.Op("SetValue", this, &Slider::SetValue);
}

void Slider::SetValue(float newValue) {
    if (Apply(newValue))
        onValueChanged.Invoke(*this, "onValueChanged", value);
}

void Slider::SetValueWithoutNotify(float newValue) {
    Apply(newValue);
}

bool Slider::Apply(float newValue) {
    // A NaN would slip through std::clamp and, being unequal even to itself, count as a change
    // every time.
    if (std::isnan(newValue))
        return false;
    // Ordered, so a scene with the ends swapped clamps instead of hitting std::clamp's precondition.
    const float low = std::min(minValue, maxValue);
    const float high = std::max(minValue, maxValue);
    float fitted = std::clamp(newValue, low, high);
    if (wholeNumbers)
        fitted = std::round(fitted);
    // Compared after fitting: with whole numbers from 0 to 10, 3.4 and then 3.2 both give 3, so
    // the second is no change.
    if (fitted == value)
        return false;
    value = fitted;
    return true;
}

} // namespace roamer
