// Browsing, choosing and leaving the garage: the pack chooser, the display
// copies, the price labels, the camera views and the drive and test-drive
// actions.

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "garage/GarageCarDetailController.h"
#include "garage/GarageControllerFixture.h"
#include "platform/ui/Dropdown.h"

namespace roamer::testing {
namespace {

// The spawn point lies off the origin, so a copy left at the origin fails the position checks.
constexpr glm::vec3 kSpawn{10.0f, 0.0f, 5.0f};

// A garage screen as the scenes lay it out: chooser, price labels, detail
// panel, spawn point, camera pivot with its two targets and three views, and
// the browse / chosen / tuning control groups.
class ShowroomTest : public GarageTest {
protected:
    // Builds the screen objects, then the garage, and returns after the garage's first frame, so
    // start-up and the first set of copies are already done. The chooser gets its entry beforehand
    // because start-up works with it: in the garage it is switched to the owned pack. Profile data
    // that start-up reads has to be in place before the call.
    GarageController& Open(bool isGarage, std::vector<Ref<VehicleController>> real, int entry = 0,
                           std::vector<Ref<VehicleController>> taxi = {},
                           std::vector<Ref<VehicleController>> suv = {}) {
        chooser = engine->CreateGameObject("Chooser")->AddComponent<Dropdown>();
        chooser->value = entry;
        price = Label("Price");
        halfPrice = Label("HalfPrice");
        panel = engine->CreateGameObject("Details")->AddComponent<GarageCarDetailController>();
        panel->titleLabel2 = Label("Title");
        GameObject* spawn = engine->CreateGameObject("Spawn");
        spawn->transform().SetPosition(kSpawn);
        pivot = engine->CreateGameObject("Pivot");
        generalView = engine->CreateGameObject("GeneralView");
        generalView->transform().SetPosition({3.0f, 0.0f, 4.0f});
        wheelView = engine->CreateGameObject("WheelView");
        wheelView->transform().SetPosition({-1.0f, 2.0f, 0.0f});
        // Tests that loop over cases call Open again after StartEngine; without the clear,
        // views[0] to views[2] would still point at the objects of the earlier engine.
        views.clear();
        for (int i = 0; i < 3; ++i)
            views.push_back(engine->CreateGameObject("View" + std::to_string(i)));
        browse = engine->CreateGameObject("Browse");
        chosen = engine->CreateGameObject("Chosen");
        // The screen begins in the browsing state, so the chosen group is hidden. Tuning is left
        // on, which lets the choosing test see it outlast a choice and go off on the way back.
        chosen->SetActive(false);
        tuning = engine->CreateGameObject("Tuning");
        return GarageWith(isGarage, [&](GarageController& g) {
            g.RealCarPack = std::move(real);
            g.TaxiCarPack = std::move(taxi);
            g.SuvCarPack = std::move(suv);
            g.dropDownCarPack = chooser;
            g.currentPrice = price;
            g.currentHalfPrice = halfPrice;
            g.detailPanelObject = &panel->gameObject();
            g.spawnPosition = spawn;
            g.cameraPivotPosition = pivot;
            // The order counts: tuning option 0 sends the pivot to the first target and option 1
            // to the second, and giving a car back heads for the first.
            g.cameraPositionsInGarage = {generalView, wheelView};
            g.cameras = {views[0], views[1], views[2]};
            g.VehicleSelection = {browse};
            g.VehicleDeselection = {chosen};
            g.ElementeTuning = {tuning};
        });
    }

    // Hidden copies are included and the garage's own order is kept, so comparing the result
    // checks the sorting as well as the contents. Each entry is dereferenced, so the copies must
    // still be alive.
    static std::vector<int> CopyIds(const GarageController& garage) {
        std::vector<int> ids;
        for (const auto& copy : garage._spawnedVehicles)
            ids.push_back(Details(copy.Get()).Id);
        return ids;
    }

    // The ids of the copies on screen: exactly one while browsing.
    static std::vector<int> ShownIds(const GarageController& garage) {
        std::vector<int> ids;
        for (const auto& copy : garage._spawnedVehicles)
            if (copy->gameObject().activeSelf())
                ids.push_back(Details(copy.Get()).Id);
        return ids;
    }

