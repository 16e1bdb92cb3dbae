#pragma once

#include <string>
#include <string_view>

#include "platform/engine/Reflection.h"

namespace roamer {

class Component;
class GameObject;

// Calls a bound operation by name, as screen controls and the scenario runner
// do. The argument must match what the operation takes: none, or one int,
// float, bool or string (an int is accepted where a float is taken). Returns
// an empty string on success, else what went wrong (no such operation, wrong
// argument); an exception thrown by the operation is logged by the caller's
// guard, not here.
std::string CallOperation(Component& component, std::string_view operation, const OpArg& argument);

// The operations of the object itself that controls may call: "SetActive".
std::string CallObjectOperation(GameObject& object, std::string_view operation, const OpArg& argument);

// The first component on the object whose class has that design name (or
// derives from it); null if none.
Component* FindComponentByTypeName(const GameObject& object, std::string_view typeName);

} // namespace roamer
