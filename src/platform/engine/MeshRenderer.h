#pragma once

#include <string>

#include <glm/vec4.hpp>

#include "platform/engine/Component.h"

namespace roamer {

enum class PrimitiveMesh { Box, Cylinder, Sphere, Plane, Wheel, Capsule };

// What the presenter draws for an object: a primitive mesh (unit size, scaled
// by the transform) or a mesh file, in one material colour, optionally textured.
class MeshRenderer : public Component {
    ROAMER_COMPONENT(MeshRenderer)

public:
    PrimitiveMesh mesh = PrimitiveMesh::Box;
    std::string meshFile; // under assets/meshes/; empty: the primitive
    glm::vec4 color{0.8f, 0.8f, 0.8f, 1.0f};
    std::string texture;   // under assets/textures/; empty: plain colour
    float emission = 0.0f; // glows by itself (lamps, markers)

    void Reflect(Reflector& r) override;
    void SetColor(glm::vec4 value) { color = value; }
};

} // namespace roamer

ROAMER_ENUM(roamer::PrimitiveMesh, {"Box", 0}, {"Cylinder", 1}, {"Sphere", 2}, {"Plane", 3}, {"Wheel", 4},
            {"Capsule", 5})
