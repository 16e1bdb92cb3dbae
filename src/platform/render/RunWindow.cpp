/*
 * Runs the game in a window: checks for a display, starts the loop, then repeats frame, swap and
 * wait until the engine asks to quit or the frame limit is reached. A summary of the timings goes
 * to the log at the end.
 */
#include "platform/render/RunWindow.h"

#include <chrono>
#include <cstdlib>
#include <thread>

#include <fmt/format.h>

#include "platform/engine/Engine.h"
#include "platform/render/GameLoop.h"

namespace roamer {
namespace {

using Clock = std::chrono::steady_clock;

// A variable that is set but empty counts as no choice.
bool VideoDriverChosen() {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    return driver != nullptr && *driver != '\0';
}

// The period runs from the frame's start, so work counts towards it: at 60 a second, a frame that
// took 10 ms sleeps about 6.7 ms more. A late frame does not sleep, and its delay is not made up,
// since the next one starts from its own clock reading.
void HoldFrameRate(Clock::time_point frameStart, int targetFrameRate) {
    if (targetFrameRate <= 0)
        return;
    const auto period =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / targetFrameRate));
    std::this_thread::sleep_until(frameStart + period);
}

} // namespace

int RunWindow(Engine& engine, const WindowOptions& options) {
    // Without a display SDL quietly picks its offscreen driver, and the game
    // would run where nobody can see it.
    if (!options.offscreen && !Window::DisplayAvailable() && !VideoDriverChosen()) {
        engine.log.Error("window: no display (neither DISPLAY nor WAYLAND_DISPLAY is set)");
        return 2;
    }
    std::string error;
    std::unique_ptr<GameLoop> loop = GameLoop::Start(engine, options, error);
    if (!loop) {
        engine.log.Error("window: " + error);
        return 1;
    }
    const Clock::time_point started = Clock::now();
    while (!engine.application.QuitRequested()) {
        const Clock::time_point frameStart = Clock::now();
        loop->Frame(false);
        loop->window().Swap();
        if (options.maxFrames > 0 && loop->Times().frames >= options.maxFrames)
            break;
        HoldFrameRate(frameStart, engine.time.targetFrameRate);
    }
    const FrameTimes& times = loop->Times();
    const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
    engine.log.Info(fmt::format("window: {} frames and {} simulation steps in {:.1f} s, {:.2f} ms a frame of "
                                "work ({:.2f} ms drawing)",
                                times.frames, times.steps, seconds, times.MeanFrameMs(),
                                times.MeanPresentMs()));
    return 0;
}

} // namespace roamer
