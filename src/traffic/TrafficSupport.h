#pragma once

// Small pieces that several traffic components share: the per-frame
// countdowns of the light cycle and the pedestrian release, the scene-wide
// collection of tagged objects at start, the traffic-car tag, and timed waits
// on the game manager.

#include <functional>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"

namespace roamer {

class Component;
class GameObject;

inline constexpr std::string_view kTrafficCarTag = "TrafficCar";

bool IsTrafficCar(const GameObject& object);

// Takes one frame's amount off a countdown that is counted in frames, not in
// seconds. True when it ran out, in which case it has started again from
// timeLeftDefault.
bool CountDownOneFrame(float& timeLeft, float timeLeftDefault, float speedOfSpawning);

// One frame of a timer over a scene's tagged objects (the light cycle, the
// pedestrian release): when the countdown runs out, `action` runs on the
// component C of every object still there, in list order.
template <class C, class Action>
void CountDownAndCall(float& timeLeft, float timeLeftDefault, float speedOfSpawning,
                      const std::vector<Ref<GameObject>>& objects, Action action) {
    if (!CountDownOneFrame(timeLeft, timeLeftDefault, speedOfSpawning))
        return;
    for (const Ref<GameObject>& object : objects)
        if (GameObject* holder = object.Get())
            if (C* component = holder->GetComponent<C>())
                action(*component);
}

// A car's solid box (the BoxCollider on its own object) as it stands in the world.
struct CarBox {
    glm::vec3 centre{0.0f};
    glm::vec3 axis[3]{}; // unit right, up, forward
    glm::vec3 half{0.0f};
};

// False when the object carries no solid box.
bool CarBoxOf(const GameObject& car, CarBox& out);

// How deep two boxes overlap: the least push along any axis that would part
// them, as though each box
// were grown by `grow` all round. Zero or less when they
// are apart (minus the gap along the axis that parts them best).
float OverlapDepth(const CarBox& a, const CarBox& b, float grow = 0.0f);

// Replaces `out` with every active object of the live scenes that carries the tag.
void CollectWithTag(std::string_view tag, std::vector<Ref<GameObject>>& out);

// Runs action once after the given seconds of game time on the game manager,
// so the wait outlives the component and survives scene changes. A scene
// without a manager (a test scene, a benchmark) times it on `owner` instead.
void WaitOnGameManager(Component& owner, float seconds, std::function<void()> action);

} // namespace roamer
