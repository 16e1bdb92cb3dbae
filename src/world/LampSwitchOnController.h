#pragma once

#include "platform/engine/Component.h"

namespace roamer {

// A street lamp (its object tagged "Lampa"): lit through the night, from
// 20:00 to 07:59 of the game day, dark from 08:00 to 19:59.
class LampSwitchOnController : public Component {
    ROAMER_COMPONENT(LampSwitchOnController)

public:
    Ref<GameObject> light;

    void Reflect(Reflector& r) override;

    // By the game manager's hour; without a manager there is no hour and the
    // lamp stays as it is.
    void TurnLights();

    static bool IsLitAt(int hour) { return hour < 8 || hour >= 20; }
};

} // namespace roamer
