/*
 * Turns the bytes of a binary glTF file into triangle parts, materials and RGBA pictures in the
 * engine's axes, or gives a reason why it cannot. Parse checks the container, lets tinygltf read
 * it, decodes the pictures, copies the materials and then has a Reader walk the node tree; the
 * Reader gets its numbers through Elements, which checks ranges once on opening. Pictures and
 * materials keep the file's order, because parts and materials refer to them by index. A bad
 * picture only sets its own error, while broken geometry fails the whole model.
 */
#include "platform/render/GltfModel.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <fstream> // the library's writer needs it even with files left out

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>
#include <glm/matrix.hpp>

#include <stb_image.h>

// The library's code is compiled here, once, with its own picture decoding
// and file access left out: pictures go through DecodeImage, and a model
// reads nothing but its own bytes.
#define TINYGLTF_IMPLEMENTATION
#define TINYGLTF_NO_STB_IMAGE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#define TINYGLTF_NO_EXTERNAL_IMAGE
#define TINYGLTF_NO_FS
#include <tiny_gltf.h>

namespace roamer {
namespace {

// Node trees deeper than this are damage (or a loop).
constexpr int kMaxNodeDepth = 64;

// These four stand in for the library's file access: nothing exists, paths stay as given, and
// reads and writes fail.
bool NoFile(const std::string&, void*) {
    return false;
}
std::string SamePath(const std::string& path, void*) {
    return path;
}
// The message ends in "; " because the library may add more text after it; Parse trims what is
// left at the end.
bool NoRead(std::vector<unsigned char>*, std::string* err, const std::string& path, void*) {
    if (err != nullptr)
        *err += "refers to another file (\"" + path + "\"), which a model may not; ";
    return false;
}
bool NoWrite(std::string*, const std::string&, const std::vector<unsigned char>&, void*) {
    return false;
}

// A picture given in the file's text (a data URI) is decoded here. One in a
// buffer view is decoded after loading, once its view is checked against its
// buffer: the library hands it over without that check.
bool LoadPicture(tinygltf::Image* image, const int index, std::string*, std::string*, int, int,
                 const unsigned char* bytes, int size, void* user) {
    // Parse passes its output's picture list as the user pointer, so results land straight in the
    // model being built.
    auto& images = *static_cast<std::vector<GltfModel::Image>*>(user);
    // The bound keeps the resize below from growing the list without limit.
    if (index < 0 || index > 4096)
        return false;
    // The final number of pictures is not known here, so the list grows to fit: index 2 arriving
    // first makes three entries, two of them still blank.
    if (static_cast<std::size_t>(index) >= images.size())
        images.resize(static_cast<std::size_t>(index) + 1);
    if (image->bufferView >= 0)
        return true;
    GltfModel::Image& decoded = images[static_cast<std::size_t>(index)];
    const std::string_view data(reinterpret_cast<const char*>(bytes),
                                size > 0 ? static_cast<std::size_t>(size) : 0);
    // The result is deliberately not passed on: a picture that will not decode keeps its reason in
    // its own error, and loading goes on.
    GltfModel::DecodeImage(data, decoded);
    return true;
}

// The bytes of a buffer view, when it lies inside its buffer.
std::optional<std::string_view> ViewBytes(const tinygltf::Model& model, int viewIndex) {
    if (viewIndex < 0 || static_cast<std::size_t>(viewIndex) >= model.bufferViews.size())
        return std::nullopt;
    const tinygltf::BufferView& view = model.bufferViews[static_cast<std::size_t>(viewIndex)];
    if (view.buffer < 0 || static_cast<std::size_t>(view.buffer) >= model.buffers.size())
        return std::nullopt;
    const std::vector<unsigned char>& buffer = model.buffers[static_cast<std::size_t>(view.buffer)].data;
    // The offset is checked first, so the subtraction cannot wrap, and no sum is formed that could
    // overflow. In a buffer of 100 bytes, an offset of 60 leaves 40, so a length of 50 is refused.
    if (view.byteOffset > buffer.size() || view.byteLength > buffer.size() - view.byteOffset)
        return std::nullopt;
    return std::string_view(reinterpret_cast<const char*>(buffer.data()) + view.byteOffset, view.byteLength);
}

// An accessor's elements, checked against its buffer: `components` numbers
// of `componentType` each.
class Elements {
public:
    // Does all the range checking for the class: once it returns true, any element below Count()
    // can be read without further checks. On failure the object must not be read from.
    bool Open(const tinygltf::Model& model, int accessorIndex, int type, std::string& error) {
        if (accessorIndex < 0 || static_cast<std::size_t>(accessorIndex) >= model.accessors.size())
            return Fail(error, "an accessor that does not exist");
        const tinygltf::Accessor& a = model.accessors[static_cast<std::size_t>(accessorIndex)];
        if (a.type != type)
            return Fail(error, "an accessor of the wrong type");
        // Sparse accessors replace some elements from a second table; reading just the base data
        // would give wrong values without notice, so they are refused.
        if (a.sparse.isSparse)
            return Fail(error, "a sparse accessor");
        componentType = a.componentType;
        const int componentBytes =
            tinygltf::GetComponentSizeInBytes(static_cast<std::uint32_t>(componentType));
        const int components = tinygltf::GetNumComponentsInType(static_cast<std::uint32_t>(type));
        if (componentBytes <= 0 || components <= 0)
            return Fail(error, "an accessor of an unknown component type");
        count = a.count;
        this->components = components;
        elementBytes = static_cast<std::size_t>(componentBytes) * static_cast<std::size_t>(components);
        if (a.bufferView < 0 || static_cast<std::size_t>(a.bufferView) >= model.bufferViews.size())
            return Fail(error, "an accessor without data");
        const tinygltf::BufferView& view = model.bufferViews[static_cast<std::size_t>(a.bufferView)];
        if (view.buffer < 0 || static_cast<std::size_t>(view.buffer) >= model.buffers.size())
            return Fail(error, "a buffer view of a buffer that does not exist");
        const std::vector<unsigned char>& buffer = model.buffers[static_cast<std::size_t>(view.buffer)].data;
        // A stride of zero means the elements are packed with no gaps. A larger one skips over
        // other data interleaved between them.
        stride = view.byteStride != 0 ? view.byteStride : elementBytes;
        // A stride below the element's size would make elements overlap; 252 is the largest glTF
        // allows.
        if (stride < elementBytes || stride > 252)
            return Fail(error, "a buffer view of a bad stride");
        // Every sum below is of numbers already held to the buffer's size.
        if (view.byteOffset > buffer.size() || view.byteLength > buffer.size() - view.byteOffset)
            return Fail(error, "a buffer view past its buffer's end");
        if (a.byteOffset > view.byteLength)
            return Fail(error, "an accessor past its buffer view's end");
        const std::size_t room = view.byteLength - a.byteOffset;
        // The last element needs only its own bytes, not a whole stride. With 12-byte elements at
        // stride 16, two need 28 bytes: (28 - 12) / 16 = 1, which meets count - 1. With 27 bytes
        // the quotient is 0 and the accessor is refused. Testing count first keeps count - 1 from
        // wrapping at zero.
        if (count > 0 && (room < elementBytes || (room - elementBytes) / stride < count - 1))
            return Fail(error, "an accessor past its buffer view's end");
        // Points into the model's own buffer, so the model must outlive this object and keep its
        // buffers unchanged.
        data = buffer.data() + view.byteOffset + a.byteOffset;
        return true;
    }

