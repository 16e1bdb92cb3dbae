/*
 * Turns a request for a rewarded video into a shown ad and, once that ad has finished, into
 * credits, a notice or a call to the garage. A request is stored in intTipReward, value and id,
 * then passes the readiness check and, for two kinds, the daily limit, before Show gives the
 * service a callback. HandleShowResult receives the outcome, and HandleSuccesAddResult picks the
 * reward from the stored fields, not from the placement shown. Awake has to run before Start,
 * since it settles both the instance and the gameId that Start uses. Limit counters live in the
 * profile, refused days in the preferences.
 */
#include "ads/AdsManager.h"

#include <charconv>
#include <optional>
#include <sstream>
#include <vector>

#include "ads/GarageVideoRewards.h"
#include "core/GameManager.h"
#include "core/PlayerData.h"
#include "core/PointsManager.h"
#include "platform/ads/AdSettings.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/PersistentInstance.h"

namespace roamer {
namespace {

// The DayReward amount that also brings up the CongratulationsModal1200 notice; other amounts are
// paid without it.
constexpr int kCongratulatedDayReward = 1200;

// The whole word must be a number: "12x" stops before its end and gives none, as do an empty word,
// a leading plus sign and a number too large for int.
std::optional<int> ParseInt(const std::string& word) {
    int number = 0;
    const char* end = word.data() + word.size();
    const auto [last, error] = std::from_chars(word.data(), end, number);
    if (error != std::errc() || last != end)
        return std::nullopt;
    return number;
}

// Names are tried before numbers, so "DayReward" and "2" both give 2. A number is not compared
// with the enum; one that matches no kind falls through the switch in WatchRewardingVideo without
// showing a video.
std::optional<int> ParseKind(const std::string& word) {
    if (const EnumMember* member = EnumInfoOf<TipReward>().ByName(word))
        return static_cast<int>(member->value);
    return ParseInt(word);
}

} // namespace

void AdsManager::Reflect(Reflector& r) {
    r("gameId", gameId)("intTipReward", intTipReward)("value", value)("id", id)(
        "dailyRewardVideo", dailyRewardVideo)("unlockVehicleRewardVideo", unlockVehicleRewardVideo)(
        "doubleUpIncomeRewardedVideo", doubleUpIncomeRewardedVideo)("buyVehicleHalfPriceRewardVideo",
                                                                    buyVehicleHalfPriceRewardVideo)(
        "limitedAdUnlockVehicle", limitedAdUnlockVehicle)("limitedAdDailyReward", limitedAdDailyReward)(
        "CongratulationsModal1200", CongratulationsModal1200)("unlockVehicleLimit", unlockVehicleLimit)(
        "dailyRewardLimit", dailyRewardLimit);
    r.Op("WatchRewardingVideo", ArgKind::String,
         [this](const OpArg& request) { WatchRewardingVideo(std::get<std::string>(request)); });
}

void AdsManager::Awake() {
    // A duplicate leaves here without reading the settings; Start recognises it again by comparing
    // the instance with itself.
    if (!ClaimPersistentInstance(instance, *this))
        return;
    Engine& engine = Engine::Current();
    if (gameId.empty())
        gameId = LoadAdSettings(engine.scenes.AssetsDirectory() / "ads.json", engine.log).gameId;
}

void AdsManager::Start() {
    if (instance.Get() != this)
        return; // a duplicate on its way out
    AdService::Get().Initialize(gameId, false);
}

void AdsManager::WatchRewardingVideo(TipReward tipReward, int incomeValue, int incomeId) {
    // These fields are the only link between a request and its reward: the callback made in Show
    // is handed a ShowResult and nothing about the kind or amount.
    intTipReward = static_cast<int>(tipReward);
    value = incomeValue;
    id = incomeId;
    switch (tipReward) {
    case TipReward::UnlockVehicle:
        ShowLimited(tipReward, unlockVehicleRewardVideo, limitedAdUnlockVehicle);
        return;
    case TipReward::DayReward:
        ShowLimited(tipReward, dailyRewardVideo, limitedAdDailyReward);
        return;
    case TipReward::DoubleUpIncome:
        ShowIfReady(doubleUpIncomeRewardedVideo);
        return;
    case TipReward::BuyVehicleAtHalfPrice:
        ShowIfReady(buyVehicleHalfPriceRewardVideo);
        return;
    }
}

void AdsManager::WatchRewardingVideo(const std::string& request) {
    std::istringstream words(request);
    std::vector<std::string> parts;
    for (std::string word; words >> word;)
        parts.push_back(word);
    const std::optional<int> kind = parts.empty() ? std::nullopt : ParseKind(parts[0]);
    const std::optional<int> amount = parts.size() > 1 ? ParseInt(parts[1]) : std::nullopt;
    // A missing ID counts as 0, but one that is present and unreadable stays empty and refuses the
    // request. "DayReward 1200" thus becomes kind 2, amount 1200, ID 0.
    const std::optional<int> carId = parts.size() > 2 ? ParseInt(parts[2]) : std::optional<int>(0);
    if (!kind || !amount || !carId || parts.size() > 3) {
        Engine::Current().log.Error("AdsManager.WatchRewardingVideo: \"" + request +
                                    "\" is not KIND AMOUNT [ID]");
        return;
    }
    WatchRewardingVideo(static_cast<TipReward>(*kind), *amount, *carId);
}

// Readiness first: a request made while no video is ready must neither count
// towards the limit nor block the kind.
void AdsManager::ShowLimited(TipReward type, const std::string& placement,
                             const Ref<GameObject>& limitNotice) {
    if (!AdService::Get().IsReady(placement))
        return;
    if (HasAdsLimit(type)) {
        // The text serves only CreateNotice's error message; the object to show is limitNotice.
        CreateNotice(limitNotice,
                     type == TipReward::UnlockVehicle ? "limitedAdUnlockVehicle" : "limitedAdDailyReward");
        return;
    }
    Show(placement);
}

void AdsManager::ShowIfReady(const std::string& placement) {
    if (AdService::Get().IsReady(placement))
        Show(placement);
}

void AdsManager::Show(const std::string& placement) {
    // The result may arrive scenes later; naming this manager as the requester
    // lets the service drop it should the manager be gone by then.
    AdService::Get().Show(placement, {[this](ShowResult result) { HandleShowResult(result); }, this});
}

// Describes a kind's limit as data, with a pointer to the profile's counter member, so that
// HasAdsLimit needs no code per kind. Returns false and leaves out untouched for kinds without a
// limit.
bool AdsManager::LimitOf(TipReward type, DailyLimit& out) const {
    switch (type) {
    case TipReward::UnlockVehicle:
        out = {&PlayerData::loadedUnlockVehicleAds, kUnlockVehicleDayKey, unlockVehicleLimit};
        return true;
    case TipReward::DayReward:
        out = {&PlayerData::loadedDailyRewards, kDailyRewardDayKey, dailyRewardLimit};
        return true;
    default:
        return false;
    }
}

// Changes the stored state on each call for a limited kind, so call it once per request. With
// unlockVehicleLimit at 3 and the counter at 0, three requests raise it to 1, 2 and 3 and pass;
// the fourth finds 3, stores today's day, resets the counter to 0 and is refused.
bool AdsManager::HasAdsLimit(TipReward type) {
    DailyLimit limit{};
    if (!LimitOf(type, limit))
        return false;
    Engine& engine = Engine::Current();
    GameManager* manager = GameManager::instance.Get();
    const std::shared_ptr<PlayerData> profile = manager != nullptr ? manager->GetPlayerData() : nullptr;
    if (!profile) {
        engine.log.Error("AdsManager: no profile to count the daily videos in; the request is let through");
        return false;
    }
    const int blockedDay = engine.prefs.GetInt(limit.dayKey, 0);
    const int today = engine.application.Now().Day();
    std::int32_t& counter = (*profile).*limit.counter;
    bool blocked = true;
    // Zero means that no day was stored, as no day of the month is 0. Keeping the counter at 0
    // here lets the first request on another day count as 1.
    if (blockedDay != 0 && blockedDay == today) {
        counter = 0;
    } else if (counter < limit.limit) {
        ++counter;
        blocked = false;
    } else {
        engine.prefs.SetInt(limit.dayKey, today);
        counter = 0;
    }
    manager->SetPlayerData(*profile);
    return blocked;
}

void AdsManager::HandleShowResult(ShowResult result) {
    Log& log = Engine::Current().log;
    switch (result) {
    case ShowResult::Failed:
        log.Error("The ad failed to be shown.");
        return;
    case ShowResult::Skipped:
        log.Info("The ad was skipped before reaching the end.");
        return;
    case ShowResult::Finished:
        log.Info("The ad was successfully shown.");
        HandleSuccesAddResult();
        return;
    }
}

void AdsManager::HandleSuccesAddResult() {
    Log& log = Engine::Current().log;
    switch (static_cast<TipReward>(intTipReward)) {
    case TipReward::UnlockVehicle:
        log.Info("carUnlocAction");
        if (GarageVideoRewards* garage = Garage())
            garage->UnlockVehicle();
        break;
    case TipReward::DayReward:
        if (value == kCongratulatedDayReward)
            CreateNotice(CongratulationsModal1200, "CongratulationsModal1200");
        PayCredits(value);
        break;
    case TipReward::DoubleUpIncome:
        // 300 goes to PayCredits as 600. A plain value + value could overflow int, which is
        // undefined behaviour.
        PayCredits(PointsManager::SaturatingAdd(value, value));
        break;
    case TipReward::BuyVehicleAtHalfPrice:
        log.Info("CarBuyAd");
        if (GarageVideoRewards* garage = Garage())
            garage->BuyVehicleAd();
        break;
    }
    log.Info("Succesfull called callback");
}

void AdsManager::CreateNotice(const Ref<GameObject>& notice, const char* field) {
    Engine& engine = Engine::Current();
    const GameObject* source = notice.Get();
    if (source == nullptr) {
        engine.log.Error(std::string("AdsManager: ") + field + " is not set; no notice shown");
        return;
    }
    engine.Instantiate(*source);
}

void AdsManager::PayCredits(int amount) {
    PointsManager* wallet = PointsManager::instance.Get();
    if (wallet == nullptr) {
        Engine::Current().log.Error("AdsManager: no wallet to pay " + std::to_string(amount) + " into");
        return;
    }
    wallet->IncrementCredits(amount);
}

// None when the player has left the garage before the video ended: that
// reward is lost, as designed.
GarageVideoRewards* AdsManager::Garage() const {
    Engine& engine = Engine::Current();
    GameObject* object = engine.FindWithTag("GarageController");
    if (object == nullptr)
        return nullptr;
    // GarageVideoRewards is not a Component, so the cast searches across to the interface. A
    // garage already being destroyed is passed over, since its car would go with it.
    for (const auto& c : object->Components())
        if (auto* garage = dynamic_cast<GarageVideoRewards*>(c.get());
            garage != nullptr && !c->IsBeingDestroyed())
            return garage;
    engine.log.Error("AdsManager: " + object->Path() +
                     " is tagged GarageController but takes no video rewards");
    return nullptr;
}

} // namespace roamer
