/*
 * Flattens the canvases of a scene snapshot into one list of elements in window pixels, then
 * answers where a pixel or a control falls in it. Build empties the list and sends each canvas
 * down through Place, which appends a parent before its children, so a higher index is drawn later
 * and a parent's index is lower than its child's. HitTest relies on this by reading from the back,
 * and Handler climbs the parent indices. Elements point at the scene's objects without owning
 * them, so a list is usable only while those objects live.
 */
#include "platform/render/UiLayout.h"

#include <cmath>

#include <glm/trigonometric.hpp>

#include "platform/engine/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/PointerHandler.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace roamer {
namespace {

// Turning about `centre` by `degrees` counter-clockwise as seen on screen
// (the engine's z angle), in window pixels, whose y axis points down.
UiAffine RotationAbout(glm::vec2 centre, float degrees) {
    const float r = glm::radians(degrees);
    const float c = std::cos(r);
    const float s = std::sin(r);
    UiAffine a;
    a.x = {c, -s};
    a.y = {s, c};
    // The origin is picked so that `centre` maps to itself. At 90 degrees c is 0 and s is 1, so a
    // step right (1, 0) becomes (0, -1), which is up on the screen.
    a.origin = centre - (a.x * centre.x + a.y * centre.y);
    return a;
}

void Classify(UiElement& e, Component& component) {
    static const ComponentType& imageType = ComponentTypeOf<Image>();
    static const ComponentType& textType = ComponentTypeOf<Text>();
    static const ComponentType& buttonType = ComponentTypeOf<Button>();
    static const ComponentType& sliderType = ComponentTypeOf<Slider>();
    static const ComponentType& dropdownType = ComponentTypeOf<Dropdown>();
    static const ComponentType& inputType = ComponentTypeOf<InputField>();
    static const ComponentType& rectType = ComponentTypeOf<RectTransform>();
    static const ComponentType& canvasType = ComponentTypeOf<Canvas>();
    // Types are matched by the address of their descriptor. A component matching none of them
    // counts only if it is a PointerHandler, and the first of those on an object wins.
    const ComponentType* type = &component.Type();
    if (type == &imageType)
        e.image = static_cast<Image*>(&component);
    else if (type == &textType)
        e.text = static_cast<Text*>(&component);
    else if (type == &buttonType)
        e.button = static_cast<Button*>(&component);
    else if (type == &sliderType)
        e.slider = static_cast<Slider*>(&component);
    else if (type == &dropdownType)
        e.dropdown = static_cast<Dropdown*>(&component);
    else if (type == &inputType)
        e.inputField = static_cast<InputField*>(&component);
    else if (type == &rectType || type == &canvasType)
        return;
    else if (auto* handler = dynamic_cast<PointerHandler*>(&component);
             handler != nullptr && e.pointerHandler == nullptr) {
        e.pointerHandler = handler;
        // Kept beside the handler because Find compares Component addresses, and the
        // PointerHandler base may sit at a different one.
        e.pointerComponent = &component;
    }
}

// A disabled RectTransform still counts. Null makes Place give the object its parent's whole
// rectangle.
RectTransform* RectOf(const GameObject& object) {
    static const ComponentType& rectType = ComponentTypeOf<RectTransform>();
    for (const auto& component : object.Components())
        if (&component->Type() == &rectType && !component->IsBeingDestroyed())
            return static_cast<RectTransform*>(component.get());
    return nullptr;
}

} // namespace

glm::vec2 UiAffine::Inverse(glm::vec2 p) const {
    // Cramer's rule. A map squashed to a line has no inverse; the NaN returned then fails every
    // comparison in Contains, so nothing is hit.
    const float det = x.x * y.y - y.x * x.y;
    if (std::abs(det) < 1e-12f)
        return {NAN, NAN};
    const glm::vec2 d = p - origin;
    return {(d.x * y.y - y.x * d.y) / det, (x.x * d.y - d.x * x.y) / det};
}

UiAffine UiAffine::Then(const UiAffine& inner) const {
    UiAffine a;
    // The axes are directions and go through the linear part only; the inner origin is a point and
    // needs the whole map.
    a.x = x * inner.x.x + y * inner.x.y;
    a.y = x * inner.y.x + y * inner.y.y;
    a.origin = Apply(inner.origin);
    return a;
}

void UiLayout::Build(const SceneSnapshot& scene, glm::ivec2 size) {
    elements.clear();
    windowSize = size;
    if (size.x <= 0 || size.y <= 0)
        return;
    for (const SceneSnapshot::CanvasItem& item : scene.canvases) {
        const float referenceHeight =
            item.canvas->referenceResolution.y > 0.0f ? item.canvas->referenceResolution.y : 1080.0f;
        // For a 1280 by 720 window and a reference height of 1080 the scale is 2/3, and the canvas
        // is 1920 by 1080 units: the height stays fixed and the width follows the window's shape.
        const float scale = static_cast<float>(size.y) / referenceHeight;
        const Rect screen{0.0f, 0.0f, static_cast<float>(size.x) / scale, referenceHeight};
        Place(*item.object, screen, UiAffine{}, scale, -1);
    }
}