    std::size_t Count() const { return count; }
    int ComponentType() const { return componentType; }

    // Meant for float accessors only; callers check ComponentType() first. Infinities and NaNs
    // become 0, so one bad number does not spread through the transforms.
    float Float(std::size_t element, int component) const {
        float value = 0.0f;
        // Copied rather than cast, since nothing here requires the file's offsets to be aligned
        // for a float.
        std::memcpy(&value, At(element, component), sizeof value);
        return std::isfinite(value) ? value : 0.0f;
    }
    // Reads a scalar index and widens it to 32 bits. The default case reads four bytes, so the
    // caller must already have limited the type to the three unsigned ones.
    std::uint32_t Unsigned(std::size_t element) const {
        const unsigned char* p = At(element, 0);
        switch (componentType) {
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
            return *p;
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
            std::uint16_t v = 0;
            std::memcpy(&v, p, sizeof v);
            return v;
        }
        default: {
            std::uint32_t v = 0;
            std::memcpy(&v, p, sizeof v);
            return v;
        }
        }
    }

private:
    static bool Fail(std::string& error, const char* what) {
        error = std::string("refers to ") + what;
        return false;
    }
    // Finds a component by stride, then by its size. For three floats at stride 16, component 1 of
    // element 2 lies at 2 * 16 + 1 * 4 = 36 bytes. It does no bounds check and relies on Open and
    // on the caller staying below Count().
    const unsigned char* At(std::size_t element, int component) const {
        const std::size_t componentBytes = elementBytes / static_cast<std::size_t>(components);
        return data + element * stride + static_cast<std::size_t>(component) * componentBytes;
    }

