#include "platform/render/ChaseCamera.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

namespace roamer {
namespace {

// The rotation whose forward (+Z) points along `direction` with +Y kept up.
glm::quat LookRotation(glm::vec3 direction) {
    if (glm::dot(direction, direction) < 1e-10f)
        return {1.0f, 0.0f, 0.0f, 0.0f};
    const glm::vec3 f = glm::normalize(direction);
    glm::vec3 r = glm::cross(glm::vec3(0, 1, 0), f);
    if (glm::dot(r, r) < 1e-10f)
        r = glm::vec3(1, 0, 0);
    r = glm::normalize(r);
    const glm::vec3 u = glm::cross(f, r);
    return glm::quat_cast(glm::mat3(r, u, f));
}

} // namespace

void ChaseCamera::Follow(glm::vec3 targetPosition, glm::quat targetRotation, float deltaTime,
                         const ViewBlocker* blocker) {
    const glm::vec3 forward = targetRotation * glm::vec3(0, 0, 1);
    glm::vec3 flat(forward.x, 0.0f, forward.z);
    flat = glm::dot(flat, flat) > 1e-8f ? glm::normalize(flat) : glm::vec3(0, 0, 1);
    switch (view) {
    case View::ChaseNear:
        Chase(targetPosition, flat, kNearDistance, kNearHeight, deltaTime, blocker);
        return;
    case View::ChaseFar:
        Chase(targetPosition, flat, kFarDistance, kFarHeight, deltaTime, blocker);
        return;
    case View::Bonnet:
        position = targetPosition + targetRotation * kBonnetEye;
        rotation = targetRotation;
        break;
    case View::Cockpit:
        position = targetPosition + targetRotation * kCockpitEye;
        rotation = targetRotation * glm::angleAxis(glm::radians(kCockpitPitch), glm::vec3(1, 0, 0));
        break;
    }
    // Back to a chase view, it starts where it belongs rather than sweeping in.
    following = false;
}

void ChaseCamera::Chase(glm::vec3 targetPosition, glm::vec3 flatForward, float distance, float height,
                        float deltaTime, const ViewBlocker* blocker) {
    const glm::vec3 wanted = targetPosition - flatForward * distance + glm::vec3(0, height, 0);
    const glm::vec3 lookAt = targetPosition + glm::vec3(0, kLookAbove, 0);
    // Frame-rate independent easing; the first frame (or after a teleport
    // through the overview) jumps straight into place.
    const float dt = std::isfinite(deltaTime) ? std::max(deltaTime, 0.0f) : 0.0f;
    const float blend = following ? 1.0f - std::exp(-kFollowRate * dt) : 1.0f;
    eased += (wanted - eased) * blend;

    const glm::vec3 offset = eased - lookAt;
    const float full = glm::length(offset);
    const glm::vec3 direction = full > 1e-4f ? offset / full : -flatForward;
    float clear = full;
    if (blocker != nullptr)
        clear = std::max(blocker->ClearDistance(lookAt, direction, full + kClearance) - kClearance, 0.0f);
    const float allowed = std::clamp(clear, 0.0f, full);
    if (!following || allowed < reach)
        reach = allowed;
    else
        reach += (allowed - reach) * (1.0f - std::exp(-kEaseOutRate * dt));
    following = true;
    // Pulled in close, the view would sit in the car's own roof: it rises
    // instead, looking down over the car, the more the closer it is.
    const float pulledIn = full > 1e-4f ? 1.0f - reach / full : 0.0f;
    position = lookAt + direction * reach + glm::vec3(0.0f, kRise * pulledIn * pulledIn, 0.0f);
    rotation = LookRotation(lookAt - position);
}

void ChaseCamera::Overview() {
    following = false;
    position = {0.0f, 12.0f, -18.0f};
    rotation = LookRotation(-position);
}

void ChaseCamera::NextView() {
    view = static_cast<View>((static_cast<int>(view) + 1) % kViews);
    following = false;
}

float ChaseCamera::NearClipPlane() const {
    return view == View::Bonnet || view == View::Cockpit ? 0.05f : 0.3f;
}

} // namespace roamer
