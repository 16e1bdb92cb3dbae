/*
 * Assembles a glTF 2.0 binary container in memory from plain vertex data. Callers fill parts and
 * materials and hand them to the builder's Add methods, which append entries to a JSON tree and
 * raw bytes to one shared buffer, and return the new entry's index. Later calls refer to earlier
 * entries by that index, so images come before the materials that use them, materials before
 * meshes, meshes before nodes and children before their parents. Build comes last and wraps both
 * halves with headers and padding. Nothing is validated, so a test can damage the tree or the
 * buffer before building.
 */
#pragma once

// Small glTF binary files made in the tests, so no model is committed: parts
// of triangles with their materials, placed by nodes, written as a .glb.

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <nlohmann/json.hpp>
#include <stb_image_write.h>

namespace roamer::test {

// The data of one glTF primitive. There must be at least one position, since the accessor's bounds
// start from the first; normals, uvs and indices may be empty and are then left out of the file.
struct GlbPart {
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;
    std::vector<glm::vec2> uvs;
    std::vector<std::uint32_t> indices;
    int material = -1;
};

// Filled as an aggregate by the tests, so the order of the fields matters.
struct GlbMaterial {
    std::string name;
    glm::vec4 color{1.0f};
    glm::vec3 emissive{0.0f};
    bool blend = false;
    // An index from AddImage; a negative value means no picture.
    int image = -1;
};

// A PNG of `width` x `height` pixels, 4 bytes each, rows from the top.
inline std::string PngBytes(int width, int height, const std::vector<std::uint8_t>& rgba) {
    std::string png;
    // The encoder hands its output to the callback in pieces of its own choosing, so the callback
    // appends. The last argument is the stride: rows lie tightly packed, and rgba must hold width
    // * height * 4 bytes.
    stbi_write_png_to_func(
        [](void* context, void* data, int size) {
            static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                                       static_cast<std::size_t>(size));
        },
        &png, width, height, 4, rgba.data(), width * 4);
    return png;
}

