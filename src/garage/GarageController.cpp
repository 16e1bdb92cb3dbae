#include "garage/GarageController.h"

#include <algorithm>
#include <array>

#include "ads/AdsManager.h"
#include "ads/TipReward.h"
#include "core/GameManager.h"
#include "core/PointsManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/VehicleController.h"
#include "vehicle/CarDetailController.h"

namespace roamer {
namespace {

CarDetailController* DetailsOf(const Ref<VehicleController>& car) {
    VehicleController* controller = car.Get();
    if (controller == nullptr)
        return nullptr;
    return controller->gameObject().GetComponent<CarDetailController>();
}

// The first template of the pack whose model is the id; packs hold each model
// once in the set-up, and a later duplicate is left alone on purpose.
VehicleController* FindModel(const std::vector<Ref<VehicleController>>& pack, int id) {
    for (const auto& car : pack)
        if (const CarDetailController* d = DetailsOf(car); d != nullptr && d->Id == id)
            return car.Get();
    return nullptr;
}

} // namespace

void GarageController::Reflect(Reflector& r) {
    r("buyCarModal", buyCarModal)("isGarage", isGarage)("isTestVersion", isTestVersion)(
        "GenericCarPack", GenericCarPack)("RealCarPack", RealCarPack)("TaxiCarPack", TaxiCarPack)(
        "SuvCarPack", SuvCarPack)("OwnedCarPack", OwnedCarPack)("PlayerOwnedCars", PlayerOwnedCars)(
        "VehicleSelection", VehicleSelection)("VehicleDeselection", VehicleDeselection)(
        "spawnableVehicles", spawnableVehicles)("_spawnedVehicles", _spawnedVehicles)(
        "detailPanelObject", detailPanelObject)("TuningOptions", TuningOptions)(
        "currentDisplayedCar", currentDisplayedCar)("currentPrice", currentPrice)(
        "currentHalfPrice", currentHalfPrice)("dropDownCarPack", dropDownCarPack)("cameraMovementSpeed",
                                                                                  cameraMovementSpeed)(
        "cameraPositionsInGarage", cameraPositionsInGarage)("cameraPivotPosition", cameraPivotPosition)(
        "spawnPosition", spawnPosition)("selectedIndex", selectedIndex)("selectedVehicle", selectedVehicle)(
        "cameraMoveToward", cameraMoveToward)("positionToMoveAt", positionToMoveAt)("clickSound", clickSound)(
        "soundPlayer", soundPlayer)("CongratulationsModal",
                                    CongratulationsModal)("hideIfGarage", hideIfGarage)("cameras", cameras)(
        "testDrivePrice", testDrivePrice)("ElementeTuning", ElementeTuning)("firstPointer", firstPointer);
    r.Op("BuyVehicle", this, &GarageController::BuyVehicle);
    r.Op("BuyVehicleAdAction", this, &GarageController::BuyVehicleAdAction);
    r.Op("BuyVehicleAd", this, &GarageController::BuyVehicleAd);
    r.Op("adUnlockVehicle", this, &GarageController::adUnlockVehicle);
    r.Op("UnlockVehicle", this, &GarageController::UnlockVehicle);
    r.Op("PlayClickSound", this, &GarageController::PlayClickSound);
}

void GarageController::Start() {
    soundPlayer = gameObject().GetComponent<AudioSource>();
    FetchProfile();
    LoadOwnedCars();
    if (isGarage) {
        for (const auto& object : hideIfGarage)
            if (GameObject* o = object.Get())
                o->SetActive(false);
    }
    SetUnlockedVehicles();
}

void GarageController::FetchProfile() {
    GameManager* manager = GameManager::instance.Get();
    if (manager == nullptr || !manager->GetPlayerData())
        return;
    playerData = manager->GetPlayerData();
}

void GarageController::LoadOwnedCars() {
    PlayerOwnedCars = playerData->OwnedCars ? *playerData->OwnedCars : std::vector<OwnedCar>{};
    if (PlayerOwnedCars.empty() && isGarage) {
        GenerateFirstCars();
        FetchProfile();
        PlayerOwnedCars = playerData->OwnedCars ? *playerData->OwnedCars : std::vector<OwnedCar>{};
    }
    for (const OwnedCar& record : PlayerOwnedCars)
        PutRecordOnTemplates(record);
}

// Every pack holding the model gets the record, so a model that stands in two
// packs is listed twice in the owned pack.
void GarageController::PutRecordOnTemplates(const OwnedCar& record) {
    for (const auto* pack : {&RealCarPack, &TaxiCarPack, &SuvCarPack}) {
        VehicleController* car = FindModel(*pack, record.Id);
        if (car == nullptr)
            continue;
        car->fuelTank = record.FuelAmount;
        car->gameObject().GetComponent<CarDetailController>()->IdOwned = record.IdOwned;
        // Installed tuning options are put on the template with the tuning shop.
        OwnedCarPack.emplace_back(car);
    }
}

void GarageController::GenerateFirstCars() {
    GameManager* manager = GameManager::instance.Get();
    if (manager == nullptr)
        return;
    int idOwned = 1;
    for (int id : kFirstCarIds)
        manager->IncrementOwnedCars(FirstCarRecord(id, idOwned++));
}

void GarageController::SetUnlockedVehicles() {
    if (!playerData->IdUnlockedCars)
        return;
    for (int id : *playerData->IdUnlockedCars)
        for (const auto* pack : {&RealCarPack, &TaxiCarPack, &SuvCarPack})
            if (VehicleController* car = FindModel(*pack, id))
                car->gameObject().GetComponent<CarDetailController>()->isLocked = false;
}

int GarageController::NextOwnershipNumber(const PlayerData& profile) {
    if (!profile.OwnedCars || profile.OwnedCars->empty())
        return 1;
    return profile.OwnedCars->back().IdOwned + 1;
}

OwnedCar GarageController::FirstCarRecord(int modelId, int idOwned) {
    OwnedCar record;
    record.Id = modelId;
    record.IdOwned = idOwned;
    record.FuelAmount = kFirstCarFuel;
    return record;
}

OwnedCar GarageController::BoughtCarRecord(int modelId, const PlayerData& profile) {
    OwnedCar record;
    record.Id = modelId;
    record.IdOwned = NextOwnershipNumber(profile);
    record.IdOptiuniDeTuning = MakeList<std::int32_t>();
    record.FuelAmount = kBoughtCarFuel;
    return record;
}

CarDetailController* GarageController::DisplayedDetails() const {
    GameObject* car = currentDisplayedCar.Get();
    return car == nullptr ? nullptr : car->GetComponent<CarDetailController>();
}

void GarageController::PlayClickSound() {
    if (AudioSource* player = soundPlayer.Get(); player != nullptr && !clickSound.empty())
        player->PlayOneShot(clickSound);
}

void GarageController::BuyVehicle() {
    FetchProfile();
    CarDetailController* d = DisplayedDetails();
    if (d == nullptr)
        return;
    if (isTestVersion)
        d->Price = 0;
    PlayClickSound();
    if (!CanAfford(playerData->Credits, d->Price))
        return;
    AcquireDisplayedCar(*d, d->Price);
}

// The balance was tested when the video was requested, not here: the reward
// pays for what the player already watched.
void GarageController::BuyVehicleAd() {
    FetchProfile();
    CarDetailController* d = DisplayedDetails();
    if (d == nullptr)
        return;
    AcquireDisplayedCar(*d, d->Price / 2);
}

void GarageController::AcquireDisplayedCar(CarDetailController& d, int charge) {
    GameManager* manager = GameManager::instance.Get();
    if (manager == nullptr || !manager->GetPlayerData())
        return;
    manager->IncrementOwnedCars(BoughtCarRecord(d.Id, *manager->GetPlayerData()));
    if (PointsManager* wallet = PointsManager::instance.Get())
        wallet->DecrementCredits(charge);
    if (d.Price == 0) {
        manager->LoadScene(1);
        return;
    }
    if (GameObject* modal = CongratulationsModal.Get())
        Engine::Current().Instantiate(*modal);
}

void GarageController::BuyVehicleAdAction() {
    FetchProfile();
    const CarDetailController* d = DisplayedDetails();
    if (d == nullptr || !CanAfford(playerData->Credits, d->Price / 2))
        return;
    if (AdsManager* ads = AdsManager::instance.Get())
        ads->WatchRewardingVideo(TipReward::BuyVehicleAtHalfPrice, 0, 0);
}

void GarageController::adUnlockVehicle() {
    PlayClickSound();
    const CarDetailController* d = DisplayedDetails();
    if (d == nullptr)
        return;
    if (AdsManager* ads = AdsManager::instance.Get())
        ads->WatchRewardingVideo(TipReward::UnlockVehicle, 0, d->Id);
}

// Only the profile and the display copy learn of the unlock; the templates get
// it at the next scene start through SetUnlockedVehicles.
void GarageController::UnlockVehicle() {
    CarDetailController* d = DisplayedDetails();
    if (d == nullptr)
        return;
    d->isLocked = false;
    if (!playerData->IdUnlockedCars)
        playerData->IdUnlockedCars = MakeList<std::int32_t>();
    playerData->IdUnlockedCars->push_back(d->Id);
    if (GameManager* manager = GameManager::instance.Get())
        manager->SetPlayerData(*playerData);
    for (const auto& copy : _spawnedVehicles)
        if (CarDetailController* c = DetailsOf(copy); c != nullptr && c->Id == d->Id) {
            c->isLocked = d->isLocked;
            break;
        }
}

} // namespace roamer
