/*
 * Opens a link, pays for it when it is a rewarding one, and swaps the objects on screen once the
 * profile lists its kind. Start and OpenLink both end in Check, which reads RewardedForID from the
 * GameManager's profile, so the rewarded state is restored whenever the control starts.
 */
#include "ads/SendToLinkController.h"

#include <algorithm>

#include "core/GameManager.h"
#include "core/PointsManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"

namespace roamer {
namespace {

std::shared_ptr<PlayerData> CurrentProfile() {
    GameManager* manager = GameManager::instance.Get();
    return manager != nullptr ? manager->GetPlayerData() : nullptr;
}

} // namespace

void SendToLinkController::Reflect(Reflector& r) {
    r("url", url)("isReward", isReward)("value", value)("type", type)("hideForRewarded", hideForRewarded)(
        "showIfRewarded", showIfRewarded);
    r.Op("OpenLink", this, &SendToLinkController::OpenLink);
    r.Op("Check", this, &SendToLinkController::Check);
}

void SendToLinkController::Start() {
    Check();
}

// The reward does not depend on the page opening: an address the platform
// refuses still pays.
void SendToLinkController::OpenLink() {
    Engine::Current().application.OpenURL(url);
    if (!isReward)
        return;
    GameManager* manager = GameManager::instance.Get();
    // A profile can only come from a GameManager, so the check below covers manager as well.
    const std::shared_ptr<PlayerData> profile = CurrentProfile();
    if (!profile)
        return;
    if (!profile->RewardedForID)
        profile->RewardedForID = MakeList<std::int32_t>();
    // The kind must be in the list before Check runs, because Check switches the objects only when
    // it finds it there.
    profile->RewardedForID->push_back(static_cast<std::int32_t>(type));
    manager->SetPlayerData(*profile);
    if (PointsManager* wallet = PointsManager::instance.Get())
        wallet->IncrementCredits(value);
    Check();
}

void SendToLinkController::Check() {
    if (!isReward)
        return;
    const std::shared_ptr<PlayerData> profile = CurrentProfile();
    if (!profile || !profile->RewardedForID)
        return;
    const auto& rewarded = *profile->RewardedForID;
    if (std::find(rewarded.begin(), rewarded.end(), static_cast<std::int32_t>(type)) == rewarded.end())
        return;
    SetActive(hideForRewarded, false);
    SetActive(showIfRewarded, true);
}

} // namespace roamer
