#include "city/SceneCheck.h"

#include <chrono>
#include <random>

#include "app/GameSession.h"
#include "core/GameManager.h"
#include "platform/engine/Component.h"
#include "platform/engine/Engine.h"
#include "platform/vehicle/VehicleController.h"

namespace roamer::city {
namespace {

constexpr int kMaxLoadFrames = 600;
constexpr int kSettleFrames = 5; // Awake and Start of the new scene's objects

std::filesystem::path FreshDirectory() {
    std::random_device seed;
    auto path = std::filesystem::temp_directory_path() / ("roamer-citygen-" + std::to_string(seed()));
    std::filesystem::create_directories(path);
    return path;
}

} // namespace

SceneCheck::SceneCheck(const std::filesystem::path& assetsDirectory) : dataDirectory(FreshDirectory()) {
    session = std::make_unique<GameSession>(SessionOptions{.assetsDirectory = assetsDirectory,
                                                           .dataDirectory = dataDirectory,
                                                           .seed = 1,
                                                           .localDate = std::nullopt,
                                                           .framesPerSecond = 60});
    session->Start();
}

SceneCheck::~SceneCheck() {
    session.reset();
    std::error_code ignored;
    std::filesystem::remove_all(dataDirectory, ignored);
}

bool SceneCheck::Knows(const std::string& componentType) const {
    return ComponentRegistry::Find(componentType) != nullptr;
}

LoadReport SceneCheck::Load(int buildIndex) {
    LoadReport report;
    Engine& engine = session->CurrentEngine();
    const int listener = engine.log.AddListener([&report](const Log::Line& line) {
        if (line.level == LogLevel::Error)
            report.errors.push_back(line.text);
    });
    // As the garage hands over the chosen car, so the map controller has one to spawn.
    if (GameManager* manager = GameManager::instance.Get())
        if (GameObject* car = engine.scenes.Template("PlayerCar"))
            manager->SelectedCar = car->GetComponent<VehicleController>();
    const auto started = std::chrono::steady_clock::now();
    const std::shared_ptr<AsyncLoad> load = engine.scenes.LoadSceneAsync(buildIndex);
    while (!load->isDone && report.frames < kMaxLoadFrames) {
        session->RunFrames(1);
        ++report.frames;
    }
    report.milliseconds =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    if (!load->isDone)
        report.errors.push_back("the scene did not finish loading in " + std::to_string(kMaxLoadFrames) +
                                " frames");
    session->RunFrames(kSettleFrames);
    engine.log.RemoveListener(listener);
    return report;
}

LoadReport SceneCheck::LoadTemplate(const std::string& name) {
    LoadReport report;
    Engine& engine = session->CurrentEngine();
    const int listener = engine.log.AddListener([&report](const Log::Line& line) {
        if (line.level == LogLevel::Error)
            report.errors.push_back(line.text);
    });
    const auto started = std::chrono::steady_clock::now();
    if (engine.scenes.Template(name) == nullptr && report.errors.empty())
        report.errors.push_back("prefab \"" + name + "\" built nothing");
    report.milliseconds =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    engine.log.RemoveListener(listener);
    return report;
}

} // namespace roamer::city
