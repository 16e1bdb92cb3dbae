#include "platform/render/TextureLibrary.h"

#include <epoxy/gl.h>

#include <optional>
#include <utility>

#include "platform/engine/Files.h"
#include "platform/engine/Log.h"

namespace roamer {
namespace {

// Large enough that filtered like every other texture its checks stay sharp.
GltfModel::Image Checks() {
    constexpr int kSide = 64;
    GltfModel::Image image;
    image.width = kSide;
    image.height = kSide;
    image.rgba.resize(std::size_t{kSide} * kSide * 4);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            const bool magenta = ((x / 16) + (y / 16)) % 2 == 0;
            std::uint8_t* p =
                &image.rgba[(static_cast<std::size_t>(y) * kSide + static_cast<std::size_t>(x)) * 4];
            p[0] = magenta ? 255 : 0;
            p[1] = 0;
            p[2] = magenta ? 255 : 0;
            p[3] = 255;
        }
    return image;
}

GltfModel::Image White() {
    GltfModel::Image image;
    image.width = 1;
    image.height = 1;
    image.rgba = {255, 255, 255, 255};
    return image;
}

} // namespace

TextureLibrary::TextureLibrary() {
    Keep(Checks());
    Keep(White());
}

TextureLibrary::~TextureLibrary() {
    for (const Entry& e : entries)
        if (e.id != 0)
            glDeleteTextures(1, &e.id);
}

int TextureLibrary::Keep(GltfModel::Image image) {
    entries.push_back({std::move(image), 0});
    pending = true;
    return static_cast<int>(entries.size()) - 1;
}

int TextureLibrary::Resolve(const std::string& name, const std::filesystem::path& folder, Log& log) {
    if (const auto it = byName.find(name); it != byName.end())
        return it->second;
    std::string why;
    const std::optional<std::string> bytes = ReadFileInFolder(folder, name, "assets/textures/", why);
    int index = kPlaceholder;
    if (bytes) {
        GltfModel::Image image;
        if (GltfModel::DecodeImage(*bytes, image))
            index = Keep(std::move(image));
        else
            why = image.error;
    }
    if (index == kPlaceholder)
        log.Error("texture \"" + name + "\": " + why + "; drawn as magenta checks");
    byName.emplace(name, index);
    return index;
}

int TextureLibrary::Add(GltfModel::Image image, const std::string& what, Log& log) {
    if (image.rgba.empty()) {
        log.Error(what + " " + (image.error.empty() ? std::string("holds no pixels") : image.error) +
                  "; drawn as magenta checks");
        return kPlaceholder;
    }
    return Keep(std::move(image));
}

void TextureLibrary::Upload() {
    if (!pending)
        return;
    pending = false;
    for (Entry& e : entries) {
        if (e.id != 0 || e.image.rgba.empty())
            continue;
        glGenTextures(1, &e.id);
        glBindTexture(GL_TEXTURE_2D, e.id);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        // Rows go up as they come, the picture's top row first: texture
        // coordinates then read as a mesh file's do (v down from the top).
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, e.image.width, e.image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     e.image.rgba.data());
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
        // Mipmaps keep a tiled road from shimmering in the distance; the
        // nearest level, not a blend of two, is what the software renderer
        // can afford. Every texture, the plain white of untextured parts
        // too, is filtered alike: the software renderer compiles a shader
        // anew for each way of sampling it meets, in the middle of a frame.
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        e.image.rgba.clear();
        e.image.rgba.shrink_to_fit();
    }
    glBindTexture(GL_TEXTURE_2D, 0);
}

unsigned TextureLibrary::Id(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= entries.size())
        return entries[kPlaceholder].id;
    return entries[static_cast<std::size_t>(index)].id;
}

} // namespace roamer
