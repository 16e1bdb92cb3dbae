#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/HomeHouses.h"
#include "core/OwnedCar.h"
#include "platform/engine/DateTime.h"
#include "platform/engine/Reflection.h"

namespace roamer {

// The saved profile. Fields in their saved order; a fresh record is all zero
// (absent lists, empty plate, the zero date), as a damaged file reads back.
struct PlayerData {
    static constexpr std::string_view kTypeName = "PlayerData";

    std::int32_t Credits = 0;
    std::string NumarInmatriculare; // the plate text
    SharedList<std::int32_t> IdUnlockedCars;
    SharedList<OwnedCar> OwnedCars;
    SharedList<HomeHouses> OwnedHouses;
    SharedList<std::int32_t> RewardedForID;
    SharedList<std::int32_t> OwnedLevels;
    std::int32_t loadedUnlockVehicleAds = 0;
    std::int32_t unlockVehDay = 0; // written as 0, never read
    std::int32_t loadedDailyRewards = 0;
    std::int32_t dailyRewardDay = 0; // written as 0, never read
    bool isFirstTime = false;
    DateTime gameTime;

    void Reflect(Reflector& r) {
        r("Credits", Credits)("NumarInmatriculare", NumarInmatriculare)("IdUnlockedCars", IdUnlockedCars)(
            "OwnedCars", OwnedCars)("OwnedHouses", OwnedHouses)("RewardedForID", RewardedForID)(
            "OwnedLevels", OwnedLevels)("loadedUnlockVehicleAds", loadedUnlockVehicleAds)(
            "unlockVehDay", unlockVehDay)("loadedDailyRewards", loadedDailyRewards)(
            "dailyRewardDay", dailyRewardDay)("isFirstTime", isFirstTime)("gameTime", gameTime);
    }
};

} // namespace roamer
