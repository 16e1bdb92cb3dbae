/*
 * Gives the reflector the camera's view, viewport and background settings, each under its field
 * name.
 */
#include "platform/engine/Camera.h"

namespace roamer {

void Camera::Reflect(Reflector& r) {
    r("fieldOfView", fieldOfView)("nearClipPlane", nearClipPlane)("farClipPlane", farClipPlane)(
        "orthographic", orthographic)("orthographicSize", orthographicSize)("rect", rect)("depth", depth)(
        "backgroundColor", backgroundColor)("sky", sky);
}

} // namespace roamer
