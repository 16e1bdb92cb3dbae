/*
 * Joins the physics world on enable and leaves it on disable, with link.slot telling whether there
 * is anything to do.
 */
#include "platform/physics/Collider.h"

#include "platform/physics/BulletMath.h"
#include "platform/physics/PhysicsWorld.h"

namespace roamer {

void Collider::Reflect(Reflector& r) {
    r("isTrigger", isTrigger)("center", center);
}

void Collider::OnEnable() {
    if (link.slot)
        return;
    world = &PhysicsWorld::Get();
    world->Add(*this, link);
}

void Collider::OnDisable() {
    // Never made a world just to leave it (an engine shutting down).
    if (link.slot)
        world->Remove(*this, link);
    world = nullptr;
}

std::unique_ptr<btCollisionShape> Collider::CreatePlacedShape(glm::vec3, const btTransform&) const {
    return nullptr;
}

bool Collider::GetWorldBounds(glm::vec3& min, glm::vec3& max) const {
    // The slot is tested first because `world` is null while disabled; `min` and `max` are then
    // left as they were.
    return link.slot && world->WorldBounds(link.slot, min, max);
}

} // namespace roamer
