/*
 * Checks how the garage reads and changes the player's profile: ownership numbers, first cars,
 * owned and unlocked records, and the ways of buying. The numbering rules run on a bare profile,
 * the rest on a started garage. Records and unlocked ids that start-up should apply are put into
 * the profile before the garage is built, since they are read during its first frame. The purchase
 * and unlock tests place a car on show directly, without a pack or browsing. Results are read from
 * the live profile or from the saved one, where the saving itself is the point.
 */
#include <memory>
#include <string>
#include <vector>

#include "garage/CarPurchaseNoticeController.h"
#include "garage/GarageControllerFixture.h"

namespace roamer::testing {
namespace {

// The next number is the last record's number plus one, or 1 when there is no record. The order 7,
// 3 therefore gives 4 and not 8.
TEST(GarageRules, OwnershipNumberFollowsTheLastRecordNotTheLargest) {
    struct Case {
        const char* name;
        SharedList<OwnedCar> cars;
        int expected;
    };
    auto numbered = [](std::initializer_list<int> ids) {
        auto list = MakeList<OwnedCar>();
        for (int id : ids) {
            OwnedCar car;
            car.IdOwned = id;
            list->push_back(car);
        }
        return list;
    };
    // A profile may have no list at all, which has to count the same as an empty one.
    const std::vector<Case> cases = {
        {"absent list", nullptr, 1},       {"empty list", MakeList<OwnedCar>(), 1},
        {"1 2 7", numbered({1, 2, 7}), 8}, {"7 then 3", numbered({7, 3}), 4},
        {"single 0", numbered({0}), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerData profile;
        profile.OwnedCars = c.cars;
        EXPECT_EQ(GarageController::NextOwnershipNumber(profile), c.expected);
        // The purchase record takes its number from the same rule. It starts with 15 fuel and an
        // empty tuning list that is present, not null, unlike the records of the first cars.
        const OwnedCar bought = GarageController::BoughtCarRecord(42, profile);
        EXPECT_EQ(bought.Id, 42);
        EXPECT_EQ(bought.IdOwned, c.expected);
        EXPECT_EQ(bought.FuelAmount, 15.0f);
        EXPECT_EQ(bought.IdJante, 0);
        ASSERT_NE(bought.IdOptiuniDeTuning, nullptr);
        EXPECT_TRUE(bought.IdOptiuniDeTuning->empty());
    }
}

TEST_F(GarageTest, NewProfileInTheGarageGetsTwoFirstCarsSavedAndShownAsOwned) {
    StartGame();
    VehicleController* five = Car(5, 9000);
    VehicleController* sixteen = Car(16, 3000);
    VehicleController* other = Car(7);
    // The pack order is 7, 16, 5, yet the records must come out as 5, 16. The owned pack follows
    // the records, so the order of the real pack has no influence on it.
    GarageController& garage = Garage(true, {other, sixteen, five});

    // Nothing in the test asks for a save, so finding the records here shows that start-up stored
    // them itself.
    const auto saved = SavedProfile();
    ASSERT_TRUE(saved && saved->OwnedCars);
    ASSERT_EQ(saved->OwnedCars->size(), 2u);
    const int ids[] = {5, 16};
    for (int i = 0; i < 2; ++i) {
        const OwnedCar& r = (*saved->OwnedCars)[i];
        EXPECT_EQ(r.Id, ids[i]);
        EXPECT_EQ(r.IdOwned, i + 1);
        EXPECT_EQ(r.FuelAmount, 100.0f);
        EXPECT_EQ(r.IdOptiuniDeTuning, nullptr);
    }
    ASSERT_EQ(garage.OwnedCarPack.size(), 2u);
    // The owned pack refers to the catalogue templates themselves, which is why the number and
    // fuel of a record can be read back from the templates below.
    EXPECT_EQ(garage.OwnedCarPack[0].Get(), five);
    EXPECT_EQ(garage.OwnedCarPack[1].Get(), sixteen);
    EXPECT_EQ(Details(five).IdOwned, 1);
    EXPECT_EQ(Details(sixteen).IdOwned, 2);
    EXPECT_EQ(five->fuelTank, 100.0f);
    EXPECT_EQ(garage.PlayerOwnedCars.size(), 2u);
}

TEST_F(GarageTest, TheDealerNeverAddsFirstCars) {
    StartGame();
    GarageController& garage = Garage(false, {Car(5), Car(16)});
    EXPECT_TRUE(garage.OwnedCarPack.empty());
    const auto& cars = Manager().GetPlayerData()->OwnedCars;
    // An absent list and an empty one both mean that the dealer added nothing.
    EXPECT_TRUE(!cars || cars->empty());
}

// Two records of one model share its template (the later one's fuel and
// number win), and a model in two packs is owned from both.
TEST_F(GarageTest, OwnedRecordsLandOnEveryPackHoldingTheModel) {
    StartGame();
    // Record 99 has no car in the packs and is skipped. Model 3 has two records and so appears
    // twice, ending with number 4 and 60 fuel; model 8 has one record but two templates, the real
    // one listed before the taxi.
    OwnedCars() = {Record(3, 1, 20.0f), Record(99, 2), Record(3, 4, 60.0f), Record(8, 5)};
    VehicleController* real3 = Car(3);
    VehicleController* taxi8 = Car(8);
    VehicleController* real8 = Car(8);
    GarageController& garage = Garage(true, {real3, real8}, {taxi8});

    std::vector<VehicleController*> owned;
    for (const auto& car : garage.OwnedCarPack)
        owned.push_back(car.Get());
    EXPECT_EQ(owned, (std::vector<VehicleController*>{real3, real3, real8, taxi8}));
    EXPECT_EQ(Details(real3).IdOwned, 4);
    EXPECT_EQ(real3->fuelTank, 60.0f);
    EXPECT_EQ(Details(taxi8).IdOwned, 5);
}

TEST_F(GarageTest, UnlockedIdsClearTheLockInEveryPack) {
    StartGame();
    // Id 404 matches no car and must do no harm, while id 4 has to reach its template in both
    // packs.
    Manager().GetPlayerData()->IdUnlockedCars = MakeList<std::int32_t>({4, 404});
    VehicleController* real4 = Car(4);
    VehicleController* taxi4 = Car(4);
    VehicleController* locked = Car(6);
    Garage(false, {real4, locked}, {taxi4});
    EXPECT_FALSE(Details(real4).isLocked);
    EXPECT_FALSE(Details(taxi4).isLocked);
    EXPECT_TRUE(Details(locked).isLocked);
}

TEST_F(GarageTest, BuyingNeedsABalanceOfAtLeastThePrice) {
    struct Case {
        int credits;
        int price;
        bool bought;
        int left;
    };
    // A balance equal to the price is enough, and one credit less is not. Even a price of 0 is
    // refused at a balance of -1, because the comparison is still made.
    const std::vector<Case> cases = {
        {5000, 5000, true, 0},
        {4999, 5000, false, 4999},
        {8000, 5000, true, 3000},
        {-1, 0, false, -1},
    };
    StartGame();
    // The last record has number 7, so the first purchase gets 8 and the second gets 9.
    OwnedCars() = {Record(1, 1), Record(2, 7)};
    GarageController& garage = Garage(false, {});
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.credits) + " for " + std::to_string(c.price));
        VehicleController* car = Car(11, c.price);
        garage.currentDisplayedCar = &car->gameObject();
        Manager().GetPlayerData()->Credits = c.credits;
        // Taken anew for each case, because the garage and profile are shared and earlier
        // purchases stay in the list.
        const std::size_t before = OwnedCars().size();
        const int nextNumber = OwnedCars().back().IdOwned + 1;

