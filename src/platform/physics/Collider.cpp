#include "platform/physics/Collider.h"

#include "platform/physics/BulletMath.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace roamer {

using physics_detail::ToGlm;

void Collider::Reflect(Reflector& r) {
    r("isTrigger", isTrigger)("center", center);
}

void Collider::OnEnable() {
    PhysicsWorld::Get().Add(*this);
}

void Collider::OnDisable() {
    // Never made a world just to leave it (an engine shutting down).
    if (inWorld)
        PhysicsWorld::Get().Remove(*this);
}

bool Collider::GetWorldBounds(glm::vec3& min, glm::vec3& max) const {
    if (!inWorld || shape == nullptr)
        return false;
    btTransform pose;
    if (object != nullptr) {
        pose = object->getWorldTransform();
    } else if (attached != nullptr && attached->native != nullptr &&
               attached->native->getCollisionShape() == shape) {
        pose = attached->native->getWorldTransform(); // the body's one shape, already placed
    } else if (attached != nullptr && attached->compound != nullptr && partIndex >= 0 &&
               partIndex < attached->compound->getNumChildShapes()) {
        pose = attached->native->getWorldTransform() * attached->compound->getChildTransform(partIndex);
    } else {
        return false;
    }
    btVector3 lo, hi;
    shape->getAabb(pose, lo, hi);
    min = ToGlm(lo);
    max = ToGlm(hi);
    return true;
}

} // namespace roamer
