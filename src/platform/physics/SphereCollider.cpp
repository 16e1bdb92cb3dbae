/*
 * Builds the Bullet shape of a sphere, either centred on its own origin or, given a placement, as
 * a one-sphere multi-sphere shape that carries the offset itself.
 */
#include "platform/physics/SphereCollider.h"

#include <algorithm>

#include "platform/physics/BulletMath.h"

namespace roamer {

void SphereCollider::Reflect(Reflector& r) {
    Collider::Reflect(r);
    r("radius", radius);
}

std::unique_ptr<btCollisionShape> SphereCollider::CreateShape(glm::vec3 scale) const {
    const float largest = std::max({scale.x, scale.y, scale.z});
    // Radius 0.5 at scale (1, 2, 3) gives 1.5; the floor keeps a zero radius from making an empty
    // shape.
    return std::make_unique<btSphereShape>(std::max(1e-3f, std::abs(radius) * largest));
}

std::unique_ptr<btCollisionShape> SphereCollider::CreatePlacedShape(glm::vec3 scale,
                                                                    const btTransform& placement) const {
    const float largest = std::max({scale.x, scale.y, scale.z});
    const btVector3 centre = placement.getOrigin();
    const btScalar r = std::max(1e-3f, std::abs(radius) * largest);
    return std::make_unique<btMultiSphereShape>(&centre, &r, 1);
}

} // namespace roamer
