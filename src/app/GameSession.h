#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "platform/engine/DateTime.h"

namespace roamer {

class Engine;

struct SessionOptions {
    std::filesystem::path assetsDirectory;
    std::filesystem::path dataDirectory;
    std::uint32_t seed = 1;
    // The device's date, at 12:00 (scripts, tests); none: the real clock.
    std::optional<DateTime> localDate;
    int framesPerSecond = 60;
    // The engine's job pool, this thread included; any count gives the same run.
    int threads = 1;
};

// The game as the app runs it, without a screen: one engine at a time, started
// the way a player starts the game and stepped in frames of exactly 1/fps s.
class GameSession {
public:
    // Called for each new engine before its first scene loads, so that
    // listeners see start-up too.
    using EngineHook = std::function<void(Engine&)>;

    explicit GameSession(SessionOptions options, EngineHook onEngineCreated = {});
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    // A new engine loads scene 0 and runs the first frame, in which the game
    // manager and the rest of the scene start.
    void Start();
    // Quits as the app quits: the engine and everything in it are destroyed.
    void Quit();
    // Quit, then Start with the same data directory, seed and date.
    void Restart();

    // An exception that escapes a frame is logged as an error and the next
    // frame runs, as the app's own loop does.
    void RunFrames(std::int64_t count);
    void SetLocalDate(DateTime date);

    bool IsRunning() const { return engine != nullptr; }
    Engine& CurrentEngine() const { return *engine; }
    const SessionOptions& Options() const { return options; }
    float FrameSeconds() const { return 1.0f / static_cast<float>(options.framesPerSecond); }

    // Today's local date at 12:00.
    static DateTime Today();
    // A date given as YYYY-MM-DD, at 12:00; none for anything else.
    static std::optional<DateTime> ParseDate(std::string_view text);

private:
    SessionOptions options;
    EngineHook onEngineCreated;
    std::unique_ptr<Engine> engine;
};

} // namespace roamer
