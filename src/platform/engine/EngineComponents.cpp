/*
 * Hands the engine's built-in component types to ComponentRegistry, one template call per type;
 * nothing is registered until RegisterEngineComponents runs.
 */
#include "platform/engine/EngineComponents.h"

#include "platform/engine/Animator.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Light.h"
#include "platform/engine/MeshRenderer.h"
#include "platform/engine/ParticleSystem.h"

namespace roamer {

void RegisterEngineComponents() {
    // Including a component's header registers nothing; a type needs its own Add here.
    ComponentRegistry::Add<Animator>();
    ComponentRegistry::Add<Camera>();
    ComponentRegistry::Add<Light>();
    ComponentRegistry::Add<MeshRenderer>();
    ComponentRegistry::Add<ParticleSystem>();
}

} // namespace roamer
