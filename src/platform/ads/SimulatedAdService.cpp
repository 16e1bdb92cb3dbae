#include "platform/ads/SimulatedAdService.h"

#include <cmath>
#include <exception>

#include "platform/ads/AdServiceClock.h"

namespace roamer {
namespace {

// Frame times are floats: sixty of 1/60 s may add up to a hair under one second.
constexpr double kTimeTolerance = 1e-6;

bool RequesterGone(const ShowOptions& options) {
    if (options.requester.Handle().IsNull())
        return false; // nobody named: always deliver
    const Component* requester = options.requester.Get();
    return requester == nullptr || requester->IsBeingDestroyed() ||
           requester->gameObject().IsBeingDestroyed();
}

} // namespace

SimulatedAdService::SimulatedAdService(Engine& engine)
    : engine(engine),
      settings(LoadAdSettings(engine.scenes.AssetsDirectory() / "ads.json", engine.log)) {}

SimulatedAdService::~SimulatedAdService() = default;

SimulatedAdService& SimulatedAdService::Get() {
    return Engine::Current().Service<SimulatedAdService>();
}

void SimulatedAdService::Initialize(const std::string& gameId, bool testMode) {
    settings.gameId = gameId;
    settings.testMode = testMode;
    initialized = true;
}

bool SimulatedAdService::IsReady(std::string_view placement) const {
    const auto it = readiness.find(std::string(placement));
    return it == readiness.end() || it->second;
}

void SimulatedAdService::Show(std::string_view placement, ShowOptions options) {
    EnsureClock();
    // One screen, one video: a second request fails rather than queueing
    // behind the first, as a real service refuses it.
    if (showing || !IsReady(placement)) {
        due.push_back({std::move(options), ShowResult::Failed});
        return;
    }
    showing = true;
    video.placement = std::string(placement);
    video.options = std::move(options);
    video.result = nextResult;
    video.duration = delay;
    video.secondsLeft = delay;
    video.shownInFrame = engine.time.frameCount;
}

void SimulatedAdService::SetReady(std::string_view placement, bool ready) {
    readiness[std::string(placement)] = ready;
}

void SimulatedAdService::SetDelay(double seconds) {
    delay = std::isfinite(seconds) && seconds > 0.0 ? seconds : 0.0;
}

void SimulatedAdService::Skip() {
    if (!showing)
        return;
    showing = false;
    due.push_back({std::move(video.options), ShowResult::Skipped});
}

void SimulatedAdService::Tick(double seconds) {
    // Time counts from the end of the frame that showed the video, so a delay
    // of S seconds is S seconds of frames after the request, whichever comes
    // first in the update order: the requester or the clock.
    if (showing && engine.time.frameCount > video.shownInFrame) {
        if (std::isfinite(seconds) && seconds > 0.0)
            video.secondsLeft -= seconds;
        if (video.secondsLeft <= kTimeTolerance) {
            showing = false;
            due.push_back({std::move(video.options), video.result});
        }
    }
    if (due.empty())
        return;
    // A callback may show the next video, which adds to `due`: deliver from a
    // separate list so nothing is walked while it grows.
    delivering.swap(due);
    for (Due& item : delivering)
        Deliver(item);
    delivering.clear();
}

void SimulatedAdService::EnsureClock() {
    if (clock)
        return;
    GameObject* object = engine.CreateGameObject("AdServiceClock");
    engine.DontDestroyOnLoad(*object);
    AdServiceClock* component = object->AddComponent<AdServiceClock>();
    component->service = this;
    clock = component;
}

void SimulatedAdService::Deliver(Due& item) {
    if (!item.options.resultCallback || RequesterGone(item.options))
        return;
    try {
        item.options.resultCallback(item.result);
    } catch (const std::exception& e) {
        engine.log.Error(std::string("advertising result callback: ") + e.what());
    }
}

} // namespace roamer
