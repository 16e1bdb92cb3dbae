// Feeds arbitrary bytes to the mesh-file reader as a .glb, and to the picture
// decoder as a texture. Either must refuse with a reason or hand back what a
// draw can trust: every index inside its part's vertices, every number
// finite, pictures of the size they claim. Never a crash or a read past the
// input (the sanitizers watch).

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include <glm/geometric.hpp>

#include "platform/render/GltfModel.h"

namespace {

void Check(bool ok) {
    if (!ok)
        std::abort();
}

bool Finite(glm::vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

void CheckImage(const roamer::GltfModel::Image& image) {
    if (image.rgba.empty())
        return;
    Check(image.width > 0 && image.height > 0 && image.width <= roamer::GltfModel::kMaxImageSide &&
          image.height <= roamer::GltfModel::kMaxImageSide);
    Check(image.rgba.size() ==
          static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::string error;
    if (const std::optional<roamer::GltfModel> model = roamer::GltfModel::Parse(bytes, error)) {
        Check(!model->parts.empty() && std::isfinite(model->radius));
        for (const roamer::GltfModel::Part& part : model->parts) {
            Check(part.indices.size() % 3 == 0);
            for (std::uint32_t i : part.indices)
                Check(i < part.vertices.size());
            for (const roamer::GltfModel::Vertex& v : part.vertices)
                Check(Finite(v.position) && Finite(v.normal) &&
                      glm::length(v.position) <= model->radius * 1.0001f);
            Check(part.material < static_cast<int>(model->materials.size()));
        }
        for (const roamer::GltfModel::Material& m : model->materials)
            Check(m.image < static_cast<int>(model->images.size()));
        for (const roamer::GltfModel::Image& image : model->images)
            CheckImage(image);
    } else {
        Check(!error.empty());
    }
    roamer::GltfModel::Image image;
    if (roamer::GltfModel::DecodeImage(bytes, image))
        CheckImage(image);
    else
        Check(!image.error.empty() && image.rgba.empty());
    return 0;
}
