#pragma once

// A marker some car objects carry in the scene set-up; it has no fields and
// does nothing.

#include "platform/engine/Component.h"

namespace roamer {

class CarTuningController : public Component {
    ROAMER_COMPONENT(CarTuningController)
};

} // namespace roamer
