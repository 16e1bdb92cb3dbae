#pragma once

#include "platform/engine/Component.h"

namespace roamer {

// The package's dashboard display on the driving HUD, with the game's sport
// mode: a flag, off when the display is created, and a toggle that multiplies
// the active player vehicle's engine torque and gear-shifting threshold by 1.5
// (on) or divides them by 1.5 (off).
class DashboardDisplay : public Component {
    ROAMER_COMPONENT(DashboardDisplay)

public:
    bool sportMode = false;

    void Reflect(Reflector& r) override;
    void ToggleSportMode();
};

} // namespace roamer
