// The cost of drawing a frame, as the window draws it, on each map the player
// sees: the garage, the dealer, both US maps and the European map, offscreen
// at 1280 x 720 on Mesa's software renderer. The camera follows a fixed path
// on each: on the city maps it drives 60 m down the street from the player's
// spawn at a chase camera's height and then turns once round on the spot; in
// the showrooms it orbits the car. The game runs underneath as it does in the
// window (traffic, pedestrians, the minimap camera, the HUD), but only the
// drawing is timed: the presenter's Draw with the GL work finished.
//
// A row prints the mean and the worst frame in ms, the CPU time of every
// thread while drawing (the work done, which a busy machine changes less
// than the wall-clock figures), the frame's draw calls and
// triangles (mean and most), and fails when a drawn frame after warm-up
// allocates on the heap. Two kinds of frame are told apart: one that made a
// shader program (for a number of lamps not seen before), and one whose every
// allocation was made inside the driver's shader compiler, which builds
// machine code for a program the first time it meets it with some new state
// (a texture, blending) in the middle of a frame. The goal is a mean of 16.7 ms (60
// frames a second) or less, on two of the software renderer's threads, as on the CI machine: LP_NUM_THREADS
// is 2 unless the environment says otherwise.
//
//   roamer_render_bench [--shots DIR] [--quality LEVEL] [--no-minimap] [ASSETS_DIR] [SCENE...]
//
// --quality draws at a graphics quality level (0 Very Low to 5 Ultra) in place
// of the game's default.
//
// --shots writes a few frames of each path to DIR as PNG files, untimed, to
// compare what two builds draw.
//
// --no-minimap leaves the city maps' top-down corner view out, to measure its share.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <epoxy/gl.h>
#include <dlfcn.h>
#include <execinfo.h>

#include <glm/gtc/quaternion.hpp>

#include "AllocationCounter.h"
#include "app/GameSession.h"
#include "core/GameManager.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/render/Presenter.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/Screenshot.h"
#include "platform/render/Window.h"
#include "platform/vehicle/VehicleController.h"
#include "support/TempDirectory.h"

namespace roamer::bench {
namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kMaxLoadFrames = 600;
constexpr int kSettleFrames = 30; // Awake, Start, the first pedestrians
constexpr int kWarmUpFrames = 60; // drawn, untimed: buffers reach their sizes
constexpr int kDriveFrames = 240; // 60 m at 15 m/s
constexpr int kTurnFrames = 240;  // once round
constexpr int kOrbitFrames = 480; // the showrooms: once round the car
constexpr float kStep = 1.0f / 60.0f;
constexpr double kGoalMs = 1000.0 / 60.0;
constexpr int kShotFrames[] = {0, 120, 239, 300, 360, 420};
int quality = -1;       // --quality; -1: the game's own
bool noMinimap = false; // --no-minimap

// Allocations made inside the GL driver (its compiler, the LLVM library, or
// the driver's own glue to it somewhere up the stack); our code is never
// called back from the driver, so none of these are ours.
std::atomic<std::size_t> compilerAllocations{0};
thread_local bool inHook = false;

void CountCompilerAllocation() {
    if (inHook)
        return;
    inHook = true;
    void* frames[48];
    const int n = backtrace(frames, 48);
    for (int k = 1; k < n; ++k) {
        Dl_info info{};
        if (dladdr(frames[k], &info) != 0 && info.dli_fname != nullptr &&
            (std::strstr(info.dli_fname, "libLLVM") != nullptr ||
             std::strstr(info.dli_fname, "_dri.so") != nullptr ||
             std::strstr(info.dli_fname, "libgallium") != nullptr)) {
            compilerAllocations.fetch_add(1, std::memory_order_relaxed);
            break;
        }
    }
    inHook = false;
}

struct Row {
    int scene;
    const char* name;
    bool city;
};
constexpr Row kRows[] = {
    {1, "garage", false},  {5, "dealer", false},      {2, "US map A", true},
    {3, "US map B", true}, {6, "European map", true},
};

struct Result {
    int frames = 0;
    double meanMs = 0.0;
    double worstMs = 0.0;
    double meanDraws = 0.0;
    int mostDraws = 0;
    double meanTriangles = 0.0;
    std::int64_t mostTriangles = 0;
    std::size_t allocatingFrames = 0;
    int programFrames = 0;  // frames that made a shader program (first seen lamp count): not steady
    int compilerFrames = 0; // frames whose every allocation was the driver's compiler's: not steady
    std::size_t allocations = 0;
    double meanSimulationMs = 0.0;
    double meanCpuMs = 0.0; // every thread's CPU time while drawing: the work, whatever the load
};

// The camera the city rows look through: a full-screen camera under every
// other (the minimap still draws in its corner), with the chase view's lens
// and sky, moved by the bench between frames.
class CityCamera {
public:
    CityCamera(Engine& engine, const Transform& spawn) {
        GameObject* object = engine.CreateGameObject("BenchCamera");
        transform = &object->transform();
        Camera* camera = object->AddComponent<Camera>();
        camera->depth = -100.0f;
        camera->fieldOfView = 60.0f;
        camera->nearClipPlane = 0.3f;
        camera->farClipPlane = 1000.0f;
        const float sky = SceneRenderer::SkyBrightness(engine.scenes.GetActiveScene().ambientIntensity);
        camera->backgroundColor = {0.45f * sky, 0.6f * sky, 0.8f * sky, 1.0f};
        camera->sky = true; // as the chase view's
        start = spawn.position();
        const glm::vec3 f = spawn.forward();
        heading = std::atan2(f.x, f.z);
    }

