/*
 * Measures the clear line of sight by a ray cast in the physics world, returning the full distance
 * when nothing is hit.
 */
#include "platform/render/CarViewBlocker.h"

#include "platform/physics/PhysicsWorld.h"

namespace roamer {

float CarViewBlocker::ClearDistance(glm::vec3 origin, glm::vec3 direction, float distance) const {
    RaycastHit hit;
    if (world.Raycast(origin, direction, distance, hit, Physics::kDefaultRaycastLayers,
                      QueryTriggerInteraction::Ignore, own))
        return hit.distance;
    return distance;
}

} // namespace roamer
