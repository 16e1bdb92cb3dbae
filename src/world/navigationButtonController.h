#pragma once

#include "platform/engine/Component.h"

namespace roamer {

// A navigation button's scene change, with its log line.
class navigationButtonController : public Component {
    ROAMER_COMPONENT(navigationButtonController)

public:
    void Reflect(Reflector& r) override;
    void ChangeScreen(int scene);
};

} // namespace roamer