    // Frame `i` of the path: down the street, then once round.
    void Place(int i) const {
        constexpr float kMetresPerFrame = 60.0f / kDriveFrames;
        const float driven = static_cast<float>(std::min(i, kDriveFrames)) * kMetresPerFrame;
        const float turned =
            static_cast<float>(std::max(i - kDriveFrames, 0)) * glm::two_pi<float>() / kTurnFrames;
        const glm::vec3 along(std::sin(heading), 0.0f, std::cos(heading));
        const float yaw = heading + turned;
        // 6 m behind and 2.2 m above the spot a car would be at, looking a little down.
        const glm::vec3 car = start + along * driven;
        const glm::vec3 look(std::sin(yaw), 0.0f, std::cos(yaw));
        transform->localPosition = car - look * 6.0f + glm::vec3(0.0f, 2.2f, 0.0f);
        transform->localRotation =
            glm::angleAxis(yaw, glm::vec3(0, 1, 0)) * glm::angleAxis(glm::radians(8.0f), glm::vec3(1, 0, 0));
    }

private:
    Transform* transform = nullptr;
    glm::vec3 start{0.0f};
    float heading = 0.0f;
};

double ProcessCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

class SceneRun {
public:
    SceneRun(const std::filesystem::path& assets, const Row& row, Window& window, std::filesystem::path shots)
        : row(row),
          window(window),
          shots(std::move(shots)) {
        session = std::make_unique<GameSession>(SessionOptions{.assetsDirectory = assets,
                                                               .dataDirectory = data.Path(),
                                                               .seed = 1,
                                                               .localDate = DateTime::FromParts(2026, 3, 14),
                                                               .framesPerSecond = 60});
        session->Start();
        Engine& engine = session->CurrentEngine();
        Application::Resolution& native = engine.application.nativeResolution;
        native.width = kWidth;
        native.height = kHeight;
        engine.application.currentResolution = native;
        presenter = std::make_unique<Presenter>(engine, std::string());
        if (!presenter->Ok()) {
            error = presenter->Error();
            return;
        }
        if (!Load())
            return;
        if (row.city) {
            GameObject* spawn = engine.Find("StandardSpawn");
            if (spawn == nullptr) {
                error = "no StandardSpawn";
                return;
            }
            city = std::make_unique<CityCamera>(engine, spawn->transform());
            // The minimap's share of the frame is what goes with it.
            if (noMinimap)
                for (Camera* c : engine.FindObjectsOfType<Camera>())
                    if (c->orthographic)
                        c->rect = glm::vec4(0.0f);
        } else {
            GameObject* found = engine.Find("CameraPivot");
            if (found == nullptr) {
                error = "no CameraPivot";
                return;
            }
            pivot = &found->transform();
        }
    }

