// The runner's commands for play-throughs: `drive` along the streets of a
// scene with path nodes, `route` showing the way it would take, and `say`
// with the values it puts into its text. A small street of its own: a
// building stands between the car and the target, and path nodes lead
// round it.

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "ScriptRun.h"
#include "app/ScenarioRunner.h"
#include "platform/engine/Component.h"
#include "platform/engine/DateTime.h"
#include "support/TempDirectory.h"

namespace roamer {
namespace {

// The car starts at the origin facing +z; the target is 60 ahead, behind a
// building 30 wide. The nodes go round its east end:
//   N3 (0,50) -> Target (0,60)
//   ^ N2 (25,45)
//   | N1 (25,15)
//   N0 (0,10) <- the car (0,0)
constexpr const char* kStreetScene = R"({
  "name": "Street",
  "objects": [
    { "name": "Ground", "position": [0, -0.5, 0],
      "components": [{ "type": "BoxCollider", "fields": { "size": [200, 1, 200] } }] },
    { "name": "Building", "position": [0, 2, 30],
      "components": [{ "type": "BoxCollider", "fields": { "size": [30, 4, 10] } }] },
    { "name": "Score", "components": [{ "type": "Text", "fields": { "text": "ready" } }] },
    { "name": "N0", "position": [0, 0, 10],
      "components": [{ "type": "PathCarController", "fields": { "listOfOptions": ["N1"] } }] },
    { "name": "N1", "position": [25, 0, 15],
      "components": [{ "type": "PathCarController", "fields": { "listOfOptions": ["N2"] } }] },
    { "name": "N2", "position": [25, 0, 45],
      "components": [{ "type": "PathCarController", "fields": { "listOfOptions": ["N3"] } }] },
    { "name": "N3", "position": [0, 0, 50], "components": [{ "type": "PathCarController" }] },
    { "name": "Target", "position": [0, 0, 60] }
  ]
})";

// A volume's own record of what entered it, as a game's trigger would see it.
class EntryCounter : public Component {
    ROAMER_COMPONENT(EntryCounter)

public:
    int entries = 0;
    void Reflect(Reflector& r) override { r("entries", entries); }
    void OnTriggerEnter(Collider&) override { ++entries; }
};

using Output = testing::ScriptRun;

class ScenarioStreetsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ComponentRegistry::Add<EntryCounter>(); }

    void SetUp() override {
        const std::filesystem::path game = ROAMER_ASSETS_DIR;
        std::filesystem::create_directories(assets.Path() / "scenes");
        std::filesystem::create_directories(assets.Path() / "prefabs");
        std::filesystem::create_directories(assets.Path() / "vehicle");
        UseScene(kStreetScene);
        std::filesystem::copy_file(game / "prefabs" / "PlayerCar.json",
                                   assets.Path() / "prefabs" / "PlayerCar.json");
        std::filesystem::copy_file(game / "vehicle" / "settings.json",
                                   assets.Path() / "vehicle" / "settings.json");
    }

    void UseScene(const char* scene) {
        std::ofstream(assets.Path() / "scenes" / "0.json", std::ios::trunc) << scene;
    }

    Output Run(const std::string& script) { return testing::RunScript(assets.Path(), data.Path(), script); }

    testing::TempDirectory assets;
    testing::TempDirectory data;
};

// The straight line runs into the building; the route goes round it through
// the nodes, and the car arrives at the target along it.
TEST_F(ScenarioStreetsTest, DriveFollowsThePathNodesRoundABuilding) {
    const Output run = Run("spawn prefab:PlayerCar\n"
                           "frames 30\n"
                           "route @Target\n"
                           "drive @Target 60\n"
                           "get player.position\n");
    ASSERT_EQ(run.exitCode, 0) << run.diagnostics;

    const Json route = *run.Find("route");
    ASSERT_TRUE(route.is_object());
    EXPECT_EQ(route["streets"], true);
    const std::vector<std::vector<float>> expected{
        {0, 0, 10}, {25, 0, 15}, {25, 0, 45}, {0, 0, 50}, {0, 0, 60}};
    EXPECT_EQ(route["waypoints"].get<std::vector<std::vector<float>>>(), expected);
    EXPECT_GT(route["length"].get<float>(), 100.0f);

    const std::vector<float> at = (*run.Find("get"))["value"].get<std::vector<float>>();
    EXPECT_LT(std::hypot(at[0] - 0.0f, at[2] - 60.0f), 2.0f) << "stopped at " << at[0] << ", " << at[2];
}

// The target lies behind the car, at the kerb with a building behind the
// pavement: the turn round mounts the kerb and meets the building. The car
// backs up with its wheels turned the other way, as in a turn in the road,
// and goes on.
TEST_F(ScenarioStreetsTest, ACarWhoseTurnIsCutShortBacksUpAndGoesOn) {
    UseScene(R"({
      "name": "Kerb",
      "objects": [
        { "name": "Ground", "position": [0, -0.5, 0],
          "components": [{ "type": "BoxCollider", "fields": { "size": [200, 1, 200] } }] },
        { "name": "Pavement", "position": [5.5, 0.06, 0],
          "components": [{ "type": "BoxCollider", "fields": { "size": [10, 0.12, 100] } }] },
        { "name": "Building", "position": [12.5, 5, 0],
          "components": [{ "type": "BoxCollider", "fields": { "size": [14, 10, 100] } }] },
        { "name": "Start", "position": [-1.5, 0, 0], "rotation": [0, 20, 0] },
        { "name": "Target", "position": [-2, 0, -30] }
      ]
    })");
    const Output run = Run("spawn prefab:PlayerCar @Start\n"
                           "frames 30\n"
                           "drive @Target 40\n"
                           "get player.position\n");
    ASSERT_EQ(run.exitCode, 0) << run.diagnostics;
    const std::vector<float> at = (*run.Find("get"))["value"].get<std::vector<float>>();
    EXPECT_LT(std::hypot(at[0] + 2.0f, at[2] + 30.0f), 2.0f) << "stopped at " << at[0] << ", " << at[2];
}

