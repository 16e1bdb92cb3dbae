#pragma once

#include <string>
#include <vector>

#include <glm/vec2.hpp>

namespace roamer {

// A picture of the window's framebuffer: RGBA rows, top row first.
struct Screenshot {
    glm::ivec2 size{0, 0};
    std::vector<unsigned char> rgba;

    // Reads what has been drawn into the window's framebuffer (before the swap).
    static Screenshot Read(glm::ivec2 size);
    // False when it cannot be written (why says so); the old file at path stays then.
    bool WritePng(const std::string& path, std::string* why = nullptr) const;
};

} // namespace roamer