    ~SceneRun() {
        presenter.reset();
        session.reset(); // before the data directory goes
    }

    const std::string& Error() const { return error; }
    int Frames() const { return city ? kDriveFrames + kTurnFrames : kOrbitFrames; }

    Result Measure() {
        for (int i = 0; i < kWarmUpFrames; ++i)
            Frame(0, nullptr);
        Result r;
        r.frames = Frames();
        for (int i = 0; i < r.frames; ++i)
            Frame(i, &r);
        const auto n = static_cast<double>(r.frames);
        r.meanMs /= n;
        r.meanDraws /= n;
        r.meanTriangles /= n;
        r.meanSimulationMs /= n;
        r.meanCpuMs /= n;
        return r;
    }

private:
    using Clock = std::chrono::steady_clock;

    bool Load() {
        Engine& engine = session->CurrentEngine();
        if (row.city)
            if (GameManager* manager = GameManager::instance.Get())
                if (GameObject* car = engine.scenes.Template("PlayerCar"))
                    manager->SelectedCar = car->GetComponent<VehicleController>();
        const std::shared_ptr<AsyncLoad> load = engine.scenes.LoadSceneAsync(row.scene);
        for (int frames = 0; !load->isDone && frames < kMaxLoadFrames; ++frames)
            session->RunFrames(1);
        session->RunFrames(kSettleFrames);
        if (quality >= 0)
            engine.application.qualityLevel = quality;
        if (engine.scenes.GetActiveScene().buildIndex != row.scene) {
            error = "scene " + std::to_string(row.scene) + " did not load";
            return false;
        }
        return true;
    }

    void Frame(int i, Result* r) {
        const Clock::time_point before = Clock::now();
        session->RunFrames(1);
        const Clock::time_point simulated = Clock::now();
        if (city)
            city->Place(i);
        else
            pivot->localRotation = glm::angleAxis(glm::two_pi<float>() * static_cast<float>(i) / kOrbitFrames,
                                                  glm::vec3(0, 1, 0));
        const std::size_t heapBefore = AllocationCount();
        const std::size_t compilerBefore = compilerAllocations.load();
        const double cpuBefore = ProcessCpuMs();
        const Clock::time_point start = Clock::now();
        presenter->Draw({kWidth, kHeight}, kStep);
        glFinish();
        const Clock::time_point drawn = Clock::now();
        const double cpu = ProcessCpuMs() - cpuBefore;
        const std::size_t heap = AllocationCount() - heapBefore;
        const std::size_t compiler = compilerAllocations.load() - compilerBefore;
        if (r != nullptr && !shots.empty() &&
            std::find(std::begin(kShotFrames), std::end(kShotFrames), i) != std::end(kShotFrames))
            Screenshot::Read({kWidth, kHeight})
                .WritePng((shots / (std::to_string(row.scene) + "-" + std::to_string(i) + ".png")).string());
        window.Swap();
        if (r == nullptr)
            return;
        const double ms = std::chrono::duration<double, std::milli>(drawn - start).count();
        r->meanMs += ms;
        r->meanCpuMs += cpu;
        r->worstMs = std::max(r->worstMs, ms);
        r->meanSimulationMs += std::chrono::duration<double, std::milli>(simulated - before).count();
        const RenderStats stats = presenter->Stats();
        r->meanDraws += stats.DrawCalls();
        r->mostDraws = std::max(r->mostDraws, stats.DrawCalls());
        r->meanTriangles += static_cast<double>(stats.Triangles());
        r->mostTriangles = std::max(r->mostTriangles, stats.Triangles());
        if (stats.programsMade > 0) {
            ++r->programFrames;
        } else if (heap != 0 && compiler == heap) {
            ++r->compilerFrames;
        } else if (heap != 0) {
            ++r->allocatingFrames;
            r->allocations += heap;
        }
    }

