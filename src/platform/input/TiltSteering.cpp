#include "platform/input/TiltSteering.h"

#include <algorithm>
#include <cmath>

#include "platform/input/PlayerControls.h"
#include "platform/vehicle/VehicleControls.h"

namespace roamer {

void TiltSteering::Reflect(Reflector& r) {
    r("maxTiltAngle", maxTiltAngle);
    r.Op("OnTilt", this, &TiltSteering::OnTilt);
}

float TiltSteering::SteerFromTilt(float rollDegrees, float maxTiltAngle) {
    if (!std::isfinite(rollDegrees) || !std::isfinite(maxTiltAngle) || maxTiltAngle == 0.0f)
        return 0.0f;
    return std::clamp(rollDegrees / std::fabs(maxTiltAngle), -1.0f, 1.0f);
}

void TiltSteering::OnTilt(float rollDegrees) {
    if (!isActiveAndEnabled())
        return;
    VehicleControls* controls = ActivePlayerControls();
    if (controls == nullptr)
        return;
    controls->steer = SteerFromTilt(rollDegrees, maxTiltAngle);
    steering = true;
}

void TiltSteering::OnDisable() {
    if (!steering)
        return;
    steering = false;
    if (VehicleControls* controls = ActivePlayerControls())
        controls->steer = 0.0f;
}

} // namespace roamer
