/*
 * Draws a UiLayout into ImGui's draw list with plain shapes and text; a sprite is never loaded
 * here, its name only picks a shape. Paint stores the pointer state, the ImGui layer and the time
 * in members that the element painters read, so those painters work only from within Paint. It
 * goes through the elements in layout order, draws each one upright and then turns the vertices
 * just added, and puts the open dropdown's list on top at the end. PaintMapArrow and PaintKeyHelp
 * use none of those members and can be called on their own.
 */
#include "platform/render/UiPainter.h"

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <cmath>

#include <imgui.h>

#include "platform/render/ImGuiLayer.h"
#include "platform/render/UiLayout.h"
#include "platform/render/UiPointer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Slider.h"

namespace roamer {
namespace {

// Tints of a button's own image by state (multiplied into its colour).
constexpr float kHoveredTint = 0.96f;
constexpr float kPressedTint = 0.78f;
constexpr float kDisabledTint = 0.78f;
// The disabled tint equals the pressed one, so this alpha is what tells the two states apart.
constexpr float kDisabledAlpha = 0.5f;

const glm::vec4 kTrackColor{0.08f, 0.08f, 0.1f, 0.65f};
// Fills the slider up to its value and also borders the input field being edited.
const glm::vec4 kFillColor{0.25f, 0.65f, 1.0f, 1.0f};
const glm::vec4 kFieldColor{0.97f, 0.97f, 0.97f, 1.0f};
const glm::vec4 kFieldBorder{0.55f, 0.55f, 0.6f, 1.0f};
const glm::vec4 kFieldText{0.12f, 0.12f, 0.12f, 1.0f};
const glm::vec4 kListHighlight{0.78f, 0.88f, 1.0f, 1.0f};

ImU32 Color(glm::vec4 c) {
    return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, c.a));
}
ImVec2 Vec(glm::vec2 v) {
    return {v.x, v.y};
}

// Only the characters of `name` are lowered, so `part` must be given in lower case. The cast
// matters because std::tolower is undefined for negative values, which a plain char may hold.
bool Has(std::string_view name, std::string_view part) {
    return std::search(name.begin(), name.end(), part.begin(), part.end(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) == b;
           }) != name.end();
}

// Turns what was drawn since `firstVertex` by the element's rotations.
void TurnVertices(ImDrawList& list, int firstVertex, const UiAffine& toWindow) {
    if (toWindow.IsIdentity())
        return;
    // Only positions change, so the indices and texture coordinates already written stay valid,
    // and vertices of earlier elements are left alone.
    for (int i = firstVertex; i < list.VtxBuffer.Size; ++i) {
        ImVec2& p = list.VtxBuffer[i].pos;
        const glm::vec2 turned = toWindow.Apply({p.x, p.y});
        p = {turned.x, turned.y};
    }
}

const char* NextCharacter(const char* s, const char* end) {
    ++s;
    // UTF-8 continuation bytes look like 10xxxxxx. Skipping them keeps a forced break from
    // splitting a character: the two bytes C3 A9 are passed as one.
    while (s < end && (static_cast<unsigned char>(*s) & 0xC0u) == 0x80u)
        ++s;
    return s;
}

// Calls line(begin, end) for each line of `text` wrapped to `width` pixels:
// breaks at newlines and, inside a paragraph, where ImGui's word wrap puts them.
template <class F>
void ForEachLine(const ImFont& font, float scale, std::string_view text, float width, F&& line) {
    const char* s = text.data();
    const char* end = s + text.size();
    // The test includes `end` so that text closing with a newline still yields its last, empty
    // line: "a\n" gives "a" and "". The do loop runs once even for an empty paragraph, so blank
    // lines count too.
    while (s <= end) {
        const char* paragraphEnd = std::find(s, end, '\n');
        do {
            const char* lineEnd =
                width > 0.0f ? font.CalcWordWrapPositionA(scale, s, paragraphEnd, width) : paragraphEnd;
            // In a box narrower than one character the wrap may not advance at all. Taking one
            // character anyway keeps the loop from running forever.
            if (lineEnd <= s && s < paragraphEnd)
                lineEnd = NextCharacter(s, paragraphEnd);
            line(s, lineEnd);
            s = lineEnd;
            // Blanks at a break belong to neither line, so a wrapped line does not start indented.
            while (s < paragraphEnd && (*s == ' ' || *s == '\t'))
                ++s;
        } while (s < paragraphEnd);
        if (paragraphEnd == end)
            break;
        s = paragraphEnd + 1;
    }
}

