// The cost of a frame of the European map as the game runs it: the whole
// scene with its traffic cars, lights, activation volume and pedestrians,
// and the same map with ten times the traffic cars (the extra ones put on
// the lanes between Exit and Approach, heading for the Approach). A row
// fails when a steady-state frame allocates, on the heap or in the physics
// library's own allocator (steady: no pedestrian released, no car switched
// on or off, no log line written; the others are counted as events), or when
// the map's own cars, those the traffic monitor watches (attached here: no
// map carries it), went wrong: one lost, stuck or through a red light, or
// fewer nodes entered than there are of them. The rows run in turn, three
// times each; the last line compares the cost per car of their best runs,
// which must not grow with the cars.
//
//   roamer_city_traffic_bench [ASSETS_DIR]

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "app/GameSession.h"
#include "core/GameManager.h"
#include "platform/engine/Engine.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/vehicle/VehicleController.h"
#include "support/TempDirectory.h"
#include "traffic/PathCarController.h"
#include "traffic/TrafficMonitor.h"
#include "traffic/TraficCarController.h"

namespace roamer::bench {
namespace {

constexpr int kEuropeMap = 6;
constexpr int kMaxLoadFrames = 600;
constexpr int kWarmUpFrames = 600; // the pedestrians' pools and the physics lists reach their sizes
constexpr int kMeasuredFrames = 1800;
constexpr int kRounds = 3;
// Where the extra cars stand, as parts of the way from a lane's Exit to its
// Approach: behind the map's own car on that lane, clear of both nodes.
constexpr float kExtraSlots[] = {0.6f, 0.85f};

struct Result {
    int cars = 0;
    double msPerFrame = 0.0;
    double meanActive = 0.0;
    std::size_t eventFrames = 0;
    std::size_t allocatingSteadyFrames = 0;
    std::size_t steadyHeap = 0;    // operator new
    std::size_t steadyLibrary = 0; // the physics library's own allocator
    int watched = 0, nodeEntries = 0, carsLost = 0, carsStuck = 0, redRuns = 0;
};

class CityRun {
public:
    CityRun(const std::filesystem::path& assets, int carFactor) {
        session = std::make_unique<GameSession>(SessionOptions{.assetsDirectory = assets,
                                                               .dataDirectory = data.Path(),
                                                               .seed = 1,
                                                               .localDate = std::nullopt,
                                                               .framesPerSecond = 60});
        session->Start();
        Load();
        // No map carries the monitor: it joins here, and starts before the
        // extra cars come, so it watches the map's own.
        Engine& engine = session->CurrentEngine();
        monitor = engine.CreateGameObject("TrafficMonitor")->AddComponent<TrafficMonitor>();
        session->RunFrames(1);
        AddCars(carFactor - 1);
        cars = engine.FindObjectsOfType<TraficCarController>(true);
        engine.log.AddListener([this](const Log::Line&) { ++logLines; });
        wasOn.assign(cars.size(), false);
    }

    ~CityRun() { session.reset(); } // before the data directory goes

    bool Ready() const { return monitor != nullptr && !cars.empty(); }

    Result Measure() {
        session->RunFrames(kWarmUpFrames);
        Result r;
        r.cars = static_cast<int>(cars.size());
        const int entriesBefore = monitor->nodeEntries;
        int ignored = 0;
        Switched(ignored);
        std::chrono::steady_clock::duration spent{};
        long activeSum = 0;
        for (int i = 0; i < kMeasuredFrames; ++i) {
            const int releasesBefore = monitor->pedestrianReleases;
            const int logLinesBefore = logLines;
            const std::size_t heapBefore = AllocationCount();
            const std::size_t libraryBefore = PhysicsWorld::LibraryAllocationCount();
            const auto start = std::chrono::steady_clock::now();
            session->RunFrames(1);
            spent += std::chrono::steady_clock::now() - start;
            const std::size_t heap = AllocationCount() - heapBefore;
            const std::size_t library = PhysicsWorld::LibraryAllocationCount() - libraryBefore;
            int active = 0;
            const bool switched = Switched(active);
            activeSum += active;
            // A log line (the activation volume writes one for every
            // collider that enters it) is a diagnostic, kept as text.
            const bool event =
                switched || monitor->pedestrianReleases != releasesBefore || logLines != logLinesBefore;
            if (event) {
                ++r.eventFrames;
            } else if (heap + library != 0) {
                ++r.allocatingSteadyFrames;
                r.steadyHeap += heap;
                r.steadyLibrary += library;
            }
        }
        r.msPerFrame = std::chrono::duration<double, std::milli>(spent).count() / kMeasuredFrames;
        r.meanActive = static_cast<double>(activeSum) / kMeasuredFrames;
        r.watched = monitor->carsWatched;
        r.nodeEntries = monitor->nodeEntries - entriesBefore;
        r.carsLost = monitor->carsLost;
        r.carsStuck = monitor->carsStuck;
        r.redRuns = monitor->redRuns;
        return r;
    }

private:
    void Load() {
        Engine& engine = session->CurrentEngine();
        if (GameManager* manager = GameManager::instance.Get())
            if (GameObject* car = engine.scenes.Template("PlayerCar"))
                manager->SelectedCar = car->GetComponent<VehicleController>();
        const std::shared_ptr<AsyncLoad> load = engine.scenes.LoadSceneAsync(kEuropeMap);
        for (int frames = 0; !load->isDone && frames < kMaxLoadFrames; ++frames)
            session->RunFrames(1);
        session->RunFrames(5); // Awake and Start of the map's objects
    }

