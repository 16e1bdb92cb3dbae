#pragma once

#include <array>
#include <string>
#include <string_view>

#include <glm/vec2.hpp>

#include "platform/engine/Ref.h"
#include "platform/render/UiLayout.h"

namespace roamer {

class Button;
class Component;
class Dropdown;
class InputField;
class Slider;

// Routes the pointers (the mouse and up to kMaxFingers fingers) and typed text
// to the controls of the last laid-out frame, topmost first. A press goes to
// the control under it (or the nearest enclosing one that reacts), which keeps
// that pointer until it is lifted: a button is pressed by lifting over the
// same button, a slider follows the drag, a pointer handler gets down, drags
// and up. Everything reaches the game through the controls' own operations
// (Button::Press, Slider::SetValue, Dropdown::Select,
// InputField::SetTextAndEndEdit), so the game's rules about hidden or
// disabled controls hold for taps as they do for scripts.
//
// Controls are held by handle, so a control destroyed by what a press did
// (a scene switch) is simply gone. Any call into the game can change the
// screen; the caller lays it out again before routing the next event
// (LayoutStale).
class UiPointer {
public:
    static constexpr int kMaxFingers = 10;

    void Down(const UiLayout& layout, int pointerId, glm::vec2 pixel);
    void Move(const UiLayout& layout, int pointerId, glm::vec2 pixel);
    // True when the lift pressed a button that took it (the click is heard then).
    bool Up(const UiLayout& layout, int pointerId, glm::vec2 pixel);
    // Lets go of every pointer as if it had left the screens, pressing
    // nothing: something now covers them (a video). Hold controls hear their
    // up, so a held pedal does not stay down; an open list closes.
    void CancelAll(const UiLayout& layout);
    // The mouse over the screens without a button held (hover highlight).
    void Hover(glm::vec2 pixel) { hover = pixel; }

    // Text entry while an input field is being edited.
    bool Editing() const;
    void TypeText(std::string_view utf8);
    void Backspace();
    void ConfirmEdit(); // Enter: the field takes the text and ends its edit
    void CancelEdit();  // Escape: the text is left as it was

    // Esc on an open list: it closes, choosing nothing.
    void CloseList() {
        openDropdown.Reset();
        stale = true;
    }
    bool LayoutStale() const { return stale; }
    // Something pressed a control other than through a pointer.
    void MarkStale() { stale = true; }
    void LayoutRefreshed() { stale = false; }

    // Whether a hold control (a pointer handler: the wheel, a pedal) has this
    // pointer: it samples the pointer over time, so a press and a lift must
    // not reach it in the same simulation step (PointerQueue).
    bool HoldsControl(int pointerId) const;

    // For drawing.
    bool IsPressed(const Button* button) const;
    glm::vec2 HoverPixel() const { return hover; }
    const Dropdown* OpenDropdown() const;
    const InputField* EditedField() const;
    const std::string& EditText() const { return editBuffer; }

private:
    struct Capture {
        bool down = false;
        Ref<Component> control; // the handling element's object, by one of its controls
        Ref<Button> button;
        Ref<Slider> slider;
        Ref<Dropdown> dropdown;
        Ref<InputField> inputField;
        Ref<Component> handler;
        bool onDropdownList = false;
        UiElement geometry; // the handling element as laid out at the press
        glm::vec2 pressPosition{};
        glm::vec2 lastPosition{};
    };
    Capture* Slot(int pointerId);
    void Drag(Capture& c, glm::vec2 pixel);
    void SlideTo(Slider& slider, const UiElement& geometry, glm::vec2 pixel);
    void EndEdit();
    void Touched() { stale = true; }

    std::array<Capture, kMaxFingers + 1> captures{};
    Ref<Dropdown> openDropdown;
    Ref<InputField> editing;
    std::string editBuffer;
    glm::vec2 hover{-1.0f, -1.0f};
    bool stale = false;
};

} // namespace roamer
