// The primitives at every level of detail: inside the unit cube (the culling
// bounds rely on it), wound outwards (back faces are culled), and cheaper the
// coarser the level, the round ones strictly.

#include "platform/render/MeshLibrary.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

namespace roamer::testing {
namespace {

// Each mesh is built at the three levels in turn; one pass checks its vertices, a second its
// triangles, and the index count is then compared with the level before.
TEST(MeshLibraryTest, EveryPrimitiveAtEveryLevelFitsTheUnitCubeAndFacesOutwards) {
    using Level = MeshLibrary::Level;
    const struct {
        PrimitiveMesh mesh;
        bool round;
    } kCases[] = {{PrimitiveMesh::Box, false},   {PrimitiveMesh::Plane, false},
                  {PrimitiveMesh::Sphere, true}, {PrimitiveMesh::Cylinder, true},
                  {PrimitiveMesh::Wheel, true},  {PrimitiveMesh::Capsule, true}};
    for (const auto& c : kCases) {
        // Index count of the previous level of the same mesh, so the levels below must run from
        // finest to coarsest.
        std::size_t finer = 0;
        for (const Level level : {Level::Fine, Level::Coarse, Level::Tiny}) {
            SCOPED_TRACE(::testing::Message()
                         << "mesh " << static_cast<int>(c.mesh) << ", level " << static_cast<int>(level));
            const MeshLibrary::Geometry g = MeshLibrary::Build(c.mesh, level);
            // Stops the test here, since an empty index list would pass the winding check without
            // testing a triangle.
            ASSERT_FALSE(g.indices.empty());
            for (const MeshLibrary::Vertex& v : g.vertices)
                EXPECT_LE(glm::max(glm::abs(v.position.x),
                                   glm::max(glm::abs(v.position.y), glm::abs(v.position.z))),
                          0.5f + 1e-5f);
            int inwards = 0;
            for (std::size_t i = 0; i + 2 < g.indices.size(); i += 3) {
                const MeshLibrary::Vertex& a = g.vertices[g.indices[i]];
                const MeshLibrary::Vertex& b = g.vertices[g.indices[i + 1]];
                const MeshLibrary::Vertex& d = g.vertices[g.indices[i + 2]];
                const glm::vec3 face = glm::cross(b.position - a.position, d.position - a.position);
                // The cross product's length is twice the triangle's area, so slivers with a
                // length up to 1e-6 (1e-12 squared) are skipped: their direction is mostly
                // rounding. The summed vertex normals stand for outwards, so a negative dot means
                // the winding disagrees with them.
                if (glm::dot(face, face) > 1e-12f && glm::dot(face, a.normal + b.normal + d.normal) < 0.0f)
                    ++inwards;
            }
            EXPECT_EQ(inwards, 0);
            // Fine comes first and has no count to compare with.
            if (level != Level::Fine) {
                if (c.round)
                    EXPECT_LT(g.indices.size(), finer);
                else
                    EXPECT_EQ(g.indices.size(), finer);
            }
            finer = g.indices.size();
        }
    }
}

} // namespace
} // namespace roamer::testing
