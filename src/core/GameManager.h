#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/GameSettings.h"
#include "core/PlayerData.h"
#include "core/ScreenResolution.h"
#include "platform/engine/Component.h"
#include "platform/engine/InstanceRef.h"
#include "platform/engine/SceneManager.h"

namespace roamer {

class GameObject;
class GameSettingsController;
class VehicleController;

// The one object that lives for the whole run: it loads and owns the profile
// and the settings, changes scenes behind a loading bar, offers timed
// callbacks, holds the pause flag and the game clock, and decides at start
// between the first-run pointer and the once-a-day special offer.
class GameManager : public Component {
    ROAMER_COMPONENT(GameManager)

public:
    static inline InstanceRef<GameManager> instance;

    int currentLevelIndex = 0;
    int wantedLevel = 0;
    int selectedWeather = 0;
    Ref<GameObject> loadingMenuCanvas;
    Ref<VehicleController> SelectedCar;           // the car chosen in the garage, kept across scene changes
    std::vector<Ref<GameObject>> systemTemplates; // 0: loading bar, 1: special offer panel
    std::vector<Ref<GameObject>> createdSystemObjects;
    int indexToGoBackFromTestDrive = 1;
    ScreenResolution standardRes;
    Ref<GameObject> specialAdd;
    Ref<GameObject> NotEnoughMoney;
    DateTime gameTime;
    std::string gameTimeString;
    int hourGameTime = 8;
    bool gameIsPaused = false;
    bool isFirstTime = false;
    Ref<GameObject> firstPointer;

    void Reflect(Reflector& r) override;
    void Awake() override;
    void Start() override;
    void Update() override;

    // The records themselves, not copies; none before the manager has started.
    std::shared_ptr<PlayerData> GetPlayerData() const { return playerData; }
    std::shared_ptr<GameSettings> GetGameSettings() const { return gameSettings; }
    void SetPlayerData(PlayerData& data);
    void SetGameSettings(const GameSettings& data);
    void IncrementOwnedCars(const OwnedCar& car);
    // Saves, then loads the scene behind the loading bar. An index that names
    // no scene is refused with an error line: the current scene stays.
    void LoadScene(int target);
    void LoadSavedGame();
    void LoadGameSettings();
    void SetNextWantedLevel(int level) { wantedLevel = level; }
    int GetNextWantedLevel() const { return wantedLevel; }
    void WaitFunc(float seconds, std::function<void()> action);

    // The once-a-day special offer check (start-up, returning player).
    void ManageSpecialAdd();
    void ShowSpecialAdd();

private:
    GameObject* CreateSystemObject(int templateIndex, bool persistent);
    GameSettingsController* SettingsScreen() const;
    void StoreDrivenCarFuel();

    std::shared_ptr<PlayerData> playerData;
    std::shared_ptr<GameSettings> gameSettings;
};

} // namespace roamer
