/*
 * Drives the ads manager against the simulated ad service and checks what a video request leaves
 * behind: the video on screen, notice copies, profile counters, preferences, credits and log
 * lines. Most tests walk a table of cases and start a new engine for each, so that nothing carries
 * over. The usual order is to set the date or the service's result, call WatchRewardingVideo, look
 * at the immediate effects, and then let AwaitResult run the frames in which the video ends and
 * its reward is paid.
 */
#include <functional>
#include <limits>
#include <vector>

#include "AdsFixture.h"
#include "ads/GarageVideoRewards.h"
#include "platform/engine/Operations.h"

namespace roamer::testing {
namespace {

// The garage's side of the unlock and half-price rewards, counting its calls
// in the test's own variables so they can be read after it is gone.
class GarageStandIn : public Component, public GarageVideoRewards {
    ROAMER_COMPONENT(GarageStandIn)

public:
    // Both pointers must be set before a reward can arrive, since the methods below increment
    // through them without a null test.
    int* unlocked = nullptr;
    int* bought = nullptr;
    void UnlockVehicle() override { ++*unlocked; }
    void BuyVehicleAd() override { ++*bought; }
};

// The name has to be the placement the manager asks the service about for that kind; otherwise the
// not-ready test would switch off the wrong one.
const char* Placement(TipReward kind) {
    switch (kind) {
    case TipReward::UnlockVehicle:
        return "unlockVehicleRewardVideo";
    case TipReward::DayReward:
        return "rewardedVideo";
    case TipReward::DoubleUpIncome:
        return "doubleUpIncomeRewardedVideo";
    case TipReward::BuyVehicleAtHalfPrice:
        return "buyVehicleHalfPriceRewardVideo";
    }
    return "";
}

// Compares the whole text and the level, so a sentence logged as Info does not satisfy an expected
// Error.
bool LoggedAt(const Log& log, const std::string& text, LogLevel level) {
    for (const auto& line : log.Lines())
        if (line.text == text && line.level == level)
            return true;
    return false;
}

// Kept by hand: a new reward kind joins the not-ready test only once it is added here and in
// Placement.
constexpr TipReward kAllKinds[] = {TipReward::UnlockVehicle, TipReward::DayReward, TipReward::DoubleUpIncome,
                                   TipReward::BuyVehicleAtHalfPrice};

// ---- daily limits ------------------------------------------------------------------

enum class Outcome { Video, Notice };

// One request and the state expected right after it. Days of the month start at 1, which leaves 0
// in blockedDayAfter free to mean that the key does not exist yet.
struct Request {
    int month;
    int day;
    Outcome outcome;
    int counterAfter;    // the kind's request counter in the profile
    int blockedDayAfter; // the kind's day-of-month key in the preferences
};

// The requests run in order on one manager and one profile, so each expectation builds on the rows
// before it.
struct LimitCase {
    const char* name;
    TipReward kind;
    std::vector<Request> requests;
};

// A limited kind shows videos until its counter stands at 2 (daily reward) or 3 (unlock). The next
// request shows the notice, puts the counter back to 0 and stores the day of the month: the third
// daily request on 1 March takes the counter from 2 to 0 and the key to 1. While the stored day
// equals today's, further requests get the notice too. The month is not stored, so a block from 5
// March also holds on 5 April.
TEST_F(AdsTest, DailyLimitsCountRequestsPerKindAndBlockByDayOfTheMonth) {
    using enum Outcome;
    // The key outlives its block: the first video on 2 March leaves counter 1 and key 1, and only
    // the next notice changes the key to 2.
    const std::vector<LimitCase> cases = {
        {"a new player: two videos, then the notice for the rest of the day",
         TipReward::DayReward,
         {{3, 1, Video, 1, 0}, {3, 1, Video, 2, 0}, {3, 1, Notice, 0, 1}, {3, 1, Notice, 0, 1}}},
        {"a later day after a block counts afresh from 0",
         TipReward::DayReward,
         {{3, 1, Video, 1, 0},
          {3, 1, Video, 2, 0},
          {3, 1, Notice, 0, 1},
          {3, 2, Video, 1, 1},
          {3, 2, Video, 2, 1},
          {3, 2, Notice, 0, 2}}},
        {"the count is not cleared at midnight: two on the 1st block the 2nd at once",
         TipReward::DayReward,
         {{3, 1, Video, 1, 0},
          {3, 1, Video, 2, 0},
          {3, 2, Notice, 0, 2},
          {3, 2, Notice, 0, 2},
          {3, 3, Video, 1, 2}}},
        {"one request on the 1st and one on the 2nd use up the count",
         TipReward::DayReward,
         {{3, 1, Video, 1, 0}, {3, 2, Video, 2, 0}, {3, 2, Notice, 0, 2}}},
        {"blocked on the 5th, blocked again on the 5th of the next month",
         TipReward::DayReward,
         {{3, 5, Video, 1, 0},
          {3, 5, Video, 2, 0},
          {3, 5, Notice, 0, 5},
          {4, 5, Notice, 0, 5},
          {4, 6, Video, 1, 5}}},
        {"the unlock kind allows three requests before its notice, on every day",
         TipReward::UnlockVehicle,
         {{3, 1, Video, 1, 0},
          {3, 1, Video, 2, 0},
          {3, 1, Video, 3, 0},
          {3, 1, Notice, 0, 1},
          {3, 2, Video, 1, 1},
          {3, 2, Video, 2, 1},
          {3, 2, Video, 3, 1},
          {3, 2, Notice, 0, 2}}},
        {"doubling has no limit",
         TipReward::DoubleUpIncome,
         {{3, 1, Video, 0, 0}, {3, 1, Video, 0, 0}, {3, 1, Video, 0, 0}, {3, 1, Video, 0, 0}}},
        {"half price has no limit",
         TipReward::BuyVehicleAtHalfPrice,
         {{3, 1, Video, 0, 0}, {3, 1, Video, 0, 0}, {3, 1, Video, 0, 0}, {3, 1, Video, 0, 0}}},
    };
    for (const LimitCase& c : cases) {
        SCOPED_TRACE(c.name);
        AdsManager& ads = FreshStart(*DateTime::FromParts(2026, 3, 1, 12));
        // Skipped videos: the count is of requests, not of rewards.
        Service().SetResult(ShowResult::Skipped);
        // The own and other names let one loop check both limited kinds and prove that neither
        // touches the other's state. The unlimited kinds fall on the daily reward side, where
        // their rows of zeros show that the daily counter and key stay untouched, while the other
        // checks cover the unlock side.
        const bool unlock = c.kind == TipReward::UnlockVehicle;
        const bool limited = unlock || c.kind == TipReward::DayReward;
        const std::string ownKey = unlock ? "lastLoadedDayUnlockVehicle" : "lastLoadedDayDailyReward";
        const std::string otherKey = unlock ? "lastLoadedDayDailyReward" : "lastLoadedDayUnlockVehicle";
        const std::string ownNotice = unlock ? "UnlockLimitNotice" : "DailyRewardLimitNotice";
        const std::string otherNotice = unlock ? "DailyRewardLimitNotice" : "UnlockLimitNotice";
        // Notices stay in the scene and add up: the first case ends with two copies, one for each
        // refused request.
        int notices = 0;
        for (std::size_t i = 0; i < c.requests.size(); ++i) {
            const Request& r = c.requests[i];
            SCOPED_TRACE("request " + std::to_string(i + 1) + " on " + std::to_string(r.month) + "/" +
                         std::to_string(r.day));
            // The date moves before the request because the manager judges the block by the day on
            // which it is asked.
            SetDate(2026, r.month, r.day);
            ads.WatchRewardingVideo(c.kind, 0, 0);
            EXPECT_EQ(Service().IsShowing(), r.outcome == Video);
            if (r.outcome == Notice)
                ++notices;
            EXPECT_EQ(Copies(ownNotice), notices);
            EXPECT_EQ(Copies(otherNotice), 0);

            const PlayerData& profile = *Manager().GetPlayerData();
            const int own = unlock ? profile.loadedUnlockVehicleAds : profile.loadedDailyRewards;
            const int other = unlock ? profile.loadedDailyRewards : profile.loadedUnlockVehicleAds;
            EXPECT_EQ(own, r.counterAfter);
            EXPECT_EQ(other, 0);
            // The default of -1 tells a missing key from a stored day, so an expected 0 is turned
            // into -1 here.
            EXPECT_EQ(engine->prefs.GetInt(ownKey, -1), r.blockedDayAfter == 0 ? -1 : r.blockedDayAfter);
            EXPECT_FALSE(engine->prefs.HasKey(otherKey));
            if (limited) {
                ASSERT_TRUE(SavedProfile()); // every change of a counter is saved at once
                EXPECT_EQ(unlock ? SavedProfile()->loadedUnlockVehicleAds
                                 : SavedProfile()->loadedDailyRewards,
                          r.counterAfter);
            } else {
                EXPECT_FALSE(std::filesystem::exists(ProfileFile())); // nothing to count, nothing saved
            }
            // Each video must be over before the next request, or IsShowing would still report the
            // old one when a notice is expected.
            AwaitResult();
        }
    }
}

// Readiness is checked before the limits: with no video ready, a request leaves counters, keys,
// notices and the saved profile alone, whether or not the kind is blocked.
TEST_F(AdsTest, NoVideoReadyDoesNothingAtAllNotEvenAtTheLimit) {
    for (const TipReward kind : kAllKinds) {
        for (const bool blockedToday : {false, true}) {
            SCOPED_TRACE(std::string(EnumInfoOf<TipReward>().ByValue(static_cast<int>(kind))->name) +
                         (blockedToday ? ", kind blocked today" : ", fresh"));
            AdsManager& ads = FreshStart(*DateTime::FromParts(2026, 3, 14, 12));
            PlayerData& profile = *Manager().GetPlayerData();
            if (blockedToday) {
                // At the limit and blocked: a ready placement would reset the
                // counter and show the notice.
                profile.loadedUnlockVehicleAds = 3;
                profile.loadedDailyRewards = 2;
                // 14 is the day FreshStart was given above, so both limited kinds count as blocked
                // today.
                engine->prefs.SetInt("lastLoadedDayUnlockVehicle", 14);
                engine->prefs.SetInt("lastLoadedDayDailyReward", 14);
            }
            Service().SetReady(Placement(kind), false);
            ads.WatchRewardingVideo(kind, 150, 0);
            // A few frames give a delayed video or notice time to appear before its absence is
            // checked.
            Frames(3);
            EXPECT_FALSE(Service().IsShowing());
            EXPECT_EQ(Copies("UnlockLimitNotice") + Copies("DailyRewardLimitNotice"), 0);
            EXPECT_EQ(profile.loadedUnlockVehicleAds, blockedToday ? 3 : 0);
            EXPECT_EQ(profile.loadedDailyRewards, blockedToday ? 2 : 0);
            EXPECT_EQ(engine->prefs.HasKey("lastLoadedDayDailyReward"), blockedToday);
            // The counters above were changed in memory only, so a profile file here would mean
            // that the request had saved.
            EXPECT_FALSE(std::filesystem::exists(ProfileFile()));
            EXPECT_EQ(Credits(), 0);
        }
    }
}

// ---- results and rewards ---------------------------------------------------------------

TEST_F(AdsTest, OnlyAFinishedVideoPaysAndTheWalletDoublesWhatItIsGiven) {
    // amount is what the request passes in and credited is the balance after the result. A daily
    // reward of 500 ends as 1000 because the wallet doubles it once; only the 1200 reward also
    // brings the congratulations notice.
    struct Case {
        TipReward kind;
        int amount;
        ShowResult result;
        int credited;
        bool congratulations;
        const char* logLine;
        LogLevel level;
    };
    const std::vector<Case> cases = {
        {TipReward::DayReward, 1200, ShowResult::Finished, 2400, true, "The ad was successfully shown.",
         LogLevel::Info},
        {TipReward::DayReward, 500, ShowResult::Finished, 1000, false, "The ad was successfully shown.",
         LogLevel::Info},
        {TipReward::DayReward, 1200, ShowResult::Skipped, 0, false,
         "The ad was skipped before reaching the end.", LogLevel::Info},
        {TipReward::DayReward, 1200, ShowResult::Failed, 0, false, "The ad failed to be shown.",
         LogLevel::Error},
        // Twice the pay through a wallet that doubles again: four times in all.
        {TipReward::DoubleUpIncome, 150, ShowResult::Finished, 600, false, "The ad was successfully shown.",
         LogLevel::Info},
        {TipReward::DoubleUpIncome, 150, ShowResult::Skipped, 0, false,
         "The ad was skipped before reaching the end.", LogLevel::Info},
        {TipReward::DoubleUpIncome, 150, ShowResult::Failed, 0, false, "The ad failed to be shown.",
         LogLevel::Error},
        // A pay too large to double stops at the balance's limit, never wraps.
        {TipReward::DoubleUpIncome, std::numeric_limits<int>::max(), ShowResult::Finished,
         std::numeric_limits<int>::max(), false, "The ad was successfully shown.", LogLevel::Info},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.amount) + " as " + std::string(ShowResultName(c.result)));
        AdsManager& ads = FreshStart(*DateTime::FromParts(2026, 3, 14, 12));
        Service().SetResult(c.result);
        ads.WatchRewardingVideo(c.kind, c.amount, 0);
        EXPECT_EQ(Credits(), 0); // nothing before the result
        AwaitResult();
        EXPECT_EQ(Credits(), c.credited);
        // The saved profile is compared only when something was paid, as an unpaid result gives no
        // reason for a file to exist.
        if (c.credited != 0) {
            ASSERT_TRUE(SavedProfile());
            EXPECT_EQ(SavedProfile()->Credits, c.credited);
        }
        EXPECT_EQ(Copies("CongratulationsNotice"), c.congratulations ? 1 : 0);
        EXPECT_TRUE(LoggedAt(engine->log, c.logLine, c.level));
        // The callback line is tied to the finished result alone, so skipped and failed videos
        // must end without it.
        EXPECT_EQ(engine->log.Contains("Succesfull called callback"), c.result == ShowResult::Finished);
    }
}

