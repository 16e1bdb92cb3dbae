#pragma once

#include <string_view>

namespace roamer {

// Named physics and drawing layers (0..31). Scene files may name a layer or
// give its number.
struct Layers {
    static constexpr int kDefault = 0;
    static constexpr int kIgnoreRaycast = 2;
    static constexpr int kUI = 5;
    static constexpr int kTrafficCollider = 8;
    static constexpr int kPlayer = 9;

    // -1 for an unknown name.
    static int NameToLayer(std::string_view name);
    static std::string_view LayerToName(int layer);
};

} // namespace roamer
