#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace roamer {

// The view used when a scene has no camera of its own: behind and above the
// player's car, swinging after it with some lag so turns read on screen.
// Without a player it looks over the origin from a fixed place.
class ChaseCamera {
public:
    static constexpr float kDistance = 6.5f;
    static constexpr float kHeight = 2.6f;
    static constexpr float kLookAbove = 1.0f;
    static constexpr float kFollowRate = 4.0f; // per second; higher follows tighter

    void Follow(glm::vec3 targetPosition, glm::vec3 targetForward, float deltaTime);
    void Overview();

    glm::vec3 position{0.0f, 12.0f, -18.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};

private:
    bool following = false;
};

} // namespace roamer
