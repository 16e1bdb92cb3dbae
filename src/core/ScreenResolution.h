#pragma once

#include <cstdint>
#include <string_view>

#include "platform/engine/Reflection.h"

namespace roamer {

// A screen size with its refresh rate.
struct ScreenResolution {
    static constexpr std::string_view kTypeName = "Resolution";

    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t refreshRate = 0;

    void Reflect(Reflector& r) { r("width", width)("height", height)("refreshRate", refreshRate); }
};

} // namespace roamer
