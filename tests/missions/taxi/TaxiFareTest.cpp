/*
 * Drives a taxi through fares frame by frame and checks the offer at the client, the running fare,
 * its end and the pay. A typical test makes destinations and a client, puts the taxi on the
 * client, starts the fare, then either moves the car to the marker or runs frames until the
 * countdown is out. The car's detail component and the HUD's fare timer both hold whether a fare
 * is running, so the tests read both. A second of game time is 60 frames, while the countdown
 * loses 0.015 a frame.
 */
#include <set>
#include <string>

#include "missions/taxi/TaxiFixture.h"

namespace roamer::testing {
namespace {

// The helpers build on one another: ArriveWithIncome starts the fare, which creates the marker,
// Arrive reads that marker's position, and ArrivalFrames gives the wait that lets the arrival
// complete.
class TaxiFareTest : public TaxiTest {
protected:
    // Frames until the HUD's countdown has ended the fare, at most `limit`.
    int FramesUntilCountdownEnds(int limit) {
        // Gives the number of the frame in which the timer stopped, counted from 1, or -1 when it
        // still runs after `limit` frames.
        for (int n = 1; n <= limit; ++n) {
            Frames(1);
            if (!FareTimer().cursaTaxiStarted)
                return n;
        }
        return -1;
    }
    // Needs a running fare: Marker() is null before the start and after the end, and is
    // dereferenced here unchecked.
    void Arrive(const TaxiCar& car) { Place(car, Marker()->transform().position()); }
    // A fare whose income is fixed at `income`, driven to its end at the marker.
    void ArriveWithIncome(const TaxiCar& car, float income) {
        // With the booster at zero the income set below stays as it is on the way to the marker;
        // the whole-dollar amounts the tests expect depend on that.
        car.detail->TaxiBoosterIncome = 0.0f;
        StartFare(car);
        // Set only after the start, so that the value belongs to the fare now running.
        car.detail->cursaIncome = income;
        Arrive(car);
        Frames(ArrivalFrames());
    }
    int ArrivalFrames() const {
        // 0.8 s at 60 frames a second is 48 frames; the two extra ones carry the test past the
        // moment the delay ends, so about 50.
        return static_cast<int>(taxiDestinationController::kArrivalSeconds * 60) + 2;
    }
};

TEST_F(TaxiFareTest, TaxiEnteringAClientIsOfferedTheFareAndLeavingWithdrawsIt) {
    MakeDestinations(2);
    TaxiClientController* client = MakeClient();
    TaxiCar car = MakeTaxi();
    Place(car, kClientAt);
    const GameObject* modal = CopyOf("TaxiStart");
    ASSERT_NE(modal, nullptr);
    EXPECT_EQ(Label(modal, "Title"), "Airport");
    EXPECT_EQ(Label(modal, "SubTitle"), "In a hurry");
    EXPECT_EQ(Label(modal, "Time"), "60");
    EXPECT_TRUE(car.startControl->activeSelf());
    EXPECT_EQ(car.detail->cursaTaxiInCurs.Get(), &client->gameObject());

    Place(car, kFarAway);
    EXPECT_EQ(CopyOf("TaxiStart"), nullptr);
    EXPECT_FALSE(car.startControl->activeSelf());
    // A client held in cursaTaxiInCurs therefore does not mean that a fare is running;
    // isCursaTaxiStarted tells that.
    EXPECT_EQ(car.detail->cursaTaxiInCurs.Get(), &client->gameObject()) << "the car keeps the client";

    Place(car, kClientAt);
    // Exactly one copy: the modal of the first entry is gone and the second entry opened its own.
    EXPECT_EQ(Copies("TaxiStart"), 1);
}

TEST_F(TaxiFareTest, CarThatIsNoTaxiGetsANoticeOnEveryEntryAndNoFare) {
    MakeDestinations(2);
    MakeClient();
    TaxiCar car = MakeTaxi(false);
    for (int entry = 0; entry < 2; ++entry) {
        Place(car, kClientAt);
        Place(car, kFarAway);
    }
    // Two copies after two entries also show that driving off does not remove a notice, unlike the
    // start modal.
    EXPECT_EQ(Copies("BuyTaxiNotice"), 2);
    EXPECT_EQ(Copies("TaxiStart"), 0);
    EXPECT_FALSE(car.startControl->activeSelf());
}

TEST_F(TaxiFareTest, StartingSeatsTheClientPlacesTheMarkerAndStartsTheCountdown) {
    // A single destination makes the draw certain, so the pointer and the marker can be compared
    // with destinations[0].
    const std::vector<GameObject*> destinations = MakeDestinations(1);
    TaxiClientController* client = MakeClient();
    TaxiCar car = MakeTaxi();
    StartFare(car);

    EXPECT_FALSE(client->gameObject().activeSelf()) << "the client leaves the roadside";
    EXPECT_EQ(CopyOf("TaxiStart"), nullptr);
    EXPECT_TRUE(car.detail->isCursaTaxiStarted);
    EXPECT_FALSE(car.signFree->activeSelf());
    EXPECT_TRUE(car.signTaken->activeSelf());
    EXPECT_FALSE(car.startControl->activeSelf());
    EXPECT_TRUE(car.arrow->activeSelf());
    EXPECT_EQ(car.pointer->directionToPoint.Get(), destinations[0]);

    const GameObject* seated = Seated();
    ASSERT_NE(seated, nullptr);
    EXPECT_EQ(seated->transform().parent(), &car.seat->transform());
    EXPECT_TRUE(seated->GetComponent<ClientTaxiAnimationController>()->isWaitingInCar);
    EXPECT_TRUE(seated->GetComponent<Animator>()->GetBool(ClientTaxiAnimationController::kParameter));

    const GameObject* placed = Marker();
    ASSERT_NE(placed, nullptr);
    EXPECT_TRUE(placed->activeInHierarchy());
    EXPECT_EQ(placed->transform().position(), destinations[0]->transform().position());

    EXPECT_TRUE(FareTimer().cursaTaxiStarted);
    // Below the full 60, so the countdown has already taken a step, not merely been switched on.
    EXPECT_LT(FareTimer().timeLeft, 60.0f);
}

TEST_F(TaxiFareTest, TaxiWithAFareRunningPassesOtherClientsBy) {
    MakeDestinations(2);
    MakeClient();
    TaxiClientController* other = MakeClient({50.0f, 0.0f, 0.0f});
    TaxiCar car = MakeTaxi();
    StartFare(car);
    GameObject* running = car.detail->cursaTaxiInCurs.Get();
    Place(car, {50.0f, 0.0f, 0.0f});
    EXPECT_EQ(CopyOf("TaxiStart"), nullptr);
    EXPECT_EQ(Copies("BuyTaxiNotice"), 0);
    EXPECT_EQ(car.detail->cursaTaxiInCurs.Get(), running);
    // Makes sure the comparison above means something: it would also hold if the car had been tied
    // to the second client from the beginning.
    EXPECT_NE(running, &other->gameObject());
}

// With n destinations, indices 0 to n - 2 are drawn; a single one is always drawn.
TEST_F(TaxiFareTest, DestinationIsDrawnFromAllButTheLastUnlessItIsTheOnlyOne) {
    const struct {
        int count;
        std::set<int> drawn;
    } cases[] = {{1, {0}}, {3, {0, 1}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        // The list of the previous round has to go first, with a frame run after it, or a search
        // by tag could still meet the old holder. With no list yet the search gives null.
        GameObject* holder = engine->FindWithTag(TaxiClientDestinationController::kTag);
        if (holder != nullptr)
            engine->Destroy(holder);
        Frames(1);
        const std::vector<GameObject*> destinations = MakeDestinations(c.count);
        TaxiClientController* client = MakeClient();
        std::set<int> seen;
        // If two indices are equally likely, 300 draws practically cannot miss one of them, so the
        // set can be compared exactly.
        for (int i = 0; i < 300; ++i) {
            client->SelectDestination();
            for (int d = 0; d < c.count; ++d)
                if (client->destinationPosition.Get() == destinations[static_cast<std::size_t>(d)])
                    seen.insert(d);
        }
        EXPECT_EQ(seen, c.drawn);
    }
}

// The design rules out an empty destination list; met anyway, no fare starts
// and no index is drawn from the empty list.
TEST_F(TaxiFareTest, EmptyDestinationListStartsNoFare) {
    MakeDestinations(0);
    TaxiClientController* client = MakeClient();
    TaxiCar car = MakeTaxi();
    Place(car, kClientAt);
    // The start modal opens even with no destinations; the refusal comes only on confirming, with
    // one log entry, and leaves the roof sign and the client as they were.
    CopyOf("TaxiStart")->GetComponent<TaxiStartModalController>()->StartTaxiMission();
    Frames(1);
    EXPECT_FALSE(car.detail->isCursaTaxiStarted);
    EXPECT_FALSE(FareTimer().cursaTaxiStarted);
    EXPECT_TRUE(car.signFree->activeSelf());
    EXPECT_FALSE(car.signTaken->activeSelf());
    EXPECT_TRUE(client->gameObject().activeSelf());
    EXPECT_EQ(Seated(), nullptr);
    EXPECT_EQ(LogCount("TaxiClientController: "), 1);
}

TEST_F(TaxiFareTest, CountdownOfSixtyShowsFiftyNineAndFailsAfterFourThousandFrames) {
    MakeDestinations(2);
    MakeClient();
    TaxiCar car = MakeTaxi();
    Place(car, kClientAt);
    CopyOf("TaxiStart")->GetComponent<TaxiStartModalController>()->StartTaxiMission();
    // This frame takes the time from 60 to 59.985, and the label keeps the first three characters,
    // "59.". It is the frame added as + 1 to the count below; should the helper give -1, the sum
    // is 0 and the lower bound fails.
    Frames(1);
    EXPECT_EQ(timer->text, "Time Left: 59.'s");
    // 4000 frames by the design's count; float steps of 0.015 leave a sliver
    // for one frame more.
    const int frames = FramesUntilCountdownEnds(4100) + 1;
    EXPECT_GE(frames, 4000);
    EXPECT_LE(frames, 4001);
    EXPECT_EQ(timer->text, "");
    EXPECT_NE(CopyOf("TaxiFinishFail"), nullptr);
}

// The design's worked example: an income of 123.87 pays 123 in time and 61
// when the time ran out; the wallet adds twice what it is passed.
TEST_F(TaxiFareTest, ArrivalPaysTheWholeIncomeAndTimeRunningOutHalfOfIt) {
    const struct {
        const char* name;
        bool arrive;
        const char* modal;
        const char* pay;
        int credits;
    } cases[] = {
        {"in time", true, "TaxiFinish", "123$", 246},
        {"time ran out", false, "TaxiFinishFail", "61$", 122},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh world, since the credits are compared as totals: carried over,
        // the second case would end at 246 + 122 = 368 instead of 122.
        FreshStart(*date);
        MakeCity();
        MakeTemplates();
        MakeDestinations(2);
        MakeClient({0.0f, 0.0f, 0.0f}, 1.0f); // 67 frames
        TaxiCar car = MakeTaxi();
        car.detail->TaxiBoosterIncome = 0.0f;
        StartFare(car);
        car.detail->cursaIncome = 123.87f;
        if (c.arrive) {
            Arrive(car);
            EXPECT_FALSE(car.controller->canControl) << "control goes at the marker";
            EXPECT_TRUE(car.detail->isCursaTaxiStarted) << "for 0.8 s more";
            Frames(ArrivalFrames());
        } else {
            // The time of 1.0 is used up after 67 steps of 0.015, well within the limit of 200, so
            // the result needs no check.
            FramesUntilCountdownEnds(200);
            EXPECT_FALSE(car.controller->canControl);
        }
        Frames(1);
        const GameObject* modal = CopyOf(c.modal);
        ASSERT_NE(modal, nullptr);
        EXPECT_EQ(Label(modal, "Result"), c.pay);
        EXPECT_EQ(Label(modal, "SubTitle"), UiQuestController::kTaxiSubtitle);
        // The two modals exclude each other: a fare that ended in time must not also report a
        // failure.
        EXPECT_EQ(Copies("TaxiFinish") + Copies("TaxiFinishFail"), 1);

        // The fare is over on the car: roof free, pointer off, figure and marker gone.
        EXPECT_FALSE(car.detail->isCursaTaxiStarted);
        EXPECT_TRUE(car.signFree->activeSelf());
        EXPECT_FALSE(car.signTaken->activeSelf());
        EXPECT_FALSE(car.finishControl->activeSelf());
        EXPECT_FALSE(car.arrow->activeSelf());
        EXPECT_EQ(Seated(), nullptr);
        EXPECT_EQ(Marker(), nullptr);
        EXPECT_FALSE(FareTimer().cursaTaxiStarted);
        EXPECT_FALSE(SavedProfile()->isFirstTime) << "ending a fare ends the first run, on disk";
        EXPECT_FALSE(car.controller->canControl) << "until collection";

        // False collects the plain pay. Control returns within this call, as no frame runs before
        // the check.
        modal->GetComponent<UiQuestController>()->FinishParkingQuest(false);
        EXPECT_TRUE(car.controller->canControl);
        EXPECT_EQ(Credits(), c.credits);
    }
}

// Reaching the marker with less than 0.8 s left fails the fare; the arrival's
// own end then finds no fare and does nothing, not even to a later fare.
TEST_F(TaxiFareTest, ArrivalWithinTheLastEightTenthsOfASecondFails) {
    MakeDestinations(2);
    MakeClient({0.0f, 0.0f, 0.0f}, 0.3f); // 20 frames
    TaxiCar car = MakeTaxi();
    StartFare(car);
    Arrive(car);
    // The countdown of 20 frames ends before the arrival's 48, so the fare has failed by then; the
    // wait goes beyond both to show that the late arrival adds no second modal.
    Frames(ArrivalFrames() + 5);
    EXPECT_EQ(Copies("TaxiFinishFail"), 1);
    EXPECT_EQ(Copies("TaxiFinish"), 0);
}

TEST_F(TaxiFareTest, LateArrivalLeavesAFareBegunSinceAlone) {
    MakeDestinations(2);
    MakeClient({0.0f, 0.0f, 0.0f}, 0.3f);
    TaxiClientController* second = MakeClient({50.0f, 0.0f, 0.0f}, 60.0f);
    TaxiCar car = MakeTaxi();
    StartFare(car);
    Arrive(car);
    // 25 lies between the countdown's 20 frames and the arrival's 48. With fewer there would be no
    // fail modal to collect; with more than 48 the old arrival would be over before the second
    // fare begins.
    Frames(25); // the time runs out, the arrival's delay is still pending
    CopyOf("TaxiFinishFail")->GetComponent<UiQuestController>()->FinishParkingQuest(false);
    StartFare(car, second->transform().position());
    ASSERT_TRUE(car.detail->isCursaTaxiStarted);
    Frames(ArrivalFrames());
    EXPECT_TRUE(car.detail->isCursaTaxiStarted);
    EXPECT_TRUE(FareTimer().cursaTaxiStarted);
    EXPECT_EQ(Copies("TaxiFinish"), 0);
}

TEST_F(TaxiFareTest, IncomeStopsGrowingOnceItHasReachedFiveHundredEighty) {
    MakeDestinations(2);
    MakeClient();
    TaxiCar car = MakeTaxi();
    StartFare(car);
    car.detail->cursaIncome = 579.9f;
    Frames(1);
    const float once = car.detail->cursaIncome;
    // A single step adds between 0.07 and 0.23, so the income may end slightly above 580: a step
    // of 0.2 gives 580.1, which is accepted.
    EXPECT_GT(once, 579.9f + 0.07f);
    EXPECT_LE(once, 579.9f + 0.23f);
    Frames(10);
    EXPECT_EQ(car.detail->cursaIncome, once);
}

TEST_F(TaxiFareTest, MeterShowsTheIncomeEveryFiveSecondsAndZeroAfterTheEnd) {
    MakeDestinations(2);
    // At 0.015 a frame, 600 lasts 40000 frames, so the countdown cannot end the fare while the
    // meter is watched.
    MakeClient({0.0f, 0.0f, 0.0f}, 600.0f);
    TaxiCar car = MakeTaxi();
    StartFare(car);
    EXPECT_EQ(car.meter->text, "0.00$") << "the first refresh comes 5 s into the fare";
    Frames(5 * 60);
    const std::string reading = car.meter->text;
    EXPECT_NE(reading, "0.00$");
    // The reading is a snapshot from the last refresh and the income has grown since, so it may be
    // lower but not higher. std::stof stops at the dollar sign.
    EXPECT_LE(std::stof(reading), car.detail->cursaIncome);
    Frames(60);
    EXPECT_EQ(car.meter->text, reading) << "held between refreshes";
    Arrive(car);
    // Five seconds beyond the arrival, so that a refresh falls after the fare's end.
    Frames(ArrivalFrames() + 5 * 60);
    EXPECT_EQ(car.meter->text, "0.00$");
}

TEST_F(TaxiFareTest, PauseHoldsTheCountdownTheIncomeAndTheArrivalDelay) {
    MakeDestinations(2);
    MakeClient();
    TaxiCar car = MakeTaxi();
    StartFare(car);
    Arrive(car);
    const float timeLeft = FareTimer().timeLeft;
    const float income = car.detail->cursaIncome;
    Manager().gameIsPaused = true;
    // Ten seconds, far longer than the arrival's delay, which would have run out if it counted
    // paused time. The values are compared exactly, as not even one step may be taken.
    Frames(600);
    EXPECT_EQ(FareTimer().timeLeft, timeLeft);
    EXPECT_EQ(car.detail->cursaIncome, income);
    EXPECT_TRUE(car.detail->isCursaTaxiStarted) << "the arrival's 0.8 s wait for game time";
    Manager().gameIsPaused = false;
    Frames(ArrivalFrames());
    EXPECT_FALSE(car.detail->isCursaTaxiStarted);
    EXPECT_NE(CopyOf("TaxiFinish"), nullptr);
}

// Every client's finish modal must carry a UiQuestController. One that does
// not would leave the car without control and the fare unpaid: it is paid
// at once instead.
TEST_F(TaxiFareTest, FinishModalWithoutItsControllerPaysAtOnceAndGivesControlBack) {
    MakeDestinations(2);
    TaxiClientController* client = MakeClient();
    client->modalFinish = Template("BareModal");
    TaxiCar car = MakeTaxi();
    // 40.5 is cut to 40, and the wallet adds twice that: 80. No modal button is pressed; the
    // fare's end alone pays.
    ArriveWithIncome(car, 40.5f);
    EXPECT_TRUE(car.controller->canControl);
    EXPECT_EQ(Credits(), 80);
    EXPECT_EQ(LogCount("CarDetailController: the finish modal"), 1);
}

TEST_F(TaxiFareTest, DoubledCollectionOfAFarePaysTwiceThroughTheVideo) {
    MakeDestinations(2);
    MakeClient();
    TaxiCar car = MakeTaxi();
    ArriveWithIncome(car, 150.2f);
    CopyOf("TaxiFinish")->GetComponent<UiQuestController>()->FinishParkingQuest(true);
    // The doubled pay comes through the video, so its result has to be in before the credits are
    // read: 150.2 is cut to 150, doubled to 300, and the wallet adds twice that, 600.
    AwaitResult();
    EXPECT_EQ(Credits(), 600);
    EXPECT_TRUE(car.controller->canControl);
}

} // namespace
} // namespace roamer::testing
