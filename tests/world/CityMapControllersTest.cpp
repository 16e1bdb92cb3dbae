/*
 * Checks what a city map does when it wakes and as its hours pass: it places the player's car at a
 * home house, sells fuel, sets daylight, switches street lamps and points the minimap at the car.
 * Clock label and weather holder are tested here too, as they read the same manager. Most tests
 * choose a car, place houses and write the profile first, then build the map inactive, fill it in
 * and switch it on, because the starting place is worked out from what exists by then. The car
 * that is driven afterwards is not the chosen one, so tests fetch it anew through the active
 * player vehicle.
 */
#include <cmath>

#include "CityMapFixture.h"
#include "platform/engine/Light.h"
#include "platform/physics/Rigidbody.h"
#include "vehicle/SmoothFollowController.h"
#include "world/EuropeController.h"
#include "world/GameTimerController.h"
#include "world/LampSwitchOnController.h"
#include "world/UsCityController.h"
#include "world/WeatherClass.h"
#include "world/WeatherController.h"

namespace roamer::testing {
namespace {

class CityMapControllersTest : public CityMapTest {
protected:
    void SetUp() override {
        CityMapTest::SetUp();
        StartGame();
    }

    // Built inactive and woken once its fields are set, as a scene does.
    template <class Controller> Controller& MapController(glm::vec3 standardAt) {
        GameObject* object = Object("Map", false);
        auto* controller = object->AddComponent<Controller>();
        // The place the car starts from when no home house can be used.
        controller->standardSpanPos = Place("StandardStart", standardAt, 180.0f);
        object->SetActive(true);
        return *controller;
    }

    // The default lies far from the houses the tests place, so the car's position alone tells
    // which start was taken.
    EuropeController& Europe(glm::vec3 standardAt = {0, 0, -100}) {
        return MapController<EuropeController>(standardAt);
    }

    // The European map with its first-fare client and the pointer over it,
    // both built hidden as the scene has them.
    struct FirstRun {
        GameObject* fare;
        GameObject* pointer;
    };
    FirstRun EuropeWithFirstFare() {
        // Both begin hidden, so finding one active later means that the map switched it on.
        const FirstRun run{Object("FirstFare", false), Object("FirstPointer", false)};
        GameObject* object = Object("Map", false);
        auto* map = object->AddComponent<EuropeController>();
        map->standardSpanPos = Place("StandardStart", {0, 0, 0});
        map->firstTaxiCursa = run.fare;
        map->firstPointer = run.pointer;
        object->SetActive(true);
        return run;
    }

    // Null until a map has put a car on the road, so callers assert on it before they use it.
    VehicleController* Driven() { return Vehicles::ActivePlayerVehicle(); }

