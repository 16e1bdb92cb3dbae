#pragma once

#include <glm/vec2.hpp>

#include "platform/engine/Component.h"

namespace roamer {

// A rectangle in canvas units, y up: (x, y) is the lower-left corner.
struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    friend bool operator==(const Rect&, const Rect&) = default;
};

// Where a control sits inside its parent's rectangle, so a screen laid out for
// the reference resolution stretches and moves with the window. Anchors are
// fractions of the parent's rectangle (0,0 lower left, 1,1 upper right); the
// control's size is the anchors' span plus sizeDelta; anchoredPosition places
// the control's pivot relative to the point of the anchors' span at that same
// pivot fraction.
class RectTransform : public Component {
    ROAMER_COMPONENT(RectTransform)

public:
    glm::vec2 anchorMin{0.5f, 0.5f};
    glm::vec2 anchorMax{0.5f, 0.5f};
    glm::vec2 anchoredPosition{0.0f, 0.0f};
    glm::vec2 sizeDelta{100.0f, 100.0f};
    glm::vec2 pivot{0.5f, 0.5f};

    void Reflect(Reflector& r) override;

    // This control's rectangle, in the same units as the parent's (a top-level
    // control's parent is the whole canvas). Width or height comes out negative
    // when sizeDelta shrinks the control past its anchors; such a control shows
    // nothing.
    Rect RectIn(const Rect& parent) const;
};

} // namespace roamer
