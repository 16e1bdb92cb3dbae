#pragma once

#include "platform/engine/Component.h"
#include "platform/ui/UiEvent.h"

namespace roamer {

// A value between minValue and maxValue that the player drags. Dynamic
// onValueChanged actions receive the new value as a float.
class Slider : public Component {
    ROAMER_COMPONENT(Slider)

public:
    float minValue = 0.0f;
    float maxValue = 1.0f;
    float value = 0.0f;
    bool wholeNumbers = false;
    bool interactable = true;
    UiEvent onValueChanged;

    void Reflect(Reflector& r) override;

    // Clamps to the range (rounded when wholeNumbers) and runs onValueChanged
    // if that changes the value. A NaN is ignored. Code setting a value is not
    // held back by interactable; the presenter checks that before a drag.
    void SetValue(float newValue);
    void SetValueWithoutNotify(float newValue);
    bool IsInteractable() const { return interactable && isActiveAndEnabled(); }

private:
    // True if the value changed.
    bool Apply(float newValue);
};

} // namespace roamer
