/*
 * Turns `size` and the object's scale into Bullet boxes, one around its own origin, the other
 * already placed in a body's frame.
 */
#include "platform/physics/BoxCollider.h"

#include <algorithm>

#include "platform/physics/BulletMath.h"
#include "platform/physics/PlacedBoxShape.h"

namespace roamer {

void BoxCollider::Reflect(Reflector& r) {
    Collider::Reflect(r);
    r("size", size);
}

std::unique_ptr<btCollisionShape> BoxCollider::CreateShape(glm::vec3 scale) const {
    // Half extents stay positive: size 1 at a mirroring scale of -2 gives 1, and a size of zero
    // gives 0.001.
    const glm::vec3 half = glm::max(glm::abs(size * scale) * 0.5f, glm::vec3(1e-3f));
    auto box = std::make_unique<btBoxShape>(physics_detail::ToBt(half));
    // Bullet keeps the margin inside the box; a thin box needs a thinner one.
    box->setMargin(std::min(0.04f, 0.25f * std::min({half.x, half.y, half.z})));
    return box;
}

std::unique_ptr<btCollisionShape> BoxCollider::CreatePlacedShape(glm::vec3 scale,
                                                                 const btTransform& placement) const {
    const glm::vec3 half = glm::max(glm::abs(size * scale) * 0.5f, glm::vec3(1e-3f));
    // The quarter takes over once the thinnest half is below 0.08: a half of 0.04 gets a margin of
    // 0.01.
    const float margin = std::min(0.02f, 0.25f * std::min({half.x, half.y, half.z}));
    return std::make_unique<physics_detail::PlacedBoxShape>(physics_detail::ToBt(half), placement, margin);
}

} // namespace roamer
