#include "platform/input/SteeringWheelControl.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "platform/engine/Engine.h"
#include "platform/input/PlayerControls.h"
#include "platform/vehicle/VehicleControls.h"

namespace roamer {
namespace {

float PointerAngle(glm::vec2 offset) {
    return glm::degrees(std::atan2(offset.y, offset.x));
}

// Full lock in degrees; 0 for scene data that makes no sense, which turns the wheel off.
float Limit(float maxAngle) {
    return std::isfinite(maxAngle) ? std::fabs(maxAngle) : 0.0f;
}

} // namespace

void SteeringWheelControl::Reflect(Reflector& r) {
    r("maxAngle", maxAngle)("returnSpeed", returnSpeed);
}

float SteeringWheelControl::TurnBetween(float fromDegrees, float toDegrees) {
    float turn = std::fmod(toDegrees - fromDegrees, 360.0f);
    if (turn > 180.0f)
        turn -= 360.0f;
    else if (turn <= -180.0f)
        turn += 360.0f;
    return turn;
}

bool SteeringWheelControl::NearCentre(glm::vec2 position) const {
    return glm::length(position - centre) < grabRadius;
}

void SteeringWheelControl::OnPointerDown(const PointerEvent& event) {
    if (held || !isActiveAndEnabled())
        return;
    const Rect rect = RectOnCanvas(gameObject());
    centre = {rect.x + rect.width * 0.5f, rect.y + rect.height * 0.5f};
    grabRadius = 0.1f * std::min(std::fabs(rect.width), std::fabs(rect.height));
    held = true;
    pointerId = event.pointerId;
    // On the hub the finger points nowhere yet; the turn starts from where it leaves it.
    angleKnown = !NearCentre(event.position);
    if (angleKnown)
        lastPointerAngle = PointerAngle(event.position - centre);
}

void SteeringWheelControl::OnDrag(const PointerEvent& event) {
    if (!held || event.pointerId != pointerId || NearCentre(event.position))
        return;
    const float limit = Limit(maxAngle);
    if (limit == 0.0f)
        return;
    const float angle = PointerAngle(event.position - centre);
    if (!angleKnown) {
        lastPointerAngle = angle;
        angleKnown = true;
        return;
    }
    // Angles grow anticlockwise with y up; the wheel counts clockwise.
    wheelAngle = std::clamp(wheelAngle - TurnBetween(lastPointerAngle, angle), -limit, limit);
    lastPointerAngle = angle;
    Write();
}

void SteeringWheelControl::OnPointerUp(const PointerEvent& event) {
    if (held && event.pointerId == pointerId)
        held = false;
}

void SteeringWheelControl::Update() {
    if (held || wheelAngle == 0.0f)
        return;
    // Real time: a paused game still shows the wheel come back.
    const float speed = std::isfinite(returnSpeed) ? std::fabs(returnSpeed) : 0.0f;
    const float step = speed * Engine::Current().time.unscaledDeltaTime;
    wheelAngle = std::fabs(wheelAngle) <= step ? 0.0f : wheelAngle - std::copysign(step, wheelAngle);
    Write();
}

void SteeringWheelControl::OnDisable() {
    held = false;
    if (wheelAngle == 0.0f)
        return;
    wheelAngle = 0.0f;
    Write();
}

void SteeringWheelControl::Write() {
    transform().SetLocalEulerAngles({0.0f, 0.0f, -wheelAngle});
    VehicleControls* controls = ActivePlayerControls();
    if (controls == nullptr)
        return;
    const float limit = Limit(maxAngle);
    controls->steer = limit > 0.0f ? std::clamp(wheelAngle / limit, -1.0f, 1.0f) : 0.0f;
}

} // namespace roamer
