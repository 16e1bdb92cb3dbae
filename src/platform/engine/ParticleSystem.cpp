/*
 * Exposes the emitter's settings by name, so reflection can load, copy and dump them.
 */
#include "platform/engine/ParticleSystem.h"

namespace roamer {

void ParticleSystem::Reflect(Reflector& r) {
    r("emissionRate", emissionRate)("startLifetime", startLifetime)("startSpeed", startSpeed)(
        "startSize", startSize)("startColor", startColor)("playing", playing);
}

} // namespace roamer
