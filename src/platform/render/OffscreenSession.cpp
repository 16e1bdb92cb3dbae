/*
 * Runs the game loop on an offscreen window and feeds it input through SDL's event queue. The
 * Inject methods only push events, so nothing reacts to them until RunFrames runs a frame. Capture
 * reads back what has been drawn, so it belongs after RunFrames. RenderOffscreenScreenshot goes
 * through that whole path once and closes the session when it returns.
 */
#include "platform/render/OffscreenSession.h"

#include <SDL2/SDL.h>
#include <fmt/format.h>

#include "platform/engine/Engine.h"

namespace roamer {
namespace {

// The button state follows from the event type, so the two cannot disagree. Fractions of a pixel
// are dropped: 10.7 becomes 10.
void PushMouseButton(Uint32 type, glm::vec2 pixel, Uint32 windowId) {
    SDL_Event event{};
    event.type = type;
    event.button.windowID = windowId;
    event.button.which = 0;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.button.clicks = 1;
    event.button.x = static_cast<Sint32>(pixel.x);
    event.button.y = static_cast<Sint32>(pixel.y);
    SDL_PushEvent(&event);
}

} // namespace

std::unique_ptr<OffscreenSession> OffscreenSession::Open(Engine& engine, int width, int height,
                                                         std::string& error, const std::string& fontFile) {
    WindowOptions options;
    options.offscreen = true;
    options.width = width;
    options.height = height;
    // Waiting for a display's refresh would slow the run and count towards the frame times.
    options.vsync = false;
    options.fontFile = fontFile;
    std::unique_ptr<GameLoop> loop = GameLoop::Start(engine, options, error);
    if (!loop)
        return nullptr;
    // The constructor is private, which std::make_unique could not call.
    return std::unique_ptr<OffscreenSession>(new OffscreenSession(std::move(loop)));
}

void OffscreenSession::RunFrames(int count) {
    for (int i = 0; i < count; ++i)
        loop->Frame(true);
}

// Uses the drawable's size, which is in framebuffer pixels and can differ from the window's size
// on a scaled display.
Screenshot OffscreenSession::Capture() {
    return Screenshot::Read(loop->window().DrawableSize());
}

void OffscreenSession::InjectMouseDown(glm::vec2 pixel) {
    PushMouseButton(SDL_MOUSEBUTTONDOWN, pixel, SDL_GetWindowID(loop->window().Handle()));
}

void OffscreenSession::InjectMouseUp(glm::vec2 pixel) {
    PushMouseButton(SDL_MOUSEBUTTONUP, pixel, SDL_GetWindowID(loop->window().Handle()));
}

void OffscreenSession::InjectMouseMove(glm::vec2 pixel) {
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.windowID = SDL_GetWindowID(loop->window().Handle());
    event.motion.x = static_cast<Sint32>(pixel.x);
    event.motion.y = static_cast<Sint32>(pixel.y);
    SDL_PushEvent(&event);
}

// All three events are queued before the next frame. PointerQueue gives a button its press and
// lift in one step, while a hold control gets the lift a step later.
void OffscreenSession::InjectClick(glm::vec2 pixel) {
    InjectMouseMove(pixel);
    InjectMouseDown(pixel);
    InjectMouseUp(pixel);
}

// Only the scancode is filled in; the key code stays zero, so code that reads keysym.sym sees no
// key.
void OffscreenSession::InjectKey(int scancode, bool down) {
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.windowID = SDL_GetWindowID(loop->window().Handle());
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.scancode = static_cast<SDL_Scancode>(scancode);
    SDL_PushEvent(&event);
}

void OffscreenSession::InjectText(const std::string& utf8) {
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    event.text.windowID = SDL_GetWindowID(loop->window().Handle());
    // The event's text field holds 31 bytes and a terminator; longer text has to be sent in
    // several calls.
    SDL_strlcpy(event.text.text, utf8.c_str(), sizeof(event.text.text));
    SDL_PushEvent(&event);
}

bool RenderOffscreenScreenshot(Engine& engine, int frames, const std::string& pngPath, int width,
                               int height) {
    std::string error;
    std::unique_ptr<OffscreenSession> session = OffscreenSession::Open(engine, width, height, error);
    if (!session) {
        engine.log.Error("screenshot: " + error);
        return false;
    }
    // Zero or a negative count still runs one frame, so there is a picture to capture.
    session->RunFrames(frames > 0 ? frames : 1);
    if (std::string why; !session->Capture().WritePng(pngPath, &why)) {
        engine.log.Error("screenshot: cannot write " + pngPath + (why.empty() ? "" : ": " + why));
        return false;
    }
    engine.log.Info(fmt::format("screenshot: {} after {} frames at {}x{}, {:.2f} ms a frame", pngPath,
                                session->Times().frames, width, height, session->Times().MeanFrameMs()));
    return true;
}

} // namespace roamer
