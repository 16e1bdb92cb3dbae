#pragma once

// Opens a fresh copy of a panel template each time it is asked, for panels
// that close by destroying themselves: a panel placed once in the scene could
// be opened only once. Optionally calls one operation (no argument) on the new
// copy, for the panel's own set-up, such as working out an offer.

#include <string>

#include "platform/engine/Component.h"

namespace roamer {

class PanelOpener : public Component {
    ROAMER_COMPONENT(PanelOpener)

public:
    Ref<GameObject> panelTemplate;
    Ref<GameObject> parent;     // where the copy goes; the scene root when empty
    std::string setUpComponent; // e.g. "NotEnoughMoneyCarController"
    std::string setUpOperation; // e.g. "CalculateHalfPrice"

    void Reflect(Reflector& r) override;

    // The copy, shown; null (logged) without a template.
    GameObject* Open();
};

} // namespace roamer