    // Gives the index of the first active view, or -1 when none is active. A second active view
    // would go unnoticed here, which is why the camera test also counts them.
    int ActiveView() const {
        for (std::size_t i = 0; i < views.size(); ++i)
            if (views[i]->activeSelf())
                return static_cast<int>(i);
        return -1;
    }

    // Null until Open has run, and pointed at new objects each time it runs again. They are plain
    // pointers, so they must not be used once StartEngine has replaced the engine they came from.
    Dropdown* chooser = nullptr;
    Text* price = nullptr;
    Text* halfPrice = nullptr;
    GarageCarDetailController* panel = nullptr;
    GameObject* pivot = nullptr;
    GameObject* generalView = nullptr;
    GameObject* wheelView = nullptr;
    std::vector<GameObject*> views;
    GameObject* browse = nullptr;
    GameObject* chosen = nullptr;
    GameObject* tuning = nullptr;
};

// The label rules are static functions, so they are tested without an engine or a garage.
TEST(GarageRules, PriceLabelsReadFreeOrThePriceAndItsHalf) {
    struct Case {
        int price;
        const char* full;
        const char* half;
    };
    // Free depends on the full price being 0, not on the half: a price of 1 halves to 0 yet reads
    // 0$. Halving is integer division that drops the fraction towards zero, so 2501 gives 1250 and
    // -3 gives -1.
    const Case cases[] = {
        {0, "Free", "Free"}, {2501, "2501$", "1250$"}, {8000, "8000$", "4000$"},
        {1, "1$", "0$"},     {-3, "-3$", "-1$"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.price);
        EXPECT_EQ(GarageController::PriceText(c.price), c.full);
        EXPECT_EQ(GarageController::HalfPriceText(c.price), c.half);
    }
}

// The step is a distance, not a fraction of the way. A step that reaches or passes the target has
// to stop on it, and a step that is zero, negative or not a number must leave the point where it
// was.
TEST(GarageRules, CameraStepMovesStraightAndLandsOnTheTarget) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        glm::vec3 from;
        float step;
        glm::vec3 expected;
    };
    const glm::vec3 to{3.0f, 0.0f, 4.0f}; // 5 from the origin
    // From the origin a step of 1 covers a fifth of the distance 5, which gives 0.6 and 0.8. From
    // x 2.9 just 0.1 is left, so a step of 1 would overshoot and must end on the target. Starting
    // on the target makes the distance zero, where a careless division would yield not-a-number.
    const Case cases[] = {
        {"a step on the way", {0, 0, 0}, 1.0f, {0.6f, 0.0f, 0.8f}},
        {"exactly the distance", {0, 0, 0}, 5.0f, to},
        {"nearer than a step", {2.9f, 0, 4}, 1.0f, to},
        {"already there, no time", to, 0.0f, to},
        {"no time", {0, 0, 0}, 0.0f, {0, 0, 0}},
        {"negative speed stays put", {0, 0, 0}, -1.0f, {0, 0, 0}},
        {"not a number stays put", {0, 0, 0}, nan, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const glm::vec3 got = GarageController::StepToward(c.from, to, c.step);
        // The tolerance absorbs float rounding in the partial step; a not-a-number result still
        // fails, since no comparison with it holds.
        EXPECT_NEAR(got.x, c.expected.x, 1e-6f);
        EXPECT_NEAR(got.y, c.expected.y, 1e-6f);
        EXPECT_NEAR(got.z, c.expected.z, 1e-6f);
    }
    EXPECT_EQ(GarageController::StepToward({2.9f, 0, 4}, to, 1.0f), to); // exactly, not nearly
}

// Equal prices keep their pack order; only the first copy is shown, hidden
// copies wait at the spawn point, none of them drivable.
TEST_F(ShowroomTest, PackChangeSortsStablyByPriceAndOffersTheFirstCopyFree) {
    // The pack goes in as 8000, 3000, 8000, 3000. Sorting by price alone could return either order
    // within a pair; a stable sort must give 2, 4 and then 1, 3.
    StartGame();
    VehicleController* a = Car(1, 8000);
    VehicleController* b = Car(2, 3000);
    VehicleController* c = Car(3, 8000);
    VehicleController* d = Car(4, 3000);
    GarageController& garage = Open(false, {a, b, c, d});

    EXPECT_EQ(CopyIds(garage), (std::vector<int>{2, 4, 1, 3}));
    EXPECT_EQ(ShownIds(garage), (std::vector<int>{2}));
    // The displayed car is the object of the first copy, not the catalogue template it was made
    // from.
    EXPECT_EQ(garage.currentDisplayedCar.Get(), &garage._spawnedVehicles[0]->gameObject());
    EXPECT_EQ(price->text, "Free");
    EXPECT_EQ(halfPrice->text, "Free");
    // Being free is written into the copy as price 0. The template has to keep its 3000, or the
    // real price would be lost for every later rebuild from the same pack.
    EXPECT_EQ(Details(garage._spawnedVehicles[0].Get()).Price, 0);
    EXPECT_EQ(Details(b).Price, 3000);
    for (const auto& copy : garage._spawnedVehicles) {
        EXPECT_NE(copy->gameObject().tag, "Player");
        EXPECT_FALSE(copy->canControl);
        EXPECT_FALSE(copy->engineRunning);
        EXPECT_EQ(copy->transform().position(), kSpawn);
    }
    // Building copies of drivable cars must not make one of them the player's active vehicle.
    EXPECT_EQ(Vehicles::ActivePlayerVehicle(), nullptr);

    garage.CarPackChenged(); // again: the old copies go, the same order comes back
    // The frame lets the destroyed copies leave the engine before the objects are counted.
    Frames(1);
    EXPECT_EQ(CopyIds(garage), (std::vector<int>{2, 4, 1, 3}));
    int live = 0;
    // Three of the four copies are hidden, so the search has to take in inactive objects. A count
    // of eight would mean that the earlier set was still there.
    for (GameObject* o : engine->AllObjects(true))
        live += o->name.find("(Clone)") != std::string::npos ? 1 : 0;
    EXPECT_EQ(live, 4);
}

// Sorted by price the order is 3 (2501), 1 (3000), 2 (8000), so browsing starts on car 3, the free
// one.
TEST_F(ShowroomTest, BrowsingWrapsBothWaysAndOnlyTheFirstCarIsFree) {
    StartGame();
    GarageController& garage = Open(false, {Car(1, 3000), Car(2, 8000), Car(3, 2501)});
    struct Step {
        int direction;
        int shownId;
        const char* full;
        const char* half;
    };
    // The steps build on one another. The third goes forward from the last car to the first, and
    // the fourth goes back from the first to the last; car 3 still reads Free on each return,
    // while the others show their full and half prices.
    const Step steps[] = {
        {+1, 1, "3000$", "1500$"}, {+1, 2, "8000$", "4000$"}, {+1, 3, "Free", "Free"},
        {-1, 2, "8000$", "4000$"}, {-1, 1, "3000$", "1500$"}, {-1, 3, "Free", "Free"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(std::to_string(s.direction) + " to " + std::to_string(s.shownId));
        // A car moved while on show goes back to the spawn point; its turn stays.
        garage.currentDisplayedCar->transform().SetPosition({0.0f, 9.0f, 0.0f});
        const glm::quat turned = Transform::FromEuler({0.0f, 30.0f, 0.0f});
        garage.currentDisplayedCar->transform().SetRotation(turned);
        // Kept before browsing, because the garage's reference moves on to the next car while the
        // checks below are about the one just left.
        GameObject* moved = garage.currentDisplayedCar.Get();

        s.direction > 0 ? garage.NextVehicle() : garage.PreviousVehicle();

        EXPECT_EQ(ShownIds(garage), (std::vector<int>{s.shownId}));
        EXPECT_EQ(Details(garage.currentDisplayedCar->GetComponent<VehicleController>()).Id, s.shownId);
        EXPECT_EQ(price->text, s.full);
        EXPECT_EQ(halfPrice->text, s.half);
        EXPECT_EQ(moved->transform().position(), kSpawn);
        // The dot product of two unit quaternions is 1 when they hold the same rotation, so this
        // shows the 30 degree turn was kept although the position was reset.
        EXPECT_NEAR(glm::dot(moved->transform().rotation(), turned), 1.0f, 1e-5f);
    }
}

// With one copy the car being left and the car being entered are the same. Hiding the old one
// after showing the new one would leave the screen empty, and wrapping must bring the index back
// to 0 in both directions.
TEST_F(ShowroomTest, APackOfOneKeepsShowingItsCar) {
    StartGame();
    GarageController& garage = Open(false, {Car(7, 6000)});
    for (int i = 0; i < 3; ++i) {
        i % 2 == 0 ? garage.NextVehicle() : garage.PreviousVehicle();
        EXPECT_EQ(ShownIds(garage), (std::vector<int>{7}));
        EXPECT_EQ(garage.selectedIndex, 0);
        EXPECT_EQ(price->text, "Free");
    }
}

TEST_F(ShowroomTest, ChooserEntriesPickTheirPacksAndAnyOtherKeepsTheLast) {
    StartGame();
    GarageController& garage = Open(false, {Car(1)}, 0, {Car(2)}, {Car(3)});
    // Assigned after the first frame, so that whatever start-up puts into the owned pack cannot
    // replace it.
    garage.OwnedCarPack = {Car(4)};
    struct Case {
        int entry;
        int shownId;
    };
    // The order matters, since an unknown entry is expected to keep the pack before it. Entries 7
    // and -1 follow the real pack and stay on car 1; entry 4 follows the SUV pack and stays on car
    // 3, which rules out a plain fallback to the real pack.
    const Case cases[] = {{1, 2}, {2, 3}, {3, 4}, {0, 1}, {7, 1}, {-1, 1}, {2, 3}, {4, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        chooser->value = c.entry;
        garage.CarPackChenged();
        EXPECT_EQ(CopyIds(garage), (std::vector<int>{c.shownId}));
        EXPECT_EQ(ShownIds(garage), (std::vector<int>{c.shownId}));
    }
}

// The garage opens on the owned pack, whatever the chooser showed in the set-up;
// a new profile's two cars are shown cheaper first with the player's plate.
TEST_F(ShowroomTest, PlatesReadThePlayersTextInTheGarageAndDealerInTheDealer) {
    struct Case {
        bool isGarage;
        const char* plate;
    };
    for (const Case& c : {Case{true, "RO 42 OLR"}, Case{false, "Dealer"}}) {
        SCOPED_TRACE(c.plate);
        // Each case gets a new engine, so the garage and cars of the case before cannot mix with
        // these.
        StartEngine();
        StartGame();
        Manager().GetPlayerData()->NumarInmatriculare = "RO 42 OLR";
        // An empty record list makes the profile count as new. The garage then adds cars 5 and 16
        // as owned by itself, while the dealer shows the same two from the real pack.
        OwnedCars().clear();
        VehicleController* five = Car(5, 9000);
        VehicleController* sixteen = Car(16, 3000);
        for (VehicleController* car : {five, sixteen})
            Details(car).numereInmatriculare = {Label("Front"), Label("Back")};
        GarageController& garage = Open(c.isGarage, {five, sixteen}, 0);

        // Entry 3 is the owned pack. The garage moves the chooser there although it was set to 0,
        // and the dealer leaves it alone.
        EXPECT_EQ(chooser->value, c.isGarage ? 3 : 0);
        EXPECT_EQ(CopyIds(garage), (std::vector<int>{16, 5})); // owned or real, cheaper first
        for (const auto& label : Details(garage._spawnedVehicles[0].Get()).numereInmatriculare)
            EXPECT_EQ(label->text, c.plate);
        garage.NextVehicle();
        for (const auto& label : Details(garage._spawnedVehicles[1].Get()).numereInmatriculare)
            EXPECT_EQ(label->text, c.plate);
    }
}

TEST_F(ShowroomTest, AnEmptyPackShowsNothingAndBrowsingChoosingAndTestDrivingDoNothing) {
    StartGame();
    // Plenty for a test drive, so it is the lack of a car and not of money that has to stop it.
    Manager().GetPlayerData()->Credits = 500;
    GarageController& garage = Open(false, {Car(1, 4000), Car(2, 6000)}, 0, {});
    // Moves off the free first car, so the index is no longer 0 and the labels hold real prices
    // that can be seen to stay unchanged.
    garage.NextVehicle();
    ASSERT_EQ(price->text, "6000$");
    // A marker text: if the empty pack refreshed the detail panel, the title would no longer read
    // the same.
    const std::string title = panel->titleLabel2->text = "kept";

    chooser->value = 1; // the empty taxi pack
    garage.CarPackChenged();
    Frames(1);

    EXPECT_TRUE(garage._spawnedVehicles.empty());
    EXPECT_EQ(garage.currentDisplayedCar.Get(), nullptr); // its copy is gone
    EXPECT_EQ(price->text, "6000$");
    EXPECT_EQ(halfPrice->text, "3000$");
    EXPECT_EQ(panel->titleLabel2->text, title);
    garage.NextVehicle();
    garage.PreviousVehicle();
    garage.SelectVehicle();
    garage.TestDrive();
    // Two seconds of frames, so that a scene load that starts late would show up in the last
    // check.
    Frames(120);
    // With no copies there is nothing to wrap around, so the index must rest at 0 and not end up
    // at -1 or past the end.
    EXPECT_EQ(garage.selectedIndex, 0);
    EXPECT_EQ(Manager().SelectedCar.Get(), nullptr);
    EXPECT_TRUE(browse->activeSelf()); // still browsing: the choice did not happen
    EXPECT_EQ(Manager().GetPlayerData()->Credits, 500);
    EXPECT_EQ(engine->scenes.GetActiveScene().buildIndex, 0);
}

// Four calls pass the end of the three views once: 0, then 1, 2, back to 0, and 1 again.
TEST_F(ShowroomTest, StartShowsViewZeroAndEachSetCameraTheNextOfThree) {
    StartGame();
    GarageController& garage = Open(false, {});
    EXPECT_EQ(ActiveView(), 0);
    for (int expected : {1, 2, 0, 1}) {
        garage.SetCamera();
        EXPECT_EQ(ActiveView(), expected);
        EXPECT_EQ(std::count_if(views.begin(), views.end(), [](GameObject* v) { return v->activeSelf(); }),
                  1);
    }
}

TEST_F(ShowroomTest, StartHidesGarageOnlyObjectsAndShowsThePointerToFirstTimers) {
    struct Case {
        bool isGarage;
        bool isFirstTime;
        bool withPointer;
        bool pointerShown;
    };
    // The pointer needs both the garage and a first-time profile; the second and third cases each
    // take one of the two away.
    const Case cases[] = {
        {true, true, true, true},
        {false, true, true, true},
        {true, false, true, false},
        {true, true, false, false}, // a missing pointer is allowed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.isGarage) + std::to_string(c.isFirstTime) +
                     std::to_string(c.withPointer));
        StartEngine();
        StartGame();
        Manager().GetPlayerData()->isFirstTime = c.isFirstTime;
        GameObject* pointer = engine->CreateGameObject("GaragePointer");
        // Hidden beforehand, so that a visible pointer can only be the garage's doing. The
        // dealer-only object starts visible for the opposite reason.
        pointer->SetActive(false);
        GameObject* dealerOnly = engine->CreateGameObject("DealerOnly");
        // Built without Open, so the chooser, labels, detail panel and views are all unset and
        // start-up has to manage without them.
        GarageWith(c.isGarage, [&](GarageController& g) {
            g.hideIfGarage = {dealerOnly};
            if (c.withPointer)
                g.firstPointer = pointer;
        });
        EXPECT_EQ(pointer->activeSelf(), c.pointerShown);
        EXPECT_EQ(dealerOnly->activeSelf(), !c.isGarage);
    }
}

TEST_F(ShowroomTest, ViewTabsSendThePivotToTheirTargetAtItsSpeed) {
    struct Case {
        int option;
        bool moves;
        glm::vec3 target;
    };
    const Case cases[] = {
        {0, true, {3.0f, 0.0f, 4.0f}},
        {1, true, {-1.0f, 2.0f, 0.0f}},
        {2, false, {}},
        {-1, false, {}},
        {9, false, {}},
    };
    StartGame();
    GarageController& garage = Open(false, {});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option);
        // Starting from the origin makes the pivot's length equal to the distance travelled. The
        // flag is cleared as well, so that an option without a target cannot inherit a move from
        // an earlier case.
        pivot->transform().SetPosition({0.0f, 0.0f, 0.0f});
        garage.cameraMoveToward = false;
        garage.SetTuningOption(c.option);
        Frames(30); // half a second at 2 units per second
        if (!c.moves) {
            EXPECT_FALSE(garage.cameraMoveToward);
            EXPECT_EQ(pivot->transform().position(), glm::vec3(0.0f));
            continue;
        }
        EXPECT_TRUE(garage.cameraMoveToward);
        EXPECT_NEAR(glm::length(pivot->transform().position()), 1.0f, 1e-3f);
        // The cross product of parallel vectors is zero, so the pivot must lie on the straight
        // line from the origin to the target.
        EXPECT_NEAR(glm::length(glm::cross(pivot->transform().position(), c.target)), 0.0f, 1e-4f);
        // Over three more seconds at 2 units per second cover more than 6 units, while the farther
        // target has 4 left. The pivot must then stand exactly on the target and the move must
        // have ended.
        Frames(200);
        EXPECT_EQ(pivot->transform().position(), c.target);
        EXPECT_FALSE(garage.cameraMoveToward);
    }
}