// The order of the tests is the priority: a disabled button shows neither press nor hover, and a
// pressed one ignores hover.
glm::vec4 ButtonTint(const Button& button, bool pressed, bool hovered) {
    if (!button.IsInteractable())
        return {kDisabledTint, kDisabledTint, kDisabledTint, kDisabledAlpha};
    if (pressed)
        return {kPressedTint, kPressedTint, kPressedTint, 1.0f};
    if (hovered)
        return {kHoveredTint, kHoveredTint, kHoveredTint, 1.0f};
    return glm::vec4(1.0f);
}

// A rounded panel with a notch outside it on `side`, pointing away from it.
void PaintCallout(ImDrawList& list, glm::vec2 min, glm::vec2 max, UiPainter::Side side, ImU32 c) {
    const glm::vec2 size = max - min;
    // A panel of 100 by 40 gets a notch of 12 and corners of radius 6. The notch reaches 12 pixels
    // past the element's rectangle, an area that UiLayout::Contains does not count as part of it.
    const float notch = std::min(size.x, size.y) * 0.3f;
    list.AddRectFilled(Vec(min), Vec(max), c, notch * 0.5f);
    const glm::vec2 centre = (min + max) * 0.5f;
    // Overlapping the panel by half a pixel leaves no seam.
    switch (side) {
    // Corners run clockwise on screen in all four cases, because ImGui's anti-aliased edge depends
    // on that winding.
    case UiPainter::Side::Up:
        list.AddTriangleFilled(Vec({centre.x - notch, min.y + 0.5f}), Vec({centre.x, min.y - notch}),
                               Vec({centre.x + notch, min.y + 0.5f}), c);
        break;
    case UiPainter::Side::Down:
        list.AddTriangleFilled(Vec({centre.x + notch, max.y - 0.5f}), Vec({centre.x, max.y + notch}),
                               Vec({centre.x - notch, max.y - 0.5f}), c);
        break;
    case UiPainter::Side::Left:
        list.AddTriangleFilled(Vec({min.x + 0.5f, centre.y + notch}), Vec({min.x - notch, centre.y}),
                               Vec({min.x + 0.5f, centre.y - notch}), c);
        break;
    case UiPainter::Side::Right:
        list.AddTriangleFilled(Vec({max.x - 0.5f, centre.y - notch}), Vec({max.x + notch, centre.y}),
                               Vec({max.x - 0.5f, centre.y + notch}), c);
        break;
    }
}

// Left the keys, right what they do, drawn in this order. The panel's height follows the number of
// rows, so a new row needs no other change: 13 rows make 15 row heights with title and margin.
constexpr const char* kKeyHelp[][2] = {
    {"W / Up", "throttle"},
    {"S / Down", "brake, reverse"},
    {"A D / Left Right", "steer"},
    {"Space", "handbrake"},
    {"R / F", "gear up / down (manual)"},
    {"L / H", "low / high beam"},
    {"Q / E", "left / right indicator"},
    {"X", "hazard lights"},
    {"N", "horn"},
    {"C", "camera: chase near, far, bonnet, cockpit"},
    {"Esc", "pause, resume; close a list"},
    {"F11", "full screen"},
    {"F1", "this help"},
};

} // namespace

UiPainter::Side UiPainter::PointsTo(std::string_view sprite) {
    // The first word found decides, and a name with none of them points up.
    if (Has(sprite, "left"))
        return Side::Left;
    if (Has(sprite, "right"))
        return Side::Right;
    if (Has(sprite, "down"))
        return Side::Down;
    return Side::Up;
}

