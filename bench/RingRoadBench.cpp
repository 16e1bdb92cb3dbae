// The cost of a frame of city traffic: T traffic cars on a one-lane ring
// road (20 m of lane per car, at least 800 m round) with a path node every
// 10 m, each car probing ahead once a frame, and P pedestrians walking a
// pavement ring beside it. Each row runs in a child process of its own, so
// its peak memory is its own. A row fails when a steady-state frame
// allocates, or when the cars did not really drive: every car must pass
// nodes, stay upright and in its lane, keep moving and never reach into the
// car ahead. Each row also prints the heap its cars hold (bytes per car:
// what building them took, Bullet's share included), and runs with one
// thread and with the machine's (the engine's job pool), and the speed-up.
//
//   roamer_ring_road_bench                            all rows
//   roamer_ring_road_bench CARS PEDESTRIANS [THREADS] one row, in this process
//                                                     (default: the machine's threads)

#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "platform/engine/Engine.h"
#include "platform/physics/PhysicsWorld.h"
#include "support/TrafficScene.h"
#include "traffic/PietonController.h"
#include "traffic/PietonSpawnerController.h"
#include "traffic/TraficController.h"

namespace roamer::bench {
namespace {

using namespace traffic_scene;

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kWarmUpFrames = 120;
constexpr int kMeasuredFrames = 1200;
constexpr float kLanePerCar = 20.0f;
constexpr float kShortestRing = 800.0f;
constexpr float kNodeSpacing = 10.0f;
constexpr float kPavementOffset = 7.0f; // from the lane's centre, outwards
constexpr float kPointSpacing = 10.0f;  // of the pavement path
constexpr int kPedestriansPerSpawner = 10;
constexpr float kWalkingSpeed = 1.4f;
constexpr float kTwoPi = 6.28318530718f;

struct Row {
    int cars;
    int pedestrians;
    int threads;
};

// Heap bytes in use now (the allocator's count, small blocks and large).
std::size_t HeapInUse() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// A point on a ring of the given radius, `arc` metres round from +X, and
// the yaw that faces along the ring there.
glm::vec3 OnRing(float radius, float arc) {
    const float theta = arc / radius;
    return {radius * std::cos(theta), 0.0f, radius * std::sin(theta)};
}
float YawAlong(float radius, float arc) {
    return -glm::degrees(arc / radius);
}

class RingRoad {
public:
    RingRoad(int cars, int pedestrians, int threads) {
        const auto dir = std::filesystem::temp_directory_path() / "roamer-bench";
        engine = std::make_unique<Engine>(EngineOptions{
            .assetsDirectory = dir, .dataDirectory = dir, .seed = 1, .localDate = {}, .threads = threads});
        length = std::max(kShortestRing, kLanePerCar * static_cast<float>(cars));
        radius = length / kTwoPi;
        const float extent = 2.0f * (radius + 50.0f);
        Ground(*engine, glm::vec3(0.0f), {extent, 1.0f, extent});
        BuildNodes();
        const std::size_t before = HeapInUse();
        BuildCars(cars);
        bytesPerCar = static_cast<double>(HeapInUse() - before) / static_cast<double>(std::max(1, cars));
        BuildPedestrians(pedestrians);
    }

    void Frame() { engine->Frame(kFrame); }
    double BytesPerCar() const { return bytesPerCar; }

    // Called after every frame, outside the timing.
    void Observe() {
        for (std::size_t i = 0; i < cars.size(); ++i) {
            const ObjectHandle target = cars[i]->pathToGo.Handle();
            if (!(target == lastTarget[i]))
                nodeEntries[i] += 1;
            lastTarget[i] = target;
            const glm::vec3 p = cars[i]->transform().position();
            const float r = std::sqrt(p.x * p.x + p.z * p.z);
            worstDrift = std::max(worstDrift, std::abs(r - radius));
            float angle = std::atan2(p.z, p.x);
            float step = angle - lastAngle[i];
            if (step < -kTwoPi / 2.0f)
                step += kTwoPi;
            if (step > kTwoPi / 2.0f)
                step -= kTwoPi;
            travelled[i] += step * radius;
            lastAngle[i] = angle;
        }
        for (std::size_t i = 0; i < cars.size(); ++i) {
            const std::size_t ahead = (i + 1) % cars.size();
            if (ahead == i)
                continue;
            const float gap =
                glm::distance(cars[i]->transform().position(), cars[ahead]->transform().position());
            closestGap = std::min(closestGap, gap);
        }
    }

