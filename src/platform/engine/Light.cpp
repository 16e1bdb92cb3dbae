/*
 * Exposes a light's settings by name for reading and writing.
 */
#include "platform/engine/Light.h"

namespace roamer {

void Light::Reflect(Reflector& r) {
    r("type", type)("color", color)("intensity", intensity)("range", range)("spotAngle", spotAngle);
}

} // namespace roamer
