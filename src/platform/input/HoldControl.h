#pragma once

#include "platform/engine/Reflection.h"

namespace roamer {

// What an on-screen hold button drives while it is held.
enum class HoldControl { Throttle = 0, Brake = 1, Handbrake = 2, Left = 3, Right = 4 };
constexpr int kHoldControlCount = 5;

} // namespace roamer

ROAMER_ENUM(roamer::HoldControl, {"Throttle", 0}, {"Brake", 1}, {"Handbrake", 2}, {"Left", 3}, {"Right", 4})
