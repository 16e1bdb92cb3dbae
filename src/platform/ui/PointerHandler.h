#pragma once

#include <glm/vec2.hpp>

namespace roamer {

// A press, drag or release of a mouse button or a finger on a control, in the
// canvas's reference units (x right, y up, origin at the canvas's lower left).
struct PointerEvent {
    int pointerId = 0;         // 0 the mouse; fingers count from 1
    glm::vec2 position{};      // where the pointer is now
    glm::vec2 pressPosition{}; // where it went down
    glm::vec2 delta{};         // movement since the last event
};

// Controls that react to presses beyond a click (hold-to-drive buttons, an
// on-screen steering wheel, a joystick) implement this beside Component. The
// presenter sends a pointer's down to the topmost control under it, then that
// pointer's drags and its up to the same control, wherever the pointer goes.
class PointerHandler {
public:
    virtual ~PointerHandler() = default;
    virtual void OnPointerDown(const PointerEvent&) {}
    virtual void OnDrag(const PointerEvent&) {}
    virtual void OnPointerUp(const PointerEvent&) {}
};

} // namespace roamer
