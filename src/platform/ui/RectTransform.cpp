/*
 * Works out a control's rectangle from its parent's: anchors first, then size, then the pivot's
 * place.
 */
#include "platform/ui/RectTransform.h"

namespace roamer {

void RectTransform::Reflect(Reflector& r) {
    r("anchorMin", anchorMin);
    r("anchorMax", anchorMax);
    r("anchoredPosition", anchoredPosition);
    r("sizeDelta", sizeDelta);
    r("pivot", pivot);
}

Rect RectTransform::RectIn(const Rect& parent) const {
    const glm::vec2 origin{parent.x, parent.y};
    const glm::vec2 parentSize{parent.width, parent.height};
    const glm::vec2 anchorLow = origin + anchorMin * parentSize;
    const glm::vec2 anchorHigh = origin + anchorMax * parentSize;
    const glm::vec2 size = (anchorHigh - anchorLow) + sizeDelta;
    const glm::vec2 pivotAt = anchorLow + (anchorHigh - anchorLow) * pivot + anchoredPosition;
    // With the default fields and a 1920 by 1080 parent at (0, 0), pivotAt is (960, 540) and low
    // is (910, 490).
    const glm::vec2 low = pivotAt - size * pivot;
    return {low.x, low.y, size.x, size.y};
}

} // namespace roamer
