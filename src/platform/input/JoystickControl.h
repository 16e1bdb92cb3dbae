#pragma once

#include <glm/vec2.hpp>

#include "platform/engine/Component.h"
#include "platform/ui/PointerHandler.h"

namespace roamer {

// Steer, throttle and brake from a joystick's offset from its centre.
struct JoystickAxes {
    float steer = 0.0f;    // -1..1, right positive
    float throttle = 0.0f; // 0..1, pushed up
    float brake = 0.0f;    // 0..1, pulled down

    friend bool operator==(const JoystickAxes&, const JoystickAxes&) = default;
};

// The offset is clamped to the radius; within deadZone (a fraction of the
// radius) nothing is asked, and beyond it the inputs grow from 0 so there is
// no jump at its edge. A radius that is not positive gives nothing.
JoystickAxes MapJoystick(glm::vec2 offset, float radius, float deadZone);

// An on-screen joystick: a finger pressed on it and dragged steers by how far
// it is right or left of the centre, and drives or brakes by how far it is
// up or down. The knob (`handle`) follows the finger within the radius; let
// go, everything returns to rest.
class JoystickControl : public Component, public PointerHandler {
    ROAMER_COMPONENT(JoystickControl)

public:
    float radius = 120.0f;  // canvas units from the centre for full input
    float deadZone = 0.1f;  // fraction of the radius
    Ref<GameObject> handle; // the knob, moved by its RectTransform's anchoredPosition

    void Reflect(Reflector& r) override;
    void OnDisable() override;

    void OnPointerDown(const PointerEvent& event) override;
    void OnDrag(const PointerEvent& event) override;
    void OnPointerUp(const PointerEvent& event) override;

    bool IsHeld() const { return held; }

private:
    void MoveTo(glm::vec2 position);
    void Rest();
    void Write(const JoystickAxes& axes, glm::vec2 knob);

    bool held = false;
    int pointerId = 0;
    glm::vec2 centre{};
};

} // namespace roamer
