#pragma once

#include "platform/physics/Collider.h"

namespace roamer {

// A box, `size` across in the object's local axes (scaled with the object).
class BoxCollider : public Collider {
    ROAMER_COMPONENT(BoxCollider)

public:
    glm::vec3 size{1.0f};

    void Reflect(Reflector& r) override;

    // For the physics world (see Collider).
    std::unique_ptr<btCollisionShape> CreateShape(glm::vec3 scale) const override;
    glm::vec3 ShapeSize() const override { return size; }
    std::unique_ptr<btCollisionShape> CreatePlacedShape(glm::vec3 scale,
                                                        const btTransform& placement) const override;
};

} // namespace roamer