        garage.BuyVehicle();

        EXPECT_EQ(Manager().GetPlayerData()->Credits, c.left);
        ASSERT_EQ(OwnedCars().size(), before + (c.bought ? 1 : 0));
        if (c.bought) {
            EXPECT_EQ(OwnedCars().back().Id, 11);
            EXPECT_EQ(OwnedCars().back().IdOwned, nextNumber);
        }
    }
}

// A free car (the test version, or the first car shown) costs nothing and
// takes the player to the garage at once.
TEST_F(GarageTest, TestVersionBuysForNothing) {
    StartGame();
    GarageController& garage = Garage(false, {});
    VehicleController* car = Car(13, 7000);
    garage.currentDisplayedCar = &car->gameObject();
    // Set after the first frame, so the purchase has to look at the flag when it happens. With a
    // balance of 0 and a price of 7000, a normal purchase would be refused.
    garage.isTestVersion = true;
    Manager().GetPlayerData()->Credits = 0;

    garage.BuyVehicle();

    EXPECT_EQ(Manager().GetPlayerData()->Credits, 0);
    ASSERT_EQ(OwnedCars().size(), 1u);
    EXPECT_EQ(OwnedCars()[0].Id, 13);
    Frames(300);
    EXPECT_EQ(engine->scenes.GetActiveScene().buildIndex, 1);
}