// A cube of `size` around `centre`, in the file's own axes, faces wound
// counter-clockwise seen from outside, each face's uv 0..1.
inline GlbPart Cube(glm::vec3 centre, float size, int material = -1) {
    GlbPart part;
    part.material = material;
    const glm::vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    // Six faces with four vertices of their own, 24 in all: a corner cannot be shared, because its
    // normal and uv differ from face to face.
    for (int a = 0; a < 3; ++a)
        for (float side : {1.0f, -1.0f}) {
            const glm::vec3 n = axes[a] * side;
            const glm::vec3 u = axes[(a + 1) % 3] * (size * 0.5f);
            const glm::vec3 v = axes[(a + 2) % 3] * (size * 0.5f);
            const glm::vec3 c = centre + n * (size * 0.5f);
            // Taken before this face's vertices are added, so it runs 0, 4, 8 and so on.
            const auto base = static_cast<std::uint32_t>(part.positions.size());
            const glm::vec3 corners[4] = {c - u - v, c + u - v, c + u + v, c - u + v};
            // glTF puts uv (0, 0) at the picture's top left, so the corner at -u -v gets (0, 1),
            // the bottom left.
            const glm::vec2 uvs[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
            for (int k = 0; k < 4; ++k) {
                part.positions.push_back(corners[k]);
                part.normals.push_back(n);
                part.uvs.push_back(uvs[k]);
            }
            std::uint32_t tri[6] = {base, base + 1, base + 2, base, base + 2, base + 3};
            // The axes follow in cyclic order, so u x v points along the positive axis. On the
            // negative sides n is reversed but u and v are not: for -X the cross product is +X,
            // the dot product is negative, and the swaps turn 0 1 2, 0 2 3 into 0 2 1, 0 3 2.
            if (glm::dot(glm::cross(corners[1] - corners[0], corners[2] - corners[0]), n) < 0.0f) {
                std::swap(tri[1], tri[2]);
                std::swap(tri[4], tri[5]);
            }
            part.indices.insert(part.indices.end(), tri, tri + 6);
        }
    return part;
}

class GlbBuilder {
public:
    int AddMaterial(const GlbMaterial& m) {
        nlohmann::json j = {
            {"name", m.name},
            {"pbrMetallicRoughness", {{"baseColorFactor", {m.color.r, m.color.g, m.color.b, m.color.a}}}},
            {"emissiveFactor", {m.emissive.r, m.emissive.g, m.emissive.b}}};
        if (m.blend)
            j["alphaMode"] = "BLEND";
        // A glTF material names a texture, which in turn names the image, so a texture entry is
        // added here and the material takes the index it has just received.
        if (m.image >= 0) {
            json["textures"].push_back({{"source", m.image}});
            j["pbrMetallicRoughness"]["baseColorTexture"] = {{"index", json["textures"].size() - 1}};
        }
        // A missing key starts as null and becomes an array at the first push_back, so a list
        // appears in the file once something is added to it.
        json["materials"].push_back(j);
        return static_cast<int>(json["materials"].size()) - 1;
    }
    int AddImage(const std::string& png) {
        // View adds to the same JSON tree while this array is being referred to; that works
        // because the tree keeps its objects in a std::map, whose references survive insertions.
        json["images"].push_back({{"bufferView", View(png)}, {"mimeType", "image/png"}});
        return static_cast<int>(json["images"].size()) - 1;
    }
    int AddMesh(const std::vector<GlbPart>& parts) {
        nlohmann::json primitives = nlohmann::json::array();
        for (const GlbPart& p : parts) {
            // Positions carry min and max because glTF requires them on that attribute.
            nlohmann::json primitive = {{"attributes", {{"POSITION", Accessor(p.positions, "VEC3", true)}}}};
            if (!p.normals.empty())
                primitive["attributes"]["NORMAL"] = Accessor(p.normals, "VEC3", false);
            if (!p.uvs.empty())
                primitive["attributes"]["TEXCOORD_0"] = Accessor(p.uvs, "VEC2", false);
            if (!p.indices.empty())
                primitive["indices"] = Indices(p.indices);
            if (p.material >= 0)
                primitive["material"] = p.material;
            primitives.push_back(primitive);
        }
        json["meshes"].push_back({{"primitives", primitives}});
        return static_cast<int>(json["meshes"].size()) - 1;
    }
    int AddNode(int mesh, glm::vec3 translation = glm::vec3(0.0f), glm::quat rotation = glm::quat(1, 0, 0, 0),
                glm::vec3 scale = glm::vec3(1.0f), const std::vector<int>& children = {}) {
        // glTF stores a quaternion as x, y, z, w, whereas glm's constructor, as in the default
        // argument, takes w first.
        nlohmann::json node = {{"translation", {translation.x, translation.y, translation.z}},
                               {"rotation", {rotation.x, rotation.y, rotation.z, rotation.w}},
                               {"scale", {scale.x, scale.y, scale.z}}};
        if (mesh >= 0)
            node["mesh"] = mesh;
        if (!children.empty())
            node["children"] = children;
        json["nodes"].push_back(node);
        return static_cast<int>(json["nodes"].size()) - 1;
    }

    // The file, with `roots` as its one scene's nodes.
    std::string Build(const std::vector<int>& roots) {
        json["asset"] = {{"version", "2.0"}};
        json["scenes"] = {{{"nodes", roots}}};
        json["scene"] = 0;
        // A buffer entry put in by a test is kept, so its damage reaches the file. The length is
        // that of the unpadded bytes, and the entry stays in the tree, so everything must be added
        // before Build.
        if (!json.contains("buffers"))
            json["buffers"] = {{{"byteLength", bin.size()}}};
        std::string text = json.dump();
        // Chunks must be a multiple of four bytes long. JSON is padded with spaces, which a parser
        // skips: 125 bytes become 128.
        while (text.size() % 4 != 0)
            text += ' ';
        std::string body = bin;
        while (body.size() % 4 != 0)
            body += '\0';
        std::string out = "glTF";
        Word(out, 2);
        // The total counts the 12-byte file header and an 8-byte header for each chunk: 128 bytes
        // of JSON and 84 of data give 12 + 8 + 128 + 8 + 84 = 240.
        Word(out, static_cast<std::uint32_t>(12 + 8 + text.size() + 8 + body.size()));
        Word(out, static_cast<std::uint32_t>(text.size()));
        out += "JSON";
        out += text;
        Word(out, static_cast<std::uint32_t>(body.size()));
        // The length is given because a plain literal would end at its zero byte.
        out += std::string("BIN\0", 4);
        out += body;
        return out;
    }

    nlohmann::json json = nlohmann::json::object();
    std::string bin;

private:
    // Copies the value in the machine's own byte order; the format is little-endian, so the tests
    // rely on a little-endian host.
    static void Word(std::string& out, std::uint32_t value) {
        char bytes[4];
        std::memcpy(bytes, &value, 4);
        out.append(bytes, 4);
    }
    int View(const std::string& bytes) {
        // Starts each view on a four-byte boundary, as floats and 32-bit indices need: after a
        // 70-byte picture the next view begins at 72. The offset must be recorded before the bytes
        // are appended.
        while (bin.size() % 4 != 0)
            bin += '\0';
        json["bufferViews"].push_back(
            {{"buffer", 0}, {"byteOffset", bin.size()}, {"byteLength", bytes.size()}});
        bin += bytes;
        return static_cast<int>(json["bufferViews"].size()) - 1;
    }
    template <class V> int Accessor(const std::vector<V>& values, const char* type, bool bounds) {
        // The vectors are copied as they lie in memory, tightly packed floats, so the view needs
        // no stride.
        const std::string bytes(reinterpret_cast<const char*>(values.data()), values.size() * sizeof(V));
        nlohmann::json a = {
            {"bufferView", View(bytes)}, {"componentType", 5126}, {"count", values.size()}, {"type", type}};
        if (bounds) {
            // Bounds are taken per component and need not be a real vertex: (1, 0, 0) and (0, 0,
            // 1) have the maximum (1, 0, 1).
            V lo = values.front(), hi = values.front();
            for (const V& v : values) {
                lo = glm::min(lo, v);
                hi = glm::max(hi, v);
            }
            a["min"] = nlohmann::json::array();
            a["max"] = nlohmann::json::array();
            for (int i = 0; i < V::length(); ++i) {
                a["min"].push_back(lo[i]);
                a["max"].push_back(hi[i]);
            }
        }
        json["accessors"].push_back(a);
        return static_cast<int>(json["accessors"].size()) - 1;
    }
    int Indices(const std::vector<std::uint32_t>& indices) {
        const std::string bytes(reinterpret_cast<const char*>(indices.data()), indices.size() * 4);
        json["accessors"].push_back({{"bufferView", View(bytes)},
                                     {"componentType", 5125},
                                     {"count", indices.size()},
                                     {"type", "SCALAR"}});
        return static_cast<int>(json["accessors"].size()) - 1;
    }
};

} // namespace roamer::test
