/*
 * Checks a map's entry in the main menu: its price text, the purchase, the look of an owned map
 * and the way to the garage. MakeEntry wires one entry to its own label, objects and refusal panel
 * and runs its first frame, so it has started before a test acts on it. BuyLevel and LoadLevel are
 * then called as the buttons would call them, and the results are read from the profile, the saved
 * file, the objects' active state and the error log. The profile exists only after StartGame; the
 * last test also covers calls made before it.
 */
#include <algorithm>

#include "WorldFixture.h"
#include "world/LevelController.h"

namespace roamer::testing {
namespace {

// One map entry as the main menu sets it up: a price label, a buy button that
// hides once owned, a drive button that shows once owned, and the panel.
struct Entry {
    LevelController* level = nullptr;
    Text* price = nullptr;
    GameObject* buy = nullptr;
    GameObject* drive = nullptr;
};

class LevelControllerTest : public WorldTest {
protected:
    Entry MakeEntry(int id, int levelId, int price) {
        Entry e;
        e.price = Label("Price");
        e.buy = Object("Buy");
        e.drive = Object("Drive", false);
        // Inactive until its fields are set, so that Start, which writes the label and checks
        // ownership, finds them filled in.
        GameObject* object = Object("Level", false);
        e.level = object->AddComponent<LevelController>();
        e.level->Id = id;
        e.level->LevelId = levelId;
        e.level->price = price;
        e.level->guiPrice = e.price;
        e.level->objsToHide = {e.buy};
        e.level->objsToShow = {e.drive};
        e.level->notEnoughMoney = PanelTemplate("NotEnoughMoney");
        object->SetActive(true);
        Frames(1); // its Start
        return e;
    }

    PlayerData& Profile() { return *Manager().GetPlayerData(); }
    // Counts instead of testing for presence, so an id bought twice shows as 2. The list must not
    // be null here.
    int Owned(int id) { return static_cast<int>(std::ranges::count(*Profile().OwnedLevels, id)); }
};

TEST_F(LevelControllerTest, PriceTextsAreFreeForZeroElseDigitsAndDollar) {
    StartGame();
    const std::vector<std::pair<int, std::string>> cases = {
        {0, "Free"}, {1, "1$"}, {3000, "3000$"}, {15000, "15000$"}, {2147483647, "2147483647$"}};
    for (const auto& [price, text] : cases) {
        SCOPED_TRACE(price);
        EXPECT_EQ(LevelController::PriceText(price), text);
        EXPECT_EQ(MakeEntry(7, 2, price).price->text, text) << "the label is written when the entry starts";
    }
}

TEST_F(LevelControllerTest, BuyingNeedsAtLeastThePriceAndOnlyThenChangesAnything) {
    StartGame();
    struct Case {
        int credits;
        int price;
        bool bought;
        int creditsAfter;
    };
    // Enough means at least the price: 3000 credits for a 3000 map buy it and leave 0. A free map
    // follows the same rule, so a balance of -5 is refused even at price 0.
    const std::vector<Case> cases = {
        {2999, 3000, false, 2999}, {3000, 3000, true, 0}, {5000, 3000, true, 2000},
        {0, 0, true, 0},           {-5, 0, false, -5},    {100, 0, true, 100},
    };
    int id = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.credits) + " credits for a map at " + std::to_string(c.price));
        Profile().Credits = c.credits;
        // A file left by the case before would pass for a save made by this one.
        std::filesystem::remove(ProfileFile());
        // A new id for each case; a reused one could already be owned, and the entry would start
        // with its buy button hidden.
        const Entry e = MakeEntry(++id, 3, c.price);
        // Panels from earlier refusals may still be in the scene, so only the difference counts.
        const int panelsBefore = CountNamed("NotEnoughMoney(Clone)");

        e.level->BuyLevel();

        EXPECT_EQ(Profile().Credits, c.creditsAfter);
        EXPECT_EQ(Owned(id), c.bought ? 1 : 0);
        EXPECT_EQ(CountNamed("NotEnoughMoney(Clone)") - panelsBefore, c.bought ? 0 : 1);
        EXPECT_EQ(e.buy->activeSelf(), !c.bought);
        EXPECT_EQ(e.drive->activeSelf(), c.bought);
        // A refused purchase writes nothing; a purchase is on disk at once.
        ASSERT_EQ(SavedProfile().has_value(), c.bought);
        if (c.bought) {
            EXPECT_EQ(SavedProfile()->Credits, c.creditsAfter);
            EXPECT_EQ(static_cast<int>(std::ranges::count(*SavedProfile()->OwnedLevels, id)), 1);
        }
    }
}

