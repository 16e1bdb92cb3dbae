#pragma once

#include <string>

#include "platform/engine/Component.h"
#include "platform/ui/UiEvent.h"

namespace roamer {

// A one-line text entry. characterLimit counts characters (not bytes); 0 or
// less means no limit. Dynamic actions of both events receive the text.
class InputField : public Component {
    ROAMER_COMPONENT(InputField)

public:
    std::string text;
    int characterLimit = 0;
    bool interactable = true;
    UiEvent onValueChanged;
    UiEvent onEndEdit;

    void Reflect(Reflector& r) override;

    // Cuts the text to the limit; runs onValueChanged if the text changes.
    void SetText(std::string value);
    void SetTextWithoutNotify(std::string value);
    // The player typing a whole entry and confirming it (the scenario runner's
    // `type`): SetText, then onEndEdit, which runs even if the text stayed the
    // same. Does nothing while the field is hidden, disabled or not interactable.
    void SetTextAndEndEdit(std::string value);
    bool IsInteractable() const { return interactable && isActiveAndEnabled(); }

private:
    // True if the text changed.
    bool Apply(std::string value);
};

} // namespace roamer
