#include "core/FloatText.h"
#include "missions/parking/Countdown.h"
#include "missions/parking/MissionFixture.h"
#include "missions/parking/UIQuestOnArriveController.h"

namespace roamer::testing {
namespace {

constexpr glm::vec3 kStartPoint{0.0f, 0.0f, 0.0f};

class QuestManagaerTest : public MissionTest {
protected:
    // A plain car confirms a quest at the start point: the quest runs.
    Quest RunQuest(const MissionCar& car, int offer = 50, float time = 60.0f) {
        Quest quest = MakeQuest(kStartPoint, 3, time, offer);
        Place(car, kStartPoint);
        Press(CopyOf("QuestStart"), "Yes");
        Place(car, kFarAway);
        return quest;
    }

    // Runs frames until the finish modal is open, at most `limit` of them.
    int FramesUntilFinished(int limit) {
        for (int n = 1; n <= limit; ++n) {
            Frames(1);
            if (quests->UiFinishQuestModalInstance)
                return n;
        }
        return -1;
    }
};

TEST_F(QuestManagaerTest, StartModalShowsTheNumberTheTimeAndFourTimesTheOffer) {
    const struct {
        int number;
        float time;
        int offer;
        const char *questNr, *shownTime, *shownOffer;
    } cases[] = {
        {3, 60.0f, 50, "Parking Quest nr.3", "60s", "200$"},
        {12, 42.5f, 0, "Parking Quest nr.12", "42.5s", "0$"},
    };
    MissionCar car = MakeCar(false);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.questNr);
        Quest quest = MakeQuest(kStartPoint, c.number, c.time, c.offer);
        Place(car, kStartPoint);
        const GameObject* modal = CopyOf("QuestStart");
        ASSERT_NE(modal, nullptr);
        EXPECT_EQ(Label(modal, "QuestNr"), c.questNr);
        EXPECT_EQ(Label(modal, "Time"), c.shownTime);
        EXPECT_EQ(Label(modal, "Offer"), c.shownOffer);
        Place(car, kFarAway);
        engine->Destroy(&quest.start->gameObject());
        Frames(1);
    }
}