void UiLayout::Place(GameObject& object, const Rect& parentRect, const UiAffine& parentToWindow, float scale,
                     int parent) {
    // Returning here drops the whole subtree, not just this object.
    if (!object.activeInHierarchy() || object.IsBeingDestroyed())
        return;
    const RectTransform* rectTransform = RectOf(object);
    const Rect rect = rectTransform != nullptr ? rectTransform->RectIn(parentRect) : parentRect;
    const float height = static_cast<float>(windowSize.y);

    UiElement e;
    e.object = &object;
    e.scale = scale;
    e.parent = parent;
    // Canvas y points up, so the top edge gives min.y. With a 720 pixel window and scale 2/3, a
    // rectangle at y 90 and 60 high runs from 620 to 660.
    e.min = {rect.x * scale, height - (rect.y + rect.height) * scale};
    e.max = {(rect.x + rect.width) * scale, height - rect.y * scale};
    e.toWindow = parentToWindow;
    const Transform& t = object.transform();
    if (t.localRotation != glm::quat(1.0f, 0.0f, 0.0f, 0.0f)) {
        const float degrees = t.localEulerAngles().z;
        if (degrees != 0.0f) {
            const glm::vec2 pivot = rectTransform != nullptr ? rectTransform->pivot : glm::vec2(0.5f);
            const glm::vec2 centre{(rect.x + rect.width * pivot.x) * scale,
                                   height - (rect.y + rect.height * pivot.y) * scale};
            // The centre is in pixels before any rotation, so this turn comes first and the
            // parents' turns after it.
            e.toWindow = parentToWindow.Then(RotationAbout(centre, degrees));
        }
    }
    for (const auto& component : object.Components())
        if (component->enabled() && !component->IsBeingDestroyed())
            Classify(e, *component);
    e.catchesPointer = e.Visible() && ((e.image != nullptr && e.image->raycastTarget) || e.Interactive());
    elements.push_back(e);
    // Handed down as an index, since the recursion grows the vector and may move its elements.
    const int self = static_cast<int>(elements.size() - 1);
    const UiAffine toWindow = e.toWindow;
    for (Transform* child : t.Children())
        Place(child->gameObject(), rect, toWindow, scale, self);
}

bool UiLayout::Contains(const UiElement& element, glm::vec2 pixel) {
    const glm::vec2 local = element.toWindow.IsIdentity() ? pixel : element.toWindow.Inverse(pixel);
    // The far edges are excluded, so two controls that share an edge never both claim a pixel on
    // it.
    return local.x >= element.min.x && local.x < element.max.x && local.y >= element.min.y &&
           local.y < element.max.y;
}

int UiLayout::HitTest(glm::vec2 pixel) const {
    for (int i = static_cast<int>(elements.size()) - 1; i >= 0; --i) {
        const UiElement& e = elements[static_cast<std::size_t>(i)];
        if (e.catchesPointer && Contains(e, pixel))
            return i;
    }
    return -1;
}

int UiLayout::Handler(int element) const {
    while (element >= 0) {
        const UiElement& e = elements[static_cast<std::size_t>(element)];
        if (e.Interactive())
            return element;
        element = e.parent;
    }
    return -1;
}

int UiLayout::Find(const Component* control) const {
    // Without this test null would match the first element that lacks one of these controls.
    if (control == nullptr)
        return -1;
    for (std::size_t i = 0; i < elements.size(); ++i) {
        const UiElement& e = elements[i];
        if (e.button == control || e.slider == control || e.dropdown == control || e.inputField == control ||
            e.pointerComponent == control)
            return static_cast<int>(i);
    }
    return -1;
}

glm::vec2 UiLayout::CanvasPoint(glm::vec2 pixel, float scale) const {
    return {pixel.x / scale, (static_cast<float>(windowSize.y) - pixel.y) / scale};
}

UiLayout::Rows UiLayout::DropdownRows(const UiElement& dropdown) const {
    Rows rows;
    rows.count = dropdown.dropdown != nullptr ? static_cast<int>(dropdown.dropdown->options.size()) : 0;
    rows.rowHeight = dropdown.max.y - dropdown.min.y;
    rows.width = dropdown.max.x - dropdown.min.x;
    const float listHeight = rows.rowHeight * static_cast<float>(rows.count);
    const bool roomBelow = dropdown.max.y + listHeight <= static_cast<float>(windowSize.y);
    const bool roomAbove = dropdown.min.y - listHeight >= 0.0f;
    // Four options under a dropdown from 600 to 640 in a 720 pixel window would end at 800, so the
    // list starts at 440 instead. When neither side has room it goes below.
    rows.min = {dropdown.min.x, roomBelow || !roomAbove ? dropdown.max.y : dropdown.min.y - listHeight};
    return rows;
}

} // namespace roamer
