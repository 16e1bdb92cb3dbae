#pragma once

#include <string_view>

#include <glm/vec3.hpp>

#include "platform/engine/Component.h"

namespace roamer {

class Animator;

// Which way the driver last turned the wheel.
enum class SteerDirection { left = 1, right = 2 };

// On the steering wheel inside the car: reads how far the wheel stands turned
// (its scene z angle, so the car's own roll adds to it) and poses the
// driver's figure deeper into a turning animation the further it is turned.
// Each frame:
//   1. while steeringWheelFloat is not 0, the wheel is turned by it (times
//      steerMultiplier degrees) about its forward axis, relative to its parent;
//   2. the wheel's scene angles are read into updatedPositionAngle;
//   3. a = animSpeed x the folded z angle; animTiming = |a|;
//   4.-6. within +-0.08 the figure drives straight ("Driving"); from 0.08 on
//      it turns right ("VirajDreapta"), from -0.08 down left ("VirajStanga"),
//      starting |a| seconds into the state.
// Without an animator steps 4 to 6 are skipped.
class VolanController : public Component {
    ROAMER_COMPONENT(VolanController)

public:
    float steeringWheelFloat = 0.0f;
    float steerMultiplier = 20.0f;        // degrees per unit of steeringWheelFloat
    glm::vec3 updatedPositionAngle{0.0f}; // degrees, scene axes, last frame
    glm::vec3 startPositionAngle{0.0f};   // degrees, scene axes, before the first frame
    SteerDirection direction{};           // 0 until the first turn
    float animTiming = 0.0f;              // seconds
    float animSpeed = 2.0f;               // seconds of turning animation per degree
    Ref<Animator> playerAnimator;
    Ref<GameObject> playerChar;

    void Reflect(Reflector& r) override;
    void Start() override;
    void Update() override;

    // angle modulo 360 (keeping the sign of angle), less 360 when that is
    // above 180: angles from 0 up to 360 come out in (-180, 180].
    static float WrapAngle(float angle);

private:
    void Pose(float a);
};

} // namespace roamer

ROAMER_ENUM(roamer::SteerDirection, {"left", 1}, {"right", 2})