// What keeps a start point from offering its quest.
TEST_F(QuestManagaerTest, OfferedOnlyToAPlayerCarThatIsNoTaxiWhileNoQuestIsUnderWay) {
    const struct {
        const char* name;
        bool taxi;
        const char* tag;
        bool isLocation;
        bool questUnderWay; // running, or finished and waiting for collection
        bool offered;
    } cases[] = {
        {"a plain car", false, "Player", false, false, true},
        {"a taxi", true, "Player", false, false, false},
        {"not tagged Player", false, "Untagged", false, false, false},
        {"a location volume", false, "Player", true, false, false},
        {"a quest under way", false, "Player", false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MissionCar car = MakeCar(c.taxi, c.tag);
        Quest quest = MakeQuest(kStartPoint, 1, 60.0f, 50);
        quest.start->isLocation = c.isLocation;
        if (c.questUnderWay) {
            quests->currentQuestController = quest.start;
            quests->playerIsInQuest = true;
        }
        Place(car, kStartPoint);
        EXPECT_EQ(CopyOf("QuestStart") != nullptr, c.offered);
        quests->CloseQuestModal();
        quests->playerIsInQuest = false;
        engine->Destroy(car.object);
        engine->Destroy(&quest.start->gameObject());
        Frames(1);
    }
}

TEST_F(QuestManagaerTest, LeavingTheStartPointClosesTheModalAndEnteringAgainOpensANewOne) {
    MissionCar car = MakeCar(false);
    MakeQuest(kStartPoint, 1, 60.0f, 50);
    Place(car, kStartPoint);
    const GameObject* first = CopyOf("QuestStart");
    ASSERT_NE(first, nullptr);
    Place(car, kFarAway);
    EXPECT_EQ(CopyOf("QuestStart"), nullptr);
    Place(car, kStartPoint);
    EXPECT_NE(CopyOf("QuestStart"), nullptr);
    EXPECT_EQ(Copies("QuestStart"), 1);
}

TEST_F(QuestManagaerTest, DecliningClosesTheModalAndStartsNothing) {
    MissionCar car = MakeCar(false);
    Quest quest = MakeQuest(kStartPoint, 1, 60.0f, 50);
    Place(car, kStartPoint);
    Press(CopyOf("QuestStart"), "No");
    Frames(1);
    EXPECT_EQ(CopyOf("QuestStart"), nullptr);
    EXPECT_FALSE(quests->playerIsInQuest);
    EXPECT_FALSE(quest.spot->activeSelf());
}

TEST_F(QuestManagaerTest, ConfirmingShowsTheSpotPointsTheCarAtItAndCountsDown) {
    MissionCar car = MakeCar(false);
    Quest quest = MakeQuest(kStartPoint, 1, 60.0f, 50);
    EXPECT_FALSE(quest.spot->activeSelf()) << "hidden until confirmed";
    Place(car, kStartPoint);
    Press(CopyOf("QuestStart"), "Yes");
    Frames(1);

    EXPECT_EQ(CopyOf("QuestStart"), nullptr);
    EXPECT_TRUE(quest.spot->activeSelf());
    EXPECT_TRUE(car.arrow->activeSelf());
    EXPECT_EQ(car.pointer->directionToPoint.Get(), quest.location);
    EXPECT_TRUE(car.detail->isCursaTaxiStarted);
    EXPECT_TRUE(quests->playerIsInQuest);
    EXPECT_EQ(timer->text, "Time Left: 59.'s") << "59.975 after its first frame";
}

// 60 units at 0.025 a frame: 2400 frames, and the quest ends at that frame.
TEST_F(QuestManagaerTest, CountdownOfSixtyEndsTheQuestAfterTwentyFourHundredFrames) {
    MissionCar car = MakeCar(false);
    Quest quest = MakeQuest(kStartPoint, 1, 60.0f, 50);
    Place(car, kStartPoint);
    Press(CopyOf("QuestStart"), "Yes"); // counts from the next frame on
    EXPECT_EQ(FramesUntilFinished(3000), 2400);
    EXPECT_EQ(timer->text, "");
    EXPECT_FALSE(quest.spot->activeSelf());
    EXPECT_TRUE(quests->playerIsInQuest) << "until the pay is collected";
    EXPECT_TRUE(car.arrow->activeSelf()) << "the pointer points until collection";
}

TEST_F(QuestManagaerTest, PauseHoldsTheCountdown) {
    MissionCar car = MakeCar(false);
    RunQuest(car);
    const float before = quests->timeToElaps;
    Manager().gameIsPaused = true;
    Frames(600);
    EXPECT_EQ(quests->timeToElaps, before);
    Manager().gameIsPaused = false;
    Frames(1);
    EXPECT_FLOAT_EQ(quests->timeToElaps, before - QuestManagaer::kStepPerFrame);
}

// A point lights only while the car stands on it; the finish button, once
// shown, stays until the quest ends.
TEST_F(QuestManagaerTest, PointLightsWhileTheCarStandsOnItAndTheFinishButtonStays) {
    MissionCar car = MakeCar(false);
    Quest quest = RunQuest(car);
    ParkingPoint& point = *quest.points[0];
    const MeshRenderer& look = *point.GetComponent<MeshRenderer>();
    EXPECT_EQ(look.color, point.StandardMat);
    EXPECT_FALSE(finishParkButton->activeSelf());

    Place(car, {19.5f, 0.0f, 0.0f}); // the 2-wide car covers only the first point, at x 20
    Frames(1);
    EXPECT_TRUE(point.isTouched);
    EXPECT_EQ(look.color, point.TouchedMat);
    EXPECT_EQ(quests->parkingPoints, 1);
    EXPECT_TRUE(finishParkButton->activeSelf());

    Place(car, kFarAway);
    Frames(1);
    EXPECT_FALSE(point.isTouched);
    EXPECT_EQ(look.color, point.StandardMat);
    EXPECT_EQ(quests->parkingPoints, 0);
    EXPECT_TRUE(finishParkButton->activeSelf());
}

// The HUD's finish button ends the quest at once, paying the offer for every
// point covered at that moment; the finish modal shows the pay and twice it.
TEST_F(QuestManagaerTest, FinishButtonPaysTheOfferForEveryPointCoveredNow) {
    const struct {
        float carX; // the car's centre along the row of points at x 20..23
        int covered;
        const char *pay, *doubled;
    } cases[] = {
        {100.0f, 0, "0$", "0$"},
        {19.5f, 1, "50$", "100$"},
        {21.0f, 3, "150$", "300$"}, // the 2-wide car reaches into 20, 21 and 22
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.covered);
        MissionCar car = MakeCar(false);
        Quest quest = RunQuest(car, 50);
        Place(car, {c.carX, 0.0f, 0.0f});
        ASSERT_EQ(quests->parkingPoints, c.covered);

        hud->GetComponent<buttonCasiCanvasController>()->FinishParking();
        EXPECT_EQ(quests->offerResult, c.covered * 50);
        EXPECT_FALSE(quest.spot->activeSelf());
        EXPECT_FALSE(finishParkButton->activeSelf());
        for (const ParkingPoint* point : quest.points)
            EXPECT_FALSE(point->isTouched);
        Frames(1);
        const GameObject* modal = CopyOf("QuestFinish");
        ASSERT_NE(modal, nullptr);
        EXPECT_EQ(Label(modal, "Result"), c.pay);
        EXPECT_EQ(Label(modal, "Double"), c.doubled);

        quests->playerIsInQuest = false;
        engine->Destroy(CopyOf("QuestFinish"));
        engine->Destroy(car.object);
        engine->Destroy(&quest.start->gameObject());
        Frames(1);
    }
}

