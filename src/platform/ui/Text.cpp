/*
 * Exposes a label's fields to reflection and lets SetText be called by name.
 */
#include "platform/ui/Text.h"

namespace roamer {

void Text::Reflect(Reflector& r) {
    r("text", text);
    r("fontSize", fontSize);
    r("color", color);
    r("alignment", alignment);
    r.Op("SetText", this, &Text::SetText);
}

void Text::SetText(std::string value) {
    text = std::move(value);
}

} // namespace roamer
