/*
 * Builds the vehicle settings in two layers: built-in handling presets first, then whatever the
 * JSON settings file supplies on top. Construction runs both, so clips, templates and presets are
 * filled in before the first lookup. A missing file or a bad entry never stops the load; what
 * could not be read keeps its default or is left out. The lookups afterwards tolerate an
 * out-of-range index.
 */
#include "platform/vehicle/VehicleSettings.h"

#include <nlohmann/json.hpp>

#include "platform/engine/Files.h"

namespace roamer {
namespace {

constexpr const char* kFile = "vehicle/settings.json";

// Simulation is not touched here, so it runs on the defaults of HandlingSettings; the other two
// set only the fields that differ from those.
std::array<HandlingSettings, 3> DefaultPresets() {
    std::array<HandlingSettings, 3> p;
    HandlingSettings& arcade = p[static_cast<int>(HandlingPreset::SemiArcade)];
    arcade.forwardGrip = 1.2f;
    arcade.frontSidewaysGrip = 1.35f;
    arcade.rearSidewaysGrip = 1.45f;
    arcade.steerHelp = 3.0f;
    arcade.antiRoll = 12000.0f;
    arcade.downforce = 1.5f;
    HandlingSettings& drift = p[static_cast<int>(HandlingPreset::Drift)];
    drift.rearSidewaysGrip = 0.6f;
    drift.antiRoll = 6000.0f;
    drift.tractionControl = false;
    return p;
}

// Leaves the value as it was when the key is absent or of another type, which is what lets a file
// tune a single field.
void ReadNumber(const nlohmann::json& object, const char* key, float& into) {
    if (const auto it = object.find(key); it != object.end() && it->is_number())
        into = it->get<float>();
}
void ReadBool(const nlohmann::json& object, const char* key, bool& into) {
    if (const auto it = object.find(key); it != object.end() && it->is_boolean())
        into = it->get<bool>();
}

} // namespace

VehicleSettings::VehicleSettings(Engine& engine) : presets(DefaultPresets()) {
    Load(engine);
}

VehicleSettings& VehicleSettings::Get() {
    return Engine::Current().Service<VehicleSettings>();
}

const HandlingSettings& VehicleSettings::Handling() const {
    const int index = static_cast<int>(handlingPreset);
    // An out-of-range preset value falls back to Simulation instead of reading past the array.
    return presets[index >= 0 && index < 3 ? index : static_cast<int>(HandlingPreset::Simulation)];
}

std::string_view VehicleSettings::BlowoffClip(int index) const {
    if (index < 0 || index >= static_cast<int>(blowoffClips.size()))
        return {};
    // The view points into blowoffClips, so it is good only until that list changes.
    return blowoffClips[static_cast<std::size_t>(index)];
}

void VehicleSettings::Load(Engine& engine) {
    const std::optional<std::string> text = ReadWholeFile(engine.scenes.AssetsDirectory() / kFile);
    // A test engine has no assets: the package runs on its defaults then.
    if (!text)
        return;
    // With exceptions turned off, malformed text comes back as a discarded value, tested below.
    const nlohmann::json doc = nlohmann::json::parse(*text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        engine.log.Error(std::string(kFile) + ": not a JSON object");
        return;
    }
    if (const auto clips = doc.find("blowoffClips"); clips != doc.end() && clips->is_array()) {
        // A rejected entry takes no slot, so later clips move down: of "a", 5, "b", clip "b" gets
        // index 1.
        for (const auto& clip : *clips) {
            if (clip.is_string())
                blowoffClips.push_back(clip.get<std::string>());
            else
                engine.log.Error(std::string(kFile) + ": blowoffClips: a clip must be a name");
        }
    }
    if (const auto wheels = doc.find("wheelTemplates"); wheels != doc.end() && wheels->is_array()) {
        for (const auto& wheel : *wheels) {
            const std::string ref = wheel.is_string() ? wheel.get<std::string>() : std::string();
            GameObject* found =
                ref.rfind("prefab:", 0) == 0 ? engine.scenes.Template(ref.substr(7)) : nullptr;
            if (found == nullptr) {
                engine.log.Error(std::string(kFile) + ": wheelTemplates: no template " + wheel.dump());
                continue;
            }
            wheelTemplates.emplace_back(found);
        }
    }
    const auto handling = doc.find("handling");
    if (handling == doc.end() || !handling->is_object())
        return;
    // Preset keys are the enum's member names, and each member's value is its index in presets.
    // Drift with only rearSidewaysGrip 0.5 goes from 0.6 to 0.5 and keeps antiRoll at 6000.
    for (const EnumMember& member : EnumInfoOf<HandlingPreset>().members) {
        const auto preset = handling->find(std::string(member.name));
        if (preset == handling->end() || !preset->is_object())
            continue;
        HandlingSettings& h = presets[static_cast<std::size_t>(member.value)];
        ReadNumber(*preset, "forwardGrip", h.forwardGrip);
        ReadNumber(*preset, "frontSidewaysGrip", h.frontSidewaysGrip);
        ReadNumber(*preset, "rearSidewaysGrip", h.rearSidewaysGrip);
        ReadNumber(*preset, "steerHelp", h.steerHelp);
        ReadNumber(*preset, "antiRoll", h.antiRoll);
        ReadNumber(*preset, "downforce", h.downforce);
        ReadBool(*preset, "tractionControl", h.tractionControl);
        ReadBool(*preset, "antiLockBrakes", h.antiLockBrakes);
    }
}

} // namespace roamer
