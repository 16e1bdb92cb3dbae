#pragma once

#include <glm/vec2.hpp>

#include "platform/engine/Component.h"
#include "platform/ui/PointerHandler.h"

namespace roamer {

// An on-screen steering wheel: the finger that grabs it turns it round its
// centre, any number of turns up to maxAngle either way, and steer follows
// (clockwise is right). Let go, it turns back to the centre at returnSpeed.
// The wheel's own object is rotated, so its picture turns with the finger.
class SteeringWheelControl : public Component, public PointerHandler {
    ROAMER_COMPONENT(SteeringWheelControl)

public:
    float maxAngle = 270.0f;    // degrees of wheel turn for full steer
    float returnSpeed = 500.0f; // degrees per second back to the centre

    void Reflect(Reflector& r) override;
    void Update() override;
    void OnDisable() override;

    void OnPointerDown(const PointerEvent& event) override;
    void OnDrag(const PointerEvent& event) override;
    void OnPointerUp(const PointerEvent& event) override;

    // Degrees turned, clockwise positive.
    float WheelAngle() const { return wheelAngle; }
    bool IsHeld() const { return held; }

    // Signed smallest turn from one direction to another, in degrees (-180..180].
    static float TurnBetween(float fromDegrees, float toDegrees);

private:
    // The finger is this close to the centre: its direction means nothing.
    bool NearCentre(glm::vec2 position) const;
    void Write();

    bool held = false;
    int pointerId = 0;
    glm::vec2 centre{};
    float grabRadius = 0.0f;
    float lastPointerAngle = 0.0f;
    bool angleKnown = false; // the finger has been off the hub since the press
    float wheelAngle = 0.0f;
};

} // namespace roamer