    const unsigned char* data = nullptr;
    std::size_t count = 0;
    // Bytes from the start of one element to the start of the next.
    std::size_t stride = 0;
    std::size_t elementBytes = 0;
    int components = 0;
    int componentType = 0;
};

// A node's transform relative to its parent. A full matrix wins over separate translation,
// rotation and scale; a list of the wrong length counts as not given and leaves the identity's
// share.
glm::mat4 NodeMatrix(const tinygltf::Node& node) {
    if (node.matrix.size() == 16) {
        glm::mat4 m;
        // Both the file and glm store columns one after another, so number 13 goes to column 3,
        // row 1, the Y translation.
        for (int i = 0; i < 16; ++i)
            m[i / 4][i % 4] = static_cast<float>(node.matrix[static_cast<std::size_t>(i)]);
        return m;
    }
    glm::mat4 m(1.0f);
    if (node.translation.size() == 3)
        m[3] = glm::vec4(static_cast<float>(node.translation[0]), static_cast<float>(node.translation[1]),
                         static_cast<float>(node.translation[2]), 1.0f);
    glm::mat3 r(1.0f);
    if (node.rotation.size() == 4) {
        // The file orders a quaternion x, y, z, w, while this constructor takes w first.
        const glm::quat q(static_cast<float>(node.rotation[3]), static_cast<float>(node.rotation[0]),
                          static_cast<float>(node.rotation[1]), static_cast<float>(node.rotation[2]));
        // The length is divided out so that a rotation cannot also scale. One of nearly zero
        // length has no direction, and the node stays unrotated.
        const float length = glm::length(q);
        if (std::isfinite(length) && length > 1e-6f)
            r = glm::mat3_cast(q / length);
    }
    glm::vec3 s(1.0f);
    if (node.scale.size() == 3)
        s = {static_cast<float>(node.scale[0]), static_cast<float>(node.scale[1]),
             static_cast<float>(node.scale[2])};
    // Scaling each rotation column gives rotation times scale directly, so scale acts first, then
    // rotation, then the translation already in column 3.
    m[0] = glm::vec4(r[0] * s.x, 0.0f);
    m[1] = glm::vec4(r[1] * s.y, 0.0f);
    m[2] = glm::vec4(r[2] * s.z, 0.0f);
    return m;
}

// Large values multiplied down a chain of nodes can overflow even when each is finite, so ReadNode
// tests the combined matrix.
bool Finite(const glm::mat4& m) {
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            if (!std::isfinite(m[c][r]))
                return false;
    return true;
}

// Smooth normals, for a part whose file gave none: each vertex takes the sum
// of its triangles' normals, weighted by their areas.
void MakeNormals(GltfModel::Part& part) {
    // Needs indices already checked against the vertices, and the final winding. The sums are left
    // at whatever length they reach; ReadPrimitive normalises them.
    for (GltfModel::Vertex& v : part.vertices)
        v.normal = glm::vec3(0.0f);
    for (std::size_t i = 0; i + 2 < part.indices.size(); i += 3) {
        GltfModel::Vertex& a = part.vertices[part.indices[i]];
        GltfModel::Vertex& b = part.vertices[part.indices[i + 1]];
        GltfModel::Vertex& c = part.vertices[part.indices[i + 2]];
        // The cross product is twice the triangle's area long, which does the weighting:
        // right-angled sides of 2 and 3 add a normal of length 6 for an area of 3.
        const glm::vec3 face = glm::cross(b.position - a.position, c.position - a.position);
        a.normal += face;
        b.normal += face;
        c.normal += face;
    }
}

// Walks the node tree and appends one part per drawable primitive to the output, with each node's
// transform baked into the vertices. Its running totals hold the vertex and index limits for the
// whole model, so a mesh used by two nodes counts twice. After a failure the output may hold some
// parts already, and Parse discards it.
class Reader {
public:
    Reader(const tinygltf::Model& model, GltfModel& out) : model(model), out(out) {}