void UiPainter::PaintMapArrow(ImDrawList& list, glm::vec2 centre, glm::vec2 direction, float size) {
    // `direction` must have length 1 for `size` to be the distance from centre to tip. `across` is
    // a quarter turn clockwise on screen: for an arrow pointing up, (0, -1), it is (1, 0).
    const glm::vec2 across{-direction.y, direction.x};
    const glm::vec2 tip = centre + direction * size;
    const glm::vec2 left = centre - direction * (size * 0.7f) + across * (size * 0.7f);
    const glm::vec2 notch = centre - direction * (size * 0.3f);
    const glm::vec2 right = centre - direction * (size * 0.7f) - across * (size * 0.7f);
    const ImU32 fill = Color({1.0f, 1.0f, 1.0f, 1.0f});
    // The notch makes the outline concave, so it is filled as two triangles that share the edge
    // from tip to notch.
    list.AddTriangleFilled(Vec(tip), Vec(left), Vec(notch), fill);
    list.AddTriangleFilled(Vec(tip), Vec(notch), Vec(right), fill);
    const ImVec2 outline[] = {Vec(tip), Vec(left), Vec(notch), Vec(right)};
    // The width has a floor so that small arrows keep a visible rim: size 10 would give 1.2 and
    // gets 1.5, size 20 gives 2.4.
    list.AddPolyline(outline, 4, Color({0.05f, 0.05f, 0.08f, 1.0f}), ImDrawFlags_Closed,
                     std::max(1.5f, size * 0.12f));
}

void UiPainter::PaintKeyHelp(ImDrawList& list, const ImGuiLayer& imgui, glm::ivec2 windowSize) {
    // Sizes are written for a window 1080 pixels high. At 720 the factor is 2/3, and the panel is
    // about 573 by 400 pixels.
    const float u = static_cast<float>(windowSize.y) / 1080.0f;
    const float row = 40.0f * u;
    const float pixels = 28.0f * u;
    const glm::vec2 size{860.0f * u, row * (std::size(kKeyHelp) + 2.0f)};
    const glm::vec2 min = (glm::vec2(windowSize) - size) * 0.5f;
    list.AddRectFilled(Vec(min), Vec(min + size), Color({0.06f, 0.07f, 0.1f, 0.9f}), 12.0f * u);
    ImFont* font = imgui.FontFor(pixels * 1.2f);
    const glm::vec2 title = min + glm::vec2(30.0f * u, row * 0.4f);
    // Text positions are floored to whole pixels here and below, which keeps the glyphs from
    // blurring.
    list.AddText(font, pixels * 1.2f, Vec(glm::floor(title)), Color({1.0f, 0.8f, 0.3f, 1.0f}), "Keys");
    font = imgui.FontFor(pixels);
    for (std::size_t i = 0; i < std::size(kKeyHelp); ++i) {
        const glm::vec2 at = min + glm::vec2(30.0f * u, row * (static_cast<float>(i) + 1.6f));
        list.AddText(font, pixels, Vec(glm::floor(at)), Color(glm::vec4(1.0f)), kKeyHelp[i][0]);
        list.AddText(font, pixels, Vec(glm::floor(at + glm::vec2(300.0f * u, 0.0f))),
                     Color({0.8f, 0.82f, 0.88f, 1.0f}), kKeyHelp[i][1]);
    }
}

UiPainter::Shape UiPainter::ShapeOf(std::string_view sprite) {
    // Earlier tests win, so a name holding both "arrow" and "circle" becomes a callout. A name
    // that matches nothing, or an empty one, is a plain panel.
    if (Has(sprite, "arrow") || Has(sprite, "pointer"))
        return Shape::Callout;
    if (Has(sprite, "circle") || Has(sprite, "round") || Has(sprite, "knob") || Has(sprite, "dot"))
        return Shape::Circle;
    if (Has(sprite, "triangle"))
        return Shape::Triangle;
    return Shape::Panel;
}

