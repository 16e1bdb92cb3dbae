#include "platform/physics/SphereCollider.h"

#include <algorithm>

#include "platform/physics/BulletMath.h"

namespace roamer {

void SphereCollider::Reflect(Reflector& r) {
    Collider::Reflect(r);
    r("radius", radius);
}

btCollisionShape* SphereCollider::CreateShape(glm::vec3 scale) const {
    const float largest = std::max({scale.x, scale.y, scale.z});
    return new btSphereShape(std::max(1e-3f, std::abs(radius) * largest));
}

btCollisionShape* SphereCollider::CreatePlacedShape(glm::vec3 scale, const btTransform& placement) const {
    const float largest = std::max({scale.x, scale.y, scale.z});
    const btVector3 centre = placement.getOrigin();
    const btScalar r = std::max(1e-3f, std::abs(radius) * largest);
    return new btMultiSphereShape(&centre, &r, 1);
}

} // namespace roamer
