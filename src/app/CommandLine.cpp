#include "app/CommandLine.h"

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include "app/AssetsFolder.h"
#include "app/GameSession.h"
#include "app/ScenarioRunner.h"
#include "platform/ads/SimulatedAdService.h"
#include "platform/audio/AudioSystem.h"
#include "platform/engine/Engine.h"
#include "platform/engine/JsonValue.h"
#include "platform/render/OffscreenSession.h"
#include "platform/render/RunWindow.h"
#include "platform/render/Window.h"

namespace roamer {
namespace {

// The options every headless run takes.
struct RunFlags {
    std::string dataDirectory;
    std::uint32_t seed = 1;
    std::string date;
    int framesPerSecond = 60;
};

void AddRunOptions(CLI::App& command, RunFlags& flags) {
    command.add_option("--data-dir", flags.dataDirectory,
                       "persistent data directory (default: a new empty one, removed at the end)");
    command.add_option("--seed", flags.seed, "seed of the game's random generator")->capture_default_str();
    command.add_option("--date", flags.date, "the device's local date, YYYY-MM-DD (default: today)")
        ->check([](const std::string& text) {
            return GameSession::ParseDate(text) ? std::string{} : "expected a date YYYY-MM-DD, got " + text;
        });
    command.add_option("--fps", flags.framesPerSecond, "frames per second of game time")
        ->check(CLI::Range(1, 10000))
        ->capture_default_str();
}

// A new empty directory under the system's temporary directory, removed with
// everything in it at the end of the run.
class ScratchDirectory {
public:
    ScratchDirectory() {
        std::string pattern = (std::filesystem::temp_directory_path() / "roamer-script-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("cannot make a temporary data directory");
        path = pattern;
    }
    ~ScratchDirectory() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;

    std::filesystem::path path;
};

int CannotRun(const std::string& error) {
    Json record = Json::object();
    record["line"] = 0;
    record["error"] = error;
    std::cout << record.dump(-1, ' ', false, Json::error_handler_t::replace) << std::endl;
    std::cerr << "roamer: " << error << '\n';
    return ScenarioRunner::kCannotRun;
}

int RunScript(const std::filesystem::path& assets, const RunFlags& flags, int threads,
              const std::string& file) {
    SessionOptions options;
    options.threads = threads;
    options.assetsDirectory = assets;
    options.seed = flags.seed;
    options.framesPerSecond = flags.framesPerSecond;
    options.localDate = flags.date.empty() ? GameSession::Today() : *GameSession::ParseDate(flags.date);

    std::optional<ScratchDirectory> scratch;
    if (flags.dataDirectory.empty()) {
        scratch.emplace();
        options.dataDirectory = scratch->path;
    } else {
        options.dataDirectory = flags.dataDirectory;
        std::error_code error;
        std::filesystem::create_directories(options.dataDirectory, error);
        if (error)
            return CannotRun("cannot make the data directory " + flags.dataDirectory + ": " +
                             error.message());
    }

    ScenarioRunner runner(options, std::cout, std::cerr);
    if (file == "-")
        return runner.Run(std::cin, "<stdin>");
    std::error_code ignored;
    std::ifstream script(file);
    if (!script || std::filesystem::is_directory(file, ignored))
        return CannotRun("cannot open the script " + file);
    return runner.Run(script, file);
}

// What the plain `roamer` command takes: the game in a window.
struct PlayFlags {
    std::string dataDirectory;
    std::uint32_t seed = 1;
    std::string screenshot;
    int frames = 120;
    int width = 1280;
    int height = 720;
    bool fullScreen = false;
    std::string adResult;
};

int Play(const std::filesystem::path& assets, const PlayFlags& flags, int threads) {
    SessionOptions options;
    options.threads = threads;
    options.assetsDirectory = assets;
    options.seed = flags.seed;
    // A screenshot is of a fresh start unless a data directory is named, so
    // taking one never touches the player's own profile.
    std::optional<ScratchDirectory> scratch;
    if (!flags.dataDirectory.empty())
        options.dataDirectory = flags.dataDirectory;
    else if (!flags.screenshot.empty())
        options.dataDirectory = scratch.emplace().path;
    else
        options.dataDirectory = Application::DefaultDataDirectory();

    GameSession session(options);
    session.Start();
    Engine& engine = session.CurrentEngine();
    engine.log.echoToStderr = true;
    if (!flags.adResult.empty()) {
        const std::optional<ShowResult> result = ParseShowResult(flags.adResult);
        if (!result)
            return CannotRun("--ad-result takes finished, skipped or failed, not " + flags.adResult);
        engine.Service<SimulatedAdService>().SetResult(*result);
    }
    if (!flags.screenshot.empty())
        return RenderOffscreenScreenshot(engine, flags.frames, flags.screenshot, flags.width, flags.height)
                   ? 0
                   : 1;

    engine.application.urlOpener = &Application::OpenWithSystemBrowser;
    AudioSystem::Get().OpenDevice();
    WindowOptions window;
    window.width = flags.width;
    window.height = flags.height;
    window.fullScreen = flags.fullScreen;
    window.realTime = true;
    const int result = RunWindow(engine, window);
    AudioSystem::Get().CloseDevice();
    return result;
}

} // namespace

int RunCommandLine(int argc, char** argv) {
    CLI::App app{"Open Lane Roamer"};
    app.require_subcommand(0, 1);
    app.fallthrough();
    AssetsSearch search;
    app.add_option("--assets", search.named,
                   "the game's assets folder (default: $ROAMER_ASSETS, else the installed one beside "
                   "the program, else the build tree's)");
    int threads = JobSystem::DefaultThreadCount();
    app.add_option("--threads", threads,
                   "threads of the frame's parallel phases, this one included (1: all on one thread); "
                   "every count gives the same run")
        ->check(CLI::Range(1, 64))
        ->capture_default_str();

    RunFlags scriptFlags;
    std::string scriptFile;
    CLI::App* script =
        app.add_subcommand("script", "run a scenario script headless (FILE may be - for stdin)");
    script->add_option("FILE", scriptFile, "the script")->required();
    AddRunOptions(*script, scriptFlags);

    RunFlags demoFlags;
    CLI::App* demo = app.add_subcommand("demo", "run the demo script headless");
    AddRunOptions(*demo, demoFlags);

    PlayFlags play;
    app.add_option("--data-dir", play.dataDirectory,
                   "persistent data directory (default: the user's data folder)");
    app.add_option("--seed", play.seed, "seed of the game's random generator")->capture_default_str();
    app.add_option("--screenshot", play.screenshot, "render offscreen and write the last frame to this PNG");
    app.add_option("--frames", play.frames, "frames to run before --screenshot")
        ->check(CLI::Range(1, 1000000))
        ->capture_default_str();
    app.add_option("--width", play.width, "window width")
        ->check(CLI::Range(64, 16384))
        ->capture_default_str();
    app.add_option("--height", play.height, "window height")
        ->check(CLI::Range(64, 16384))
        ->capture_default_str();
    app.add_flag("--fullscreen", play.fullScreen, "start in full screen");
    app.add_option("--ad-result", play.adResult, "how rewarded videos end: finished, skipped or failed");

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        const int code = app.exit(e);
        return code == 0 ? 0 : ScenarioRunner::kCannotRun;
    }

    search.namedBy = "--assets";
    if (const char* variable = std::getenv("ROAMER_ASSETS"); search.named.empty() && variable != nullptr) {
        search.named = variable;
        search.namedBy = "ROAMER_ASSETS";
    }
    search.programDirectory = ProgramDirectory(argc > 0 ? argv[0] : nullptr);
    const AssetsFolder found = FindAssetsFolder(search);
    if (!found.path)
        return CannotRun(found.error);
    const std::filesystem::path& assets = *found.path;

    try {
        if (script->parsed())
            return RunScript(assets, scriptFlags, threads, scriptFile);
        const std::string demoScript = (assets / "demo.script").string();
        if (demo->parsed())
            return RunScript(assets, demoFlags, threads, demoScript);
        if (!play.screenshot.empty() || Window::DisplayAvailable())
            return Play(assets, play, threads);
        std::cerr
            << "roamer: no display (DISPLAY and WAYLAND_DISPLAY are unset): running the headless demo\n";
        return RunScript(assets, demoFlags, threads, demoScript);
    } catch (const std::exception& e) {
        return CannotRun(e.what());
    }
}

} // namespace roamer
