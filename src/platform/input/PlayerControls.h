#pragma once

#include "platform/ui/RectTransform.h"

namespace roamer {

class GameObject;
struct VehicleControls;

// The controls struct of the car the player drives, or null when there is none
// (the menus, the garage): every on-screen control writes through this.
VehicleControls* ActivePlayerControls();

// A control's rectangle in its canvas's reference units, the units pointer
// events come in: each RectTransform from the canvas down applied in turn.
// Objects without one pass their parent's rectangle on.
Rect RectOnCanvas(const GameObject& control);

} // namespace roamer
