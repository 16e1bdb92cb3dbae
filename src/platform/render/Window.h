#pragma once

#include <memory>
#include <string>

#include <glm/vec2.hpp>

struct SDL_Window;

namespace roamer {

// How the game's window opens and how its loop runs.
struct WindowOptions {
    std::string title = "Open Lane Roamer";
    int width = 1280;
    int height = 720;
    bool fullScreen = false;
    bool vsync = true;
    // SDL's offscreen video driver: Mesa renders into memory, nothing is shown
    // and no display is needed (screenshots, tests).
    bool offscreen = false;
    // The game time each frame advances by. A fixed 1/60 s, whatever the
    // display does, keeps a windowed run stepping exactly as a headless one, so
    // scenario results and screenshots reproduce; a machine that cannot keep up
    // plays in slow motion instead of in coarser steps. 0 follows the target
    // frame rate instead (1 / targetFrameRate, 1/60 when there is none).
    float simulationStep = 1.0f / 60.0f;
    // Game time at real speed: each drawn frame runs as many steps of
    // simulationStep as the real time since the last one calls for (a few at
    // most), and draws between the last two. Off, every frame is exactly one
    // step, however long it took: for screenshots and tests, which must come
    // out the same on any machine.
    bool realTime = false;
    // Stops the loop after this many frames; 0 runs until the game quits.
    int maxFrames = 0;
    // A TrueType font for the screens; empty picks a sans font of the system,
    // and without one ImGui's own small bitmap font.
    std::string fontFile;
};

// An SDL window with an OpenGL 3.3 core context, current on the calling thread.
class Window {
public:
    // True when there is a display server to open a visible window on. SDL
    // would otherwise fall back to its offscreen driver without a word and the
    // game would run unseen.
    static bool DisplayAvailable();

    // Null, with the reason in `error`, when no window or context can be made.
    static std::unique_ptr<Window> Open(const WindowOptions& options, std::string& error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // The size of what GL draws into, in pixels.
    glm::ivec2 DrawableSize() const;
    // Drawable pixels per window coordinate (mouse events come in the latter).
    glm::vec2 PixelsPerPoint() const;
    void SetFullScreen(bool value);
    bool FullScreen() const { return fullScreen; }
    void Swap();
    bool Offscreen() const { return offscreen; }
    SDL_Window* Handle() const { return window; }

private:
    Window() = default;

    SDL_Window* window = nullptr;
    void* context = nullptr; // SDL_GLContext
    bool offscreen = false;
    bool fullScreen = false;
};

} // namespace roamer