    void StartCounting() {
        std::fill(nodeEntries.begin(), nodeEntries.end(), 0);
        std::fill(travelled.begin(), travelled.end(), 0.0f);
        worstDrift = 0.0f;
        closestGap = 1e9f;
        walkedFrom.clear();
        for (const PietonController* p : walkers)
            walkedFrom.push_back(p->transform().position());
    }

    struct Verdict {
        int fewestEntries = 0;
        float shortestRun = 0.0f, meanSpeed = 0.0f, worstDrift = 0.0f, closestGap = 0.0f, shortestWalk = 0.0f;
        bool allUpright = true;
    };
    Verdict Judge(float seconds) const {
        Verdict v;
        v.fewestEntries = *std::min_element(nodeEntries.begin(), nodeEntries.end());
        v.shortestRun = *std::min_element(travelled.begin(), travelled.end());
        float sum = 0.0f;
        for (float t : travelled)
            sum += t;
        v.meanSpeed = sum / static_cast<float>(travelled.size()) / seconds;
        for (const TraficCarController* car : cars)
            v.allUpright = v.allUpright && car->transform().up().y > 0.95f;
        v.worstDrift = worstDrift;
        v.closestGap = closestGap;
        v.shortestWalk = 1e9f;
        for (std::size_t i = 0; i < walkers.size(); ++i)
            v.shortestWalk =
                std::min(v.shortestWalk, glm::distance(walkers[i]->transform().position(), walkedFrom[i]));
        return v;
    }

private:
    void BuildNodes() {
        const int count = static_cast<int>(std::round(length / kNodeSpacing));
        nodeSpacing = length / static_cast<float>(count);
        for (int i = 0; i < count; ++i) {
            const float arc = nodeSpacing * static_cast<float>(i);
            nodes.push_back(Node(*engine, OnRing(radius, arc), YawAlong(radius, arc)));
        }
        for (std::size_t i = 0; i < nodes.size(); ++i)
            Link(*nodes[i], *nodes[(i + 1) % nodes.size()]);
    }

    void BuildCars(int count) {
        const float spacing = length / static_cast<float>(count);
        for (int i = 0; i < count; ++i) {
            const float arc = spacing * static_cast<float>(i);
            // Every car its own cruising speed, from 11 to 14 m/s.
            const float speed = 11.0f + 3.0f * static_cast<float>((i * 7) % 11) / 10.0f;
            const auto next = static_cast<std::size_t>(std::floor((arc + 3.0f) / nodeSpacing)) + 1;
            cars.push_back(Car(*engine, OnRing(radius, arc), YawAlong(radius, arc), EnginePowerFor(speed),
                               nodes[next % nodes.size()], speed));
            const glm::vec3 p = cars.back()->transform().position();
            lastAngle.push_back(std::atan2(p.z, p.x));
        }
        lastTarget.resize(cars.size());
        nodeEntries.resize(cars.size());
        travelled.resize(cars.size());
    }

