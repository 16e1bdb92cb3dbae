#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "support/TempDirectory.h"

namespace roamer::testing {

using Calls = std::vector<std::string>;

// Where Recorder components write their hooks; set by the fixture for the
// length of one test.
inline Calls* recorderCalls = nullptr;

// A component that writes "ObjectName.Hook" for every hook it gets, and can be
// told to do something more in a hook (create, destroy, throw).
class Recorder : public Component {
    ROAMER_COMPONENT(Recorder)

public:
    int count = 0;
    float speed = 0.0f;
    std::string label;
    Ref<GameObject> target;
    Ref<Recorder> peer;
    std::vector<Ref<GameObject>> targets;

    // Called after a hook is recorded. Set it after the component is made;
    // it is not a field, so Instantiate does not copy it.
    std::function<void(Recorder&, std::string_view hook)> react;
    // What Awake saw, for checking that fields and placement come first.
    int countAtAwake = -1;
    glm::vec3 positionAtAwake{-1.0f};

    void Reflect(Reflector& r) override {
        r("count", count)("speed", speed)("label", label)("target", target)("peer", peer)("targets", targets);
    }

    void Awake() override {
        countAtAwake = count;
        positionAtAwake = transform().position();
        Record("Awake");
    }
    void OnEnable() override { Record("OnEnable"); }
    void Start() override { Record("Start"); }
    void FixedUpdate() override { Record("FixedUpdate"); }
    void Update() override { Record("Update"); }
    void LateUpdate() override { Record("LateUpdate"); }
    void OnDisable() override { Record("OnDisable"); }
    void OnDestroy() override { Record("OnDestroy"); }

protected:
    void Record(std::string_view hook) {
        if (recorderCalls != nullptr)
            recorderCalls->push_back(gameObject().name + "." + std::string(hook));
        if (react)
            react(*this, hook);
    }
};

// A fresh engine per test, over empty assets and data directories of its own.
class EngineTest : public ::testing::Test {
protected:
    EngineTest() {
        std::filesystem::create_directories(assets);
        ComponentRegistry::Add<Recorder>();
        recorderCalls = &calls;
        StartEngine();
    }

    ~EngineTest() override {
        // Reactions capture the test's locals, which are gone by now; the
        // shutdown still records its OnDisable/OnDestroy calls.
        for (Recorder* r : engine->FindObjectsOfType<Recorder>(true))
            r->react = nullptr;
        engine.reset();
        recorderCalls = nullptr;
    }

    void StartEngine(EngineOptions options = {}) {
        engine.reset();
        options.assetsDirectory = assets;
        options.dataDirectory = data;
        engine = std::make_unique<Engine>(options);
    }

    void Frames(int count, float seconds = 1.0f / 60.0f) {
        for (int i = 0; i < count; ++i)
            engine->Frame(seconds);
    }
    void Frame() { Frames(1); }

    // An active object with a Recorder, in the active scene or under parent.
    Recorder* Make(const std::string& name, GameObject* parent = nullptr) {
        GameObject* object =
            engine->CreateGameObject(name, parent != nullptr ? &parent->transform() : nullptr);
        return object->AddComponent<Recorder>();
    }

    void WriteAsset(const std::filesystem::path& relative, const std::string& text) {
        const std::filesystem::path path = assets / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }

    // The calls recorded since the last time, which are then forgotten.
    Calls TakeCalls() {
        Calls taken;
        taken.swap(calls);
        return taken;
    }

    std::vector<std::string> Errors() const {
        std::vector<std::string> errors;
        for (const Log::Line& line : engine->log.Lines())
            if (line.level == LogLevel::Error)
                errors.push_back(line.text);
        return errors;
    }

    // Whether one error line holds every one of the parts.
    bool HasError(std::initializer_list<std::string_view> parts) const {
        for (const std::string& error : Errors())
            if (std::all_of(parts.begin(), parts.end(),
                            [&](std::string_view part) { return error.find(part) != std::string::npos; }))
                return true;
        return false;
    }

    TempDirectory root;
    const std::filesystem::path assets = root.Path() / "assets";
    const std::filesystem::path data = root.Path() / "data";
    Calls calls;
    std::unique_ptr<Engine> engine;
};

// Prints the error lines when a check on them fails.
inline std::string ErrorsText(const std::vector<std::string>& errors) {
    std::string text;
    for (const std::string& e : errors)
        text += "\n  " + e;
    return text.empty() ? "\n  (no errors)" : text;
}

} // namespace roamer::testing
