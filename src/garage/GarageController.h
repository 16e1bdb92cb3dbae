#pragma once

// The garage (scene 1) and the car dealer (scene 5): one component on the
// object tagged "GarageController", told apart by isGarage. At start it turns
// the profile's owned cars, their installed tuning options and the unlocked ids
// into catalogue state, then shows display copies of the chosen pack one at a
// time. The player browses, chooses a car (handed to the game manager as
// SelectedCar), tunes it, changes its wheels, test-drives it and drives off; in
// the dealer it buys and unlocks the car on show. It also takes the two rewards
// of the rewarded videos (GarageVideoRewards), which act on whatever car is on
// show when the video ends.

#include <algorithm>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "ads/GarageVideoRewards.h"
#include "core/OwnedCar.h"
#include "core/PlayerData.h"
#include "garage/TuningOptionController.h"
#include "platform/engine/Component.h"

namespace roamer {

class AudioSource;
class CarDetailController;
class Dropdown;
class GameManager;
class Slider;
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
    // The pack chooser's entry for the owned pack, which the garage opens on.
    static constexpr int kOwnedPackEntry = 3;
    static constexpr int kCameraViews = 3;
    static constexpr int kTestDriveCost = 10;
    static constexpr int kGarageScene = 1;
    static constexpr int kTestDriveScene = 4;
    static constexpr int kDealerScene = 5;
    static constexpr int kDailyRewardAmount = 1200;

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
    // The camera pivot's way to positionToMoveAt.
    void Update() override;

    // Browsing and choosing.
    void CarPackChenged();
    void InstantiazaVehiculePentruGaraj() { CreateVehicles(); }
    void NextVehicle();
    void PreviousVehicle();
    void SelectVehicle();
    void DeselectVehicle();
    void SetTuningOption(int option);
    void SetCamera();
    void Drive();
    void TestDrive();
    void DailyReward();
    // The scene change to the dealer is the button's own action.
    void CarDealer() { PlayClickSound(); }

    // The tuning shop installs on the chosen car's list (TuningOptionHolderController).
    // A car with an owned-car record starts from the record's options, so a
    // copy made before an earlier purchase can never shorten the record.
    void InstallTuningOption(int id);
    // After a purchase is stored: the owned templates take their records'
    // options again, as at start, and every display copy takes its model's,
    // so whatever copy is chosen next carries everything the player bought.
    void FollowOwnedRecords();
    // Wheels on the car on show. A slider's onValueChanged reaches the slider
    // version through a Dynamic action, which passes the slider's new value.
    void ChangeWheelsBySlider(const Slider& slider);
    void ChangeWheelsBySliderValue(float value);
    void SetStandardWheels();
    void ViewWheelsOnChange(VehicleController* vehicle, const GameObject* wheel, bool setActiveStandard);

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
    // Both price labels: "Free" for nothing, else the price and its half
    // (rounded toward zero), each followed by "$".
    static std::string PriceText(int price);
    static std::string HalfPriceText(int price);
    // One frame of the camera pivot: straight toward the target by at most
    // maxStep, landing on it when nearer. A negative step stays put.
    static glm::vec3 StepToward(glm::vec3 from, glm::vec3 to, float maxStep);
    // The wheel template a slider value picks (its fraction dropped), or -1
    // when that lies outside a list of `count` templates.
    static int WheelIndex(float value, std::size_t count);

    // What the replacement rules compare of an installed option.
    struct TuningKey {
        int id = 0;
        TuningOptionController::CategorieTuningOption category{};
        TuningOptionController::SubcategorieTuningOption subcategory{};
    };
    // Installs `option` on the list by the shop's rules: a chip-tuning option
    // replaces the first chip-tuning option; an engine part replaces the first
    // option of its subcategory, whatever that one's category; every option but
    // a chip-tuning one drops its own earlier copies; the option goes last.
    // keyOf answers an entry's key, or nothing for an entry without an option
    // (never matched, never removed).
    template <class T, class KeyOf>
    static void InstallByRules(std::vector<T>& installed, T option, KeyOf keyOf);

private:
    void LoadOwnedCars();
    void GenerateFirstCars();
    void SetUnlockedVehicles();
    void PutRecordOnTemplates(const OwnedCar& record);
    void PutOptionsOnTemplate(VehicleController& car, const OwnedCar& record);
    void CreateVehicles();
    void SetCarNumberplate(CarDetailController& d);
    void SetPrices(const CarDetailController& d);
    void SetActiveVehicleSelection(bool value);
    CarDetailController* ShowVehicleAt(int index);
    void Browse(int step);
    void HideAllCopies();
    void DestroyAllCopies();
    void ShowDetails(CarDetailController& d);
    VehicleController* CopyAt(int index) const;
    VehicleController* DisplayedVehicle() const;
    void HandToManager(VehicleController& copy);
    // The manager's SelectedCar while it lives.
    static VehicleController* ChosenCar();
    const std::vector<Ref<VehicleController>>* PackOfEntry(int entry) const;
    GameObject* FindTuningOption(int id) const;
    void RefreshShownShopEntries();
    void CheckEveryShopEntry();
    OwnedCar* RecordOf(const VehicleController& car) const;
    std::vector<Ref<GameObject>> OptionsOf(const OwnedCar& record) const;
    static void CarryParts(VehicleController& car);
    GameObject* ShowPurchaseNotice(const CarDetailController& d);
    void AcquireDisplayedCar(CarDetailController& d, int charge);
    CarDetailController* DisplayedDetails() const;
    void FetchProfile();
};

template <class T, class KeyOf>
void GarageController::InstallByRules(std::vector<T>& installed, T option, KeyOf keyOf) {
    using Category = TuningOptionController::CategorieTuningOption;
    const std::optional<TuningKey> o = keyOf(option);
    if (!o)
        return;
    const auto removeFirst = [&](auto matches) {
        const auto it = std::find_if(installed.begin(), installed.end(), [&](const T& entry) {
            const std::optional<TuningKey> k = keyOf(entry);
            return k && matches(*k);
        });
        if (it != installed.end())
            installed.erase(it);
    };
    if (o->category == Category::ChipTuning)
        removeFirst([](const TuningKey& k) { return k.category == Category::ChipTuning; });
    if (o->category == Category::Engine)
        removeFirst([&](const TuningKey& k) { return k.subcategory == o->subcategory; });
    if (o->category != Category::ChipTuning)
        std::erase_if(installed, [&](const T& entry) {
            const std::optional<TuningKey> k = keyOf(entry);
            return k && k->id == o->id;
        });
    installed.push_back(std::move(option));
}

} // namespace roamer
