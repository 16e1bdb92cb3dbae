// The game's three city maps, and the order of the stages that build one.

#include "city/CityGenerator.h"
#include "city/CityScene.h"

namespace roamer::city {
namespace {

CityParams UsCity() {
    CityParams p;
    p.name = "UsCity";
    p.blocksX = 7;
    p.blocksZ = 7;
    p.blockSize = 60.0f;
    p.laneWidth = 4.5f;
    // Lay-bys are cut from the pavement: 3.5 less 0.6 left behind gives 2.9, capped at 2.4.
    // PlanCity throws when the depth comes out under 2.2.
    p.pavementWidth = 3.5f;
    // Bounds for ordinary buildings; houses are a fixed 6 high.
    p.minHeight = 12.0f;
    p.maxHeight = 48.0f;
    p.houses = 6;
    // Drives every dice roll in the plan, so another seed moves houses, quests and taxi spots.
    p.seed = 20260302;
    return p;
}

CityParams Europe() {
    CityParams p;
    p.name = "Europe";
    p.blocksX = 8;
    p.blocksZ = 8;
    p.blockSize = 52.0f;
    p.laneWidth = 3.75f;
    p.pavementWidth = 3.0f;
    p.minHeight = 9.0f;
    p.maxHeight = 21.0f;
    p.houses = 6;
    // Takes the block second nearest the centre, which then gets no buildings or trees.
    p.fuelStation = true;
    p.seed = 20260306;
    return p;
}

MapStyle UsDay() {
    MapStyle s;
    s.sceneIndex = 2;
    s.sceneName = "UsCityMap";
    // Six entries, matching the palette numbers 0 to 5 that PlanCity rolls for ordinary buildings.
    s.buildingColours = {{0.55f, 0.6f, 0.68f, 1}, {0.7f, 0.66f, 0.58f, 1},  {0.42f, 0.47f, 0.55f, 1},
                         {0.62f, 0.5f, 0.42f, 1}, {0.78f, 0.78f, 0.74f, 1}, {0.35f, 0.4f, 0.48f, 1}};
    return s;
}

MapStyle UsNight() {
    // Starts from the day style, so building colours changed there change here too.
    MapStyle s = UsDay();
    s.sceneIndex = 3;
    s.sceneName = "UsCityMapNight";
    s.night = true;
    s.sunIntensity = 0.12f;
    s.ambientIntensity = 0.15;
    s.sunColour = {0.55f, 0.62f, 0.9f, 1.0f};
    s.sunRotation = {35.0f, 140.0f, 0.0f};
    s.grass = {0.12f, 0.17f, 0.12f, 1.0f};
    return s;
}

MapStyle EuropeDay() {
    MapStyle s;
    s.sceneIndex = 6;
    s.sceneName = "EuropeMap";
    s.europe = true;
    s.centreLine = {0.92f, 0.92f, 0.9f, 1.0f};
    s.pavement = {0.66f, 0.62f, 0.58f, 1.0f};
    s.buildingColours = {{0.86f, 0.78f, 0.62f, 1}, {0.78f, 0.55f, 0.45f, 1}, {0.9f, 0.87f, 0.8f, 1},
                         {0.65f, 0.7f, 0.62f, 1},  {0.8f, 0.68f, 0.5f, 1},   {0.7f, 0.62f, 0.68f, 1}};
    return s;
}

} // namespace

std::vector<CityMap> StandardMaps() {
    // Day and night share parameters and seed, so PlanCity gives both the same layout.
    return {{UsCity(), UsDay()}, {UsCity(), UsNight()}, {Europe(), EuropeDay()}};
}

Json BuildScene(const CityPlan& plan, const MapStyle& style) {
    Json roots = Json::array();
    AddWorld(plan, style, roots);
    AddGameplay(plan, style, roots);
    AddCityTraffic(plan, style.night, roots);
    AddHud(plan, style, roots);
    return roots;
}

} // namespace roamer::city
