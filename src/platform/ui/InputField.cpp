/*
 * Stores the entered text and decides which events a change fires. The setters all pass through
 * Apply, which cuts the new text before comparing it, so typing past a full field counts as no
 * change.
 */
#include "platform/ui/InputField.h"

namespace roamer {
namespace {

// Cuts UTF-8 text after `limit` characters, never inside one.
void Truncate(std::string& value, int limit) {
    if (limit <= 0)
        return;
    int characters = 0;
    for (std::size_t i = 0; i < value.size(); ++i) {
        // UTF-8 continuation bytes have 10 as their top two bits; a byte without them begins a
        // character.
        const bool startsCharacter = (static_cast<unsigned char>(value[i]) & 0xC0u) != 0x80u;
        if (startsCharacter && ++characters > limit) {
            // With a limit of 2, "aéb" is four bytes; the third character starts at index 3, so
            // three bytes stay and é remains whole.
            value.resize(i);
            return;
        }
    }
}

} // namespace

void InputField::Reflect(Reflector& r) {
    r("text", text);
    r("characterLimit", characterLimit);
    r("interactable", interactable);
    r("onValueChanged", onValueChanged);
    r("onEndEdit", onEndEdit);
    r.Op("SetText", this, &InputField::SetText);
}

void InputField::SetText(std::string value) {
    if (Apply(std::move(value)))
        onValueChanged.Invoke(*this, "onValueChanged", text);
}

void InputField::SetTextWithoutNotify(std::string value) {
    Apply(std::move(value));
}

void InputField::SetTextAndEndEdit(std::string value) {
    if (!IsInteractable())
        return;
    SetText(std::move(value));
    onEndEdit.Invoke(*this, "onEndEdit", text);
}

bool InputField::Apply(std::string value) {
    Truncate(value, characterLimit);
    if (value == text)
        return false;
    text = std::move(value);
    return true;
}

} // namespace roamer
