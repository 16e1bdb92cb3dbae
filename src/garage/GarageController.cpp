/*
 * Runs both the garage and the dealer, with isGarage choosing between them. Start writes
 * ownership, fuel, tuning and unlock data from the profile onto the pack templates; CarPackChenged
 * then takes a pack, sorts it by price and spawns a hidden copy of each template, and browsing
 * shows one copy at a time. Selecting a car hands its copy to the game manager, where the drive
 * and tuning actions find it again. Buying and unlocking act on the displayed copy and record the
 * result in the profile.
 */
#include "garage/GarageController.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "ads/AdsManager.h"
#include "ads/TipReward.h"
#include "core/GameManager.h"
#include "core/PointsManager.h"
#include "garage/GarageCarDetailController.h"
#include "garage/TuningOptionCarManagerController.h"
#include "garage/TuningOptionHolderController.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleSettings.h"
#include "platform/vehicle/Vehicles.h"
#include "vehicle/CarDetailController.h"

namespace roamer {
namespace {

// Null stands both for a dead or unset reference and for a car without its record, so callers need
// just one test.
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

// A template without its record sorts as free; the set-up gives every car one.
int PriceOf(const Ref<VehicleController>& car) {
    const CarDetailController* d = DetailsOf(car);
    return d == nullptr ? 0 : d->Price;
}

// Gives no value for an unset reference or an object without a TuningOptionController.
// FindTuningOption uses it to match ids, and InstallByRules receives it as the way to read an
// option's key.
std::optional<GarageController::TuningKey> KeyOfOption(const Ref<GameObject>& option) {
    const GameObject* object = option.Get();
    const TuningOptionController* t =
        object == nullptr ? nullptr : object->GetComponent<TuningOptionController>();
    if (t == nullptr)
        return std::nullopt;
    return GarageController::TuningKey{t->id, t->catTuningOption, t->subcatTuningOption};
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
    // The action's name is given apart from the method it binds, so a method can be renamed while
    // its outside name stays. ChangeWheelsBySlider, for instance, leads to
    // ChangeWheelsBySliderValue.
    r.Op("CarPackChenged", this, &GarageController::CarPackChenged);
    r.Op("InstantiazaVehiculePentruGaraj", this, &GarageController::InstantiazaVehiculePentruGaraj);
    r.Op("NextVehicle", this, &GarageController::NextVehicle);
    r.Op("PreviousVehicle", this, &GarageController::PreviousVehicle);
    r.Op("SelectVehicle", this, &GarageController::SelectVehicle);
    r.Op("DeselectVehicle", this, &GarageController::DeselectVehicle);
    r.Op("SetTuningOption", this, &GarageController::SetTuningOption);
    r.Op("SetCamera", this, &GarageController::SetCamera);
    r.Op("Drive", this, &GarageController::Drive);
    r.Op("TestDrive", this, &GarageController::TestDrive);
    r.Op("DailyReward", this, &GarageController::DailyReward);
    r.Op("CarDealer", this, &GarageController::CarDealer);
    r.Op("InstallTuningOption", this, &GarageController::InstallTuningOption);
    // The slider's onValueChanged with a Dynamic action: the slider's new value.
    r.Op("ChangeWheelsBySlider", this, &GarageController::ChangeWheelsBySliderValue);
    r.Op("SetStandardWheels", this, &GarageController::SetStandardWheels);
    r.Op("BuyVehicle", this, &GarageController::BuyVehicle);
    r.Op("BuyVehicleAdAction", this, &GarageController::BuyVehicleAdAction);
    r.Op("BuyVehicleAd", this, &GarageController::BuyVehicleAd);
    r.Op("adUnlockVehicle", this, &GarageController::adUnlockVehicle);
    r.Op("UnlockVehicle", this, &GarageController::UnlockVehicle);
    r.Op("PlayClickSound", this, &GarageController::PlayClickSound);
}

void GarageController::Start() {
    SetCamera();
    // Replaces whatever soundPlayer was configured, with null if this object has no AudioSource;
    // PlayClickSound then stays silent. It has to be set before CarPackChenged, which plays the
    // click.
    soundPlayer = gameObject().GetComponent<AudioSource>();
    // The profile comes first because LoadOwnedCars reads it, and the owned cars come before the
    // chooser is set because its entry shows OwnedCarPack.
    FetchProfile();
    LoadOwnedCars();
    if (isGarage) {
        // Notifies the chooser's own actions: when they call CarPackChenged the
        // copies are simply built twice.
        if (Dropdown* chooser = dropDownCarPack.Get())
            chooser->SetValue(kOwnedPackEntry);
        SetActive(hideIfGarage, false);
    }
    // The unlock flags go onto the templates before the copies are spawned from them. Copies the
    // chooser's actions may have made earlier are replaced by the CarPackChenged call that
    // follows.
    SetUnlockedVehicles();
    CarPackChenged();
    if (GameObject* pointer = firstPointer.Get(); pointer != nullptr && playerData->isFirstTime)
        pointer->SetActive(true);
}

// Runs every frame: plain vector arithmetic on the pivot, nothing allocated.
void GarageController::Update() {
    if (!cameraMoveToward)
        return;
    GameObject* pivot = cameraPivotPosition.Get();
    if (pivot == nullptr)
        return;
    // Speed times frame time makes the pace independent of the frame rate: at speed 2 a frame of
    // 0.02 seconds moves the pivot by at most 0.04.
    const glm::vec3 next = StepToward(pivot->transform().position(), positionToMoveAt,
                                      cameraMovementSpeed * Engine::Current().time.deltaTime);
    pivot->transform().SetPosition(next);
    // Compared with what was set, not read back: a parent's transform could
    // round the read-back value and keep the pivot moving for ever.
    if (next == positionToMoveAt)
        cameraMoveToward = false;
}

// Shares the manager's profile object instead of copying it, so changes made through playerData
// show in the manager's profile too, until the manager replaces that object. If there is no
// manager or profile, the pointer held before is kept.
void GarageController::FetchProfile() {
    GameManager* manager = GameManager::instance.Get();
    if (manager == nullptr || !manager->GetPlayerData())
        return;
    playerData = manager->GetPlayerData();
}

void GarageController::LoadOwnedCars() {
    // PlayerOwnedCars is a copy, and a missing list counts as empty. Cars bought later go to the
    // profile and not into this vector.
    PlayerOwnedCars = playerData->OwnedCars ? *playerData->OwnedCars : std::vector<OwnedCar>{};
    // Only the garage hands out first cars; in the dealer the list may stay empty. The profile is
    // fetched and copied again afterwards because the copy taken above holds none of the new
    // records.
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
        // Written to the template so that copies spawned later start from the player's values. If
        // two records share a model, the later one overwrites the fuel and the ownership number.
        car->fuelTank = record.FuelAmount;
        // Needs no null test: FindModel matched this car through its CarDetailController.
        car->gameObject().GetComponent<CarDetailController>()->IdOwned = record.IdOwned;
        PutOptionsOnTemplate(*car, record);
        OwnedCarPack.emplace_back(car);
    }
}

// Appended, not replaced: two records of one model both fill its template.
void GarageController::PutOptionsOnTemplate(VehicleController& car, const OwnedCar& record) {
    auto* tuning = car.gameObject().GetComponent<TuningOptionCarManagerController>();
    if (tuning == nullptr || !record.IdOptiuniDeTuning)
        return;
    // Ids that no entry of TuningOptions carries are passed over; the record in the profile keeps
    // them.
    for (int id : *record.IdOptiuniDeTuning)
        if (GameObject* option = FindTuningOption(id))
            tuning->optiuniDeTuning.emplace_back(option);
}

void GarageController::GenerateFirstCars() {
    GameManager* manager = GameManager::instance.Get();
    if (manager == nullptr)
        return;
    // Ownership numbers run 1, 2 and so on in the order of kFirstCarIds, the same start
    // NextOwnershipNumber uses for an empty list, so later purchases continue the sequence.
    int idOwned = 1;
    for (int id : kFirstCarIds)
        manager->IncrementOwnedCars(FirstCarRecord(id, idOwned++));
}

// This only clears locks: a model not listed keeps the lock its template was set up with. A model
// standing in several packs is unlocked in each of them.
void GarageController::SetUnlockedVehicles() {
    if (!playerData->IdUnlockedCars)
        return;
    for (int id : *playerData->IdUnlockedCars)
        for (const auto* pack : {&RealCarPack, &TaxiCarPack, &SuvCarPack})
            if (VehicleController* car = FindModel(*pack, id))
                car->gameObject().GetComponent<CarDetailController>()->isLocked = false;
}

GameObject* GarageController::FindTuningOption(int id) const {
    for (const auto& option : TuningOptions)
        if (const std::optional<TuningKey> key = KeyOfOption(option); key && key->id == id)
            return option.Get();
    return nullptr;
}

// Relies on new records being appended, so that the last one holds the highest number. Numbers 1,
// 2, 5 give 6: gaps are not filled again.
int GarageController::NextOwnershipNumber(const PlayerData& profile) {
    if (!profile.OwnedCars || profile.OwnedCars->empty())
        return 1;
    return profile.OwnedCars->back().IdOwned + 1;
}

// Sets no tuning list, unlike BoughtCarRecord, which starts with an empty one;
// PutOptionsOnTemplate accepts a record without a list.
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

std::string GarageController::PriceText(int price) {
    return price == 0 ? "Free" : std::to_string(price) + "$";
}

// The division drops the remainder, so 1001 shows as 500$, the same amount BuyVehicleAd charges.
// The test is on the full price: a price of 1 reads 0$, not Free.
std::string GarageController::HalfPriceText(int price) {
    return price == 0 ? "Free" : std::to_string(price / 2) + "$";
}

// Once the rest of the way fits into one step, the exact target is returned, which lets Update end
// the movement with an equality test. Going from (0, 0, 0) to (3, 0, 4) the distance is 5, so a
// step of 1 gives (0.6, 0, 0.8). The negated comparison further down also holds back a NaN step,
// which a plain test for zero or less would let through.
glm::vec3 GarageController::StepToward(glm::vec3 from, glm::vec3 to, float maxStep) {
    const glm::vec3 way = to - from;
    const float distance = std::sqrt(way.x * way.x + way.y * way.y + way.z * way.z);
    if (distance == 0.0f || distance <= maxStep)
        return to;
    // A negative or missing speed would otherwise push the pivot away.
    if (!(maxStep > 0.0f))
        return from;
    return from + way * (maxStep / distance);
}

// Turns a slider value into an index below count, or -1. Truncation goes toward zero, so 2.9 gives
// 2 and -0.5 gives 0, while -1 is refused; with a count of 0 nothing passes. The range is tested
// while the value is still a float, because converting a float that doesn't fit into an int is
// undefined.
int GarageController::WheelIndex(float value, std::size_t count) {
    if (!std::isfinite(value))
        return -1;
    const float whole = std::trunc(value);
    if (whole < 0.0f || whole >= static_cast<float>(count))
        return -1;
    return static_cast<int>(whole);
}

// --- browsing --------------------------------------------------------------

const std::vector<Ref<VehicleController>>* GarageController::PackOfEntry(int entry) const {
    // The numbers are entry positions in the chooser, so reordering its entries means changing
    // these cases as well. Null tells CarPackChenged to keep the list it has.
    switch (entry) {
    case 0:
        return &RealCarPack;
    case 1:
        return &TaxiCarPack;
    case 2:
        return &SuvCarPack;
    case kOwnedPackEntry:
        return &OwnedCarPack;
    default:
        return nullptr;
    }
}

void GarageController::CarPackChenged() {
    PlayClickSound();
    // Reset before CreateVehicles, which shows the copy at this index.
    selectedIndex = 0;
    DestroyAllCopies();
    // Another entry (or no chooser) keeps the pack shown before.
    if (const Dropdown* chooser = dropDownCarPack.Get())
        if (const auto* pack = PackOfEntry(chooser->value))
            spawnableVehicles = *pack;
    // spawnableVehicles is a copy of the pack, so the pack keeps its own order. The cheapest car
    // comes first, and the stable sort leaves equal prices in pack order: 500, 0, 500 becomes 0,
    // then the first 500, then the second.
    std::stable_sort(spawnableVehicles.begin(), spawnableVehicles.end(),
                     [](const auto& a, const auto& b) { return PriceOf(a) < PriceOf(b); });
    CreateVehicles();
}

// A copy handed to the manager by SelectVehicle is still in this list and is destroyed with the
// others.
void GarageController::DestroyAllCopies() {
    Engine& engine = Engine::Current();
    for (const auto& copy : _spawnedVehicles)
        if (VehicleController* car = copy.Get())
            engine.Destroy(&car->gameObject());
    _spawnedVehicles.clear();
}

// Every copy is made now, hidden, so that browsing only shows and hides.
void GarageController::CreateVehicles() {
    const GameObject* spawn = spawnPosition.Get();
    const glm::vec3 position = spawn != nullptr ? spawn->transform().position() : glm::vec3(0.0f);
    const glm::quat rotation =
        spawn != nullptr ? spawn->transform().rotation() : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    for (const auto& car : spawnableVehicles) {
        const VehicleController* original = car.Get();
        if (original == nullptr)
            continue;
        VehicleController* copy = Vehicles::Spawn(*original, position, rotation, false, false, false);
        if (copy == nullptr)
            continue;
        copy->gameObject().SetActive(false);
        // Templates that are gone or fail to spawn leave no slot, so positions here can differ
        // from those in spawnableVehicles. selectedIndex counts in this list only.
        _spawnedVehicles.emplace_back(copy);
    }
    if (_spawnedVehicles.empty())
        return;
    // Fetched before a car is shown, since SetCarNumberplate takes the player's plate from
    // playerData.
    FetchProfile();
    CarDetailController* d = ShowVehicleAt(selectedIndex);
    if (d == nullptr)
        return;
    // The copy only: its template keeps the price the pack is sorted by.
    d->Price = 0;
    // Runs after the price is cleared, so both labels read Free. BuyVehicle reads the same copy
    // and so charges nothing for it.
    SetPrices(*d);
    ShowDetails(*d);
}

// Null covers an index outside the list as well as a copy destroyed in the meantime, so callers
// need no range test of their own.
VehicleController* GarageController::CopyAt(int index) const {
    if (index < 0 || index >= static_cast<int>(_spawnedVehicles.size()))
        return nullptr;
    return _spawnedVehicles[static_cast<std::size_t>(index)].Get();
}

// Doesn't hide the copy shown before: Browse calls HideAllCopies first, and CreateVehicles has
// just made its copies hidden. currentDisplayedCar is set even if the car has no record, so the
// wheel actions still reach it while the buying actions find no details and stop.
CarDetailController* GarageController::ShowVehicleAt(int index) {
    VehicleController* copy = CopyAt(index);
    if (copy == nullptr)
        return nullptr;
    copy->gameObject().SetActive(true);
    currentDisplayedCar = &copy->gameObject();
    CarDetailController* d = copy->gameObject().GetComponent<CarDetailController>();
    if (d != nullptr)
        SetCarNumberplate(*d);
    return d;
}

void GarageController::SetCarNumberplate(CarDetailController& d) {
    // The conditional yields a temporary string, and binding it to the const reference keeps it
    // alive until the function ends.
    const std::string& plate = isGarage ? playerData->NumarInmatriculare : std::string("Dealer");
    for (const auto& label : d.numereInmatriculare)
        if (Text* text = label.Get())
            text->SetText(plate);
}

void GarageController::SetPrices(const CarDetailController& d) {
    if (Text* label = currentPrice.Get())
        label->SetText(PriceText(d.Price));
    if (Text* label = currentHalfPrice.Get())
        label->SetText(HalfPriceText(d.Price));
}

void GarageController::ShowDetails(CarDetailController& d) {
    GameObject* panel = detailPanelObject.Get();
    if (GarageCarDetailController* details =
            panel == nullptr ? nullptr : panel->GetComponent<GarageCarDetailController>())
        details->SetDetails(d);
}

void GarageController::NextVehicle() {
    Browse(1);
}

void GarageController::PreviousVehicle() {
    Browse(-1);
}

// Wraps around at both ends, given a step of 1 or -1. With three copies, going on from index 2
// gives 3, which becomes 0, and going back from 0 gives -1, which becomes 2.
void GarageController::Browse(int step) {
    if (_spawnedVehicles.empty())
        return;
    PlayClickSound();
    const int last = static_cast<int>(_spawnedVehicles.size()) - 1;
    selectedIndex += step;
    if (selectedIndex > last)
        selectedIndex = 0;
    if (selectedIndex < 0)
        selectedIndex = last;
    HideAllCopies();
    // Only CreateVehicles offers a car free: browsing keeps each copy's price.
    if (CarDetailController* d = ShowVehicleAt(selectedIndex)) {
        SetPrices(*d);
        ShowDetails(*d);
    }
}

void GarageController::HideAllCopies() {
    const GameObject* spawn = spawnPosition.Get();
    for (const auto& copy : _spawnedVehicles) {
        VehicleController* car = copy.Get();
        if (car == nullptr)
            continue;
        // Puts the copy back on the spawn point in case it moved while it was shown, so that it
        // reappears in place.
        if (spawn != nullptr)
            car->transform().SetPosition(spawn->transform().position());
        car->gameObject().SetActive(false);
    }
}

VehicleController* GarageController::DisplayedVehicle() const {
    GameObject* car = currentDisplayedCar.Get();
    return car == nullptr ? nullptr : car->GetComponent<VehicleController>();
}

void GarageController::SelectVehicle() {
    VehicleController* copy = CopyAt(selectedIndex);
    if (copy == nullptr)
        return;
    PlayClickSound();
    SetActiveVehicleSelection(false);
    HandToManager(*copy);
}

// The copy outlives the garage scene as the manager's SelectedCar.
void GarageController::HandToManager(VehicleController& copy) {
    Engine::Current().DontDestroyOnLoad(copy.gameObject());
    // The manager gets the displayed copy itself, not another one, so tuning and wheels fitted
    // afterwards show on the car that will be driven.
    if (GameManager* manager = GameManager::instance.Get())
        manager->SelectedCar = &copy;
}

VehicleController* GarageController::ChosenCar() {
    GameManager* manager = GameManager::instance.Get();
    return manager != nullptr ? manager->SelectedCar.Get() : nullptr;
}

// True returns to browsing: besides swapping the two object sets it sends the camera to the
// general position and closes the tuning elements. False only swaps the sets and leaves the camera
// where it is.
void GarageController::SetActiveVehicleSelection(bool value) {
    SetActive(VehicleSelection, value);
    SetActive(VehicleDeselection, !value);
    if (!value)
        return;
    SetTuningOption(static_cast<int>(TuningOption::General));
    SetActive(ElementeTuning, false);
}

// The copies are rebuilt, so tuning or wheels shown on the chosen copy are gone.
void GarageController::DeselectVehicle() {
    PlayClickSound();
    SetActiveVehicleSelection(true);
    if (const VehicleController* chosen = ChosenCar()) {
        Engine& engine = Engine::Current();
        engine.Destroy(engine.Find(chosen->gameObject().name));
    }
    // Also sets selectedIndex back to 0, so browsing starts again at the cheapest car and not at
    // the one just given back.
    CarPackChenged();
}

void GarageController::SetTuningOption(int option) {
    // The option doubles as the index into cameraPositionsInGarage, and only these two have a
    // camera position of their own; for other options the camera stays. This method just sets the
    // target, and Update moves the pivot there over the next frames.
    if (option != static_cast<int>(TuningOption::General) &&
        option != static_cast<int>(TuningOption::WheelsSwitcher))
        return;
    if (option >= static_cast<int>(cameraPositionsInGarage.size()))
        return;
    const GameObject* target = cameraPositionsInGarage[static_cast<std::size_t>(option)].Get();
    if (target == nullptr)
        return;
    positionToMoveAt = target->transform().position();
    cameraMoveToward = true;
}

// Shows the view at cameraActiveIndex and then advances it, so between calls the index names the
// next view, not the current one. After kCameraViews steps it starts over at 0. A view number with
// no camera behind it leaves all of them off for that turn.
void GarageController::SetCamera() {
    SetActive(cameras, false);
    if (cameraActiveIndex < static_cast<int>(cameras.size()))
        if (GameObject* view = cameras[static_cast<std::size_t>(cameraActiveIndex)].Get())
            view->SetActive(true);
    cameraActiveIndex = (cameraActiveIndex + 1) % kCameraViews;
}

// --- leaving the garage ----------------------------------------------------

// Without a live chosen car (none yet, or destroyed by DeselectVehicle) the
// profile is not saved either: the action did not happen.
void GarageController::Drive() {
    VehicleController* chosen = ChosenCar();
    if (chosen == nullptr)
        return;
    // Not tested for null: ChosenCar returns a car only if the manager exists.
    GameManager* manager = GameManager::instance.Get();
    manager->SetPlayerData(*playerData);
    if (CarDetailController* d = chosen->gameObject().GetComponent<CarDetailController>())
        d->ShowDriver(true);
    // A wantedLevel of 0 means there is no scene to load; the profile is saved and the driver
    // shown all the same.
    if (manager->wantedLevel != 0)
        manager->LoadScene(manager->wantedLevel);
}

void GarageController::TestDrive() {
    FetchProfile();
    // The balance is tested in the garage as well, although only the dealer charges for the drive.
    if (playerData->Credits < kTestDriveCost)
        return;
    GameManager* manager = GameManager::instance.Get();
    VehicleController* copy = CopyAt(selectedIndex);
    // No car on show: nothing to drive, so nothing is charged.
    if (manager == nullptr || copy == nullptr)
        return;
    // Noted before the scene changes, so that the way back leads to the place the drive started
    // from.
    manager->indexToGoBackFromTestDrive = isGarage ? kGarageScene : kDealerScene;
    if (!isGarage)
        if (PointsManager* wallet = PointsManager::instance.Get())
            wallet->DecrementCredits(kTestDriveCost);
    PlayClickSound();
    HandToManager(*copy);
    manager->LoadScene(kTestDriveScene);
}

void GarageController::DailyReward() {
    if (AdsManager* ads = AdsManager::instance.Get())
        ads->WatchRewardingVideo(TipReward::DayReward, kDailyRewardAmount, 0);
}

// --- tuning and wheels -----------------------------------------------------

void GarageController::InstallTuningOption(int id) {
    PlayClickSound();
    GameObject* option = FindTuningOption(id);
    VehicleController* chosen = ChosenCar();
    auto* tuning =
        chosen == nullptr ? nullptr : chosen->gameObject().GetComponent<TuningOptionCarManagerController>();
    if (option == nullptr || tuning == nullptr)
        return;
    // Works on the chosen car's own list, so the shop entries are refreshed only afterwards, when
    // the list has its new content.
    InstallByRules(tuning->optiuniDeTuning, Ref<GameObject>(option), KeyOfOption);
    RefreshShownShopEntries();
}

// Hidden entries (another tab of the shop) keep their state until a later
// installation happens while they are shown.
void GarageController::RefreshShownShopEntries() {
    for (GameObject* entry : Engine::Current().FindGameObjectsWithTag("TuningOptionHolder"))
        if (auto* holder = entry->GetComponent<TuningOptionHolderController>())
            holder->Check();
}

void GarageController::ChangeWheelsBySlider(const Slider& slider) {
    ChangeWheelsBySliderValue(slider.value);
}

// The value picks a template by position in the vehicle settings. Values outside the list and
// empty template slots leave the wheels as they are.
void GarageController::ChangeWheelsBySliderValue(float value) {
    const std::vector<Ref<GameObject>>& templates = VehicleSettings::Get().wheelTemplates;
    const int index = WheelIndex(value, templates.size());
    if (index < 0)
        return;
    const GameObject* wheel = templates[static_cast<std::size_t>(index)].Get();
    if (wheel == nullptr)
        return;
    ViewWheelsOnChange(DisplayedVehicle(), wheel, false);
}

void GarageController::SetStandardWheels() {
    ViewWheelsOnChange(DisplayedVehicle(), nullptr, true);
}

// Each fitting adds one copy per wheel; earlier fitted copies stay as hidden
// children. Only the look of this car object changes; nothing is saved.
void GarageController::ViewWheelsOnChange(VehicleController* vehicle, const GameObject* wheel,
                                          bool setActiveStandard) {
    if (!Vehicles::CheckVehicle(vehicle))
        return;
    // Without a template there is nothing to fit: the car keeps the wheels it shows.
    if (!setActiveStandard && wheel == nullptr)
        return;
    Engine& engine = Engine::Current();
    for (const VehicleWheel& w : vehicle->wheels) {
        GameObject* model = w.model.Get();
        if (model == nullptr)
            continue;
        Transform& m = model->transform();
        // Hides every child, the standard wheel and earlier fittings alike, so that only the one
        // chosen next is seen.
        for (Transform* look : m.Children())
            look->gameObject().SetActive(false);
        if (setActiveStandard) {
            // Child 0 is taken to be the standard wheel, since fitted copies are added under the
            // model later. Other children must not be placed ahead of it.
            if (m.childCount() > 0)
                m.GetChild(0)->gameObject().SetActive(true);
            continue;
        }
        // Created after the hiding loop, which would otherwise switch it off as well. The wheel
        // model becomes its parent, so it follows the model's movement.
        GameObject* fitted = engine.Instantiate(*wheel, m.position(), m.rotation(), &m);
        // A wheel on the car's right side faces outward the other way.
        if (fitted != nullptr && m.localPosition.x > 0.0f)
            fitted->transform().localScale.x = -fitted->transform().localScale.x;
    }
    Vehicles::WakeUp(vehicle);
}

// --- buying and unlocking --------------------------------------------------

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
    // Sets the price on the displayed copy, not just the charge, so AcquireDisplayedCar takes its
    // path for free cars too.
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
    // Only the charge is halved. d->Price stays whole, so a car with a price still ends in the
    // notice and not in the garage scene.
    AcquireDisplayedCar(*d, d->Price / 2);
}

