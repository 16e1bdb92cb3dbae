#pragma once

// From a map's parameters to the text of its scene file, and the templates
// the maps share.

#include <functional>
#include <map>
#include <string>

#include "city/CityScene.h"

namespace roamer::city {

// Whether the game knows a component class; unknown ones are left out of
// the files so every map loads cleanly while the game's classes land.
using KnownComponent = std::function<bool(const std::string&)>;

struct GeneratedFile {
    std::string fileName; // under assets/: "scenes/2.json", "prefabs/CityHouseModal.json"
    std::string text;
    int objects = 0;
    std::map<std::string, int> skipped; // component classes left out, with counts
};

GeneratedFile GenerateScene(const CityMap& map, const KnownComponent& known);
std::vector<GeneratedFile> GeneratePrefabs(const KnownComponent& known);

// The traffic stage (CityTraffic.cpp): path nodes on every lane with the
// turns at the crossings, traffic lights and their cycle, traffic cars, the
// activation volume round the player, pedestrian spawners and their timer;
// with `headlights` the cars drive with their headlights on.
void AddCityTraffic(const CityPlan& plan, bool headlights, Json& roots);
// The templates it names: nodes, the light, the traffic cars, the pedestrians.
std::map<std::string, Json> BuildTrafficPrefabs();

} // namespace roamer::city
