#pragma once

#include "platform/engine/Component.h"
#include "platform/input/HoldControl.h"
#include "platform/ui/PointerHandler.h"

namespace roamer {

class OnScreenDriveState;

// A touch button that drives while it is held: throttle, brake and handbrake
// at full, or full steer left or right. Inputs are written when the button
// goes down and when it comes up, not every frame, so the keyboard keeps
// working beside it. Several fingers on one button count as one hold; a
// button hidden while held lets go.
class HoldButton : public Component, public PointerHandler {
    ROAMER_COMPONENT(HoldButton)

public:
    HoldControl control = HoldControl::Throttle;

    void Reflect(Reflector& r) override;
    void Awake() override;
    void OnDisable() override;

    void OnPointerDown(const PointerEvent& event) override;
    void OnPointerUp(const PointerEvent& event) override;

    bool IsHeld() const { return pointersDown > 0; }

private:
    OnScreenDriveState* state = nullptr;             // a service: it outlives every object
    HoldControl heldControl = HoldControl::Throttle; // as pressed, should `control` change meanwhile
    int pointersDown = 0;
};

} // namespace roamer
