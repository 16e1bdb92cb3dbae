#pragma once

#include "platform/engine/Component.h"

namespace roamer {

class Slider;

// The loading bar shown while a scene loads; the game manager moves its slider.
class LoadMenuController : public Component {
    ROAMER_COMPONENT(LoadMenuController)

public:
    Ref<Slider> progressSlider;

    void Reflect(Reflector& r) override;
};

} // namespace roamer
