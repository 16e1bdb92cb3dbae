#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/input/KeyboardDriving.h"
#include "platform/render/EventPump.h"
#include "platform/render/FramePacer.h"
#include "platform/render/Presenter.h"
#include "platform/render/Window.h"

namespace roamer {

class Engine;

// Where a run's frames spent their time, in total since the start.
struct FrameTimes {
    int frames = 0;
    std::int64_t steps = 0;    // simulation steps run
    double simulationMs = 0.0; // input and the engine's frame
    double presentMs = 0.0;    // drawing, including the GL work it queued

    double MeanFrameMs() const { return frames > 0 ? (simulationMs + presentMs) / frames : 0.0; }
    double MeanPresentMs() const { return frames > 0 ? presentMs / frames : 0.0; }
};

// One drawn frame of the windowed game, shared by the window and the
// offscreen run: input (events into the key and pointer queues, typing into
// the screens), the simulation steps (each: the queued pointer events into
// the screens, the queued keys, the keyboard into the player car, one engine
// frame), then the presenter's drawing. With options.realTime the
// steps are as many as the real time since the last frame calls for
// (FramePacer), and the drawing falls between the last two; without it,
// exactly one. The window's size is read every frame, so resizing just works.
class GameLoop {
public:
    // Null, with the reason in `error`, when the window or the presenter
    // cannot start. Sets the application's native (and current) resolution to
    // the window's.
    static std::unique_ptr<GameLoop> Start(Engine& engine, const WindowOptions& options, std::string& error);

    // `waitForGpu` finishes the frame's GL work inside the timing, for a
    // figure that means something on a renderer that works lazily.
    void Frame(bool waitForGpu);
    // The same, with the real time since the last frame given (a test's clock).
    void Frame(bool waitForGpu, double realSeconds);
    float SimulationStep() const { return step; }
    Window& window() { return *ownWindow; }
    Presenter& presenter() { return *ownPresenter; }
    const FrameTimes& Times() const { return times; }

private:
    GameLoop(Engine& engine, const WindowOptions& options) : engine(engine), options(options) {}
    void FollowWindowSize();

    Engine& engine;
    WindowOptions options;
    std::unique_ptr<Window> ownWindow;
    std::unique_ptr<Presenter> ownPresenter;
    EventPump pump;
    KeyboardDriving driving;
    FramePacer pacer;
    float step = 1.0f / 60.0f;
    glm::ivec2 nativeSize{0, 0};
    std::chrono::steady_clock::time_point lastFrame;
    FrameTimes times;
};

} // namespace roamer
