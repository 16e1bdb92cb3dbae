#include "CoreFixture.h"

namespace roamer::testing {
namespace {

GameObject* SpecialOfferCopy(Engine& engine) {
    for (GameObject* o : engine.AllObjects(true))
        if (o->name == "SpecialOffer(Clone)")
            return o;
    return nullptr;
}

TEST_F(CoreTest, FirstStartShowsThePointerWritesDefaultSettingsAndNoProfile) {
    GameManager& manager = StartGame();
    Frames(120);
    EXPECT_TRUE(manager.firstPointer->activeSelf());
    EXPECT_EQ(SpecialOfferCopy(*engine), nullptr);
    EXPECT_FALSE(std::filesystem::exists(ProfileFile()));
    EXPECT_TRUE(manager.GetPlayerData()->isFirstTime);
    EXPECT_EQ(manager.GetPlayerData()->gameTime, *DateTime::FromParts(2020, 6, 1, 8));

    const auto settings = GameSaverController::LoadGameSettings();
    ASSERT_NE(settings, nullptr);
    const std::vector<int> saved{settings->standardHeight,    settings->standardWidth,
                                 settings->resolutionIndex,   settings->qualityIndex,
                                 settings->drivingModeIndex,  settings->gearboxIndex,
                                 settings->accelerationIndex, settings->drivingStyleIndex};
    EXPECT_EQ(saved, (std::vector<int>{0, 0, 3, 3, 2, 0, 0, 1}));
    EXPECT_EQ(engine->time.targetFrameRate, 60);
}

TEST_F(CoreTest, ReturningPlayerSeesTheSpecialOfferOncePerDayOfTheMonth) {
    // Make a returning player: a profile on disk with the first run done.
    {
        GameManager& manager = StartGame();
        manager.GetPlayerData()->isFirstTime = false;
        manager.SetPlayerData(*manager.GetPlayerData());
    }
    engine->prefs.DeleteAll();
    struct Start {
        DateTime date;
        bool offer;
    };
    const std::vector<Start> starts = {
        {*DateTime::FromParts(2026, 3, 14), true},  // first start of the day
        {*DateTime::FromParts(2026, 3, 14), false}, // same day again
        {*DateTime::FromParts(2026, 3, 15), true},  // the next day
        {*DateTime::FromParts(2026, 4, 15), false}, // same day number, next month
    };
    for (const Start& start : starts) {
        SCOPED_TRACE(start.date.ToString());
        date = start.date;
        StartEngine();
        GameManager& manager = StartGame();
        EXPECT_FALSE(manager.firstPointer->activeSelf());
        Frames(59);
        EXPECT_EQ(SpecialOfferCopy(*engine), nullptr); // it waits one second
        Frames(2);
        EXPECT_EQ(SpecialOfferCopy(*engine) != nullptr, start.offer);
        EXPECT_EQ(manager.specialAdd.Get() != nullptr, start.offer);
        EXPECT_EQ(engine->prefs.GetInt("lastLoadedDay"), start.date.Day());
    }
}

TEST_F(CoreTest, LoadSceneSavesFirstAndMovesTheLoadingBarOverSeveralFrames) {
    GameManager& manager = StartGame();
    manager.GetPlayerData()->Credits = 77;
    manager.gameIsPaused = true;
    manager.LoadScene(1);
    ASSERT_TRUE(SavedProfile());
    EXPECT_EQ(SavedProfile()->Credits, 77);
    EXPECT_FALSE(manager.gameIsPaused);
    EXPECT_EQ(manager.currentLevelIndex, 1);

    GameObject* bar = manager.loadingMenuCanvas.Get();
    ASSERT_NE(bar, nullptr);
    Slider* slider = bar->GetComponent<LoadMenuController>()->progressSlider.Get();
    std::vector<float> values;
    int frames = 0;
    while (manager.loadingMenuCanvas.Get() != nullptr && frames < 100) {
        values.push_back(slider->value);
        Frames(1);
        ++frames;
    }
    EXPECT_EQ(engine->scenes.GetActiveScene().buildIndex, 1);
    EXPECT_EQ(manager.loadingMenuCanvas.Get(), nullptr);
    EXPECT_TRUE(manager.createdSystemObjects.empty());
    EXPECT_GT(frames, 2);
    // The slider climbs through more than one distinct value before the bar goes.
    std::vector<float> distinct = values;
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
    EXPECT_GE(distinct.size(), 3u);
    EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));
    EXPECT_EQ(GameManager::instance.Get(), &manager); // the manager survived the change
}

// An index that names no scene would leave the player in an empty scene with
// no way back: it is refused, and nothing of the change happens.
TEST_F(CoreTest, LoadSceneRefusesAnIndexThatNamesNoScene) {
    GameManager& manager = StartGame();
    manager.LoadScene(2);
    Frames(20);
    ASSERT_EQ(engine->scenes.GetActiveScene().buildIndex, 2);
    for (const int target : {7, -1, 1000}) {
        SCOPED_TRACE(target);
        engine->log.Clear();
        manager.gameIsPaused = true;
        manager.LoadScene(target);
        EXPECT_EQ(manager.loadingMenuCanvas.Get(), nullptr);
        EXPECT_TRUE(manager.createdSystemObjects.empty());
        Frames(20);
        EXPECT_EQ(engine->scenes.GetActiveScene().buildIndex, 2);
        EXPECT_EQ(manager.currentLevelIndex, 2);
        EXPECT_TRUE(manager.gameIsPaused); // no load began, so nothing unpaused
        ASSERT_EQ(engine->log.CountOf("GameManager: no scene with build index " + std::to_string(target) +
                                      "; staying in scene 2"),
                  1);
    }
}

