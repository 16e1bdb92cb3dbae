// The traffic stage of a map: path nodes along every lane in both
// directions, the turns at every crossing, the traffic lights at the stop
// lines with their cycle timer, the traffic cars spread over the lanes, the
// volume that switches traffic on and off around the player, and the
// pedestrian spawners on the pavements with their release timer.
//
// A lane, from the crossing it leaves to the one it meets:
//
//   Exit --------- Approach --------- [ Stop ============]  gap  Entry | crossing
//
// Exit is where cars from the last crossing land, and gives back the engine
// power Approach took, so a car slows before every crossing and picks up
// again after it. It lies well into its lane: a car that turned into the lane
// has left the node it turned from before it reaches Exit, so it cannot swing
// back into that node, be sent to Exit again while already inside it, and
// never meet it. Stop is the deep node the light writes its colour into: a
// car that meets red there comes to rest inside it, so the green that follows
// finds it there. Entry, at the crossing, picks the way on: straight, left or
// right, to the Exit of another lane. Entry is always green, and a green node
// releases any car held in it, so Stop ends short of Entry by more than a
// braking car slides: a car held by the red comes to rest before Entry, and
// only its own light lets it go. The gap is shorter than any car, so a car
// that was already over it when the light turned goes on through Entry. Stop
// also stays back from the crossing, out of the sweep of cars turning past
// the lane's end. A car that drove through the node of another way would be
// sent that way, so the only nodes inside a crossing are the small ones of
// the turns, where no car of another way passes, or only cars that go on to
// the same Exit.

#include <algorithm>
#include <cmath>
#include <numeric>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "city/CityFigure.h"
#include "city/CityGenerator.h"

namespace roamer::city {
namespace {

// Engine power a node leaves a car with, as factors: Approach halves it and
// Entry halves it again, so a car slows before a crossing and turns slowly;
// Exit gives it all back. Powers of two keep the product exact however many
// crossings a car passes.
constexpr float kApproachFactor = 0.5f;
constexpr float kEntryFactor = 0.5f;
constexpr float kExitFactor = 1.0f / (kApproachFactor * kEntryFactor);

// Narrow, about a lane's middle: a car in it always touches it, but a car
// turning left, which cuts a little over the lane beside the one it turns
// into, does not. Exit nodes also lie back from the crossing, clear of the
// swing of a car turning left beside them.
constexpr float kNodeAcross = 2.0f;
constexpr float kNodeHeight = 2.0f;
constexpr float kExitInto = 8.5f; // the Exit node's centre, metres into its lane: a van's length past a turn
constexpr float kExitLength = 4.0f;
constexpr float kApproachLength = 3.0f;
// A car that meets red as it enters the Stop node comes to rest well inside it.
constexpr float kStopDepth = 24.0f;
// Where Stop ends, metres short of the crossing: the gap to Entry is more
// than a car held at red slides (under 2 m from the speed Approach leaves
// it), and less than the shortest car (3.9 m).
constexpr float kStopShort = 3.0f;
// From Approach to the start of Stop: more than the longest car (4.9 m).
constexpr float kApproachClear = 6.0f;
constexpr float kEntryLength = 1.0f;
constexpr float kEntryPastLine = 0.5f;
// Inside a crossing, half way round a left turn, along the turn: small
// enough that cars going straight across, under a metre away, never touch it.
constexpr float kTurnNodeAlong = 1.2f;
constexpr float kTurnNodeAcross = 0.9f;
// The right turn's node, from the stop line: ahead, and to the right of the
// lane's middle, where a car going straight on passes over half a metre clear.
constexpr float kRightTurnAhead = 2.25f;
constexpr float kRightTurnAside = 2.25f;
// On lanes at least this wide a car turns right well from the stop line
// straight for the Exit; with the node, cars there lost their way instead.
constexpr float kRightTurnRoomyLane = 4.0f;
constexpr float kAimHeight = 0.45f; // the front wheels' height
constexpr float kWheelTrack = 0.8f; // half the distance between a car's front wheels

// The activation volume rides with the player: cars are on well beyond what
// the chase camera shows, and off beyond that.
constexpr float kActivationSize = 300.0f;
constexpr float kActivationHeight = 30.0f;

constexpr float kPedestrianSpeed = 1.1f; // a stroll, in m/s
constexpr int kSpawnsPerSpawner = 3;

// Traffic lights stand on the pavement to the right of the lane, back from
// the stop line: a car turning right cuts over the kerb's corner, and a
// pole there stopped it.
constexpr float kLightFromKerb = 0.6f;
constexpr float kLightBehindLine = 3.0f;
// Lanes per traffic car at the start: room to drive, and queues at the lights.
constexpr int kLanesPerCar = 6;

const char* const kCarKinds[] = {"CityTrafficSedan", "CityTrafficHatch", "CityTrafficVan"};
const char* const kPedestrians[] = {"CityPedestrianA", "CityPedestrianB", "CityPedestrianC"};

glm::vec2 RightOf(glm::vec2 direction) {
    return {direction.y, -direction.x};
}

float YawOf(glm::vec2 direction) {
    return std::atan2(direction.x, direction.y) * 180.0f / 3.14159265f;
}

std::string StreetName(std::size_t segment) {
    return "TrafficStreet_" + std::to_string(segment);
}

// Appended piece by piece: g++ 12 warns wrongly of overlapping copies in a chain of operator+.
std::string NodeName(int lane, const char* kind) {
    std::string name = "L";
    name += std::to_string(lane);
    name += '_';
    name += kind;
    return name;
}

std::string NodePath(std::size_t segment, int lane, const char* kind) {
    return StreetName(segment) + "/" + NodeName(lane, kind);
}

// One lane of a street segment, and where it leaves from.
struct LaneRef {
    std::size_t segment = 0;
    int lane = 0;
};

class TrafficBuilder {
public:
    TrafficBuilder(const CityPlan& plan, bool headlights) : plan(plan), headlights(headlights) {
        leaving.resize(plan.intersections.size());
        for (std::size_t k = 0; k < plan.streets.size(); ++k)
            for (int j = 0; j < 2; ++j)
                leaving[static_cast<std::size_t>(FromIntersection(k, j))].push_back({k, j});
    }

