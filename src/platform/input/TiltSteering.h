#pragma once

#include "platform/engine/Component.h"

namespace roamer {

// Steering by tilting the device (the gyroscope driving mode). The desktop has
// no tilt sensor, so here nothing calls OnTilt and the component stays inert:
// the player steers with the keys or a controller, and the mode's other
// controls (throttle, brake) work as laid out. A platform with a sensor feeds
// its roll angle to OnTilt.
class TiltSteering : public Component {
    ROAMER_COMPONENT(TiltSteering)

public:
    float maxTiltAngle = 30.0f; // degrees of roll for full steer

    void Reflect(Reflector& r) override;
    void OnDisable() override;

    // The device's roll in degrees, right side down positive.
    void OnTilt(float rollDegrees);
    // The steer a roll asks for, -1..1.
    static float SteerFromTilt(float rollDegrees, float maxTiltAngle);

private:
    bool steering = false;
};

} // namespace roamer