    // Spawners spread round the pavement, each with a path of the pavement
    // ahead of it and a released group of pedestrians walking it.
    void BuildPedestrians(int count) {
        Scene& library = engine->scenes.TemplateLibrary();
        GameObject* pedestrian = library.Adopt(std::make_unique<GameObject>("Pieton"));
        pedestrian->AddComponent<PietonController>();
        const float pavement = radius + kPavementOffset;
        const int spawners = (count + kPedestriansPerSpawner - 1) / kPedestriansPerSpawner;
        const float round = kTwoPi * pavement;
        const int pointsAhead = 40; // further than anyone walks in the run
        std::vector<PietonSpawnerController*> made;
        for (int s = 0; s < spawners; ++s) {
            const float start = round * static_cast<float>(s) / static_cast<float>(spawners);
            GameObject* holder = engine->CreateGameObject("Spawner");
            holder->tag = "PietonSpawner";
            auto* spawner = holder->AddComponent<PietonSpawnerController>();
            spawner->pietoniMoveSpeed = kWalkingSpeed;
            spawner->pietoni = {pedestrian, pedestrian};
            spawner->pathsGO = engine->CreateGameObject("Path");
            for (int k = 1; k <= pointsAhead; ++k)
                Child(*engine, *spawner->pathsGO, "Point", OnRing(pavement, start + kPointSpacing * k));
            spawner->posGO = engine->CreateGameObject("Poses");
            Child(*engine, *spawner->posGO, "Pose", OnRing(pavement, start));
            Child(*engine, *spawner->posGO, "Unused", OnRing(pavement, start + 1.0f));
            made.push_back(spawner);
        }
        // The release timer runs as in a map, but its first release lies beyond the run.
        engine->CreateGameObject("Timer")->AddComponent<TraficController>()->timeLeft = 100.0f;
        engine->Frame(kFrame); // the spawners' Start builds their lists
        int left = count;
        for (PietonSpawnerController* spawner : made)
            for (int k = 0; k < kPedestriansPerSpawner && left > 0; ++k, --left)
                spawner->ReleasePieton();
        for (PietonSpawnerController* spawner : made)
            for (const Transform* pose : spawner->posGO->transform().Children())
                for (const Transform* child : pose->Children())
                    walkers.push_back(child->gameObject().GetComponent<PietonController>());
    }

    std::unique_ptr<Engine> engine;
    float length = 0.0f, radius = 0.0f, nodeSpacing = 0.0f;
    std::vector<PathCarController*> nodes;
    std::vector<TraficCarController*> cars;
    std::vector<PietonController*> walkers;
    std::vector<glm::vec3> walkedFrom;
    std::vector<ObjectHandle> lastTarget;
    std::vector<int> nodeEntries;
    std::vector<float> travelled, lastAngle;
    float worstDrift = 0.0f, closestGap = 1e9f;
    double bytesPerCar = 0.0;
};

long PeakResidentKilobytes() {
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmHWM:") {
            long kb = 0;
            status >> kb;
            return kb;
        }
        status.ignore(1 << 12, '\n');
    }
    return 0;
}

int RunRow(Row row) {
    RingRoad road(row.cars, row.pedestrians, row.threads);
    for (int i = 0; i < kWarmUpFrames; ++i) {
        road.Frame();
        road.Observe();
    }
    road.StartCounting();
    const std::size_t allocationsBefore = AllocationCount();
    const std::size_t libraryBefore = PhysicsWorld::LibraryAllocationCount();
    std::chrono::steady_clock::duration spent{};
    for (int i = 0; i < kMeasuredFrames; ++i) {
        const auto start = std::chrono::steady_clock::now();
        road.Frame();
        spent += std::chrono::steady_clock::now() - start;
        road.Observe();
    }
    const std::size_t allocations = AllocationCount() - allocationsBefore;
    const std::size_t library = PhysicsWorld::LibraryAllocationCount() - libraryBefore;
    const double msPerFrame = std::chrono::duration<double, std::milli>(spent).count() / kMeasuredFrames;
    const auto v = road.Judge(static_cast<float>(kMeasuredFrames) * kFrame);

    std::vector<std::string> faults;
    if (allocations != 0 || library != 0)
        faults.push_back("allocated " + std::to_string(allocations) + "+" + std::to_string(library));
    if (v.fewestEntries < 10)
        faults.push_back("a car passed only " + std::to_string(v.fewestEntries) + " nodes");
    if (!v.allUpright)
        faults.push_back("a car tipped over");
    if (v.shortestRun < 100.0f)
        faults.push_back("a car drove only " + std::to_string(v.shortestRun) + " m");
    if (v.worstDrift > 1.0f)
        faults.push_back("a car left its lane by " + std::to_string(v.worstDrift) + " m");
    if (v.closestGap < 2.0f * kHullHalfLength)
        faults.push_back("a car reached into the one ahead");
    if (v.shortestWalk < 0.9f * kWalkingSpeed * kMeasuredFrames * kFrame)
        faults.push_back("a pedestrian did not walk");

    std::printf("%6d %6d %9.3f %8.0f %10.2f %9.1f %8.0f %8d %8.1f %7.2f %7.2f %9zu %7d  %s\n", row.cars,
                row.pedestrians, msPerFrame, 1000.0 / msPerFrame, 1000.0 * msPerFrame / row.cars,
                static_cast<double>(PeakResidentKilobytes()) / 1024.0, road.BytesPerCar(), v.fewestEntries,
                v.meanSpeed, v.worstDrift, v.closestGap, allocations + library, row.threads,
                faults.empty() ? "ok" : "");
    for (const std::string& fault : faults)
        std::printf("       FAILED: %s\n", fault.c_str());
    std::fflush(stdout);
    return faults.empty() ? 0 : 1;
}