    void Build(Json& roots) {
        for (std::size_t k = 0; k < plan.streets.size(); ++k)
            roots.push_back(Street(k));
        roots.push_back(Lights());
        roots.push_back(Cars());
        roots.push_back(ActivationVolume());
        roots.push_back(Pedestrians());
    }

private:
    enum class Turn { kStraight, kLeft, kRight };

    const Lane& LaneOf(std::size_t k, int j) const { return plan.streets[k].lanes[j]; }
    int FromIntersection(std::size_t k, int j) const { return LaneOf(k, 1 - j).toIntersection; }
    float LaneLength(const Lane& l) const { return glm::length(l.stopLine - l.start); }
    bool HasLight(const Lane& l) const {
        return plan.intersections[static_cast<std::size_t>(l.toIntersection)].approaches >= 3;
    }

    // A node instance facing along its lane at `at`.
    static Json NodeInstance(const char* prefab, const std::string& name, glm::vec2 at, glm::vec2 direction,
                             Json fields) {
        Json o{{"prefab", prefab}, {"name", name}};
        o["position"] = Vec(Ground(at));
        o["rotation"] = Vec(glm::vec3(0.0f, YawOf(direction), 0.0f));
        o["overrides"] =
            Json::array({{{"path", ""}, {"component", "PathCarController"}, {"fields", fields}}});
        return o;
    }

