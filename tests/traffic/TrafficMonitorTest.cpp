// The traffic monitor's findings on real physics: a held car that some other
// node lets go at its red light ran the red, and a car held for longer than
// the monitor allows is stuck, held by a light or not.

#include <cmath>
#include <vector>

#include "TrafficFixture.h"
#include "traffic/SemaforController.h"
#include "traffic/TrafficMonitor.h"

namespace roamer::testing {
namespace {

using namespace traffic_scene;

// A straight lane along +Z with a node every 10 m, and a light's node whose
// volume reaches 24 m back from its line at z = 100, as the maps lay them out.
class MonitorTest : public TrafficTest {
protected:
    void SetUp() override {
        TrafficTest::SetUp();
        nodes = StraightLane(*engine, kNodes);
        stop = traffic_scene::Node(*engine, {0, 0, 100}, 0.0f, "StopNode", {4, 2, 24});
        stop->GetComponent<BoxCollider>()->center = {0.0f, 1.0f, -12.0f};
        light = engine->CreateGameObject("Light")->AddComponent<SemaforController>();
        light->carPaths = {stop};
        light->semafor = SemaforEnum::verde;
    }

    // The lane's nodes up to the light, then `afterStop` and on from there.
    void Route(PathCarController* afterStop) {
        for (int i = 0; i + 1 < kNodes; ++i)
            nodes[static_cast<std::size_t>(i)]->listOfOptions = {nodes[static_cast<std::size_t>(i + 1)]};
        nodes[7]->listOfOptions = {stop};
        stop->listOfOptions = {afterStop};
        afterStop->listOfOptions = {nodes[12]};
    }

    TraficCarController* CarAt(float z, float speed, const std::string& name) {
        const int next = static_cast<int>(std::floor(z / 10.0f)) + 1;
        return Car(*engine, {0, 0, z}, 0.0f, EnginePowerFor(speed), nodes[static_cast<std::size_t>(next)],
                   speed, name);
    }

    TrafficMonitor* Monitor() {
        auto* monitor = engine->CreateGameObject("TrafficMonitor")->AddComponent<TrafficMonitor>();
        Frames(1);
        return monitor;
    }

    static float Nose(const TraficCarController* car) {
        return car->transform().position().z + kHullHalfLength;
    }

    void RunUntil(const TraficCarController* car, float nose) {
        for (int i = 0; i < 1200 && Nose(car) < nose; ++i)
            Frames(1);
    }

    static constexpr int kNodes = 30;
    std::vector<PathCarController*> nodes;
    PathCarController* stop = nullptr;
    SemaforController* light = nullptr;
};

// The lane's next node reaches back over the line, as every map's did: the
// car the red catches a metre short of the line slides into it and is let
// go. A car that meets the red deep in the light's node waits there, and its
// own green lets it go.
TEST_F(MonitorTest, AHeldCarLetGoByAnotherNodeRanTheRedAndOneLetGoByItsGreenDidNot) {
    PathCarController* entry = traffic_scene::Node(*engine, {0, 0, 100}, 0.0f, "Entry", {4, 2, 1});
    Route(entry);
    TraficCarController* early = CarAt(60.0f, 8.0f, "Early");
    TraficCarController* late = CarAt(20.0f, 8.0f, "Late");
    TrafficMonitor* monitor = Monitor();

    RunUntil(early, 99.0f);
    light->semafor = SemaforEnum::rosu;
    Frames(300);
    EXPECT_GT(Nose(early), 110.0f) << "the early car drove on through the red";
    EXPECT_EQ(monitor->redRuns, 1);
    EXPECT_NE(monitor->lastFinding.find("Early ran the red light of StopNode"), std::string::npos)
        << monitor->lastFinding;

    RunUntil(late, 80.0f);
    Frames(300);
    EXPECT_TRUE(late->isSemaforInput);
    EXPECT_LT(Nose(late), 99.0f) << "the late car waits at the red";
    light->semafor = SemaforEnum::verde;
    Frames(900);
    EXPECT_GT(Nose(late), 105.0f);
    EXPECT_EQ(monitor->redRuns, 1) << "released by its own green";
    EXPECT_EQ(monitor->carsStuck, 0);
    EXPECT_EQ(monitor->carsLost, 0);
}

// No light holds a car for longer than its cycle: a car held past it is
// stuck like any other car that does not move, and found once.
TEST_F(MonitorTest, ACarHeldAtARedForLongerThanTheMonitorAllowsIsStuck) {
    Route(nodes[10]);
    light->semafor = SemaforEnum::rosu;
    TraficCarController* car = CarAt(50.0f, 8.0f, "Waiting");
    TrafficMonitor* monitor = Monitor();
    monitor->stuckFrames = 600;
    for (int i = 0; i < 1200 && glm::length(car->GetComponent<Rigidbody>()->velocity) > 0.01f; ++i)
        Frames(1);
    ASSERT_TRUE(car->isSemaforInput);
    Frames(300);
    EXPECT_EQ(monitor->carsStuck, 0) << "not yet";
    Frames(400);
    EXPECT_EQ(monitor->carsStuck, 1);
    EXPECT_NE(monitor->lastFinding.find("Waiting stuck"), std::string::npos) << monitor->lastFinding;
    Frames(700);
    EXPECT_EQ(monitor->carsStuck, 1);
}

} // namespace
} // namespace roamer::testing
