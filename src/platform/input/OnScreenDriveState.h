#pragma once

#include <array>

#include "platform/engine/Engine.h"
#include "platform/input/HoldControl.h"

namespace roamer {

// Which on-screen hold buttons are down, counted per control, so that two
// buttons for the same control, or left and right held together, give the
// right input: steer is right minus left, and a control is released only when
// its last button lets go. Each change writes the one input it touches.
class OnScreenDriveState : public EngineService {
public:
    explicit OnScreenDriveState(Engine&) {}
    static OnScreenDriveState& Get();

    void Press(HoldControl control);
    void Release(HoldControl control);
    int HeldCount(HoldControl control) const;

private:
    void Apply(HoldControl control) const;
    bool Held(HoldControl control) const { return HeldCount(control) > 0; }

    std::array<int, kHoldControlCount> held{};
};

} // namespace roamer
