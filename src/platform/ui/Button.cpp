/*
 * Names the button's fields for reflection and turns a press into its onClick actions.
 */
#include "platform/ui/Button.h"

namespace roamer {

void Button::Reflect(Reflector& r) {
    r("interactable", interactable);
    r("onClick", onClick);
    r("shortcut", shortcut);
}

void Button::Press() {
    if (!IsInteractable())
        return;
    onClick.Invoke(*this, "onClick");
}

} // namespace roamer