    Json Street(std::size_t k) const {
        Json street = Object(StreetName(k));
        for (int j = 0; j < 2; ++j) {
            const Lane& l = LaneOf(k, j);
            const std::string approachNext = HasLight(l) ? NodePath(k, j, "Stop") : NodePath(k, j, "Entry");
            AddChild(street, NodeInstance("CityTrafficExitNode", NodeName(j, "Exit"),
                                          l.start + l.direction * kExitInto, l.direction,
                                          {{"listOfOptions", Json::array({NodePath(k, j, "Approach")})},
                                           {"procentajViteza", kExitFactor}}));
            AddChild(street, NodeInstance("CityTrafficNode", NodeName(j, "Approach"),
                                          l.start + l.direction * ApproachAlong(l), l.direction,
                                          {{"listOfOptions", Json::array({approachNext})},
                                           {"procentajViteza", kApproachFactor}}));
            if (HasLight(l))
                AddChild(street, NodeInstance("CityTrafficStopNode", NodeName(j, "Stop"),
                                              l.stopLine - l.direction * kStopShort, l.direction,
                                              {{"listOfOptions", Json::array({NodePath(k, j, "Entry")})}}));
            const Json ways = WaysOn(k, j);
            AddChild(street,
                     NodeInstance("CityTrafficEntryNode", NodeName(j, "Entry"), l.stopLine, l.direction,
                                  {{"listOfOptions", ways}, {"procentajViteza", kEntryFactor}}));
            if (const LaneRef* exit = TurnExit(k, j, Turn::kLeft);
                exit != nullptr && Leads(ways, NodePath(k, j, "Left")))
                for (Json& node : LeftTurnNodes(k, j, *exit))
                    AddChild(street, std::move(node));
            if (const LaneRef* exit = TurnExit(k, j, Turn::kRight);
                exit != nullptr && Leads(ways, NodePath(k, j, "Right")))
                AddChild(street, RightTurnNode(k, j, *exit));
        }
        return street;
    }

    // Half way along the lane, but where the lane has a light, back from
    // Stop by more than a van: Approach is green, and a car held as it
    // entered Stop must not still touch it.
    float ApproachAlong(const Lane& l) const {
        const float half = 0.5f * LaneLength(l);
        if (!HasLight(l))
            return half;
        const float stopStart = LaneLength(l) - kStopShort - kStopDepth;
        return std::min(half, stopStart - kApproachClear - 0.5f * kApproachLength);
    }

    // The ways on from the crossing this lane meets, as the Exit nodes they
    // lead to: straight on and right wherever those streets go on; left only
    // where no traffic comes the other way, so a car turning left never
    // crosses oncoming traffic released by the same green. A left turn goes
    // by a node inside the crossing, on its arc, so the car keeps clear of
    // the cars waiting in the street it turns past.
    Json WaysOn(std::size_t k, int j) const {
        Json ways = Json::array();
        const Lane& l = LaneOf(k, j);
        const bool oncoming = Arrives(l.toIntersection, -l.direction);
        for (const LaneRef& next : leaving[static_cast<std::size_t>(l.toIntersection)]) {
            const glm::vec2 on = LaneOf(next.segment, next.lane).direction;
            if (next.segment == k)
                continue; // the way back
            const Turn turn = TurnOf(l.direction, on);
            if (turn == Turn::kLeft && oncoming)
                continue;
            if (turn == Turn::kStraight ||
                (turn == Turn::kRight && plan.params.laneWidth >= kRightTurnRoomyLane))
                ways.push_back(NodePath(next.segment, next.lane, "Exit"));
            else
                ways.push_back(NodePath(k, j, turn == Turn::kLeft ? "Left" : "Right"));
        }
        return ways;
    }

    static Turn TurnOf(glm::vec2 from, glm::vec2 on) {
        const float across = glm::dot(on, RightOf(from));
        if (across < -0.5f)
            return Turn::kLeft;
        return across > 0.5f ? Turn::kRight : Turn::kStraight;
    }

    static bool Leads(const Json& ways, const std::string& node) {
        return std::find(ways.begin(), ways.end(), node) != ways.end();
    }

    // The Exit a turn from this lane leads to, if the crossing has one.
    const LaneRef* TurnExit(std::size_t k, int j, Turn turn) const {
        const Lane& l = LaneOf(k, j);
        for (const LaneRef& next : leaving[static_cast<std::size_t>(l.toIntersection)])
            if (next.segment != k && TurnOf(l.direction, LaneOf(next.segment, next.lane).direction) == turn)
                return &next;
        return nullptr;
    }

    bool Arrives(int crossing, glm::vec2 direction) const {
        for (const StreetSegment& s : plan.streets)
            for (const Lane& l : s.lanes)
                if (l.toIntersection == crossing && glm::dot(l.direction, direction) > 0.5f)
                    return true;
        return false;
    }