void UiPainter::Paint(const UiLayout& layout, const UiPointer& pointerState, const ImGuiLayer& layer,
                      double realTime) {
    // These must be set before the first element is painted. They point at the caller's objects
    // and are not owned.
    pointer = &pointerState;
    imgui = &layer;
    time = realTime;
    ImDrawList& list = layer.DrawList();
    // Hover is for the mouse only and goes to the control a press would reach.
    const int hovered = layout.Handler(layout.HitTest(pointerState.HoverPixel()));
    const auto& elements = layout.Elements();
    for (std::size_t i = 0; i < elements.size(); ++i) {
        const UiElement& e = elements[i];
        // Skips this element alone; its children are entries of their own and may still be drawn.
        if (!e.Visible())
            continue;
        // Taken before painting so that TurnVertices touches just what this element adds.
        const int firstVertex = list.VtxBuffer.Size;
        PaintElement(list, e, static_cast<int>(i) == hovered);
        TurnVertices(list, firstVertex, e.toWindow);
    }
    PaintOpenList(list, layout);
}

void UiPainter::PaintElement(ImDrawList& list, const UiElement& e, bool hovered) {
    // Each step covers the one before: the image is the background, the control's parts lie on it,
    // and text comes last. A button has no step of its own and shows only through its image's
    // tint.
    if (e.image != nullptr)
        PaintImage(list, e, hovered);
    if (e.slider != nullptr)
        PaintSlider(list, e);
    if (e.dropdown != nullptr)
        PaintDropdown(list, e);
    if (e.inputField != nullptr)
        PaintInputField(list, e);
    if (e.text != nullptr)
        PaintText(list, e.text->text, static_cast<float>(e.text->fontSize) * e.scale, e.text->color,
                  e.text->alignment, e.min, e.max);
}

void UiPainter::PaintImage(ImDrawList& list, const UiElement& e, bool hovered) {
    glm::vec4 color = e.image->color;
    if (e.button != nullptr)
        color *= ButtonTint(*e.button, pointer->IsPressed(e.button), hovered);
    if (color.a <= 0.0f)
        return;
    const float fill = std::clamp(e.image->fillAmount, 0.0f, 1.0f);
    if (fill <= 0.0f)
        return;
    // The fill cuts the width from the right, so 200 pixels at 0.25 leave the left 50. The shape
    // is then fitted into what remains: a 40 by 40 circle at 0.5 is drawn with radius 10.
    const glm::vec2 max{e.min.x + (e.max.x - e.min.x) * fill, e.max.y};
    const ImU32 c = Color(color);
    const glm::vec2 size = max - e.min;
    switch (ShapeOf(e.image->sprite)) {
    case Shape::Circle:
        list.AddCircleFilled(Vec((e.min + max) * 0.5f), std::min(size.x, size.y) * 0.5f, c);
        break;
    case Shape::Triangle:
        list.AddTriangleFilled(Vec({e.min.x, max.y}), Vec({(e.min.x + max.x) * 0.5f, e.min.y}), Vec(max), c);
        break;
    case Shape::Callout:
        PaintCallout(list, e.min, max, PointsTo(e.image->sprite), c);
        break;
    case Shape::Panel:
        list.AddRectFilled(Vec(e.min), Vec(max), c);
        break;
    }
}

void UiPainter::PaintSlider(ImDrawList& list, const UiElement& e) {
    const Slider& s = *e.slider;
    const float span = s.maxValue - s.minValue;
    // Equal limits would divide by zero and count as empty. Swapped limits still work: value 5
    // between 10 and 0 gives -5 / -10, or 0.5.
    const float t = span != 0.0f ? std::clamp((s.value - s.minValue) / span, 0.0f, 1.0f) : 0.0f;
    const float height = e.max.y - e.min.y;
    const float round = height * 0.5f;
    // An image on the same object has already been painted as the track.
    if (e.image == nullptr)
        list.AddRectFilled(Vec(e.min), Vec(e.max), Color(kTrackColor), round);
    const float fillEnd = e.min.x + (e.max.x - e.min.x) * t;
    if (t > 0.0f)
        list.AddRectFilled(Vec(e.min), Vec({fillEnd, e.max.y}), Color(kFillColor), round);
    // The knob is centred on the end of the fill and 1.3 times as tall as the track, so at either
    // limit it sticks out past the element. A slider that cannot be used has none.
    if (s.IsInteractable())
        list.AddCircleFilled(Vec({fillEnd, (e.min.y + e.max.y) * 0.5f}), height * 0.65f,
                             Color(glm::vec4(1.0f)));
}

