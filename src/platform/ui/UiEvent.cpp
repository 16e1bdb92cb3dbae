#include "platform/ui/UiEvent.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Operations.h"

namespace roamer {
namespace {

std::string CallAction(GameObject& target, const UiAction& action, const OpArg& argument) {
    if (action.component == "GameObject")
        return CallObjectOperation(target, action.method, argument);
    Component* component = FindComponentByTypeName(target, action.component);
    if (component == nullptr)
        return target.Path() + " has no component " + action.component;
    return CallOperation(*component, action.method, argument);
}

// "GameSettingsController.SaveChanges on Canvas/Settings"
std::string DescribeCall(const UiAction& action, const GameObject* target) {
    std::string text = action.component + "." + action.method;
    if (target != nullptr)
        text += " on " + target->Path();
    return text;
}

// "Button Canvas/Save: onClick -> GameSettingsController.SaveChanges on Canvas/Settings: <problem>"
std::string ErrorLine(const Component& control, const std::string& controlPath, std::string_view eventName,
                      const std::string& call, const std::string& problem) {
    return std::string(control.TypeName()) + " " + controlPath + ": " + std::string(eventName) + " -> " +
           call + ": " + problem;
}

} // namespace

void UiEvent::Reflect(Reflector& r) {
    r("actions", actions);
}

void UiEvent::Invoke(Component& control, std::string_view eventName, const OpArg& dynamicValue) {
    if (actions.empty())
        return;
    Engine& engine = Engine::Current();
    // A control whose panel is closing (a modal that acted and destroyed
    // itself earlier in this frame) is gone as far as the player knows: a
    // second tap in the same frame must not act again.
    if (engine.IsDestroyQueued(control.gameObject()))
        return;
    if (nesting >= kMaxNesting) {
        engine.log.Error(std::string(control.TypeName()) + " " + control.gameObject().Path() + ": " +
                         std::string(eventName) + " keeps firing itself; stopped");
        return;
    }
    ++nesting;
    // Indexed, and the size read each time round: nothing here may hold on to
    // the list across a call.
    for (std::size_t i = 0; i < actions.size(); ++i)
        if (!Run(engine, control, eventName, actions[i], dynamicValue))
            return; // `this` is gone
    --nesting;
}

bool UiEvent::Run(Engine& engine, Component& control, std::string_view eventName, UiAction& action,
                  const OpArg& dynamicValue) {
    GameObject* target = action.target.Get();
    if (target == nullptr) {
        if (!action.reportedMissingTarget)
            engine.log.Error(ErrorLine(control, control.gameObject().Path(), eventName,
                                       DescribeCall(action, nullptr), "no target object"));
        action.reportedMissingTarget = true;
        return true;
    }
    // Built before the call: the call may destroy the control, and the action with it.
    const std::string controlPath = control.gameObject().Path();
    const std::string call = DescribeCall(action, target);
    const std::string hook = std::string(eventName) + " (" + controlPath + ") -> " + call;
    const OpArg argument = action.Argument(dynamicValue);
    const ObjectHandle controlHandle = control.Handle();

    std::string problem;
    engine.Guard(control, hook, [&] { problem = CallAction(*target, action, argument); });
    const bool controlAlive = engine.registry.Find(controlHandle) != nullptr;
    if (!problem.empty()) {
        if (controlAlive)
            engine.log.Error(ErrorLine(control, controlPath, eventName, call, problem));
        else
            engine.log.Error(controlPath + ": " + std::string(eventName) + " -> " + call + ": " + problem);
    }
    return controlAlive;
}

} // namespace roamer
