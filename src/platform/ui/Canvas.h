#pragma once

#include <glm/vec2.hpp>

#include "platform/engine/Component.h"

namespace roamer {

// The root of a screen's controls. Screens are laid out for referenceResolution
// and scaled to the window; canvases with a higher sortingOrder draw on top.
class Canvas : public Component {
    ROAMER_COMPONENT(Canvas)

public:
    glm::vec2 referenceResolution{1920.0f, 1080.0f};
    int sortingOrder = 0;

    void Reflect(Reflector& r) override;
};

} // namespace roamer
