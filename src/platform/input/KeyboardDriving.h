#pragma once

#include <array>
#include <cstddef>

#include "platform/input/PlayerInput.h"

namespace roamer {

struct VehicleControls;

// The keyboard and a game controller as the player's driver, through
// PlayerInput (which owns the keymap, the ramps and the toggles). It runs
// every simulation step so its ramps and key edges stay true, but its pedals
// and steering reach the car only while keys or sticks are in play (and once
// more as they settle at zero): the on-screen controls write only when
// pressed and released, and an idle keyboard must not undo them each step.
//
// Key presses and releases wait in a queue for the next simulation step
// rather than landing in `keys` at once: a tap shorter than a drawn frame
// comes as a press and a release in the same batch of events, and the step
// must see the key down to act on it. Each step takes the events in order,
// but a key changes at most once a step: its later events wait for the next.
class KeyboardDriving {
public:
    using Key = bool DrivingKeys::*;
    static constexpr std::size_t kQueueSize = 64;

    DrivingKeys keys; // what the current step sees as held; the axes are written here directly

    // A key went down or up (the event pump, in the order SDL delivers them).
    void Queue(Key key, bool down);
    // Moves queued events into `keys` for the step about to run.
    void BeginStep();
    // Lets go of everything, the queue included (focus lost, a video up).
    void ReleaseAll();
    // `controls` is the player car's, or null when there is none.
    void Apply(VehicleControls* controls, float deltaTime);
    std::size_t Queued() const { return count; }

private:
    struct Event {
        Key key = nullptr;
        bool down = false;
    };
    PlayerInput input;
    bool wasInPlay = false;
    std::array<Event, kQueueSize> queue{};
    std::size_t first = 0;
    std::size_t count = 0;
};

} // namespace roamer