    // The nodes of a left turn, on the arc about the far corner of the
    // crossing from the stop line into the lane beyond: half way round, and
    // at its end. Aiming from half way round straight at the Exit, a car
    // cut the corner over the stop line of the lane beside the one it
    // turned into, and that lane's Entry sent it on that lane's way.
    std::vector<Json> LeftTurnNodes(std::size_t k, int j, const LaneRef& exit) const {
        const Lane& l = LaneOf(k, j);
        const float half = plan.params.laneWidth; // half the road
        const glm::vec2 right = RightOf(l.direction);
        const glm::vec2 crossing = l.stopLine + l.direction * half - right * (0.5f * plan.params.laneWidth);
        const glm::vec2 corner = crossing - (right + l.direction) * half;
        const float radius = 1.5f * half;
        const glm::vec2 at = corner + glm::normalize(right + l.direction) * radius;
        const glm::vec2 end = corner + l.direction * radius;
        return {NodeInstance("CityTrafficTurnNode", NodeName(j, "Left"), at,
                             glm::normalize(l.direction - right),
                             {{"listOfOptions", Json::array({NodePath(k, j, "LeftEnd")})}}),
                NodeInstance("CityTrafficTurnNode", NodeName(j, "LeftEnd"), end, -right,
                             {{"listOfOptions", Json::array({NodePath(exit.segment, exit.lane, "Exit")})}})};
    }

    // The node of a right turn: past the stop line and beyond the kerb's
    // line, over the lane turned into, where cars going straight on pass
    // clear of it. Aiming at it first, a car turns right in two gentle
    // steps instead of steering hard for an Exit at the side, which left it
    // crawling sideways across the crossing.
    Json RightTurnNode(std::size_t k, int j, const LaneRef& exit) const {
        const Lane& l = LaneOf(k, j);
        const glm::vec2 right = RightOf(l.direction);
        const glm::vec2 at = l.stopLine + l.direction * kRightTurnAhead + right * kRightTurnAside;
        return NodeInstance("CityTrafficTurnNode", NodeName(j, "Right"), at,
                            glm::normalize(l.direction + right),
                            {{"listOfOptions", Json::array({NodePath(exit.segment, exit.lane, "Exit")})}});
    }

    // A light per lane that meets a crossing of three or four streets. The
    // cycle flips every light at once, so crossing directions alternate
    // because they start opposite: north-south green, east-west red.
    Json Lights() const {
        Json lights = Object("TrafficLights");
        AddComponent(lights, "IntersectieSemafoareController");
        for (std::size_t k = 0; k < plan.streets.size(); ++k)
            for (int j = 0; j < 2; ++j) {
                const Lane& l = LaneOf(k, j);
                if (!HasLight(l))
                    continue;
                const glm::vec2 kerb = l.stopLine + RightOf(l.direction) * (0.5f * plan.params.laneWidth);
                const glm::vec2 at =
                    kerb + RightOf(l.direction) * kLightFromKerb - l.direction * kLightBehindLine;
                const bool green = !plan.streets[k].alongX;
                Json light{{"prefab", "CityTrafficLight"},
                           {"name", "Light_" + std::to_string(k) + "_" + std::to_string(j)}};
                light["position"] = Vec(Ground(at, kPavementTop));
                light["rotation"] = Vec(glm::vec3(0.0f, YawOf(-l.direction), 0.0f));
                light["overrides"] = Json::array(
                    {{{"path", ""},
                      {"component", "SemaforController"},
                      {"fields",
                       {{"carPaths", Json::array({NodePath(k, j, "Stop")})}, {"semafor", green ? 3 : 1}}}}});
                AddChild(lights, std::move(light));
            }
        return lights;
    }

