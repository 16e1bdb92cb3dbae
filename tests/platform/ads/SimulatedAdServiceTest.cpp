/*
 * Steps an engine frame by frame and checks when the simulated ad service reports a video's
 * result, and which result it is. The main fixture's Record supplies a callback that stores each
 * result with the frame it came in, so tests can compare that frame with the one in which Show was
 * called. Requester does the same from inside an Update, and also stands in as an owner that can
 * be destroyed. Frames last a sixtieth of a second, and a video runs for one second unless a test
 * sets another delay. The settings tests use their own fixture because the file must exist before
 * the engine starts.
 */
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/ads/SimulatedAdService.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Files.h"
#include "support/EngineTest.h"

namespace roamer::testing {
namespace {

// The frame is taken when the callback runs; subtracting the frame of the Show gives the wait in
// frames.
struct Delivery {
    ShowResult result;
    std::int64_t frame;
};

// Asks for a video from inside its own Update, as the game's ad manager does
// from a button's action during a frame.
class Requester : public Component {
    ROAMER_COMPONENT(Requester)

public:
    // Must be set before showNextUpdate, since the callback writes through it unchecked.
    std::vector<Delivery>* deliveries = nullptr;
    std::int64_t shownInFrame = -1;
    bool showNextUpdate = false;

    void Update() override {
        if (!showNextUpdate)
            return;
        // Cleared before the call, so one request gives one video however many frames follow.
        showNextUpdate = false;
        shownInFrame = Engine::Current().time.frameCount;
        // The callback captures this pointer rather than the component, so it reads nothing from
        // the requester when the result comes in. The component itself is passed separately, as
        // the owner whose end cancels the callback.
        std::vector<Delivery>* out = deliveries;
        SimulatedAdService::Get().Show("rewardedVideo",
                                       {[out](ShowResult r) {
                                            out->push_back({r, Engine::Current().time.frameCount});
                                        },
                                        this});
    }
};

class SimulatedAdServiceTest : public EngineTest {
protected:
    ShowOptions Record() {
        // The empty second member means no owner, so these results are not tied to the life of any
        // object.
        return {[this](ShowResult r) { deliveries.push_back({r, engine->time.frameCount}); }, {}};
    }
    std::int64_t Now() const { return engine->time.frameCount; }

