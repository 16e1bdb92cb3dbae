#pragma once

#include "platform/engine/Component.h"

namespace roamer {

// A menu button's scene change: loads the scene whose build index the button passes.
class MainMenuUIController : public Component {
    ROAMER_COMPONENT(MainMenuUIController)

public:
    void Reflect(Reflector& r) override;
    void LoadLevel(int scene);
};

} // namespace roamer