    // Cars spread over the lanes, one at most on a lane, between its Exit and
    // its Approach, heading for the Approach node.
    Json Cars() const {
        Json cars = Object("TrafficCars");
        const int lanes = static_cast<int>(plan.streets.size()) * 2;
        const int count = lanes / kLanesPerCar;
        // A stride prime to the number of lanes visits every lane once before any twice.
        int stride = lanes / 3 + 1;
        while (std::gcd(stride, lanes) != 1)
            ++stride;
        for (int i = 0; i < count; ++i) {
            const int pick = (i * stride + 1) % lanes;
            const std::size_t k = static_cast<std::size_t>(pick / 2);
            const int j = pick % 2;
            const Lane& l = LaneOf(k, j);
            const glm::vec2 at = l.start + l.direction * (kExitInto + 0.5f * kExitLength + 6.0f);
            Json car{{"prefab", kCarKinds[i % std::size(kCarKinds)]},
                     {"name", "TrafficCar_" + std::to_string(i + 1)}};
            car["position"] = Vec(Ground(at, 0.05f));
            car["rotation"] = Vec(glm::vec3(0.0f, YawOf(l.direction), 0.0f));
            Json overrides = Json::array({{{"path", ""},
                                           {"component", "TraficCarController"},
                                           {"fields", {{"pathToGo", NodePath(k, j, "Approach")}}}}});
            static const glm::vec4 kPaints[] = {{0.72f, 0.1f, 0.1f, 1},   {0.15f, 0.3f, 0.62f, 1},
                                                {0.85f, 0.85f, 0.82f, 1}, {0.12f, 0.12f, 0.13f, 1},
                                                {0.2f, 0.45f, 0.25f, 1},  {0.9f, 0.7f, 0.15f, 1},
                                                {0.55f, 0.56f, 0.6f, 1}};
            overrides.push_back(
                {{"path", "Body"},
                 {"component", "MeshRenderer"},
                 {"fields",
                  {{"color", Vec(kPaints[static_cast<std::size_t>(i * 5 + i / 7) % std::size(kPaints)])}}}});
            // By night the traffic drives with its headlights' pool on the road ahead.
            if (headlights)
                overrides.push_back({{"path", "Lights/HeadlightPool"}, {"active", true}});
            car["overrides"] = std::move(overrides);
            AddChild(cars, std::move(car));
        }
        return cars;
    }

    Json ActivationVolume() const {
        Json volume = Object("TrafficActivation");
        Place(volume, Ground(plan.standardSpawn.position));
        AddTrigger(volume, {kActivationSize, kActivationHeight, kActivationSize},
                   {0.0f, 0.5f * kActivationHeight - 2.0f, 0.0f});
        AddComponent(volume, "TrafficCarActivationController", {{"followPlayerVehicle", true}});
        return volume;
    }

    // A spawner on every block: its pedestrians appear on one side of the
    // block and walk once round it on the pavement, half the blocks one way
    // round, half the other.
    Json Pedestrians() const {
        Json pedestrians = Object("Pedestrians");
        AddComponent(pedestrians, "TraficController");
        Json templates = Json::array();
        for (const char* name : kPedestrians)
            templates.push_back(std::string("prefab:") + name);
        // The last template is never drawn: the first again, so every kind walks.
        templates.push_back(std::string("prefab:") + kPedestrians[0]);
        for (std::size_t b = 0; b < plan.pavementPaths.size(); ++b) {
            std::vector<glm::vec2> points = plan.pavementPaths[b].points;
            if (points.size() < 2)
                continue;
            if (b % 2 == 1)
                std::reverse(points.begin(), points.end());
            const std::string name = "Spawner_" + std::to_string(b);
            const std::string path = "Pedestrians/" + name;
            Json spawner = Object(name);
            spawner["tag"] = "PietonSpawner";
            AddComponent(spawner, "PietonSpawnerController",
                         {{"pietoni", templates},
                          {"pietoniMoveSpeed", kPedestrianSpeed},
                          {"pathsGO", path + "/Path"},
                          {"posGO", path + "/Spawns"}});
            Json walk = Object("Path");
            for (std::size_t p = 1; p < points.size(); ++p) {
                Json point = Object("Point_" + std::to_string(p));
                Place(point, Ground(points[p], kPavementTop));
                AddChild(walk, std::move(point));
            }
            AddChild(spawner, std::move(walk));
            // Spawn points along the leg into the path's first point, so a new
            // pedestrian walks along the pavement to it; the last is never drawn.
            Json spawns = Object("Spawns");
            const glm::vec2 from = points[0];
            const glm::vec2 to = points[1];
            for (int s = 0; s <= kSpawnsPerSpawner; ++s) {
                const float t = 0.15f + 0.6f * static_cast<float>(s % kSpawnsPerSpawner) /
                                            static_cast<float>(kSpawnsPerSpawner);
                Json spawn = Object("Spawn_" + std::to_string(s + 1));
                Place(spawn, Ground(from + (to - from) * t, kPavementTop), YawOf(to - from));
                AddChild(spawns, std::move(spawn));
            }
            AddChild(spawner, std::move(spawns));
            AddChild(pedestrians, std::move(spawner));
        }
        return pedestrians;
    }

