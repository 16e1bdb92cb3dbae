#include <string>
#include <vector>

#include "ads/AdsFixture.h"
#include "garage/GarageComponents.h"
#include "garage/GarageController.h"
#include "garage/NotEnoughMoneyCarController.h"
#include "platform/ui/Text.h"
#include "vehicle/CarDetailController.h"
#include "vehicle/VehicleGameComponents.h"

namespace roamer::testing {
namespace {

class NotEnoughMoneyTest : public AdsTest {
protected:
    void SetUp() override {
        AdsTest::SetUp();
        RegisterVehicleGameComponents();
        RegisterGarageComponents();
        StartGame();
        BuildPanel();
    }

    // The panel as a copy of its template: an offer hidden and a label.
    void BuildPanel() {
        GameObject* object = engine->CreateGameObject("NotEnoughMoneyCar");
        panel = object->AddComponent<NotEnoughMoneyCarController>();
        panel->halfPrice = engine->CreateGameObject("HalfPrice", &object->transform())->AddComponent<Text>();
        panel->halfPrice->text = "as set up";
        GameObject* offer = engine->CreateGameObject("AdHalfPrice", &object->transform());
        offer->SetActive(false);
        panel->adHalfPrice = offer;
    }

    // The dealer with a car on show at the given price.
    GarageController& Dealer(int price) {
        GameObject* object = engine->CreateGameObject("Garage");
        object->tag = "GarageController";
        object->SetActive(false);
        auto* garage = object->AddComponent<GarageController>();
        garage->isGarage = false;
        object->SetActive(true);
        Frames(1);
        GameObject* car = engine->CreateGameObject("Car");
        car->AddComponent<CarDetailController>()->Price = price;
        garage->currentDisplayedCar = car;
        return *garage;
    }

    void SetCredits(int credits) { Manager().GetPlayerData()->Credits = credits; }
    std::size_t OwnedCount() {
        const auto& cars = Manager().GetPlayerData()->OwnedCars;
        return cars ? cars->size() : 0;
    }
    bool PanelOpen() const { return engine->Find("NotEnoughMoneyCar") != nullptr; }

    NotEnoughMoneyCarController* panel = nullptr;
};

// The offer needs a balance strictly above half the price, where the video
// request itself takes a balance equal to half.
TEST_F(NotEnoughMoneyTest, HalfPriceIsOfferedOnlyBelowTheBalance) {
    struct Case {
        int price;
        int credits;
        bool offered;
        const char* text;
    };
    const std::vector<Case> cases = {
        {5000, 2500, false, "as set up"}, {5000, 2501, true, "2500$"},
        {2501, 2000, true, "1250$"},      {0, 1, true, "0$"},
        {0, 0, false, "as set up"},       {3, 1, false, "as set up"},
    };
    GarageController& garage = Dealer(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.price) + " with " + std::to_string(c.credits));
        garage.currentDisplayedCar->GetComponent<CarDetailController>()->Price = c.price;
        panel->halfPrice->text = "as set up";
        panel->adHalfPrice->SetActive(false);
        SetCredits(c.credits);
        panel->CalculateHalfPrice();
        EXPECT_EQ(panel->adHalfPrice->activeSelf(), c.offered);
        EXPECT_EQ(panel->halfPrice->text, c.text);
        EXPECT_EQ(panel->playerData, Manager().GetPlayerData());
    }
}

TEST_F(NotEnoughMoneyTest, WithoutAGarageNothingHappens) {
    SetCredits(100000);
    panel->CalculateHalfPrice();
    EXPECT_FALSE(panel->adHalfPrice->activeSelf());
    panel->BuyOnAd();
    Frames(1);
    EXPECT_TRUE(PanelOpen());
}

TEST_F(NotEnoughMoneyTest, ExtraCreditsAreDoubledAndThePanelStays) {
    SetCredits(100);
    panel->BuyMoreMoney();
    panel->BuyMoreMoney();
    Frames(1);
    EXPECT_EQ(Credits(), 4100);
    EXPECT_TRUE(PanelOpen());
}

TEST_F(NotEnoughMoneyTest, CloseDestroysThePanel) {
    panel->Close();
    Frames(1);
    EXPECT_FALSE(PanelOpen());
}

// Pressed with a balance equal to half the price: the panel would not have
// offered it, but the request itself takes it, the panel closes at once and
// the finished video buys the car.
TEST_F(NotEnoughMoneyTest, BuyOnAdRequestsTheHalfPriceVideoAndCloses) {
    StartAds();
    Dealer(5000);
    SetCredits(2500);
    const std::size_t owned = OwnedCount();
    panel->BuyOnAd();
    Frames(1);
    EXPECT_FALSE(PanelOpen());
    AwaitResult();
    EXPECT_EQ(OwnedCount(), owned + 1);
    EXPECT_EQ(Credits(), 0);
}

} // namespace
} // namespace roamer::testing