void UiPainter::PaintDropdown(ImDrawList& list, const UiElement& e) {
    const Dropdown& d = *e.dropdown;
    const float height = e.max.y - e.min.y;
    if (e.image == nullptr) {
        list.AddRectFilled(Vec(e.min), Vec(e.max), Color(kFieldColor));
        list.AddRect(Vec(e.min), Vec(e.max), Color(kFieldBorder));
    }
    // A caption of its own only when the scene gives the dropdown none.
    if (!d.captionText && !d.options.empty()) {
        // A value out of range shows the nearest option, so -1 shows the first. The check for an
        // empty list must come first, as the upper limit would otherwise be -1, below the lower
        // one.
        const int shown = std::clamp(d.value, 0, static_cast<int>(d.options.size()) - 1);
        const float pad = height * 0.2f;
        // The right end stops one height short of the edge, which leaves a square for the arrow.
        PaintText(list, d.options[static_cast<std::size_t>(shown)], height * 0.5f, kFieldText,
                  TextAnchor::MiddleLeft, {e.min.x + pad, e.min.y}, {e.max.x - height, e.max.y});
    }
    const float a = height * 0.18f;
    const glm::vec2 centre{e.max.x - height * 0.5f, (e.min.y + e.max.y) * 0.5f};
    list.AddTriangleFilled(Vec(centre + glm::vec2(-a, -a * 0.5f)), Vec(centre + glm::vec2(a, -a * 0.5f)),
                           Vec(centre + glm::vec2(0.0f, a * 0.7f)), Color(kFieldText));
}

void UiPainter::PaintInputField(ImDrawList& list, const UiElement& e) {
    const InputField& f = *e.inputField;
    const bool editing = pointer->EditedField() == &f;
    const float height = e.max.y - e.min.y;
    const float pad = height * 0.18f;
    if (e.image == nullptr) {
        list.AddRectFilled(Vec(e.min), Vec(e.max), Color(kFieldColor));
        list.AddRect(Vec(e.min), Vec(e.max), Color(editing ? kFillColor : kFieldBorder), 0.0f, 0,
                     editing ? 2.0f : 1.0f);
    }
    // While the field is edited its text comes from the pointer state, not from the component.
    const std::string& text = editing ? pointer->EditText() : f.text;
    const float pixels = height * 0.55f;
    ImFont* font = imgui->FontFor(pixels);
    const float width = font->CalcTextSizeA(pixels, FLT_MAX, 0.0f, text.data(), text.data() + text.size()).x;
    // Long text scrolls left so the end being typed stays in view.
    const float room = e.max.x - e.min.x - 2.0f * pad;
    // Text 300 pixels wide in a room of 200 starts 100 pixels further left; text that fits is not
    // moved.
    const float x = e.min.x + pad - std::max(0.0f, width - room);
    const float y = std::floor((e.min.y + e.max.y - pixels) * 0.5f);
    // Text scrolled to the left would otherwise run out over its neighbours. Each push needs the
    // pop below, or later elements would be clipped as well.
    list.PushClipRect(Vec(e.min), Vec(e.max), true);
    list.AddText(font, pixels, {std::floor(x), y}, Color(kFieldText), text.data(), text.data() + text.size());
    // The caret shows for the first half of each second. It always stands after the last
    // character.
    if (editing && std::fmod(time, 1.0) < 0.5)
        list.AddRectFilled({x + width + 1.0f, y}, {x + width + 3.0f, y + pixels}, Color(kFieldText));
    list.PopClipRect();
}

