#pragma once

#include <glm/vec4.hpp>

#include "platform/engine/Component.h"

namespace roamer {

enum class LightType { Directional, Point, Spot };

// A light source. A lamp is switched by its intensity or its enabled state.
class Light : public Component {
    ROAMER_COMPONENT(Light)

public:
    LightType type = LightType::Point;
    glm::vec4 color{1.0f, 1.0f, 1.0f, 1.0f};
    float intensity = 1.0f;
    float range = 10.0f;
    float spotAngle = 30.0f;

    void Reflect(Reflector& r) override;
};

} // namespace roamer

ROAMER_ENUM(roamer::LightType, {"Directional", 0}, {"Point", 1}, {"Spot", 2})
