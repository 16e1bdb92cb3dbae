/*
 * Holds the player's profile and the game settings, loads and saves them through
 * GameSaverController, and moves between scenes behind a loading bar. Awake claims the shared
 * instance and Start then loads the saved game, which leaves both the profile and the settings
 * filled in. SetPlayerData copies a profile in, stamps it with the game clock and saves it.
 * LoadScene saves the same way first, then starts a routine that follows the load until it is done
 * and removes the bar.
 */
#include "core/GameManager.h"

#include <algorithm>

#include "core/GameSaverController.h"
#include "core/GameSettingsController.h"
#include "core/LoadMenuController.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/PersistentInstance.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Slider.h"
#include "platform/vehicle/VehicleCarRecord.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/Vehicles.h"

namespace roamer {
namespace {

// Positions in systemTemplates, so the order of that configured list must match these numbers.
constexpr int kLoadingBarTemplate = 0;
constexpr int kSpecialOfferTemplate = 1;
constexpr const char* kLastLoadedDayKey = "lastLoadedDay";

DateTime StartOfGameClock() {
    // The parts are constants, so the result is dereferenced without a check.
    return *DateTime::FromParts(2020, 6, 1, 8, 0, 0, 0);
}

} // namespace

void GameManager::Reflect(Reflector& r) {
    r("currentLevelIndex", currentLevelIndex)("wantedLevel", wantedLevel)("selectedWeather", selectedWeather)(
        "loadingMenuCanvas", loadingMenuCanvas)("SelectedCar", SelectedCar)(
        "systemTemplates", systemTemplates)("createdSystemObjects", createdSystemObjects)(
        "indexToGoBackFromTestDrive", indexToGoBackFromTestDrive)("standardRes", standardRes)(
        "specialAdd", specialAdd)("NotEnoughMoney", NotEnoughMoney)("gameTime", gameTime)(
        "gameTimeString", gameTimeString)("hourGameTime", hourGameTime)("gameIsPaused", gameIsPaused)(
        "isFirstTime", isFirstTime)("firstPointer", firstPointer);
    r.Op("LoadScene", this, &GameManager::LoadScene);
    r.Op("LoadSavedGame", this, &GameManager::LoadSavedGame);
    r.Op("LoadGameSettings", this, &GameManager::LoadGameSettings);
    r.Op("SetNextWantedLevel", this, &GameManager::SetNextWantedLevel);
    // Saves the current profile, or does nothing while there is none. SetPlayerData receives its
    // own profile as the source, so the clock stamp and the save are what remain of its work.
    r.Op("SavePlayerData", ArgKind::None, [this](const OpArg&) {
        if (playerData)
            SetPlayerData(*playerData);
    });
}

void GameManager::Awake() {
    Engine::Current().time.targetFrameRate = 60; // every manager does this, a duplicate too
    // The claim belongs in Awake because Start tells a duplicate by comparing itself with
    // instance.
    ClaimPersistentInstance(instance, *this);
}

void GameManager::Start() {
    if (instance.Get() != this)
        return; // a duplicate on its way out
    Engine& engine = Engine::Current();
    // Set before LoadSavedGame, which copies this clock into a new profile when no save is found.
    gameTime = StartOfGameClock();
    const Application::Resolution native = engine.application.nativeResolution;
    standardRes = {native.width, native.height, native.refreshRate};
    // Leaves playerData non-null whether or not a save exists, which the dereferences below rely
    // on.
    LoadSavedGame();
    if (GameSettingsController* screen = SettingsScreen())
        screen->SetNrInmatriculare(*playerData);
    wantedLevel = 0;
    // A first-time player gets the pointer and no special offer; a returning player gets the daily
    // check for the offer instead.
    if (playerData->isFirstTime) {
        if (GameObject* pointer = firstPointer.Get())
            pointer->SetActive(true);
    } else {
        ManageSpecialAdd();
    }
}

void GameManager::Update() {
    // Written on each update, so pausing means setting gameIsPaused; a time scale set elsewhere is
    // overwritten the next time this runs.
    Engine::Current().time.timeScale = gameIsPaused ? 0.0f : 1.0f;
    hourGameTime = 8;
}

// data may be the current profile itself, as it is when LoadScene and IncrementOwnedCars call
// this.
void GameManager::SetPlayerData(PlayerData& data) {
    if (!playerData)
        playerData = std::make_shared<PlayerData>();
    PlayerData& profile = *playerData;
    profile.Credits = data.Credits;
    profile.IdUnlockedCars = data.IdUnlockedCars;
    profile.OwnedCars = data.OwnedCars;
    profile.OwnedLevels = data.OwnedLevels;
    profile.RewardedForID = data.RewardedForID;
    profile.OwnedHouses = data.OwnedHouses;
    profile.loadedDailyRewards = data.loadedDailyRewards;
    profile.loadedUnlockVehicleAds = data.loadedUnlockVehicleAds;
    // The clock comes from the manager and not from data, whose own gameTime is ignored.
    profile.gameTime = gameTime;
    profile.isFirstTime = data.isFirstTime;
    // SavePlayer is handed nothing, so the profile must be completely filled before this call.
    GameSaverController::SavePlayer();
}

// Copies into the existing object, so holders of the shared pointer see the new values. Unlike
// SetPlayerData, this does not save.
void GameManager::SetGameSettings(const GameSettings& data) {
    if (!gameSettings)
        gameSettings = std::make_shared<GameSettings>();
    *gameSettings = data;
}

void GameManager::IncrementOwnedCars(const OwnedCar& car) {
    // Without a loaded profile the car is dropped and nothing is saved.
    if (!playerData)
        return;
    if (!playerData->OwnedCars)
        playerData->OwnedCars = MakeList<OwnedCar>();
    playerData->OwnedCars->push_back(car);
    SetPlayerData(*playerData);
}

void GameManager::LoadSavedGame() {
    Engine& engine = Engine::Current();
    engine.log.Info("load saved game");
    // Replaces the whole profile, so changes that were not saved are lost when this is called
    // again during play.
    playerData = GameSaverController::LoadPlayer();
    if (!playerData) {
        playerData = std::make_shared<PlayerData>();
        playerData->gameTime = gameTime;
        playerData->isFirstTime = true;
    }
    // For a new profile this assigns the same value back; for a loaded one it resumes the saved
    // clock.
    gameTime = playerData->gameTime;

    // A loaded profile may lack some lists. After these checks the five lists named here exist, so
    // later code can append to them or walk them.
    PlayerData& profile = *playerData;
    if (!profile.IdUnlockedCars)
        profile.IdUnlockedCars = MakeList<std::int32_t>();
    if (!profile.OwnedCars)
        profile.OwnedCars = MakeList<OwnedCar>();
    // Only a missing list brings the two starting houses; a list that exists but is empty stays
    // empty.
    if (!profile.OwnedHouses) {
        profile.OwnedHouses = MakeList<HomeHouses>({{1, 2, true}, {1, 6, true}});
    }
    if (!profile.OwnedLevels)
        profile.OwnedLevels = MakeList<std::int32_t>();
    if (!profile.RewardedForID)
        profile.RewardedForID = MakeList<std::int32_t>();

    gameSettings = GameSaverController::LoadGameSettings();
    if (gameSettings) {
        // Loaded settings are applied only in scene 0. The branch for new settings has no such
        // test and relies on LoadGameSettings returning early when there is no settings screen.
        if (engine.scenes.GetActiveScene().buildIndex == 0)
            LoadGameSettings();
    } else {
        gameSettings = std::make_shared<GameSettings>(GameSettings{
            .standardHeight = 0,
            .standardWidth = 0,
            .resolutionIndex = 3,
            .qualityIndex = 3,
            .drivingModeIndex = 2,
            .gearboxIndex = 0,
            .accelerationIndex = 0,
            .drivingStyleIndex = 1,
        });
        // SaveGameSettings takes no argument, so gameSettings has to be assigned before it. The
        // defaults are stored even in a scene where they cannot be applied.
        GameSaverController::SaveGameSettings();
        LoadGameSettings();
    }
    isFirstTime = profile.isFirstTime;
}

void GameManager::LoadGameSettings() {
    Engine& engine = Engine::Current();
    engine.log.Info("HIT loade");
    // Without the settings screen (any scene but the main menu) there is
    // nothing to apply to.
    GameSettingsController* screen = SettingsScreen();
    if (screen == nullptr || !gameSettings)
        return;
    // Comes before the loop, which selects an entry of the resolution drop-down by index.
    screen->SetListOfResolutions();
    // The selection is set without notifying: the rule runs here, once,
    // whatever the drop-down is wired to.
    using Rule = void (GameSettingsController::*)();
    // Each row ties a drop-down to the setting that holds its index and the rule that applies it,
    // so a new option needs one more row.
    const struct {
        Ref<Dropdown>& dropdown;
        std::int32_t GameSettings::*index;
        Rule rule;
    } options[] = {
        {screen->dropdownResolution, &GameSettings::resolutionIndex,
         &GameSettingsController::ResolutionChanged},
        {screen->dropdownGraphics, &GameSettings::qualityIndex, &GameSettingsController::GraphicsChanged},
        {screen->dropdownDrivingMode, &GameSettings::drivingModeIndex,
         &GameSettingsController::DrivingModeChanged},
        {screen->dropdownGearbox, &GameSettings::gearboxIndex, &GameSettingsController::GearboxChanged},
        {screen->dropdownAcceleration, &GameSettings::accelerationIndex,
         &GameSettingsController::AccelerationChanged},
        {screen->dropdownDrivingStyle, &GameSettings::drivingStyleIndex,
         &GameSettingsController::DrivingStyleChanged},
    };
    // With qualityIndex 3, the graphics drop-down moves to entry 3 and GraphicsChanged runs. The
    // rule runs even when the drop-down reference is empty.
    for (const auto& option : options) {
        if (Dropdown* dropdown = option.dropdown.Get())
            dropdown->SetValueWithoutNotify((*gameSettings).*option.index);
        (screen->*option.rule)();
    }
}

// The settings screen on the object tagged "MainMenuController"; none outside
// the main menu.
GameSettingsController* GameManager::SettingsScreen() const {
    Engine& engine = Engine::Current();
    GameObject* object = engine.FindWithTag("MainMenuController");
    if (object == nullptr)
        return nullptr;
    auto* screen = object->GetComponent<GameSettingsController>();
    // A tagged object without the component is logged and then gives null, so callers treat it
    // like a scene without a settings screen.
    if (screen == nullptr)
        engine.log.Error("GameManager: " + object->Path() +
                         " is tagged MainMenuController but has no GameSettingsController");
    return screen;
}

void GameManager::ManageSpecialAdd() {
    Engine& engine = Engine::Current();
    // With nothing stored this reads 0, which is no calendar day, so the first check goes on to
    // show the offer.
    const int lastDay = engine.prefs.GetInt(kLastLoadedDayKey, 0);
    const int today = engine.application.Now().Day();
    if (lastDay == today)
        return;
    // The day is stored before the offer appears. With 14 stored and today 15, the offer is
    // scheduled and 15 is written, so another check on the same day returns above, even within the
    // delay.
    engine.prefs.SetInt(kLastLoadedDayKey, today);
    ShowSpecialAdd();
}

void GameManager::ShowSpecialAdd() {
    // The panel is created a second later and is not persistent. If its template is missing,
    // specialAdd keeps its earlier value.
    WaitFunc(1.0f, [this] {
        if (GameObject* panel = CreateSystemObject(kSpecialOfferTemplate, false))
            specialAdd = panel;
    });
}

// templateIndex must be zero or more. Returns null after logging when there is no template, so
// callers have to check the result or hold it in a Ref.
GameObject* GameManager::CreateSystemObject(int templateIndex, bool persistent) {
    Engine& engine = Engine::Current();
    // An index past the end and an empty slot both become null and share the error below.
    const GameObject* source = templateIndex < static_cast<int>(systemTemplates.size())
                                   ? systemTemplates[templateIndex].Get()
                                   : nullptr;
    if (source == nullptr) {
        engine.log.Error("GameManager: systemTemplates entry " + std::to_string(templateIndex) +
                         " is missing");
        return nullptr;
    }
    GameObject* created = engine.Instantiate(*source);
    if (persistent)
        engine.DontDestroyOnLoad(*created);
    // Created objects are recorded here; the loading routine takes its bar out again, while other
    // entries stay.
    createdSystemObjects.emplace_back(created);
    return created;
}

void GameManager::LoadScene(int target) {
    Engine& engine = Engine::Current();
    // A load of nothing would leave the player in an empty scene with no way
    // back; a wrongly configured button must not cost the game.
    if (!engine.scenes.HasScene(target)) {
        engine.log.Error("GameManager: no scene with build index " + std::to_string(target) +
                         "; staying in scene " + std::to_string(engine.scenes.GetActiveScene().buildIndex));
        return;
    }
    // Leaving scene 3 for scene 1 must note the fuel before the save below, so that the saved
    // profile includes it, and before the load begins, while the driven car is still there.
    if (target == 1 && engine.scenes.GetActiveScene().buildIndex == 3)
        StoreDrivenCarFuel();
    if (playerData)
        SetPlayerData(*playerData);
    // Already names the target while the load is still running.
    currentLevelIndex = target;
    // The bar is persistent because it has to outlive the old scene; the routine destroys it once
    // the load is done.
    GameObject* bar = CreateSystemObject(kLoadingBarTemplate, true);
    loadingMenuCanvas = bar;
    // Each load keeps its own bar and progress, so a second LoadScene while one
    // runs cannot strand the first one's bar.
    StartRoutine([this, target, bar = Ref<GameObject>(bar), load = std::shared_ptr<AsyncLoad>()]() mutable {
        Engine& engine = Engine::Current();
        // An empty load marks the first step. The pause is lifted here, so that Update sets the
        // time scale back to 1, and the load starts once.
        if (!load) {
            gameIsPaused = false;
            load = engine.scenes.LoadSceneAsync(target);
        }
        if (load->isDone) {
            GameObject* done = bar.Get();
            // The list entry goes before the object, so createdSystemObjects does not keep a
            // reference to the destroyed bar.
            std::erase_if(createdSystemObjects, [&](const Ref<GameObject>& o) { return o.Get() == done; });
            engine.Destroy(done);
            return RoutineStep::Done();
        }
        // Progress is stretched so that 0.9 fills the bar: 0.45 shows as 0.5, and values above 0.9
        // are clamped to 1. If the bar, its controller or the slider is missing, only the display
        // is skipped and the load goes on.
        if (GameObject* shown = bar.Get())
            if (auto* menu = shown->GetComponent<LoadMenuController>())
                if (Slider* slider = menu->progressSlider.Get())
                    slider->SetValue(std::clamp(load->progress / 0.9f, 0.0f, 1.0f));
        return RoutineStep::NextFrame();
    });
}

// The car driven on the city map of scene 3 gives its fuel level back to its
// owned-car record, found by its ownership number.
void GameManager::StoreDrivenCarFuel() {
    VehicleController* car = Vehicles::ActivePlayerVehicle();
    if (car == nullptr || !playerData || !playerData->OwnedCars)
        return;
    // Each failed cast sets record back to null, so after the loop it is non-null only if a
    // component matched.
    const VehicleCarRecord* record = nullptr;
    for (const auto& c : car->gameObject().Components())
        if ((record = dynamic_cast<const VehicleCarRecord*>(c.get())) != nullptr)
            break;
    if (record == nullptr)
        return;
    for (OwnedCar& owned : *playerData->OwnedCars)
        if (owned.IdOwned == record->OwnedId()) {
            // Changes the profile in memory only; LoadScene saves it right afterwards. If no owned
            // car has this number, nothing changes.
            owned.FuelAmount = car->fuelTank;
            return;
        }
}

void GameManager::WaitFunc(float seconds, std::function<void()> action) {
    // The routine runs in two steps: the first sets waited and asks for the delay, the second runs
    // the action and ends. The action is moved into the routine because it must outlive this call.
    StartRoutine([waited = false, seconds, action = std::move(action)]() mutable {
        if (!waited) {
            waited = true;
            return RoutineStep::Wait(seconds);
        }
        action();
        return RoutineStep::Done();
    });
}

} // namespace roamer
