// Traffic cars driving on real physics: they keep to their lanes, stop at a
// red node, queue behind each other without passing through, and drive on.

#include <cmath>
#include <vector>

#include "TrafficFixture.h"
#include "traffic/SemaforController.h"

namespace roamer::testing {
namespace {

using namespace traffic_scene;

// A straight one-lane road along +Z with a node every 10 m.
class RoadTest : public TrafficTest {
protected:
    void SetUp() override {
        TrafficTest::SetUp();
        nodes = StraightLane(*engine, kNodes);
        for (int i = 0; i + 1 < kNodes; ++i)
            Link(*nodes[static_cast<std::size_t>(i)], *nodes[static_cast<std::size_t>(i + 1)]);
    }
    TraficCarController* CarAt(float z, float speed = 12.0f, const std::string& name = "TrafficCar") {
        const int next = static_cast<int>(std::floor(z / 10.0f)) + 1;
        return Car(*engine, {0, 0, z}, 0.0f, EnginePowerFor(speed), nodes[static_cast<std::size_t>(next)],
                   speed, name);
    }
    static float Z(const TraficCarController* car) { return car->transform().position().z; }
    static float Drift(const TraficCarController* car) { return std::abs(car->transform().position().x); }
    static float Speed(const TraficCarController* car) {
        return glm::length(car->GetComponent<Rigidbody>()->velocity);
    }

    static constexpr int kNodes = 40;
    std::vector<PathCarController*> nodes;
};

TEST_F(RoadTest, CarFollowsTheNodesInItsLaneAtCruisingSpeed) {
    TraficCarController* car = CarAt(2.0f);
    float worstDrift = 0.0f;
    for (int i = 0; i < 900; ++i) {
        Frames(1);
        worstDrift = std::max(worstDrift, Drift(car));
    }
    EXPECT_GT(Z(car), 100.0f);
    EXPECT_LT(worstDrift, 0.3f);
    EXPECT_NEAR(Speed(car), 12.0f, 1.5f);
    EXPECT_GT(car->transform().up().y, 0.99f);
    EXPECT_EQ(car->pathToGo.Get(), nodes[static_cast<std::size_t>(std::floor(Z(car) / 10.0f)) + 1])
        << "the target is always the node ahead";
}

// A light holds two cars at a deep stop node: the first stops inside it, the
// second queues behind without touching it; green lets both drive on, still
// in line, and neither stays behind at the node.
TEST_F(RoadTest, RedNodeQueuesCarsAndGreenReleasesThem) {
    PathCarController* stop = traffic_scene::Node(*engine, {0, 0, 100}, 0.0f, "StopNode", {10, 2, 24});
    nodes[9]->listOfOptions = {stop};
    stop->listOfOptions = {nodes[11]};
    auto* light = engine->CreateGameObject("Light")->AddComponent<SemaforController>();
    light->carPaths = {stop};
    light->semafor = SemaforEnum::rosu;
    // City speeds near a light: a car that half-brakes 7 m behind a stopped car stops in time.
    TraficCarController* first = CarAt(40.0f, 8.0f, "First");
    TraficCarController* second = CarAt(20.0f, 9.0f, "Second");

    float closest = 1e9f;
    auto run = [&](int frames) {
        for (int i = 0; i < frames; ++i) {
            Frames(1);
            closest = std::min(closest, Z(first) - Z(second));
        }
    };
    run(600);
    EXPECT_LT(Speed(first), 0.2f);
    EXPECT_LT(Speed(second), 0.2f);
    EXPECT_LT(Z(first) + kHullHalfLength, 112.0f) << "the first car stops inside the stop node";
    EXPECT_TRUE(first->isSemaforInput);

    light->SetSemaforState();
    run(1200);
    EXPECT_EQ(light->semafor, SemaforEnum::verde);
    EXPECT_GT(Z(second), 150.0f) << "neither car is left at the node";
    EXPECT_GT(Z(first), Z(second));
    EXPECT_GT(closest, 2.0f * kHullHalfLength + 0.1f) << "the second car never reaches into the first";
    EXPECT_LT(Drift(first), 0.3f);
    EXPECT_LT(Drift(second), 0.3f);
}

} // namespace
} // namespace roamer::testing
