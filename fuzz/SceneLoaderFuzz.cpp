// Feeds arbitrary text to the scene and prefab loader: the input is a scene
// file, and after a line "----" a prefab file ("Fuzzed") that the scene may
// name, override and refer into, next to two fixed prefabs. The loader must
// build what it can and report the rest, never crash, hang or leave a
// non-finite placement behind.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

#include "platform/engine/Engine.h"
#include "platform/engine/EngineComponents.h"

namespace roamer {

enum class FuzzShade { Red, Green, Blue };

// One record kind inside a list, as a save or a catalogue holds them.
struct FuzzPart {
    static constexpr std::string_view kTypeName = "FuzzPart";
    std::int32_t id = 0;
    float weight = 0.0f;
    std::string label;
    void Reflect(Reflector& r) { r("id", id)("weight", weight)("label", label); }
};

// A field of every kind the reflection knows, so the fuzzer reaches every
// branch of reading one.
class FuzzFields : public Component {
    ROAMER_COMPONENT(FuzzFields)

public:
    std::int32_t count = 0;
    std::int64_t big = 0;
    float speed = 0.0f;
    double precise = 0.0;
    bool flag = false;
    std::string text;
    glm::vec2 v2{0.0f};
    glm::vec3 v3{0.0f};
    glm::vec4 v4{0.0f};
    glm::quat turn{1.0f, 0.0f, 0.0f, 0.0f};
    FuzzShade shade = FuzzShade::Red;
    DateTime when;
    Ref<GameObject> target;
    Ref<FuzzFields> peer;
    std::vector<Ref<GameObject>> targets;
    SharedList<std::int32_t> numbers;
    std::vector<FuzzPart> parts;

    void Reflect(Reflector& r) override {
        r("count", count)("big", big)("speed", speed)("precise", precise)("flag", flag)("text", text)(
            "v2", v2)("v3", v3)("v4", v4)("turn", turn)("shade", shade)("when", when)("target", target)(
            "peer", peer)("targets", targets)("numbers", numbers)("parts", parts);
    }
};

} // namespace roamer

ROAMER_ENUM(roamer::FuzzShade, {"Red", 0}, {"Green", 1}, {"Blue", 2})

namespace {

namespace fs = std::filesystem;

struct Folders {
    fs::path root, assets, data;
};

const Folders& Setup() {
    static const Folders folders = [] {
        Folders f;
        const char* shm = "/dev/shm";
        const fs::path base = fs::is_directory(shm) ? fs::path(shm) : fs::temp_directory_path();
        f.root = base / ("roamer-scene-fuzz-" + std::to_string(::getpid()));
        f.assets = f.root / "assets";
        f.data = f.root / "data";
        fs::create_directories(f.assets / "scenes");
        fs::create_directories(f.assets / "prefabs");
        std::ofstream(f.assets / "prefabs" / "Lamp.json")
            << R"({"name": "Lamp", "components": [{"type": "FuzzFields", "fields": {"target": "Lamp/Bulb"}}],
                  "children": [{"name": "Bulb", "components": [{"type": "Light"}]}]})";
        std::ofstream(f.assets / "prefabs" / "Street.json")
            << R"({"name": "Street", "children": [{"prefab": "Lamp", "name": "Corner"}, {"name": "Kerb"}]})";
        roamer::RegisterEngineComponents();
        roamer::ComponentRegistry::Add<roamer::FuzzFields>();
        std::atexit([] {
            std::error_code ignored;
            fs::remove_all(Setup().root, ignored);
        });
        return f;
    }();
    return folders;
}

void CheckPlacement(const roamer::GameObject& object) {
    const roamer::Transform& t = object.transform();
    for (int i = 0; i < 3; ++i)
        if (!std::isfinite(t.localPosition[i]) || !std::isfinite(t.localScale[i]) || t.localScale[i] == 0.0f)
            std::abort();
    for (int i = 0; i < 4; ++i)
        if (!std::isfinite(t.localRotation[i]))
            std::abort();
    for (const roamer::Transform* child : t.Children())
        CheckPlacement(child->gameObject());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Folders& folders = Setup();
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t split = input.find("\n----\n");
    {
        std::ofstream(folders.assets / "scenes" / "0.json", std::ios::binary | std::ios::trunc)
            << input.substr(0, split);
        std::ofstream prefab(folders.assets / "prefabs" / "Fuzzed.json", std::ios::binary | std::ios::trunc);
        if (split != std::string_view::npos)
            prefab << input.substr(split + 6);
    }
    roamer::Engine engine(roamer::EngineOptions{
        .assetsDirectory = folders.assets, .dataDirectory = folders.data, .seed = 1, .localDate = {}});
    engine.scenes.LoadScene(0);
    for (roamer::GameObject* root : engine.scenes.GetActiveScene().Roots())
        CheckPlacement(*root);
    engine.Frame(1.0f / 60.0f);
    return 0;
}
