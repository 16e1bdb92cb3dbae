/*
 * Opens the window and its presenter, then turns each call of Frame into one drawn picture: events
 * are pumped, fixed simulation steps run, the window's size is followed and the presenter draws.
 * Start must succeed first, since Frame uses both objects without checking them. With real time
 * on, FramePacer sets both the number of steps and how far between the last two the picture falls.
 */
#include "platform/render/GameLoop.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"
// The car's wheel list names wheel colliders, whose reflection needs the full type.
#include "platform/physics/WheelCollider.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/Vehicles.h"

namespace roamer {
namespace {

using Clock = std::chrono::steady_clock;

double MillisecondsBetween(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

} // namespace

std::unique_ptr<GameLoop> GameLoop::Start(Engine& engine, const WindowOptions& options, std::string& error) {
    std::unique_ptr<GameLoop> loop(new GameLoop(engine, options));
    loop->ownWindow = Window::Open(options, error);
    if (!loop->ownWindow)
        return nullptr;
    // The window is declared before the presenter in the class, so the presenter is destroyed
    // first, here on failure as well as at shutdown.
    loop->ownPresenter = std::make_unique<Presenter>(engine, options.fontFile);
    if (!loop->ownPresenter->Ok()) {
        error = loop->ownPresenter->Error();
        return nullptr;
    }
    const glm::ivec2 size = loop->ownWindow->DrawableSize();
    loop->nativeSize = size;
    engine.application.nativeResolution.width = engine.application.currentResolution.width = size.x;
    engine.application.nativeResolution.height = engine.application.currentResolution.height = size.y;
    engine.application.fullScreen = loop->ownWindow->FullScreen();
    // The clock starts once setup is done, so loading time does not count towards the first frame.
    loop->lastFrame = Clock::now();
    loop->pacer = FramePacer(loop->options.simulationStep > 0.0f ? loop->options.simulationStep : 1.0 / 60.0);
    return loop;
}

// The window is the native resolution. When it changes size the settings'
// resolution keeps its fraction of it, so a chosen scale survives a resize.
void GameLoop::FollowWindowSize() {
    const glm::ivec2 size = ownWindow->DrawableSize();
    if (size == nativeSize || size.x <= 0 || size.y <= 0 || nativeSize.x <= 0 || nativeSize.y <= 0)
        return;
    Application::Resolution& current = engine.application.currentResolution;
    // From a 1920-wide window with a chosen 960, a resize to 2560 gives 960 * 2560 / 1920 = 1280,
    // still half.
    current.width = static_cast<int>(std::lround(static_cast<double>(current.width) * size.x / nativeSize.x));
    current.height =
        static_cast<int>(std::lround(static_cast<double>(current.height) * size.y / nativeSize.y));
    engine.application.nativeResolution.width = size.x;
    engine.application.nativeResolution.height = size.y;
    nativeSize = size;
}

void GameLoop::Frame(bool waitForGpu) {
    const Clock::time_point start = Clock::now();
    const double realSeconds = MillisecondsBetween(lastFrame, start) / 1000.0;
    lastFrame = start;
    Frame(waitForGpu, realSeconds);
}

void GameLoop::Frame(bool waitForGpu, double realSeconds) {
    const Clock::time_point start = Clock::now();
    // Only the drawing gets this capped time; a two-second stall reaches it as 0.25, while the
    // pacer takes the full value and applies its own limit.
    const float realDelta = std::clamp(static_cast<float>(realSeconds), 0.0f, 0.25f);
    const int target = engine.time.targetFrameRate;
    step = options.simulationStep > 0.0f ? options.simulationStep
           : target > 0                  ? 1.0f / static_cast<float>(target)
                                         : 1.0f / 60.0f;
    // Paced, the steps are the pacer's, whatever the target frame rate says.
    if (options.realTime)
        step = static_cast<float>(pacer.Step());

    pump.Pump(engine, *ownWindow, *ownPresenter, driving);
    if (ownPresenter->VideoShowing())
        driving.ReleaseAll();
    const int steps = options.realTime ? pacer.Advance(realSeconds) : 1;
    for (int i = 0; i < steps; ++i) {
        // Taken just before the last step, so the drawing can blend from here to that step's
        // result. A frame with no steps keeps the earlier poses and only Alpha moves on.
        if (options.realTime && i == steps - 1)
            ownPresenter->RememberPoses();
        pump.BeginStep(*ownPresenter);
        driving.BeginStep();
        // Looked up for each step, because an engine frame may change which car is the player's.
        VehicleController* car = Vehicles::ActivePlayerVehicle();
        driving.Apply(car != nullptr ? &car->controls : nullptr, step);
        engine.Frame(step);
    }
    times.steps += steps;
    // Applied before the size is read, so a switch made during the steps can count in this frame.
    ownWindow->SetFullScreen(engine.application.fullScreen);
    FollowWindowSize();
    const Clock::time_point simulated = Clock::now();

    ownPresenter->Draw(ownWindow->DrawableSize(), realDelta, options.realTime ? pacer.Alpha() : 1.0f);
    if (waitForGpu)
        glFinish();
    const Clock::time_point presented = Clock::now();

    times.frames += 1;
    times.simulationMs += MillisecondsBetween(start, simulated);
    times.presentMs += MillisecondsBetween(simulated, presented);
}

} // namespace roamer
