/*
 * Counts the pointers on the button and writes to the drive state only as the count leaves zero or
 * returns to it, so a Press is matched by one Release of the same control.
 */
#include "platform/input/HoldButton.h"

#include "platform/input/OnScreenDriveState.h"

namespace roamer {

void HoldButton::Reflect(Reflector& r) {
    r("control", control);
}

void HoldButton::Awake() {
    state = &OnScreenDriveState::Get();
}

void HoldButton::OnDisable() {
    if (pointersDown == 0)
        return;
    // Zeroed so that the late OnPointerUp of a finger still down finds nothing to release.
    pointersDown = 0;
    state->Release(heldControl);
}

void HoldButton::OnPointerDown(const PointerEvent&) {
    if (state == nullptr || !isActiveAndEnabled())
        return;
    if (pointersDown++ > 0)
        return;
    heldControl = control;
    state->Press(heldControl);
}

void HoldButton::OnPointerUp(const PointerEvent&) {
    if (pointersDown == 0)
        return;
    if (--pointersDown == 0)
        state->Release(heldControl);
}

} // namespace roamer
