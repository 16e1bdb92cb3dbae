/*
 * Checks buying a house, making it home and saving at it, all through the modal that a house opens
 * for the player's car. Enter fires a house's trigger and hands back the modal; a test then calls
 * BuyHouse, SetHouseHome or SaveGame on it as a button would, and reads the outcome in the
 * profile's records, on disk and in the number of open modals. A record belongs to a house by id
 * and scene index together, so the same ids appear on maps 2 and 6. Modals are counted only after
 * a frame has run, because destroyed objects go at its end.
 */
#include <optional>

#include "CityMapFixture.h"
#include "platform/physics/BoxCollider.h"

namespace roamer::testing {
namespace {

class HousesTest : public CityMapTest {
protected:
    void SetUp() override {
        CityMapTest::SetUp();
        // Profile() dereferences the manager's player data, so the game has to be started before a
        // test touches it.
        StartGame();
    }

    // The modal a house opens for the player's car, as the trigger opens it.
    ModalBuySetSaveHouseController* Enter(HouseHolderController& house) {
        house.OnTriggerEnter(Car());
        // A house that opened nothing leaves instance empty. The null passed on from here lets
        // Offered report that case.
        GameObject* modal = house.instance.Get();
        return modal != nullptr ? modal->GetComponent<ModalBuySetSaveHouseController>() : nullptr;
    }

    // Made on first use and then reused, so repeated entries come from one and the same car. The
    // Player tag sets it apart from the untagged traffic car, which opens nothing.
    Collider& Car() {
        if (car == nullptr) {
            GameObject* object = Object("PlayerCar");
            object->tag = "Player";
            car = object->AddComponent<BoxCollider>();
        }
        return *car;
    }

    // Enters the house afresh, replacing a modal it still has open, and names the one group shown
    // after checking it against the modal's type. Problems come back as text, so a failed
    // comparison prints the reason.
    std::string Offered(HouseHolderController& house) {
        ModalBuySetSaveHouseController* modal = Enter(house);
        if (modal == nullptr)
            return "no modal";
        const bool buy = modal->objsForBuy->activeSelf();
        const bool set = modal->objsForSetHome->activeSelf();
        const bool save = modal->objsForSaveGame->activeSelf();
        // The bools add up as 0 or 1: buy and save shown together give 2, no group gives 0, and
        // both are rejected.
        if (buy + set + save != 1)
            return "not exactly one group shown";
        const char* shown = buy ? "buy" : set ? "set" : "save";
        const char* typed = modal->type == ModalHouseType::buy   ? "buy"
                            : modal->type == ModalHouseType::set ? "set"
                                                                 : "save";
        return std::string(shown) == typed ? shown : "group and type disagree";
    }

    // Returns a copy, so it has to be asked again after each change. It is empty when no record
    // matches both id and scene.
    std::optional<HomeHouses> Record(int id, int scene) {
        for (const HomeHouses& h : *Profile().OwnedHouses)
            if (h.Id == id && h.sceneIndex == scene)
                return h;
        return std::nullopt;
    }

