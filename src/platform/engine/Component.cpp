/*
 * Holds the parts of a component that need the engine or its owner: enabling, routines and the
 * registry of types by name. Enabling and starting routines both depend on whether the owning
 * object is active in the hierarchy. Routines are kept by the engine, with this component passed
 * along as their owner.
 */
#include "platform/engine/Component.h"

#include <map>
#include <string>

#include "platform/engine/Engine.h"

namespace roamer {

std::string_view Component::TypeName() const {
    return Type().name;
}

Transform& Component::transform() const {
    return owner->transform();
}

bool Component::isActiveAndEnabled() const {
    return isEnabled && owner != nullptr && owner->activeInHierarchy();
}

// The flag changes even on an inactive object, but the engine is told only when the object is
// active, as otherwise the component's effective state stays the same.
void Component::SetEnabled(bool value) {
    if (isEnabled == value)
        return;
    isEnabled = value;
    if (owner == nullptr || !owner->activeInHierarchy())
        return;
    Engine& engine = Engine::Current();
    if (value)
        engine.ComponentBecameActive(*this);
    else
        engine.ComponentBecameInactive(*this);
}

RoutineId Component::StartRoutine(RoutineBody body, double delaySeconds) {
    Engine& engine = Engine::Current();
    if (owner == nullptr || !owner->activeInHierarchy()) {
        engine.log.Error(std::string(TypeName()) + " cannot start a routine: its object is inactive");
        return 0;
    }
    return engine.routines.Start(*this, std::move(body), delaySeconds, engine.time.frameCount);
}

RoutineId Component::StartRoutineAfter(double seconds, std::function<void()> action) {
    // Captured by value in a mutable lambda, so it lasts from step to step: the first step waits,
    // the second runs the action. With zero or negative seconds the action runs in the first step.
    bool waited = false;
    return StartRoutine([waited, action = std::move(action), seconds]() mutable {
        if (!waited && seconds > 0.0) {
            waited = true;
            return RoutineStep::Wait(seconds);
        }
        action();
        return RoutineStep::Done();
    });
}

void Component::StopRoutine(RoutineId id) {
    Engine::Current().routines.Stop(id);
}

void Component::StopAllRoutines() {
    Engine::Current().routines.StopAll(*this);
}

namespace {
std::map<std::string, const ComponentType*, std::less<>>& Types() {
    // Built on first use, so a type can be added at any point of start-up. std::less<> lets Find
    // search by string_view without making a string.
    static std::map<std::string, const ComponentType*, std::less<>> types;
    return types;
}
} // namespace

void ComponentRegistry::Add(const ComponentType& type) {
    // Only the pointer is kept, so the type must outlive the registry; a later type of the same
    // name replaces the earlier one.
    Types()[std::string(type.name)] = &type;
}

const ComponentType* ComponentRegistry::Find(std::string_view name) {
    const auto it = Types().find(name);
    return it != Types().end() ? it->second : nullptr;
}

} // namespace roamer
