#pragma once

// The physics queries and settings that game code uses, as a mainstream
// engine offers them: ray casts with a layer mask, the layer collision matrix,
// and placing a body at rest. They act on the current engine's PhysicsWorld.

#include <limits>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "platform/engine/Layers.h"

namespace roamer {

class Collider;
class GameObject;
class Rigidbody;

// Whether a query sees trigger volumes. UseGlobal follows
// PhysicsWorld::queriesHitTriggers, which is off: rays pass through triggers.
enum class QueryTriggerInteraction { UseGlobal = 0, Ignore = 1, Collide = 2 };

// What a ray hit. The pointers are valid until objects are next destroyed
// (the end of the frame); keep a Ref to hold on to one for longer.
struct RaycastHit {
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr; // the body the collider is part of, if any
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
    float distance = 0.0f;

    GameObject* gameObject() const; // the collider's object
};

struct Physics {
    static constexpr int kAllLayers = -1;
    // Every layer except "Ignore Raycast".
    static constexpr int kDefaultRaycastLayers = ~(1 << Layers::kIgnoreRaycast);
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    // The closest collider along the ray within maxDistance whose layer is in
    // layerMask. Triggers are skipped unless asked for. direction need not be
    // of unit length. Queries see the world as the last physics step left it,
    // plus colliders added since.
    static bool Raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance, RaycastHit& hit,
                        int layerMask = kDefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance = kInfinity,
                        int layerMask = kDefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    // The layer collision matrix: colliders on two ignoring layers neither
    // collide nor report trigger events. Symmetric; everything collides at first.
    static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layer1, int layer2);

    // Puts an object tree at a pose, its bodies at rest (no velocity, wheels
    // not spinning) and in the world there at once, so the next physics step
    // (and any query before it) sees it there.
    static void PlaceAtRest(GameObject& root, glm::vec3 position, glm::quat rotation);

    // The trigger volumes that colliders of this object tree overlapped at
    // the last physics step (each once, in the order of the events).
    static void TouchingTriggers(const GameObject& root, std::vector<Collider*>& out);
    // The trigger volumes whose bounding boxes meet a world box (a quick,
    // generous test: for choosing a free spot, not for events).
    static void TriggersInBox(glm::vec3 min, glm::vec3 max, std::vector<Collider*>& out);
};

} // namespace roamer