// Choosing hands the copy on show to the manager for good; going back rebuilds
// the copies (the chosen one goes) and returns the screen to browsing.
TEST_F(ShowroomTest, ChoosingAndGoingBack) {
    StartGame();
    GarageController& garage = Open(false, {Car(1, 1000), Car(2, 2000)});
    garage.NextVehicle();
    VehicleController* shown = garage._spawnedVehicles[1].Get();

    garage.SelectVehicle();
    EXPECT_EQ(Manager().SelectedCar.Get(), shown);
    // Moving the copy to the persistent scene is what lets it outlive the load of a map.
    EXPECT_EQ(shown->gameObject().scene(), &engine->scenes.PersistentScene());
    EXPECT_FALSE(browse->activeSelf());
    EXPECT_TRUE(chosen->activeSelf());
    EXPECT_TRUE(tuning->activeSelf()); // the tuning elements stay as they are while chosen

    // Puts the pivot away from the general view, so that going back has a real move to make.
    pivot->transform().SetPosition(wheelView->transform().position());
    garage.DeselectVehicle();
    Frames(1);
    EXPECT_EQ(Manager().SelectedCar.Get(), nullptr); // destroyed with its name's owner
    EXPECT_TRUE(browse->activeSelf());
    EXPECT_FALSE(chosen->activeSelf());
    EXPECT_FALSE(tuning->activeSelf());
    // Still moving after one frame: the two targets are 6 units apart, and a frame at 2 units per
    // second covers about 0.03.
    EXPECT_TRUE(garage.cameraMoveToward);
    EXPECT_EQ(garage.positionToMoveAt, generalView->transform().position());
    EXPECT_EQ(CopyIds(garage), (std::vector<int>{1, 2}));
    EXPECT_EQ(ShownIds(garage), (std::vector<int>{1}));
    EXPECT_EQ(price->text, "Free");
}

