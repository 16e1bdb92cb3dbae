#include "platform/physics/BoxCollider.h"

#include <algorithm>

#include "platform/physics/BulletMath.h"

namespace roamer {

void BoxCollider::Reflect(Reflector& r) {
    Collider::Reflect(r);
    r("size", size);
}

btCollisionShape* BoxCollider::CreateShape(glm::vec3 scale) const {
    const glm::vec3 half = glm::max(glm::abs(size * scale) * 0.5f, glm::vec3(1e-3f));
    auto* box = new btBoxShape(physics_detail::ToBt(half));
    // Bullet keeps the margin inside the box; a thin box needs a thinner one.
    box->setMargin(std::min(0.04f, 0.25f * std::min({half.x, half.y, half.z})));
    return box;
}

btCollisionShape* BoxCollider::CreatePlacedShape(glm::vec3 scale, const btTransform& placement) const {
    const glm::vec3 half = glm::max(glm::abs(size * scale) * 0.5f, glm::vec3(1e-3f));
    // A hull's margin lies outside its points: pull the corners in by it.
    const float margin = std::min(0.02f, 0.25f * std::min({half.x, half.y, half.z}));
    const glm::vec3 inner = half - glm::vec3(margin);
    auto* hull = new btConvexHullShape();
    for (int corner = 0; corner < 8; ++corner) {
        const btVector3 local((corner & 1) ? inner.x : -inner.x, (corner & 2) ? inner.y : -inner.y,
                              (corner & 4) ? inner.z : -inner.z);
        hull->addPoint(placement * local, false);
    }
    hull->recalcLocalAabb();
    hull->setMargin(margin);
    return hull;
}

} // namespace roamer
