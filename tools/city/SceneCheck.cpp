/*
 * Starts a real game session on a throwaway data directory, loads scenes or prefabs in it, and
 * measures the loaded city for things standing where cars must pass. Loading gathers the errors
 * logged meanwhile into a report. The two geometry checks flatten the world to the ground plane,
 * turn waiting cars, crossings and lay-bys into rectangles and traffic routes into lines, and
 * compare distances in metres. They read whatever objects the session's engine holds at the time
 * of the call, so Load has to come first. Each returns one sentence per conflict, and an empty
 * list means none was found.
 */
#include "city/SceneCheck.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <limits>
#include <random>

#include <glm/geometric.hpp>
#include <glm/vec2.hpp>

#include "app/GameSession.h"
#include "core/GameManager.h"
#include "missions/parking/QuestController.h"
#include "missions/taxi/TaxiClientController.h"
#include "platform/engine/Component.h"
#include "platform/engine/Engine.h"
#include "platform/engine/MeshRenderer.h"
#include "platform/physics/BoxCollider.h"
#include "platform/vehicle/VehicleController.h"
#include "traffic/PathCarController.h"
#include "world/EuropeController.h"
#include "world/HouseHolderController.h"
#include "world/UsCityController.h"

namespace roamer::city {
namespace {

// Upper bound on the frames Load waits for a scene. At the session's 60 frames per second this is
// ten seconds of game time, not of wall clock.
constexpr int kMaxLoadFrames = 600;
constexpr int kSettleFrames = 5; // Awake and Start of the new scene's objects

// The random number in the name keeps checks running side by side from normally sharing saved
// data. The directory exists by the time the path is returned, and the destructor of SceneCheck
// deletes it.
std::filesystem::path FreshDirectory() {
    std::random_device seed;
    auto path = std::filesystem::temp_directory_path() / ("roamer-citygen-" + std::to_string(seed()));
    std::filesystem::create_directories(path);
    return path;
}

// A player's car, a little larger than any the game has, and the half width
// of the widest traffic car (the van's is 0.975 m).
constexpr glm::vec2 kCarHalfSize{1.0f, 2.4f}; // across, along
// Measured from the path line, which is the middle of the traffic car. A footprint closer to the
// line than this would be touched by the car's side.
constexpr float kTrafficHalfWidth = 1.0f;
constexpr float kPathSampleStep = 0.2f;

// A rectangle on the ground, turned about the vertical: where a car stands.
struct Footprint {
    std::string what;
    glm::vec2 centre{0.0f};
    glm::vec2 across{1.0f, 0.0f}; // unit
    glm::vec2 along{0.0f, 1.0f};  // unit
    glm::vec2 half{0.0f};

