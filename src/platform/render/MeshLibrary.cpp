/*
 * Generates the primitive shapes as vertices and triangle indices and keeps one GPU copy for each
 * pairing of shape and detail level. Build picks a generator, which need only get positions and
 * normals right, and then passes the result through WindOutwards to settle the triangle order. The
 * constructor uploads everything in one flat array, shapes within levels, and Get finds an entry
 * by the same arithmetic, so the two must change together. Build touches no GL state and can be
 * used without a context, as ModelLibrary does for its placeholder.
 */
#include "platform/render/MeshLibrary.h"

#include <epoxy/gl.h>

#include <cmath>
#include <cstddef>
#include <utility>

#include <glm/geometric.hpp>

#include "platform/render/GlBuffers.h"

namespace roamer {
namespace {

using Geometry = MeshLibrary::Geometry;
using Vertex = MeshLibrary::Vertex;

constexpr float kPi = 3.14159265358979f;

// How finely round surfaces are cut: around (segments) and from pole to pole (rings).
struct Detail {
    int segments;
    int rings;
};
constexpr Detail kFine{24, 16};
constexpr Detail kCoarse{10, 6};
// Where a tiny mesh is drawn (under 16 pixels across) its facets stray from
// the true outline by no more than a coarse one's do at its largest.
constexpr Detail kTiny{6, 4};

// Returns the new vertex's index, so that callers can name it in a triangle straight away.
std::uint32_t Add(Geometry& g, glm::vec3 position, glm::vec3 normal) {
    g.vertices.push_back({position, normal});
    return static_cast<std::uint32_t>(g.vertices.size() - 1);
}

void Quad(Geometry& g, std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    g.indices.insert(g.indices.end(), {a, b, c, a, c, d});
}

// `u` and `v` are half edges: the corners lie at plus and minus each from a centre half a unit out
// along the normal. Each face gets four vertices of its own, because a shared corner could hold
// only one normal and the flat shading would be lost.
void BoxFace(Geometry& g, glm::vec3 normal, glm::vec3 u, glm::vec3 v) {
    const glm::vec3 centre = normal * 0.5f;
    Quad(g, Add(g, centre - u - v, normal), Add(g, centre + u - v, normal), Add(g, centre + u + v, normal),
         Add(g, centre - u + v, normal));
}

Geometry Box() {
    Geometry g;
    const glm::vec3 x{0.5f, 0, 0}, y{0, 0.5f, 0}, z{0, 0, 0.5f};
    // The edge order here need not suit the winding. For this face the triangles come out facing
    // -X, and WindOutwards turns them round.
    BoxFace(g, {1, 0, 0}, z, y);
    BoxFace(g, {-1, 0, 0}, z, y);
    BoxFace(g, {0, 1, 0}, x, z);
    BoxFace(g, {0, -1, 0}, x, z);
    BoxFace(g, {0, 0, 1}, x, y);
    BoxFace(g, {0, 0, -1}, x, y);
    return g;
}

Geometry Plane() {
    Geometry g;
    BoxFace(g, {0, 1, 0}, {0.5f, 0, 0}, {0, 0, 0.5f});
    // BoxFace places the face at the top of the unit box, y = 0.5; the plane belongs at its
    // object's origin height.
    for (Vertex& v : g.vertices)
        v.position.y = 0.0f;
    return g;
}

// A sphere of `radius` split at the equator and pulled apart by `stretch`
// (a capsule's straight part); 0 gives a plain sphere.
Geometry RoundedBody(float radius, float stretch, Detail detail) {
    Geometry g;
    const int rings = detail.rings;
    const int segments = detail.segments;
    for (int ring = 0; ring <= rings; ++ring) {
        const float polar = kPi * static_cast<float>(ring) / rings;
        // The rings up to the equator move up and the rest move down. The ring counts in use are
        // even (16, 6 and 4), so rings / 2 falls exactly on the equator.
        const float offset = ring <= rings / 2 ? stretch * 0.5f : -stretch * 0.5f;
        // The last column repeats the first one's position, giving segments + 1 vertices a row, so
        // the quads below can take s + 1 without wrapping round.
        for (int s = 0; s <= segments; ++s) {
            const float azimuth = 2.0f * kPi * static_cast<float>(s) / segments;
            const glm::vec3 n{std::sin(polar) * std::cos(azimuth), std::cos(polar),
                              std::sin(polar) * std::sin(azimuth)};
            Add(g, n * radius + glm::vec3(0, offset, 0), n);
        }
        if (ring == rings / 2 && stretch > 0.0f) {
            // The equator twice, once per half, so the straight part gets its own quads.
            for (int s = 0; s <= segments; ++s) {
                const float azimuth = 2.0f * kPi * static_cast<float>(s) / segments;
                const glm::vec3 n{std::cos(azimuth), 0, std::sin(azimuth)};
                Add(g, n * radius - glm::vec3(0, stretch * 0.5f, 0), n);
            }
        }
    }
    // Counted from the vertices because a stretched body has one row more. With the coarse detail
    // a sphere has 77 vertices in rows of 11, so 6 bands of quads; a capsule has 88, so 7.
    const int rows = static_cast<int>(g.vertices.size()) / (segments + 1) - 1;
    for (int r = 0; r < rows; ++r)
        for (int s = 0; s < segments; ++s) {
            const auto a = static_cast<std::uint32_t>(r * (segments + 1) + s);
            const auto b = static_cast<std::uint32_t>((r + 1) * (segments + 1) + s);
            // At a pole the whole row falls on one point, so one triangle of each quad there has
            // practically no area and adds nothing visible.
            Quad(g, a, a + 1, b + 1, b);
        }
    return g;
}

// A disc as a fan round its centre. It has its own rim vertices because those of the cylinder's
// side carry normals pointing outwards, not along the axis, and sharing them would smear the light
// over the edge.
void Cap(Geometry& g, float y, float normalY, int segments) {
    const std::uint32_t centre = Add(g, {0, y, 0}, {0, normalY, 0});
    for (int s = 0; s < segments; ++s) {
        const float a0 = 2.0f * kPi * static_cast<float>(s) / segments;
        const float a1 = 2.0f * kPi * static_cast<float>(s + 1) / segments;
        const std::uint32_t p0 = Add(g, {0.5f * std::cos(a0), y, 0.5f * std::sin(a0)}, {0, normalY, 0});
        const std::uint32_t p1 = Add(g, {0.5f * std::cos(a1), y, 0.5f * std::sin(a1)}, {0, normalY, 0});
        g.indices.insert(g.indices.end(), {centre, p0, p1});
    }
}

Geometry Cylinder(Detail detail) {
    Geometry g;
    const int segments = detail.segments;
    // Vertices go in as pairs, top at even indices and bottom at odd ones. For s = 3 the quad
    // below joins 6 and 7 to the next pair, 8 and 9; the repeated last pair closes the seam.
    for (int s = 0; s <= segments; ++s) {
        const float azimuth = 2.0f * kPi * static_cast<float>(s) / segments;
        const glm::vec3 n{std::cos(azimuth), 0, std::sin(azimuth)};
        Add(g, n * 0.5f + glm::vec3(0, 0.5f, 0), n);
        Add(g, n * 0.5f - glm::vec3(0, 0.5f, 0), n);
    }
    for (int s = 0; s < segments; ++s) {
        const auto top = static_cast<std::uint32_t>(2 * s);
        Quad(g, top, top + 2, top + 3, top + 1);
    }
    Cap(g, 0.5f, 1.0f, segments);
    Cap(g, -0.5f, -1.0f, segments);
    return g;
}

Geometry Wheel(Detail detail) {
    Geometry g = Cylinder(detail);
    // A quarter turn about Z takes the axis from Y to X; a rotation keeps the winding.
    for (Vertex& v : g.vertices) {
        // The top centre (0, 0.5, 0) goes to (0.5, 0, 0), for instance. Normals take the same turn
        // as positions, or the light would fall as on an upright cylinder.
        v.position = {v.position.y, -v.position.x, v.position.z};
        v.normal = {v.normal.y, -v.normal.x, v.normal.z};
    }
    return g;
}

// Each generator above only has to get its normals right; the winding is made
// to agree with them here, once, so no primitive can end up culled inside out.
void WindOutwards(Geometry& g) {
    for (std::size_t i = 0; i + 2 < g.indices.size(); i += 3) {
        const Vertex& a = g.vertices[g.indices[i]];
        const Vertex& b = g.vertices[g.indices[i + 1]];
        const Vertex& c = g.vertices[g.indices[i + 2]];
        // The cross product points to the side from which the triangle looks counter-clockwise. If
        // it opposes the summed vertex normals, swapping two corners reverses it. The box's first
        // triangle gives (-1, 0, 0) against normals summing to (3, 0, 0), a dot product of -3, so
        // it is swapped.
        const glm::vec3 face = glm::cross(b.position - a.position, c.position - a.position);
        if (glm::dot(face, a.normal + b.normal + c.normal) < 0.0f)
            std::swap(g.indices[i + 1], g.indices[i + 2]);
    }
}

} // namespace

Geometry MeshLibrary::Build(PrimitiveMesh mesh, Level level) {
    // The level matters only to the round shapes; Box and Plane take no detail.
    const Detail detail = level == Level::Fine ? kFine : level == Level::Coarse ? kCoarse : kTiny;
    Geometry g;
    switch (mesh) {
    case PrimitiveMesh::Plane:
        g = Plane();
        break;
    case PrimitiveMesh::Sphere:
        g = RoundedBody(0.5f, 0.0f, detail);
        break;
    case PrimitiveMesh::Cylinder:
        g = Cylinder(detail);
        break;
    case PrimitiveMesh::Wheel:
        g = Wheel(detail);
        break;
    case PrimitiveMesh::Capsule:
        // Two half spheres of radius 0.25 and a straight part of 0.5 add up to the height of 1.
        g = RoundedBody(0.25f, 0.5f, detail);
        break;
    case PrimitiveMesh::Box:
    default:
        g = Box();
        break;
    }
    WindOutwards(g);
    return g;
}

MeshLibrary::MeshLibrary() {
    for (std::size_t i = 0; i < meshes.size(); ++i) {
        // The array position encodes both choices: with six shapes, i = 8 is shape 2 at level 1,
        // Coarse. This relies on the enumerators of both types counting up from zero.
        const Geometry g = Build(static_cast<PrimitiveMesh>(i % kCount), static_cast<Level>(i / kCount));
        GpuMesh& m = meshes[i];
        glGenVertexArrays(1, &m.vertexArray);
        glBindVertexArray(m.vertexArray);
        glGenBuffers(1, &m.vertexBuffer);
        glBindBuffer(GL_ARRAY_BUFFER, m.vertexBuffer);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(g.vertices.size() * sizeof(Vertex)),
                     g.vertices.data(), GL_STATIC_DRAW);
        glGenBuffers(1, &m.indexBuffer);
        // The vertex array records this binding, so it has to be made while that array is bound,
        // and the index buffer must not be unbound before the array is.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.indexBuffer);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(g.indices.size() * sizeof(std::uint32_t)), g.indices.data(),
                     GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              BufferOffset(offsetof(Vertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              BufferOffset(offsetof(Vertex, normal)));
        m.indexCount = static_cast<int>(g.indices.size());
    }
    // Leaves no vertex array bound, so that later buffer bindings cannot alter the last mesh's.
    glBindVertexArray(0);
}

// Deleting GL objects needs the context that made them, so the library must go before the context
// does.
MeshLibrary::~MeshLibrary() {
    for (GpuMesh& m : meshes) {
        glDeleteBuffers(1, &m.indexBuffer);
        glDeleteBuffers(1, &m.vertexBuffer);
        glDeleteVertexArrays(1, &m.vertexArray);
    }
}

const MeshLibrary::GpuMesh& MeshLibrary::Get(PrimitiveMesh mesh, Level level) const {
    const auto index = static_cast<std::size_t>(mesh);
    // A negative value becomes a huge one when cast to size_t, so the single comparison catches
    // both ends of the range. Shape 2 at Coarse gives 2 + 1 * 6 = 8, matching the constructor.
    return meshes[(index < kCount ? index : 0) + static_cast<std::size_t>(level) * kCount];
}

} // namespace roamer
