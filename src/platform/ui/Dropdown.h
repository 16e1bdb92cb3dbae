#pragma once

#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiEvent.h"

namespace roamer {

// A list of options, one selected by index. The stored index is kept as given
// even when it lies outside the options (saved settings are read back that
// way); only what the caption shows is held to the list. Dynamic
// onValueChanged actions receive the new index as an int.
class Dropdown : public Component {
    ROAMER_COMPONENT(Dropdown)

public:
    std::vector<std::string> options;
    int value = 0;
    Ref<Text> captionText; // optional: shows the selected option
    bool interactable = true;
    UiEvent onValueChanged;

    void Reflect(Reflector& r) override;
    void Start() override;

    // Runs onValueChanged if the index changes.
    void SetValue(int index);
    void SetValueWithoutNotify(int index);
    // A player picking an entry (the scenario runner's `select`): runs
    // onValueChanged even when the entry was already selected, but does
    // nothing while the dropdown is hidden, disabled or not interactable.
    void Select(int index);
    bool IsInteractable() const { return interactable && isActiveAndEnabled(); }

    void AddOptions(std::vector<std::string> added);
    // Empties the list and selects index 0, without notifying.
    void ClearOptions();
    // Puts the selected option into the caption: the nearest entry when the
    // index lies outside the list, nothing when the list is empty.
    void RefreshShownValue();

private:
    void Notify();
};

} // namespace roamer
