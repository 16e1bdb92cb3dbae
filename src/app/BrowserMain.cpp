// The game in a web browser (the web preset's program instead of main.cpp):
// the same session, window loop and presenter as the desktop's window, driven
// by the browser's animation frames instead of a loop that waits. The page
// (web/index.html) has mounted the data folder on the browser's lasting
// storage and read it back before main runs.

#include <emscripten/emscripten.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include <glm/trigonometric.hpp>
#include <nlohmann/json.hpp>

#include "app/GameSession.h"
#include "platform/audio/AudioSystem.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Files.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Transform.h"
#include "platform/render/GameLoop.h"
#include "platform/render/UiLayout.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/Vehicles.h"

namespace roamer {
namespace {

// Where the page's data file puts the assets, and where it mounts the saves.
constexpr const char* kAssetsFolder = "/assets";
constexpr const char* kDataFolder = "/data";

// Everything the frames use lives on the heap: main returns to the browser
// before the first frame, and its stack is gone by then.
struct BrowserGame {
    std::unique_ptr<GameSession> session;
    std::unique_ptr<GameLoop> loop;
    bool firstFrameSaid = false;
};
BrowserGame* game = nullptr;

void OpenInNewTab(const std::string& url) {
    // Application::OpenURL let only http and https through; noopener keeps the
    // opened page from reaching back into the game's.
    EM_ASM({ window.open(UTF8ToString($0), "_blank", "noopener"); }, url.c_str());
}

void HandOnSavedFile(const std::filesystem::path&) {
    EM_ASM({
        if (Module.roamerSaved)
            Module.roamerSaved();
    });
}

void Frame(void*) {
    Engine& engine = game->session->CurrentEngine();
    if (engine.application.QuitRequested()) {
        emscripten_cancel_main_loop();
        AudioSystem::Get().CloseDevice();
        EM_ASM({
            if (Module.roamerQuit)
                Module.roamerQuit();
        });
        return;
    }
    // The real time since the last frame decides the fixed steps, as in the
    // desktop's window; the browser swaps when the callback returns.
    game->loop->Frame(false);
    if (!game->firstFrameSaid) {
        game->firstFrameSaid = true;
        // Milliseconds since the page began to load (performance.now).
        std::printf("roamer: first frame drawn at %.0f ms\n", emscripten_get_now());
        std::fflush(stdout);
    }
}

glm::ivec2 PageSize() {
    const int width = EM_ASM_INT({ return window.innerWidth; });
    const int height = EM_ASM_INT({ return window.innerHeight; });
    return {width > 0 ? width : 1280, height > 0 ? height : 720};
}

} // namespace
} // namespace roamer

extern "C" {

// The controls on screen as last laid out, for the page's tests and tools: a
// JSON list of {path, text, kind, value, x, y, w, h} in canvas pixels. The
// string lives until the next call.
EMSCRIPTEN_KEEPALIVE const char* roamer_controls() {
    using namespace roamer;
    static std::string answer;
    nlohmann::json list = nlohmann::json::array();
    if (game != nullptr && game->loop) {
        const UiLayout& layout = game->loop->presenter().Layout();
        for (const UiElement& e : layout.Elements()) {
            if (!e.Visible() || e.object == nullptr)
                continue;
            const glm::vec2 a = e.toWindow.Apply(e.min);
            const glm::vec2 b = e.toWindow.Apply(e.max);
            nlohmann::json item;
            item["path"] = e.object->Path();
            item["text"] = e.text != nullptr ? e.text->text : "";
            item["kind"] = e.button     ? "button"
                           : e.dropdown ? "dropdown"
                           : e.slider   ? "slider"
                           : e.text     ? "text"
                                        : "other";
            if (e.dropdown != nullptr) {
                item["value"] = e.dropdown->value;
                item["options"] = e.dropdown->options;
            }
            item["x"] = std::min(a.x, b.x);
            item["y"] = std::min(a.y, b.y);
            item["w"] = std::abs(b.x - a.x);
            item["h"] = std::abs(b.y - a.y);
            list.push_back(std::move(item));
        }
    }
    answer = list.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return answer.c_str();
}

// The player's car, for the same: a JSON object {x, y, z, heading, speed}
// (heading in degrees about the up axis, speed in km/h), or null without one.
EMSCRIPTEN_KEEPALIVE const char* roamer_player_car() {
    using namespace roamer;
    static std::string answer;
    VehicleController* car = Vehicles::ActivePlayerVehicle();
    if (car == nullptr) {
        answer = "null";
        return answer.c_str();
    }
    const Transform& t = car->transform();
    const glm::vec3 p = t.position();
    const glm::vec3 f = t.forward();
    nlohmann::json item;
    item["x"] = p.x;
    item["y"] = p.y;
    item["z"] = p.z;
    item["heading"] = glm::degrees(std::atan2(f.x, f.z));
    item["speed"] = car->speed;
    answer = item.dump();
    return answer.c_str();
}

// The loop's totals since the start, for frame-rate figures, and what the
// last frame asked of the GPU: a JSON object {frames, steps, simulationMs,
// presentMs, drawCalls, sceneDrawCalls, triangles}.
EMSCRIPTEN_KEEPALIVE const char* roamer_frame_times() {
    using namespace roamer;
    static std::string answer;
    nlohmann::json item = nlohmann::json::object();
    if (game != nullptr && game->loop) {
        const FrameTimes& times = game->loop->Times();
        item["frames"] = times.frames;
        item["steps"] = times.steps;
        item["simulationMs"] = times.simulationMs;
        item["presentMs"] = times.presentMs;
        const RenderStats stats = game->loop->presenter().Stats();
        item["drawCalls"] = stats.DrawCalls();
        item["sceneDrawCalls"] = stats.sceneDrawCalls;
        item["triangles"] = stats.Triangles();
    }
    answer = item.dump();
    return answer.c_str();
}

} // extern "C"

int main() {
    using namespace roamer;
    SetSavedFileHook(&HandOnSavedFile);
    game = new BrowserGame();
    SessionOptions options;
    options.assetsDirectory = kAssetsFolder;
    options.dataDirectory = kDataFolder;
    game->session = std::make_unique<GameSession>(options, [](Engine& engine) {
        engine.log.echoToStderr = true;
        // The page and its tests follow the game through these lines.
        engine.scenes.AddLoadedListener([](const Scene& scene) {
            std::printf("roamer: scene %d loaded (%s)\n", scene.buildIndex, scene.name.c_str());
            std::fflush(stdout);
            EM_ASM(
                {
                    if (Module.roamerSceneLoaded)
                        Module.roamerSceneLoaded($0);
                },
                scene.buildIndex);
        });
    });
    game->session->Start();
    Engine& engine = game->session->CurrentEngine();
    engine.application.urlOpener = &OpenInNewTab;
    AudioSystem::Get().OpenDevice();

    WindowOptions window;
    const glm::ivec2 size = PageSize();
    window.width = size.x;
    window.height = size.y;
    window.realTime = true;
    std::string error;
    game->loop = GameLoop::Start(engine, window, error);
    if (!game->loop) {
        engine.log.Error("window: " + error);
        EM_ASM(
            {
                if (Module.roamerFailed)
                    Module.roamerFailed(UTF8ToString($0));
            },
            error.c_str());
        return 1;
    }
    // 0: at the browser's animation frames; the loop never returns here.
    emscripten_set_main_loop_arg(&Frame, nullptr, 0, 1);
    return 0;
}
