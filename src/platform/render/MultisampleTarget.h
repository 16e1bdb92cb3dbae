#pragma once

#include <glm/vec2.hpp>

namespace roamer {

// Where the scene is drawn with several samples per pixel, for smooth edges,
// then resolved into the framebuffer it would have gone to. Storage is only
// remade when the size or the samples change.
class MultisampleTarget {
public:
    MultisampleTarget() = default;
    ~MultisampleTarget();
    MultisampleTarget(const MultisampleTarget&) = delete;
    MultisampleTarget& operator=(const MultisampleTarget&) = delete;

    // The most samples the context offers (1: none), asked once.
    int MostSamples();
    // Makes it `size` pixels of `samples` each and binds it for drawing; the
    // framebuffer bound before is kept to resolve into. False, with nothing
    // changed, when the context cannot make it.
    bool Bind(glm::ivec2 size, int samples);
    // Resolves into the framebuffer bound before Bind, which is left bound.
    void Resolve() const;

private:
    unsigned framebuffer = 0;
    unsigned color = 0;
    unsigned depth = 0;
    glm::ivec2 current{0, 0};
    int currentSamples = 0;
    int most = 0;
    bool broken = false;
    int target = 0;
};

} // namespace roamer
