#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include <glm/vec2.hpp>

namespace roamer {

class Presenter;

// Presses, moves and lifts of the mouse and the fingers wait here for the
// next simulation step, as the keys wait in KeyboardDriving's queue. A slow
// frame can bring a whole tap, or a turn of the wheel there and back, in one
// batch of events; handed over at once, the wheel, the joystick and the hold
// buttons would have been pressed and let go before any step saw them. So
// each step takes the events in order, and a pointer that a hold control took
// (a PointerHandler) goes down or up at most once a step: from its second
// press or lift on, the rest of the queue waits for the next step. A button,
// which acts on the lift alone, takes its press and lift in the same step, as
// before. Fixed size, so the frame allocates nothing.
class PointerQueue {
public:
    enum class Kind : std::uint8_t { Down, Move, Up };
    static constexpr std::size_t kSize = 256;

    // A pointer event (the event pump, in the order SDL delivers them). A full
    // queue hands its oldest event to the presenter at once.
    void Queue(Presenter& presenter, Kind kind, int pointerId, glm::vec2 pixel);
    // Hands the presenter the events for the step about to run.
    void BeginStep(Presenter& presenter);
    std::size_t Queued() const { return count; }

private:
    struct Event {
        Kind kind = Kind::Move;
        int pointerId = 0;
        glm::vec2 pixel{};
    };
    static void Deliver(Presenter& presenter, const Event& event);
    void DropOldest() {
        first = (first + 1) % events.size();
        --count;
    }

    std::array<Event, kSize> events{};
    std::size_t first = 0;
    std::size_t count = 0;
};

} // namespace roamer
