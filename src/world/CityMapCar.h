#pragma once

#include <cstdint>
#include <string_view>

#include "platform/engine/Component.h"

namespace roamer {

struct HomeHouses;
class VehicleController;

// What the city map controllers share: finding the home house and putting
// the player's car there.

inline constexpr int kAnyMapScene = -1;

// The first owned house that is home on the map of `sceneIndex` (or on any map
// for kAnyMapScene); null when the profile has none.
const HomeHouses* FindHomeRecord(int sceneIndex);

// Points `spawn` at the spawn position of the scene's house that carries `id`
// (of several, the last one found); left as it is when no house does.
void UseHomeHouse(std::int32_t id, Ref<GameObject>& spawn);

// Hides the car chosen in the garage and spawns the player's car from it at
// `spawn`, controllable. A missing chosen car or spawn place is a
// configuration fault, logged for `owner`; the car is then not spawned.
VehicleController* SpawnSelectedCar(const Ref<GameObject>& spawn, bool engineRunning, std::string_view owner);

} // namespace roamer