// A traffic car stands in the way (traffic never sees the player's car, so
// the player's car has to see it): the car stops short of it and waits;
// a wall of no traffic layer would only be driven into.
TEST_F(ScenarioStreetsTest, TheCarWaitsBehindTraffic) {
    UseScene(R"({
      "name": "Queue",
      "objects": [
        { "name": "Ground", "position": [0, -0.5, 0],
          "components": [{ "type": "BoxCollider", "fields": { "size": [200, 1, 200] } }] },
        { "name": "TrafficCar", "layer": "TrafficCollider", "position": [0, 0.8, 30],
          "components": [{ "type": "BoxCollider", "fields": { "size": [1.8, 1.2, 4.2] } }] },
        { "name": "Target", "position": [0, 0, 60] }
      ]
    })");
    const Output run = Run("spawn prefab:PlayerCar\n"
                           "frames 30\n"
                           "drive @Target 6\n"
                           "get player.position\n"
                           "get player.VehicleController.speed\n");
    ASSERT_EQ(run.exitCode, 0) << run.diagnostics;
    const float z = (*run.Find("get"))["value"][2].get<float>();
    EXPECT_GT(z, 10.0f); // it drove up
    EXPECT_LT(z, 30.0f - 2.1f - 2.05f - 1.0f) << "closer than a metre to the car ahead";
    EXPECT_LT(run.lines.back()["value"].get<float>(), 1.0f); // and stands
}

// A volume moved earlier in the same frame (a marker placed by the game, a
// client the spawner moved) is where the last physics step left it until the
// next one: `enter` must put the car where the volume now is, so the entry
// really happens, and a volume on a body it cannot catch up is an error, not
// a success with the car somewhere else.
TEST_F(ScenarioStreetsTest, EnterFindsAVolumeMovedInTheSameFrame) {
    UseScene(R"({
      "name": "Gates",
      "objects": [
        { "name": "Ground", "position": [0, -0.5, 0],
          "components": [{ "type": "BoxCollider", "fields": { "size": [200, 1, 200] } }] },
        { "name": "Gate", "position": [0, 1.5, 40],
          "components": [{ "type": "BoxCollider", "fields": { "isTrigger": true, "size": [6, 3, 6] } },
                         { "type": "EntryCounter" }] },
        { "name": "Cart", "position": [30, 1.5, 0],
          "components": [{ "type": "Rigidbody", "fields": { "isKinematic": true } },
                         { "type": "BoxCollider", "fields": { "isTrigger": true, "size": [6, 3, 6] } }] }
      ]
    })");
    const Output moved = Run("spawn prefab:PlayerCar\n"
                             "frames 2\n"
                             "set @Gate.position [0,1.5,-40]\n"
                             "enter @Gate\n"
                             "get player.position\n"
                             "frames 2\n"
                             "expect @Gate.EntryCounter.entries == 1\n");
    ASSERT_EQ(moved.exitCode, 0) << moved.diagnostics;
    const std::vector<float> at = (*moved.Find("get"))["value"].get<std::vector<float>>();
    EXPECT_LT(std::hypot(at[0], at[2] + 40.0f), 3.0f) << "put at " << at[0] << ", " << at[2];

    const Output onABody = Run("spawn prefab:PlayerCar\n"
                               "frames 2\n"
                               "set @Cart.position [-30,1.5,0]\n"
                               "enter @Cart\n");
    EXPECT_EQ(onABody.exitCode, ScenarioRunner::kCannotRun);
    EXPECT_NE(onABody.Last().value("error", "").find("Cart has moved since the last physics step"),
              std::string::npos)
        << onABody.Last();
}

TEST_F(ScenarioStreetsTest, RouteNeedsThePlayersCarAndATarget) {
    for (const char* line : {"route @Target", "spawn prefab:PlayerCar\nroute @Nowhere", "route"}) {
        SCOPED_TRACE(line);
        const Output run = Run(line);
        EXPECT_EQ(run.exitCode, ScenarioRunner::kCannotRun);
        EXPECT_TRUE(run.lines.back().contains("error"));
    }
}

// `say` prints its words with each {path} read as `get` reads it: a text
// bare, anything else as JSON; a path that leads nowhere stops the run.
TEST_F(ScenarioStreetsTest, SayPutsValuesIntoItsText) {
    struct Case {
        std::string line;
        int exitCode;
        std::string said; // or, for a run that cannot go on, part of the error
    };
    const std::vector<Case> cases{
        {"say the demo begins", 0, "the demo begins"},
        {R"(say "Score: {@Score.Text.text}," {@Target.position} {@Score.activeSelf})", 0,
         "Score: ready, [0.0,0.0,60.0] true"},
        {"say {@Score.name}{@Target.name}", 0, "ScoreTarget"},
        {"say a } alone is kept", 0, "a } alone is kept"},
        {"say {@Score.Text.nope}", ScenarioRunner::kCannotRun, "nope"},
        {"say {@Score.name", ScenarioRunner::kCannotRun, "without its }"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const Output run = Run(c.line);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.diagnostics;
        const Json& last = run.lines.back();
        if (c.exitCode == 0) {
            EXPECT_EQ(last, (Json{{"line", 1}, {"say", c.said}}));
        } else {
            ASSERT_TRUE(last.contains("error"));
            EXPECT_NE(last["error"].get<std::string>().find(c.said), std::string::npos) << last.dump();
        }
    }
}

} // namespace
} // namespace roamer
