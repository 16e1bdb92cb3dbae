/*
 * Changes the credit balance held in the game manager's profile and hands the profile back to the
 * manager after each change. Both change methods fetch the current profile, form a saturated sum
 * and finish in SaveCreditsToPlayer; without a manager or a profile they do nothing. The credits
 * field is only a mirror for reading: writing to it doesn't reach the balance.
 */
#include "core/PointsManager.h"

#include <limits>

#include "core/GameManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/PersistentInstance.h"

namespace roamer {

void PointsManager::Reflect(Reflector& r) {
    r("boostCreditPower", boostCreditPower)("credits", credits);
    r.Op("IncrementCredits", this, &PointsManager::IncrementCredits);
    r.Op("DecrementCredits", this, &PointsManager::DecrementCredits);
    r.Op("SaveCreditsToPlayer", this, &PointsManager::SaveCreditsToPlayer);
}

void PointsManager::Awake() {
    ClaimPersistentInstance(instance, *this);
}

void PointsManager::Start() {
    boostCreditPower = 1;
}

void PointsManager::Update() {
    // Without a manager or a profile the last copied value stays.
    if (GameManager* manager = GameManager::instance.Get())
        if (const auto& profile = manager->GetPlayerData())
            credits = profile->Credits;
}

// Callers pass 32-bit values, at most doubled, so a + b itself fits in 64 bits. A balance of
// 2147483647 plus 20 gives 2147483667 and comes back as 2147483647.
std::int32_t PointsManager::SaturatingAdd(std::int64_t a, std::int64_t b) {
    const std::int64_t sum = a + b;
    if (sum > std::numeric_limits<std::int32_t>::max())
        return std::numeric_limits<std::int32_t>::max();
    if (sum < std::numeric_limits<std::int32_t>::min())
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(sum);
}

namespace {
// The profile the manager holds right now: it may have been replaced since
// the last call (LoadSavedGame), so it is fetched anew every time.
std::shared_ptr<PlayerData> CurrentProfile() {
    GameManager* manager = GameManager::instance.Get();
    return manager != nullptr ? manager->GetPlayerData() : nullptr;
}
} // namespace

void PointsManager::IncrementCredits(int value) {
    const auto profile = CurrentProfile();
    if (!profile)
        return;
    // Widened before the doubling, so 2 * value can't overflow an int.
    profile->Credits = SaturatingAdd(profile->Credits, 2 * static_cast<std::int64_t>(value));
    SaveCreditsToPlayer();
}

void PointsManager::DecrementCredits(int value) {
    const auto profile = CurrentProfile();
    if (!profile)
        return;
    // Widened before the negation, since the smallest int has no positive counterpart. There is no
    // floor at zero: a charge above the balance leaves it negative.
    profile->Credits = SaturatingAdd(profile->Credits, -static_cast<std::int64_t>(value));
    SaveCreditsToPlayer();
}

int PointsManager::GetTotalCredits() const {
    const auto profile = CurrentProfile();
    return profile ? profile->Credits : 0;
}

void PointsManager::SaveCreditsToPlayer() {
    GameManager* manager = GameManager::instance.Get();
    if (manager == nullptr || !manager->GetPlayerData())
        return;
    manager->SetPlayerData(*manager->GetPlayerData());
}

} // namespace roamer
