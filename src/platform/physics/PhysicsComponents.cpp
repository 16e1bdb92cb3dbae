/*
 * Adds the physics component types to the ComponentRegistry; a further type that scene files
 * should name needs its own line here.
 */
#include "platform/physics/PhysicsComponents.h"

#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/physics/WheelCollider.h"

namespace roamer {

void RegisterPhysicsComponents() {
    ComponentRegistry::Add<BoxCollider>();
    ComponentRegistry::Add<SphereCollider>();
    ComponentRegistry::Add<Rigidbody>();
    ComponentRegistry::Add<WheelCollider>();
}

} // namespace roamer
