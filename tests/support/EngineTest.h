#pragma once

// The engine fixture every suite builds on: a fresh engine per test over
// assets and data directories of its own, the frame helpers, the log read
// back, and the Recorder's hooks collected for the test.

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "support/BuildInactive.h"
#include "support/LogLines.h"
#include "support/Recorder.h"
#include "support/TempDirectory.h"

namespace roamer::testing {

class EngineTest : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 60.0f;

    // Whether the fixture's constructor starts the engine, or leaves that to
    // the derived fixture, which registers components or writes assets first.
    enum class Start { Now, Later };

    explicit EngineTest(Start start = Start::Now) {
        std::filesystem::create_directories(assets);
        std::filesystem::create_directories(data);
        ComponentRegistry::Add<Recorder>();
        Recorder::hooks = &calls;
        if (start == Start::Now)
            StartEngine();
    }

    ~EngineTest() override {
        // Reactions capture the test's locals, which are gone by now; the
        // shutdown still records its OnDisable/OnDestroy calls.
        if (engine)
            for (Recorder* r : engine->FindObjectsOfType<Recorder>(true))
                r->react = nullptr;
        engine.reset();
        Recorder::hooks = nullptr;
    }

    // A new engine in place of the old one (which goes first, so the data
    // directory is free). What the options leave empty comes from the
    // fixture: its own assets and data directories, and `date`.
    void StartEngine(EngineOptions options = {}) {
        engine.reset();
        if (options.assetsDirectory.empty())
            options.assetsDirectory = assets;
        if (options.dataDirectory.empty())
            options.dataDirectory = data;
        if (!options.localDate)
            options.localDate = date;
        engine = std::make_unique<Engine>(options);
    }

    void Frames(int count, float seconds = kFrame) {
        for (int i = 0; i < count; ++i)
            engine->Frame(seconds);
    }
    void Frame() { Frames(1); }
    // Frames at the physics rate for that much game time.
    void Seconds(double seconds) { Frames(static_cast<int>(std::lround(seconds / kFrame))); }
    // Runs frames until `done` holds or `limit` seconds pass; the seconds it took, or -1.
    float Until(const std::function<bool()>& done, float limit) {
        for (int frame = 1; frame <= static_cast<int>(limit / kFrame); ++frame) {
            engine->Frame(kFrame);
            if (done())
                return static_cast<float>(frame) * kFrame;
        }
        return -1.0f;
    }

    // An active object with a Recorder, in the active scene or under parent.
    Recorder* Make(const std::string& name, GameObject* parent = nullptr) {
        GameObject* object =
            engine->CreateGameObject(name, parent != nullptr ? &parent->transform() : nullptr);
        return object->AddComponent<Recorder>();
    }
    // The calls recorded since the last time, which are then forgotten.
    Calls TakeCalls() {
        Calls taken;
        taken.swap(calls);
        return taken;
    }

    // Live objects of that name in the scenes (templates are not among them),
    // those about to be destroyed included.
    int CountNamed(const std::string& name) const {
        int n = 0;
        for (const GameObject* object : engine->AllObjects(true))
            n += object->name == name ? 1 : 0;
        return n;
    }

    void WriteAsset(const std::filesystem::path& relative, const std::string& text) const {
        const std::filesystem::path path = assets / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }

    std::vector<std::string> Errors() const { return ErrorLines(engine->log); }
    bool HasError(std::initializer_list<std::string_view> parts) const {
        return testing::HasError(engine->log, parts);
    }
    int ErrorCount(std::string_view part = {}) const { return testing::ErrorCount(engine->log, part); }
    int LogCount(std::string_view prefix) const { return LinesStartingWith(engine->log, prefix); }

    // The local date of every engine StartEngine starts; none is the machine's.
    std::optional<DateTime> date;
    TempDirectory root;
    const std::filesystem::path assets = root.Path() / "assets";
    const std::filesystem::path data = root.Path() / "data";
    Calls calls;
    std::unique_ptr<Engine> engine;
};

} // namespace roamer::testing
