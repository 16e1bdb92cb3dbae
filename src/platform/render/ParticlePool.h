#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/render/SceneSnapshot.h"

namespace roamer {

// The particles of every emitter, simulated on the CPU in one pool of fixed
// capacity: nothing is allocated after start-up, and when the pool is full new
// particles are simply not born. Particles live in world space, so smoke stays
// behind a moving car. The pool uses its own random numbers, never the
// engine's: drawing must not change what the game's seeded generator deals.
class ParticlePool {
public:
    static constexpr std::size_t kCapacity = 4096;
    // Whatever a frame asks, one emitter adds no more than this many
    // particles, so a hitch in the frame rate does not become a burst.
    static constexpr int kMaxBirthsPerFrame = 64;

    struct Instance {
        glm::vec3 position;
        float size;
        glm::vec4 color;
    };

    ParticlePool();

    // Ages and moves the particles by `deltaTime` of game time (nothing moves
    // while the game is paused), then lets each playing emitter add those due
    // by `time`: emissionRate per second, each with the emitter's start
    // lifetime, speed, size and colour, heading out along its forward axis.
    void Step(const std::vector<SceneSnapshot::EmitterItem>& emitters, double time, float deltaTime);

    std::size_t Count() const { return live; }
    // The live particles as drawing instances: size grown and alpha faded by age.
    const Instance* Instances() const { return instances.data(); }

private:
    struct Particle {
        glm::vec3 position;
        glm::vec3 velocity;
        float age;
        float lifetime;
        float size;
        glm::vec4 color;
    };
    void Emit(const SceneSnapshot::EmitterItem& emitter);
    float Random01();

    std::vector<Particle> particles; // [0, live) alive, packed
    std::vector<Instance> instances;
    std::size_t live = 0;
    std::uint32_t randomState = 0x9e3779b9u;
};

} // namespace roamer
