#pragma once

#include "platform/engine/Component.h"

namespace roamer {

// A modal button that ends the running parking quest on the spot, as the
// HUD's finish button does.
class UIQuestOnArriveController : public Component {
    ROAMER_COMPONENT(UIQuestOnArriveController)

public:
    void Reflect(Reflector& r) override;

    // Only while a quest runs.
    void FinishQuestOnAction();
};

} // namespace roamer
