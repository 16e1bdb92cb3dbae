/*
 * Exposes the canvas's layout resolution and stacking order to reflection.
 */
#include "platform/ui/Canvas.h"

namespace roamer {

void Canvas::Reflect(Reflector& r) {
    r("referenceResolution", referenceResolution);
    r("sortingOrder", sortingOrder);
}

} // namespace roamer
