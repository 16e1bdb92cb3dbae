#include "vehicle/VolanController.h"

#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "platform/engine/Animator.h"
#include "platform/engine/Engine.h"

namespace roamer {
namespace {

// Poses nearer to straight than this (seconds into a turning state) show the
// driver driving straight instead.
constexpr float kStraight = 0.08f;

// The figure's states are the car's assets; one that is missing is skipped
// here rather than reported by the animator every frame.
void PlayIfPresent(Animator& animator, std::string_view state, float time) {
    if (animator.FindState(state) == nullptr)
        return;
    animator.Play(state, -1, time);
}

} // namespace

void VolanController::Reflect(Reflector& r) {
    r("steeringWheelFloat", steeringWheelFloat)("steerMultiplier", steerMultiplier)("updatedPositionAngle",
                                                                                    updatedPositionAngle)(
        "startPositionAngle", startPositionAngle)("direction", direction)("animTiming", animTiming)(
        "animSpeed", animSpeed)("playerAnimator", playerAnimator)("playerChar", playerChar);
}

void VolanController::Start() {
    if (const GameObject* figure = playerChar.Get()) {
        // A figure without an animator of its own keeps the one the car names.
        if (Animator* own = figure->GetComponent<Animator>())
            playerAnimator = own;
        if (Animator* animator = playerAnimator.Get())
            animator->SetBool("isDriver", true);
    }
    startPositionAngle = transform().eulerAngles();
}

void VolanController::Update() {
    Transform& wheel = transform();
    if (steeringWheelFloat != 0.0f)
        wheel.localRotation =
            glm::angleAxis(glm::radians(steeringWheelFloat * steerMultiplier), glm::vec3(0.0f, 0.0f, 1.0f));
    updatedPositionAngle = wheel.eulerAngles();
    const float a = animSpeed * WrapAngle(updatedPositionAngle.z);
    animTiming = std::fabs(a);
    Pose(a);
}

void VolanController::Pose(float a) {
    Animator* animator = playerAnimator.Get();
    if (animator == nullptr)
        return;
    if (a > -kStraight && a < kStraight) {
        // Without a start time the driving loop runs on where it is.
        PlayIfPresent(*animator, "Driving", Animator::kKeepTime);
    } else if (a >= kStraight) {
        direction = SteerDirection::right;
        PlayIfPresent(*animator, "VirajDreapta", animTiming);
    } else if (a <= -kStraight) {
        direction = SteerDirection::left;
        PlayIfPresent(*animator, "VirajStanga", animTiming);
    }
}

float VolanController::WrapAngle(float angle) {
    const float remainder = std::fmod(angle, 360.0f);
    return remainder > 180.0f ? remainder - 360.0f : remainder;
}

} // namespace roamer