    bool ReadNode(int index, const glm::mat4& parent, int depth, std::string& error) {
        if (index < 0 || static_cast<std::size_t>(index) >= model.nodes.size()) {
            error = "refers to a node that does not exist";
            return false;
        }
        // Roots start at depth 0, so depth 64 still passes and 65 fails. This is also what ends
        // the recursion when a node is its own descendant.
        if (depth > kMaxNodeDepth) {
            error = "has nodes nested deeper than " + std::to_string(kMaxNodeDepth) + " (or in a loop)";
            return false;
        }
        const tinygltf::Node& node = model.nodes[static_cast<std::size_t>(index)];
        // The parent goes on the left, so a vertex is moved by the node first and by its ancestors
        // after.
        const glm::mat4 world = parent * NodeMatrix(node);
        if (!Finite(world)) {
            error = "has a node transform that is not a number";
            return false;
        }
        if (node.mesh >= 0) {
            if (static_cast<std::size_t>(node.mesh) >= model.meshes.size()) {
                error = "refers to a mesh that does not exist";
                return false;
            }
            for (const tinygltf::Primitive& p : model.meshes[static_cast<std::size_t>(node.mesh)].primitives)
                if (!ReadPrimitive(p, world, error))
                    return false;
        }
        for (int child : node.children)
            if (!ReadNode(child, world, depth + 1, error))
                return false;
        return true;
    }

private:
    bool ReadPrimitive(const tinygltf::Primitive& p, const glm::mat4& world, std::string& error) {
        if (p.mode != TINYGLTF_MODE_TRIANGLES)
            return true; // points and lines have no surface to draw
        const auto position = p.attributes.find("POSITION");
        if (position == p.attributes.end()) {
            error = "has a primitive without positions";
            return false;
        }
        Elements positions;
        if (!positions.Open(model, position->second, TINYGLTF_TYPE_VEC3, error))
            return false;
        if (positions.ComponentType() != TINYGLTF_COMPONENT_TYPE_FLOAT) {
            error = "has positions that are not floats";
            return false;
        }
        // The total never passes the maximum, so the subtraction cannot wrap. It is tested before
        // any vertex storage is allocated.
        if (positions.Count() > GltfModel::kMaxVertices - vertices) {
            error = "holds more than " + std::to_string(GltfModel::kMaxVertices) + " vertices";
            return false;
        }
        vertices += positions.Count();
        Elements normals, uvs;
        bool hasNormals = false, hasUvs = false;
        // Normals that cannot be opened fail the model, but normals of another number format or
        // count are merely ignored and made from the triangles instead.
        if (const auto n = p.attributes.find("NORMAL"); n != p.attributes.end()) {
            if (!normals.Open(model, n->second, TINYGLTF_TYPE_VEC3, error))
                return false;
            hasNormals = normals.ComponentType() == TINYGLTF_COMPONENT_TYPE_FLOAT &&
                         normals.Count() == positions.Count();
        }
        if (const auto t = p.attributes.find("TEXCOORD_0"); t != p.attributes.end()) {
            if (!uvs.Open(model, t->second, TINYGLTF_TYPE_VEC2, error))
                return false;
            // Texture coordinates that do not match the positions are dropped in the same way,
            // leaving every vertex at (0, 0).
            hasUvs = uvs.ComponentType() == TINYGLTF_COMPONENT_TYPE_FLOAT && uvs.Count() == positions.Count();
        }

        GltfModel::Part part;
        // -1 stands for no material, and an index past the list is treated the same.
        part.material = p.material >= 0 && static_cast<std::size_t>(p.material) < model.materials.size()
                            ? p.material
                            : -1;
        if (p.indices >= 0) {
            Elements indices;
            if (!indices.Open(model, p.indices, TINYGLTF_TYPE_SCALAR, error))
                return false;
            const int type = indices.ComponentType();
            if (type != TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE &&
                type != TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT &&
                type != TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT) {
                error = "has indices that are not unsigned integers";
                return false;
            }
            if (indices.Count() > GltfModel::kMaxIndices - this->indices) {
                error = "holds more than " + std::to_string(GltfModel::kMaxIndices) + " indices";
                return false;
            }
            this->indices += indices.Count();
            // A leftover that does not fill a triangle is cut off: 8 indices become 6.
            part.indices.resize(indices.Count() - indices.Count() % 3);
            for (std::size_t i = 0; i < part.indices.size(); ++i) {
                part.indices[i] = indices.Unsigned(i);
                // Every later use of an index, here and in MakeNormals, relies on this check.
                if (part.indices[i] >= positions.Count()) {
                    error = "has an index past its vertices";
                    return false;
                }
            }
        } else {
            // Without indices, each three vertices in a row are a triangle, so the list is simply
            // 0, 1, 2 and so on.
            part.indices.resize(positions.Count() - positions.Count() % 3);
            for (std::size_t i = 0; i < part.indices.size(); ++i)
                part.indices[i] = static_cast<std::uint32_t>(i);
        }
        if (part.indices.empty())
            return true;

        // glTF's axes to the engine's: X mirrored. The mirror turns every
        // winding round, so each triangle's last two corners swap back.
        const glm::mat4 toEngine = glm::mat4(glm::vec4(-1, 0, 0, 0), glm::vec4(0, 1, 0, 0),
                                             glm::vec4(0, 0, 1, 0), glm::vec4(0, 0, 0, 1)) *
                                   world;
        // The inverse transpose keeps normals at right angles to their surface when a node scales
        // unevenly; the plain matrix would tilt them.
        const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(toEngine)));
        // The sign covers the node's own mirrors too. A node scaled by -1 in X cancels the axis
        // change, the determinant is positive and the corners stay as they are.
        const bool flips = glm::determinant(glm::mat3(toEngine)) < 0.0f;
        part.vertices.resize(positions.Count());
        for (std::size_t i = 0; i < part.vertices.size(); ++i) {
            GltfModel::Vertex& v = part.vertices[i];
            v.position = glm::vec3(toEngine * glm::vec4(positions.Float(i, 0), positions.Float(i, 1),
                                                        positions.Float(i, 2), 1.0f));
            if (hasNormals)
                v.normal =
                    normalMatrix * glm::vec3(normals.Float(i, 0), normals.Float(i, 1), normals.Float(i, 2));
            v.uv = hasUvs ? glm::vec2(uvs.Float(i, 0), uvs.Float(i, 1)) : glm::vec2(0.0f);
            // The radius is measured from the model's origin, not its middle, and grows across all
            // parts.
            out.radius = std::max(out.radius, glm::length(v.position));
        }
        // Must come before MakeNormals, whose cross products take their side from the corner
        // order. The swap undoes the sign the mirror brings, so made normals face the same way as
        // ones from the file would.
        if (flips)
            for (std::size_t i = 0; i + 2 < part.indices.size(); i += 3)
                std::swap(part.indices[i + 1], part.indices[i + 2]);
        if (!hasNormals)
            MakeNormals(part);
        for (GltfModel::Vertex& v : part.vertices) {
            const float length = glm::length(v.normal);
            // A vertex that no triangle uses, or only triangles without area, has a zero normal.
            // It points up instead, which avoids a division by zero.
            v.normal = std::isfinite(length) && length > 1e-12f ? v.normal / length : glm::vec3(0, 1, 0);
        }
        // The length squares its coordinates, so it can overflow to infinity while the position
        // itself is still finite; such a model is refused.
        if (!std::isfinite(out.radius)) {
            error = "has a vertex too far out to draw";
            return false;
        }
        out.parts.push_back(std::move(part));
        return true;
    }

    const tinygltf::Model& model;
    GltfModel& out;
    // Totals over every primitive read so far, not just the current one.
    std::size_t vertices = 0;
    std::size_t indices = 0;
};

