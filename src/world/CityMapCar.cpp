/*
 * Finds the player's home house in the profile, turns its id into a place in the loaded scene and
 * spawns the chosen car there. A map controller calls the three functions in that order, passing
 * the same spawn reference along; when no home is found the reference keeps the map's default
 * start.
 */
#include "world/CityMapCar.h"

#include <algorithm>
#include <string>

#include "core/GameManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Layers.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/Vehicles.h"
#include "world/HouseHolderController.h"

namespace roamer {
namespace {
constexpr std::string_view kHouseTag = "HouseHolder";
} // namespace

const HomeHouses* FindHomeRecord(int sceneIndex) {
    const GameManager* manager = GameManager::instance.Get();
    const auto profile = manager != nullptr ? manager->GetPlayerData() : nullptr;
    if (!profile || !profile->OwnedHouses)
        return nullptr;
    const auto& houses = *profile->OwnedHouses;
    // With home records for scene 5 and then scene 6, asking for 6 gives the second and
    // kAnyMapScene gives the first.
    const auto found = std::find_if(houses.begin(), houses.end(), [sceneIndex](const HomeHouses& h) {
        return h.isSetHome && (sceneIndex == kAnyMapScene || h.sceneIndex == sceneIndex);
    });
    // Points into the profile's own list, which this function does not keep alive; use it at once
    // and do not hold it across changes to the list.
    return found != houses.end() ? &*found : nullptr;
}

void UseHomeHouse(std::int32_t id, Ref<GameObject>& spawn) {
    for (const GameObject* object : Engine::Current().FindGameObjectsWithTag(kHouseTag)) {
        const auto* house = object->GetComponent<HouseHolderController>();
        // A matching house with an empty spawnPosition empties `spawn` too, and SpawnSelectedCar
        // then reports the missing place.
        if (house != nullptr && house->Id == id)
            spawn = house->spawnPosition;
    }
}

VehicleController* SpawnSelectedCar(const Ref<GameObject>& spawn, bool engineRunning,
                                    std::string_view owner) {
    Engine& engine = Engine::Current();
    const GameManager* manager = GameManager::instance.Get();
    VehicleController* selected = manager != nullptr ? manager->SelectedCar.Get() : nullptr;
    if (selected == nullptr) {
        engine.log.Error(std::string(owner) + ": no SelectedCar to drive");
        return nullptr;
    }
    // Done before the place is checked, so the chosen car is hidden even when the spawn fails
    // below.
    selected->gameObject().SetActive(false);
    const GameObject* place = spawn.Get();
    if (place == nullptr) {
        engine.log.Error(std::string(owner) + ": no standardSpanPos to start the car at");
        return nullptr;
    }
    const Transform& at = place->transform();
    VehicleController* car =
        Vehicles::Spawn(*selected, at.position(), at.rotation(), true, true, engineRunning);
    // To the traffic, the player's car is traffic: their probes see only
    // that layer, and a car they cannot see they drive into and shove.
    if (car != nullptr)
        car->gameObject().layer = Layers::kTrafficCollider;
    return car;
}

} // namespace roamer
