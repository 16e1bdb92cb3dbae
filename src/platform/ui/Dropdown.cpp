/*
 * Keeps a dropdown's stored index and its caption in step. SetValue and Select both store the
 * index and refresh the caption before Notify runs, so the actions already find the new state.
 * They differ in their guards: SetValue stops when the index is unchanged, Select when the player
 * could not use the control.
 */
#include "platform/ui/Dropdown.h"

#include <algorithm>
#include <iterator>

namespace roamer {

void Dropdown::Reflect(Reflector& r) {
    r("options", options);
    r("value", value);
    r("captionText", captionText);
    r("interactable", interactable);
    r("onValueChanged", onValueChanged);
    r.Op("SetValue", this, &Dropdown::SetValue);
    r.Op("ClearOptions", this, &Dropdown::ClearOptions);
    r.Op("RefreshShownValue", this, &Dropdown::RefreshShownValue);
}

// A loaded scene's caption starts out as authored; show the stored selection.
void Dropdown::Start() {
    RefreshShownValue();
}

void Dropdown::SetValue(int index) {
    if (index == value)
        return;
    SetValueWithoutNotify(index);
    Notify();
}

void Dropdown::SetValueWithoutNotify(int index) {
    value = index;
    RefreshShownValue();
}

void Dropdown::Select(int index) {
    if (!IsInteractable())
        return;
    SetValueWithoutNotify(index);
    Notify();
}

void Dropdown::AddOptions(std::vector<std::string> added) {
    options.insert(options.end(), std::make_move_iterator(added.begin()),
                   std::make_move_iterator(added.end()));
    RefreshShownValue();
}

void Dropdown::ClearOptions() {
    options.clear();
    value = 0;
    RefreshShownValue();
}

void Dropdown::RefreshShownValue() {
    Text* caption = captionText.Get();
    if (caption == nullptr)
        return;
    // Handled apart because last would be -1 below, and std::clamp needs a low bound no greater
    // than its high one.
    if (options.empty()) {
        caption->SetText({});
        return;
    }
    const int last = static_cast<int>(options.size()) - 1;
    // With three options, a stored 7 shows entry 2 and a stored -1 shows entry 0; value itself is
    // left alone.
    caption->SetText(options[static_cast<std::size_t>(std::clamp(value, 0, last))]);
}

void Dropdown::Notify() {
    onValueChanged.Invoke(*this, "onValueChanged", value);
}

} // namespace roamer
