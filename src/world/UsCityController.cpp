#include "world/UsCityController.h"

#include "core/HomeHouses.h"
#include "platform/engine/Engine.h"
#include "world/CityMapCar.h"

namespace roamer {

void UsCityController::Reflect(Reflector& r) {
    r("standardSpanPos", standardSpanPos);
}

void UsCityController::Start() {
    FindHomeHouse();
    SpawnSelectedCar(standardSpanPos, true, "UsCityController");
}

// The home of this very map comes first: a house bought here must be where
// the car starts, even when another map's home is listed before it. Only a
// map with no home of its own falls back to the first home of any map, whose
// id then names a house of this one.
void UsCityController::FindHomeHouse() {
    const HomeHouses* home = FindHomeRecord(Engine::Current().scenes.GetActiveScene().buildIndex);
    if (home == nullptr)
        home = FindHomeRecord(kAnyMapScene);
    if (home != nullptr)
        UseHomeHouse(home->Id, standardSpanPos);
}

} // namespace roamer