    // Distance in metres from p to the rectangle's edge, or 0 for a point inside or on it. The dot
    // products turn p into the rectangle's own axes, which only works while across and along are
    // unit length and perpendicular. With half {1, 2.4}, a point 4 m across and 6.4 m along leaves
    // {3, 4} after the subtraction, so it is 5 m away.
    float DistanceTo(glm::vec2 p) const {
        const glm::vec2 d = p - centre;
        const glm::vec2 local{std::abs(glm::dot(d, across)), std::abs(glm::dot(d, along))};
        return glm::length(glm::max(local - half, glm::vec2(0.0f)));
    }
};

// Drops the height: world x stays x and world z becomes y. Everything measured from here on
// ignores how high things stand, so a path on another level counts as if it lay on the same
// ground.
glm::vec2 Flat(glm::vec3 v) {
    return {v.x, v.z};
}

// A car standing on an object, facing its forward.
Footprint CarOn(const GameObject& place, const std::string& what) {
    const glm::vec2 forward = Flat(place.transform().forward());
    // An object facing straight up or down has no direction left on the ground, and normalizing a
    // zero vector would give NaN. Such a car is taken to face along world z.
    const glm::vec2 along = glm::length(forward) > 1e-4f ? glm::normalize(forward) : glm::vec2(0.0f, 1.0f);
    // The across axis is along turned by a quarter: along {0, 1} gives across {1, 0}. It is unit
    // length because along is.
    return {what, Flat(place.transform().position()), {along.y, -along.x}, along, kCarHalfSize};
}

// The ground a volume covers: anywhere in it a car may stop and wait.
Footprint VolumeOf(const Collider& volume, const std::string& what) {
    glm::vec3 min{0.0f};
    glm::vec3 max{0.0f};
    // The bounds are taken as a rectangle lined up with the world axes, so the footprint gets the
    // fixed axes {1, 0} and {0, 1} whatever way the object itself is turned.
    volume.GetWorldBounds(min, max);
    return {what, 0.5f * (Flat(min) + Flat(max)), {1.0f, 0.0f}, {0.0f, 1.0f}, 0.5f * (Flat(max) - Flat(min))};
}

// Gathers the spots from the map start, house spawns, and parking quests with their bays. Both
// geometry checks use this list, so a new kind of waiting place added here is tested against
// traffic and against trees alike.
std::vector<Footprint> PlacesACarWaits(const Engine& engine) {
    std::vector<Footprint> places;
    // References that are not set are skipped, so a map or quest with an empty slot adds no
    // footprint and raises no conflict.
    const auto add = [&](const Ref<GameObject>& place, const std::string& what) {
        if (const GameObject* object = place.Get())
            places.push_back(CarOn(*object, what + " " + object->Path()));
    };
    for (const EuropeController* map : engine.FindObjectsOfType<EuropeController>(true))
        add(map->standardSpanPos, "the map's start");
    for (const UsCityController* map : engine.FindObjectsOfType<UsCityController>(true))
        add(map->standardSpanPos, "the map's start");
    for (const HouseHolderController* house : engine.FindObjectsOfType<HouseHolderController>(true))
        add(house->spawnPosition, "a house's spawn");
    for (const QuestController* quest : engine.FindObjectsOfType<QuestController>(true)) {
        if (const BoxCollider* volume = quest->gameObject().GetComponent<BoxCollider>())
            places.push_back(VolumeOf(*volume, "a parking quest's start " + quest->gameObject().Path()));
        for (const Ref<GameObject>& point : quest->parkingPoints)
            add(point, "a parking bay");
    }
    return places;
}

// Every traffic car's path: the line from each node to each of its options.
struct PathLine {
    glm::vec2 from{0.0f};
    glm::vec2 to{0.0f};
    std::string what;
};

// Lines have a direction: two nodes that list each other give two entries over the same ground.
// Options that are not set are left out.
std::vector<PathLine> TrafficPaths(const Engine& engine) {
    std::vector<PathLine> lines;
    for (const PathCarController* node : engine.FindObjectsOfType<PathCarController>(true))
        for (const Ref<PathCarController>& option : node->listOfOptions)
            if (const PathCarController* next = option.Get())
                lines.push_back({Flat(node->transform().position()), Flat(next->transform().position()),
                                 node->gameObject().Path() + " -> " + next->gameObject().Path()});
    return lines;
}

float DistanceToLine(glm::vec2 p, const PathLine& line) {
    const glm::vec2 d = line.to - line.from;
    const float length2 = glm::dot(d, d);
    // t is how far along the line the closest point lies, held between 0 and 1 so that the ends
    // count and not the endless line. From {0, 0} to {10, 0}, the point {13, 4} gives t = 1.3,
    // clamped to 1, and a distance of 5. Two nodes on the same spot have length 0, where t = 0
    // avoids dividing by zero.
    const float t = length2 > 0.0f ? std::clamp(glm::dot(p - line.from, d) / length2, 0.0f, 1.0f) : 0.0f;
    return glm::length(p - (line.from + d * t));
}

// The ground a drawn box covers, from its object's position and scale: the
// city's flat marks and slabs are never turned.
Footprint DrawnBox(const GameObject& object, const std::string& what) {
    const Transform& t = object.transform();
    // Multiplies the scales up through the parents to get the full size, which holds for a mesh
    // one unit wide. A combined scale of 4 by 10 gives half sizes 2 and 5, and the abs keeps
    // mirrored objects with a negative scale from getting a negative half.
    glm::vec3 scale = t.localScale;
    for (const Transform* up = t.parent(); up != nullptr; up = up->parent())
        scale *= up->localScale;
    return {what, Flat(t.position()), {1.0f, 0.0f}, {0.0f, 1.0f}, 0.5f * glm::abs(Flat(scale))};
}

// Widens a copy by the given amount on every side, so the full width grows by twice that. The
// corners stay square.
Footprint Grown(Footprint f, glm::vec2 by) {
    f.half += by;
    return f;
}

std::string Metres(float d) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(d));
    return text;
}

} // namespace

// The directory is made in the initializer list because the session options in the body already
// need its path.
SceneCheck::SceneCheck(const std::filesystem::path& assetsDirectory) : dataDirectory(FreshDirectory()) {
    session = std::make_unique<GameSession>(SessionOptions{.assetsDirectory = assetsDirectory,
                                                           .dataDirectory = dataDirectory,
                                                           .seed = 1,
                                                           .localDate = std::nullopt,
                                                           .framesPerSecond = 60});
    session->Start();
}

SceneCheck::~SceneCheck() {
    // The session goes first because it was given this directory to work in. The error code
    // overload keeps a failed deletion from throwing out of the destructor.
    session.reset();
    std::error_code ignored;
    std::filesystem::remove_all(dataDirectory, ignored);
}