// A list of the wrong length gives the fallback whole, while a number that is not finite falls
// back alone. Against white, (2, 0.5, 0, 1) becomes (1, 0.5, 0, 1) through the clamp.
glm::vec4 Vector4(const std::vector<double>& v, glm::vec4 otherwise) {
    if (v.size() != 4)
        return otherwise;
    glm::vec4 r;
    for (int i = 0; i < 4; ++i) {
        const double x = v[static_cast<std::size_t>(i)];
        r[i] = std::isfinite(x) ? static_cast<float>(std::clamp(x, 0.0, 1.0)) : otherwise[i];
    }
    return r;
}

// The same for three numbers, with black as the fallback, so a material without a usable emissive
// colour does not glow.
glm::vec3 Vector3(const std::vector<double>& v) {
    if (v.size() != 3)
        return glm::vec3(0.0f);
    glm::vec3 r;
    for (int i = 0; i < 3; ++i) {
        const double x = v[static_cast<std::size_t>(i)];
        r[i] = std::isfinite(x) ? static_cast<float>(std::clamp(x, 0.0, 1.0)) : 0.0f;
    }
    return r;
}

GltfModel::Material ReadMaterial(const tinygltf::Model& model, const tinygltf::Material& m) {
    GltfModel::Material material;
    material.name = m.name;
    material.baseColor = Vector4(m.pbrMetallicRoughness.baseColorFactor, glm::vec4(1.0f));
    material.emissive = Vector3(m.emissiveFactor);
    material.blend = m.alphaMode == "BLEND";
    // Only "BLEND" uses alpha; in the other modes a base colour with alpha 0.3 is made fully
    // opaque.
    if (!material.blend)
        material.baseColor.a = 1.0f;
    material.doubleSided = m.doubleSided;
    const int texture = m.pbrMetallicRoughness.baseColorTexture.index;
    if (texture >= 0 && static_cast<std::size_t>(texture) < model.textures.size()) {
        // A material names a texture, and the texture names the picture. The picture's index is
        // stored only if both steps are in range; otherwise the material keeps its default.
        const int source = model.textures[static_cast<std::size_t>(texture)].source;
        if (source >= 0 && static_cast<std::size_t>(source) < model.images.size())
            material.image = source;
    }
    return material;
}

