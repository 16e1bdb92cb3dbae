/*
 * Exposes an action's stored fields to reflection and picks, by mode, the value handed to the
 * operation it calls.
 */
#include "platform/ui/UiAction.h"

namespace roamer {

void UiAction::Reflect(Reflector& r) {
    r("target", target);
    r("component", component);
    r("method", method);
    r("mode", mode);
    r("intArgument", intArgument);
    r("floatArgument", floatArgument);
    r("boolArgument", boolArgument);
    r("stringArgument", stringArgument);
}

OpArg UiAction::Argument(const OpArg& dynamicValue) const {
    switch (mode) {
    case UiActionMode::Void:
        return {};
    case UiActionMode::Int:
        return intArgument;
    case UiActionMode::Float:
        return floatArgument;
    case UiActionMode::Bool:
        return boolArgument;
    case UiActionMode::String:
        return stringArgument;
    // A slider moved to 0.5 passes 0.5 here, and the action's stored arguments go unused.
    case UiActionMode::Dynamic:
        return dynamicValue;
    }
    return {};
}

} // namespace roamer
