/*
 * Opens the SDL window and its OpenGL context and releases both again. Open starts SDL's video,
 * sets the context attributes, then makes the window, the context and the swap interval, in that
 * order, since each step relies on the one before. A failure fills the error text and returns
 * null, and the half-made Window's destructor undoes what was done so far.
 */
#include "platform/render/Window.h"

#include <cstdlib>

#include <SDL2/SDL.h>

namespace roamer {
namespace {

// A variable that is set but empty counts as not set.
bool NonEmptyEnvironment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

bool InitVideo(bool offscreen, std::string& error) {
    // An override, because a test's SDL_VIDEODRIVER=x11 must not turn a
    // screenshot run into one that needs a display.
    if (offscreen)
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    else
        SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0)
        return true;
    error = std::string("cannot start SDL video: ") + SDL_GetError();
    return false;
}

// SDL reads these attributes when it creates the window and the context, so this must run before
// both.
void RequestCoreContext() {
#ifdef __EMSCRIPTEN__
    // WebGL 2, which is OpenGL ES 3.0.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
#else
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
#endif
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8); // the scene's depth pass
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
}

} // namespace

// DISPLAY names an X11 server and WAYLAND_DISPLAY a Wayland one. Only the variables are looked at;
// no connection is tried.
bool Window::DisplayAvailable() {
    return NonEmptyEnvironment("DISPLAY") || NonEmptyEnvironment("WAYLAND_DISPLAY");
}

std::unique_ptr<Window> Window::Open(const WindowOptions& options, std::string& error) {
    if (!InitVideo(options.offscreen, error))
        return nullptr;
    // Made only after InitVideo succeeded, so that from here each return, failed or not, is
    // matched by one SDL_QuitSubSystem in the destructor.
    std::unique_ptr<Window> made(new Window());
    made->offscreen = options.offscreen;
    RequestCoreContext();
    Uint32 flags = SDL_WINDOW_OPENGL;
    flags |= options.offscreen ? SDL_WINDOW_HIDDEN : SDL_WINDOW_RESIZABLE;
    // Offscreen wins over full screen: such a window is hidden and keeps the size asked for.
    if (options.fullScreen && !options.offscreen)
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    made->fullScreen = (flags & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    made->window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                    options.width, options.height, flags);
    if (made->window == nullptr) {
        // The text is taken before returning, because the destructor calls SDL again.
        error = std::string("cannot open a window: ") + SDL_GetError();
        return nullptr;
    }
    made->context = SDL_GL_CreateContext(made->window);
    if (made->context == nullptr) {
#ifdef __EMSCRIPTEN__
        error = std::string("cannot make a WebGL 2 context: ") + SDL_GetError();
#else
        error = std::string("cannot make an OpenGL 3.3 core context: ") + SDL_GetError();
#endif
        return nullptr;
    }
    SDL_GL_MakeCurrent(made->window, made->context);
    // 1 makes Swap wait for the display's refresh; an offscreen run has no display to wait for.
    SDL_GL_SetSwapInterval(options.vsync && !options.offscreen ? 1 : 0);
    return made;
}

// The context goes before the window it was made for. Either may still be null when Open gave up
// early.
Window::~Window() {
    if (context != nullptr)
        SDL_GL_DeleteContext(context);
    if (window != nullptr)
        SDL_DestroyWindow(window);
    // Balances the InitSubSystem of Open, which ran even if the window failed.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

glm::ivec2 Window::DrawableSize() const {
    int width = 0;
    int height = 0;
    SDL_GL_GetDrawableSize(window, &width, &height);
    return {width, height};
}

// On a high-density display a 1280 x 720 window may have 2560 x 1440 drawable pixels, which gives
// 2 on each axis. A window without area gives 1, which avoids dividing by zero.
glm::vec2 Window::PixelsPerPoint() const {
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(window, &width, &height);
    const glm::ivec2 drawable = DrawableSize();
    if (width <= 0 || height <= 0)
        return {1.0f, 1.0f};
    return {static_cast<float>(drawable.x) / static_cast<float>(width),
            static_cast<float>(drawable.y) / static_cast<float>(height)};
}

void Window::SetFullScreen(bool value) {
    if (value == fullScreen || offscreen)
        return;
    // The flag changes only if SDL did switch, so FullScreen() keeps telling the real state after
    // a failure.
    if (SDL_SetWindowFullscreen(window, value ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0)
        fullScreen = value;
}

void Window::Swap() {
    SDL_GL_SwapWindow(window);
}

} // namespace roamer