// Copies four bytes from any alignment in the machine's byte order, which matches the file's on
// little-endian machines. The caller must know that at + 4 lies within the bytes.
std::uint32_t Word(std::string_view bytes, std::size_t at) {
    std::uint32_t value = 0;
    std::memcpy(&value, bytes.data() + at, sizeof value);
    return value;
}

// The binary container's header and chunk lengths against the bytes there
// are. The library checks the BIN chunk's length without the chunk's own
// 8-byte header, and then copies up to 8 bytes past the end of the file.
bool ContainerFits(std::string_view bytes, std::string& error) {
    // The reason is set before the tests it belongs to, so a plain false already carries it. The
    // text stays behind on success too, so the return value decides.
    error = "is not a glTF binary file";
    // 20 bytes are the 12-byte file header and the first chunk's 8-byte header, which makes the
    // words at 8 and 12 readable.
    if (bytes.size() < 20 || bytes.substr(0, 4) != "glTF")
        return false;
    error = "is a damaged glTF binary file (its chunks do not fit in it)";
    const std::uint64_t length = Word(bytes, 8);
    if (length > bytes.size())
        return false;
    // Added in 64 bits, so a chunk length near the 32-bit limit cannot wrap round to a small
    // number.
    const std::uint64_t jsonEnd = 20 + std::uint64_t{Word(bytes, 12)};
    if (jsonEnd > length)
        return false;
    if (jsonEnd == length)
        return true; // no BIN chunk
    // A JSON chunk of 100 bytes ends at 120, and a BIN chunk of 40 then needs 120 + 8 + 40 = 168.
    // The first comparison also guards the read of the length word.
    return jsonEnd + 8 <= length && jsonEnd + 8 + Word(bytes, static_cast<std::size_t>(jsonEnd)) <= length;
}

} // namespace