// Runs one row in a child process; its ms per frame, or a negative number
// when it failed.
double RunChild(const char* self, const Row& row) {
    int out[2];
    if (pipe(out) != 0)
        return -1.0;
    const pid_t child = fork();
    if (child == 0) {
        close(out[0]);
        dup2(out[1], STDOUT_FILENO);
        const std::string cars = std::to_string(row.cars), peds = std::to_string(row.pedestrians),
                          threads = std::to_string(row.threads);
        execl(self, self, cars.c_str(), peds.c_str(), threads.c_str(), static_cast<char*>(nullptr));
        std::_Exit(127);
    }
    close(out[1]);
    std::string text;
    char buffer[512];
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(n));
    close(out[0]);
    int status = 0;
    waitpid(child, &status, 0);
    std::fputs(text.c_str(), stdout);
    std::fflush(stdout);
    double ms = -1.0;
    int cars = 0, peds = 0;
    if (std::sscanf(text.c_str(), "%d %d %lf", &cars, &peds, &ms) != 3)
        return -1.0;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? ms : -1.0;
}

int RunAll(const char* self) {
    const int most = JobSystem::DefaultThreadCount();
    const Row rows[] = {{10, 20, 1}, {50, 100, 1}, {200, 400, 1}, {1000, 2000, 1}};
    std::printf("%d frames of %.4f s after %d warm-up frames; each row with 1 and %d threads\n",
                kMeasuredFrames, kFrame, kWarmUpFrames, most);
    std::printf("%6s %6s %9s %8s %10s %9s %8s %8s %8s %7s %7s %9s %7s\n", "cars", "peds", "ms/frame", "fps",
                "us/car", "peak MB", "B/car", "nodes>=", "m/s", "drift", "gap", "allocs", "threads");
    std::fflush(stdout);
    int failed = 0;
    for (Row row : rows) {
        const double one = RunChild(self, row);
        double many = one;
        if (most > 1) {
            row.threads = most;
            many = RunChild(self, row);
        }
        if (one < 0.0 || many < 0.0) {
            ++failed;
            continue;
        }
        std::printf("%6d %6d speed-up of %d threads over 1: %.2fx\n", row.cars, row.pedestrians, most,
                    one / many);
        std::fflush(stdout);
    }
    return failed == 0 ? 0 : 1;
}

} // namespace
} // namespace roamer::bench

int main(int argc, char** argv) {
    if (argc == 3 || argc == 4)
        return roamer::bench::RunRow(
            {std::atoi(argv[1]), std::atoi(argv[2]),
             argc == 4 ? std::atoi(argv[3]) : roamer::JobSystem::DefaultThreadCount()});
    return roamer::bench::RunAll("/proc/self/exe");
}