// Once the quest has ended, no other way of ending it can change its pay: the
// arrive modal's button (which the design allows while the pay waits) would
// otherwise count the hidden spot's points again, which are none.
TEST_F(QuestManagaerTest, EndingAnEndedQuestAgainKeepsItsPay) {
    MissionCar car = MakeCar(false);
    Quest quest = RunQuest(car, 50);
    quest.points[0]->isTouched = true;
    quests->FinishQuestOnTime();
    ASSERT_EQ(quests->offerResult, 50);

    GameObject* arrive = engine->CreateGameObject("ArriveButton");
    arrive->AddComponent<UIQuestOnArriveController>()->FinishQuestOnAction();
    quests->FinishQuestOnTime();
    EXPECT_EQ(quests->offerResult, 50);
    Frames(1);
    EXPECT_EQ(Copies("QuestFinish"), 1);
}

TEST_F(QuestManagaerTest, NoQuestUnderWayMeansNothingToFinish) {
    quests->FinishQuestOnTime();
    Frames(1);
    EXPECT_EQ(CopyOf("QuestFinish"), nullptr);
    EXPECT_EQ(quests->offerResult, 0);
}

TEST_F(QuestManagaerTest, ArriveModalButtonEndsARunningQuest) {
    MissionCar car = MakeCar(false);
    Quest quest = RunQuest(car, 50);
    quest.points[1]->isTouched = true;
    engine->CreateGameObject("ArriveButton")
        ->AddComponent<UIQuestOnArriveController>()
        ->FinishQuestOnAction();
    EXPECT_FALSE(quests->startCounter);
    EXPECT_EQ(quests->offerResult, 50);
}

// The design leaves a quest whose city was left open; here it is dropped
// without pay, so the next city offers quests again.
TEST_F(QuestManagaerTest, QuestOfACityLeftBehindIsDroppedWithoutPay) {
    MissionCar car = MakeCar(false);
    Quest quest = RunQuest(car, 50);
    engine->Destroy(&quest.start->gameObject());
    engine->Destroy(quest.spot);
    Frames(2);
    EXPECT_FALSE(quests->playerIsInQuest);
    EXPECT_FALSE(quests->startCounter);
    Frames(2500);
    EXPECT_EQ(CopyOf("QuestFinish"), nullptr);
    EXPECT_EQ(Credits(), 0);
}

TEST_F(QuestManagaerTest, ASecondManagerDestroysItselfAndTheFirstKeepsItsQuest) {
    MissionCar car = MakeCar(false);
    RunQuest(car);
    engine->CreateGameObject("QuestManagaer")->AddComponent<QuestManagaer>();
    Frames(1);
    EXPECT_EQ(QuestManagaer::instance.Get(), quests);
    EXPECT_TRUE(quests->playerIsInQuest);
    EXPECT_EQ(engine->FindObjectsOfType<QuestManagaer>(true).size(), 1u);
}

// An engine over directories of its own, for the label alone.
using CountdownTextTest = EngineTest;

TEST_F(CountdownTextTest, TimeLeftShowsTheFirstThreeCharactersOfTheTime) {
    const struct {
        float time;
        const char* shown;
    } cases[] = {
        {59.985f, "Time Left: 59.'s"}, {59.975f, "Time Left: 59.'s"}, {9.5f, "Time Left: 9.5's"},
        {100.5f, "Time Left: 100's"},  {5.0f, "Time Left: 5's"},      {0.004f, "Time Left: 0.0's"},
        {-0.01f, "Time Left: -0.'s"},
    };
    Text& label = *engine->CreateGameObject("Label")->AddComponent<Text>();
    for (const auto& c : cases) {
        ShowTimeLeft(label, c.time);
        EXPECT_EQ(label.text, c.shown) << c.time;
    }
    EXPECT_EQ(ShortestFloatText(60.0f), "60");
    EXPECT_EQ(ShortestFloatText(42.5f), "42.5");
}

} // namespace
} // namespace roamer::testing
