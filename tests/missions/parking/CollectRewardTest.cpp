/*
 * Checks what reaches the wallet when the player collects pay from a finished quest's modal or
 * from the separate reward modal. Both pass an amount on to the wallet, either at once or after a
 * rewarded video, so the tests call AwaitResult before reading the credits. Where the video's
 * outcome matters, it is set before the button is pressed.
 */
#include "missions/parking/MissionFixture.h"
#include "missions/parking/RewardController.h"

namespace roamer::testing {
namespace {

enum class Collect { Plainly, DoubledWatched, DoubledSkipped, DoubledNoVideo };

class CollectRewardTest : public MissionTest {
protected:
    // A quest with offer 50 ended with three points covered: the finish
    // modal shows 150.
    GameObject* FinishedQuest(const MissionCar& car) {
        // The quest has four points of which three are marked as covered, so the pay is 3 x 50 =
        // 150. Placing the car on the start point opens the start modal, which must exist before
        // "Yes" can be pressed.
        Quest quest = MakeQuest({0.0f, 0.0f, 0.0f}, 1, 60.0f, 50);
        Place(car, {0.0f, 0.0f, 0.0f});
        Press(CopyOf("QuestStart"), "Yes");
        for (int i = 0; i < 3; ++i)
            quest.points[static_cast<std::size_t>(i)]->isTouched = true;
        quests->FinishQuestOnTime();
        Frames(1);
        return CopyOf("QuestFinish");
    }

    void Prepare(Collect how) {
        if (how == Collect::DoubledSkipped)
            Service().SetResult(ShowResult::Skipped);
        // A watched video needs no setup, since the ad service is ready and reports success unless
        // told otherwise.
        if (how == Collect::DoubledNoVideo)
            Service().SetReady(AdsManager().doubleUpIncomeRewardedVideo, false);
    }
    // The function hides the class of the same name, so the type is written with its namespace.
    static roamer::AdsManager& AdsManager() { return *roamer::AdsManager::instance.Get(); }
};

// The wallet adds twice what it is passed; a watched doubling video passes
// twice the pay. A video skipped or not ready pays nothing, and the quest is
// over all the same.
TEST_F(CollectRewardTest, FinishModalPaysPlainlyOrThroughADoublingVideo) {
    const struct {
        const char* name;
        Collect how;
        int credits;
    } cases[] = {
        {"plainly", Collect::Plainly, 300},
        {"doubled, watched", Collect::DoubledWatched, 600},
        {"doubled, skipped", Collect::DoubledSkipped, 0},
        {"doubled, no video ready", Collect::DoubledNoVideo, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The fresh start replaces the engine, so the city, car and modal are built again and no
        // pointer from the previous case may be used.
        FreshStart(*date);
        MakeCity();
        MissionCar car = MakeCar(false);
        GameObject* modal = FinishedQuest(car);
        ASSERT_NE(modal, nullptr);
        ASSERT_EQ(Label(modal, "Result"), "150$");
        Prepare(c.how);
        modal->GetComponent<UiQuestController>()->FinishParkingQuest(c.how != Collect::Plainly);
        AwaitResult();
        EXPECT_EQ(Credits(), c.credits);
        EXPECT_FALSE(quests->playerIsInQuest);
        EXPECT_FALSE(car.arrow->activeSelf());
    }
}

// The modal goes only when its layout also wires Close: until then a second
// press must not pay again.
TEST_F(CollectRewardTest, FinishModalPaysOnceHoweverOftenItIsPressed) {
    MissionCar car = MakeCar(false);
    auto* modal = FinishedQuest(car)->GetComponent<UiQuestController>();
    modal->FinishParkingQuest(false);
    modal->FinishParkingQuest(false);
    // Asking for the doubled pay after the plain one must add nothing either, even once a video
    // would have had time to finish.
    modal->FinishParkingQuest(true);
    AwaitResult();
    EXPECT_EQ(Credits(), 300);
    modal->Close();
    Frames(1);
    EXPECT_EQ(CopyOf("QuestFinish"), nullptr);
}

TEST_F(CollectRewardTest, StartModalButtonsDoNotCollect) {
    MissionCar car = MakeCar(false);
    MakeQuest({0.0f, 0.0f, 0.0f}, 1, 60.0f, 50);
    Place(car, {0.0f, 0.0f, 0.0f});
    // The start modal's template has isRewardModal off, so this call must pay nothing.
    CopyOf("QuestStart")->GetComponent<UiQuestController>()->FinishParkingQuest(false);
    EXPECT_EQ(Credits(), 0);
}

TEST_F(CollectRewardTest, RewardModalPaysAndGoesBackToTheGarage) {
    const struct {
        bool doubled;
        int credits;
    } cases[] = {{false, 300}, {true, 600}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.doubled);
        FreshStart(*date);
        GameObject* modal = engine->CreateGameObject("RewardModal");
        auto* reward = modal->AddComponent<RewardController>();
        if (c.doubled)
            reward->CollectRewardx2(150);
        else
            reward->CollectReward(150);
        // Waits at most 30 frames for the garage scene, so a missing scene change fails the check
        // below instead of hanging.
        for (int i = 0; i < 30 && engine->scenes.GetActiveScene().buildIndex != 1; ++i)
            Frames(1);
        EXPECT_EQ(engine->scenes.GetActiveScene().buildIndex, 1);
        AwaitResult();
        EXPECT_EQ(Credits(), c.credits) << "the doubled pay arrives after the scene change";
        // The doubled path alone logs the amount, and logs it before doubling.
        EXPECT_EQ(LogCount("value is150"), c.doubled ? 1 : 0);
    }
}

} // namespace
} // namespace roamer::testing
