#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Reflection.h"
#include "platform/ui/UiAction.h"

namespace roamer {

class Component;
class Engine;

// The actions a control runs when it fires (a button's onClick, a slider's
// onValueChanged...). Every control fires through Invoke, so a bad action is
// handled the same way everywhere: a missing target is reported once and
// skipped; an unknown component or operation, a wrong argument or an exception
// in the operation is logged as an error naming the control and the action,
// and the remaining actions still run.
struct UiEvent {
    static constexpr std::string_view kTypeName = "UiEvent";

    std::vector<UiAction> actions;

    void Reflect(Reflector& r);

    // Runs the actions in order. `control` is the component firing and
    // `eventName` its field name, both for the error lines; `dynamicValue` is
    // what Dynamic actions pass. A control on an object that was destroyed
    // earlier in the frame (it stands until the frame ends) does nothing, so
    // a modal acts once however many taps reach it in one frame.
    void Invoke(Component& control, std::string_view eventName, const OpArg& dynamicValue = {});

private:
    // An action that makes its own control fire again (directly or round a
    // loop of controls) would otherwise recurse until the stack runs out.
    static constexpr int kMaxNesting = 8;

    // False when the control was destroyed during the call (a scene switch),
    // which frees this event too.
    bool Run(Engine& engine, Component& control, std::string_view eventName, UiAction& action,
             const OpArg& dynamicValue);

    int nesting = 0;
};

} // namespace roamer
