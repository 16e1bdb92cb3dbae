#pragma once

#include <string>

#include "platform/engine/Component.h"
#include "platform/ui/UiEvent.h"

namespace roamer {

// A push button. A tap, and the scenario runner's `click`, call Press.
class Button : public Component {
    ROAMER_COMPONENT(Button)

public:
    bool interactable = true;
    UiEvent onClick;
    // A key that presses the button while it is on screen ("Escape"), or empty.
    std::string shortcut;

    void Reflect(Reflector& r) override;

    // Runs onClick's actions in order, unless the button is hidden (its object
    // inactive in the hierarchy), disabled, or not interactable.
    void Press();
    // Whether a tap would do anything now; the presenter greys out the rest.
    bool IsInteractable() const { return interactable && isActiveAndEnabled(); }
};

} // namespace roamer
