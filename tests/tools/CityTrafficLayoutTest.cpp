// The traffic nodes of every map, as the generator lays them out: their
// volumes on the ground, read from the scene and its templates. The node
// rules release a held car on any green stay and send a car on when it
// enters a node, so where the volumes lie decides whether a car waits for
// its own light and whether it can lose its way at a turn.

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>
#include <gtest/gtest.h>

#include "city/CityGenerator.h"
#include "city/CityScene.h"

namespace roamer::city {

// Test names and failure messages show a map by its scene's name, not its bytes.
void PrintTo(const CityMap& map, std::ostream* out) {
    *out << map.style.sceneName;
}

namespace {

constexpr float kLongestCar = 4.9f; // the van
// A car held at red slides less than this from the speed Approach leaves it.
constexpr float kHeldSlide = 2.0f;
constexpr float kBesideClear = 0.5f;

struct Volume {
    std::string path;
    std::array<glm::vec2, 4> corners; // on the ground
    glm::vec2 front{0.0f};            // the node's facing
    std::vector<std::string> options;
};

float Cross(glm::vec2 a, glm::vec2 b) {
    return a.x * b.y - a.y * b.x;
}

float PointToSegment(glm::vec2 p, glm::vec2 a, glm::vec2 b) {
    const glm::vec2 ab = b - a;
    const float t = std::clamp(glm::dot(p - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f);
    return glm::length(p - (a + ab * t));
}

bool Inside(glm::vec2 p, const Volume& v) {
    for (int i = 0; i < 4; ++i)
        if (Cross(v.corners[(i + 1) % 4] - v.corners[i], p - v.corners[i]) < 0.0f)
            return false;
    return true;
}

// From where to where a rectangle reaches along a direction.
std::pair<float, float> Span(const Volume& v, glm::vec2 direction) {
    float lo = 1e9f, hi = -1e9f;
    for (const glm::vec2& c : v.corners) {
        lo = std::min(lo, glm::dot(c, direction));
        hi = std::max(hi, glm::dot(c, direction));
    }
    return {lo, hi};
}

// The gap between two rectangles on the ground; 0 where they overlap.
float Gap(const Volume& a, const Volume& b) {
    float gap = 1e9f;
    for (const auto& [from, to] : {std::pair{&a, &b}, std::pair{&b, &a}})
        for (int i = 0; i < 4; ++i) {
            if (Inside(from->corners[i], *to))
                return 0.0f;
            for (int j = 0; j < 4; ++j)
                gap =
                    std::min(gap, PointToSegment(from->corners[i], to->corners[j], to->corners[(j + 1) % 4]));
        }
    return gap;
}

class TrafficLayout : public ::testing::TestWithParam<CityMap> {
protected:
    void SetUp() override {
        const std::map<std::string, Json> templates = BuildTrafficPrefabs();
        const Json roots = BuildScene(PlanCity(GetParam().params), GetParam().style);
        for (const Json& root : roots) {
            const std::string name = root["name"];
            if (name.starts_with("TrafficStreet_"))
                for (const Json& node : root["children"])
                    Add(name + "/" + node["name"].get<std::string>(), node, templates.at(node["prefab"]));
            if (name == "TrafficLights")
                for (const Json& light : root["children"])
                    for (const Json& path : light["overrides"][0]["fields"]["carPaths"])
                        lightNodes.insert(path.get<std::string>());
        }
    }

    void Add(const std::string& path, const Json& node, const Json& prefab) {
        const Json* box = nullptr;
        for (const Json& c : prefab["components"])
            if (c["type"] == "BoxCollider")
                box = &c["fields"];
        ASSERT_NE(box, nullptr) << path;
        const glm::vec2 size{(*box)["size"][0].get<float>(), (*box)["size"][2].get<float>()};
        const glm::vec2 centre{box->value("center", Json::array({0, 0, 0}))[0].get<float>(),
                               box->value("center", Json::array({0, 0, 0}))[2].get<float>()};
        const float yaw = glm::radians(node["rotation"][1].get<float>());
        const glm::vec2 front{std::sin(yaw), std::cos(yaw)};
        const glm::vec2 right{front.y, -front.x};
        const glm::vec2 at{node["position"][0].get<float>(), node["position"][2].get<float>()};
        const glm::vec2 middle = at + right * centre.x + front * centre.y;
        Volume v{path, {}, front, {}};
        const glm::vec2 half = 0.5f * size;
        v.corners = {middle - right * half.x - front * half.y, middle + right * half.x - front * half.y,
                     middle + right * half.x + front * half.y, middle - right * half.x + front * half.y};
        for (const Json& option : node["overrides"][0]["fields"]["listOfOptions"])
            v.options.push_back(option.get<std::string>());
        index[path] = volumes.size();
        volumes.push_back(std::move(v));
    }

    std::vector<Volume> volumes;
    std::map<std::string, std::size_t> index;
    std::set<std::string> lightNodes;
};

// A light's node holds a car; any green node it touches would let it go.
// A held car comes to rest a little ahead of where the light braked it, a
// car's length behind that, and inside its lane, no wider than the node: no
// green node may lie within those reaches.
TEST_P(TrafficLayout, NoGreenNodeReachesACarHeldAtALight) {
    ASSERT_FALSE(lightNodes.empty());
    for (const std::string& path : lightNodes) {
        const Volume& held = volumes.at(index.at(path));
        const glm::vec2 right{held.front.y, -held.front.x};
        const auto [back, front] = Span(held, held.front);
        const auto [left, rightmost] = Span(held, right);
        for (const Volume& other : volumes) {
            if (lightNodes.contains(other.path))
                continue;
            const auto [otherBack, otherFront] = Span(other, held.front);
            const auto [otherLeft, otherRight] = Span(other, right);
            const bool inLane = otherRight > left && otherLeft < rightmost;
            const float needed = !inLane             ? kBesideClear
                                 : otherFront < back ? kLongestCar
                                 : otherBack > front ? kHeldSlide
                                                     : kBesideClear;
            EXPECT_GE(Gap(held, other), needed) << other.path << " is green by " << path;
        }
    }
}

// A car that turned into a lane is sent on when it enters the lane's Exit.
// Were the node it came from still in reach, the car could swing back into
// it, be sent to the Exit again while already inside it, and never meet it.
TEST_P(TrafficLayout, ACarAtAnExitHasLeftTheNodeThatSentItThere) {
    int exits = 0;
    for (const Volume& from : volumes)
        for (const std::string& option : from.options) {
            if (!option.ends_with("_Exit"))
                continue;
            ++exits;
            EXPECT_GE(Gap(from, volumes.at(index.at(option))), kLongestCar) << from.path << " -> " << option;
        }
    EXPECT_GT(exits, 0);
}

INSTANTIATE_TEST_SUITE_P(Maps, TrafficLayout, ::testing::ValuesIn(StandardMaps()),
                         [](const auto& info) { return info.param.style.sceneName; });

} // namespace
} // namespace roamer::city