std::optional<GltfModel> GltfModel::Parse(std::string_view bytes, std::string& error) {
    // The library takes the size as an unsigned int, so a longer input would be cut short by the
    // cast below.
    if (bytes.size() > UINT_MAX) {
        error = "is too big to be a model";
        return std::nullopt;
    }
    if (!ContainerFits(bytes, error))
        return std::nullopt;
    GltfModel out;
    tinygltf::TinyGLTF loader;
    // The library keeps this address for the load, so the list itself must stay where it is until
    // loading ends.
    loader.SetImageLoader(LoadPicture, &out.images);
    loader.SetFsCallbacks({NoFile, SamePath, NoRead, NoWrite, nullptr});
    tinygltf::Model model;
    std::string err, warn;
    if (!loader.LoadBinaryFromMemory(&model, &err, &warn,
                                     reinterpret_cast<const unsigned char*>(bytes.data()),
                                     static_cast<unsigned>(bytes.size()))) {
        while (!err.empty() && (err.back() == '\n' || err.back() == ' ' || err.back() == ';'))
            err.pop_back();
        error = err.empty() ? "is not a glTF binary file" : "is not a readable glTF binary file: " + err;
        return std::nullopt;
    }
    // LoadPicture grew the list only as far as it was called for. Matching the model's count makes
    // every picture index a material can hold valid here.
    out.images.resize(model.images.size());
    for (std::size_t i = 0; i < model.images.size(); ++i) {
        Image& image = out.images[i];
        if (model.images[i].bufferView >= 0) {
            if (const std::optional<std::string_view> view = ViewBytes(model, model.images[i].bufferView))
                DecodeImage(*view, image);
            else
                image.error = "lies past its buffer's end";
        }
        // Covers pictures that nothing decoded, so each entry ends with either pixels or a reason.
        if (image.rgba.empty() && image.error.empty())
            image.error = "holds no picture data";
    }
    for (const tinygltf::Material& m : model.materials)
        out.materials.push_back(ReadMaterial(model, m));

    std::vector<int> roots;
    if (!model.scenes.empty()) {
        // A default scene that is missing or out of range falls back to the first one.
        const std::size_t scene =
            model.defaultScene >= 0 && static_cast<std::size_t>(model.defaultScene) < model.scenes.size()
                ? static_cast<std::size_t>(model.defaultScene)
                : 0;
        roots = model.scenes[scene].nodes;
    } else {
        // No scene: every node no other node holds.
        std::vector<bool> held(model.nodes.size(), false);
        for (const tinygltf::Node& n : model.nodes)
            for (int child : n.children)
                if (child >= 0 && static_cast<std::size_t>(child) < held.size())
                    held[static_cast<std::size_t>(child)] = true;
        // If every node is held by another, as in a pure loop, no root is found and the model
        // fails below as holding no triangles.
        for (std::size_t i = 0; i < held.size(); ++i)
            if (!held[i])
                roots.push_back(static_cast<int>(i));
    }
    Reader reader(model, out);
    for (int root : roots)
        if (!reader.ReadNode(root, glm::mat4(1.0f), 0, error))
            return std::nullopt;
    if (out.parts.empty()) {
        error = "holds no triangles";
        return std::nullopt;
    }
    return out;
}

// Fills the picture with four bytes a pixel, or clears it and sets its error. LoadPicture uses it
// while the library loads, and Parse afterwards for pictures in buffer views.
bool GltfModel::DecodeImage(std::string_view bytes, Image& image) {
    image = Image{};
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(INT_MAX)) {
        image.error = bytes.empty() ? "is empty" : "is too big to be a picture";
        return false;
    }
    // PNG alone: the decoder's other formats are more than textures need,
    // and one of them (16-bit PNM) reads past the end of a short file.
    if (bytes.substr(0, 8) != std::string_view("\x89PNG\r\n\x1a\n", 8)) {
        image.error = "is not a PNG picture";
        return false;
    }
    const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
    const int size = static_cast<int>(bytes.size());
    int width = 0, height = 0, channels = 0;
    // Reads just the header, so the side limit is applied before memory for the pixels is
    // allocated.
    if (stbi_info_from_memory(data, size, &width, &height, &channels) == 0) {
        image.error = std::string("is not a picture stb_image reads (") + stbi_failure_reason() + ")";
        return false;
    }
    if (width <= 0 || height <= 0 || width > kMaxImageSide || height > kMaxImageSide) {
        image.error = "is " + std::to_string(width) + " x " + std::to_string(height) + " pixels, over the " +
                      std::to_string(kMaxImageSide) + " a side a texture may be";
        return false;
    }
    // The last argument asks for four channels whatever the file holds, which is why the copy
    // below multiplies by 4 and not by the channel count.
    stbi_uc* pixels = stbi_load_from_memory(data, size, &width, &height, &channels, 4);
    if (pixels == nullptr) {
        image.error = std::string("is a damaged picture (") + stbi_failure_reason() + ")";
        return false;
    }
    image.width = width;
    image.height = height;
    image.rgba.assign(pixels,
                      pixels + static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    // The decoder owns its buffer, so it is released once the pixels are copied.
    stbi_image_free(pixels);
    return true;
}

} // namespace roamer
