/*
 * Registers the slider reference under its field name for reflection.
 */
#include "core/LoadMenuController.h"

#include "platform/ui/Slider.h"

namespace roamer {

void LoadMenuController::Reflect(Reflector& r) {
    r("progressSlider", progressSlider);
}

} // namespace roamer
