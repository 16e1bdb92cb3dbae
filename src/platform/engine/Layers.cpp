/*
 * Looks layers up by name or number in one small table, by linear search.
 */
#include "platform/engine/Layers.h"

#include <array>
#include <utility>

namespace roamer {
namespace {
constexpr std::array<std::pair<int, std::string_view>, 5> kNames{{
    {Layers::kDefault, "Default"},
    {Layers::kIgnoreRaycast, "Ignore Raycast"},
    {Layers::kUI, "UI"},
    {Layers::kTrafficCollider, "TrafficCollider"},
    {Layers::kPlayer, "Player"},
}};
}

int Layers::NameToLayer(std::string_view name) {
    for (const auto& [layer, text] : kNames)
        if (text == name)
            return layer;
    return -1;
}

// A number without a name, such as 3, gives an empty view; the other views point at string
// literals and stay valid.
std::string_view Layers::LayerToName(int layer) {
    for (const auto& [number, text] : kNames)
        if (number == layer)
            return text;
    return {};
}

} // namespace roamer
