#include "traffic/TrafficSupport.h"

#include "core/GameManager.h"
#include "platform/engine/Engine.h"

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
