/*
 * Builds a small UI scene on demand: the Canvas and the Recorder are created at first use and then
 * kept. Control puts each new control under the Canvas, and Call aims an action at the Recorder,
 * which brings both into being if needed.
 */
#pragma once

#include <string>
#include <utility>

#include "platform/ui/UiAction.h"
#include "support/EngineTest.h"

namespace roamer::testing {

// The engine fixture with a "Canvas" root, controls under it and, on a
// "Settings" object, the Recorder that the controls' actions call.
class UiTest : public EngineTest {
protected:
    GameObject& Canvas() {
        if (canvas == nullptr)
            canvas = engine->CreateGameObject("Canvas");
        return *canvas;
    }
    Recorder& Receiver() {
        if (receiver == nullptr)
            receiver = engine->CreateGameObject("Settings", &Canvas().transform())->AddComponent<Recorder>();
        return *receiver;
    }
    // Makes a new object at every call, even for a name already used, so a test should keep the
    // reference.
    template <class T> T& Control(const std::string& name) {
        return *engine->CreateGameObject(name, &Canvas().transform())->AddComponent<T>();
    }

    UiAction Call(std::string method, UiActionMode mode = UiActionMode::Void) {
        return CallOn(Receiver().gameObject(), "Recorder", std::move(method), mode);
    }
    static UiAction CallOn(GameObject& target, std::string component, std::string method,
                           UiActionMode mode = UiActionMode::Void) {
        UiAction action;
        action.target = &target;
        action.component = std::move(component);
        action.method = std::move(method);
        action.mode = mode;
        return action;
    }

    GameObject* canvas = nullptr;
    Recorder* receiver = nullptr;
};

} // namespace roamer::testing
