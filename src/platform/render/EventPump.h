#pragma once

#include <array>
#include <cstdint>

#include "platform/render/PointerQueue.h"

union SDL_Event;

namespace roamer {

class Engine;
class KeyboardDriving;
class Presenter;
class Window;

// Turns SDL's events into the game's input, at the start of a frame: closing
// the window quits; the keyboard drives (or types into the field being
// edited); the mouse and fingers go to the screens, through PointerQueue's
// queue, so a tap or a turn of the wheel within one slow frame still reaches
// the simulation steps as it was made.
//
// Keys, by position so they sit the same on any layout, as
// platform/input's PlayerInput documents them: W / Up throttle, S / Down brake,
// A / Left and D / Right steer, Space handbrake, L low beam, H high beam,
// Q left and E right indicator, X hazard lights, R / F shift up / down; and
// F11 full screen on and off; Esc closes an open list, else pauses or
// resumes (the screens' Escape shortcut); F1 shows or hides the keys; C
// changes the view (chase near, chase far, bonnet, cockpit). Driving keys
// go through KeyboardDriving's queue, so a tap shorter than a frame still
// counts. A game controller: left stick steers, right trigger throttle,
// left trigger brake, A handbrake, shoulders shift, the pad's left and
// right the indicators, Y hazard lights, X low beam.
class EventPump {
public:
    EventPump();
    ~EventPump();
    EventPump(const EventPump&) = delete;
    EventPump& operator=(const EventPump&) = delete;

    void Pump(Engine& engine, Window& window, Presenter& presenter, KeyboardDriving& driving);
    // The pointer events for the simulation step about to run.
    void BeginStep(Presenter& presenter) { pointers.BeginStep(presenter); }

private:
    void Handle(const SDL_Event& event, Engine& engine, Window& window, Presenter& presenter,
                KeyboardDriving& driving);
    void Key(const SDL_Event& event, Engine& engine, Window& window, Presenter& presenter,
             KeyboardDriving& driving);
    // Esc, F1 and C: true when the key was one of them.
    bool Command(int scancode, Presenter& presenter);
    void ControllerButton(const SDL_Event& event, KeyboardDriving& driving);
    void ControllerAxis(const SDL_Event& event, KeyboardDriving& driving);
    // The pointer id (1..) of a finger, given one when it first touches; 0 when all are taken.
    int FingerSlot(std::int64_t finger, bool claim);

    PointerQueue pointers;
    std::array<std::int64_t, 10> fingers{};
    std::array<bool, 10> fingerDown{};
    void* controller = nullptr; // SDL_GameController: the first one plugged in
    bool controllersReady = false;
};

} // namespace roamer
