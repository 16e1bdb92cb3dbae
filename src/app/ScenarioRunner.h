#pragma once

#include <deque>
#include <iosfwd>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "app/GameSession.h"
#include "app/ScriptLine.h"
#include "platform/ads/AdService.h"
#include "platform/engine/JsonValue.h"

namespace roamer {

class Component;
class Engine;
class SceneQuery;

// Runs a scenario script against a headless game session (docs/scenarios.md): one
// command per line, JSON lines out, every log line and scene load streamed as
// it happens, tagged with the script line that caused it (0 for start-up).
class ScenarioRunner {
public:
    static constexpr int kPassed = 0;
    static constexpr int kExpectFailed = 1;
    static constexpr int kCannotRun = 2;

    // `out` gets the JSON lines and nothing else; `diagnostics` the runner's
    // own messages.
    ScenarioRunner(SessionOptions options, std::ostream& out, std::ostream& diagnostics);
    ~ScenarioRunner();
    ScenarioRunner(const ScenarioRunner&) = delete;
    ScenarioRunner& operator=(const ScenarioRunner&) = delete;

    // Runs the script to its end (kPassed), its first failed expectation
    // (kExpectFailed) or its first line that cannot run (kCannotRun). Lines
    // are read as they come, so a script may be piped in.
    int Run(std::istream& script, const std::string& scriptName);

private:
    enum class Outcome { Next, ExpectFailed };
    using Handler = Outcome (ScenarioRunner::*)(const ScriptLine&);
    struct Command {
        std::string_view name;
        Handler handler;
        std::string_view usage;
        std::size_t minWords, maxWords;
    };
    static const Command* FindCommand(std::string_view name);

    Outcome RunLine(const ScriptLine& line);
    void AttachTo(Engine& engine);
    void Emit(Json record);
    Json Tagged() const;
    void Note(const std::string& message);
    Engine& CurrentEngine() const;
    SceneQuery Query() const;
    template <class F> void CallGame(Component& component, std::string_view what, F&& call);

    Outcome Frames(const ScriptLine& line);
    Outcome Seconds(const ScriptLine& line);
    Outcome Call(const ScriptLine& line);
    Outcome Click(const ScriptLine& line);
    Outcome Select(const ScriptLine& line);
    Outcome Slide(const ScriptLine& line);
    Outcome Type(const ScriptLine& line);
    Outcome Set(const ScriptLine& line);
    Outcome Get(const ScriptLine& line);
    Outcome Count(const ScriptLine& line);
    Outcome Expect(const ScriptLine& line);
    Outcome ExpectLog(const ScriptLine& line);
    Outcome Date(const ScriptLine& line);
    Outcome Profile(const ScriptLine& line);
    Outcome Settings(const ScriptLine& line);
    Outcome Prefs(const ScriptLine& line);
    Outcome Texts(const ScriptLine& line);
    Outcome Dump(const ScriptLine& line);
    Outcome Restart(const ScriptLine& line);
    Outcome Input(const ScriptLine& line);
    Outcome Place(const ScriptLine& line);
    Outcome Enter(const ScriptLine& line);
    Outcome Leave(const ScriptLine& line);
    Outcome Drive(const ScriptLine& line);
    Outcome Route(const ScriptLine& line);
    Outcome Say(const ScriptLine& line);
    Outcome Spawn(const ScriptLine& line);
    Outcome Attach(const ScriptLine& line);
    Outcome Ad(const ScriptLine& line);
    Outcome ScreenshotCommand(const ScriptLine& line);
    void ApplyAdSettings(Engine& engine);

    static constexpr int kScreenshotWidth = 1280;
    static constexpr int kScreenshotHeight = 720;

    SessionOptions options;
    std::ostream& out;
    std::ostream& diagnostics;
    std::unique_ptr<GameSession> session;
    std::string scriptName;
    int currentLine = 0;
    std::deque<std::string> logSinceExpect; // what expect-log searches
    std::map<std::string, bool> adReadiness;
    ShowResult adResult = ShowResult::Finished;
    double adDelay = 1.0;
};

} // namespace roamer
