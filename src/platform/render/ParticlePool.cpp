#include "platform/render/ParticlePool.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "platform/engine/ParticleSystem.h"

namespace roamer {
namespace {

// Half the opening of the cone particles leave in, as a tangent.
constexpr float kSpread = 0.27f;

// Births due in (time - deltaTime, time] at `rate` per second. Counting whole
// periods of the emitter's own clock rather than carrying a remainder needs no
// state per emitter, and a changing rate (a throttle) takes effect at once.
int BirthsDue(float rate, double time, float deltaTime, double phase) {
    if (!(rate > 0.0f) || !(deltaTime > 0.0f))
        return 0;
    const double now = std::floor(static_cast<double>(rate) * time + phase);
    const double before = std::floor(static_cast<double>(rate) * (time - deltaTime) + phase);
    return static_cast<int>(
        std::clamp(now - before, 0.0, static_cast<double>(ParticlePool::kMaxBirthsPerFrame)));
}

glm::vec3 AnyPerpendicular(glm::vec3 v) {
    const glm::vec3 other = std::abs(v.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
    return glm::normalize(glm::cross(v, other));
}

} // namespace

ParticlePool::ParticlePool() : particles(kCapacity), instances(kCapacity) {}

float ParticlePool::Random01() {
    // xorshift32: plenty for scattering smoke.
    randomState ^= randomState << 13;
    randomState ^= randomState >> 17;
    randomState ^= randomState << 5;
    return static_cast<float>(randomState >> 8) * (1.0f / 16777216.0f);
}

void ParticlePool::Step(const std::vector<SceneSnapshot::EmitterItem>& emitters, double time,
                        float deltaTime) {
    for (std::size_t i = 0; i < live;) {
        Particle& p = particles[i];
        p.age += deltaTime;
        if (p.age >= p.lifetime) {
            p = particles[--live]; // swap-remove keeps the pool packed
            continue;
        }
        p.position += p.velocity * deltaTime;
        ++i;
    }
    for (const SceneSnapshot::EmitterItem& emitter : emitters) {
        if (!emitter.system->playing || !(emitter.system->startLifetime > 0.0f))
            continue;
        const double phase = static_cast<double>(emitter.id % 1024u) / 1024.0;
        const int births = BirthsDue(emitter.system->emissionRate, time, deltaTime, phase);
        for (int b = 0; b < births && live < kCapacity; ++b)
            Emit(emitter);
    }
    for (std::size_t i = 0; i < live; ++i) {
        const Particle& p = particles[i];
        const float t = p.age / p.lifetime;
        instances[i] = {p.position, p.size * (1.0f + t),
                        glm::vec4(glm::vec3(p.color), p.color.a * (1.0f - t))};
    }
}

void ParticlePool::Emit(const SceneSnapshot::EmitterItem& emitter) {
    const ParticleSystem& s = *emitter.system;
    const glm::vec3 forward = emitter.direction;
    const glm::vec3 side = AnyPerpendicular(forward);
    const glm::vec3 up = glm::cross(forward, side);
    const float a = (Random01() * 2.0f - 1.0f) * kSpread;
    const float b = (Random01() * 2.0f - 1.0f) * kSpread;
    const glm::vec3 heading = glm::normalize(forward + side * a + up * b);
    particles[live++] = {emitter.position, heading * s.startSpeed,      0.0f,
                         s.startLifetime,  std::max(0.0f, s.startSize), s.startColor};
}

} // namespace roamer
