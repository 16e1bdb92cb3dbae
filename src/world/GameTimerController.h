#pragma once

#include "platform/engine/Component.h"

namespace roamer {

class Text;

// The map's clock label: shows the game manager's clock text as it stands.
class GameTimerController : public Component {
    ROAMER_COMPONENT(GameTimerController)

public:
    Ref<Text> gameTimeText;

    void Reflect(Reflector& r) override;
    void Start() override { ShowTime(); }
    void Update() override { ShowTime(); }

private:
    void ShowTime();
};

} // namespace roamer
