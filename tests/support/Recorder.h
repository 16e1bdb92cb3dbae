#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Engine.h"

namespace roamer::testing {

using Calls = std::vector<std::string>;

// The one call-recording component of the tests. Its lifecycle hooks go, as
// "ObjectName.Hook", to one list shared by every Recorder (`hooks`, which the
// engine fixture points at its own list for the length of a test), so the
// order across objects shows. The operations a control can bind to ("Ping",
// "TakeInt 7", ...) go to the receiving component's own `calls`, so a test
// can tell which copy was called.
class Recorder : public Component {
    ROAMER_COMPONENT(Recorder)

public:
    // Where every Recorder writes its hooks; null writes nowhere.
    static Calls* hooks;

    int count = 0;
    float speed = 0.0f;
    std::string label;
    Ref<GameObject> target;
    Ref<Recorder> peer;
    std::vector<Ref<GameObject>> targets;

    // The operations this one was called with, in order.
    Calls calls;
    // What DestroyNow and DestroyLater destroy.
    GameObject* destroyOnCall = nullptr;
    // Called after a hook is recorded. Set it after the component is made;
    // it is not a field, so Instantiate does not copy it.
    std::function<void(Recorder&, std::string_view hook)> react;
    // What Awake saw, for checking that fields and placement come first.
    int countAtAwake = -1;
    glm::vec3 positionAtAwake{-1.0f};

    void Reflect(Reflector& r) override;

    void Awake() override;
    void OnEnable() override { Record("OnEnable"); }
    void Start() override { Record("Start"); }
    void FixedUpdate() override { Record("FixedUpdate"); }
    void Update() override { Record("Update"); }
    void LateUpdate() override { Record("LateUpdate"); }
    void OnDisable() override { Record("OnDisable"); }
    void OnDestroy() override { Record("OnDestroy"); }

    void Ping();
    void TakeInt(int v);
    void TakeFloat(float v);
    void TakeBool(bool v);
    void TakeString(const std::string& v);
    void Throw();
    // What a synchronous scene switch does to the control that asked for it.
    void DestroyNow();
    // What a modal's close does: gone at the end of the frame.
    void DestroyLater();

private:
    void Record(std::string_view hook);
};

} // namespace roamer::testing
