/*
 * Exposes the drawing settings by name; fileSlots is left out, being a cache.
 */
#include "platform/engine/MeshRenderer.h"

namespace roamer {

void MeshRenderer::Reflect(Reflector& r) {
    r("mesh", mesh)("meshFile", meshFile)("color", color)("texture", texture)("emission", emission)(
        "textureMetres", textureMetres);
}

} // namespace roamer