// Every way of buying shows the notice naming the bought car; a free car (the
// test version) takes it along to the garage.
TEST_F(GarageTest, BuyingShowsANoticeNamingTheCar) {
    StartGame();
    Scene& templates = engine->scenes.TemplateLibrary();
    GameObject* notice = templates.Adopt(std::make_unique<GameObject>("Notice"));
    GameObject* body = templates.Adopt(std::make_unique<GameObject>("Body"));
    // The text sits on the notice's first child, which is where shownMessages looks for it in each
    // copy.
    body->transform().SetParent(&notice->transform(), false);
    notice->AddComponent<CarPurchaseNoticeController>()->message = body->AddComponent<Text>();
    GarageController& garage =
        GarageWith(false, [&](GarageController& g) { g.CongratulationsModal = notice; });
    const auto shownMessages = [&] {
        std::vector<std::string> texts;
        for (GameObject* object : engine->AllObjects(true))
            if (object->name == "Notice(Clone)")
                texts.push_back(object->transform().GetChild(0)->gameObject().GetComponent<Text>()->text);
        return texts;
    };
    Manager().GetPlayerData()->Credits = 100000;

    VehicleController* full = Car(21, 3000);
    Details(full).Marca = "Kestrel R";
    garage.currentDisplayedCar = &full->gameObject();
    garage.BuyVehicle();
    EXPECT_EQ(shownMessages(),
              std::vector<std::string>{"The Kestrel R is yours. You will find it in your garage."});

    VehicleController* half = Car(22, 3000);
    Details(half).Marca = "Summit Trail";
    garage.currentDisplayedCar = &half->gameObject();
    garage.BuyVehicleAd();
    // The first notice is still there, so the second purchase makes two, with the newer one last.
    EXPECT_EQ(shownMessages().size(), 2u);
    EXPECT_EQ(shownMessages().back(), "The Summit Trail is yours. You will find it in your garage.");

    // Clears the two earlier notices, so that the one found after the scene change must belong to
    // the free car.
    for (GameObject* object : engine->AllObjects(true))
        if (object->name == "Notice(Clone)")
            engine->Destroy(object);
    VehicleController* testVersion = Car(23, 7000);
    Details(testVersion).Marca = "Porter Van";
    garage.currentDisplayedCar = &testVersion->gameObject();
    garage.isTestVersion = true;
    garage.BuyVehicle();
    Frames(300);
    ASSERT_EQ(engine->scenes.GetActiveScene().buildIndex, 1);
    // The notice was made before the garage scene loaded and has to survive that load.
    EXPECT_EQ(shownMessages(),
              std::vector<std::string>{"The Porter Van is yours. You will find it in your garage."});
    EXPECT_EQ(CarPurchaseNoticeController::MessageFor(""),
              "The car is yours. You will find it in your garage.");
}

TEST_F(GarageTest, HalfPriceRewardChargesHalfRoundedDownWithoutTestingTheBalance) {
    StartGame();
    GarageController& garage = Garage(false, {});
    VehicleController* car = Car(12, 2501);
    garage.currentDisplayedCar = &car->gameObject();
    Manager().GetPlayerData()->Credits = 1000;

    garage.BuyVehicleAd();

    // Half of 2501 is 1250 after rounding down, which takes the balance from 1000 to -250. A
    // normal purchase would have been refused here.
    EXPECT_EQ(Manager().GetPlayerData()->Credits, 1000 - 1250);
    ASSERT_EQ(OwnedCars().size(), 1u);
    EXPECT_EQ(OwnedCars()[0].IdOwned, 1);
}

TEST_F(GarageTest, UnlockRewardUnlocksTheCopyOnShowAndAppendsItsIdEvenTwice) {
    StartGame();
    Manager().GetPlayerData()->IdUnlockedCars = MakeList<std::int32_t>({9});
    VehicleController* template9 = Car(9);
    GarageController& garage = Garage(false, {});
    VehicleController* shown = Car(9);
    VehicleController* otherCopy = Car(9);
    VehicleController* otherModel = Car(3);
    // The copy on show is deliberately not the first of its model, so the test can tell the two
    // apart: the unlock has to clear both the displayed car and the first copy with the same id.
    garage._spawnedVehicles = {otherModel, otherCopy, shown};
    garage.currentDisplayedCar = &shown->gameObject();
    Details(template9).isLocked = true;

    garage.UnlockVehicle();

    EXPECT_FALSE(Details(shown).isLocked);
    EXPECT_FALSE(Details(otherCopy).isLocked); // the first copy of the model
    EXPECT_TRUE(Details(otherModel).isLocked);
    EXPECT_TRUE(Details(template9).isLocked); // reached at the next scene start
    const auto saved = SavedProfile();
    ASSERT_TRUE(saved && saved->IdUnlockedCars);
    // The id was already in the list, and it is appended again without a check for duplicates.
    EXPECT_EQ(*saved->IdUnlockedCars, (std::vector<std::int32_t>{9, 9}));
}

// The unlock saves the garage's profile; it must not undo a charge made since
// the garage last fetched it.
TEST_F(GarageTest, UnlockAfterABuyKeepsTheChargedBalance) {
    StartGame();
    GarageController& garage = Garage(false, {});
    VehicleController* bought = Car(14, 3000);
    garage.currentDisplayedCar = &bought->gameObject();
    Manager().GetPlayerData()->Credits = 8000;
    garage.BuyVehicle();
    PointsManager::instance->DecrementCredits(500); // spent elsewhere, after the fetch

    VehicleController* locked = Car(15);
    garage.currentDisplayedCar = &locked->gameObject();
    garage.UnlockVehicle();

    const auto saved = SavedProfile();
    ASSERT_TRUE(saved);
    // 8000 less the 3000 for the car and the 500 spent elsewhere leaves 4500. Saving a profile
    // fetched before the last charge would bring back 5000.
    EXPECT_EQ(saved->Credits, 4500);
    ASSERT_TRUE(saved->OwnedCars);
    // The purchase record must also be in what the unlock saves, not just the balance.
    EXPECT_EQ(saved->OwnedCars->size(), 1u);
}

} // namespace
} // namespace roamer::testing