    SimulatedAdService& ads = SimulatedAdService::Get();
    std::vector<Delivery> deliveries;
};

TEST_F(SimulatedAdServiceTest, ResultArrivesTheDelayAfterTheShowAndNeverInsideIt) {
    struct Case {
        double delay;
        int framesUntilResult;
    };
    // At 60 frames a second: a delay of 0 still waits for the next frame.
    const Case cases[] = {{0.0, 1}, {0.5, 30}, {1.0, 60}, {2.5, 150}};
    for (const Case& c : cases) {
        SCOPED_TRACE("delay " + std::to_string(c.delay));
        deliveries.clear();
        ads.SetDelay(c.delay);
        const std::int64_t shown = Now();
        ads.Show("rewardedVideo", Record());
        EXPECT_TRUE(deliveries.empty());
        EXPECT_TRUE(ads.IsShowing());
        EXPECT_EQ(ads.ShowingPlacement(), "rewardedVideo");

        // Stops one frame short of the result, then takes the last step alone. With a delay of 0.5
        // that is 29 silent frames and delivery on the 30th; with 0 it is no frames and delivery
        // on the first.
        Frames(c.framesUntilResult - 1);
        EXPECT_TRUE(deliveries.empty());
        EXPECT_TRUE(ads.IsShowing()) << "on until its result is out";
        Frames(1);
        ASSERT_EQ(deliveries.size(), 1u);
        EXPECT_EQ(deliveries[0].result, ShowResult::Finished);
        EXPECT_EQ(deliveries[0].frame, shown + c.framesUntilResult);
        EXPECT_FALSE(ads.IsShowing());

        // Longer than the longest delay of 150 frames, so a video that restarted or reported twice
        // would be caught in each case.
        Frames(200);
        EXPECT_EQ(deliveries.size(), 1u) << "delivered once only";
    }
}

TEST_F(SimulatedAdServiceTest, AShowFromInsideAnUpdateCountsFromTheEndOfThatFrame) {
    // The requester updates before the service's clock (made after it, by a
    // first video), so the clock ticks in the very frame of the request: that
    // frame's own time must not count.
    auto* requester = engine->CreateGameObject("Requester")->AddComponent<Requester>();
    requester->deliveries = &deliveries;
    ads.SetDelay(0.0);
    // Shown just to bring the service's clock into being after the requester; the empty callback
    // must be accepted. With a delay of 0 it is over well within the two frames, so it cannot
    // block the video under test.
    ads.Show("warmUp", {});
    Frames(2);
    ads.SetDelay(1.0);
    requester->showNextUpdate = true;

    // One frame for the Update that makes the request and 60 for the one-second delay. If the
    // request's own frame counted, the result would come 59 frames after it instead of 60.
    Frames(61);

    ASSERT_EQ(deliveries.size(), 1u);
    EXPECT_EQ(deliveries[0].frame, requester->shownInFrame + 60);
}

TEST_F(SimulatedAdServiceTest, ReadinessIsPerPlacementAndShowingAnUnreadyOneFailsLater) {
    ads.SetReady("unlockVehicleRewardVideo", false);
    EXPECT_FALSE(ads.IsReady("unlockVehicleRewardVideo"));
    EXPECT_TRUE(ads.IsReady("rewardedVideo"));
    // A placement that was never set counts as ready, so readiness has to be withdrawn explicitly.
    EXPECT_TRUE(ads.IsReady("neverMentioned"));

    ads.Show("unlockVehicleRewardVideo", Record());
    EXPECT_TRUE(deliveries.empty());
    EXPECT_FALSE(ads.IsShowing()) << "nothing is shown for a placement that is not ready";
    // The failure keeps the rule of the other results: it comes in the next frame, not inside
    // Show, so callers need not handle a callback during their own call.
    Frames(1);
    ASSERT_EQ(deliveries.size(), 1u);
    EXPECT_EQ(deliveries[0].result, ShowResult::Failed);

    ads.SetReady("unlockVehicleRewardVideo", true);
    EXPECT_TRUE(ads.IsReady("unlockVehicleRewardVideo"));
}

TEST_F(SimulatedAdServiceTest, TheConfiguredResultEndsVideosShownAfterIt) {
    for (ShowResult configured : {ShowResult::Finished, ShowResult::Skipped, ShowResult::Failed}) {
        SCOPED_TRACE(std::string(ShowResultName(configured)));
        deliveries.clear();
        ads.SetResult(configured);
        ads.Show("doubleUpIncomeRewardedVideo", Record());
        EXPECT_TRUE(ads.IsShowing());
        // Changing it now is for the next video, not this one.
        ads.SetResult(ShowResult::Finished);
        // Leaves a setting that differs from the expected result in each round: Failed when
        // Finished was configured, otherwise Finished. A service that read the setting at the end
        // of the video instead of at Show would therefore fail here.
        ads.SetResult(configured == ShowResult::Finished ? ShowResult::Failed : ShowResult::Finished);
        Frames(60);
        ASSERT_EQ(deliveries.size(), 1u);
        EXPECT_EQ(deliveries[0].result, configured);
    }
}

TEST_F(SimulatedAdServiceTest, SkippingEndsTheVideoAtOnceAndReportsSkippedInTheNextFrame) {
    ads.SetDelay(5.0);
    ads.Show("rewardedVideo", Record());
    Frames(60);
    // 60 frames take one second off the five. The tolerance covers the rounding of summed frame
    // times, while Duration stays the full length.
    EXPECT_NEAR(ads.SecondsLeft(), 4.0, 1e-4);
    EXPECT_DOUBLE_EQ(ads.Duration(), 5.0);

    ads.Skip();
    EXPECT_FALSE(ads.IsShowing());
    EXPECT_EQ(ads.SecondsLeft(), 0.0);
    EXPECT_TRUE(deliveries.empty()) << "not inside Skip either";
    ads.Skip(); // the overlay may send it twice
    Frames(1);
    ASSERT_EQ(deliveries.size(), 1u);
    EXPECT_EQ(deliveries[0].result, ShowResult::Skipped);
    // The four seconds left would have run out after 240 frames, so this shows that neither the
    // old countdown nor the second Skip yields another result.
    Frames(600);
    EXPECT_EQ(deliveries.size(), 1u);
}

TEST_F(SimulatedAdServiceTest, ASecondShowWhileOneIsOnFailsAndLeavesTheFirstRunning) {
    std::vector<ShowResult> first, second;
    ads.Show("rewardedVideo", {[&](ShowResult r) { first.push_back(r); }, {}});
    Frames(10);
    // The same placement is ready, so it is the running video alone that makes this one fail.
    ads.Show("rewardedVideo", {[&](ShowResult r) { second.push_back(r); }, {}});
    Frames(1);
    EXPECT_EQ(second, std::vector<ShowResult>{ShowResult::Failed});
    EXPECT_TRUE(first.empty());
    EXPECT_TRUE(ads.IsShowing());
    // 10 + 1 + 49 = 60 frames: the rejected Show has neither restarted nor delayed the first
    // video.
    Frames(49);
    EXPECT_EQ(first, std::vector<ShowResult>{ShowResult::Finished});
}

TEST_F(SimulatedAdServiceTest, APausedGameHoldsTheVideo) {
    ads.Show("rewardedVideo", Record());
    Frames(30);
    // Frames still go by but game time stands still. The 600 frames would be ten seconds at normal
    // speed, yet the half second left is unchanged, and 30 frames after resuming finish the video.
    engine->time.timeScale = 0.0f;
    Frames(600);
    EXPECT_TRUE(deliveries.empty());
    EXPECT_NEAR(ads.SecondsLeft(), 0.5, 1e-4);
    engine->time.timeScale = 1.0f;
    Frames(30);
    EXPECT_EQ(deliveries.size(), 1u);
}

TEST_F(SimulatedAdServiceTest, ALateResultForARequesterThatIsGoneIsDropped) {
    auto* requester = engine->CreateGameObject("Modal")->AddComponent<Requester>();
    bool called = false;
    ads.Show("doubleUpIncomeRewardedVideo", {[&called](ShowResult) { called = true; }, requester});
    Frames(10);
    // Destroyed 10 frames in, while the video is still on. The video runs out as usual, so the
    // service is free again, but the callback is dropped, and that does not count as an error in
    // the log.
    engine->Destroy(&requester->gameObject()); // the player left the scene
    Frames(100);

    EXPECT_FALSE(called);
    EXPECT_FALSE(ads.IsShowing());
    for (const Log::Line& line : engine->log.Lines())
        EXPECT_NE(line.level, LogLevel::Error) << line.text;
}

TEST_F(SimulatedAdServiceTest, ACallbackThatThrowsIsLoggedAndTheServiceGoesOn) {
    ads.Show("rewardedVideo", {[](ShowResult) { throw std::runtime_error("boom"); }, {}});
    Frames(60);
    // The exception must not leave the service's update; it becomes a single log line carrying the
    // exception's text.
    EXPECT_EQ(engine->log.Lines().size(), 1u);
    EXPECT_NE(engine->log.Lines().back().text.find("boom"), std::string::npos);

    ads.Show("rewardedVideo", Record());
    Frames(60);
    EXPECT_EQ(deliveries.size(), 1u);
}

TEST_F(SimulatedAdServiceTest, ACallbackMayShowTheNextVideo) {
    std::vector<ShowResult> results;
    ads.Show("rewardedVideo",
             {[&](ShowResult r) {
                  // Runs while the first result is being delivered. The first video must already
                  // count as over by then, or this Show would fail as a second one does. Setting
                  // Skipped first makes the two results distinguishable.
                  results.push_back(r);
                  ads.SetResult(ShowResult::Skipped);
                  ads.Show("rewardedVideo", {[&](ShowResult r2) { results.push_back(r2); }, {}});
              },
              {}});
    Frames(60);
    EXPECT_TRUE(ads.IsShowing());
    Frames(60);
    EXPECT_EQ(results, (std::vector<ShowResult>{ShowResult::Finished, ShowResult::Skipped}));
}

TEST_F(SimulatedAdServiceTest, ABadDelayIsTakenAsNone) {
    // NaN needs its own handling because a test such as "less than zero" is false for it, and an
    // infinite delay would keep a video on for good.
    for (double bad :
         {-3.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        ads.SetDelay(bad);
        EXPECT_EQ(ads.Delay(), 0.0);
    }
}

// The settings file is read as the engine starts, so it is written first.
class AdSettingsTest : public EngineTest {
protected:
    AdSettingsTest() : EngineTest(Start::Later) {}
};

TEST_F(AdSettingsTest, TheGameIdentifierComesFromTheSettingsFileAndInitializeOverridesIt) {
    WriteFileAtomically(assets / "ads.json", R"({"gameId": "4411223", "testMode": false})");
    StartEngine();
    SimulatedAdService& ads = SimulatedAdService::Get();
    EXPECT_EQ(ads.GameId(), "4411223");
    EXPECT_FALSE(ads.TestMode());
    // Reading the settings fills in the identifier and test mode but does not initialise the
    // service; that takes the call below, whose values replace both.
    EXPECT_FALSE(ads.IsInitialized());

    ads.Initialize("9988776", true);
    EXPECT_TRUE(ads.IsInitialized());
    EXPECT_EQ(ads.GameId(), "9988776");
    EXPECT_TRUE(ads.TestMode());
}

TEST_F(AdSettingsTest, AMissingOrDamagedSettingsFileLeavesTheDefaults) {
    struct Case {
        const char* name;
        const char* content; // null: no file
        bool reported;
    };
    // A missing file is normal and goes unreported, while broken JSON or wrong types are logged. A
    // numeric identifier is accepted and turned into text, so 1234567 becomes "1234567" without a
    // report.
    const Case cases[] = {
        {"no file", nullptr, false},
        {"not JSON", "{gameId: ", true},
        {"wrong types", R"({"gameId": [1], "testMode": "yes"})", true},
        {"a number for the identifier", R"({"gameId": 1234567})", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new directory and log for each round, so no file or message from an earlier case can
        // affect the next.
        TempDirectory dir;
        Log log;
        if (c.content != nullptr)
            WriteFileAtomically(dir.Path() / "ads.json", c.content);
        const AdSettings settings = LoadAdSettings(dir.Path() / "ads.json", log);
        EXPECT_EQ(settings.gameId,
                  std::string(c.name) == "a number for the identifier" ? "1234567" : AdSettings().gameId);
        EXPECT_EQ(settings.testMode, AdSettings().testMode);
        EXPECT_EQ(!log.Lines().empty(), c.reported);
    }
}

TEST(ShowResultTest, NamesReadAsScriptsWriteThem) {
    // Letter case is ignored, anything unknown gives no value, and each name the service prints
    // can be read back.
    EXPECT_EQ(ParseShowResult("finished"), ShowResult::Finished);
    EXPECT_EQ(ParseShowResult("Skipped"), ShowResult::Skipped);
    EXPECT_EQ(ParseShowResult("FAILED"), ShowResult::Failed);
    EXPECT_EQ(ParseShowResult("done"), std::nullopt);
    EXPECT_EQ(ParseShowResult(""), std::nullopt);
    for (ShowResult r : {ShowResult::Finished, ShowResult::Skipped, ShowResult::Failed})
        EXPECT_EQ(ParseShowResult(ShowResultName(r)), r);
}

} // namespace
} // namespace roamer::testing