void UiPainter::PaintOpenList(ImDrawList& list, const UiLayout& layout) {
    const Dropdown* open = pointer->OpenDropdown();
    const int at = layout.Find(open);
    // Find gives -1 both when no list is open and when the dropdown is not in this layout, so past
    // this line `open` is not null.
    if (at < 0)
        return;
    const UiElement& e = layout.Elements()[static_cast<std::size_t>(at)];
    const UiLayout::Rows rows = layout.DropdownRows(e);
    const glm::vec2 hover = pointer->HoverPixel();
    for (int i = 0; i < rows.count; ++i) {
        const glm::vec2 min = rows.min + glm::vec2(0.0f, rows.rowHeight * static_cast<float>(i));
        const glm::vec2 max = min + glm::vec2(rows.width, rows.rowHeight);
        // The chosen option stays lit while the mouse is over another, so two rows can be lit at
        // once.
        const bool lit =
            i == open->value || (hover.x >= min.x && hover.x < max.x && hover.y >= min.y && hover.y < max.y);
        list.AddRectFilled(Vec(min), Vec(max), Color(lit ? kListHighlight : kFieldColor));
        PaintText(list, open->options[static_cast<std::size_t>(i)], rows.rowHeight * 0.5f, kFieldText,
                  TextAnchor::MiddleLeft, min + glm::vec2(rows.rowHeight * 0.2f, 0.0f), max);
    }
    // Drawn after the rows, which would otherwise cover the frame's inner part.
    list.AddRect(Vec(rows.min),
                 Vec(rows.min + glm::vec2(rows.width, rows.rowHeight * static_cast<float>(rows.count))),
                 Color(kFieldBorder));
}

void UiPainter::PaintText(ImDrawList& list, std::string_view text, float pixels, glm::vec4 color,
                          TextAnchor alignment, glm::vec2 min, glm::vec2 max) {
    // Written as a negated comparison so that a NaN size is turned away too.
    if (text.empty() || !(pixels >= 1.0f) || color.a <= 0.0f)
        return;
    ImFont& font = *imgui->FontFor(pixels);
    // The font found may have another native size than the one asked for, and ImGui's word wrap
    // wants the ratio of the two.
    const float scale = pixels / font.FontSize;
    const float width = max.x - min.x;
    int lines = 0;
    // A first pass only counts, as the top of middle or lower text depends on the number of lines.
    // Both passes need the same arguments, or the block would be misplaced.
    ForEachLine(font, scale, text, width, [&](const char*, const char*) { ++lines; });
    const float total = pixels * static_cast<float>(lines);
    // An alignment value of 5 gives column 2 and row 1: right, middle.
    const int column = static_cast<int>(alignment) % 3; // left, centre, right
    const int row = static_cast<int>(alignment) / 3;    // upper, middle, lower
    // Three lines of 20 pixels in a box 100 high start 20 below its top when in the middle. Text
    // taller than the box runs over its edges, as nothing clips it here.
    float y = row == 0 ? min.y : row == 1 ? (min.y + max.y - total) * 0.5f : max.y - total;
    const ImU32 c = Color(color);
    ForEachLine(font, scale, text, width, [&](const char* begin, const char* end) {
        const char* visibleEnd = end;
        // Trailing blanks are left out of the measured width, or they would push centred and
        // right-aligned lines to the left.
        while (visibleEnd > begin && (visibleEnd[-1] == ' ' || visibleEnd[-1] == '\t'))
            --visibleEnd;
        const float w = font.CalcTextSizeA(pixels, FLT_MAX, 0.0f, begin, visibleEnd).x;
        const float x = column == 0 ? min.x : column == 1 ? (min.x + max.x - w) * 0.5f : max.x - w;
        list.AddText(&font, pixels, {std::floor(x), std::floor(y)}, c, begin, visibleEnd);
        // Lines are one text size apart. The sum keeps its fraction and only the drawn position is
        // rounded, so rounding errors do not add up.
        y += pixels;
    });
}

} // namespace roamer
