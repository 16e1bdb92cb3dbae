/*
 * Calls named operations on components and game objects, and finds components by type name. A
 * component's operations come from its own Reflect list, built anew for each call, while the
 * object's single operation is matched by hand. The argument is checked before anything is
 * invoked, so a mismatch comes back as text and the operation never runs.
 */
#include "platform/engine/Operations.h"

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"

namespace roamer {
namespace {

std::string_view ArgName(ArgKind kind) {
    switch (kind) {
    case ArgKind::None:
        return "no argument";
    case ArgKind::Int:
        return "an int";
    case ArgKind::Float:
        return "a float";
    case ArgKind::Bool:
        return "a bool";
    case ArgKind::String:
        return "a string";
    }
    return "?";
}

// Fits the argument to what the operation takes, or says why it cannot.
std::string Coerce(ArgKind want, const OpArg& given, OpArg& out) {
    switch (want) {
    case ArgKind::None:
        // Whatever was given is dropped here, not refused.
        out = std::monostate{};
        return {};
    case ArgKind::Int:
        if (std::holds_alternative<int>(given))
            return out = given, std::string{};
        break;
    case ArgKind::Float:
        if (std::holds_alternative<float>(given))
            return out = given, std::string{};
        // The bound function reads its argument with std::get, which throws on the wrong
        // alternative, so an int 3 must become 3.0f here.
        if (std::holds_alternative<int>(given))
            return out = static_cast<float>(std::get<int>(given)), std::string{};
        break;
    case ArgKind::Bool:
        if (std::holds_alternative<bool>(given))
            return out = given, std::string{};
        break;
    case ArgKind::String:
        if (std::holds_alternative<std::string>(given))
            return out = given, std::string{};
        break;
    }
    return "takes " + std::string(ArgName(want));
}

} // namespace

std::string CallOperation(Component& component, std::string_view operation, const OpArg& argument) {
    // The operation found below lives inside this Reflector, so r must stay alive until the call
    // is done.
    Reflector r;
    component.Reflect(r);
    const Operation* op = r.FindOperation(operation);
    if (op == nullptr)
        return std::string(component.TypeName()) + " has no operation " + std::string(operation);
    OpArg fitted;
    if (std::string error = Coerce(op->arg, argument, fitted); !error.empty())
        return std::string(component.TypeName()) + "." + std::string(operation) + " " + error;
    op->call(fitted);
    return {};
}

std::string CallObjectOperation(GameObject& object, std::string_view operation, const OpArg& argument) {
    if (operation != "SetActive")
        return "GameObject has no operation " + std::string(operation);
    // There is no conversion on this path: an int 1 is refused.
    if (!std::holds_alternative<bool>(argument))
        return "GameObject.SetActive takes a bool";
    object.SetActive(std::get<bool>(argument));
    return {};
}

Component* FindComponentByTypeName(const GameObject& object, std::string_view typeName) {
    // A registered type also matches derived classes through isInstance; an unregistered name can
    // only match a component's own TypeName exactly.
    const ComponentType* type = ComponentRegistry::Find(typeName);
    for (const auto& c : object.Components()) {
        if (c->IsBeingDestroyed())
            continue;
        if (type != nullptr ? type->isInstance(c.get()) : c->TypeName() == typeName)
            return c.get();
    }
    return nullptr;
}

} // namespace roamer
