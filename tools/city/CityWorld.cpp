// The streets, blocks, buildings, lamps, sun and weather of a map.

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "city/CityScene.h"

namespace roamer::city {
namespace {

constexpr glm::vec4 kWhite{0.92f, 0.92f, 0.9f, 1.0f};
constexpr float kAsphaltTop = 0.01f;
constexpr float kMarkingTop = 0.016f;
constexpr float kWallHeight = 3.0f;

std::string BlockName(const Block& b) {
    return "Block_" + std::to_string(b.bx) + "_" + std::to_string(b.bz);
}

// A flat box lying on the ground with its top at `top`.
Json Slab(const std::string& name, const Rect& r, float top, float thickness, glm::vec4 colour,
          bool solid = false) {
    const glm::vec2 c = r.Center();
    const glm::vec2 s = r.Size();
    return Shape(name, "Box", {c.x, top - 0.5f * thickness, c.y}, {s.x, thickness, s.y}, colour, solid);
}

void AddSun(const MapStyle& style, Json& roots) {
    Json sun = Object("Sun");
    Rotate(sun, style.sunRotation);
    AddComponent(
        sun, "Light",
        {{"type", "Directional"}, {"color", Vec(style.sunColour)}, {"intensity", style.sunIntensity}});
    roots.push_back(std::move(sun));
}

// The ground under everything, and low walls round its edge so a car
// cannot drive off the world.
void AddGround(const CityPlan& plan, const MapStyle& style, Json& roots) {
    Json ground = Slab("Ground", plan.ground, 0.0f, 1.0f, style.grass, true);
    roots.push_back(std::move(ground));
    Json walls = Object("Boundary");
    const Rect& g = plan.ground;
    const glm::vec2 size = g.Size();
    const glm::vec4 stone{0.5f, 0.5f, 0.5f, 1.0f};
    const struct {
        const char* name;
        glm::vec2 centre;
        glm::vec2 extent;
    } sides[] = {{"South", {g.Center().x, g.min.y}, {size.x, 1.0f}},
                 {"North", {g.Center().x, g.max.y}, {size.x, 1.0f}},
                 {"West", {g.min.x, g.Center().y}, {1.0f, size.y}},
                 {"East", {g.max.x, g.Center().y}, {1.0f, size.y}}};
    for (const auto& side : sides)
        AddChild(walls, Shape(side.name, "Box", Ground(side.centre, 0.5f * kWallHeight),
                              {side.extent.x, kWallHeight, side.extent.y}, stone, true));
    roots.push_back(std::move(walls));
}

// One asphalt strip per street line, its segments' markings beside it.
void AddStreets(const CityPlan& plan, const MapStyle& style, Json& roots) {
    const float road = plan.params.RoadWidth();
    const Rect& d = plan.drivable;
    for (std::size_t i = 0; i < plan.linesZ.size(); ++i) {
        Json line = Object("StreetEW_" + std::to_string(i));
        const float z = plan.linesZ[i];
        AddChild(line, Slab("Asphalt", {{d.min.x, z - 0.5f * road}, {d.max.x, z + 0.5f * road}}, kAsphaltTop,
                            0.01f, style.asphalt));
        roots.push_back(std::move(line));
    }
    for (std::size_t i = 0; i < plan.linesX.size(); ++i) {
        Json line = Object("StreetNS_" + std::to_string(i));
        const float x = plan.linesX[i];
        // A hair higher than the east-west strips, so the crossings do not flicker.
        AddChild(line, Slab("Asphalt", {{x - 0.5f * road, d.min.y}, {x + 0.5f * road, d.max.y}},
                            kAsphaltTop + 0.001f, 0.01f, style.asphalt));
        roots.push_back(std::move(line));
    }
    Json markings = Object("Markings");
    int n = 0;
    for (const StreetSegment& s : plan.streets) {
        const Rect& a = s.asphalt;
        const glm::vec2 c = a.Center();
        const glm::vec2 centre = s.alongX ? glm::vec2(a.Size().x, 0.25f) : glm::vec2(0.25f, a.Size().y);
        const std::string id = std::to_string(n++);
        AddChild(markings, Slab("Centre_" + id, {c - 0.5f * centre, c + 0.5f * centre}, kMarkingTop, 0.004f,
                                style.centreLine));
        for (int k = 0; k < 2; ++k) {
            const Lane& lane = s.lanes[k];
            if (plan.intersections[static_cast<std::size_t>(lane.toIntersection)].approaches < 3)
                continue; // a corner of the ring road: nothing to stop for
            const glm::vec2 across = s.alongX ? glm::vec2(0.4f, plan.params.laneWidth - 0.3f)
                                              : glm::vec2(plan.params.laneWidth - 0.3f, 0.4f);
            const glm::vec2 at = lane.stopLine - lane.direction * 0.6f;
            AddChild(markings, Slab("Stop_" + id + "_" + std::to_string(k),
                                    {at - 0.5f * across, at + 0.5f * across}, kMarkingTop, 0.004f, kWhite));
        }
    }
    roots.push_back(std::move(markings));
}

Json LampObject(const Lamp& lamp, const std::string& path, bool lit) {
    Json o = Object(path.substr(path.rfind('/') + 1));
    o["tag"] = "Lampa";
    Place(o, Ground(lamp.spot.position, kPavementTop), lamp.spot.yaw);
    AddComponent(o, "LampSwitchOnController", {{"light", path + "/Light"}});
    const glm::vec4 metal{0.25f, 0.27f, 0.3f, 1.0f};
    // Solid: a car that leaves the road stops at the pole instead of passing through it.
    AddChild(o, Shape("Pole", "Cylinder", {0.0f, 3.0f, 0.0f}, {0.16f, 6.0f, 0.16f}, metal, true));
    AddChild(o, Shape("Arm", "Box", {0.0f, 5.95f, 0.6f}, {0.1f, 0.1f, 1.2f}, metal));
    Json head = Shape("Head", "Box", {0.0f, 5.85f, 1.2f}, {0.45f, 0.15f, 0.7f}, {1.0f, 0.9f, 0.7f, 1.0f});
    head["components"].back()["fields"]["emission"] = lit ? 1.0f : 0.15f;
    AddChild(o, std::move(head));
    Json light = Object("Light");
    Place(light, {0.0f, 5.6f, 1.2f});
    light["active"] = lit;
    AddComponent(light, "Light",
                 {{"type", "Point"},
                  {"color", Vec(glm::vec4(1.0f, 0.85f, 0.6f, 1.0f))},
                  {"intensity", 1.6f},
                  {"range", 16.0f}});
    AddChild(o, std::move(light));
    return o;
}

// The pavement of a block as boxes round its lay-bys: the block's cell cut
// along every lay-by's edges into a grid, each row's runs of cells outside
// every lay-by merged into one box.
std::vector<Rect> PavementAround(const Rect& cell, const std::vector<Rect>& bays) {
    std::vector<float> xs{cell.min.x, cell.max.x};
    std::vector<float> zs{cell.min.y, cell.max.y};
    for (const Rect& bay : bays) {
        xs.insert(xs.end(), {bay.min.x, bay.max.x});
        zs.insert(zs.end(), {bay.min.y, bay.max.y});
    }
    for (std::vector<float>* cuts : {&xs, &zs}) {
        std::ranges::sort(*cuts);
        cuts->erase(std::unique(cuts->begin(), cuts->end()), cuts->end());
    }
    std::vector<Rect> pieces;
    for (std::size_t j = 0; j + 1 < zs.size(); ++j) {
        std::optional<Rect> run;
        for (std::size_t i = 0; i + 1 < xs.size(); ++i) {
            const Rect piece{{xs[i], zs[j]}, {xs[i + 1], zs[j + 1]}};
            const bool inBay =
                std::ranges::any_of(bays, [&](const Rect& bay) { return bay.Contains(piece.Center()); });
            if (!inBay && run)
                run->max.x = piece.max.x;
            else if (!inBay)
                run = piece;
            if (inBay && run) {
                pieces.push_back(*run);
                run.reset();
            }
        }
        if (run)
            pieces.push_back(*run);
    }
    return pieces;
}

// Each block is one root: its pavement and lot, its buildings and the
// lamps on its kerbs, so a scene loads in even batches.
void AddBlocks(const CityPlan& plan, const MapStyle& style, Json& roots) {
    std::vector<Json> blocks;
    for (const Block& b : plan.blocks) {
        Json o = Object(BlockName(b));
        if (b.bays.empty()) {
            AddChild(o, Slab("Pavement", b.cell, kPavementTop, kPavementTop, style.pavement, true));
        } else {
            int piece = 0;
            for (const Rect& r : PavementAround(b.cell, b.bays))
                AddChild(o, Slab("Pavement_" + std::to_string(++piece), r, kPavementTop, kPavementTop,
                                 style.pavement, true));
            int bay = 0;
            for (const Rect& r : b.bays)
                AddChild(o, Slab("LayBy_" + std::to_string(++bay), r, kAsphaltTop, 0.01f, style.asphalt));
        }
        if (!b.fuelStation)
            AddChild(o, Slab("Lot", b.lot, kPavementTop + 0.004f, 0.004f, style.lotGround));
        int n = 0;
        for (const Building& building : b.buildings) {
            const glm::vec2 c = building.footprint.Center();
            const glm::vec2 s = building.footprint.Size();
            const glm::vec4 colour = style.buildingColours[static_cast<std::size_t>(building.palette) %
                                                           style.buildingColours.size()];
            AddChild(o, Shape("Building_" + std::to_string(++n), "Box",
                              Ground(c, kPavementTop + 0.5f * building.height), {s.x, building.height, s.y},
                              colour, true));
        }
        blocks.push_back(std::move(o));
    }
    const bool lit = style.night;
    int n = 0;
    for (const Lamp& lamp : plan.lamps) {
        // The block whose cell holds the lamp.
        for (std::size_t i = 0; i < plan.blocks.size(); ++i) {
            if (!plan.blocks[i].cell.Contains(lamp.spot.position))
                continue;
            const std::string path = BlockName(plan.blocks[i]) + "/Lamp_" + std::to_string(++n);
            AddChild(blocks[i], LampObject(lamp, path, lit));
            break;
        }
    }
    for (Json& block : blocks)
        roots.push_back(std::move(block));
}

// The weather kinds the game manager's choice picks from: each entry is a
// template whose copy goes under the weather holder.
void AddWeather(Json& roots) {
    Json weather = Object("Weather");
    AddComponent(weather, "WeatherController",
                 {{"ListaDeVreme", Json::array({"prefab:CityWeatherClear", "prefab:CityWeatherOvercast",
                                                "prefab:CityWeatherRain"})}});
    roots.push_back(std::move(weather));
}

} // namespace

glm::vec3 Ground(glm::vec2 p, float y) {
    return {p.x, y, p.y};
}

void AddWorld(const CityPlan& plan, const MapStyle& style, Json& roots) {
    AddSun(style, roots);
    AddGround(plan, style, roots);
    AddStreets(plan, style, roots);
    AddBlocks(plan, style, roots);
    AddWeather(roots);
}

void AddTraffic(const CityPlan& plan, const MapStyle& style, Json& roots) {
    // Path nodes go on plan.streets' lanes (start and stop line, with the
    // crossing's exits as options), lights at the stop lines of crossings
    // with three or more approaches, pedestrian spawners on
    // plan.pavementPaths. Emitted once the traffic classes exist.
    (void)plan;
    (void)style;
    (void)roots;
}

} // namespace roamer::city
