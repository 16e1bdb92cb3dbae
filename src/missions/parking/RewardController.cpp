/*
 * Hands a reward amount to the quest manager's static Pay, with a flag that tells plain from
 * doubled collection, then leaves for the garage. The amount comes from the caller on each press
 * and is not stored here.
 */
#include "missions/parking/RewardController.h"

#include <string>

#include "core/GameManager.h"
#include "missions/parking/QuestManagaer.h"
#include "platform/engine/Engine.h"

namespace roamer {
namespace {
constexpr int kGarageScene = 1;
}

void RewardController::Reflect(Reflector& r) {
    r.Op("CollectReward", this, &RewardController::CollectReward);
    r.Op("CollectRewardx2", this, &RewardController::CollectRewardx2);
}

void RewardController::CollectReward(int value) {
    QuestManagaer::Pay(value, false);
    BackToGarage();
}

void RewardController::CollectRewardx2(int value) {
    Engine::Current().log.Info("value is" + std::to_string(value));
    QuestManagaer::Pay(value, true);
    BackToGarage();
}

void RewardController::BackToGarage() {
    // Without a game manager no scene is loaded, but the modal is still destroyed.
    if (GameManager* manager = GameManager::instance.Get())
        manager->LoadScene(kGarageScene);
    Engine::Current().Destroy(&gameObject());
}

} // namespace roamer
