#pragma once

#include <cstdint>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

namespace roamer {

class Engine;
class GameObject;
class Transform;

// The local poses of every active object as they stood before the last
// simulation step, so a frame can be drawn between that step and the one
// before: with real-time pacing the drawn frames fall between steps, and a
// car drawn at the last step's pose would judder as frames take one step,
// then two. Kept by object slot, so an object made since has no history and
// is drawn where it is. Capturing allocates only when the slot table grows.
class PoseHistory {
public:
    // Objects that moved further than this in one step jumped (a teleport, a
    // respawn): they are drawn where they are, not swept across the map.
    static constexpr float kJump = 3.0f;

    void Capture(Engine& engine);
    void Clear() { entries.clear(); }
    // The object's local matrix `alpha` (0..1) of the way from its captured
    // pose to its pose now.
    glm::mat4 LocalMatrix(const GameObject& object, float alpha) const;

private:
    struct Entry {
        std::uint32_t generation = 0;
        glm::vec3 position{0.0f};
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
        glm::vec3 scale{1.0f};
    };
    void Walk(const GameObject& object);

    std::vector<Entry> entries;
};

} // namespace roamer