    // Copies of the map's cars, in turn, on every lane in turn.
    void AddCars(int copiesPerCar) {
        Engine& engine = session->CurrentEngine();
        const std::vector<TraficCarController*> originals =
            engine.FindObjectsOfType<TraficCarController>(true);
        std::vector<PathCarController*> exits;
        for (PathCarController* node : engine.FindObjectsOfType<PathCarController>(true))
            if (node->gameObject().name.ends_with("_Exit") && node->listOfOptions.size() == 1)
                exits.push_back(node);
        const std::size_t extra = originals.size() * static_cast<std::size_t>(copiesPerCar);
        if (originals.empty() || exits.empty() || extra > exits.size() * std::size(kExtraSlots))
            return;
        for (std::size_t c = 0; c < extra; ++c) {
            const PathCarController& exit = *exits[c % exits.size()];
            const PathCarController* approach = exit.listOfOptions.front().Get();
            if (approach == nullptr)
                continue;
            const glm::vec3 from = exit.transform().position();
            const glm::vec3 to = approach->transform().position();
            const glm::vec3 at = from + (to - from) * kExtraSlots[c / exits.size()];
            const TraficCarController& original = *originals[c % originals.size()];
            GameObject* copy = engine.Instantiate(original.gameObject(), at + glm::vec3(0.0f, 0.05f, 0.0f),
                                                  exit.transform().rotation(), original.transform().parent());
            copy->GetComponent<TraficCarController>()->pathToGo = exit.listOfOptions.front();
        }
        session->RunFrames(1);
    }

    // Whether any car was switched on or off since the last look; counts those on.
    bool Switched(int& active) {
        bool switched = false;
        for (std::size_t i = 0; i < cars.size(); ++i) {
            const bool on = cars[i]->gameObject().activeInHierarchy();
            switched = switched || on != wasOn[i];
            wasOn[i] = on;
            active += on ? 1 : 0;
        }
        return switched;
    }

    testing::TempDirectory data;
    std::unique_ptr<GameSession> session;
    std::vector<TraficCarController*> cars;
    std::vector<bool> wasOn;
    TrafficMonitor* monitor = nullptr;
    int logLines = 0;
};

bool Report(const Result& r) {
    std::printf("%6d %8.1f %9.3f %8.0f %8.2f %7d %6zu %8zu %6zu %6zu %6d %6d\n", r.cars, r.meanActive,
                r.msPerFrame, 1000.0 / r.msPerFrame, 1000.0 * r.msPerFrame / r.cars, r.nodeEntries,
                r.eventFrames, r.allocatingSteadyFrames, r.steadyHeap, r.steadyLibrary, r.carsLost,
                r.carsStuck);
    std::vector<std::string> faults;
    if (r.allocatingSteadyFrames != 0)
        faults.push_back(std::to_string(r.allocatingSteadyFrames) + " steady-state frames allocated");
    if (r.carsLost != 0 || r.carsStuck != 0)
        faults.push_back("the map's own traffic lost or stuck a car");
    if (r.redRuns != 0)
        faults.push_back("a car ran a red light");
    if (r.nodeEntries < r.watched)
        faults.push_back("the cars hardly drove");
    for (const std::string& fault : faults)
        std::printf("       FAILED: %s\n", fault.c_str());
    std::fflush(stdout);
    return faults.empty();
}

int Run(const std::filesystem::path& assets) {
    std::printf("European map, %d frames of 1/60 s after %d warm-up frames\n", kMeasuredFrames,
                kWarmUpFrames);
    std::printf("%6s %8s %9s %8s %8s %7s %6s %8s %6s %6s %6s %6s\n", "cars", "active", "ms/frame", "fps",
                "us/car", "nodes", "events", "allocfr", "heap", "lib", "lost", "stuck");
    // The rows are measured in turn, kRounds times each, and compared by
    // their best runs: the machine's load changes from minute to minute, and
    // one run of each would compare the load as much as the traffic.
    constexpr int kFactors[] = {1, 10};
    double best[std::size(kFactors)] = {};
    int carsOf[std::size(kFactors)] = {};
    bool ok = true;
    for (int round = 0; round < kRounds; ++round) {
        for (std::size_t row = 0; row < std::size(kFactors); ++row) {
            CityRun run(assets, kFactors[row]);
            if (!run.Ready()) {
                std::printf("the European map has no traffic to measure\n");
                return 1;
            }
            const Result r = run.Measure();
            ok = Report(r) && ok;
            carsOf[row] = r.cars;
            best[row] = round == 0 ? r.msPerFrame : std::min(best[row], r.msPerFrame);
        }
    }
    // The frame cost per car must not grow with the number of cars.
    const double perCarSmall = best[0] / carsOf[0];
    const double perCarLarge = best[1] / carsOf[1];
    std::printf("best ms/frame: %.3f with %d cars, %.3f with %d\n", best[0], carsOf[0], best[1], carsOf[1]);
    std::printf("cost per car, 10x traffic / map traffic: %.2f\n", perCarLarge / perCarSmall);
    if (perCarLarge > perCarSmall * 1.1) {
        std::printf("       FAILED: the frame cost grows faster than the number of cars\n");
        ok = false;
    }
    return ok ? 0 : 1;
}

} // namespace
} // namespace roamer::bench

int main(int argc, char** argv) {
    const std::filesystem::path assets = argc > 1 ? argv[1] : ROAMER_ASSETS_DIR;
    return roamer::bench::Run(assets);
}
