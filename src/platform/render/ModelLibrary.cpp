/*
 * Loads mesh files by name, keeps each as plain data until it can be uploaded, and then holds its
 * GPU parts. Resolve turns a renderer's file names into indices and caches them in the renderer;
 * ResolveModel reads and parses a file on its first use and hands its pictures to the texture
 * library. Upload, which needs a current GL context, later moves the waiting models to the GPU,
 * and Get returns a model by index. Model 0 is a built-in box that stands in for files that cannot
 * be used.
 */
#include "platform/render/ModelLibrary.h"

#include <epoxy/gl.h>

#include <atomic>
#include <cmath>
#include <cstddef>
#include <utility>

#include "platform/engine/Files.h"
#include "platform/engine/Log.h"
#include "platform/engine/MeshRenderer.h"
#include "platform/render/GlBuffers.h"
#include "platform/render/MeshLibrary.h"

namespace roamer {
namespace {

// The unit box, each face stretched over the checks once.
GltfModel PlaceholderBox() {
    GltfModel model;
    GltfModel::Part part;
    const MeshLibrary::Geometry box = MeshLibrary::Build(PrimitiveMesh::Box, true);
    for (const MeshLibrary::Vertex& v : box.vertices) {
        // The normal's main axis is left out and the other two coordinates become the texture's.
        // They run from -0.5 to 0.5, so adding 0.5 covers the picture once: on the +X face the
        // corner (0.5, -0.5, 0.5) gets (1, 0).
        const glm::vec3 a = glm::abs(v.normal);
        const glm::vec3& p = v.position;
        const glm::vec2 uv = a.x > 0.5f   ? glm::vec2(p.z, p.y)
                             : a.y > 0.5f ? glm::vec2(p.x, p.z)
                                          : glm::vec2(p.x, p.y);
        part.vertices.push_back({v.position, v.normal, uv + 0.5f});
    }
    part.indices = box.indices;
    part.material = 0;
    model.parts.push_back(std::move(part));
    GltfModel::Material checks;
    checks.name = "Placeholder";
    model.materials.push_back(checks);
    model.radius = MeshLibrary::kBoundingRadius;
    return model;
}

// Numbers start at 1 and are not shared by two libraries in one run, even if they are made on
// different threads. Resolve uses them to tell whose indices a renderer has cached.
std::uint32_t NextSerial() {
    static std::atomic<std::uint32_t> last{0};
    return ++last;
}

} // namespace

ModelLibrary::ModelLibrary() : serial(NextSerial()) {
    // This has to be the first model kept, because the index it gets is the one kPlaceholder
    // stands for.
    Keep(PlaceholderBox());
    // The placeholder's one part: the checks, not the renderer's colour.
    Model& placeholder = models[kPlaceholder];
    // By the time of Upload a material's image is an index into the texture library, not into the
    // model's own images. The placeholder has no images, so its index is set directly.
    placeholder.waiting->materials[0].image = 0;
}

// Needs the GL context still current. A model that was never uploaded has no parts, so there is
// nothing to delete for it.
ModelLibrary::~ModelLibrary() {
    for (Model& m : models)
        for (Part& p : m.parts) {
            glDeleteBuffers(1, &p.indexBuffer);
            glDeleteBuffers(1, &p.vertexBuffer);
            glDeleteVertexArrays(1, &p.vertexArray);
        }
}

// Makes no GL calls; it only queues the model for the next Upload. The radius is copied out first
// because the data is moved away and later freed, while the radius stays in use. Models are only
// appended, so an index once returned keeps its meaning.
int ModelLibrary::Keep(GltfModel model) {
    Model kept;
    kept.radius = model.radius;
    kept.waiting = std::move(model);
    models.push_back(std::move(kept));
    pending = true;
    return static_cast<int>(models.size()) - 1;
}

void ModelLibrary::Resolve(const MeshRenderer& renderer, const std::filesystem::path& assets, Log& log) {
    MeshRenderer::FileSlots& slots = renderer.fileSlots;
    // The usual case: nothing has changed since the last call, so no lookup is needed. The serial
    // is compared too, because indices cached from another library would point at unrelated models
    // here.
    if (slots.library == serial && slots.meshFile == renderer.meshFile && slots.texture == renderer.texture)
        return;
    slots.library = serial;
    slots.meshFile = renderer.meshFile;
    slots.texture = renderer.texture;
    // -1 records that the renderer names no file, which differs from a file that failed: that one
    // gets the placeholder's index.
    slots.model = renderer.meshFile.empty() ? -1 : ResolveModel(renderer.meshFile, assets / "meshes", log);
    slots.textureIndex =
        renderer.texture.empty() ? -1 : textures.Resolve(renderer.texture, assets / "textures", log);
}

int ModelLibrary::ResolveModel(const std::string& name, const std::filesystem::path& folder, Log& log) {
    // Failures are remembered as well, so a bad file is read and reported once, not each time a
    // renderer names it. A file changed on disk is not read again under the same name.
    if (const auto it = byName.find(name); it != byName.end())
        return it->second;
    std::string why;
    const std::optional<std::string> bytes = ReadFileInFolder(folder, name, "assets/meshes/", why);
    int index = kPlaceholder;
    if (bytes) {
        if (std::optional<GltfModel> model = GltfModel::Parse(*bytes, why))
            index = Keep(std::move(*model));
        else
            why = "the file " + why;
    }
    // Comparing with the placeholder's index is enough to detect failure: that slot was taken in
    // the constructor, so a loaded model gets a higher one.
    if (index == kPlaceholder) {
        log.Error("mesh \"" + name + "\": " + why + "; drawn as a magenta box");
    } else {
        // Its pictures become textures now, so that one that will not decode
        // is reported with the file's name, once.
        GltfModel& model = *models[static_cast<std::size_t>(index)].waiting;
        // Maps the file's image numbers to texture indices. If images 0 and 1 become textures 5
        // and 6, a material with image 1 ends up with 6. The model's data is still waiting at this
        // point, since only Upload releases it.
        std::vector<int> imageTextures;
        for (std::size_t i = 0; i < model.images.size(); ++i)
            imageTextures.push_back(textures.Add(std::move(model.images[i]),
                                                 "mesh \"" + name + "\": image " + std::to_string(i), log));
        for (GltfModel::Material& m : model.materials)
            m.image = m.image >= 0 ? imageTextures[static_cast<std::size_t>(m.image)] : -1;
        // The pictures have been moved out and no material refers to this list any more.
        model.images.clear();
    }
    byName.emplace(name, index);
    return index;
}

void ModelLibrary::Upload() {
    // Comes before the check on models, since a renderer can name a new texture without bringing
    // in a new model.
    textures.Upload();
    if (!pending)
        return;
    pending = false;
    for (std::size_t index = 0; index < models.size(); ++index) {
        Model& m = models[index];
        // Empty means that the model was uploaded by an earlier call; going on would add its parts
        // a second time.
        if (!m.waiting)
            continue;
        const GltfModel& source = *m.waiting;
        for (const GltfModel::Part& from : source.parts) {
            Part p;
            glGenVertexArrays(1, &p.vertexArray);
            glBindVertexArray(p.vertexArray);
            glGenBuffers(1, &p.vertexBuffer);
            glBindBuffer(GL_ARRAY_BUFFER, p.vertexBuffer);
            glBufferData(GL_ARRAY_BUFFER,
                         static_cast<GLsizeiptr>(from.vertices.size() * sizeof(GltfModel::Vertex)),
                         from.vertices.data(), GL_STATIC_DRAW);
            glGenBuffers(1, &p.indexBuffer);
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, p.indexBuffer);
            glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                         static_cast<GLsizeiptr>(from.indices.size() * sizeof(std::uint32_t)),
                         from.indices.data(), GL_STATIC_DRAW);
            glEnableVertexAttribArray(0);
            glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(GltfModel::Vertex),
                                  BufferOffset(offsetof(GltfModel::Vertex, position)));
            glEnableVertexAttribArray(1);
            glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(GltfModel::Vertex),
                                  BufferOffset(offsetof(GltfModel::Vertex, normal)));
            // Positions and normals use the same slots as MeshLibrary's meshes. Those have no
            // texture coordinates and leave slot 10 disabled.
            glEnableVertexAttribArray(10);
            glVertexAttribPointer(10, 2, GL_FLOAT, GL_FALSE, sizeof(GltfModel::Vertex),
                                  BufferOffset(offsetof(GltfModel::Vertex, uv)));
            p.indexCount = static_cast<int>(from.indices.size());
            // A part without a material keeps the defaults that Part declares.
            if (from.material >= 0) {
                const GltfModel::Material& material =
                    source.materials[static_cast<std::size_t>(from.material)];
                p.color = material.baseColor;
                p.emissive = material.emissive;
                // The flag hangs on the material's exact name, capital letter included.
                p.paint = material.name == "Paint";
                p.blend = material.blend;
                p.doubleSided = material.doubleSided;
                p.texture = material.image >= 0 ? material.image : TextureLibrary::kWhite;
            }
            if (index == kPlaceholder)
                p.paint = false;
            m.parts.push_back(p);
        }
        // Frees the copy in main memory, and marks the model as done for the next Upload.
        m.waiting.reset();
    }
    glBindVertexArray(0);
}

// An index out of range, -1 included, gives the placeholder, so the result can be used without a
// check. A model resolved but not yet uploaded is returned with no parts.
const ModelLibrary::Model& ModelLibrary::Get(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= models.size())
        return models[kPlaceholder];
    return models[static_cast<std::size_t>(index)];
}

} // namespace roamer
