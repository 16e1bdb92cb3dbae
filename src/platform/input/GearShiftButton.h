#pragma once

#include "platform/engine/Component.h"

namespace roamer {

// The HUD's manual gear controls: a button's onClick calls ShiftUp or
// ShiftDown here, which asks the player's car for one gear change (the
// controller consumes it at its next step). Nothing happens without a car.
class GearShiftButton : public Component {
    ROAMER_COMPONENT(GearShiftButton)

public:
    void Reflect(Reflector& r) override;

    void ShiftUp();
    void ShiftDown();
};

} // namespace roamer
