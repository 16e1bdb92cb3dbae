#pragma once

#include <vector>

#include <glm/vec2.hpp>

#include "platform/render/SceneSnapshot.h"
#include "platform/ui/RectTransform.h"

namespace roamer {

class Button;
class Component;
class Dropdown;
class GameObject;
class Image;
class InputField;
class PointerHandler;
class Slider;
class Text;

// A 2D affine map in window pixels: p' = origin + x * p.x + y * p.y.
struct UiAffine {
    glm::vec2 x{1.0f, 0.0f};
    glm::vec2 y{0.0f, 1.0f};
    glm::vec2 origin{0.0f, 0.0f};

    glm::vec2 Apply(glm::vec2 p) const { return origin + x * p.x + y * p.y; }
    glm::vec2 Inverse(glm::vec2 p) const;
    UiAffine Then(const UiAffine& inner) const; // this after inner
    bool IsIdentity() const {
        return x == glm::vec2(1, 0) && y == glm::vec2(0, 1) && origin == glm::vec2(0, 0);
    }
};

// One control of a canvas, placed in window pixels (x right, y down).
struct UiElement {
    GameObject* object = nullptr;
    Image* image = nullptr;
    Text* text = nullptr;
    Button* button = nullptr;
    Slider* slider = nullptr;
    Dropdown* dropdown = nullptr;
    InputField* inputField = nullptr;
    PointerHandler* pointerHandler = nullptr;
    Component* pointerComponent = nullptr; // the component that is the pointer handler
    glm::vec2 min{};                       // corners before `toWindow`: upper left and lower right
    glm::vec2 max{};
    UiAffine toWindow;  // the rotations of this control and its parents, about their pivots
    float scale = 1.0f; // window pixels per canvas unit
    int parent = -1;    // index of the enclosing control; -1 at a canvas root
    bool catchesPointer = false;

    bool Visible() const { return max.x > min.x && max.y > min.y; }
    // The control that answers a press here: this one or the nearest enclosing.
    bool Interactive() const {
        return button != nullptr || slider != nullptr || dropdown != nullptr || inputField != nullptr ||
               pointerHandler != nullptr;
    }
};

// Every active canvas laid out for a window size, in drawing order: canvases
// by sortingOrder, each depth first, so later siblings come later and draw on
// top. A canvas's units are its reference resolution scaled to the window by
// height; its own rectangle sits in the whole window like any other.
class UiLayout {
public:
    void Build(const SceneSnapshot& scene, glm::ivec2 windowSize);

    const std::vector<UiElement>& Elements() const { return elements; }
    glm::ivec2 WindowSize() const { return windowSize; }
    // The topmost element that catches the pointer at `pixel`, or -1.
    int HitTest(glm::vec2 pixel) const;
    // The element itself or the nearest one enclosing it that is interactive, or -1.
    int Handler(int element) const;
    int Find(const Component* control) const;
    // A window pixel in canvas units (x right, y up from the lower left).
    glm::vec2 CanvasPoint(glm::vec2 pixel, float scale) const;
    // Where an open dropdown lists its options: a row per option, each as
    // tall as the dropdown, below it or, without room there, above it.
    struct Rows {
        glm::vec2 min;
        float rowHeight;
        float width;
        int count;
    };
    Rows DropdownRows(const UiElement& dropdown) const;
    static bool Contains(const UiElement& element, glm::vec2 pixel);

private:
    void Place(GameObject& object, const Rect& parentRect, const UiAffine& parentToWindow, float scale,
               int parent);

    std::vector<UiElement> elements;
    glm::ivec2 windowSize{0, 0};
};

} // namespace roamer
