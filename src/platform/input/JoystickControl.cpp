#include "platform/input/JoystickControl.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "platform/input/PlayerControls.h"
#include "platform/ui/RectTransform.h"
#include "platform/vehicle/VehicleControls.h"

namespace roamer {

JoystickAxes MapJoystick(glm::vec2 offset, float radius, float deadZone) {
    if (!(radius > 0.0f) || !std::isfinite(offset.x) || !std::isfinite(offset.y))
        return {};
    const float zone = std::isfinite(deadZone) ? std::clamp(deadZone, 0.0f, 0.99f) : 0.0f;
    glm::vec2 v = offset / radius;
    const float length = glm::length(v);
    if (length <= zone)
        return {};
    const float reach = std::min(length, 1.0f);
    v *= (reach - zone) / (1.0f - zone) / length;
    return {std::clamp(v.x, -1.0f, 1.0f), std::clamp(v.y, 0.0f, 1.0f), std::clamp(-v.y, 0.0f, 1.0f)};
}

void JoystickControl::Reflect(Reflector& r) {
    r("radius", radius)("deadZone", deadZone)("handle", handle);
}

void JoystickControl::OnPointerDown(const PointerEvent& event) {
    if (held || !isActiveAndEnabled())
        return;
    const Rect rect = RectOnCanvas(gameObject());
    centre = {rect.x + rect.width * 0.5f, rect.y + rect.height * 0.5f};
    held = true;
    pointerId = event.pointerId;
    MoveTo(event.position);
}

void JoystickControl::OnDrag(const PointerEvent& event) {
    if (held && event.pointerId == pointerId)
        MoveTo(event.position);
}

void JoystickControl::OnPointerUp(const PointerEvent& event) {
    if (held && event.pointerId == pointerId)
        Rest();
}

void JoystickControl::OnDisable() {
    if (held)
        Rest();
}

void JoystickControl::MoveTo(glm::vec2 position) {
    glm::vec2 knob = position - centre;
    const float length = glm::length(knob);
    if (radius > 0.0f && length > radius)
        knob *= radius / length;
    Write(MapJoystick(position - centre, radius, deadZone), knob);
}

void JoystickControl::Rest() {
    held = false;
    Write({}, {});
}

void JoystickControl::Write(const JoystickAxes& axes, glm::vec2 knob) {
    if (GameObject* knobObject = handle.Get())
        if (RectTransform* placed = knobObject->GetComponent<RectTransform>())
            placed->anchoredPosition = knob;
    VehicleControls* controls = ActivePlayerControls();
    if (controls == nullptr)
        return;
    controls->steer = axes.steer;
    controls->throttle = axes.throttle;
    controls->brake = axes.brake;
}

} // namespace roamer
