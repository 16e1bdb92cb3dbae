#pragma once

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/ui/UiAction.h"

namespace roamer::test {

// A scratch directory for one test's engine, removed afterwards.
struct TempDir {
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "roamer-ui-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("cannot make a scratch directory");
        path = pattern;
    }
    ~TempDir() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    std::filesystem::path path;
};

// The receiving end of the controls' actions: records every call it gets.
class Recorder : public Component {
    ROAMER_COMPONENT(Recorder)

public:
    std::vector<std::string> calls;
    GameObject* destroyOnCall = nullptr;

    void Reflect(Reflector& r) override {
        r.Op("Ping", this, &Recorder::Ping);
        r.Op("TakeInt", this, &Recorder::TakeInt);
        r.Op("TakeFloat", this, &Recorder::TakeFloat);
        r.Op("TakeBool", this, &Recorder::TakeBool);
        r.Op("TakeString", this, &Recorder::TakeString);
        r.Op("Throw", this, &Recorder::Throw);
        r.Op("DestroyNow", this, &Recorder::DestroyNow);
        r.Op("DestroyLater", this, &Recorder::DestroyLater);
    }

    void Ping() { calls.emplace_back("Ping"); }
    void TakeInt(int v) { calls.push_back(fmt::format("TakeInt {}", v)); }
    void TakeFloat(float v) { calls.push_back(fmt::format("TakeFloat {}", v)); }
    void TakeBool(bool v) { calls.push_back(fmt::format("TakeBool {}", v)); }
    void TakeString(const std::string& v) { calls.push_back("TakeString " + v); }
    void Throw() { throw std::runtime_error("boom"); }
    // What a synchronous scene switch does to the control that asked for it.
    void DestroyNow() { Engine::Current().DestroyImmediately(*destroyOnCall); }
    // What a modal's close does: gone at the end of the frame.
    void DestroyLater() { Engine::Current().Destroy(destroyOnCall); }
};

class UiTest : public ::testing::Test {
protected:
    UiTest() : engine(Options(dir.path)) {}

    static EngineOptions Options(const std::filesystem::path& path) {
        EngineOptions options;
        options.assetsDirectory = path;
        options.dataDirectory = path;
        return options;
    }

    // A "Canvas" root with a "Settings" object holding a Recorder.
    GameObject& Canvas() {
        if (canvas == nullptr)
            canvas = engine.CreateGameObject("Canvas");
        return *canvas;
    }
    Recorder& Receiver() {
        if (receiver == nullptr)
            receiver = engine.CreateGameObject("Settings", &Canvas().transform())->AddComponent<Recorder>();
        return *receiver;
    }
    template <class T> T& Control(const std::string& name) {
        return *engine.CreateGameObject(name, &Canvas().transform())->AddComponent<T>();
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

    int ErrorsContaining(const std::string& text) const {
        int count = 0;
        for (const Log::Line& line : engine.log.Lines())
            if (line.level == LogLevel::Error && line.text.find(text) != std::string::npos)
                ++count;
        return count;
    }

    TempDir dir;
    Engine engine;
    GameObject* canvas = nullptr;
    Recorder* receiver = nullptr;
};

} // namespace roamer::test