bool SceneCheck::Knows(const std::string& componentType) const {
    return ComponentRegistry::Find(componentType) != nullptr;
}

LoadReport SceneCheck::Load(int buildIndex) {
    LoadReport report;
    Engine& engine = session->CurrentEngine();
    // The listener writes into the local report by reference, so it must be removed before the
    // function returns. It is added before the car template is requested, so errors logged there
    // are reported too.
    const int listener = engine.log.AddListener([&report](const Log::Line& line) {
        if (line.level == LogLevel::Error)
            report.errors.push_back(line.text);
    });
    // As the garage hands over the chosen car, so the map controller has one to spawn.
    if (GameManager* manager = GameManager::instance.Get())
        if (GameObject* car = engine.scenes.Template("PlayerCar"))
            manager->SelectedCar = car->GetComponent<VehicleController>();
    // The clock starts after the car has been handed over, and the settling frames below run after
    // it has been read, so the time covers the scene load alone.
    const auto started = std::chrono::steady_clock::now();
    const std::shared_ptr<AsyncLoad> load = engine.scenes.LoadSceneAsync(buildIndex);
    // The load is given its chance to advance by running the session one frame at a time. The
    // frame limit turns a load that never completes into a reported error and not an endless loop.
    while (!load->isDone && report.frames < kMaxLoadFrames) {
        session->RunFrames(1);
        ++report.frames;
    }
    report.milliseconds =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    if (!load->isDone)
        report.errors.push_back("the scene did not finish loading in " + std::to_string(kMaxLoadFrames) +
                                " frames");
    // The listener is still in place here, so errors from the new objects' first frames land in
    // the report, though these frames are not counted in it.
    session->RunFrames(kSettleFrames);
    engine.log.RemoveListener(listener);
    return report;
}

LoadReport SceneCheck::LoadTemplate(const std::string& name) {
    LoadReport report;
    Engine& engine = session->CurrentEngine();
    const int listener = engine.log.AddListener([&report](const Log::Line& line) {
        if (line.level == LogLevel::Error)
            report.errors.push_back(line.text);
    });
    const auto started = std::chrono::steady_clock::now();
    // The general message is added only when nothing was logged, since a logged error already
    // explains why the prefab is missing.
    if (engine.scenes.Template(name) == nullptr && report.errors.empty())
        report.errors.push_back("prefab \"" + name + "\" built nothing");
    report.milliseconds =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    engine.log.RemoveListener(listener);
    return report;
}

std::vector<std::string> SceneCheck::PlacesInTrafficLanes() const {
    const Engine& engine = session->CurrentEngine();
    const std::vector<Footprint> places = PlacesACarWaits(engine);
    // Starting at the largest float means a scene without traffic paths leaves every place far
    // above the limit, and so without conflicts.
    std::vector<float> nearest(places.size(), std::numeric_limits<float>::max());
    std::vector<std::string> nearestPath(places.size());
    // Traffic drives from each node to one of its options: the line between
    // them is where a traffic car's middle passes.
    for (const PathCarController* node : engine.FindObjectsOfType<PathCarController>(true))
        for (const Ref<PathCarController>& option : node->listOfOptions) {
            const PathCarController* next = option.Get();
            if (next == nullptr)
                continue;
            const glm::vec2 from = Flat(node->transform().position());
            const glm::vec2 to = Flat(next->transform().position());
            // Rounding up keeps samples at most 0.2 m apart: a 0.5 m line gets 3 steps and 4
            // samples, both ends included. The distance found is then at most 0.1 m above the true
            // one. The minimum of 1 avoids dividing by zero when two nodes coincide.
            const int steps =
                std::max(1, static_cast<int>(std::ceil(glm::length(to - from) / kPathSampleStep)));
            for (std::size_t i = 0; i < places.size(); ++i)
                for (int k = 0; k <= steps; ++k) {
                    const float d =
                        places[i].DistanceTo(from + (to - from) * (static_cast<float>(k) / steps));
                    if (d < nearest[i]) {
                        nearest[i] = d;
                        nearestPath[i] = node->gameObject().Path() + " -> " + next->gameObject().Path();
                    }
                }
        }
    std::vector<std::string> conflicts;
    for (std::size_t i = 0; i < places.size(); ++i) {
        // The footprint already includes the waiting car's size, so only the traffic car's half
        // width is left to compare. Exactly 1 m passes, while 0.997 m is reported even though it
        // prints as 1.00.
        if (nearest[i] >= kTrafficHalfWidth)
            continue;
        char distance[32];
        std::snprintf(distance, sizeof distance, "%.2f", static_cast<double>(nearest[i]));
        conflicts.push_back(places[i].what + " is " + distance + " m from the traffic path " +
                            nearestPath[i] + ": a traffic car would hit a car waiting there");
    }
    return conflicts;
}

