/*
 * Turns the presses, moves and lifts of numbered pointers into operations on the controls. Down
 * records in the pointer's slot which control was hit and how it was laid out; Move and Up work
 * from that record, whatever has come under the pointer since. The open list and the edited field
 * are shared by all pointers, and a press deals with them before it reaches another control. Typed
 * text gathers in a separate buffer and reaches the field when the edit ends. Calls into the
 * controls mark the layout stale until LayoutRefreshed.
 */
#include "platform/render/UiPointer.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/Button.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/InputField.h"
#include "platform/ui/PointerHandler.h"
#include "platform/ui/Slider.h"

namespace roamer {
namespace {

// In UTF-8 each byte of a character after its first has the bit pattern 10xxxxxx; the mask keeps
// the two top bits to test for that.
bool IsContinuationByte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0u) == 0x80u;
}

// Counts the bytes that start a character, so "é" (C3 A9) counts as one.
int CountCharacters(std::string_view utf8) {
    return static_cast<int>(
        std::count_if(utf8.begin(), utf8.end(), [](char c) { return !IsContinuationByte(c); }));
}

// Null both when the component has been destroyed and when it is of a type that is no
// PointerHandler, so callers need a single check.
PointerHandler* HandlerOf(const Ref<Component>& ref) {
    Component* component = ref.Get();
    return component != nullptr ? dynamic_cast<PointerHandler*>(component) : nullptr;
}

} // namespace

// Valid ids run from 0 to kMaxFingers inclusive, one slot each; an id outside that range yields
// null and its events are ignored.
UiPointer::Capture* UiPointer::Slot(int pointerId) {
    if (pointerId < 0 || pointerId > kMaxFingers)
        return nullptr;
    return &captures[static_cast<std::size_t>(pointerId)];
}

void UiPointer::Down(const UiLayout& layout, int pointerId, glm::vec2 pixel) {
    Capture* c = Slot(pointerId);
    if (c == nullptr)
        return;
    *c = Capture{};
    c->down = true;
    c->pressPosition = c->lastPosition = pixel;

    // An open list catches the next press wherever it lands: on a row it picks
    // that option when lifted, anywhere else it only closes the list.
    if (Dropdown* open = openDropdown.Get()) {
        // The handle is dropped before the list is looked up, so a dropdown that is no longer laid
        // out leaves no open list behind.
        const int at = layout.Find(open);
        openDropdown.Reset();
        if (at < 0)
            return;
        const UiLayout::Rows rows = layout.DropdownRows(layout.Elements()[static_cast<std::size_t>(at)]);
        const glm::vec2 inList = pixel - rows.min;
        // The upper bounds are exclusive: three rows 20 pixels high take y from 0 up to, but not
        // including, 60.
        if (inList.x >= 0.0f && inList.x < rows.width && inList.y >= 0.0f &&
            inList.y < rows.rowHeight * static_cast<float>(rows.count)) {
            c->onDropdownList = true;
            c->dropdown = open;
            openDropdown = open; // stays open until the press is lifted
        }
        // The press is used up here even when it missed the list. Its slot holds no other control,
        // so lifting it presses nothing underneath.
        return;
    }

    const int at = layout.Handler(layout.HitTest(pixel));
    const UiElement* e = at >= 0 ? &layout.Elements()[static_cast<std::size_t>(at)] : nullptr;
    // Pressing anywhere but the field being edited ends its edit, as leaving it does.
    if (editing.Get() != nullptr && (e == nullptr || e->inputField != editing.Get()))
        EndEdit();
    if (e == nullptr)
        return;

    // A copy, because the screen may be laid out again while the pointer is held; the whole drag
    // is then measured against the same rectangle and scale.
    c->geometry = *e;
    c->button = e->button;
    c->slider = e->slider;
    c->dropdown = e->dropdown;
    c->inputField = e->inputField;
    c->handler = e->pointerComponent;
    // A slider jumps to the pressed point at once, without waiting for a drag.
    if (Slider* slider = c->slider.Get(); slider != nullptr && slider->IsInteractable())
        SlideTo(*slider, c->geometry, pixel);
    if (PointerHandler* handler = HandlerOf(c->handler)) {
        PointerEvent event;
        event.pointerId = pointerId;
        event.position = event.pressPosition = layout.CanvasPoint(pixel, c->geometry.scale);
        handler->OnPointerDown(event);
        Touched();
    }
}

