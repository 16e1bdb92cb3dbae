#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace roamer {

// What stands between the car and where the camera wants to be.
class ViewBlocker {
public:
    virtual ~ViewBlocker() = default;
    // How far from `origin` along the unit `direction` the view is clear, up
    // to `distance`: the distance to the first solid thing (scenery, a pole,
    // another car; never the player's own car or a trigger), else `distance`.
    virtual float ClearDistance(glm::vec3 origin, glm::vec3 direction, float distance) const = 0;
};

// The view used when a scene has no camera of its own. Four of them, in the
// order the view key steps through: behind and above the player's car, near
// and far, swinging after it with some lag so turns read on screen; on the
// bonnet; and from the driver's seat, with the dashboard in view. Without a
// player it looks over the origin from a fixed place.
//
// The chase views never put the camera inside a building, a pole or a car:
// they look along the line from a point above the car to the place they
// want, and stop short of the first thing on it. They pull in at once and
// ease back out as the line clears, so a lamp post sweeping past does not
// make the view jump in and out; pulled in close, they rise to look down
// over the car rather than from inside its roof.
class ChaseCamera {
public:
    enum class View { ChaseNear, ChaseFar, Bonnet, Cockpit };
    static constexpr int kViews = 4;

    static constexpr float kNearDistance = 6.5f;
    static constexpr float kNearHeight = 2.6f;
    static constexpr float kFarDistance = 10.5f;
    static constexpr float kFarHeight = 3.8f;
    static constexpr float kLookAbove = 1.0f;
    static constexpr float kFollowRate = 4.0f;  // per second; higher follows tighter
    static constexpr float kEaseOutRate = 2.5f; // per second, back out to the wanted distance
    static constexpr float kClearance = 0.35f;  // kept between the camera and what blocks it
    static constexpr float kRise = 3.0f;        // how far up a view pulled right in goes
    // In the car's own axes (x right, y up, z forward).
    static constexpr glm::vec3 kBonnetEye{0.0f, 1.3f, 1.0f};
    static constexpr glm::vec3 kCockpitEye{-0.38f, 1.38f, -0.3f}; // inside the driver's head
    static constexpr float kCockpitPitch = 6.0f;                  // degrees down, so the dashboard shows

    // `blocker` may be null (nothing ever blocks).
    void Follow(glm::vec3 targetPosition, glm::quat targetRotation, float deltaTime,
                const ViewBlocker* blocker);
    void Overview();
    void NextView();
    View CurrentView() const { return view; }
    // The views from inside the car clip close to the eye.
    float NearClipPlane() const;

    glm::vec3 position{0.0f, 12.0f, -18.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};

private:
    void Chase(glm::vec3 targetPosition, glm::vec3 flatForward, float distance, float height, float deltaTime,
               const ViewBlocker* blocker);

    View view = View::ChaseNear;
    bool following = false;
    glm::vec3 eased{0.0f}; // where the chase view would be with nothing in the way
    float reach = 0.0f;    // how far from the look point it may be now
};

} // namespace roamer