std::vector<std::string> SceneCheck::SceneryInTheWay() const {
    // Clearances: a traffic car's half width and a hand's breadth; a car
    // door's swing; a lamp post and a tree never share a spot of pavement;
    // a client stays in sight of a driver pulling up.
    constexpr float kFromTraffic = kTrafficHalfWidth + 0.5f;
    constexpr float kFromWaitingCar = 1.0f;
    constexpr float kFromLamp = 3.0f;
    constexpr float kFromClient = 4.0f;
    constexpr float kFromZebra = 2.0f; // the walk onto a crossing
    constexpr float kWayOut = 20.0f;   // a car leaving a lay-by straight ahead, either way
    constexpr float kWayOutAside = 1.0f;
    const Engine& engine = session->CurrentEngine();
    std::vector<glm::vec2> trees;
    std::vector<std::string> treeNames;
    // Keep-out areas, each a footprint a tree must lie outside of.
    std::vector<Footprint> keepOut;
    std::vector<glm::vec2> lamps;
    for (const GameObject* object : engine.AllObjects(true)) {
        // rfind with position 0 tests whether the name starts with the prefix. The branches
        // exclude each other, so an object named as a tree is not also taken for a lamp by its
        // tag.
        if (object->name.rfind("Tree_", 0) == 0) {
            trees.push_back(Flat(object->transform().position()));
            treeNames.push_back(object->Path());
        } else if (object->name.rfind("LayBy_", 0) == 0 && object->GetComponent<MeshRenderer>() != nullptr) {
            const Footprint bay = DrawnBox(*object, "the lay-by " + object->Path());
            // The longer side is taken as the driving direction, and a square counts as lying
            // along x. A lay-by with half sizes 6 by 1.5 becomes a strip of 26 by 2.5, so the 20 m
            // of clear way reaches out from both ends.
            const bool alongX = bay.half.x >= bay.half.y;
            keepOut.push_back(
                Grown(bay, alongX ? glm::vec2(kWayOut, kWayOutAside) : glm::vec2(kWayOutAside, kWayOut)));
            keepOut.back().what = "the way out of " + bay.what;
        } else if (object->name.rfind("Zebra_", 0) == 0 && object->GetComponent<MeshRenderer>() != nullptr) {
            keepOut.push_back(
                Grown(DrawnBox(*object, "the zebra crossing " + object->Path()), glm::vec2(kFromZebra)));
        } else if (object->CompareTag("Lampa")) {
            lamps.push_back(Flat(object->transform().position()));
        }
    }
    // A waiting car's half size of 1.0 by 2.4 m becomes 2.0 by 3.4 m here.
    for (const Footprint& place : PlacesACarWaits(engine))
        keepOut.push_back(Grown(place, glm::vec2(kFromWaitingCar)));
    for (const HouseHolderController* house : engine.FindObjectsOfType<HouseHolderController>(true))
        if (const BoxCollider* door = house->gameObject().GetComponent<BoxCollider>())
            keepOut.push_back(
                Grown(VolumeOf(*door, "the door of " + house->gameObject().Path()), glm::vec2(1.0f)));
    std::vector<std::pair<glm::vec2, std::string>> clients;
    for (const TaxiClientController* client : engine.FindObjectsOfType<TaxiClientController>(true))
        clients.emplace_back(Flat(client->transform().position()), client->gameObject().Path());
    const std::vector<PathLine> paths = TrafficPaths(engine);

    std::vector<std::string> conflicts;
    // Each loop below stops at its first hit, so a tree gives at most one line per kind of
    // conflict, four in all. The distance printed is that of the first object found too close,
    // which need not be the nearest one.
    for (std::size_t i = 0; i < trees.size(); ++i) {
        const glm::vec2 tree = trees[i];
        const std::string& name = treeNames[i];
        for (const PathLine& path : paths)
            if (const float d = DistanceToLine(tree, path); d < kFromTraffic) {
                conflicts.push_back(name + " is " + Metres(d) + " m from the traffic path " + path.what);
                break;
            }
        // The margins are already part of the areas, so the test is simply whether the tree's
        // position lies inside or on the edge.
        for (const Footprint& area : keepOut)
            if (area.DistanceTo(tree) <= 0.0f) {
                conflicts.push_back(name + " stands in " + area.what);
                break;
            }
        for (const glm::vec2 lamp : lamps)
            if (const float d = glm::length(lamp - tree); d < kFromLamp) {
                conflicts.push_back(name + " is " + Metres(d) + " m from a lamp post");
                break;
            }
        for (const auto& [at, client] : clients)
            if (const float d = glm::length(at - tree); d < kFromClient) {
                conflicts.push_back(name + " is " + Metres(d) + " m from the taxi client " + client);
                break;
            }
    }
    return conflicts;
}

} // namespace roamer::city