// Pointer 0 also moves the hover point, pressed or not. The rest needs a held pointer that really
// changed place, so handlers get no drag without movement.
void UiPointer::Move(const UiLayout& layout, int pointerId, glm::vec2 pixel) {
    if (pointerId == 0)
        hover = pixel;
    Capture* c = Slot(pointerId);
    if (c == nullptr || !c->down || pixel == c->lastPosition)
        return;
    if (Slider* slider = c->slider.Get(); slider != nullptr && slider->IsInteractable())
        SlideTo(*slider, c->geometry, pixel);
    if (PointerHandler* handler = HandlerOf(c->handler)) {
        PointerEvent event;
        event.pointerId = pointerId;
        event.position = layout.CanvasPoint(pixel, c->geometry.scale);
        event.pressPosition = layout.CanvasPoint(c->pressPosition, c->geometry.scale);
        // Both ends are converted with the scale of the press, so the delta is in canvas units
        // like the positions. lastPosition may only advance after this.
        event.delta = event.position - layout.CanvasPoint(c->lastPosition, c->geometry.scale);
        handler->OnDrag(event);
        Touched();
    }
    c->lastPosition = pixel;
}

bool UiPointer::Up(const UiLayout& layout, int pointerId, glm::vec2 pixel) {
    Capture* c = Slot(pointerId);
    if (c == nullptr || !c->down)
        return false;
    // The slot is emptied before any control is called, so code reached from those calls already
    // finds this pointer released.
    const Capture done = *c;
    *c = Capture{};

    if (done.onDropdownList) {
        openDropdown.Reset();
        Dropdown* dropdown = done.dropdown.Get();
        const int at = layout.Find(dropdown);
        if (at < 0)
            return false;
        const UiLayout::Rows rows = layout.DropdownRows(layout.Elements()[static_cast<std::size_t>(at)]);
        const glm::vec2 inList = pixel - rows.min;
        if (inList.x < 0.0f || inList.x >= rows.width || inList.y < 0.0f || rows.rowHeight <= 0.0f)
            return false;
        // With rows 20 pixels high, a lift at y = 45 gives 45 / 20 = 2.25, so row 2, the third. A
        // lift below the last row selects nothing, and the list is closed either way.
        const int row = static_cast<int>(std::floor(inList.y / rows.rowHeight));
        if (row < rows.count) {
            dropdown->Select(row);
            Touched();
        }
        return false;
    }

    // Decided before any call into the game, which may change the screen.
    const int at = layout.Handler(layout.HitTest(pixel));
    // Compared by object, not by index, since indices may have shifted if the screen was laid out
    // again during the press.
    const bool overSame =
        at >= 0 && layout.Elements()[static_cast<std::size_t>(at)].object == done.geometry.object;
    if (PointerHandler* handler = HandlerOf(done.handler)) {
        PointerEvent event;
        event.pointerId = pointerId;
        event.position = layout.CanvasPoint(pixel, done.geometry.scale);
        event.pressPosition = layout.CanvasPoint(done.pressPosition, done.geometry.scale);
        event.delta = event.position - layout.CanvasPoint(done.lastPosition, done.geometry.scale);
        handler->OnPointerUp(event);
        Touched();
    }
    // The handler above hears its up wherever the pointer is lifted; buttons, dropdowns and input
    // fields react only to a lift over the object that was pressed.
    if (!overSame)
        return false;
    if (Button* button = done.button.Get()) {
        // Asked first: what the press does may hide or destroy the button.
        const bool takesIt = button->IsInteractable();
        button->Press();
        Touched();
        return takesIt;
    }
    if (Dropdown* dropdown = done.dropdown.Get(); dropdown != nullptr && dropdown->IsInteractable()) {
        openDropdown = dropdown;
    } else if (InputField* field = done.inputField.Get();
               field != nullptr && field->IsInteractable() && editing.Get() != field) {
        // The edit starts from the field's present text. Tapping the field already being edited
        // does not get here, so what was typed so far is kept.
        editing = field;
        editBuffer = field->text;
    }
    return false;
}

