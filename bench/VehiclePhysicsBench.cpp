// The cost of a frame of driving: the physics step (wheel rays, suspension and
// tyres, Bullet, trigger events) and every car's controller, for 10, 100 and
// 1,000 cars driving circles on flat ground through trigger volumes. A
// steady-state frame must not allocate, neither in our code nor in Bullet.

#include <cmath>
#include <filesystem>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "AllocationCounter.h"
#include "platform/engine/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/Vehicles.h"

namespace roamer::bench {
namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr float kSpacing = 60.0f; // between cars, wide enough for their circles

// Counts the volumes' events, as a game's trigger reaction would run.
class VolumeCounter : public Component {
    ROAMER_COMPONENT(VolumeCounter)

public:
    int events = 0;
    void OnTriggerEnter(Collider&) override { ++events; }
    void OnTriggerStay(Collider&) override { ++events; }
    void OnTriggerExit(Collider&) override { ++events; }
};

GameObject* Box(Engine& engine, const char* name, glm::vec3 position, glm::vec3 size, bool trigger,
                GameObject* parent = nullptr) {
    GameObject* o = engine.CreateGameObject(name, parent != nullptr ? &parent->transform() : nullptr);
    o->SetActive(false);
    o->transform().localPosition = position;
    auto* box = o->AddComponent<BoxCollider>();
    box->size = size;
    box->isTrigger = trigger;
    o->SetActive(true);
    return o;
}

// The test car's layout, built in code so the benchmark needs no assets.
VehicleController& MakeTemplate(Engine& engine) {
    GameObject* car = engine.CreateGameObject("BenchCar");
    car->SetActive(false);
    auto* body = car->AddComponent<Rigidbody>();
    body->mass = 1200.0f;
    body->automaticCenterOfMass = false;
    body->centerOfMass = {0, 0.45f, 0.05f};
    auto* hull = car->AddComponent<BoxCollider>();
    hull->center = {0, 0.75f, 0};
    hull->size = {1.8f, 0.8f, 4.2f};
    auto* controller = car->AddComponent<VehicleController>();
    const glm::vec3 places[] = {
        {-0.8f, 0.45f, 1.35f}, {0.8f, 0.45f, 1.35f}, {-0.8f, 0.45f, -1.3f}, {0.8f, 0.45f, -1.3f}};
    for (int i = 0; i < 4; ++i) {
        GameObject* w = engine.CreateGameObject("Wheel", &car->transform());
        w->transform().localPosition = places[i];
        auto* wheel = w->AddComponent<WheelCollider>();
        wheel->radius = 0.34f;
        GameObject* model = engine.CreateGameObject("Model", &w->transform());
        const bool front = i < 2;
        controller->wheels.push_back({wheel, model, front, !front, !front});
    }
    return *controller;
}

struct Traffic {
    explicit Traffic(int cars) {
        const auto dir = std::filesystem::temp_directory_path() / "roamer-bench";
        engine = std::make_unique<Engine>(
            EngineOptions{.assetsDirectory = dir, .dataDirectory = dir, .seed = 1, .localDate = {}});
        const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(cars))));
        const float extent = static_cast<float>(side) * kSpacing + 200.0f;
        Box(*engine, "Ground", {extent * 0.5f - 100.0f, -0.5f, extent * 0.5f - 100.0f}, {extent, 1, extent},
            false);
        const VehicleController& original = MakeTemplate(*engine);
        for (int i = 0; i < cars; ++i) {
            const glm::vec3 at{static_cast<float>(i % side) * kSpacing, 0,
                               static_cast<float>(i / side) * kSpacing};
            VehicleController* car = Vehicles::Spawn(original, at, {1, 0, 0, 0}, i == 0, true, true);
            car->controls.throttle = 0.35f;
            car->controls.steer = 0.6f;
            // Every tenth car passes a volume on its circle, every lap.
            if (i % 10 == 0)
                volumes.push_back(Box(*engine, "Volume", at + glm::vec3(0, 1, 0), {4, 2, 4}, true)
                                      ->AddComponent<VolumeCounter>());
        }
        // Warm up past a full lap, so every list has seen its largest size.
        for (int i = 0; i < 900; ++i)
            engine->Frame(kFrame);
    }
    int TriggerEvents() const {
        int events = 0;
        for (const VolumeCounter* v : volumes)
            events += v->events;
        return events;
    }
    std::unique_ptr<Engine> engine;
    std::vector<VolumeCounter*> volumes;
};

void BM_DrivingFrame(benchmark::State& state) {
    Traffic traffic(static_cast<int>(state.range(0)));
    const std::size_t before = AllocationCount();
    const std::size_t bulletBefore = PhysicsWorld::LibraryAllocationCount();
    const int eventsBefore = traffic.TriggerEvents();
    for (auto _ : state)
        traffic.engine->Frame(kFrame);
    const std::size_t allocations = AllocationCount() - before;
    const std::size_t bullet = PhysicsWorld::LibraryAllocationCount() - bulletBefore;
    const auto frames = static_cast<double>(state.iterations());
    state.counters["cars"] = static_cast<double>(state.range(0));
    state.counters["trigger_events_per_frame"] =
        benchmark::Counter(static_cast<double>(traffic.TriggerEvents() - eventsBefore) / frames);
    state.counters["allocs_per_frame"] = benchmark::Counter(static_cast<double>(allocations) / frames);
    state.counters["bullet_allocs_per_frame"] = benchmark::Counter(static_cast<double>(bullet) / frames);
    if (allocations != 0 || bullet != 0)
        state.SkipWithError("a steady-state driving frame allocated on the heap");
}

BENCHMARK(BM_DrivingFrame)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace roamer::bench