// These two kinds pay by calling the garage, which is looked up by its tag when the result arrives
// and not when the video is requested. A garage that has left, or a tagged object without the
// rewards interface, must end in a log line and no call.
TEST_F(AdsTest, UnlockAndHalfPriceRewardsGoToTheGarageIfItIsStillThere) {
    enum class Garage { Present, LeftDuringTheVideo, TaggedWithoutRewards };
    struct Case {
        const char* name;
        TipReward kind;
        ShowResult result;
        Garage garage;
        int unlocked;
        int bought;
        const char* logLine; // besides the result's own
    };
    const std::vector<Case> cases = {
        {"unlock", TipReward::UnlockVehicle, ShowResult::Finished, Garage::Present, 1, 0, "carUnlocAction"},
        {"half price", TipReward::BuyVehicleAtHalfPrice, ShowResult::Finished, Garage::Present, 0, 1,
         "CarBuyAd"},
        {"unlock skipped", TipReward::UnlockVehicle, ShowResult::Skipped, Garage::Present, 0, 0, nullptr},
        {"half price failed", TipReward::BuyVehicleAtHalfPrice, ShowResult::Failed, Garage::Present, 0, 0,
         nullptr},
        {"unlock, garage left", TipReward::UnlockVehicle, ShowResult::Finished, Garage::LeftDuringTheVideo, 0,
         0, "carUnlocAction"},
        {"half price, garage left", TipReward::BuyVehicleAtHalfPrice, ShowResult::Finished,
         Garage::LeftDuringTheVideo, 0, 0, "CarBuyAd"},
        {"tagged object without the garage's rewards", TipReward::UnlockVehicle, ShowResult::Finished,
         Garage::TaggedWithoutRewards, 0, 0,
         "AdsManager: Garage is tagged GarageController but takes no video "
         "rewards"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AdsManager& ads = FreshStart(*DateTime::FromParts(2026, 3, 14, 12));
        int unlocked = 0;
        int bought = 0;
        // The garage is made after FreshStart, because that call starts the engine the object has
        // to live in.
        GameObject* garage = engine->CreateGameObject("Garage");
        garage->tag = "GarageController";
        if (c.garage != Garage::TaggedWithoutRewards) {
            auto* standIn = garage->AddComponent<GarageStandIn>();
            standIn->unlocked = &unlocked;
            standIn->bought = &bought;
        }
        Service().SetResult(c.result);
        ads.WatchRewardingVideo(c.kind, 0, 16);
        // The vehicle id is remembered at the request, before any result.
        EXPECT_EQ(ads.id, 16);
        // Destroying it between request and result gives the manager a garage that existed when
        // asked but is gone when the reward is due.
        if (c.garage == Garage::LeftDuringTheVideo)
            engine->Destroy(garage);
        AwaitResult();
        EXPECT_EQ(unlocked, c.unlocked);
        EXPECT_EQ(bought, c.bought);
        if (c.logLine != nullptr) {
            EXPECT_TRUE(engine->log.Contains(c.logLine));
        }
        // Neither kind pays money, even when its garage call succeeds.
        EXPECT_EQ(Credits(), 0);
    }
}

// The manager remembers one request, not one per video, so the video started for the daily reward
// pays the later doubling request.
TEST_F(AdsTest, TheLastRequestIsTheOneAVideoPays) {
    AdsManager& ads = FreshStart(*DateTime::FromParts(2026, 3, 14, 12));
    ads.WatchRewardingVideo(TipReward::DayReward, 1200, 0);
    ASSERT_TRUE(Service().IsShowing());
    // A second request while the first video is on: the service refuses its
    // video, but the request replaces the remembered one.
    ads.WatchRewardingVideo(TipReward::DoubleUpIncome, 50, 0);
    AwaitResult();
    // The 50 is doubled for the reward and again by the wallet: 50, 100, 200. Paying the first
    // request would give 2400, and paying both 2600.
    EXPECT_EQ(Credits(), 200);
    EXPECT_EQ(Copies("CongratulationsNotice"), 0);
}

// The service goes on playing after the manager is destroyed and still delivers a result. That
// result must not reach the dead manager, so ads is not used again after the Destroy call.
TEST_F(AdsTest, AResultArrivingAfterTheManagerIsGoneIsDropped) {
    AdsManager& ads = FreshStart(*DateTime::FromParts(2026, 3, 14, 12));
    ads.WatchRewardingVideo(TipReward::DayReward, 1200, 0);
    engine->Destroy(&ads.gameObject());
    AwaitResult();
    // The missing log line shows that the result was not handled at all, rather than handled
    // without a payment.
    EXPECT_FALSE(engine->log.Contains("The ad was successfully shown."));
    EXPECT_EQ(Credits(), 0);
    EXPECT_EQ(Copies("CongratulationsNotice"), 0);
}

// ---- the manager itself ----------------------------------------------------------------------

TEST_F(AdsTest, FirstManagerWinsAndInitialisesTheServiceWithTheGameIdentifierInLiveMode) {
    // Each case builds its manager by hand instead of through FreshStart, because the identifier
    // has to be in place before the manager starts.
    struct Case {
        const char* sceneGameId;
        const char* expected;
    };
    // The second case gives the scene an identifier of its own, which wins over the 5550001 in
    // ads.json.
    const std::vector<Case> cases = {{"", "5550001"}, {"7770002", "7770002"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("scene gameId \"") + c.sceneGameId + "\"");
        // Written before StartEngine so that the new engine finds it. The file asks for test mode,
        // yet the service is expected to run live.
        std::ofstream(assets / "ads.json") << R"({"gameId": "5550001", "testMode": true})";
        StartEngine();
        StartGame();
        GameObject* first = engine->CreateGameObject("AdsManager");
        // The object stays inactive while gameId is filled in, so the manager first wakes with the
        // case's value.
        first->SetActive(false);
        first->AddComponent<AdsManager>()->gameId = c.sceneGameId;
        first->SetActive(true);
        Frames(1);
        EXPECT_TRUE(Service().IsInitialized());
        EXPECT_EQ(Service().GameId(), c.expected);
        EXPECT_FALSE(Service().TestMode());

        // The main menu loaded again brings a second manager: it goes, the first stays.
        GameObject* second = engine->CreateGameObject("AdsManager");
        second->AddComponent<AdsManager>()->gameId = "other";
        Frames(1);
        // Both the instance and the object count are checked: the second manager must neither take
        // over nor linger beside the first.
        EXPECT_EQ(AdsManager::instance.Get(), first->GetComponent<AdsManager>());
        EXPECT_EQ(engine->FindObjectsOfType<AdsManager>(true).size(), 1u);
        EXPECT_EQ(Service().GameId(), c.expected);
        Manager().LoadScene(1);
        // The scene change takes several frames; the bound of 200 turns a load that never ends
        // into a failed check below instead of an endless loop.
        for (int i = 0; i < 200 && engine->scenes.GetActiveScene().buildIndex != 1; ++i)
            Frames(1);
        EXPECT_EQ(engine->scenes.GetActiveScene().buildIndex, 1);
        // The manager has to survive the scene change, since other scenes request videos through
        // the same instance.
        EXPECT_NE(AdsManager::instance.Get(), nullptr);
    }
}

// One text carries kind, value and an optional id, split by spaces. The kind may be a name in its
// exact case or a number, and the id becomes 0 when left out: "DoubleUpIncome 150" gives 3, 150
// and 0. A missing value, a word in its place, a fourth part or a number too large for an int
// refuses the whole text.
TEST_F(AdsTest, ControlsAndScriptsRequestAVideoWithOneText) {
    struct Case {
        const char* request;
        bool accepted;
        int kind;
        int value;
        int id;
        bool video;
    };
    const std::vector<Case> cases = {
        {"DayReward 1200 0", true, 2, 1200, 0, true},
        {"1 0 16", true, 1, 0, 16, true},
        {"DoubleUpIncome 150", true, 3, 150, 0, true},
        {"  BuyVehicleAtHalfPrice   0   5 ", true, 4, 0, 5, true},
        {"7 100 3", true, 7, 100, 3, false}, // not a kind: remembered, nothing shown
        {"", false, 0, 0, 0, false},
        {"DayReward", false, 0, 0, 0, false},
        {"DayReward lots", false, 0, 0, 0, false},
        {"dayreward 1200", false, 0, 0, 0, false},
        {"DayReward 1200 0 9", false, 0, 0, 0, false},
        {"DayReward 99999999999", false, 0, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.request + "\"");
        AdsManager& ads = FreshStart(*DateTime::FromParts(2026, 3, 14, 12));
        // The call returns the same for accepted and refused texts, so a refusal shows only in the
        // log count below.
        EXPECT_EQ(CallOperation(ads, "WatchRewardingVideo", std::string(c.request)), "");
        // A refused text must change none of the three fields, which on a new manager are still 0.
        EXPECT_EQ(ads.intTipReward, c.kind);
        EXPECT_EQ(ads.value, c.value);
        EXPECT_EQ(ads.id, c.id);
        EXPECT_EQ(Service().IsShowing(), c.video);
        EXPECT_EQ(LogCount("AdsManager.WatchRewardingVideo: "), c.accepted ? 0 : 1);
    }
}

} // namespace
} // namespace roamer::testing