void UiPointer::CancelAll(const UiLayout& layout) {
    openDropdown.Reset();
    for (std::size_t id = 0; id < captures.size(); ++id) {
        Capture& c = captures[id];
        if (!c.down)
            continue;
        // As in Up, the slot is emptied first. The up is reported at the last known position, as
        // there is no lift to take one from.
        const Capture done = c;
        c = Capture{};
        PointerHandler* handler = HandlerOf(done.handler);
        if (handler == nullptr)
            continue;
        PointerEvent event;
        event.pointerId = static_cast<int>(id);
        event.position = layout.CanvasPoint(done.lastPosition, done.geometry.scale);
        event.pressPosition = layout.CanvasPoint(done.pressPosition, done.geometry.scale);
        handler->OnPointerUp(event);
        Touched();
    }
}

// Maps the pointer's place along the control's width to the slider's range. For a rectangle from x
// = 100 to 300 and values 0 to 10, x = 250 gives t = 0.75 and the value 7.5. A pointer past either
// end gives that end's value.
void UiPointer::SlideTo(Slider& slider, const UiElement& geometry, glm::vec2 pixel) {
    // A turned control is measured in its upright rectangle, so the pixel is turned back first.
    const glm::vec2 local = geometry.toWindow.IsIdentity() ? pixel : geometry.toWindow.Inverse(pixel);
    const float width = geometry.max.x - geometry.min.x;
    // Written as a negation so that a NaN width is turned away along with zero and negative ones.
    if (!(width > 0.0f))
        return;
    const float t = std::clamp((local.x - geometry.min.x) / width, 0.0f, 1.0f);
    slider.SetValue(slider.minValue + t * (slider.maxValue - slider.minValue));
    Touched();
}

bool UiPointer::Editing() const {
    const InputField* field = editing.Get();
    return field != nullptr && field->IsInteractable();
}

// Adds whole characters until the field's limit is reached; a limit of 0 or less means none. With
// a limit of 5 and four characters typed, "éa" adds the "é" and drops the "a".
void UiPointer::TypeText(std::string_view utf8) {
    const InputField* field = editing.Get();
    if (field == nullptr)
        return;
    int count = CountCharacters(editBuffer);
    for (std::size_t i = 0; i < utf8.size();) {
        std::size_t end = i + 1;
        while (end < utf8.size() && IsContinuationByte(utf8[end]))
            ++end;
        if (field->characterLimit > 0 && count >= field->characterLimit)
            return;
        editBuffer.append(utf8.substr(i, end - i));
        ++count;
        i = end;
    }
}

// Removes one whole character: for "é" (C3 A9) the loop takes A9 and the last step C3. An empty
// buffer stays empty.
void UiPointer::Backspace() {
    while (!editBuffer.empty() && IsContinuationByte(editBuffer.back()))
        editBuffer.pop_back();
    if (!editBuffer.empty())
        editBuffer.pop_back();
}

void UiPointer::ConfirmEdit() {
    EndEdit();
}

// The field itself is not called, so it keeps the text it had before the edit.
void UiPointer::CancelEdit() {
    editing.Reset();
    editBuffer.clear();
}

void UiPointer::EndEdit() {
    InputField* field = editing.Get();
    // Cleared before the field is called, so code run by SetTextAndEndEdit finds no edit in
    // progress. If the field is gone, the typed text is dropped.
    editing.Reset();
    if (field == nullptr)
        return;
    field->SetTextAndEndEdit(editBuffer);
    editBuffer.clear();
    Touched();
}

const Dropdown* UiPointer::OpenDropdown() const {
    return openDropdown.Get();
}
const InputField* UiPointer::EditedField() const {
    return editing.Get();
}

// True only for controls with a handler component; a pointer holding just a button or slider gives
// false.
bool UiPointer::HoldsControl(int pointerId) const {
    if (pointerId < 0 || pointerId > kMaxFingers)
        return false;
    const Capture& c = captures[static_cast<std::size_t>(pointerId)];
    return c.down && c.handler.Get() != nullptr;
}

// Stays true while the pointer that pressed the button is held, even after it slides off.
bool UiPointer::IsPressed(const Button* button) const {
    for (const Capture& c : captures)
        if (c.down && c.button.Get() == button)
            return true;
    return false;
}

} // namespace roamer
