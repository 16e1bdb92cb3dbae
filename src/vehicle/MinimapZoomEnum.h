#pragma once

#include "platform/engine/Reflection.h"

namespace roamer {

// The minimap's zoom steps; each value is the minimap camera's orthographic
// size, half the height of the area shown, in scene units.
enum class MinimapZoomEnum { one = 40, two = 68, three = 100, four = 140, five = 180 };

// The step after `zoom` on the cycle 40, 68, 100, 140, 180, 40; a value off
// the cycle (bad scene data) stays where it is.
MinimapZoomEnum NextMinimapZoom(MinimapZoomEnum zoom);

} // namespace roamer

ROAMER_ENUM(roamer::MinimapZoomEnum, {"one", 40}, {"two", 68}, {"three", 100}, {"four", 140}, {"five", 180})
