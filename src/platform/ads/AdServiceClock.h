#pragma once

#include "platform/engine/Component.h"

namespace roamer {

class SimulatedAdService;

// Advances the simulated advertising service once per frame. Made by the
// service on its persistent object; not meant for scene files.
class AdServiceClock : public Component {
    ROAMER_COMPONENT(AdServiceClock)

public:
    // The service outlives every object, so a plain pointer cannot dangle.
    SimulatedAdService* service = nullptr;

    void Update() override;
};

} // namespace roamer