void GarageController::AcquireDisplayedCar(CarDetailController& d, int charge) {
    GameManager* manager = GameManager::instance.Get();
    if (manager == nullptr || !manager->GetPlayerData())
        return;
    // The record is built from the manager's current profile because its ownership number follows
    // from the last car in that list.
    manager->IncrementOwnedCars(BoughtCarRecord(d.Id, *manager->GetPlayerData()));
    if (PointsManager* wallet = PointsManager::instance.Get())
        wallet->DecrementCredits(charge);
    // Tests the price and not the charge. A free car leads straight to the garage scene; one with
    // a price stays on show and brings up the notice.
    if (d.Price == 0) {
        manager->LoadScene(kGarageScene);
        return;
    }
    if (GameObject* modal = CongratulationsModal.Get())
        Engine::Current().Instantiate(*modal);
}

void GarageController::BuyVehicleAdAction() {
    FetchProfile();
    const CarDetailController* d = DisplayedDetails();
    // This is the balance test that BuyVehicleAd relies on, made against the same halved price: at
    // a price of 1001 the player needs 500.
    if (d == nullptr || !CanAfford(playerData->Credits, d->Price / 2))
        return;
    if (AdsManager* ads = AdsManager::instance.Get())
        ads->WatchRewardingVideo(TipReward::BuyVehicleAtHalfPrice, 0, 0);
}

// Only requests the video, passing the model's id. The unlocking is done by UnlockVehicle, which
// takes the car on show when it is called.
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
    // Appended without looking for an earlier entry; a repeated id does no harm in
    // SetUnlockedVehicles, which would just clear the same flag twice.
    playerData->IdUnlockedCars->push_back(d->Id);
    if (GameManager* manager = GameManager::instance.Get())
        manager->SetPlayerData(*playerData);
    for (const auto& copy : _spawnedVehicles)
        if (CarDetailController* c = DetailsOf(copy); c != nullptr && c->Id == d->Id) {
            // If the first match is the displayed copy itself, this changes nothing, as its flag
            // was cleared above.
            c->isLocked = d->isLocked;
            break;
        }
    // The dealer's panel swaps to the unlocked controls at once.
    ShowDetails(*d);
}

} // namespace roamer
