#pragma once

// Turns a city plan into a scene: one stage per kind of content, each adding
// root objects. The stages share the plan, so what one stage places (a
// house's door, a lane's stop line) the others can rely on.

#include <map>
#include <string>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "city/CityPlan.h"
#include "city/SceneJson.h"

namespace roamer::city {

// How one map looks and which map controller runs it.
struct MapStyle {
    int sceneIndex = 2;
    std::string sceneName;
    bool europe = false; // EuropeController: lighting by hour, jump home, fuel
    bool night = false;
    double ambientIntensity = 0.45; // the scene's light on every surface (and the sky's brightness)
    float sunIntensity = 1.0f;
    glm::vec3 sunRotation{50.0f, -35.0f, 0.0f};
    glm::vec4 sunColour{1.0f, 0.96f, 0.9f, 1.0f};
    glm::vec4 grass{0.33f, 0.45f, 0.28f, 1.0f};
    glm::vec4 asphalt{0.2f, 0.2f, 0.22f, 1.0f};
    glm::vec4 pavement{0.62f, 0.6f, 0.56f, 1.0f};
    glm::vec4 lotGround{0.45f, 0.47f, 0.4f, 1.0f};
    glm::vec4 centreLine{0.95f, 0.8f, 0.2f, 1.0f};
    glm::vec4 kerb{0.78f, 0.77f, 0.74f, 1.0f};
    std::vector<glm::vec4> buildingColours;
};

struct CityMap {
    CityParams params;
    MapStyle style;
};

// Scenes 2 (US city), 3 (the same city by night) and 6 (the European map).
std::vector<CityMap> StandardMaps();

// Every root object of the map's scene, in load order.
Json BuildScene(const CityPlan& plan, const MapStyle& style);

// The templates the maps name as "prefab:City...": modals, notices, markers.
std::map<std::string, Json> BuildPrefabs();

// Stages, each appending root objects to `roots`.
void AddWorld(const CityPlan& plan, const MapStyle& style, Json& roots);
void AddGameplay(const CityPlan& plan, const MapStyle& style, Json& roots);
void AddHud(const CityPlan& plan, const MapStyle& style, Json& roots);
// Traffic path nodes, traffic lights and pedestrian spawners, from the
// plan's lanes, stop lines and pavement paths.
void AddTraffic(const CityPlan& plan, const MapStyle& style, Json& roots);

// Heights shared by the stages.
inline constexpr float kPavementTop = 0.12f;
inline constexpr float kIconHeight = 40.0f; // minimap icons: under the minimap camera, above the roofs
// The minimap icons' colours, which the HUD's legend repeats.
inline constexpr glm::vec4 kClientIconColour{1.0f, 0.55f, 0.1f, 1.0f};
inline constexpr glm::vec4 kDestinationColour{1.0f, 0.85f, 0.1f, 1.0f};
inline constexpr glm::vec4 kQuestIconColour{0.25f, 0.5f, 1.0f, 1.0f};
inline constexpr glm::vec4 kHouseIconColour{0.2f, 0.9f, 0.3f, 1.0f};
inline constexpr glm::vec4 kFuelIconColour{1.0f, 0.3f, 0.2f, 1.0f};

glm::vec3 Ground(glm::vec2 p, float y = 0.0f);

} // namespace roamer::city
