/*
 * Passes game code's static physics calls on to the PhysicsWorld, which is looked up afresh on
 * each call, so nothing here keeps state or a pointer between calls. Both ray casts end in the
 * same PhysicsWorld::Raycast and leave its last argument, a body to ignore, at its default.
 */
#include "platform/physics/Physics.h"

#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"

namespace roamer {

// Null when no collider is set, as in a default RaycastHit.
GameObject* RaycastHit::gameObject() const {
    return collider != nullptr ? &collider->gameObject() : nullptr;
}

bool Physics::Raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance, RaycastHit& hit,
                      int layerMask, QueryTriggerInteraction triggers) {
    return PhysicsWorld::Get().Raycast(origin, direction, maxDistance, hit, layerMask, triggers);
}

bool Physics::Raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
    // The world's ray cast needs a place to write its hit; this one is dropped and only the yes or
    // no goes back.
    RaycastHit ignored;
    return PhysicsWorld::Get().Raycast(origin, direction, maxDistance, ignored, layerMask, triggers);
}

void Physics::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
    PhysicsWorld::Get().IgnoreLayerCollision(layer1, layer2, ignore);
}

bool Physics::GetIgnoreLayerCollision(int layer1, int layer2) {
    return PhysicsWorld::Get().GetIgnoreLayerCollision(layer1, layer2);
}

void Physics::PlaceAtRest(GameObject& root, glm::vec3 position, glm::quat rotation) {
    PhysicsWorld::Get().PlaceAtRest(root, position, rotation);
}

void Physics::TouchingTriggers(const GameObject& root, std::vector<Collider*>& out) {
    PhysicsWorld::Get().TouchingTriggers(root, out);
}

void Physics::TriggersInBox(glm::vec3 min, glm::vec3 max, std::vector<Collider*>& out) {
    PhysicsWorld::Get().TriggersInBox(min, max, out);
}

} // namespace roamer
