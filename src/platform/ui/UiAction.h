#pragma once

#include <string>
#include <string_view>

#include "platform/engine/Reflection.h"

namespace roamer {

class GameObject;

// What an action passes to the operation it calls: nothing, its own stored
// argument of one type, or (Dynamic) the control's new value: a slider's float,
// a dropdown's index, an input field's text.
enum class UiActionMode { Void, Int, Float, Bool, String, Dynamic };

// One operation a control calls when it fires, set up in the scene file:
// `method` of the `component` (a design class name) on the `target` object,
// or one of the object's own operations when `component` is "GameObject".
struct UiAction {
    static constexpr std::string_view kTypeName = "UiAction";

    Ref<GameObject> target;
    std::string component;
    std::string method;
    UiActionMode mode = UiActionMode::Void;
    int intArgument = 0;
    float floatArgument = 0.0f;
    bool boolArgument = false;
    std::string stringArgument;

    // Not a field: a missing target is reported once, not at every tap.
    bool reportedMissingTarget = false;

    void Reflect(Reflector& r);
    OpArg Argument(const OpArg& dynamicValue) const;
};

} // namespace roamer

ROAMER_ENUM(roamer::UiActionMode, {"Void", 0}, {"Int", 1}, {"Float", 2}, {"Bool", 3}, {"String", 4},
            {"Dynamic", 5})
