#pragma once

#include "platform/engine/Component.h"

namespace roamer {

class Text;

// The package's dashboard display on the driving HUD, with the game's sport
// mode: a flag, off when the display is created, and a toggle that multiplies
// the active player vehicle's engine torque and gear-shifting threshold by 1.5
// (on) or divides them by 1.5 (off). The display shows the mode it is in on
// its optional label: "Sport" or "Cruise".
class DashboardDisplay : public Component {
    ROAMER_COMPONENT(DashboardDisplay)

public:
    bool sportMode = false;
    Ref<Text> modeLabel; // may be absent

    void Reflect(Reflector& r) override;
    void ToggleSportMode();
};

} // namespace roamer
