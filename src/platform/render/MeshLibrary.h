#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/engine/MeshRenderer.h"

namespace roamer {

// The primitive meshes, each uploaded to the GPU once when the presenter
// starts. Every primitive fits the unit cube centred on its object's origin,
// so the transform's scale is its size in metres:
//   Box       1 x 1 x 1;
//   Plane     1 x 1 in X and Z, facing +Y (seen from above only);
//   Sphere    diameter 1;
//   Cylinder  diameter 1, height 1 along Y;
//   Wheel     the cylinder on its side, its axle along X (a car's right), so a
//             wheel object needs no rotation of its own to roll forward;
//   Capsule   diameter 0.5, height 1 along Y.
class MeshLibrary {
public:
    struct Vertex {
        glm::vec3 position;
        glm::vec3 normal;
    };
    struct Geometry {
        std::vector<Vertex> vertices;
        std::vector<std::uint32_t> indices;
    };
    // Triangles wind counter-clockwise seen from outside (in the engine's
    // axes), which the presenter's culling relies on. Round primitives come
    // fine, for what is near, coarse, for what covers few pixels, or tiny,
    // for what is a dot or a sliver (a signal lamp down the street): on a
    // software renderer the triangle count is what a frame costs. Boxes and
    // planes are the same at every level.
    enum class Level { Fine, Coarse, Tiny };
    static constexpr int kLevels = 3;
    static Geometry Build(PrimitiveMesh mesh, Level level);
    static Geometry Build(PrimitiveMesh mesh, bool fine) {
        return Build(mesh, fine ? Level::Fine : Level::Coarse);
    }

    struct GpuMesh {
        unsigned vertexArray = 0;
        unsigned vertexBuffer = 0;
        unsigned indexBuffer = 0;
        int indexCount = 0;
    };

    // Needs a current GL context; uploads every primitive.
    MeshLibrary();
    ~MeshLibrary();
    MeshLibrary(const MeshLibrary&) = delete;
    MeshLibrary& operator=(const MeshLibrary&) = delete;

    // Any value out of the enumeration's range draws as a box.
    const GpuMesh& Get(PrimitiveMesh mesh, Level level) const;
    const GpuMesh& Get(PrimitiveMesh mesh, bool fine) const {
        return Get(mesh, fine ? Level::Fine : Level::Coarse);
    }
    // Radius of the sphere round every primitive, for culling.
    static constexpr float kBoundingRadius = 0.8661f;

private:
    static constexpr std::size_t kCount = 6;
    std::array<GpuMesh, kCount * kLevels> meshes{}; // all fine, then coarse, then tiny
};

} // namespace roamer
