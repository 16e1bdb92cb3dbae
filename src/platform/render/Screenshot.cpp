#include "platform/render/Screenshot.h"

#include <epoxy/gl.h>

#include <algorithm>

#include <stb_image_write.h>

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

bool Screenshot::WritePng(const std::string& path) const {
    if (size.x <= 0 || size.y <= 0)
        return false;
    return stbi_write_png(path.c_str(), size.x, size.y, 4, rgba.data(), size.x * 4) != 0;
}

} // namespace roamer
