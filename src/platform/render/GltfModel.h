#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace roamer {

// A mesh file (glTF 2.0 binary, .glb) read into plain data the presenter can
// upload: every triangle primitive of every mesh the default scene's nodes
// place, with the nodes' transforms applied, so a part is drawn with its
// object's matrix alone.
//
// Axes: a file is written in glTF's own axes (+Y up, the model's front
// towards +Z, its left towards +X) and read into the engine's (+X right), so
// a model made by any glTF tool faces the way its object does. Units are metres.
//
// Materials: the base colour factor, its texture (texture coordinates 0) and
// the emissive factor; pictures are PNG; "BLEND" materials are see-through, double-sided ones
// are drawn from both sides. Everything else in a file (skins, animations,
// cameras, other texture slots) is left out. Only data inside the file is
// read: a file that points at other files (buffers or images by name) is
// damaged, which also keeps a file from reading anything outside its folder.
class GltfModel {
public:
    struct Vertex {
        glm::vec3 position;
        glm::vec3 normal;
        glm::vec2 uv;
    };
    // Pixels, 4 bytes each, rows from the top; none when the picture in the
    // file could not be decoded (`error` says why).
    struct Image {
        int width = 0;
        int height = 0;
        std::vector<std::uint8_t> rgba;
        std::string error;
    };
    struct Material {
        std::string name;
        glm::vec4 baseColor{1.0f};
        glm::vec3 emissive{0.0f};
        int image = -1; // into images; -1: untextured
        bool blend = false;
        bool doubleSided = false;
    };
    struct Part {
        std::vector<Vertex> vertices;
        std::vector<std::uint32_t> indices; // triangles, counter-clockwise seen from outside
        int material = -1;                  // into materials; -1: the default (a plain white "Paint")
    };

    std::vector<Part> parts;
    std::vector<Material> materials;
    std::vector<Image> images;
    // Of the sphere round the object's origin that holds every vertex.
    float radius = 0.0f;

    // Reads a whole .glb file's bytes. None, with `error` set, when the file
    // is not a glTF binary, is damaged, or holds no triangles.
    static std::optional<GltfModel> Parse(std::string_view bytes, std::string& error);

    // Decodes a PNG picture's bytes to 4 bytes a pixel, rows from the top.
    // Other kinds of picture, and pictures wider or taller than
    // kMaxImageSide, are refused.
    static bool DecodeImage(std::string_view bytes, Image& image);
    static constexpr int kMaxImageSide = 4096;

    // A model's size is checked before it is read: bigger is damage.
    static constexpr std::size_t kMaxVertices = std::size_t{1} << 22;
    static constexpr std::size_t kMaxIndices = std::size_t{1} << 24;
};

} // namespace roamer
