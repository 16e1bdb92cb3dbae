#pragma once

#include <memory>
#include <string>

#include <glm/vec2.hpp>

#include "platform/render/GameLoop.h"
#include "platform/render/Screenshot.h"

namespace roamer {

class Engine;

// The windowed game on SDL's offscreen driver: frames run and draw exactly
// as in the window (Mesa's software renderer, no display needed), nothing is
// shown, and the picture can be read back. For screenshots and for tests,
// which also inject input here as if a player gave it.
class OffscreenSession {
public:
    static std::unique_ptr<OffscreenSession> Open(Engine& engine, int width, int height, std::string& error,
                                                  const std::string& fontFile = {});

    // Runs frames as the window would (input, simulation step, drawing), with
    // the GL work finished inside each frame's timing.
    void RunFrames(int count);
    // The last frame drawn.
    Screenshot Capture();
    const FrameTimes& Times() const { return loop->Times(); }
    Presenter& presenter() { return loop->presenter(); }

    // Input as SDL would deliver it, handled in the next frame (pointers in
    // its simulation step: see PointerQueue).
    // Positions in window pixels, y down.
    void InjectMouseDown(glm::vec2 pixel);
    void InjectMouseMove(glm::vec2 pixel);
    void InjectMouseUp(glm::vec2 pixel);
    void InjectClick(glm::vec2 pixel);
    void InjectKey(int scancode, bool down);
    void InjectText(const std::string& utf8); // typed text, up to 31 bytes

private:
    explicit OffscreenSession(std::unique_ptr<GameLoop> loop) : loop(std::move(loop)) {}
    std::unique_ptr<GameLoop> loop;
};

// Runs `frames` frames offscreen at width x height and writes the last one to
// `pngPath`. False, with an error in the engine's log, when rendering or
// writing fails.
bool RenderOffscreenScreenshot(Engine& engine, int frames, const std::string& pngPath, int width, int height);

} // namespace roamer
