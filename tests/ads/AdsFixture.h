#pragma once

#include <filesystem>
#include <string>

#include "ads/AdsGameComponents.h"
#include "ads/AdsManager.h"
#include "core/CoreFixture.h"
#include "platform/ads/SimulatedAdService.h"

namespace roamer::testing {

// The core fixture's fresh engine and game manager, plus the ads manager as
// the main menu scene sets it up: the two limit notices and the
// congratulations notice as templates. Videos last a tenth of a second.
class AdsTest : public CoreTest {
protected:
    static constexpr double kVideoSeconds = 0.1;

    void SetUp() override {
        CoreTest::SetUp();
        RegisterAdsGameComponents();
    }

    // A new player's first start on the given date: no profile, no preferences.
    AdsManager& FreshStart(DateTime day) {
        std::filesystem::remove(ProfileFile());
        date = day;
        StartEngine();
        engine->prefs.DeleteAll();
        StartGame();
        return StartAds();
    }

    AdsManager& StartAds() {
        Scene& templates = engine->scenes.TemplateLibrary();
        auto& ads = AddInactive<AdsManager>(*engine->CreateGameObject("AdsManager"), [&](AdsManager& a) {
            a.limitedAdUnlockVehicle = templates.Adopt(std::make_unique<GameObject>("UnlockLimitNotice"));
            a.limitedAdDailyReward = templates.Adopt(std::make_unique<GameObject>("DailyRewardLimitNotice"));
            a.CongratulationsModal1200 =
                templates.Adopt(std::make_unique<GameObject>("CongratulationsNotice"));
        });
        Service().SetDelay(kVideoSeconds);
        Frames(1);
        return ads;
    }

    SimulatedAdService& Service() { return SimulatedAdService::Get(); }

    void SetDate(int year, int month, int day) {
        engine->application.SetLocalDate(DateTime::FromParts(year, month, day, 12));
    }

    // Runs frames until the video on screen has ended and its result is in.
    void AwaitResult() { Frames(static_cast<int>(kVideoSeconds * 60) + 3); }

    // Live copies of a template, which the engine names "Name(Clone)".
    int Copies(const std::string& templateName) const { return CountNamed(templateName + "(Clone)"); }

    int Credits() { return Manager().GetPlayerData()->Credits; }
};

} // namespace roamer::testing