// The chosen copy has moved to the persistent scene but still belongs to the garage's set, so a
// rebuild must destroy it along with the others. The manager's reference then reads null.
TEST_F(ShowroomTest, APackChangeWhileChosenDestroysTheChosenCopyToo) {
    StartGame();
    GarageController& garage = Open(false, {Car(1)});
    garage.SelectVehicle();
    ASSERT_NE(Manager().SelectedCar.Get(), nullptr);
    garage.CarPackChenged();
    Frames(1);
    EXPECT_EQ(Manager().SelectedCar.Get(), nullptr);
    garage.Drive(); // no live chosen car: nothing
    EXPECT_EQ(engine->scenes.GetActiveScene().buildIndex, 0);
}

TEST_F(ShowroomTest, DriveSavesShowsTheDriverAndLoadsTheWantedMap) {
    struct Case {
        const char* name;
        bool choose;
        bool goBack;
        int wantedLevel;
        bool saved;
        int scene;
    };
    // A wanted level of 0 means no map: the profile is saved but the scene stays 1. With nothing
    // chosen, or with the car given back, even a wanted map of 2 neither saves nor loads.
    const Case cases[] = {
        {"nothing chosen", false, false, 2, false, 1},
        {"chosen, no map", true, false, 0, true, 1},
        {"chosen, map 2", true, false, 2, true, 2},
        {"chosen then given back", true, true, 2, false, 1},
    };
    int marker = 700; // a balance no earlier case saved
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ++marker;
        StartEngine();
        StartGame();
        engine->scenes.LoadScene(1); // in the garage: a load of any other scene shows
        VehicleController* car = Car(1);
        GameObject* driver = engine->CreateGameObject("Driver");
        driver->transform().SetParent(&car->transform());
        driver->SetActive(false);
        // The reference is set on the template, but the check further down reads it from the
        // chosen copy, since that is the car that drives off.
        Details(car).driverPos = driver;
        GarageController& garage = Open(false, {car});
        if (c.choose)
            garage.SelectVehicle();
        if (c.goBack) {
            garage.DeselectVehicle();
            Frames(1);
        }
        // Null when nothing was chosen or the car was given back, and then there is no driver to
        // check.
        VehicleController* selected = Manager().SelectedCar.Get();
        Manager().wantedLevel = c.wantedLevel;
        Manager().GetPlayerData()->Credits = marker; // in memory only, until something saves

        garage.Drive();
        Frames(300);

        // No saved profile at all counts as not saved, and so does one that holds another case's
        // marker.
        const auto saved = SavedProfile();
        EXPECT_EQ(saved && saved->Credits == marker, c.saved);
        if (selected != nullptr) {
            EXPECT_TRUE(Details(selected).driverPos->activeSelf());
        }
        EXPECT_EQ(engine->scenes.GetActiveScene().buildIndex, c.scene);
    }
}

