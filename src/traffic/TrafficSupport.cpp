#include "traffic/TrafficSupport.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/geometric.hpp>

#include "core/GameManager.h"
#include "platform/engine/Engine.h"
#include "platform/physics/BoxCollider.h"

namespace roamer {

bool IsTrafficCar(const GameObject& object) {
    return object.CompareTag(kTrafficCarTag);
}

bool CountDownOneFrame(float& timeLeft, float timeLeftDefault, float speedOfSpawning) {
    // Float arithmetic as the design counts it: 1 - 0.001 per frame runs out
    // after 1001 frames, 5 - 0.002 after 2500.
    timeLeft = timeLeft - speedOfSpawning;
    if (timeLeft > 0.0f)
        return false;
    timeLeft = timeLeftDefault;
    return true;
}

bool CarBoxOf(const GameObject& car, CarBox& out) {
    const BoxCollider* box = car.GetComponent<BoxCollider>();
    if (box == nullptr || box->isTrigger)
        return false;
    const Transform& t = car.transform();
    out.centre = t.TransformPoint(box->center);
    // Through points rather than directions, so the object's scale counts as the physics takes it.
    for (int i = 0; i < 3; ++i) {
        glm::vec3 step(0.0f);
        step[i] = 0.5f * box->size[i];
        const glm::vec3 reach = t.TransformPoint(box->center + step) - out.centre;
        out.half[i] = glm::length(reach);
        out.axis[i] = out.half[i] > 0.0f ? reach / out.half[i] : glm::vec3(0.0f);
    }
    return true;
}

// Separating axes of two boxes: their six face normals and the nine cross
// products of their edges. The least overlap along them is how deep they are
// inside each other; any axis without overlap parts them.
float OverlapDepth(const CarBox& a, const CarBox& b, float grow) {
    const glm::vec3 d = b.centre - a.centre;
    float depth = std::numeric_limits<float>::max();
    const auto along = [&](glm::vec3 l) {
        const float length = glm::length(l);
        if (length < 1e-4f)
            return; // parallel edges: covered by the face normals
        l /= length;
        float ra = 2.0f * grow, rb = 0.0f;
        for (int i = 0; i < 3; ++i) {
            ra += a.half[i] * std::abs(glm::dot(a.axis[i], l));
            rb += b.half[i] * std::abs(glm::dot(b.axis[i], l));
        }
        depth = std::min(depth, ra + rb - std::abs(glm::dot(d, l)));
    };
    for (int i = 0; i < 3; ++i) {
        along(a.axis[i]);
        along(b.axis[i]);
        for (int j = 0; j < 3; ++j)
            along(glm::cross(a.axis[i], b.axis[j]));
    }
    return depth;
}

void CollectWithTag(std::string_view tag, std::vector<Ref<GameObject>>& out) {
    out.clear();
    for (GameObject* object : Engine::Current().FindGameObjectsWithTag(tag))
        out.emplace_back(object);
}

void WaitOnGameManager(Component& owner, float seconds, std::function<void()> action) {
    if (GameManager* manager = GameManager::instance.Get()) {
        manager->WaitFunc(seconds, std::move(action));
        return;
    }
    owner.StartRoutineAfter(seconds, std::move(action));
}

} // namespace roamer
