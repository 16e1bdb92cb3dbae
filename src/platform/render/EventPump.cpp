/*
 * Drains SDL's event queue and hands each event on: pointers and text to the presenter, driving
 * input to KeyboardDriving, quitting and full screen to the engine and the window. Mouse and touch
 * positions are first brought to the same drawable pixels and numbered, the mouse as 0 and fingers
 * from 1. Keys pass through a fixed order, text editing first, then full screen, then commands,
 * then driving, and the first that takes a key ends its way. The pump itself keeps only the open
 * controller, the queued pointers and the table of fingers now down.
 */
#include "platform/render/EventPump.h"

#include <algorithm>

#include <SDL2/SDL.h>

#include "platform/engine/Engine.h"
#include "platform/input/KeyboardDriving.h"
#include "platform/render/Presenter.h"
#include "platform/render/Window.h"

namespace roamer {
namespace {

using Key = KeyboardDriving::Key;

// The flag of DrivingKeys a key holds, or null for keys that do not drive.
Key DrivingFlag(SDL_Scancode code) {
    // Scancodes name a key's place on the keyboard, not its letter, so the W, A, S, D cluster
    // keeps its shape on other layouts.
    switch (code) {
    case SDL_SCANCODE_W:
    case SDL_SCANCODE_UP:
        return &DrivingKeys::throttle;
    case SDL_SCANCODE_S:
    case SDL_SCANCODE_DOWN:
        return &DrivingKeys::brake;
    case SDL_SCANCODE_A:
    case SDL_SCANCODE_LEFT:
        return &DrivingKeys::left;
    case SDL_SCANCODE_D:
    case SDL_SCANCODE_RIGHT:
        return &DrivingKeys::right;
    case SDL_SCANCODE_SPACE:
        return &DrivingKeys::handbrake;
    case SDL_SCANCODE_L:
        return &DrivingKeys::lowBeam;
    case SDL_SCANCODE_H:
        return &DrivingKeys::highBeam;
    case SDL_SCANCODE_Q:
        return &DrivingKeys::indicatorLeft;
    case SDL_SCANCODE_E:
        return &DrivingKeys::indicatorRight;
    case SDL_SCANCODE_X:
        return &DrivingKeys::hazard;
    case SDL_SCANCODE_R:
        return &DrivingKeys::shiftUp;
    case SDL_SCANCODE_F:
        return &DrivingKeys::shiftDown;
    case SDL_SCANCODE_N:
        return &DrivingKeys::horn;
    default:
        return nullptr;
    }
}

Key ControllerFlag(Uint8 button) {
    // Steering, throttle and brake are missing here because they come from the stick and the
    // triggers, through ControllerAxis.
    switch (button) {
    case SDL_CONTROLLER_BUTTON_A:
        return &DrivingKeys::handbrake;
    case SDL_CONTROLLER_BUTTON_X:
        return &DrivingKeys::lowBeam;
    case SDL_CONTROLLER_BUTTON_Y:
        return &DrivingKeys::hazard;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
        return &DrivingKeys::indicatorLeft;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
        return &DrivingKeys::indicatorRight;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
        return &DrivingKeys::shiftUp;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
        return &DrivingKeys::shiftDown;
    default:
        return nullptr;
    }
}

glm::vec2 MousePixel(const Window& window, int x, int y) {
    // SDL reports the mouse in window points, which differ from pixels on a high-density display:
    // at 2 pixels per point, (100, 50) becomes (200, 100).
    return glm::vec2(static_cast<float>(x), static_cast<float>(y)) * window.PixelsPerPoint();
}

glm::vec2 FingerPixel(const Window& window, float x, float y) {
    // SDL gives touches as fractions of the window, so (0.5, 0.25) in a 1920x1080 drawable is
    // pixel (960, 270).
    return glm::vec2(x, y) * glm::vec2(window.DrawableSize());
}

} // namespace

EventPump::EventPump() {
    // The outcome is kept because SDL counts subsystem starts: the destructor may only quit what
    // was started here. If it fails, the game runs on without controllers.
    controllersReady = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
}

EventPump::~EventPump() {
    // The controller has to be closed while its subsystem is still running.
    if (controller != nullptr)
        SDL_GameControllerClose(static_cast<SDL_GameController*>(controller));
    if (controllersReady)
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void EventPump::Pump(Engine& engine, Window& window, Presenter& presenter, KeyboardDriving& driving) {
    SDL_Event event;
    // Runs until the queue is empty, so all input waiting at the start of the call is handled
    // within it.
    while (SDL_PollEvent(&event) != 0)
        Handle(event, engine, window, presenter, driving);
}

void EventPump::Handle(const SDL_Event& event, Engine& engine, Window& window, Presenter& presenter,
                       KeyboardDriving& driving) {
    switch (event.type) {
    case SDL_QUIT:
        engine.application.Quit();
        break;
    case SDL_WINDOWEVENT:
        // Driving keys held as the focus goes are let go, so the car does not drive on behind
        // another window.
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
            driving.ReleaseAll();
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        Key(event, engine, window, presenter, driving);
        break;
    case SDL_TEXTINPUT:
        // Typed characters come this way, with layout and shift already applied; Key handles only
        // the editing keys.
        if (presenter.Editing())
            presenter.TypeText(event.text.text);
        break;
    // Touches also arrive as mouse events; the fingers are handled as fingers.
    case SDL_MOUSEBUTTONDOWN:
        if (event.button.button == SDL_BUTTON_LEFT && event.button.which != SDL_TOUCH_MOUSEID)
            pointers.Queue(presenter, PointerQueue::Kind::Down, 0,
                           MousePixel(window, event.button.x, event.button.y));
        break;
    case SDL_MOUSEBUTTONUP:
        if (event.button.button == SDL_BUTTON_LEFT && event.button.which != SDL_TOUCH_MOUSEID)
            pointers.Queue(presenter, PointerQueue::Kind::Up, 0,
                           MousePixel(window, event.button.x, event.button.y));
        break;
    case SDL_MOUSEMOTION:
        // Moves are passed on with no button held as well, which is what lets controls react to a
        // hovering mouse.
        if (event.motion.which != SDL_TOUCH_MOUSEID)
            pointers.Queue(presenter, PointerQueue::Kind::Move, 0,
                           MousePixel(window, event.motion.x, event.motion.y));
        break;
    case SDL_FINGERDOWN:
        // A slot of 0 means every slot is taken. That finger is ignored from here on, since its
        // moves and its lift find no slot either.
        if (const int id = FingerSlot(event.tfinger.fingerId, true); id > 0)
            pointers.Queue(presenter, PointerQueue::Kind::Down, id,
                           FingerPixel(window, event.tfinger.x, event.tfinger.y));
        break;
    case SDL_FINGERMOTION:
        if (const int id = FingerSlot(event.tfinger.fingerId, false); id > 0)
            pointers.Queue(presenter, PointerQueue::Kind::Move, id,
                           FingerPixel(window, event.tfinger.x, event.tfinger.y));
        break;
    case SDL_FINGERUP:
        if (const int id = FingerSlot(event.tfinger.fingerId, false); id > 0) {
            pointers.Queue(presenter, PointerQueue::Kind::Up, id,
                           FingerPixel(window, event.tfinger.x, event.tfinger.y));
            // Freed only after the lift is queued under its number. The next finger down may then
            // get the same number.
            fingerDown[static_cast<std::size_t>(id - 1)] = false;
        }
        break;
    case SDL_CONTROLLERDEVICEADDED:
        // The first controller to open is the one used, and others are passed over while it stays.
        // For this event, which is a device index, the form SDL_GameControllerOpen expects.
        if (controller == nullptr)
            controller = SDL_GameControllerOpen(event.cdevice.which);
        break;
    case SDL_CONTROLLERDEVICEREMOVED:
        // For a removal, which is an instance id and not an index, so it is compared with the open
        // controller's own id. Unplugging some other device changes nothing.
        if (controller != nullptr &&
            SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(
                static_cast<SDL_GameController*>(controller))) == event.cdevice.which) {
            SDL_GameControllerClose(static_cast<SDL_GameController*>(controller));
            // Back to null, so that the next controller added can be opened.
            controller = nullptr;
            driving.ReleaseAll();
        }
        break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        ControllerButton(event, driving);
        break;
    case SDL_CONTROLLERAXISMOTION:
        ControllerAxis(event, driving);
        break;
    default:
        break;
    }
}

void EventPump::Key(const SDL_Event& event, Engine& engine, Window& window, Presenter& presenter,
                    KeyboardDriving& driving) {
    const bool down = event.type == SDL_KEYDOWN;
    const SDL_Scancode code = event.key.keysym.scancode;
    // Tested first so that typing a W or a C neither drives nor changes the view, and Escape
    // cancels the edit rather than reaching Command.
    if (presenter.Editing()) {
        // The keys type; the car coasts meanwhile.
        driving.ReleaseAll();
        // Auto-repeat is let through here, unlike below, so holding Backspace goes on deleting.
        if (!down)
            return;
        if (code == SDL_SCANCODE_BACKSPACE)
            presenter.Backspace();
        else if (code == SDL_SCANCODE_RETURN || code == SDL_SCANCODE_KP_ENTER)
            presenter.ConfirmEdit();
        else if (code == SDL_SCANCODE_ESCAPE)
            presenter.CancelEdit();
        return;
    }
    // Without the repeat test, holding the key would flip the window back and forth.
    if (down && code == SDL_SCANCODE_F11 && event.key.repeat == 0) {
        window.SetFullScreen(!window.FullScreen());
        // Read back from the window rather than assumed, so the application sees the state the
        // window reports after the switch.
        engine.application.fullScreen = window.FullScreen();
        return;
    }
    // Commands act on the first press only. The release of a command key falls through to
    // DrivingFlag, which has no flag for it and so ignores it.
    if (down && event.key.repeat == 0 && Command(code, presenter))
        return;
    // Auto-repeat adds nothing to a key already held.
    if (event.key.repeat != 0)
        return;
    // Presses and releases are both queued, as the flag must also be cleared. A key still held
    // when an edit ends sends only repeats, so it has to be pressed again to drive.
    if (const KeyboardDriving::Key key = DrivingFlag(code))
        driving.Queue(key, down);
}

bool EventPump::Command(int scancode, Presenter& presenter) {
    // The result tells Key whether the press was used up; false lets it go on to the driving keys.
    switch (scancode) {
    case SDL_SCANCODE_ESCAPE:
        presenter.Escape();
        return true;
    case SDL_SCANCODE_F1:
        presenter.ToggleKeyHelp();
        return true;
    case SDL_SCANCODE_C:
        presenter.CycleView();
        return true;
    default:
        return false;
    }
}

void EventPump::ControllerButton(const SDL_Event& event, KeyboardDriving& driving) {
    if (const KeyboardDriving::Key key = ControllerFlag(event.cbutton.button))
        driving.Queue(key, event.type == SDL_CONTROLLERBUTTONDOWN);
}

void EventPump::ControllerAxis(const SDL_Event& event, KeyboardDriving& driving) {
    // SDL's range is lopsided, -32768 to 32767, so full left comes to just past -1 and is clamped.
    // A trigger pulled half way, at 16384, gives about 0.5.
    const float value = std::clamp(static_cast<float>(event.caxis.value) / 32767.0f, -1.0f, 1.0f);
    switch (event.caxis.axis) {
    case SDL_CONTROLLER_AXIS_LEFTX:
        // Axes are levels, not presses, so they are written straight to the state without the
        // queue. SDL reports only changes, and the last value stands until the next one.
        driving.keys.steerAxis = value;
        break;
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
        // A trigger rests at 0 and has no negative side, so anything below is cut off.
        driving.keys.throttleAxis = std::max(value, 0.0f);
        break;
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
        driving.keys.brakeAxis = std::max(value, 0.0f);
        break;
    default:
        break;
    }
}

int EventPump::FingerSlot(std::int64_t finger, bool claim) {
    // Only slots in use are compared, because a freed slot still holds its last finger's id. A
    // finger already down gets its own slot back even when claiming.
    for (std::size_t i = 0; i < fingers.size(); ++i)
        if (fingerDown[i] && fingers[i] == finger)
            return static_cast<int>(i) + 1;
    if (!claim)
        return 0;
    for (std::size_t i = 0; i < fingers.size(); ++i)
        if (!fingerDown[i]) {
            // The lowest free slot is taken. If fingers 77 and 78 hold slots 1 and 2 and 77 lifts,
            // the next finger gets 1 while 78 keeps 2, so a number never changes during a touch.
            fingerDown[i] = true;
            fingers[i] = finger;
            return static_cast<int>(i) + 1;
        }
    return 0;
}

} // namespace roamer
