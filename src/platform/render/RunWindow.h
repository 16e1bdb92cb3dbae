#pragma once

#include "platform/render/Window.h"

namespace roamer {

class Engine;

// The windowed game: opens the window and runs frames until the game quits
// (closing the window quits) or options.maxFrames have run. Each frame is
// input, the simulation steps of options.simulationStep (one, or with
// options.realTime as many as real time calls for), drawing, then a wait to
// hold the engine's target frame rate (with vsync the display holds it too;
// no target: as fast as vsync allows). Returns 0, or 1 with an error in the
// engine's log when no window can be opened; 2 when there is no display at
// all (check Window::DisplayAvailable first to run headless instead).
int RunWindow(Engine& engine, const WindowOptions& options);

} // namespace roamer
