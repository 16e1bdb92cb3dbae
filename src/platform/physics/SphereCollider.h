#pragma once

#include "platform/physics/Collider.h"

namespace roamer {

// A sphere of `radius` (scaled by the largest axis of the object's scale).
class SphereCollider : public Collider {
    ROAMER_COMPONENT(SphereCollider)

public:
    float radius = 0.5f;

    void Reflect(Reflector& r) override;

    // For the physics world (see Collider).
    std::unique_ptr<btCollisionShape> CreateShape(glm::vec3 scale) const override;
    glm::vec3 ShapeSize() const override { return glm::vec3(radius); }
    std::unique_ptr<btCollisionShape> CreatePlacedShape(glm::vec3 scale,
                                                        const btTransform& placement) const override;
};

} // namespace roamer
