#pragma once

#include <glm/vec2.hpp>

namespace roamer {

// A framebuffer of its own for drawing the scene below the window's
// resolution (the settings' resolution option), stretched onto the window
// afterwards. Storage is only remade when the size changes.
class RenderTarget {
public:
    RenderTarget() = default;
    ~RenderTarget();
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    // Makes it `size` pixels and binds it for drawing.
    void Bind(glm::ivec2 size);
    // Stretches it onto the window's framebuffer of `windowSize`, which is left bound.
    void BlitToWindow(glm::ivec2 windowSize) const;

private:
    unsigned framebuffer = 0;
    unsigned color = 0;
    unsigned depth = 0;
    glm::ivec2 current{0, 0};
};

} // namespace roamer
