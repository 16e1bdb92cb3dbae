// Traffic driven with the frame's parallel phases on several threads moves
// exactly as on one: every body's pose and velocity and every wheel's spin
// come out bit for bit the same, whichever thread ran which car. With more
// than one thread the drivers update side by side on the job pool; with one,
// one by one down the Update list.

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "support/TrafficScene.h"
#include "traffic/TraficCarController.h"

namespace roamer::testing {
namespace {

using namespace traffic_scene;

struct Snapshot {
    std::vector<float> numbers; // every body's pose and velocities, every wheel's spin and load
};

template <class T> void Put(std::vector<float>& out, const T& value) {
    static_assert(sizeof(T) % sizeof(float) == 0);
    const std::size_t at = out.size();
    out.resize(at + sizeof(T) / sizeof(float));
    std::memcpy(out.data() + at, &value, sizeof(T));
}

// A straight road with a node every 10 m and a queue of cars at mixed
// speeds, so that cars brake for the ones ahead; a car whose wheels stand on
// a loose platform (its forces push the platform back) and a car that starts
// at rest with no torque (its body sleeps) take the other paths of the
// wheel phase.
Snapshot Drive(int threads, int frames) {
    const auto dir = std::filesystem::temp_directory_path() / "roamer-thread-count-test";
    Engine engine(EngineOptions{
        .assetsDirectory = dir, .dataDirectory = dir, .seed = 1, .localDate = {}, .threads = threads});
    Ground(engine, {0, 0, 200}, {60, 1, 500});
    std::vector<PathCarController*> nodes;
    for (int i = 0; i < 40; ++i)
        nodes.push_back(
            Node(engine, {0, 0, 10.0f * static_cast<float>(i)}, 0.0f, "Node" + std::to_string(i)));
    for (std::size_t i = 0; i + 1 < nodes.size(); ++i)
        Link(*nodes[i], *nodes[i + 1]);
    std::vector<TraficCarController*> cars;
    for (int i = 0; i < 24; ++i) {
        const float z = 2.0f + 9.0f * static_cast<float>(i);
        const float speed = 8.0f + static_cast<float>((i * 5) % 7);
        const auto next = static_cast<std::size_t>(z / 10.0f) + 1;
        cars.push_back(Car(engine, {0, 0, z}, 0.0f, EnginePowerFor(speed), nodes[next], speed));
    }

    GameObject* platform = engine.CreateGameObject("Platform");
    platform->SetActive(false);
    platform->transform().localPosition = {20.0f, 0.25f, 30.0f};
    platform->AddComponent<Rigidbody>()->mass = 3000.0f;
    platform->AddComponent<BoxCollider>()->size = {6.0f, 0.5f, 8.0f};
    platform->SetActive(true);
    TraficCarController* riding = Car(engine, {20.0f, 0.5f, 30.0f}, 0.0f, EnginePowerFor(3.0f), nodes[4]);
    TraficCarController* parked = Car(engine, {-20.0f, 0.0f, 60.0f}, 0.0f, 0.0f, nodes[7]);
    EXPECT_EQ(engine.jobs.ThreadCount(), threads);
    PhysicsWorld::Get().parallelFromBodies = 0; // a small scene, shared out all the same
    engine.parallelUpdateFrom = 0;              // the drivers too

    for (int f = 0; f < frames; ++f)
        engine.Frame(1.0f / 60.0f);

    Snapshot s;
    std::vector<const Rigidbody*> bodies;
    for (const TraficCarController* car : cars)
        bodies.push_back(car->GetComponent<Rigidbody>());
    bodies.push_back(riding->GetComponent<Rigidbody>());
    bodies.push_back(parked->GetComponent<Rigidbody>());
    bodies.push_back(platform->GetComponent<Rigidbody>());
    for (const Rigidbody* body : bodies) {
        Put(s.numbers, body->transform().position());
        Put(s.numbers, body->transform().rotation());
        Put(s.numbers, body->velocity);
        Put(s.numbers, body->angularVelocity);
        for (const WheelCollider* wheel : body->Wheels()) {
            WheelHit hit;
            Put(s.numbers, wheel->rpm);
            Put(s.numbers, wheel->GetGroundHit(hit) ? hit.force : -1.0f);
        }
    }
    // The scene did what it is for: the queue moved and the riding car pushed its platform.
    EXPECT_GT(cars.back()->transform().position().z, 250.0f);
    EXPECT_GT(glm::length(platform->GetComponent<Rigidbody>()->velocity), 0.0f);
    return s;
}

TEST(ThreadCountTest, TrafficMovesBitForBitAsOnOneThread) {
    const Snapshot one = Drive(1, 360);
    for (int threads : {2, 5}) {
        const Snapshot many = Drive(threads, 360);
        ASSERT_EQ(one.numbers.size(), many.numbers.size());
        EXPECT_EQ(std::memcmp(one.numbers.data(), many.numbers.data(), one.numbers.size() * sizeof(float)), 0)
            << threads << " threads";
    }
}

} // namespace
} // namespace roamer::testing
