/*
 * Turns each call into a gear request of +1 or -1 on the active player's controls; a second call
 * before the value is read replaces the first instead of adding to it.
 */
#include "platform/input/GearShiftButton.h"

#include "platform/input/PlayerControls.h"
#include "platform/vehicle/VehicleControls.h"

namespace roamer {

void GearShiftButton::Reflect(Reflector& r) {
    r.Op("ShiftUp", this, &GearShiftButton::ShiftUp);
    r.Op("ShiftDown", this, &GearShiftButton::ShiftDown);
}

void GearShiftButton::ShiftUp() {
    if (VehicleControls* controls = ActivePlayerControls())
        controls->gearChange = 1;
}

void GearShiftButton::ShiftDown() {
    if (VehicleControls* controls = ActivePlayerControls())
        controls->gearChange = -1;
}

} // namespace roamer
