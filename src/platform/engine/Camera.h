#pragma once

#include <glm/vec4.hpp>

#include "platform/engine/Component.h"

namespace roamer {

// A view of the scene, drawn by the presenter in camera order (lower depth
// first) into its viewport rectangle (x, y, width, height as fractions).
class Camera : public Component {
    ROAMER_COMPONENT(Camera)

public:
    float fieldOfView = 60.0f; // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    bool orthographic = false;
    float orthographicSize = 5.0f; // half the view's height, in units
    glm::vec4 rect{0.0f, 0.0f, 1.0f, 1.0f};
    float depth = 0.0f;
    glm::vec4 backgroundColor{0.45f, 0.6f, 0.8f, 1.0f};
    // A perspective camera draws a sky made from backgroundColor (paler at the
    // horizon, the sun's disc) and fades far meshes into it, as the chase view
    // does; else the background is one flat colour.
    bool sky = false;

    void Reflect(Reflector& r) override;
};

} // namespace roamer
