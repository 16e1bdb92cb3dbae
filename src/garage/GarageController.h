#pragma once

// The garage (scene 1) and the car dealer (scene 5): one component on the
// object tagged "GarageController", told apart by isGarage. At start it turns
// the profile's owned cars and unlocked ids into catalogue state; in the dealer
// it buys and unlocks the car on show. It also takes the two rewards of the
// rewarded videos (GarageVideoRewards), which act on whatever car is on show
// when the video ends.

#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "ads/GarageVideoRewards.h"
#include "core/OwnedCar.h"
#include "core/PlayerData.h"
#include "platform/engine/Component.h"

namespace roamer {

class AudioSource;
class CarDetailController;
class Dropdown;
class GameManager;
class Text;
class VehicleController;

class GarageController : public Component, public GarageVideoRewards {
    ROAMER_COMPONENT(GarageController)

public:
    // The values the screen's view tabs pass to SetTuningOption.
    enum class TuningOption { General = 0, WheelsSwitcher = 1, ChipTuning = 2 };

    // A new player's cars, in the order they are handed to the manager.
    static constexpr int kFirstCarIds[] = {5, 16};
    static constexpr float kFirstCarFuel = 100.0f;
    static constexpr float kBoughtCarFuel = 15.0f;

    Ref<GameObject> buyCarModal;
    bool isGarage = true;
    bool isTestVersion = false;
    std::vector<Ref<VehicleController>> GenericCarPack;
    std::vector<Ref<VehicleController>> RealCarPack;
    std::vector<Ref<VehicleController>> TaxiCarPack;
    std::vector<Ref<VehicleController>> SuvCarPack;
    std::vector<Ref<VehicleController>> OwnedCarPack;
    std::vector<OwnedCar> PlayerOwnedCars;
    std::vector<Ref<GameObject>> VehicleSelection;
    std::vector<Ref<GameObject>> VehicleDeselection;

private:
    // The manager's record itself, not a copy: a copy would carry a stale
    // balance back into the save when UnlockVehicle stores it.
    std::shared_ptr<PlayerData> playerData = std::make_shared<PlayerData>();

public:
    std::vector<Ref<VehicleController>> spawnableVehicles;
    std::vector<Ref<VehicleController>> _spawnedVehicles;
    Ref<GameObject> detailPanelObject;
    std::vector<Ref<GameObject>> TuningOptions;
    Ref<GameObject> currentDisplayedCar;
    Ref<Text> currentPrice;
    Ref<Text> currentHalfPrice;
    Ref<Dropdown> dropDownCarPack;
    float cameraMovementSpeed = 2.0f;
    std::vector<Ref<GameObject>> cameraPositionsInGarage;
    Ref<GameObject> cameraPivotPosition;
    Ref<GameObject> spawnPosition; // its position and rotation
    int selectedIndex = 0;
    Ref<VehicleController> selectedVehicle;
    bool cameraMoveToward = false;
    glm::vec3 positionToMoveAt{0.0f};
    std::string clickSound;
    Ref<AudioSource> soundPlayer;
    Ref<GameObject> CongratulationsModal;
    std::vector<Ref<GameObject>> hideIfGarage;
    std::vector<Ref<GameObject>> cameras;

private:
    int cameraActiveIndex = 0;

public:
    Ref<Text> testDrivePrice;
    std::vector<Ref<GameObject>> ElementeTuning;
    Ref<GameObject> firstPointer;

    void Reflect(Reflector& r) override;
    void Start() override;

    // Buying and unlocking the car on show (dealer).
    void BuyVehicle();
    void BuyVehicleAdAction();
    void adUnlockVehicle();
    // GarageVideoRewards: the results of completed videos.
    void UnlockVehicle() override;
    void BuyVehicleAd() override;

    void PlayClickSound();

    // The rules, kept apart from the scene so they can be checked on their own.
    // The number after the last record's, not after the largest: numbers are
    // handed out in list order and the last record is the newest.
    static int NextOwnershipNumber(const PlayerData& profile);
    static OwnedCar BoughtCarRecord(int modelId, const PlayerData& profile);
    static OwnedCar FirstCarRecord(int modelId, int idOwned);
    // A balance equal to the price is enough.
    static bool CanAfford(int credits, int price) { return credits >= price; }

private:
    void LoadOwnedCars();
    void GenerateFirstCars();
    void SetUnlockedVehicles();
    void PutRecordOnTemplates(const OwnedCar& record);
    void AcquireDisplayedCar(CarDetailController& d, int charge);
    CarDetailController* DisplayedDetails() const;
    void FetchProfile();
};

} // namespace roamer