    Collider* car = nullptr;
};

// The comparison is strict: 5000 credits at a price of 5000 buy nothing, 5001 buy the house and
// leave 1. Maps differ, as there the exact price is enough.
TEST_F(HousesTest, OnlyABalanceAboveThePriceBuysAndTheBoughtHouseBecomesHome) {
    const struct {
        int credits;
        bool bought;
        int left;
    } cases[] = {{4999, false, 4999}, {5000, false, 5000}, {5001, true, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.credits);
        // One home on each of two maps. The house for sale is on map 6, so only the second mark
        // may change.
        Profile().OwnedHouses = MakeList<HomeHouses>({{1, 2, true}, {1, 6, true}});
        Profile().Credits = c.credits;
        HouseHolderController* house = House(3, 6, {30, 0, 0}, 5000);
        ModalBuySetSaveHouseController* modal = Enter(*house);
        ASSERT_NE(modal, nullptr);
        modal->BuyHouse();
        Frames(1);
        EXPECT_EQ(ModalCount(), 0) << "the modal closes either way";
        EXPECT_EQ(Profile().Credits, c.left);
        EXPECT_EQ(Record(3, 6).has_value(), c.bought);
        EXPECT_EQ(Record(1, 6)->isSetHome, !c.bought) << "buying takes the home mark off the old home";
        EXPECT_TRUE(Record(1, 2)->isSetHome) << "another map's home stays";
        const auto saved = SavedProfile();
        // The only buying case is 5001 - 5000, hence the literal 1. The new record has to be the
        // last one and already marked as home.
        if (c.bought) {
            ASSERT_TRUE(saved);
            EXPECT_EQ(saved->Credits, 1);
            EXPECT_TRUE(saved->OwnedHouses->back().isSetHome);
        }
        // The next case makes a house with the same id and scene, so this one has to go first.
        engine->Destroy(&house->gameObject());
        Frames(1);
    }
}

TEST_F(HousesTest, TheModalOffersWhatTheProfileSaysAboutTheHouse) {
    HouseHolderController* house1 = House(1, 6, {10, 0, 0});
    HouseHolderController* house3 = House(3, 6, {30, 0, 0});
    EXPECT_EQ(Offered(*house1), "save") << "the default home of the European map";
    EXPECT_EQ(Offered(*house3), "buy");

    Profile().Credits = 5001;
    Enter(*house3)->BuyHouse();
    EXPECT_EQ(Offered(*house1), "set");
    EXPECT_EQ(Offered(*house3), "save");

    Enter(*house1)->SetHouseHome();
    EXPECT_EQ(Offered(*house1), "save");
    EXPECT_EQ(Offered(*house3), "set") << "still owned, no longer home";
    ASSERT_TRUE(SavedProfile());
    // The two records of a new profile plus the bought house; moving the home changes marks and
    // adds no record.
    EXPECT_EQ(SavedProfile()->OwnedHouses->size(), 3u);
}

// House ids repeat from map to map: what is owned or home on one map says
// nothing about the house of the same id on another.
TEST_F(HousesTest, ARecordCountsOnlyForTheHouseOfItsOwnMap) {
    // House 3 is owned on map 2 without being home there, and has no record for map 6.
    Profile().OwnedHouses = MakeList<HomeHouses>({{1, 2, true}, {1, 6, true}, {3, 2, false}});
    HouseHolderController* usHouse3 = House(3, 2, {30, 0, 0});
    HouseHolderController* europeHouse3 = House(3, 6, {30, 0, 0});
    EXPECT_EQ(Offered(*usHouse3), "set");
    EXPECT_EQ(Offered(*europeHouse3), "buy") << "not bought a second time on the strength of map 2's record";

    HouseHolderController* europeHouse1 = House(1, 6, {10, 0, 0});
    Enter(*usHouse3)->SetHouseHome();
    EXPECT_FALSE(Record(1, 2)->isSetHome);
    EXPECT_TRUE(Record(3, 2)->isSetHome);
    EXPECT_TRUE(Record(1, 6)->isSetHome) << "the European home stays";

    // House 1 is home on map 6 already. Matching by id alone would put the home mark back on map
    // 2's house 1.
    Enter(*europeHouse1)->SetHouseHome();
    EXPECT_FALSE(Record(1, 2)->isSetHome) << "making house 1 home on map 6 leaves map 2's house 1 alone";
    EXPECT_TRUE(Record(3, 2)->isSetHome);
}

TEST_F(HousesTest, OnlyThePlayersCarOpensTheModalAndAnythingLeavingClosesIt) {
    HouseHolderController* house = House(1, 6, {10, 0, 0});
    GameObject* traffic = Object("TrafficCar");
    Collider* other = traffic->AddComponent<BoxCollider>();

    house->OnTriggerEnter(*other);
    EXPECT_FALSE(house->instance);

    house->OnTriggerEnter(Car());
    Frames(1);
    EXPECT_EQ(ModalCount(), 1);
    house->OnTriggerEnter(Car());
    Frames(1);
    EXPECT_EQ(ModalCount(), 1) << "a second entry replaces the open modal instead of stranding it";

    // Leaving is not filtered by tag as entering is: the traffic car closes the modal that the
    // player's car opened, at no cost.
    const int credits = Profile().Credits;
    house->OnTriggerExit(*other);
    Frames(1);
    EXPECT_EQ(ModalCount(), 0);
    EXPECT_EQ(Profile().Credits, credits);
    house->OnTriggerExit(Car()); // nothing left to close
}

TEST_F(HousesTest, ModalShowsThePriceAndSavesAtTheHomeHouse) {
    HouseHolderController* house = House(1, 6, {10, 0, 0}, 12500);
    ModalBuySetSaveHouseController* modal = Enter(*house);
    Frames(1);
    EXPECT_EQ(modal->priceText->text, "12500$");
    // With the old file gone, a profile found below can only have been written by SaveGame.
    std::filesystem::remove(ProfileFile());
    modal->SaveGame();
    Frames(1);
    EXPECT_TRUE(SavedProfile());
    EXPECT_EQ(ModalCount(), 0);
}

TEST_F(HousesTest, AHouseWithoutAModalTemplateSaysSoAndOpensNothing) {
    HouseHolderController* house = House(1, 6, {10, 0, 0});
    house->modalBuySetSaveHouse.Reset();
    house->OnTriggerEnter(Car());
    EXPECT_FALSE(house->instance);
    EXPECT_EQ(ErrorCount("has no modalBuySetSaveHouse"), 1);
}

} // namespace
} // namespace roamer::testing
