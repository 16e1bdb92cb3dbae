#pragma once

// The advertising service of this build: no network, a pretend video that
// lasts a few seconds of game time.
//
// Every placement is ready unless SetReady says otherwise. Show starts a video
// of `delay` seconds (1 unless SetDelay changes it); the result set with
// SetResult (Finished unless changed) is delivered once that much game time has
// passed after the frame of the Show. While a video is on, the window draws it
// full-screen from IsShowing/SecondsLeft and offers Skip, which ends it as
// Skipped. Showing a placement that is not ready, or while another video is on,
// fails. Every result, failures included, is delivered from the service's clock
// (below) in a frame update, never inside Show or Skip.
//
// The clock: routines need a component owner, and the engine has no per-frame
// hook for services, so the first Show puts a small persistent object,
// "AdServiceClock", into the scene; its Update calls Tick with the frame's
// scaled time. A paused game (time scale 0) therefore holds the video, as it
// holds every other timed wait.

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/ads/AdService.h"
#include "platform/ads/AdSettings.h"
#include "platform/engine/Engine.h"

namespace roamer {

class AdServiceClock;

class SimulatedAdService final : public AdService, public EngineService {
public:
    explicit SimulatedAdService(Engine& engine);
    ~SimulatedAdService() override;
    static SimulatedAdService& Get();

    // AdService
    void Initialize(const std::string& gameId, bool testMode) override;
    bool IsReady(std::string_view placement) const override;
    void Show(std::string_view placement, ShowOptions options) override;

    // What scripts (`ad ready/result/delay`) and the command line set. The
    // result and the delay apply to videos shown from then on.
    void SetReady(std::string_view placement, bool ready);
    void SetResult(ShowResult result) { nextResult = result; }
    void SetDelay(double seconds);
    ShowResult Result() const { return nextResult; }
    double Delay() const { return delay; }

    // The video on screen, for the window's overlay.
    bool IsShowing() const { return showing; }
    const std::string& ShowingPlacement() const { return video.placement; }
    double SecondsLeft() const { return showing ? video.secondsLeft : 0.0; }
    double Duration() const { return showing ? video.duration : 0.0; }
    // The player's skip control: the video ends now and reports Skipped.
    void Skip();

    // The clock's once-a-frame call with the frame's scaled time: counts it
    // (from the frame after the Show on) and delivers what is due.
    void Tick(double seconds);

    // What Initialize was given; the settings file's values until then.
    const AdSettings& Settings() const { return settings; }
    bool IsInitialized() const { return initialized; }
    const std::string& GameId() const { return settings.gameId; }
    bool TestMode() const { return settings.testMode; }

private:
    struct Video {
        std::string placement;
        ShowOptions options;
        ShowResult result = ShowResult::Finished;
        double duration = 0.0;
        double secondsLeft = 0.0;
        std::int64_t shownInFrame = 0;
    };
    struct Due {
        ShowOptions options;
        ShowResult result;
    };

    void EnsureClock();
    void Deliver(Due& due);

    Engine& engine;
    AdSettings settings;
    bool initialized = false;
    std::unordered_map<std::string, bool> readiness; // only placements set; the rest are ready
    ShowResult nextResult = ShowResult::Finished;
    double delay = 1.0;
    bool showing = false;
    Video video;
    std::vector<Due> due;        // results owed, delivered at the next tick
    std::vector<Due> delivering; // kept between ticks so a tick allocates nothing
    Ref<AdServiceClock> clock;
};

} // namespace roamer