    const CityPlan& plan;
    bool headlights;
    std::vector<std::vector<LaneRef>> leaving; // per crossing, the lanes that leave it
};

// Templates -------------------------------------------------------------

Json NodeTemplate(const std::string& name, float across, float length, float centreAlong) {
    Json node = Object(name);
    AddTrigger(node, {across, kNodeHeight, length}, {0.0f, 0.5f * kNodeHeight, centreAlong});
    AddComponent(node, "PathCarController", {{"LPoint", name + "/L"}, {"RPoint", name + "/R"}});
    Json left = Object("L");
    Place(left, {-kWheelTrack, kAimHeight, 0.0f});
    AddChild(node, std::move(left));
    Json right = Object("R");
    Place(right, {kWheelTrack, kAimHeight, 0.0f});
    AddChild(node, std::move(right));
    return node;
}

Json LightTemplate() {
    const std::string name = "CityTrafficLight";
    Json light = Object(name);
    light["tag"] = "SemaforController";
    AddComponent(light, "SemaforController",
                 {{"rosu", name + "/Red"}, {"galben", name + "/Yellow"}, {"verde", name + "/Green"}});
    const glm::vec4 metal{0.2f, 0.21f, 0.23f, 1.0f};
    AddChild(light, Shape("Pole", "Cylinder", {0.0f, 1.6f, 0.0f}, {0.12f, 3.2f, 0.12f}, metal));
    AddChild(light,
             Shape("Housing", "Box", {0.0f, 3.35f, 0.0f}, {0.34f, 0.95f, 0.26f}, {0.08f, 0.08f, 0.09f, 1}));
    const struct {
        const char* name;
        float y;
        glm::vec4 colour;
    } lamps[] = {{"Red", 3.65f, {1.0f, 0.12f, 0.08f, 1}},
                 {"Yellow", 3.35f, {1.0f, 0.75f, 0.1f, 1}},
                 {"Green", 3.05f, {0.15f, 1.0f, 0.35f, 1}}};
    // The lamps face the cars that wait for them: the light's own forward.
    for (const auto& lamp : lamps) {
        Json o = Shape(lamp.name, "Sphere", {0.0f, lamp.y, 0.14f}, glm::vec3(0.2f), lamp.colour);
        o["components"].back()["fields"]["emission"] = 1.0f;
        o["active"] = false;
        AddChild(light, std::move(o));
    }
    return light;
}

struct CarKind {
    const char* name;
    float length;
    float width;
    float height;
    float mass;
    float cruise; // m/s on a lane
    glm::vec4 paint;
    // The left tail lamp's centre on the body mesh (tools/cars/make_cars.py
    // puts it there; tools.car_meshes_fit_their_cars checks the two agree).
    glm::vec3 tailLamp;
    // The engine's note: its firings per cycle and how high it revs.
    int cylinders;
    float rpmScale;
};

// The torque per driven wheel at which the car settles at `speed`: drag
// plus rolling resistance, over the two driven wheels.
float EnginePowerFor(const CarKind& kind, float speed, float drag, float radius) {
    return (kind.mass * drag * speed + 0.015f * kind.mass * 9.81f) * radius / 2.0f;
}

Json CarTemplate(const CarKind& kind) {
    constexpr float kDrag = 0.8f;    // per second: speed follows the node factors within a second or two
    constexpr float kRadius = 0.34f; // wheels
    // How far below its collider a wheel settles with the car at rest
    // (measured on the road: the same for every kind's weight).
    constexpr float kWheelRestDrop = 0.15f;
    // Half braking (what a car ahead asks for) stops a city-speed car within the probe's 7 m.
    constexpr float kBreakPower = 3.0f;
    const std::string name = kind.name;
    const float halfLength = 0.5f * kind.length;
    const float axle = halfLength - 0.75f;
    Json car = Object(name);
    car["tag"] = "TrafficCar";
    car["layer"] = "TrafficCollider";
    AddComponent(car, "Rigidbody",
                 {{"mass", kind.mass},
                  {"drag", kDrag},
                  {"automaticCenterOfMass", false},
                  {"centerOfMass", Vec(glm::vec3(0.0f, 0.45f, 0.05f))}});
    // The hull: from above the wheels' reach to the roof, so the probe of the car behind meets it.
    const float hullHeight = kind.height - 0.35f;
    AddComponent(car, "BoxCollider",
                 {{"center", Vec(glm::vec3(0.0f, 0.35f + 0.5f * hullHeight, 0.0f))},
                  {"size", Vec(glm::vec3(kind.width, hullHeight, kind.length))}});
    const char* wheels[] = {"WheelFL", "WheelFR", "WheelRL", "WheelRR"};
    Json all = Json::array();
    for (const char* w : wheels)
        all.push_back(name + "/" + w);
    AddComponent(car, "TraficCarController",
                 {{"frontRight", name + "/WheelFR"},
                  {"frontLeft", name + "/WheelFL"},
                  {"RayCasterPosFront", name + "/ProbeOrigin"},
                  {"motricWheels", Json::array({name + "/WheelRL", name + "/WheelRR"})},
                  {"allWheels", all},
                  {"enginePower", EnginePowerFor(kind, kind.cruise, kDrag, kRadius)},
                  {"breakPower", kBreakPower}});
    // The tail lamps brighten while the wheels brake.
    AddComponent(car, "BrakeLampController");
    AddComponent(car, "TrafficCarSound", {{"cylinders", kind.cylinders}, {"rpmScale", kind.rpmScale}});
    const float track = 0.5f * kind.width - 0.1f;
    const glm::vec3 places[] = {
        {-track, 0.45f, axle}, {track, 0.45f, axle}, {-track, 0.45f, -axle}, {track, 0.45f, -axle}};
    for (int i = 0; i < 4; ++i) {
        Json wheel = Object(wheels[i]);
        Place(wheel, places[i]);
        AddComponent(wheel, "WheelCollider", {{"radius", kRadius}});
        // Nothing moves a traffic car's wheel looks with its springs, so they
        // stand where the wheels settle with the car at rest, on the road.
        AddChild(wheel, Shape("Model", "Wheel", {0.0f, -kWheelRestDrop, 0.0f},
                              {0.24f, 2 * kRadius, 2 * kRadius}, {0.12f, 0.12f, 0.12f, 1}));
        AddChild(car, std::move(wheel));
    }
    Json probe = Object("ProbeOrigin");
    Place(probe, {0.0f, 0.7f, halfLength + 0.2f});
    AddChild(car, std::move(probe));
    // The body, glass and lamps are one mesh (tools/cars/make_cars.py), fitted
    // to the hull and wheels above; its paint takes the renderer's colour.
    Json body = Object("Body");
    AddComponent(body, "MeshRenderer",
                 {{"meshFile", std::string("cars/") + kind.name + ".glb"}, {"color", Vec(kind.paint)}});
    AddChild(car, std::move(body));
    // Lenses over the body's tail lamps, which BrakeLampController brightens
    // while the car brakes: a lamp inside the body mesh cannot be switched alone.
    Json lights = Object("Lights");
    for (const float side : {1.0f, -1.0f}) {
        Json lamp = Shape(side > 0 ? "TailLampLeft" : "TailLampRight", "Box",
                          {side * kind.tailLamp.x, kind.tailLamp.y, kind.tailLamp.z - 0.004f},
                          {0.28f, 0.11f, 0.01f}, {0.9f, 0.08f, 0.06f, 1});
        lamp["components"].back()["fields"]["emission"] = 0.3f;
        AddChild(lights, std::move(lamp));
    }
    // The headlights' throw on the road ahead, as the catalogue cars' low beam
    // (tools/garage/make_garage.py): off in the template, switched on by the
    // maps that are driven at night.
    constexpr glm::vec2 kPoolSize{6.0f, 22.0f};
    Json pool = Shape("HeadlightPool", "Plane", {0.0f, 0.1f, halfLength + 0.3f + 0.5f * kPoolSize.y},
                      {kPoolSize.x, 1.0f, kPoolSize.y}, {1.0f, 0.96f, 0.86f, 0.85f});
    Json& fields = pool["components"].back()["fields"];
    fields["texture"] = "beam_pool.png";
    fields["textureMetres"] = 0.0f;
    fields["emission"] = 0.9f;
    pool["active"] = false;
    AddChild(lights, std::move(pool));
    AddChild(car, std::move(lights));
    return car;
}

Json PedestrianTemplate(const std::string& name, const FigureLook& look) {
    Json pedestrian = Object(name);
    AddComponent(pedestrian, "PietonController");
    AddFigure(pedestrian, look);
    return pedestrian;
}

} // namespace

void AddCityTraffic(const CityPlan& plan, bool headlights, Json& roots) {
    TrafficBuilder(plan, headlights).Build(roots);
}

std::map<std::string, Json> BuildTrafficPrefabs() {
    std::map<std::string, Json> prefabs;
    prefabs["CityTrafficNode"] = NodeTemplate("CityTrafficNode", kNodeAcross, kApproachLength, 0.0f);
    prefabs["CityTrafficExitNode"] = NodeTemplate("CityTrafficExitNode", kNodeAcross, kExitLength, 0.0f);
    prefabs["CityTrafficTurnNode"] =
        NodeTemplate("CityTrafficTurnNode", kTurnNodeAcross, kTurnNodeAlong, 0.0f);
    prefabs["CityTrafficStopNode"] =
        NodeTemplate("CityTrafficStopNode", kNodeAcross, kStopDepth, -0.5f * kStopDepth);
    prefabs["CityTrafficEntryNode"] =
        NodeTemplate("CityTrafficEntryNode", kNodeAcross, kEntryLength, kEntryPastLine - 0.5f * kEntryLength);
    prefabs["CityTrafficLight"] = LightTemplate();
    const CarKind kinds[] = {{"CityTrafficSedan",
                              4.4f,
                              1.8f,
                              1.45f,
                              1250.0f,
                              9.0f,
                              {0.7f, 0.1f, 0.1f, 1},
                              {-0.613f, 0.705f, -2.152f},
                              6,
                              0.9f},
                             {"CityTrafficHatch",
                              3.9f,
                              1.72f,
                              1.5f,
                              1050.0f,
                              8.5f,
                              {0.15f, 0.3f, 0.62f, 1},
                              {-0.586f, 0.73f, -1.905f},
                              4,
                              1.15f},
                             {"CityTrafficVan",
                              4.9f,
                              1.95f,
                              2.2f,
                              1800.0f,
                              8.0f,
                              {0.9f, 0.9f, 0.88f, 1},
                              {-0.663f, 1.081f, -2.431f},
                              4,
                              0.7f}};
    for (const CarKind& kind : kinds)
        prefabs[kind.name] = CarTemplate(kind);
    prefabs["CityPedestrianA"] =
        PedestrianTemplate("CityPedestrianA", {1.72f, {0.25f, 0.35f, 0.6f, 1}, {0.2f, 0.2f, 0.24f, 1}});
    prefabs["CityPedestrianB"] = PedestrianTemplate(
        "CityPedestrianB",
        {1.62f, {0.65f, 0.2f, 0.25f, 1}, {0.3f, 0.33f, 0.45f, 1}, {0.62f, 0.45f, 0.33f, 1}});
    prefabs["CityPedestrianC"] =
        PedestrianTemplate("CityPedestrianC", {1.78f, {0.3f, 0.5f, 0.3f, 1}, {0.45f, 0.38f, 0.28f, 1}});
    return prefabs;
}

} // namespace roamer::city
