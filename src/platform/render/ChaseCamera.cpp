#include "platform/render/ChaseCamera.h"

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

void ChaseCamera::Follow(glm::vec3 targetPosition, glm::vec3 targetForward, float deltaTime) {
    glm::vec3 flat(targetForward.x, 0.0f, targetForward.z);
    flat = glm::dot(flat, flat) > 1e-8f ? glm::normalize(flat) : glm::vec3(0, 0, 1);
    const glm::vec3 wanted = targetPosition - flat * kDistance + glm::vec3(0, kHeight, 0);
    // Frame-rate independent easing; the first frame (or after a teleport
    // through the overview) jumps straight into place.
    const float blend = following ? 1.0f - std::exp(-kFollowRate * deltaTime) : 1.0f;
    position += (wanted - position) * blend;
    following = true;
    rotation = LookRotation(targetPosition + glm::vec3(0, kLookAbove, 0) - position);
}

void ChaseCamera::Overview() {
    following = false;
    position = {0.0f, 12.0f, -18.0f};
    rotation = LookRotation(-position);
}

} // namespace roamer
