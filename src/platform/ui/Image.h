#pragma once

#include <string>

#include <glm/vec4.hpp>

#include "platform/engine/Component.h"

namespace roamer {

// A picture, or a plain coloured panel when it names no sprite. fillAmount is
// the shown fraction, for bars that fill (loading, boost).
class Image : public Component {
    ROAMER_COMPONENT(Image)

public:
    glm::vec4 color{1.0f, 1.0f, 1.0f, 1.0f};
    std::string sprite; // a sprite name; empty for a plain panel
    float fillAmount = 1.0f;
    bool raycastTarget = true; // whether it catches taps meant for what lies beneath

    void Reflect(Reflector& r) override;
    void SetSprite(std::string name);
    // Clamped to 0..1.
    void SetFillAmount(float amount);
};

} // namespace roamer
