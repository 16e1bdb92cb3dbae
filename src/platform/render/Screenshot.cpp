#include "platform/render/Screenshot.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <stdexcept>
#include <string>

#include <stb_image_write.h>

#include "platform/engine/Files.h"

namespace roamer {

Screenshot Screenshot::Read(glm::ivec2 size) {
    Screenshot shot;
    if (size.x <= 0 || size.y <= 0)
        return shot;
    shot.size = size;
    const auto rowBytes = static_cast<std::size_t>(size.x) * 4;
    shot.rgba.resize(rowBytes * static_cast<std::size_t>(size.y));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, shot.rgba.data());
    // GL counts rows from the bottom; pictures from the top.
    for (int y = 0; y < size.y / 2; ++y) {
        auto top = shot.rgba.begin() + static_cast<std::ptrdiff_t>(rowBytes * static_cast<std::size_t>(y));
        auto bottom = shot.rgba.begin() +
                      static_cast<std::ptrdiff_t>(rowBytes * static_cast<std::size_t>(size.y - 1 - y));
        std::swap_ranges(top, top + static_cast<std::ptrdiff_t>(rowBytes), bottom);
    }
    // The window has no use for alpha; a PNG viewer would show holes.
    for (std::size_t i = 3; i < shot.rgba.size(); i += 4)
        shot.rgba[i] = 255;
    return shot;
}

// Encoded in memory and written like a save: the library's own file writer
// does not check its writes, so a full disk gave a cut picture and success.
bool Screenshot::WritePng(const std::string& path, std::string* why) const {
    if (size.x <= 0 || size.y <= 0)
        return false;
    std::string png;
    const auto append = [](void* context, void* data, int length) {
        static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                                   static_cast<std::size_t>(length));
    };
    if (stbi_write_png_to_func(append, &png, size.x, size.y, 4, rgba.data(), size.x * 4) == 0)
        return false;
    try {
        WriteFileAtomically(path, png, 0644);
    } catch (const std::runtime_error& e) {
        if (why != nullptr)
            *why = e.what();
        return false;
    }
    return true;
}

} // namespace roamer
