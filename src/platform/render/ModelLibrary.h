#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/render/GltfModel.h"
#include "platform/render/TextureLibrary.h"

namespace roamer {

class Log;
class MeshRenderer;

// The mesh files the scene draws (.glb under assets/meshes/) and the
// textures, each file read once, the first time a MeshRenderer names it, and
// uploaded once, before the next frame is drawn. A MeshRenderer keeps the
// indices it was given (MeshRenderer::fileSlots), so a frame looks nothing
// up by name. A file that is missing or damaged logs one error line and is
// drawn as the placeholder: a box of the object's size in magenta and black
// checks, so it shows where it stands and nothing stops.
//
// Resolving needs no GL context (the scene snapshot does it); Upload and the
// destructor need the presenter's.
class ModelLibrary {
public:
    static constexpr int kPlaceholder = 0;

    struct Part {
        unsigned vertexArray = 0;
        unsigned vertexBuffer = 0;
        unsigned indexBuffer = 0;
        int indexCount = 0;
        int texture = TextureLibrary::kWhite;
        glm::vec4 color{1.0f};
        glm::vec3 emissive{0.0f};
        bool paint = true; // takes the renderer's colour (MeshRenderer.h says which)
        bool blend = false;
        bool doubleSided = false;
    };
    struct Model {
        std::vector<Part> parts;
        float radius = 0.0f;              // round the object's origin, in the model's units
        std::optional<GltfModel> waiting; // read, not yet uploaded
    };

    ModelLibrary();
    ~ModelLibrary();
    ModelLibrary(const ModelLibrary&) = delete;
    ModelLibrary& operator=(const ModelLibrary&) = delete;

    // Fills the renderer's slots for its meshFile and texture, from the
    // assets folder, loading what no one asked for before; keeps them while
    // the names stay. model -1 is the renderer's primitive; texture -1, none.
    void Resolve(const MeshRenderer& renderer, const std::filesystem::path& assets, Log& log);
    int ResolveModel(const std::string& name, const std::filesystem::path& folder, Log& log);

    // Uploads every model and texture resolved since the last call.
    void Upload();
    const Model& Get(int index) const;
    int Count() const { return static_cast<int>(models.size()); }
    TextureLibrary& Textures() { return textures; }
    const TextureLibrary& Textures() const { return textures; }
    // Tells this library's slots from another's (a presenter made again).
    std::uint32_t Serial() const { return serial; }

private:
    int Keep(GltfModel model);

    TextureLibrary textures;
    std::vector<Model> models;
    std::unordered_map<std::string, int> byName;
    bool pending = false;
    std::uint32_t serial;
};

} // namespace roamer
