// The cost of one frame of the engine loop over many components, and proof
// that a steady-state frame allocates nothing: the benchmark fails when a
// frame after warm-up makes any heap allocation.

#include <filesystem>
#include <memory>

#include <benchmark/benchmark.h>

#include "AllocationCounter.h"
#include "platform/engine/Engine.h"

namespace roamer::bench {
namespace {

// Moves its object a little every frame and every fixed step, like a simple
// animated prop.
class Spinner : public Component {
    ROAMER_COMPONENT(Spinner)

public:
    float speed = 1.0f;
    void Reflect(Reflector& r) override { r("speed", speed); }
    void FixedUpdate() override { fixedSteps += 1; }
    void Update() override {
        transform().localRotation =
            transform().localRotation *
            glm::angleAxis(speed * Engine::Current().time.deltaTime, glm::vec3(0, 1, 0));
    }
    void LateUpdate() override { lastY = transform().localPosition.y; }

private:
    int fixedSteps = 0;
    float lastY = 0.0f;
};

// A component with no per-frame hooks: costs nothing per frame.
class Scenery : public Component {
    ROAMER_COMPONENT(Scenery)
};

struct World {
    explicit World(int updating, int staticObjects) {
        const auto dir = std::filesystem::temp_directory_path() / "roamer-bench";
        engine = std::make_unique<Engine>(
            EngineOptions{.assetsDirectory = dir, .dataDirectory = dir, .seed = 1, .localDate = {}});
        for (int i = 0; i < updating; ++i)
            engine->CreateGameObject("Spinner")->AddComponent<Spinner>();
        for (int i = 0; i < staticObjects; ++i)
            engine->CreateGameObject("Scenery")->AddComponent<Scenery>();
        GameObject* timer = engine->CreateGameObject("Timer");
        auto* owner = timer->AddComponent<Scenery>();
        // A long-running routine and a repeating wait, as the game's timers are.
        owner->StartRoutine([] { return RoutineStep::NextFrame(); });
        owner->StartRoutine([] { return RoutineStep::Wait(0.25); });
        for (int i = 0; i < 5; ++i)
            engine->Frame(1.0f / 60.0f); // warm up: starts run, lists settle
    }
    std::unique_ptr<Engine> engine;
};

void BM_Frame(benchmark::State& state) {
    World world(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    const std::size_t before = AllocationCount();
    for (auto _ : state)
        world.engine->Frame(1.0f / 60.0f);
    const std::size_t allocations = AllocationCount() - before;
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
    state.counters["components"] = static_cast<double>(state.range(0) + state.range(1));
    if (allocations != 0)
        state.SkipWithError("a steady-state frame allocated on the heap");
}

BENCHMARK(BM_Frame)
    ->Args({1000, 0})
    ->Args({1000, 10000})
    ->Args({10000, 0})
    ->Args({10000, 10000})
    ->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace roamer::bench

BENCHMARK_MAIN();