    // Returns the light and not the post, since the light's own active flag is what switching
    // changes. The post stays inactive until its light is set, and lit is the state before the map
    // has touched it.
    GameObject* Lamp(bool lit) {
        GameObject* post = Object("LampPost", false);
        post->tag = "Lampa";
        GameObject* light = Object("LampLight", lit);
        light->transform().SetParent(&post->transform());
        post->AddComponent<LampSwitchOnController>()->light = light;
        post->SetActive(true);
        return light;
    }
};

TEST_F(CityMapControllersTest, EuropeanMapStartsTheCarAtItsHomeHouseWithTheEngineOff) {
    VehicleController* chosen = ChooseCar();
    // House 2 is placed first, so taking simply the first house in the scene would fail the test.
    House(2, 6, {20, 0, 5});
    House(1, 6, {10, 0, 5});
    House(1, 6, {99, 0, 99}); // a second house carrying id 1
    Europe();
    Frames(1);
    // The chosen car is hidden and a second one is driven in its place.
    EXPECT_FALSE(chosen->gameObject().activeSelf());
    ASSERT_NE(Driven(), nullptr);
    EXPECT_NE(Driven(), chosen);
    EXPECT_FALSE(Driven()->engineRunning);
    EXPECT_TRUE(Driven()->canControl);
    EXPECT_EQ(Driven()->transform().position(), glm::vec3(99, 0, 99))
        << "of two houses with id 1 the last wins";
}

TEST_F(CityMapControllersTest, UsMapStartsTheCarWithTheEngineRunningAtTheHomeOfThisMap) {
    // Records hold id, scene index and home flag, and the map under test is scene 2. In the third
    // case house 1 is home only on scene 6, so house 3 wins at x = 30. In the fourth nothing is
    // home on scene 2, so the first home record of another scene gives the id, again 3. An id with
    // no house in the scene ends at the standard start.
    const struct {
        const char* name;
        std::vector<HomeHouses> records;
        bool hasHouse1;
        glm::vec3 expected;
    } cases[] = {
        {"default records: house 1", {{1, 2, true}, {1, 6, true}}, true, {10, 0, 0}},
        {"no house with that id: standard start", {{1, 2, true}, {1, 6, true}}, false, {0, 0, -100}},
        {"bought here after another map's home",
         {{1, 2, false}, {1, 6, true}, {3, 2, true}},
         true,
         {30, 0, 0}},
        {"no home on this map: the first home of any", {{1, 6, false}, {3, 6, true}}, true, {30, 0, 0}},
        {"no home at all: standard start", {{1, 2, false}}, true, {0, 0, -100}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh scene for each case, so houses and cars of the previous one cannot be picked up.
        RestartOn(2);
        // An empty list is made first so that there is an object to assign the case's records
        // into.
        Profile().OwnedHouses = MakeList<HomeHouses>({});
        *Profile().OwnedHouses = c.records;
        ChooseCar();
        if (c.hasHouse1)
            House(1, 2, {10, 0, 0});
        // House 3 is there in all cases, so ending elsewhere is a choice made from the records and
        // not for want of a house.
        House(3, 2, {30, 0, 0});
        MapController<UsCityController>({0, 0, -100});
        Frames(1);
        ASSERT_NE(Driven(), nullptr);
        EXPECT_TRUE(Driven()->engineRunning);
        EXPECT_EQ(Driven()->transform().position(), c.expected);
    }
}

TEST_F(CityMapControllersTest, WithoutAChosenCarTheMapSaysSoAndStillLightsUp) {
    Europe();
    Frames(1);
    EXPECT_EQ(ErrorCount("EuropeController: no SelectedCar"), 1);
    EXPECT_EQ(Driven(), nullptr);
}

TEST_F(CityMapControllersTest, JumpHomeGoesToTheCurrentHomeHouseKeepingTheSpeed) {
    // Without gravity the speed and position written below are not altered by falling.
    ChooseCar()->gameObject().AddComponent<Rigidbody>()->useGravity = false;
    House(1, 6, {10, 0, 5});
    GameObject* spawn4 = House(4, 6, {40, 0, 5})->spawnPosition.Get();
    // Turned by 90 degrees so that the second jump has a rotation to take over as well as a
    // position.
    spawn4->transform().SetEulerAngles({0, 90, 0});
    EuropeController& map = Europe();
    Frames(1);
    ASSERT_NE(Driven(), nullptr);
    // Moved far away first, since the car already starts at house 1 and a jump there would
    // otherwise show nothing.
    Driven()->transform().SetPosition({500, 0, 500});
    map.JumpHome();
    EXPECT_EQ(Driven()->transform().position(), glm::vec3(10, 0, 5));
    EXPECT_EQ(engine->log.CountOf("Jump To Home"), 1);

    Profile().OwnedHouses->push_back({4, 6, false});
    // Leaves house 4 as the only home on map 6 and marks the records of other maps as home: (1, 2)
    // becomes true, (1, 6) false and (4, 6) true. The true record of scene 2 must not draw the car
    // to house 1.
    for (HomeHouses& h : *Profile().OwnedHouses)
        h.isSetHome = h.sceneIndex != 6 || h.Id == 4;
    Rigidbody* body = Driven()->GetComponent<Rigidbody>();
    ASSERT_NE(body, nullptr);
    body->velocity = {0, 0, 12};
    map.JumpHome();
    EXPECT_EQ(Driven()->transform().position(), glm::vec3(40, 0, 5));
    // A quaternion and its negative are the same rotation, so the size of the dot product is
    // compared with 1.
    EXPECT_NEAR(std::fabs(glm::dot(Driven()->transform().rotation(), spawn4->transform().rotation())), 1.0f,
                1e-5f);
    // The jump also makes the house's spawn point the new standard start.
    EXPECT_EQ(map.standardSpanPos.Get(), spawn4);
    EXPECT_EQ(body->velocity, glm::vec3(0, 0, 12)) << "a jump, not a stop";
}

TEST_F(CityMapControllersTest, AFullTankCosts15AndIsRefusedBelowThat) {
    ChooseCar();
    EuropeController& map = Europe();
    Frames(1);
    ASSERT_NE(Driven(), nullptr);
    // The price is 15: 14 credits buy nothing and are kept, exactly 15 is enough and leaves 0, and
    // 40 leaves 25.
    const struct {
        int credits;
        int left;
        bool filled;
    } cases[] = {{14, 14, false}, {15, 0, true}, {40, 25, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.credits);
        Profile().Credits = c.credits;
        // Set again for each case, since a sale in the previous one filled the tank.
        Driven()->fuelTank = 5.0f;
        map.FillCarTank();
        EXPECT_EQ(Profile().Credits, c.left);
        EXPECT_EQ(Driven()->fuelTank, c.filled ? Driven()->fuelTankCapacity : 5.0f);
    }
}

TEST_F(CityMapControllersTest, WithoutACarTheFuelStationSellsNothing) {
    EuropeController& map = Europe();
    Frames(1);
    // Well above the price, so only the missing car can be the reason that nothing is sold.
    Profile().Credits = 100;
    map.FillCarTank();
    EXPECT_EQ(Profile().Credits, 100);
}

TEST_F(CityMapControllersTest, TheLightClimbsToThePeakHourAndFallsAfterIt) {
    // Up to the peak each value is the minimum plus hour times its maximum divided by the peak
    // hour. At 8 with peak 14 the ambient is 0.2 + 8 * 0.7 / 14 = 0.6 and the sun 0.2 + 8 * 1.4 /
    // 14 = 1.0. After the peak both come down from 0.2 + 1.4 = 1.6 by 1.4 / 14 an hour: at 21 that
    // is 1.6 - 0.7 = 0.9.
    const struct {
        int hour;
        int peak;
        float ambient;
        float sun;
    } cases[] = {
        {8, 14, 0.6f, 1.0f},  {0, 14, 0.2f, 0.2f}, {7, 14, 0.55f, 0.9f},
        {21, 14, 0.9f, 0.9f}, // after the peak both follow the sun's fall
        {23, 14, 0.7f, 0.7f}, {12, 6, 0.2f, 0.2f}, {10, 20, 0.55f, 0.9f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "hour " << c.hour << " peak " << c.peak);
        // Each case gets its own map and sun, and no frame is run, so the values come from the
        // direct call below and not from the manager's hour.
        EuropeController& map = Europe();
        map.minAmbientalIntensity = 0.2f;
        map.maxAmbientalIntensity = 0.7f;
        map.maxDayIntensity = 1.4f;
        map.oraCuIntensitateMaxima = c.peak;
        Light* sun = Object("Sun")->AddComponent<Light>();
        map.dayDirectionalLight = sun;
        map.LightUpAt(c.hour);
        EXPECT_NEAR(map.intensitateAmbientala, c.ambient, 1e-5f);
        EXPECT_NEAR(map.intensitateCurentaDay, c.sun, 1e-5f);
        // The map's fields are only its record of the result; the scene's ambient and the sun's
        // intensity are where it takes effect.
        EXPECT_NEAR(engine->scenes.GetActiveScene().ambientIntensity, c.ambient, 1e-5f);
        EXPECT_NEAR(sun->intensity, c.sun, 1e-5f);
    }
}

TEST_F(CityMapControllersTest, AtThePeakHourTheLightStaysAsItWas) {
    EuropeController& map = Europe();
    map.minAmbientalIntensity = 0.2f;
    map.maxAmbientalIntensity = 0.7f;
    map.maxDayIntensity = 1.4f;
    // 14 is the controller's default peak hour, which this test relies on. The hour is neither
    // before nor after it, so neither formula applies.
    map.LightUpAt(14);
    EXPECT_EQ(map.intensitateAmbientala, 0.0f) << "nothing seen before: the starting values";
    // Gives the map values to hold, so the next call at the peak shows that they are kept and not
    // reset to zero.
    map.LightUpAt(7);
    map.LightUpAt(14);
    EXPECT_NEAR(map.intensitateAmbientala, 0.55f, 1e-5f);
    EXPECT_NEAR(map.intensitateCurentaDay, 0.9f, 1e-5f);

    map.oraCuIntensitateMaxima = 0; // bad scene data
    // With a peak of 0, hour 8 would count as after it, and the hourly step would be 1.4 / 0.
    map.LightUpAt(8);
    EXPECT_NEAR(map.intensitateAmbientala, 0.55f, 1e-5f)
        << "no peak to divide by: no change, nothing infinite";
    EXPECT_TRUE(std::isfinite(engine->scenes.GetActiveScene().ambientIntensity));
}

TEST_F(CityMapControllersTest, WithoutASunTheAmbientIsStillSet) {
    EuropeController& map = Europe();
    map.minAmbientalIntensity = 0.2f;
    map.maxAmbientalIntensity = 0.7f;
    Frames(1); // the manager holds the hour at 8
    // 0.2 + 8 * 0.7 / 14 with the default peak hour; the missing sun affects only its own half of
    // the work.
    EXPECT_NEAR(engine->scenes.GetActiveScene().ambientIntensity, 0.6f, 1e-5f);
}

TEST_F(CityMapControllersTest, StreetLampsAreLitFrom20To759) {
    // Whole hours are passed, so 7 stands for 7:00 to 7:59 and is still lit, while 8 is the first
    // dark one.
    for (int hour = 0; hour < 24; ++hour) {
        SCOPED_TRACE(hour);
        EXPECT_EQ(LampSwitchOnController::IsLitAt(hour), hour <= 7 || hour >= 20);
    }
}

// The lamps are switched once when a switching hour comes, and again only
// after the hour that clears the latch.
TEST_F(CityMapControllersTest, TheMapSwitchesTheLampsOncePerSwitchingHour) {
    // Starts lit so that the switching off at 8 can be seen.
    GameObject* light = Lamp(true);
    EuropeController& map = Europe();
    Frames(1);
    EXPECT_FALSE(light->activeSelf()) << "switched off at start, at 08:00";
    EXPECT_TRUE(map.lightsCalled);

    // These rows are one sequence, not separate cases: each begins with the latch as the row
    // before left it, so their order cannot be changed.
    const struct {
        int hour;
        bool setBefore; // the lamp's state put in by hand before the hour
        bool expected;
        const char* why;
    } steps[] = {
        {21, true, true, "latched since 8: not switched"},
        {22, false, false, "clears the latch only"},
        {21, false, true, "switched at 21"},
        {21, false, false, "latched: left as it is"},
        {9, false, false, "clears the latch"},
        {8, true, false, "switched at 8"},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.why);
        // Put in by hand so that a lamp left alone differs from one that was switched. In the
        // fourth row it is off at 21, an hour that would light it, and staying off shows the latch
        // at work.
        light->SetActive(s.setBefore);
        // The manager's clock and the argument are kept on the same hour, so the lamps and the map
        // agree on the time.
        Manager().hourGameTime = s.hour;
        map.LightUpAt(s.hour);
        EXPECT_EQ(light->activeSelf(), s.expected);
    }
}

TEST_F(CityMapControllersTest, TheMinimapFollowsTheCarAndAFirstRunPlayerIsShownTheFirstFare) {
    for (const bool firstTime : {false, true}) {
        SCOPED_TRACE(firstTime);
        RestartOn(6);
        // Set after the restart and before the map wakes, as the map decides at its start whether
        // to show the first fare.
        Manager().isFirstTime = firstTime;
        ChooseCar();
        GameObject* camera = Object("Minimap");
        camera->tag = "MinimapCamera";
        auto* follow = camera->AddComponent<SmoothFollowController>();
        const auto [fare, pointer] = EuropeWithFirstFare();
        Frames(1);
        ASSERT_NE(Driven(), nullptr);
        // The target is the car being driven, not the chosen one, which is hidden by now.
        EXPECT_EQ(follow->Target.Get(), &Driven()->gameObject());
        EXPECT_EQ(fare->activeSelf(), firstTime);
        EXPECT_EQ(pointer->activeSelf(), firstTime);
    }
}

// The first fare may be taken from any client: once the first-run flag is
// cleared the pointer to the first-fare client goes, the client stays.
TEST_F(CityMapControllersTest, TheFirstRunPointerGoesWhenTheFirstFareHasEnded) {
    Manager().isFirstTime = true;
    ChooseCar();
    const auto [fare, pointer] = EuropeWithFirstFare();
    // The second frame shows that the pointer stays for as long as the flag is set, not just at
    // the start.
    Frames(2);
    EXPECT_TRUE(pointer->activeSelf());
    Manager().isFirstTime = false;
    // Nothing tells the map that the flag has changed; it looks again while running, so one frame
    // is enough.
    Frames(1);
    EXPECT_FALSE(pointer->activeSelf());
    EXPECT_TRUE(fare->activeSelf());
}

TEST_F(CityMapControllersTest, TheClockLabelShowsTheManagersClockText) {
    Text* label = Label("Clock");
    Manager().gameTimeString = "08:00";
    GameObject* object = Object("Clock", false);
    object->AddComponent<GameTimerController>()->gameTimeText = label;
    object->SetActive(true);
    Frames(1);
    EXPECT_EQ(label->text, "08:00");
    Manager().gameTimeString = "";
    // The label is written again in later frames, so an emptied clock text replaces the old one.
    Frames(1);
    EXPECT_EQ(label->text, "") << "an empty clock text is shown as it stands";

    Object("NoLabel")->AddComponent<GameTimerController>();
    Frames(1); // a clock without its label is skipped
}

TEST_F(CityMapControllersTest, TheWeatherHolderCopiesTheSelectedEntryUnderItself) {
    // The entries are inactive objects that serve as patterns; the holder gets a copy and they
    // stay where they are.
    GameObject* rain = Object("Rain", false);
    rain->AddComponent<WeatherClass>()->Denumire = "ploaie";
    GameObject* sun = Object("Sunny", false);
    sun->AddComponent<WeatherClass>()->Denumire = "soare";
    // The selection is an index into the list below, rain at 0 and sun at 1. 2 is one past the end
    // and -1 is below the start, and neither copies anything.
    const struct {
        int selected;
        const char* copied; // null: nothing copied
    } cases[] = {{1, "Sunny(Clone)"}, {0, "Rain(Clone)"}, {2, nullptr}, {-1, nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.selected);
        Manager().selectedWeather = c.selected;
        // A new holder for each case, because the selection is acted on when the holder starts.
        GameObject* holder = Object("Weather", false);
        auto* weather = holder->AddComponent<WeatherController>();
        weather->ListaDeVreme = {rain->GetComponent<WeatherClass>(), sun->GetComponent<WeatherClass>()};
        holder->SetActive(true);
        Frames(1);
        if (c.copied == nullptr) {
            EXPECT_EQ(holder->transform().childCount(), 0);
            continue;
        }
        ASSERT_EQ(holder->transform().childCount(), 1);
        // The suffix marks a copy, so this also proves that the entry itself was not moved under
        // the holder.
        EXPECT_EQ(holder->transform().GetChild(0)->gameObject().name, c.copied);
    }
    // One error for each of the two indexes outside the list. The holder with index 2 also lives
    // through the last case's frame, so the count shows that the error is not repeated every
    // frame.
    EXPECT_EQ(ErrorCount("has no weather entry"), 2);
}

} // namespace
} // namespace roamer::testing
