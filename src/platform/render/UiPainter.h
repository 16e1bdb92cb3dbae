#pragma once

#include <string_view>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "platform/ui/Text.h"

struct ImDrawList;
struct ImFont;

namespace roamer {

class ImGuiLayer;
class UiLayout;
class UiPointer;
struct UiElement;

// Draws the laid-out screens with ImGui's draw list: images as tinted panels
// (or one of a few built-in shapes for sprite names that suggest one), texts
// wrapped and aligned in their rectangles, buttons tinted by their state,
// sliders as bars, dropdowns with their open list on top of everything, input
// fields with the text being typed. A rotated control (a needle) is drawn
// upright and its vertices turned afterwards, so every kind of control turns
// the same way.
class UiPainter {
public:
    void Paint(const UiLayout& layout, const UiPointer& pointer, const ImGuiLayer& imgui, double realTime);

    // Sprite names the painter draws as shapes; anything else is a panel.
    // A callout (a bubble with a notch pointing at what it is about) points
    // up unless the name says left, right or down; the notch stands outside
    // the control's rectangle, so a text filling the control sits centred on
    // the bubble's body.
    enum class Shape { Panel, Callout, Circle, Triangle };
    enum class Side { Up, Down, Left, Right };
    static Shape ShapeOf(std::string_view sprite);
    static Side PointsTo(std::string_view sprite);

    // An arrow at `centre` (window pixels) pointing along the unit
    // `direction` (y down), `size` pixels from its middle to its tip: the
    // player's car on a map view.
    static void PaintMapArrow(ImDrawList& list, glm::vec2 centre, glm::vec2 direction, float size);
    // The keys, over the screens: F1 shows and hides it.
    static void PaintKeyHelp(ImDrawList& list, const ImGuiLayer& imgui, glm::ivec2 windowSize);

private:
    void PaintElement(ImDrawList& list, const UiElement& e, bool hovered);
    void PaintImage(ImDrawList& list, const UiElement& e, bool hovered);
    void PaintSlider(ImDrawList& list, const UiElement& e);
    void PaintDropdown(ImDrawList& list, const UiElement& e);
    void PaintInputField(ImDrawList& list, const UiElement& e);
    void PaintOpenList(ImDrawList& list, const UiLayout& layout);
    void PaintText(ImDrawList& list, std::string_view text, float pixels, glm::vec4 color,
                   TextAnchor alignment, glm::vec2 min, glm::vec2 max);

    const UiPointer* pointer = nullptr;
    const ImGuiLayer* imgui = nullptr;
    double time = 0.0;
};

} // namespace roamer