    const Row& row;
    Window& window;
    testing::TempDirectory data;
    std::unique_ptr<GameSession> session;
    std::unique_ptr<Presenter> presenter;
    std::unique_ptr<CityCamera> city;
    Transform* pivot = nullptr;
    std::filesystem::path shots;
    std::string error;
};

} // namespace
} // namespace roamer::bench

int main(int argc, char** argv) {
    using namespace roamer;
    using namespace roamer::bench;
    // Before the first GL call: Mesa reads it when the context is made.
    setenv("LP_NUM_THREADS", "2", 0);
    // Once before counting: the first backtrace loads the unwinder, which allocates.
    {
        void* frames[4];
        backtrace(frames, 4);
    }
    bench::SetAllocationHook(CountCompilerAllocation);
    std::filesystem::path assets = ROAMER_ASSETS_DIR;
    std::vector<int> only;
    std::filesystem::path shots;
    for (int a = 1; a < argc; ++a) {
        const std::string arg = argv[a];
        if (arg == "--shots" && a + 1 < argc)
            shots = argv[++a];
        else if (arg == "--quality" && a + 1 < argc)
            quality = std::atoi(argv[++a]);
        else if (arg == "--no-minimap")
            noMinimap = true;
        else if (!arg.empty() &&
                 std::all_of(arg.begin(), arg.end(), [](char c) { return c >= '0' && c <= '9'; }))
            only.push_back(std::stoi(arg));
        else
            assets = arg;
    }

    WindowOptions options;
    options.offscreen = true;
    options.vsync = false;
    options.width = kWidth;
    options.height = kHeight;
    std::string error;
    std::unique_ptr<Window> window = Window::Open(options, error);
    if (!window) {
        std::fprintf(stderr, "roamer_render_bench: %s\n", error.c_str());
        return 2;
    }
    std::printf("%dx%d offscreen, %s, LP_NUM_THREADS=%s, quality %s\n", kWidth, kHeight,
                reinterpret_cast<const char*>(glGetString(GL_RENDERER)), std::getenv("LP_NUM_THREADS"),
                quality >= 0 ? std::to_string(quality).c_str() : "the default");
    std::printf("%-14s %5s %8s %8s %7s %7s %7s %10s %10s %7s %7s\n", "scene", "frames", "ms/frame", "worst",
                "cpu ms", "draws", "most", "triangles", "most", "sim ms", "allocs");
    bool failed = false;
    for (const Row& row : kRows) {
        if (!only.empty() && std::find(only.begin(), only.end(), row.scene) == only.end())
            continue;
        SceneRun run(assets, row, *window, shots);
        if (!run.Error().empty()) {
            std::printf("%-14s failed: %s\n", row.name, run.Error().c_str());
            failed = true;
            continue;
        }
        const Result r = run.Measure();
        std::printf("%d %-12s %5d %8.2f %8.2f %7.2f %7.1f %7d %10.0f %10lld %7.2f %7zu%s\n", row.scene,
                    row.name, r.frames, r.meanMs, r.worstMs, r.meanCpuMs, r.meanDraws, r.mostDraws,
                    r.meanTriangles, static_cast<long long>(r.mostTriangles), r.meanSimulationMs,
                    r.allocations, r.meanMs <= kGoalMs ? "" : "  (over 16.7 ms)");
        if (r.programFrames != 0)
            std::printf("  %d frames made a shader program (a number of lamps seen for the first time), not"
                        " counted as steady\n",
                        r.programFrames);
        if (r.compilerFrames != 0)
            std::printf("  %d frames allocated only inside the GL driver (compiling a program met with new"
                        " state), not counted as steady\n",
                        r.compilerFrames);
        if (r.allocatingFrames != 0) {
            std::printf("  %zu drawn frames allocated on the heap (%zu allocations)\n", r.allocatingFrames,
                        r.allocations);
            failed = true;
        }
        std::fflush(stdout);
    }
    return failed ? 1 : 0;
}
