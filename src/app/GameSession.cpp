#include "app/GameSession.h"

#include <ctime>
#include <stdexcept>

#include "ads/AdsGameComponents.h"
#include "core/CoreComponents.h"
#include "garage/GarageComponents.h"
#include "missions/parking/ParkingComponents.h"
#include "missions/taxi/TaxiComponents.h"
#include "platform/audio/AudioComponents.h"
#include "platform/engine/Engine.h"
#include "platform/engine/EngineComponents.h"
#include "platform/input/InputComponents.h"
#include "platform/physics/PhysicsComponents.h"
#include "platform/ui/UiComponents.h"
#include "platform/vehicle/VehicleComponents.h"
#include "traffic/TrafficComponents.h"
#include "vehicle/VehicleGameComponents.h"
#include "world/WorldComponents.h"

namespace roamer {
namespace {
constexpr int kNoonHour = 12;

// Every component class a scene or prefab file may name. Registering twice is
// harmless, so each start does it.
void RegisterGameComponents() {
    RegisterEngineComponents();
    RegisterPhysicsComponents();
    RegisterUiComponents();
    RegisterAudioComponents();
    RegisterInputComponents();
    RegisterVehicleComponents();
    RegisterCoreComponents();
    RegisterVehicleGameComponents();
    RegisterWorldComponents();
    RegisterAdsGameComponents();
    RegisterGarageComponents();
    RegisterParkingComponents();
    RegisterTaxiComponents();
    RegisterTrafficComponents();
}

} // namespace

GameSession::GameSession(SessionOptions options, EngineHook onEngineCreated)
    : options(std::move(options)),
      onEngineCreated(std::move(onEngineCreated)) {
    if (this->options.framesPerSecond <= 0)
        throw std::invalid_argument("frames per second must be positive");
}

GameSession::~GameSession() {
    Quit();
}

void GameSession::Start() {
    Quit();
    RegisterGameComponents();
    engine = std::make_unique<Engine>(EngineOptions{.assetsDirectory = options.assetsDirectory,
                                                    .dataDirectory = options.dataDirectory,
                                                    .seed = options.seed,
                                                    .localDate = options.localDate,
                                                    .threads = options.threads});
    if (onEngineCreated)
        onEngineCreated(*engine);
    engine->scenes.LoadScene(0);
    RunFrames(1);
}

void GameSession::Quit() {
    if (!engine)
        return;
    engine->application.Quit();
    engine.reset();
}

void GameSession::Restart() {
    Quit();
    Start();
}

void GameSession::RunFrames(std::int64_t count) {
    const float frame = FrameSeconds();
    for (std::int64_t i = 0; i < count; ++i) {
        try {
            engine->Frame(frame);
        } catch (const std::exception& e) {
            engine->log.Error(std::string("frame ") + std::to_string(engine->time.frameCount) + ": " +
                              e.what());
        }
    }
}

void GameSession::SetLocalDate(DateTime date) {
    options.localDate = date;
    if (engine)
        engine->application.SetLocalDate(date);
}

DateTime GameSession::Today() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return *DateTime::FromParts(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, kNoonHour);
}

std::optional<DateTime> GameSession::ParseDate(std::string_view text) {
    if (text.size() != 10)
        return std::nullopt;
    const std::optional<DateTime> day = DateTime::Parse(text);
    if (!day)
        return std::nullopt;
    return DateTime::FromParts(day->Year(), day->Month(), day->Day(), kNoonHour);
}

} // namespace roamer
