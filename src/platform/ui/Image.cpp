/*
 * Exposes an image's fields and its two setters to reflection, and holds a fill set through
 * SetFillAmount to a drawable fraction: 1.7 is stored as 1 and -0.2 as 0.
 */
#include "platform/ui/Image.h"

#include <algorithm>
#include <cmath>

namespace roamer {

void Image::Reflect(Reflector& r) {
    r("color", color);
    r("sprite", sprite);
    r("fillAmount", fillAmount);
    r("raycastTarget", raycastTarget);
    r.Op("SetSprite", this, &Image::SetSprite);
    r.Op("SetFillAmount", this, &Image::SetFillAmount);
}

void Image::SetSprite(std::string name) {
    sprite = std::move(name);
}

void Image::SetFillAmount(float amount) {
    // A progress of 0/0 must not leave the bar undrawable.
    fillAmount = std::isnan(amount) ? 0.0f : std::clamp(amount, 0.0f, 1.0f);
}

} // namespace roamer