// BuyLevel does not ask whether the map is owned already: 1000 - 400 - 400 leaves 200.
TEST_F(LevelControllerTest, BuyingTwiceAppendsTheIdTwiceAndPaysTwice) {
    StartGame();
    Profile().Credits = 1000;
    const Entry e = MakeEntry(3, 6, 400);
    e.level->BuyLevel();
    e.level->BuyLevel(); // the buy button is hidden by now, but a bound call still buys
    EXPECT_EQ(Owned(3), 2);
    EXPECT_EQ(Profile().Credits, 200);
    EXPECT_FALSE(e.buy->activeSelf());
    EXPECT_TRUE(e.drive->activeSelf());
}

TEST_F(LevelControllerTest, BuyingCreatesTheListWhenTheProfileHasNone) {
    StartGame();
    // Cleared before the entry is made, so its start has to cope with the null list as well as the
    // purchase.
    Profile().OwnedLevels = nullptr;
    const Entry e = MakeEntry(2, 2, 0);
    e.level->BuyLevel();
    ASSERT_TRUE(Profile().OwnedLevels);
    EXPECT_EQ(Owned(2), 1);
}

TEST_F(LevelControllerTest, CheckShowsTheOwnedStateAndLeavesAnUnownedEntryAlone) {
    StartGame();
    // Ownership is known before the entry starts, so the frame inside MakeEntry is enough to swap
    // the two objects without a call to Check.
    Profile().OwnedLevels = MakeList<std::int32_t>({4});
    const Entry owned = MakeEntry(4, 2, 5000); // owned before the menu opened
    EXPECT_FALSE(owned.buy->activeSelf());
    EXPECT_TRUE(owned.drive->activeSelf());

    const Entry other = MakeEntry(5, 3, 5000);
    other.drive->SetActive(true); // whatever the scene left: not owned, not touched
    // Check switches objects only for an owned map and does not restore the unowned look, so the
    // drive button stays as it was set.
    other.level->Check();
    EXPECT_TRUE(other.buy->activeSelf());
    EXPECT_TRUE(other.drive->activeSelf());

    // An object on both lists ends hidden.
    GameObject* both = Object("Both", false);
    owned.level->objsToShow.emplace_back(both);
    owned.level->objsToHide.emplace_back(both);
    owned.level->Check();
    EXPECT_FALSE(both->activeSelf());
}

TEST_F(LevelControllerTest, DrivingRecordsTheWantedLevelAndGoesToTheGarage) {
    StartGame();
    const Entry e = MakeEntry(1, 6, 0);
    e.level->LoadLevel();
    // The map itself, 6, is only remembered here; the scene that loads next is the garage, 1.
    EXPECT_EQ(Manager().wantedLevel, 6);
    EXPECT_TRUE(SavedProfile()) << "every scene change saves first";
    ASSERT_TRUE(UntilScene(1));
    EXPECT_EQ(Manager().wantedLevel, 6) << "kept across the load for the garage's drive action";
}

TEST_F(LevelControllerTest, AMissingPanelOrManagerIsReportedNotACrash) {
    Entry early;
    // Built without MakeEntry and before StartGame. Both calls have to return, and together they
    // log the missing profile once.
    early.level = Object("Level")->AddComponent<LevelController>();
    early.level->BuyLevel(); // before the manager exists
    early.level->LoadLevel();
    EXPECT_EQ(ErrorCount("has no profile"), 1);

    StartGame();
    const Entry e = MakeEntry(1, 2, 100);
    // The panel is needed only on a refusal, so this relies on a new profile holding less than 100
    // credits.
    e.level->notEnoughMoney = Ref<GameObject>();
    e.level->BuyLevel();
    EXPECT_EQ(ErrorCount("has no notEnoughMoney panel"), 1);
    EXPECT_EQ(Owned(1), 0);
}

} // namespace
} // namespace roamer::testing
