#pragma once

#include <cstdint>
#include <string>

#include "ads/TipReward.h"
#include "platform/ads/AdService.h"
#include "platform/engine/Component.h"
#include "platform/engine/InstanceRef.h"

namespace roamer {

class GameObject;
class GarageVideoRewards;
struct PlayerData;

// The one rewarded-video manager. It initialises the advertising service,
// shows a video for a reward once the placement is ready and the kind's daily
// limit allows it, and pays or unlocks the reward when the video was watched
// to its end.
//
// Daily limits (UnlockVehicle and DayReward only): the profile counts the
// allowed requests of each kind, whether or not the video is then finished;
// the request after the last allowed one is refused, shows the kind's limit
// notice and stores today's day of the month under the kind's preferences key,
// which refuses every request on that day number (in any month) until a
// request on another day starts a fresh count. The count is not cleared at
// midnight. A request made while no video is ready neither counts nor blocks.
//
// Only the last request is remembered: a second request before the first
// video's result replaces it, and that result pays the second one's reward.
class AdsManager : public Component {
    ROAMER_COMPONENT(AdsManager)

public:
    static inline InstanceRef<AdsManager> instance;

    // The advertising service's identifier of the game. Left empty in the
    // scene, it is read from the service account's settings (assets/ads.json).
    std::string gameId;
    int intTipReward = 0;
    int value = 0;
    int id = 0; // stored with the request, not read by the reward
    std::string dailyRewardVideo = "rewardedVideo";
    std::string unlockVehicleRewardVideo = "unlockVehicleRewardVideo";
    std::string doubleUpIncomeRewardedVideo = "doubleUpIncomeRewardedVideo";
    std::string buyVehicleHalfPriceRewardVideo = "buyVehicleHalfPriceRewardVideo";
    Ref<GameObject> limitedAdUnlockVehicle;
    Ref<GameObject> limitedAdDailyReward;
    Ref<GameObject> CongratulationsModal1200;
    int unlockVehicleLimit = 3;
    int dailyRewardLimit = 2;

    // The day-of-month keys in the preferences store.
    static constexpr const char* kUnlockVehicleDayKey = "lastLoadedDayUnlockVehicle";
    static constexpr const char* kDailyRewardDayKey = "lastLoadedDayDailyReward";

    void Reflect(Reflector& r) override;
    void Awake() override;
    void Start() override;

    // The one entry point for rewarded videos. Screen controls and scripts
    // reach it as one text, "KIND AMOUNT [ID]", the kind by its TipReward name
    // or number: "DayReward 1200 0".
    void WatchRewardingVideo(TipReward tipReward, int incomeValue, int incomeId);
    void WatchRewardingVideo(const std::string& request);
    // True when the kind is refused today; counts the request when it is allowed.
    bool HasAdsLimit(TipReward type);
    void HandleShowResult(ShowResult result);
    void HandleSuccesAddResult();

private:
    struct DailyLimit {
        std::int32_t PlayerData::*counter;
        const char* dayKey;
        int limit;
    };

    bool LimitOf(TipReward type, DailyLimit& out) const;
    void ShowLimited(TipReward type, const std::string& placement, const Ref<GameObject>& limitNotice);
    void ShowIfReady(const std::string& placement);
    void Show(const std::string& placement);
    void CreateNotice(const Ref<GameObject>& notice, const char* field);
    void PayCredits(int amount);
    GarageVideoRewards* Garage() const;
};

} // namespace roamer
