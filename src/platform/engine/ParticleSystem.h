#pragma once

#include <glm/vec4.hpp>

#include "platform/engine/Component.h"

namespace roamer {

// A particle emitter, by its main settings: how many particles a second, and
// each particle's lifetime, speed and size at birth. The presenter draws them.
class ParticleSystem : public Component {
    ROAMER_COMPONENT(ParticleSystem)

public:
    float emissionRate = 10.0f; // particles per second
    float startLifetime = 1.0f; // seconds
    float startSpeed = 1.0f;
    float startSize = 1.0f;
    glm::vec4 startColor{1.0f, 1.0f, 1.0f, 1.0f};
    bool playing = true;

    void Reflect(Reflector& r) override;
};

} // namespace roamer