TEST_F(CoreTest, SecondManagerDestroysItselfAndTheFirstKeepsItsRecords) {
    GameManager& first = StartGame();
    first.GetPlayerData()->Credits = 5;
    first.gameIsPaused = true;
    GameObject* second = engine->CreateGameObject("GameManager");
    second->AddComponent<GameManager>();
    Frames(1);
    EXPECT_EQ(GameManager::instance.Get(), &first);
    EXPECT_EQ(engine->FindObjectsOfType<GameManager>(true).size(), 1u);
    EXPECT_EQ(first.GetPlayerData()->Credits, 5);
    EXPECT_TRUE(first.gameIsPaused);
}

TEST_F(CoreTest, WaitFuncCountsUnpausedGameTimeAndSurvivesASceneChange) {
    GameManager& manager = StartGame();
    int fired = 0;
    manager.gameIsPaused = true;
    Frames(1); // the pause takes hold in this frame's Update
    manager.WaitFunc(2.0f, [&] { ++fired; });
    Frames(300); // paused: no progress
    EXPECT_EQ(fired, 0);
    manager.gameIsPaused = false;
    Frames(1); // the frame that unpauses still runs at time scale 0
    Frames(119);
    EXPECT_EQ(fired, 0);
    manager.LoadScene(2);
    Frames(1);
    EXPECT_EQ(fired, 1);
    Frames(200);
    EXPECT_EQ(fired, 1);
}

TEST_F(CoreTest, HourOfTheGameClockIsEightEveryFrame) {
    GameManager& manager = StartGame();
    for (int value : {0, 13, 23}) {
        manager.hourGameTime = value;
        Frames(1);
        EXPECT_EQ(manager.hourGameTime, 8);
    }
}

TEST_F(CoreTest, OnlyAnAbsentHouseListGetsTheDefaultHomes) {
    PlayerData profile;
    profile.OwnedHouses = MakeList<HomeHouses>();
    profile.isFirstTime = false;
    WriteFile(ProfileFile(), GameSaverController::EncodePlayer(profile));
    GameManager& manager = StartGame();
    EXPECT_TRUE(manager.GetPlayerData()->OwnedHouses->empty());
    EXPECT_TRUE(manager.GetPlayerData()->OwnedCars); // other absent lists are created empty
}

TEST_F(CoreTest, SetPlayerDataCopiesTheDesignedFieldsAndSharesTheLists) {
    GameManager& manager = StartGame();
    manager.GetPlayerData()->NumarInmatriculare = "KEEP";
    PlayerData data;
    data.Credits = 40;
    data.NumarInmatriculare = "IGNORED";
    data.OwnedCars = MakeList<OwnedCar>({{5, 1, nullptr, 0, 100.0f}});
    data.gameTime = *DateTime::FromParts(1999, 1, 1);
    data.unlockVehDay = 9;
    manager.SetPlayerData(data);
    const PlayerData& profile = *manager.GetPlayerData();
    EXPECT_EQ(profile.Credits, 40);
    EXPECT_EQ(profile.NumarInmatriculare, "KEEP");
    EXPECT_EQ(profile.unlockVehDay, 0);
    EXPECT_EQ(profile.gameTime, manager.gameTime); // the manager's clock, not data's
    EXPECT_EQ(profile.OwnedCars, data.OwnedCars);  // the same list object
    EXPECT_EQ(SavedProfile()->Credits, 40);
}

} // namespace
} // namespace roamer::testing

namespace roamer::testing {
namespace {

// The game's car record as the manager reads it: which owned car this is.
class OwnedCarRecord : public Component, public VehicleCarRecord {
    ROAMER_COMPONENT(OwnedCarRecord)

public:
    int idOwned = 0;
    void Reflect(Reflector& r) override { r("idOwned", idOwned); }
    bool WithoutTurboBov() const override { return true; }
    int TurboBov() const override { return 0; }
    float RevLimiterSpeed() const override { return 0.95f; }
    int OwnedId() const override { return idOwned; }
};

// Leaving the city map of scene 3 for the garage stores the driven car's fuel
// in its owned-car record; any other way to the garage leaves the records.
TEST_F(CoreTest, DrivingFromSceneThreeToTheGarageStoresTheCarsFuel) {
    struct Case {
        int from;
        int to;
        int drivenIdOwned;
        float expectedFirst;
        float expectedSecond;
    };
    const std::vector<Case> cases = {
        {3, 1, 2, 100.0f, 33.5f},  // the driven car's record takes its fuel
        {3, 1, 7, 100.0f, 100.0f}, // no record with that number: nothing stored
        {2, 1, 2, 100.0f, 100.0f}, // from another map: nothing stored
        {3, 5, 2, 100.0f, 100.0f}, // to another scene: nothing stored
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to));
        StartEngine();
        GameManager& manager = StartGame();
        manager.GetPlayerData()->OwnedCars =
            MakeList<OwnedCar>({{5, 1, nullptr, 0, 100.0f}, {16, 2, nullptr, 0, 100.0f}});
        engine->scenes.LoadScene(c.from);
        GameObject* carObject = engine->CreateGameObject("Car");
        auto* car = carObject->AddComponent<VehicleController>();
        carObject->AddComponent<OwnedCarRecord>()->idOwned = c.drivenIdOwned;
        car->fuelTank = 33.5f;
        Vehicles::SetActivePlayerVehicle(car);

        manager.LoadScene(c.to);
        ASSERT_TRUE(SavedProfile());
        EXPECT_FLOAT_EQ((*SavedProfile()->OwnedCars)[0].FuelAmount, c.expectedFirst);
        EXPECT_FLOAT_EQ((*SavedProfile()->OwnedCars)[1].FuelAmount, c.expectedSecond);
    }
}

} // namespace
} // namespace roamer::testing
