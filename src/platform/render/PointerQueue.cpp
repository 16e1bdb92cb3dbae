#include "platform/render/PointerQueue.h"

#include "platform/render/Presenter.h"
#include "platform/render/UiPointer.h"

namespace roamer {

void PointerQueue::Queue(Presenter& presenter, Kind kind, int pointerId, glm::vec2 pixel) {
    // Only a flood of moves while nothing steps fills it; the oldest is the
    // least worth keeping back.
    if (count == events.size()) {
        Deliver(presenter, events[first]);
        DropOldest();
    }
    events[(first + count) % events.size()] = {kind, pointerId, pixel};
    ++count;
}

void PointerQueue::BeginStep(Presenter& presenter) {
    std::array<bool, UiPointer::kMaxFingers + 1> changed{};
    while (count > 0) {
        const Event event = events[first];
        const bool edge = event.kind != Kind::Move;
        const bool known = event.pointerId >= 0 && event.pointerId <= UiPointer::kMaxFingers;
        const std::size_t id = known ? static_cast<std::size_t>(event.pointerId) : 0;
        if (edge && known && changed[id])
            return; // it and everything after it wait, in order, for the next step
        const bool heldBefore = known && presenter.PointerHoldsControl(event.pointerId);
        DropOldest();
        Deliver(presenter, event);
        if (edge && known && (heldBefore || presenter.PointerHoldsControl(event.pointerId)))
            changed[id] = true;
    }
}

void PointerQueue::Deliver(Presenter& presenter, const Event& event) {
    switch (event.kind) {
    case Kind::Down:
        presenter.PointerDown(event.pointerId, event.pixel);
        break;
    case Kind::Move:
        presenter.PointerMove(event.pointerId, event.pixel);
        break;
    case Kind::Up:
        presenter.PointerUp(event.pointerId, event.pixel);
        break;
    }
}

} // namespace roamer