TEST_F(ShowroomTest, TestDriveNeedsTenCreditsAndCostsThemOnlyInTheDealer) {
    struct Case {
        bool isGarage;
        int credits;
        bool starts;
        int left;
    };
    // Both screens ask for a balance of 10, but only the dealer takes it: 10 stays 10 in the
    // garage, while in the dealer 10 becomes 0 and 250 becomes 240.
    const Case cases[] = {
        {true, 9, false, 9},  {false, 9, false, 9},    {true, 10, true, 10},
        {false, 10, true, 0}, {false, 250, true, 240},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.isGarage) + " with " + std::to_string(c.credits));
        StartEngine();
        StartGame();
        // Gives the garage an owned car 1 to put on show; the dealer shows car 1 from the real
        // pack.
        OwnedCars() = {Record(1, 1)};
        GarageController& garage = Open(c.isGarage, {Car(1)});
        Manager().GetPlayerData()->Credits = c.credits;
        // A value neither screen writes, so a refused test drive can be seen to leave it
        // untouched. A started one stores 1 for the garage and 5 for the dealer.
        Manager().indexToGoBackFromTestDrive = -1;
        VehicleController* shown = garage.currentDisplayedCar->GetComponent<VehicleController>();

        garage.TestDrive();
        Frames(300);

        EXPECT_EQ(Manager().GetPlayerData()->Credits, c.left);
        EXPECT_EQ(engine->scenes.GetActiveScene().buildIndex, c.starts ? 4 : 0);
        EXPECT_EQ(Manager().indexToGoBackFromTestDrive, c.starts ? (c.isGarage ? 1 : 5) : -1);
        if (c.starts)
            EXPECT_EQ(Manager().SelectedCar.Get(), shown); // it survived the scene change
        else
            EXPECT_EQ(Manager().SelectedCar.Get(), nullptr);
    }
}

} // namespace
} // namespace roamer::testing
