/*
 * Sets up the map once and then follows the game clock. Start switches the lamps, resolves the
 * home house, spawns the car there and hands it to the minimap camera. After that Update reads the
 * game manager's hour each frame, derives the light from it and takes down the first-run pointer
 * when it is done. standardSpanPos is shared by the spawn and JumpHome, and both resolve the home
 * house before they use it.
 */
#include "world/EuropeController.h"

#include "core/GameManager.h"
#include "core/HomeHouses.h"
#include "core/PointsManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Light.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/Vehicles.h"
#include "vehicle/SmoothFollowController.h"
#include "world/CityMapCar.h"
#include "world/LampSwitchOnController.h"

namespace roamer {
namespace {

constexpr std::string_view kLampTag = "Lampa";
constexpr std::string_view kMinimapCameraTag = "MinimapCamera";

void Show(const Ref<GameObject>& object) {
    if (GameObject* shown = object.Get())
        shown->SetActive(true);
}

} // namespace

void EuropeController::Reflect(Reflector& r) {
    r("standardSpanPos", standardSpanPos)("dayDirectionalLight", dayDirectionalLight)(
        "maxDayIntensity", maxDayIntensity)("maxAmbientalIntensity", maxAmbientalIntensity)(
        "minAmbientalIntensity", minAmbientalIntensity)("oraCuIntensitateMaxima", oraCuIntensitateMaxima)(
        "firstTaxiCursa", firstTaxiCursa)("firstPointer", firstPointer)(
        "intensitateAmbientala", intensitateAmbientala)("intensitateCurentaDay",
                                                        intensitateCurentaDay)("lightsCalled", lightsCalled);
    r.Op("JumpHome", this, &EuropeController::JumpHome);
    r.Op("FillCarTank", this, &EuropeController::FillCarTank);
    r.Op("CallLights", this, &EuropeController::CallLights);
}

// The order matters: the home house must be resolved before the car is spawned at standardSpanPos,
// and the minimap looks up the active player vehicle, so it comes after the spawn. The lamps are
// set here because Update switches them at certain hours only.
void EuropeController::Start() {
    CallLights();
    FindHomeHouse();
    SpawnSelectedCar(standardSpanPos, false, "EuropeController");
    FollowOnMinimap();
    ShowFirstRunPointers();
}

// Without a home on this map standardSpanPos keeps its current value, at first the one set in the
// scene.
void EuropeController::FindHomeHouse() {
    if (const HomeHouses* home = FindHomeRecord(kSceneIndex))
        UseHomeHouse(home->Id, standardSpanPos);
}

void EuropeController::FollowOnMinimap() {
    Engine& engine = Engine::Current();
    GameObject* camera = engine.FindWithTag(kMinimapCameraTag);
    auto* follow = camera != nullptr ? camera->GetComponent<SmoothFollowController>() : nullptr;
    VehicleController* car = Vehicles::ActivePlayerVehicle();
    if (follow == nullptr || car == nullptr)
        return;
    follow->Target = &car->gameObject();
}

void EuropeController::ShowFirstRunPointers() {
    const GameManager* manager = GameManager::instance.Get();
    if (manager == nullptr || !manager->isFirstTime)
        return;
    Show(firstTaxiCursa);
    Show(firstPointer);
    // Set only if there is a pointer to take down again; otherwise the per-frame check returns at
    // once.
    pointerShown = firstPointer.Get() != nullptr;
}

void EuropeController::Update() {
    if (const GameManager* manager = GameManager::instance.Get()) {
        LightUpAt(manager->hourGameTime);
        HideFirstRunPointerOnceDone(*manager);
    }
}

// Pointers are for a player whose first fare has not ended; a first fare
// taken from another client ends that too, and the pointer to this one
// would otherwise stay up for the rest of the visit.
void EuropeController::HideFirstRunPointerOnceDone(const GameManager& manager) {
    // While isFirstTime holds, the pointer stays up. Once it is cleared the pointer is hidden a
    // single time, because pointerShown drops with it.
    if (!pointerShown || manager.isFirstTime)
        return;
    pointerShown = false;
    if (GameObject* pointer = firstPointer.Get())
        pointer->SetActive(false);
}

// The hour is a whole number, so the light moves in hourly steps, not smoothly.
void EuropeController::LightUpAt(int hour) {
    const float h = static_cast<float>(hour);
    const float peak = static_cast<float>(oraCuIntensitateMaxima);
    // A peak hour of 0 or below has no climb to divide into; the light then
    // stays as it was rather than turning infinite.
    if (peak > 0.0f && h < peak) {
        intensitateAmbientala = minAmbientalIntensity + maxAmbientalIntensity * h / peak;
        // With the peak at 14, hour 0 gives the base alone and hour 7 gives the base plus half of
        // maxDayIntensity.
        intensitateCurentaDay = minAmbientalIntensity + maxDayIntensity * h / peak;
    } else if (peak > 0.0f && h > peak) {
        // Mirrors the climb of the day light around the peak: with the peak at 14, hour 21 gives
        // base + 2 x max - 1.5 x max, which is the base plus half of maxDayIntensity, the same as
        // at hour 7.
        intensitateAmbientala = minAmbientalIntensity + 2.0f * maxDayIntensity - maxDayIntensity * h / peak;
        intensitateCurentaDay = intensitateAmbientala;
    }
    SwitchLampsAt(hour);
    Engine::Current().scenes.GetActiveScene().ambientIntensity = intensitateAmbientala;
    if (Light* sun = dayDirectionalLight.Get())
        sun->intensity = intensitateCurentaDay;
}

// The latch switches the lamps once per switching hour, not every frame of it.
void EuropeController::SwitchLampsAt(int hour) {
    // The first frame of hour 8 switches the lamps and sets the latch, and the rest of that hour
    // does nothing. Hour 9 releases it, so that hour 21 can switch again, and hour 22 releases it
    // for the next morning.
    if (hour == 8 || hour == 21) {
        if (!lightsCalled) {
            lightsCalled = true;
            CallLights();
        }
    } else if (hour == 9 || hour == 22) {
        lightsCalled = false;
    }
}

// Every lamp works out its own state from the current hour instead of toggling, so extra calls
// within the same hour change nothing.
void EuropeController::CallLights() {
    for (GameObject* object : Engine::Current().FindGameObjectsWithTag(kLampTag))
        if (auto* lamp = object->GetComponent<LampSwitchOnController>())
            lamp->TurnLights();
}

void EuropeController::JumpHome() {
    Engine::Current().log.Info("Jump To Home");
    // Looked up again because the player may have chosen another home since the map started.
    FindHomeHouse();
    VehicleController* car = Vehicles::ActivePlayerVehicle();
    const GameObject* home = standardSpanPos.Get();
    if (car == nullptr || home == nullptr)
        return;
    Transform& t = car->transform();
    t.SetPosition(home->transform().position());
    t.SetRotation(home->transform().rotation());
}

// The price is flat, however much fuel is missing. A balance of exactly 15 is enough; 14 is not.
void EuropeController::FillCarTank() {
    const GameManager* manager = GameManager::instance.Get();
    const auto profile = manager != nullptr ? manager->GetPlayerData() : nullptr;
    PointsManager* wallet = PointsManager::instance.Get();
    VehicleController* car = Vehicles::ActivePlayerVehicle();
    // Without a car to fill nothing is sold.
    if (!profile || wallet == nullptr || car == nullptr || profile->Credits < kTankPrice)
        return;
    wallet->DecrementCredits(kTankPrice);
    car->fuelTank = car->fuelTankCapacity;
}

} // namespace roamer
